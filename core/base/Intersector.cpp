/*
 * Holds the default query bodies, which ignore their arguments and leave the intersection type and
 * contact time unchanged.
 */
#include "base/Intersector.h"

namespace Vornak {

template <typename A, typename B>
bool Intersector<A, B>::testMoving(float, B, B)
{
    return false;
}

template <typename A, typename B>
bool Intersector<A, B>::test()
{
    return false;
}

template <typename A, typename B>
bool Intersector<A, B>::findMoving(float, B, B)
{
    return false;
}

template <typename A, typename B>
bool Intersector<A, B>::find()
{
    return false;
}

// These match the header's extern template declarations; a further vector type needs its own
// instantiation here to link.
template class Intersector<Vectormath::Scalar::Aos::Vector2, const Vectormath::Scalar::Aos::Vector2&>;
template class Intersector<Vectormath::Scalar::Aos::Vector3, const Vectormath::Scalar::Aos::Vector3&>;

} // namespace Vornak
