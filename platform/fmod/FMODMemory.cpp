#include "platform/fmod/FMODMemory_local.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>

namespace FMOD::Memory {

namespace {

struct Routines {
    FMOD_MEMORY_ALLOCCALLBACK allocate = nullptr;
    FMOD_MEMORY_REALLOCCALLBACK reallocate = nullptr;
    FMOD_MEMORY_FREECALLBACK free = nullptr;
};
Routines s_routines;
// The stream thread allocates too.
std::atomic<int64_t> s_liveRoutineAllocations{0};
std::atomic<int64_t> s_ownAllocations{0};

// In front of every block: where the raw block starts and who freed it.
struct BlockHeader {
    void* raw;
    FMOD_MEMORY_FREECALLBACK free;
};
constexpr size_t kHeaderRoom = 16;
static_assert(sizeof(BlockHeader) <= kHeaderRoom);

void* allocateRaw(size_t size, FMOD_MEMORY_TYPE type, FMOD_MEMORY_FREECALLBACK& freeRoutine)
{
    if (size > UINT32_MAX)
        return nullptr;
    if (s_routines.allocate) {
        freeRoutine = s_routines.free;
        void* raw = s_routines.allocate(unsigned(size), type, "fmod");
        if (raw)
            ++s_liveRoutineAllocations;
        return raw;
    }
    freeRoutine = nullptr;
    ++s_ownAllocations;
    return std::malloc(size);
}

} // namespace

void* allocateAligned(size_t size, size_t alignment)
{
    if (size > SIZE_MAX / 2)
        return nullptr;
    FMOD_MEMORY_FREECALLBACK freeRoutine = nullptr;
    char* raw = static_cast<char*>(allocateRaw(size + kHeaderRoom + alignment, FMOD_MEMORY_NORMAL, freeRoutine));
    if (!raw)
        return nullptr;
    const uintptr_t first = reinterpret_cast<uintptr_t>(raw) + kHeaderRoom;
    char* block = raw + kHeaderRoom + ((alignment - first % alignment) % alignment);
    BlockHeader* header = reinterpret_cast<BlockHeader*>(block - kHeaderRoom);
    header->raw = raw;
    header->free = freeRoutine;
    return block;
}

void* allocate(size_t size, FMOD_MEMORY_TYPE type)
{
    if (size > SIZE_MAX / 2)
        return nullptr;
    FMOD_MEMORY_FREECALLBACK freeRoutine = nullptr;
    // The routines' blocks may be aligned to 8 only: the header room then keeps 16 by moving on.
    char* raw = static_cast<char*>(allocateRaw(size + 2 * kHeaderRoom, type, freeRoutine));
    if (!raw)
        return nullptr;
    const uintptr_t first = reinterpret_cast<uintptr_t>(raw) + kHeaderRoom;
    char* block = raw + kHeaderRoom + ((16 - first % 16) % 16);
    BlockHeader* header = reinterpret_cast<BlockHeader*>(block - kHeaderRoom);
    header->raw = raw;
    header->free = freeRoutine;
    return block;
}

void release(void* block)
{
    if (!block)
        return;
    const BlockHeader header = *reinterpret_cast<BlockHeader*>(static_cast<char*>(block) - kHeaderRoom);
    if (header.free) {
        --s_liveRoutineAllocations;
        header.free(header.raw, FMOD_MEMORY_NORMAL, "fmod");
    } else {
        std::free(header.raw);
    }
}

void install(FMOD_MEMORY_ALLOCCALLBACK allocateRoutine, FMOD_MEMORY_REALLOCCALLBACK reallocateRoutine,
             FMOD_MEMORY_FREECALLBACK freeRoutine)
{
    // A block made by an installed allocate routine is given back to its free routine; without one
    // the pair cannot be trusted, so the library keeps its own.
    if (allocateRoutine && freeRoutine)
        s_routines = {allocateRoutine, reallocateRoutine, freeRoutine};
    else
        s_routines = {};
}

int64_t liveRoutineAllocations() { return s_liveRoutineAllocations; }
int64_t ownAllocations() { return s_ownAllocations; }
void resetCounts() { s_ownAllocations = 0; }

} // namespace FMOD::Memory
