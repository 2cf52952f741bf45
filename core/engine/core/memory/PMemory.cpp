#include "engine/core/memory/PMemory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace Plinth {

namespace {

constexpr uintptr_t kWord = sizeof(void*);

void** rawWordBefore(uintptr_t user) { return reinterpret_cast<void**>((user - kWord) & ~(kWord - 1)); }

void* placeAligned(size_t size, size_t alignment, size_t extra)
{
    if (size > SIZE_MAX - extra)
        return nullptr; // the request would wrap around
    void* raw = malloc(size + extra);
    if (!raw)
        return nullptr;
    uintptr_t user = reinterpret_cast<uintptr_t>(raw) + kWord;
    user += (alignment - 1) & (0 - user);
    *rawWordBefore(user) = raw;
    return reinterpret_cast<void*>(user);
}

} // namespace

void* allocate(size_t size) noexcept { return placeAligned(size, 16, 16 + kWord); }

void* allocateAligned(size_t size, size_t alignment) noexcept
{
    if (alignment > SIZE_MAX - kWord)
        return nullptr;
    return placeAligned(size, alignment, alignment + kWord);
}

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
