#pragma once
// The lists that clone sets and clone records keep: engine arrays and shared arrays that grow by
// exactly one element per append (storage for count + 1, the old elements copied, borrowed storage
// left alone), and a search from a position.
#include <cstdint>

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
