#pragma once
// Callbacks and call results as the game registers them. A callback object hears every answer of
// its callback id; a call-result object hears the one answer of the call handle it was set for,
// once. Answers are delivered on the thread that calls SteamAPI_RunCallbacks, never inside the
// request that caused them: an answer made during one pump waits for the next.
#include "platform/client/SteamTypes.h"

class CCallbackBase {
public:
    // Set in m_nCallbackFlags while the object is registered.
    static constexpr uint8_t k_ECallbackFlagsRegistered = 0x01;

    CCallbackBase() = default;
    CCallbackBase(const CCallbackBase&) = delete;
    CCallbackBase& operator=(const CCallbackBase&) = delete;
    virtual ~CCallbackBase() = default;

    virtual void Run(void* param) = 0;
    virtual void Run(void* param, bool ioFailure, SteamAPICall_t call) = 0;
    virtual int GetCallbackSizeBytes() = 0;

    uint8_t m_nCallbackFlags = 0;
    int m_iCallback = 0;
};

// Registers `callback` for every answer of `callbackId`.
void SteamAPI_RegisterCallback(CCallbackBase* callback, int callbackId);
void SteamAPI_UnregisterCallback(CCallbackBase* callback);
// Registers `callback` for the one answer of `call`.
void SteamAPI_RegisterCallResult(CCallbackBase* callback, SteamAPICall_t call);
void SteamAPI_UnregisterCallResult(CCallbackBase* callback, SteamAPICall_t call);

// A callback bound to an object's member function; registered from construction to destruction.
template <class T, class P>
class CCallback : public CCallbackBase {
public:
    using Func = void (T::*)(P*);

    CCallback(T* object, Func func) : mObject(object), mFunc(func) { SteamAPI_RegisterCallback(this, P::k_iCallback); }
    ~CCallback() override
    {
        if (m_nCallbackFlags & k_ECallbackFlagsRegistered)
            SteamAPI_UnregisterCallback(this);
    }

    void Run(void* param) override { (mObject->*mFunc)(static_cast<P*>(param)); }
    void Run(void* param, bool, SteamAPICall_t) override { (mObject->*mFunc)(static_cast<P*>(param)); }
    int GetCallbackSizeBytes() override { return int(sizeof(P)); }

private:
    T* mObject;
    Func mFunc;
};

// A call result bound to an object's member function for one call handle at a time.
template <class T, class P>
class CCallResult : public CCallbackBase {
public:
    using Func = void (T::*)(P*, bool ioFailure);

    CCallResult() { m_iCallback = P::k_iCallback; }
    ~CCallResult() override { Cancel(); }

    // Waits for `call`'s answer instead of any earlier one; a zero handle waits for nothing.
    void Set(SteamAPICall_t call, T* object, Func func)
    {
        Cancel();
        mCall = call;
        mObject = object;
        mFunc = func;
        if (call != k_uAPICallInvalid)
            SteamAPI_RegisterCallResult(this, call);
    }
    bool IsActive() const { return mCall != k_uAPICallInvalid; }
    void Cancel()
    {
        if (mCall != k_uAPICallInvalid)
            SteamAPI_UnregisterCallResult(this, mCall);
        mCall = k_uAPICallInvalid;
    }

    void Run(void* param) override { Run(param, false, mCall); }
    void Run(void* param, bool ioFailure, SteamAPICall_t call) override
    {
        if (call != mCall)
            return;
        // Answered once: the handle is done before the handler may set a new one.
        mCall = k_uAPICallInvalid;
        m_nCallbackFlags &= uint8_t(~k_ECallbackFlagsRegistered);
        (mObject->*mFunc)(static_cast<P*>(param), ioFailure);
    }
    int GetCallbackSizeBytes() override { return int(sizeof(P)); }

private:
    SteamAPICall_t mCall = k_uAPICallInvalid;
    T* mObject = nullptr;
    Func mFunc = nullptr;
};
