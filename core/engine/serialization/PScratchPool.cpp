/*
 * Lends at most one block per kind: take empties the kind's slot and hands the block to the
 * caller, and give puts a block back or frees it. A slot's busy flag guards its pointer and size
 * together. Nobody waits for the flag: a taker that finds it set gets null, and a giver that finds
 * it set frees its block.
 */
#include "engine/serialization/PScratchPool.h"

#include <atomic>

#include "engine/core/memory/PMemory.h"

namespace Plinth::PSerialization::PScratchPool {

namespace {

// Larger blocks go back to the system: keeping them would hold memory only rare saves need.
constexpr size_t kLargestKept = size_t(64) << 20;

struct Kept {
    std::atomic<bool> m_busy{false};
    void* m_block = nullptr;
    size_t m_bytes = 0;
};

// Freed when the program ends, so that nothing kept looks lost.
struct KeptBlocks {
    Kept m_kinds[size_t(PScratchKind::Count)];
    ~KeptBlocks()
    {
        for (Kept& kept : m_kinds)
            deallocate(kept.m_block);
    }
};

Kept& keptOf(PScratchKind kind)
{
    static KeptBlocks blocks;
    return blocks.m_kinds[size_t(kind)];
}

} // namespace

void* take(PScratchKind kind, size_t& bytes) noexcept
{
    bytes = 0;
    Kept& kept = keptOf(kind);
    if (kept.m_busy.exchange(true, std::memory_order_acquire))
        return nullptr;
    void* block = kept.m_block;
    bytes = kept.m_bytes;
    kept.m_block = nullptr;
    kept.m_bytes = 0;
    kept.m_busy.store(false, std::memory_order_release);
    return block;
}

void give(PScratchKind kind, void* block, size_t bytes) noexcept
{
    if (!block)
        return;
    Kept& kept = keptOf(kind);
    // The size test comes first so that an oversized block does not set the flag, which this early
    // return would leave set.
    if (bytes > kLargestKept || kept.m_busy.exchange(true, std::memory_order_acquire)) {
        deallocate(block);
        return;
    }
    if (bytes > kept.m_bytes) {
        deallocate(kept.m_block);
        kept.m_block = block;
        kept.m_bytes = bytes;
    } else {
        deallocate(block);
    }
    kept.m_busy.store(false, std::memory_order_release);
}

} // namespace Plinth::PSerialization::PScratchPool
