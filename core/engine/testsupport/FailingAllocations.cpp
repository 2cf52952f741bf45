/*
 * The linker sends calls of the engine allocator to the wrapper here, which consults file-wide
 * state that the two guard classes set and clear. Since that state is shared, guards of one class
 * do not nest: the first to be destroyed ends the effect for both.
 */
#include "engine/testsupport/FailingAllocations.h"

#include <cstddef>
#include <cstring>

namespace {

bool sArmed = false;
int32_t sAllowed = 0;
int32_t sRefused = 0;
int sDirtyByte = -1;

} // namespace

// Plinth::allocateAligned(size_t, size_t), under the names that ld's --wrap gives it.
extern "C" void* __real__ZN6Plinth15allocateAlignedEmm(size_t size, size_t alignment);

extern "C" void* __wrap__ZN6Plinth15allocateAlignedEmm(size_t size, size_t alignment)
{
    // With 2 allowed, two calls pass and the third returns null, making sRefused 1.
    if (sArmed) {
        if (sAllowed == 0) {
            ++sRefused;
            return nullptr;
        }
        --sAllowed;
    }
    void* block = __real__ZN6Plinth15allocateAlignedEmm(size, alignment);
    if (block && sDirtyByte >= 0)
        memset(block, sDirtyByte, size);
    return block;
}

namespace Plinth::Testing {

FailingAllocations::FailingAllocations(int32_t allowed)
{
    sArmed = true;
    sAllowed = allowed;
    sRefused = 0;
}

FailingAllocations::~FailingAllocations() { sArmed = false; }

int32_t FailingAllocations::getRefused() const { return sRefused; }

DirtyAllocations::DirtyAllocations(uint8_t byte) { sDirtyByte = byte; }

DirtyAllocations::~DirtyAllocations() { sDirtyByte = -1; }

} // namespace Plinth::Testing
