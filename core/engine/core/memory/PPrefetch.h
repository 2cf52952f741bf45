#pragma once
// Asks the cache for memory that is about to be read, so the wait overlaps other work. A hint
// only: any address may be given, none is read.
#include <cstddef>
#include <cstdint>

namespace Plinth {

inline void prefetchRange(const void* start, size_t bytes)
{
    constexpr uintptr_t kLine = 64;
    const uintptr_t first = reinterpret_cast<uintptr_t>(start) & ~(kLine - 1);
    const uintptr_t end = reinterpret_cast<uintptr_t>(start) + bytes;
    for (uintptr_t line = first; line < end; line += kLine)
        __builtin_prefetch(reinterpret_cast<const void*>(line));
}

} // namespace Plinth
