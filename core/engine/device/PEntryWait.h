#pragma once
// The wait of a resource's release or rewrite for the render thread: each platform entry's count
// of queued commands that read it is raised by the recording side and lowered by the render thread.
// Also the write cycle every multi-entry resource follows: map the entry after the one in use once
// nothing queued reads it, then commit it as the one in use.
#include <algorithm>
#include <atomic>
#include <cstdint>

#include "engine/core/containers/PSharray.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/threads/PThread.h"

namespace Plinth::PRendering {

// Sleeps 1 ms at a time while the entry's count is above zero.
inline void waitUntilUnused(int32_t& inUseCount)
{
    while (std::atomic_ref<int32_t>(inUseCount).load() > 0)
        PThread::sleep(1);
}

// For each entry in turn.
template <class Entry, class Owner>
void waitUntilUnused(const PSharray<Entry>& entries, int32_t Owner::*inUseCount)
{
    for (uint32_t i = 0; i < entries.getCount(); ++i)
        waitUntilUnused(entries[i].*inUseCount);
}

// The entry a rewrite takes: the one after the entry in use, an empty ring counting as one entry.
inline uint32_t nextEntry(uint32_t inUse, uint32_t count) { return (inUse + 1) % std::max(count, 1u); }

// Creates the resource when needed, waits until no queued command reads the next entry and maps
// it with `map` (entry -> PResult); on success the mapping state becomes `mapped`.
template <class Resource, class State, class Map>
PResult mapNextEntry(Resource& resource, State& state, State mapped, Map map)
{
    if (!resource.m_created) {
        if (const PResult result = resource.ensureCreated(); result != PE_OK)
            return result;
    }
    const uint32_t next = nextEntry(resource.m_bufferIndex, resource.getEntryCount());
    resource.waitUntilEntryIdle(next);
    const PResult result = map(next);
    if (result == PE_OK)
        state = mapped;
    return result;
}

// Commits the next entry with `commit` (entry -> PResult); on success it becomes the entry in use
// and the mapping state 0, on failure nothing changes.
template <class Resource, class State, class Commit>
PResult commitNextEntry(Resource& resource, State& state, Commit commit)
{
    const uint32_t next = nextEntry(resource.m_bufferIndex, resource.getEntryCount());
    const PResult result = commit(next);
    if (result == PE_OK) {
        resource.m_bufferIndex = next;
        state = 0;
    }
    return result;
}

} // namespace Plinth::PRendering
