#pragma once
// The engine's allocator: blocks at any power-of-two alignment over malloc, with the malloc
// address kept in the pointer word just before each block, so one routine frees them all.
// Exhausted memory is a null result, never an exception.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "engine/core/diagnostics/PResult.h"

namespace Plinth {

namespace PMemoryLayout {

constexpr uintptr_t kWord = sizeof(void*);
// The alignment of every malloc block. Blocks needing no more lie exactly max(alignment, word)
// bytes in, and no alignment ever needs more room than that.
constexpr uintptr_t kMallocAlignment = alignof(std::max_align_t);
static_assert(kMallocAlignment >= kWord);

// The C library's malloc and free, called through their GOT entries rather than PLT stubs: a
// jump less on the engine's most frequent calls.
extern "C" void* mallocThroughGot(size_t size) noexcept __asm__("malloc") __attribute__((noplt));
extern "C" void freeThroughGot(void* raw) noexcept __asm__("free") __attribute__((noplt));

// Every block is word-aligned, so the word before it is the one holding the malloc address.
inline void** rawWordBefore(void* block) { return static_cast<void**>(block) - 1; }

// The malloc address of a block aligned to malloc's alignment or less: a word before it, or
// the alignment before it when that is more than a word. Being malloc-aligned, it is the one
// address in that reach where a malloc block can start.
inline void* usualRawAddress(const void* block)
{
    return reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(block) - kWord) & ~(kMallocAlignment - 1));
}

// Frees the malloc block behind a block. The stored word decides, but when it holds the usual
// address, that address is handed to free as computed from the block, not as loaded: free then
// starts without waiting for a raw word that is often out of the cache, the branch being all
// but always predicted. The comparison is hidden from the compiler, which would otherwise pass
// on the loaded word.
inline void freePlaced(void* block) noexcept
{
    void* const usual = usualRawAddress(block);
    asm goto("cmp %0, %1\n\tjne %l[stored]" : : "r"(usual), "m"(*rawWordBefore(block)) : "cc" : stored);
    freeThroughGot(usual);
    return;
stored:
    freeThroughGot(*rawWordBefore(block));
}

// The block placed at `alignment` in a malloc block, with the malloc address in the word
// before it; null when malloc fails or the request would wrap around.
inline void* placeAligned(size_t size, size_t alignment) noexcept
{
    const size_t leadIn = alignment > kWord ? alignment : kWord;
    if (size > SIZE_MAX - leadIn)
        return nullptr;
    char* raw = static_cast<char*>(mallocThroughGot(size + leadIn));
    if (!raw)
        return nullptr;
    // Only alignments wider than malloc's are rounded up at run time: the constant 16 of the
    // inline allocation then costs no arithmetic, and the block is known not to be null.
    char* user = raw + leadIn;
    if (alignment > kMallocAlignment) {
        const uintptr_t afterWord = reinterpret_cast<uintptr_t>(raw) + kWord;
        user = raw + kWord + ((alignment - 1) & (0 - afterWord));
    }
    *rawWordBefore(user) = raw;
    return user;
}

} // namespace PMemoryLayout

// A 16-aligned block; inline, as the engine's most frequent allocation.
inline void* allocate(size_t size) noexcept { return PMemoryLayout::placeAligned(size, 16); }
// A block aligned to `alignment`, a power of two of 1 or more.
void* allocateAligned(size_t size, size_t alignment) noexcept;
inline void* newAligned16(size_t size) noexcept { return allocateAligned(size, 16); }
// Frees a block of either allocating routine; nothing for null. Inline, as the engine's most
// frequent release: the call goes straight to free.
inline void deallocate(void* block) noexcept
{
    if (block)
        PMemoryLayout::freePlaced(block);
}

// The containers' byte buffers: null for 0 bytes or on failure. The copying form copies
// `copyCount` bytes (at most `size`) from `source`.
void* allocateBytes(size_t size) noexcept;
void* allocateBytesCopy(const void* source, size_t size, size_t copyCount) noexcept;
inline void* allocateBytesCopy(const void* source, size_t size) noexcept
{
    return allocateBytesCopy(source, size, size);
}
// Tables of fixed-size records, 4-aligned; null for 0 bytes or on failure.
void* allocateRecords(size_t size) noexcept;
void freeBytes(void* block) noexcept;

// Start and stop hooks of memory tracking; this build tracks nothing.
PResult initialiseMemoryTracking();
void terminateMemoryTracking();

// Root of the engine's classes: class-level operators routed to the allocator. A failed
// allocation makes the new-expression yield null without running the constructor.
class PMemoryBase {
public:
    static void* operator new(size_t size) noexcept { return newAligned16(size); }
    static void* operator new[](size_t size) noexcept { return allocate(size); }
    static void* operator new(size_t size, size_t alignment) noexcept { return allocateAligned(size, alignment); }
    static void* operator new(size_t, void* place) noexcept { return place; }
    static void* operator new[](size_t, void* place) noexcept { return place; }
    static void operator delete(void* block) noexcept { deallocate(block); }
    static void operator delete[](void* block) noexcept { deallocate(block); }
    // A placement construction that throws frees nothing: the place belongs to its caller.
    static void operator delete(void* block, void* place) noexcept { emptyPlacementDelete(block, place); }
    static void operator delete[](void* block, void* place) noexcept { emptyPlacementDelete2(block, place); }
    static void emptyPlacementDelete(void*, void*) noexcept {}
    static void emptyPlacementDelete2(void*, void*) noexcept {}
};

} // namespace Plinth
