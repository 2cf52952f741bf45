#pragma once
// Runs the entry points of scripts for objects: periodic records every n-th frame (their phases
// spread so that few share a frame), and one-shot calls queued for the next update. A persistent
// script runs in its own state; any other borrows a pooled context, restored from its snapshot
// before every run so that no run sees another's leftovers. One scheduler runs scripts at a time;
// a nested run is refused.
#include <cstdint>
#include <memory>

#include "engine/core/diagnostics/PResult.h"
#include "engine/core/containers/PArray.h"
#include "engine/core/memory/PFreelist.h"
#include "engine/scripting/PAsyncProcess.h"
#include "engine/core/memory/PMemory.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/core/reflection/PTypedObject.h"
#include "engine/core/threads/PMutex.h"

struct lua_State;

namespace Plinth {
class PClassDescriptor;
class PComponent;
} // namespace Plinth

namespace Plinth::PScripting {

class PScript;
struct PScriptContext;

struct PScheduledScript {
    PScheduledScript* m_next;
    PScript* m_script;
    PBase* m_object;
    const PClassDescriptor* m_descriptor;
    int32_t m_functionIndex; // -1 once released
    uint16_t m_interval;     // 0: never by interval
    uint16_t m_phase;
    uint32_t m_removed; // marked while a pass runs; unlinked after it
    lua_State* m_state; // a persistent script's own state
};

class PScheduler : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PScheduler);

    static constexpr uint32_t kSlotCount = 256;
    static constexpr int32_t kRecordsPerBlock = 100;

    PScheduler();
    PScheduler(const PScheduler&) = delete;
    PScheduler& operator=(const PScheduler&) = delete;

    // Runs every record of the queue whatever its interval, records queued meanwhile included, and
    // frees them; PE_UNSUPPORTED while a scheduler runs scripts.
    virtual PResult runQueuedScripts(PScheduledScript*& queue);
    // Runs the periodic records due in the frame; a record whose run fails is not run by interval
    // again. PE_UNSUPPORTED while a scheduler runs scripts.
    virtual PResult runPeriodicScripts(uint32_t frame);
    virtual ~PScheduler();
    // Frees every record, the pool, the contexts and their memory.
    virtual void removeAllScripts();
    // Runs the entry point of the first periodic record of the script and object now; PE_NOT_FOUND
    // without such a record, entry point or free context.
    virtual PResult executeScriptNow(PScript* script, PBase* object, const char* name);

    // A periodic record (interval 0 or 1: every frame): PE_NULL_POINTER for a null name, PE_OK
    // without adding anything for a name the script does not define, PE_OUT_OF_MEMORY.
    PResult addScript(PScript* script, PBase* object, const PClassDescriptor* descriptor, const char* name,
                      uint32_t interval, lua_State* ownState);
    // The scripts' form: the object comes with the class it was handed over as; no own state.
    PResult addScript(const PScript& script, PTypedObject object, const char* name, uint32_t interval);
    PResult addScriptForObject(PScript* script, PComponent* component, const char* name, uint32_t interval,
                               lua_State* ownState);
    // A one-shot call at the next update, in a pooled context (no own state) or the given state;
    // may be queued from another thread while this one runs the scheduler.
    PResult queueScript(PScript* script, PBase* object, const PClassDescriptor* descriptor, const char* name,
                        lua_State* ownState = nullptr);
    PResult queueScriptForObject(PScript* script, PComponent* component, const char* name,
                                 lua_State* ownState = nullptr);
    // A null or empty name matches every entry point. PE_NOT_FOUND when no periodic record matched.
    PResult removeScript(PScript* script, PBase* object, const char* name);
    // The scripts' form.
    PResult removeScript(const PScript& script, PBase& object, const char* name);
    // Every periodic record and queued call of the object.
    PResult removeScriptsForObject(PBase* object);
    PResult setScriptInterval(PScript* script, PBase* object, const char* name, uint32_t interval);
    bool isScriptScheduled(PScript* script, PBase* object, const char* name) const;
    PResult getScriptInterval(PScript* script, PBase* object, const char* name, uint32_t* interval) const;

    // One frame: the queues, the periodic records of the next frame number, then the batches
    // attached to the asynchronous buffer.
    PResult update();
    // `count` pooled contexts of `memorySize` bytes each and an asynchronous buffer of
    // `asyncSize` bytes; PE_OUT_OF_MEMORY.
    PResult initialiseContexts(uint32_t memorySize, uint32_t count, uint32_t asyncSize = 0);
    PAsyncProcessBuffer& getAsyncBuffer() { return m_asyncBuffer; }

    // Contexts are lent like a stack: the next free one (null when none is), and back, the last
    // one taken first (PE_INVALID_ARGUMENT for another).
    PScriptContext* takeContext();
    PResult giveContextBack(PScriptContext* context);

    // The phase for a new record of the interval: the least loaded of its candidate slots.
    uint16_t chooseSlotPhase(uint32_t interval) const;
    uint16_t getSlotLoad(uint32_t slot) const { return m_slotLoad[slot]; }
    uint32_t getContextsInUse() const { return m_contextsInUse; }
    // The first periodic record of the script and object (matching the name when one is given).
    const PScheduledScript* findScheduled(PScript* script, PBase* object, const char* name) const;

    // The scheduler running scripts, and the record whose script runs; null outside runs.
    static PScheduler* getCurrentScheduler();
    static PScript* getCurrentScript();
    // Advanced by every update; after the largest value comes 1.
    static uint32_t getFrameCounter();
    static void setFrameCounter(uint32_t frame);

    static void reflectRegister();

private:
    PScheduledScript* takeRecord();
    void releaseRecord(PScheduledScript* record);
    void addSlotLoad(uint16_t phase, uint32_t interval, int delta);
    bool matches(const PScheduledScript& record, PScript* script, PBase* object, const char* name) const;
    void unschedule(PScheduledScript* record);
    void purgeRemovedScripts();
    // Runs the record's entry point in its own state or a pooled context; PE_NOT_FOUND when no
    // context is free.
    PResult runRecord(PScheduledScript& record);
    PResult executeInContext(PScheduledScript& record, lua_State* state, int32_t index);
    PResult executeInOwnState(PScheduledScript& record, int32_t index);
    PResult enqueue(PScheduledScript*& queue, PScript* script, PBase* object, const PClassDescriptor* descriptor,
                    const char* name, lua_State* ownState);
    PScheduledScript* unlinkQueueHead(PScheduledScript*& queue);

    PFreelist m_pool;
    // Calls are queued from the physics thread as well: the pool and the queue heads are shared.
    PMutex m_recordMutex;
    PScheduledScript* m_queueA = nullptr; // one-shot calls in pooled contexts, newest first
    PScheduledScript* m_queueB = nullptr; // one-shot calls with their own state
    PScheduledScript* m_periodic = nullptr;
    uint32_t m_contextCount = 0;
    std::unique_ptr<PScriptContext[]> m_contexts;
    uint32_t m_contextsInUse = 0;
    PArray<unsigned char, 16> m_asyncMemory;
    PAsyncProcessBuffer m_asyncBuffer;
    uint16_t m_slotLoad[kSlotCount] = {};
};

} // namespace Plinth::PScripting
