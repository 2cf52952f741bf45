#pragma once
// Storage for the lists of one copy's clone set, taken in pieces and freed all at once: a first
// chunk its owner provides (usually inside the object that keeps the set, so a copy's bookkeeping
// is one block), then heap chunks, each at least twice the size of the one before.
#include <cstddef>
#include <cstdint>

#include "engine/core/memory/PMemory.h"

namespace Plinth::PCloning {

class PCloneArena : public PMemoryBase {
public:
    // `firstChunk` (`size` bytes, may be null with 0) must outlive the arena.
    PCloneArena(void* firstChunk, size_t size);
    ~PCloneArena();
    PCloneArena(const PCloneArena&) = delete;
    PCloneArena& operator=(const PCloneArena&) = delete;

    // `size` bytes at `alignment` (a power of two up to 16); null when memory runs out.
    void* take(size_t size, size_t alignment);
    // True when the address lies in storage this arena handed out.
    bool holds(const void* address) const;
    // True once storage beyond the first chunk was taken: destroying the arena then frees it.
    bool usesHeap() const { return m_chunks != nullptr; }

private:
    struct Chunk {
        Chunk* m_next;
        size_t m_size; // of the data behind the header
    };
    static constexpr size_t kChunkHeader = 16;
    static_assert(sizeof(Chunk) <= kChunkHeader);

    unsigned char* m_firstChunk;
    size_t m_firstSize;
    unsigned char* m_top;
    unsigned char* m_end;
    Chunk* m_chunks = nullptr; // newest first
};

// An arena whose first chunk lies within itself: on the stack, it serves lists that a call makes
// and drops, and only what outgrows the chunk goes to the heap.
template <size_t Size>
class PLocalArena : public PCloneArena {
public:
    PLocalArena() : PCloneArena(m_space, Size) {}

private:
    alignas(16) unsigned char m_space[Size];
};

} // namespace Plinth::PCloning
