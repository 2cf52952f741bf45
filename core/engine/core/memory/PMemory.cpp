#include "engine/core/memory/PMemory.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace Plinth {

namespace {

constexpr uintptr_t kWord = sizeof(void*);
// malloc's blocks are at least word-aligned, so the first multiple of the alignment a word or
// more past one lies at most max(alignment, word) bytes in: no more room than that is asked for.
static_assert(alignof(std::max_align_t) >= kWord);

void** rawWordBefore(uintptr_t user) { return reinterpret_cast<void**>((user - kWord) & ~(kWord - 1)); }

void* placeAligned(size_t size, size_t alignment)
{
    const size_t leadIn = alignment > kWord ? alignment : kWord;
    if (size > SIZE_MAX - leadIn)
        return nullptr; // the request would wrap around
    void* raw = malloc(size + leadIn);
    if (!raw)
        return nullptr;
    uintptr_t user = reinterpret_cast<uintptr_t>(raw) + kWord;
    user += (alignment - 1) & (0 - user);
    *rawWordBefore(user) = raw;
    return reinterpret_cast<void*>(user);
}

} // namespace

void* allocate(size_t size) noexcept { return placeAligned(size, 16); }

void* allocateAligned(size_t size, size_t alignment) noexcept { return placeAligned(size, alignment); }

void deallocate(void* block) noexcept
{
    if (block)
        free(*rawWordBefore(reinterpret_cast<uintptr_t>(block)));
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
