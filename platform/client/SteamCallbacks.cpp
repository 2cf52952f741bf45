#include "platform/client/SteamCallbacks.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/client/ClientAnswers_local.h"

namespace {

struct Answer {
    int callbackId;
    // 0 for a callback, the call's handle for a call result.
    SteamAPICall_t call;
    bool ioFailure;
    std::vector<unsigned char> bytes;
};

struct Registry {
    std::mutex mutex;
    std::vector<Answer> queue;
    std::multimap<int, CCallbackBase*> callbacks;
    std::map<SteamAPICall_t, CCallbackBase*> results;
    SteamAPICall_t lastCall = 0;
};

Registry& registry()
{
    static Registry sRegistry;
    return sRegistry;
}

void queue(Answer answer)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.queue.push_back(std::move(answer));
}

std::vector<unsigned char> copyOf(const void* data, size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    return {bytes, bytes + size};
}

} // namespace

void SteamAPI_RegisterCallback(CCallbackBase* callback, int callbackId)
{
    if (!callback)
        return;
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    callback->m_nCallbackFlags |= CCallbackBase::k_ECallbackFlagsRegistered;
    callback->m_iCallback = callbackId;
    r.callbacks.emplace(callbackId, callback);
}

void SteamAPI_UnregisterCallback(CCallbackBase* callback)
{
    if (!callback)
        return;
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    callback->m_nCallbackFlags &= uint8_t(~CCallbackBase::k_ECallbackFlagsRegistered);
    std::erase_if(r.callbacks, [callback](const auto& entry) { return entry.second == callback; });
}

void SteamAPI_RegisterCallResult(CCallbackBase* callback, SteamAPICall_t call)
{
    if (!callback || call == k_uAPICallInvalid)
        return;
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    callback->m_nCallbackFlags |= CCallbackBase::k_ECallbackFlagsRegistered;
    r.results[call] = callback;
}

void SteamAPI_UnregisterCallResult(CCallbackBase* callback, SteamAPICall_t call)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    if (const auto found = r.results.find(call); found != r.results.end() && found->second == callback) {
        r.results.erase(found);
        callback->m_nCallbackFlags &= uint8_t(~CCallbackBase::k_ECallbackFlagsRegistered);
    }
}

namespace ClientAnswers {

SteamAPICall_t newCall()
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return ++r.lastCall;
}

void postCallback(int callbackId, const void* data, size_t size)
{
    queue({callbackId, k_uAPICallInvalid, false, copyOf(data, size)});
}

void postCallResult(SteamAPICall_t call, int callbackId, const void* data, size_t size, bool ioFailure)
{
    queue({callbackId, call, ioFailure, copyOf(data, size)});
}

void deliver()
{
    Registry& r = registry();
    std::vector<Answer> answers;
    {
        std::lock_guard lock(r.mutex);
        answers.swap(r.queue);
    }
    for (Answer& answer : answers) {
        // Looked up at delivery: a handler may unregister others, or itself, before their turn.
        std::vector<CCallbackBase*> targets;
        {
            std::lock_guard lock(r.mutex);
            if (answer.call == k_uAPICallInvalid) {
                const auto [first, last] = r.callbacks.equal_range(answer.callbackId);
                for (auto entry = first; entry != last; ++entry)
                    targets.push_back(entry->second);
            } else if (const auto found = r.results.find(answer.call); found != r.results.end()) {
                targets.push_back(found->second);
                r.results.erase(found);
            }
        }
        for (CCallbackBase* target : targets) {
            if (answer.call != k_uAPICallInvalid) {
                target->Run(answer.bytes.data(), answer.ioFailure, answer.call);
                continue;
            }
            bool stillRegistered;
            {
                std::lock_guard lock(r.mutex);
                const auto [first, last] = r.callbacks.equal_range(answer.callbackId);
                stillRegistered = std::any_of(first, last, [target](const auto& entry) { return entry.second == target; });
            }
            if (stillRegistered)
                target->Run(answer.bytes.data());
        }
    }
}

void clear()
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.queue.clear();
}

} // namespace ClientAnswers
