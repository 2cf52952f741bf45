#pragma once
// Every allocation of the library goes through here: the routines FMOD_Memory_Initialize installed,
// or the C library's when none was. Each block remembers which one made it, so a block made before
// the routines changed is still freed by its own.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/fmod/FMOD.h"

namespace FMOD::Memory {

// Null when memory runs out. Blocks are 16-byte aligned.
void* allocate(size_t size, FMOD_MEMORY_TYPE type = FMOD_MEMORY_NORMAL);
// `alignment` a power of two of 16 or more.
void* allocateAligned(size_t size, size_t alignment);
void release(void* block);

void install(FMOD_MEMORY_ALLOCCALLBACK allocate, FMOD_MEMORY_REALLOCCALLBACK reallocate,
             FMOD_MEMORY_FREECALLBACK free);
int64_t liveRoutineAllocations();
int64_t ownAllocations();
void resetCounts();

// The standard containers' allocator over the routines; running out of memory throws as the
// standard allocator does.
template <class T>
struct Allocator {
    using value_type = T;
    Allocator() = default;
    template <class U>
    Allocator(const Allocator<U>&) {}
    T* allocate(size_t count)
    {
        void* block = Memory::allocate(count * sizeof(T));
        if (!block)
            throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* block, size_t) { Memory::release(block); }
    template <class U>
    bool operator==(const Allocator<U>&) const { return true; }
};

template <class T>
using Vector = std::vector<T, Allocator<T>>;
using String = std::basic_string<char, std::char_traits<char>, Allocator<char>>;

// Root of the library's objects: new and delete through the routines; a failed new yields null.
struct Allocated {
    static void* operator new(size_t size) noexcept { return Memory::allocate(size); }
    static void operator delete(void* block) noexcept { Memory::release(block); }
};

} // namespace FMOD::Memory
