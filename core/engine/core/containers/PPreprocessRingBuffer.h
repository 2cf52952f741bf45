#pragma once
// One process-wide ring of variable-sized blocks for data that lives from its preparation on
// the main thread until a worker or the render thread has consumed it. Producers allocate
// under a lock; the consumer releases a block with one store, on any thread, without the
// lock; the oldest released blocks are reclaimed lazily when space runs out.
#include <atomic>
#include <cstdint>

#include "engine/core/memory/PMemory.h"
#include "engine/core/threads/PMutex.h"
#include "engine/core/diagnostics/PResult.h"

namespace Plinth {

// The header at a block's start; the caller's data follows it.
class PPreprocessRingBufferBlock {
public:
    static constexpr uint32_t HeaderSize = 16;

    PPreprocessRingBufferBlock(PPreprocessRingBufferBlock* next, uint32_t busy, uint32_t size)
        : m_next(next), m_busy(busy), m_size(size)
    {
    }
    PPreprocessRingBufferBlock(const PPreprocessRingBufferBlock&) = delete;
    PPreprocessRingBufferBlock& operator=(const PPreprocessRingBufferBlock&) = delete;

    // The ring's start when this block ends the ring.
    PPreprocessRingBufferBlock* getNext() const { return m_next; }
    bool isBusy() const { return m_busy.load(std::memory_order_acquire) != 0; }
    // Bytes the caller asked for; for a filler, the length of the skipped tail.
    uint32_t getSize() const { return m_size; }
    void* getData() { return reinterpret_cast<uint8_t*>(this) + HeaderSize; }

    // The consumer's last touch of the block: everything it did with the data is visible to
    // whoever reuses the space.
    void release() { m_busy.store(0, std::memory_order_release); }

private:
    PPreprocessRingBufferBlock* m_next;
    std::atomic<uint32_t> m_busy;
    uint32_t m_size;

    friend class PPreprocessRingBuffer;
};

static_assert(sizeof(PPreprocessRingBufferBlock) == PPreprocessRingBufferBlock::HeaderSize);

class PPreprocessRingBuffer : public PMemoryBase {
public:
    static constexpr uint32_t Alignment = 16;
    static constexpr uint32_t WaitMessageInterval = 1024;

    PPreprocessRingBuffer() = default;
    PPreprocessRingBuffer(const PPreprocessRingBuffer&) = delete;
    PPreprocessRingBuffer& operator=(const PPreprocessRingBuffer&) = delete;

    static PPreprocessRingBuffer& instance();

    // The ring takes the memory (16-aligned) without owning it. A size that is not a multiple
    // of 16 loses its last few bytes, so that every block header fits.
    PResult initialise(void* memory, uint32_t size);
    // A new block with busy set; its data starts HeaderSize bytes after it. Null before
    // initialise or when the block would not be smaller than the whole ring. Sleeps in 1 ms
    // steps while older blocks are still busy.
    PPreprocessRingBufferBlock* allocate(uint32_t size);
    // allocate, saying why there is no block: PE_NOT_INITIALISED before initialise (a missing ring is
    // not a full one), PE_OUT_OF_MEMORY when the block would not fit the ring; `block` is null then.
    PResult allocate(uint64_t size, PPreprocessRingBufferBlock*& block);
    // Moves the oldest block past every released block, up to the write position.
    static PResult reclaim(PPreprocessRingBufferBlock* writePosition, PPreprocessRingBufferBlock** oldestBlock);
    // Waits until every block has been released, then forgets the memory.
    PResult terminate();

    uint8_t* getStart() const { return m_start; }
    uint8_t* getEnd() const { return m_end; }
    uint32_t getCapacity() const { return m_capacity; }
    PPreprocessRingBufferBlock* getWritePosition() const { return m_writePosition; }
    PPreprocessRingBufferBlock* getOldestBlock() const { return m_oldestBlock; }
    PPreprocessRingBufferBlock* getLastBlock() const { return m_lastBlock; }

private:
    bool isFull(uint64_t total) const;
    // Reclaims, waits and wraps until `total` bytes fit at the write position.
    void makeRoom(uint64_t total);

    PMutex m_lock;
    uint8_t* m_start = nullptr;
    uint8_t* m_end = nullptr;
    uint32_t m_capacity = 0;
    PPreprocessRingBufferBlock* m_writePosition = nullptr;
    PPreprocessRingBufferBlock* m_oldestBlock = nullptr;
    PPreprocessRingBufferBlock* m_lastBlock = nullptr;
};

} // namespace Plinth
