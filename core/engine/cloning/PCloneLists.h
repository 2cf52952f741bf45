#pragma once
// The lists that clone sets and clone records keep: engine arrays and shared arrays that grow by
// one element per append (on the heap: storage for count + 1, the old elements copied, borrowed
// storage left alone; in a copy's arena: see below), and a search from a position.
#include <bit>
#include <cstdint>
#include <memory>

#include "engine/cloning/PCloneArena.h"
#include "engine/core/containers/PArray.h"
#include "engine/core/containers/PSharray.h"
#include "engine/core/diagnostics/PResult.h"

namespace Plinth::PCloning {

// PE_OUT_OF_MEMORY leaves the list as it was.
template <class T, uint32_t A>
PResult appendToList(PArray<T, A>& list, const T& value)
{
    return list.append(value);
}

// As above, with storage from the arena when there is one: the list borrows a block of the next
// power of two elements and fills it in place before it takes the next, so its count alone tells
// where the room ends. A list that holds other storage moves into the arena on its next append;
// elements left behind in an arena block are destroyed there (the block stays until the arena goes).
template <class T, uint32_t A>
PResult appendToList(PArray<T, A>& list, const T& value, PCloneArena* arena)
{
    static_assert(PArray<T, A>::kStorageAlignment <= 16);
    if (!arena)
        return list.append(value);
    const uint32_t count = list.getCount();
    if (count == PArrayBase<T>::CountMask)
        return PE_OUT_OF_MEMORY;
    T* elements = list.getElements();
    const bool inArena = count > 0 && list.isBorrowed() && arena->holds(elements);
    // A count that is a power of two fills its block.
    if (inArena && (count & (count - 1)) != 0) {
        new (elements + count) T(value);
        list.setStorage(elements, (count + 1) | PArrayBase<T>::kBorrowed);
        return PE_OK;
    }
    const size_t bytes = size_t(std::bit_ceil(count + 1)) * sizeof(T);
    T* block = static_cast<T*>(arena->take(bytes, PArray<T, A>::kStorageAlignment));
    if (!block)
        return PE_OUT_OF_MEMORY;
    copyConstructArray(block, elements, count);
    // The value may be one of the old elements: it is copied before they go.
    new (block + count) T(value);
    if (inArena)
        std::destroy_n(elements, count);
    list.setStorage(block, (count + 1) | PArrayBase<T>::kBorrowed);
    return PE_OK;
}

// Destroys the elements of a list whose storage the arena holds and empties the list; any other
// list is left to its own destructor.
template <class T, uint32_t A>
void releaseArenaList(PArray<T, A>& list, const PCloneArena* arena)
{
    if (!arena || !list.isBorrowed() || !arena->holds(list.getElements()))
        return;
    std::destroy_n(list.getElements(), list.getCount());
    list.setStorage(nullptr, 0);
}

// The first element stays in place of the pointer; from the second on the elements are in a block.
template <class T>
PResult appendToList(PSharray<T>& list, const T& value)
{
    const uint32_t count = list.getCount();
    if (const PResult result = list.resize(count + 1); result != PE_OK)
        return result;
    list[count] = value;
    return PE_OK;
}

// Drops the elements from `count` on (elements without destructors) without a new block, so that
// shrinking works when memory has run out; the array keeps its block.
template <class T, uint32_t A>
void truncateList(PArray<T, A>& list, uint32_t count)
{
    list.setStorage(list.getElements(), count | (list.isBorrowed() ? PArrayBase<T>::kBorrowed : 0u));
}

// A shared array keeps a single element in place: it shrinks through a resize.
template <class T>
void truncateList(PSharray<T>& list, uint32_t count)
{
    list.resize(count);
}

// The index of the first element at or after `start` equal to `value`; -1 when none is.
template <class List, class T>
int32_t findInList(const List& list, const T& value, uint32_t start)
{
    for (uint32_t i = start; i < list.getCount(); ++i)
        if (list[i] == value)
            return int32_t(i);
    return -1;
}

} // namespace Plinth::PCloning
