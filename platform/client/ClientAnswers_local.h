#pragma once
// The client's answer queue: the services post their answers here and SteamAPI_RunCallbacks hands
// them to the registered callbacks and call results.
#include <cstddef>

#include "platform/client/SteamTypes.h"

namespace ClientAnswers {

// A new call handle, never 0 and never given twice in a process.
SteamAPICall_t newCall();
// Queues `size` bytes as an answer of `callbackId` to every registered callback of that id.
void postCallback(int callbackId, const void* data, size_t size);
// Queues the answer of `call` to the call result registered for it.
void postCallResult(SteamAPICall_t call, int callbackId, const void* data, size_t size, bool ioFailure);
// Delivers the answers queued before this call, in the order they were queued.
void deliver();
// Forgets every queued answer (shutdown).
void clear();

} // namespace ClientAnswers
