#include "engine/core/memory/PMemory.h"

#include <cstdlib>
#include <cstring>

namespace Plinth {

void* allocateAligned(size_t size, size_t alignment) noexcept { return PMemoryLayout::placeAligned(size, alignment); }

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
