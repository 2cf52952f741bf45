#include "engine/core/memory/PMemory.h"

#include <cstdlib>
#include <cstring>

namespace Plinth {

void* allocateAligned(size_t size, size_t alignment) noexcept { return PMemoryLayout::placeAligned(size, alignment); }

namespace {

// The malloc address of a block aligned to malloc's alignment or less: a word before it, or
// the alignment before it when that is more than a word.
void* usualRawAddress(void* block)
{
    const uintptr_t user = reinterpret_cast<uintptr_t>(block);
    return reinterpret_cast<void*>((user - PMemoryLayout::kWord) & ~(PMemoryLayout::kMallocAlignment - 1));
}

} // namespace

void deallocate(void* block) noexcept
{
    if (!block)
        return;
    // The stored word decides, but when it holds the usual address, that address is handed to
    // free as computed from the block, not as loaded: free then starts without waiting for a
    // raw word that is often out of the cache, the branch being all but always predicted. The
    // comparison is hidden from the compiler, which would otherwise pass on the loaded word.
    void* const usual = usualRawAddress(block);
    asm goto("cmp %0, %1\n\tjne %l[stored]" : : "r"(usual), "m"(*PMemoryLayout::rawWordBefore(block)) : "cc" : stored);
    PMemoryLayout::freeThroughGot(usual);
    return;
stored:
    PMemoryLayout::freeThroughGot(*PMemoryLayout::rawWordBefore(block));
}

void* allocateBytes(size_t size) noexcept { return size ? allocateAligned(size, 1) : nullptr; }

void* allocateBytesCopy(const void* source, size_t size, size_t copyCount) noexcept
{
    void* block = allocateBytes(size);
    if (block && source)
        memcpy(block, source, copyCount < size ? copyCount : size);
    return block;
}

void* allocateRecords(size_t size) noexcept { return size ? allocateAligned(size, 4) : nullptr; }

void freeBytes(void* block) noexcept { deallocate(block); }

PResult initialiseMemoryTracking() { return PE_OK; }

void terminateMemoryTracking() {}

} // namespace Plinth

// The program keeps the C++ runtime's global operators. Under Wine the program shares one symbol
// namespace with the Linux libraries it loads, and those behind the Direct3D device (Mesa's LLVM)
// free with free() what operator new gave them, which a block with a lead-in cannot survive.
