#pragma once
// Arrays built aside and then exchanged with a member's, so that an operation that can fail halfway
// leaves the member as it was.
#include <utility>

#include "engine/core/containers/PArray.h"

namespace Plinth::PDynamicGeometry {

template <class T, uint32_t A>
void exchangeArrays(PArray<T, A>& a, PArray<T, A>& b)
{
    std::swap(a.m_count, b.m_count);
    std::swap(a.m_els, b.m_els);
}

} // namespace Plinth::PDynamicGeometry
