#pragma once
// Makes the engine allocator run dry for a while, so that tests can reach the paths taken
// when memory is exhausted, or hand out blocks full of a stale byte, as a reused block would be.
// Every test program wraps Plinth::allocateAligned at link time (the support library asks for it).
#include <cstdint>

namespace Plinth::Testing {

class FailingAllocations {
public:
    // The next `allowed` aligned allocations succeed, every later one fails, until the
    // object goes away.
    explicit FailingAllocations(int32_t allowed = 0);
    ~FailingAllocations();
    FailingAllocations(const FailingAllocations&) = delete;
    FailingAllocations& operator=(const FailingAllocations&) = delete;

    // Allocations refused so far.
    int32_t getRefused() const;
};

// Every block the engine allocator hands out is filled with `byte` until the object goes away.
class DirtyAllocations {
public:
    explicit DirtyAllocations(uint8_t byte = 0xCD);
    ~DirtyAllocations();
    DirtyAllocations(const DirtyAllocations&) = delete;
    DirtyAllocations& operator=(const DirtyAllocations&) = delete;
};

} // namespace Plinth::Testing
