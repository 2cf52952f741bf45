#pragma once
// Runs of container elements in raw blocks of the engine allocator: built, copied and torn down in
// place, first to last. What happens to one element is its type's business: pointers start null,
// plain values start as the storage had them, classes run their constructors, and copies and
// releases follow each member's own copy constructor and destructor (owned copies of strings and
// arrays, shared intrusive references, borrowed storage left alone).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

#include "engine/core/memory/PMemory.h"

namespace Plinth {

template <class T>
void constructArray(T* destination, uint32_t count)
{
    if constexpr (std::is_pointer_v<T>) {
        std::fill_n(destination, count, nullptr);
    } else if constexpr (!std::is_trivially_default_constructible_v<T>) {
        for (uint32_t i = 0; i < count; ++i)
            new (destination + i) T;
    }
}

// Plain values are zero-filled in one pass; classes run their constructors.
template <class T>
void constructArrayZeroed(T* destination, uint32_t count)
{
    if constexpr (std::is_trivially_default_constructible_v<T>) {
        if (count)
            memset(static_cast<void*>(destination), 0, size_t(count) * sizeof(T));
    } else {
        constructArray(destination, count);
    }
}

// The runs must not overlap.
template <class T>
void copyConstructArray(T* destination, const T* source, uint32_t count)
{
    if constexpr (std::is_trivially_copy_constructible_v<T>) {
        if (count)
            memcpy(static_cast<void*>(destination), source, size_t(count) * sizeof(T));
    } else {
        for (uint32_t i = 0; i < count; ++i)
            new (destination + i) T(source[i]);
    }
}

// Room for `count` elements at the larger of `alignment` and the type's own; null for 0 elements,
// which never reach the allocator, and when memory runs out.
template <class T>
T* allocateArrayBlock(uint32_t count, uint32_t alignment = alignof(T))
{
    if (count == 0)
        return nullptr;
    return static_cast<T*>(allocateAligned(size_t(count) * sizeof(T), std::max<size_t>(alignment, alignof(T))));
}

template <class T>
T* allocateArray(uint32_t count, uint32_t alignment = alignof(T))
{
    T* block = allocateArrayBlock<T>(count, alignment);
    if (block)
        constructArray(block, count);
    return block;
}

template <class T>
T* allocateArrayZeroed(uint32_t count, uint32_t alignment = alignof(T))
{
    T* block = allocateArrayBlock<T>(count, alignment);
    if (block)
        constructArrayZeroed(block, count);
    return block;
}

// A failed allocation reads nothing from the source.
template <class T>
T* allocateArrayCopy(uint32_t count, const T* source, uint32_t alignment = alignof(T))
{
    T* block = allocateArrayBlock<T>(count, alignment);
    if (block)
        copyConstructArray(block, source, count);
    return block;
}

// The first `kept` elements copied from the source, the rest new: plain values zero (a grown
// array never shows what the storage held before), classes default-constructed.
template <class T>
T* allocateArrayGrow(uint32_t count, const T* source, uint32_t kept, uint32_t alignment = alignof(T))
{
    T* block = allocateArrayBlock<T>(count, alignment);
    if (block) {
        copyConstructArray(block, source, kept);
        constructArrayZeroed(block + kept, count - kept);
    }
    return block;
}

// Releases the elements first to last (a polymorphic element through its virtual destructor,
// without freeing it on its own) and then frees the block; nothing for a null block.
template <class T>
void deleteArray(T* block, uint32_t count)
{
    if (!block)
        return;
    std::destroy_n(block, count);
    deallocate(block);
}

} // namespace Plinth
