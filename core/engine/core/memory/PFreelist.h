#pragma once
// A pool of equal-sized elements carved out of blocks and recycled through a singly linked free
// list: each free element's first word points at the next. Memory comes from the allocator once
// per block and goes back only by releaseUnusedBlocks, releaseAllBlocks or destruction.
// Not thread-safe: one thread at a time, or under a lock its owner holds.
#include <cstdint>

#include "engine/core/memory/PMemory.h"
#include "engine/core/diagnostics/PResult.h"

namespace Plinth {

class PFreelist : public PMemoryBase {
public:
    // Sizes round up to a multiple of 4; a free element holds a pointer, so the alignment is at
    // least a pointer's (and a power of two), and the size at least a pointer and a multiple of
    // the alignment, which keeps every element of a block aligned.
    PFreelist(uint32_t elementSize, int32_t elementsPerBlock, uint32_t alignment, const char* name);
    ~PFreelist() { releaseAllBlocks(); }
    PFreelist(const PFreelist&) = delete;
    PFreelist& operator=(const PFreelist&) = delete;

    // Adds one block of `count` elements, handed out in address order before the elements that
    // were free already. False for a count of 0 or less, or when memory runs out.
    bool grow(int32_t count);
    // Null when the list is empty and growing by elementsPerBlock fails.
    void* allocate()
    {
        if (!m_freeHead && !grow(m_elementsPerBlock))
            return nullptr;
        void* element = m_freeHead;
        m_freeHead = *static_cast<void**>(element);
        return element;
    }
    // Puts the element at the front of the free list; answers the previous front.
    void* release(void* element)
    {
        void* previous = m_freeHead;
        *static_cast<void**>(element) = previous;
        m_freeHead = element;
        return previous;
    }
    // Frees every block; elements still in use become invalid.
    void releaseAllBlocks();
    // Frees every block whose elements are all free.
    void releaseUnusedBlocks();
    // Moves the other pool's blocks and free elements to the front of this one's and leaves the
    // other empty. PE_INVALID_ARGUMENT when the element sizes differ (nothing moves).
    PResult absorb(PFreelist& other);

    uint32_t getElementSize() const { return m_elementSize; }
    int32_t getElementsPerBlock() const { return m_elementsPerBlock; }
    uint32_t getAlignment() const { return m_alignment; }
    const char* getName() const { return m_name; }
    // The block header: next block, first element, element count; rounded up to the alignment.
    uint32_t getBlockHeaderSize() const;
    const void* getFreeHead() const { return m_freeHead; }
    // The newest block; blocks are chained through their first word.
    const void* getFirstBlock() const { return m_blockChain; }
    uint32_t countBlocks() const;

private:
    void* m_freeHead = nullptr;
    uint32_t m_elementSize;
    int32_t m_elementsPerBlock;
    uint32_t m_alignment;
    const char* m_name;
    void* m_blockChain = nullptr;
};

// A pool of one element type: elements are handed out and taken back as T, never constructed or
// destroyed here.
template <class T>
class PFreelistTyped : public PFreelist {
public:
    PFreelistTyped(int32_t elementsPerBlock, const char* name)
        : PFreelist(uint32_t(sizeof(T)), elementsPerBlock, uint32_t(alignof(T)), name)
    {
    }

    T* allocate() { return static_cast<T*>(PFreelist::allocate()); }
    // The element becomes the next one handed out; answers the previous front.
    T* release(T* element) { return static_cast<T*>(PFreelist::release(element)); }
};

} // namespace Plinth
