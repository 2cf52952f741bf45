#pragma once
// The wait of a resource's release or rewrite for the render thread: each platform entry's count
// of queued commands that read it is raised by the recording side and lowered by the render thread.
#include <atomic>
#include <cstdint>

#include "engine/core/containers/PSharray.h"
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

} // namespace Plinth::PRendering
