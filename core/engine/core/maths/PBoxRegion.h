#pragma once
// Which of a box's 27 regions a point lies in: two bits an axis (1 below the minimum, 2 above the
// maximum, x in bits 0-1), the index the box silhouette tables are keyed by.
#include <cstdint>

#include "engine/core/maths/Vectormath.h"

namespace Plinth {

inline uint32_t getBoxRegionCode(const Vectormath::Scalar::Aos::Vector3& minBounds,
                                 const Vectormath::Scalar::Aos::Vector3& maxBounds,
                                 const Vectormath::Scalar::Aos::Vector3& point)
{
    uint32_t code = 0;
    for (int axis = 0; axis < 3; ++axis) {
        if (point[axis] < minBounds[axis])
            code |= 1u << (2 * axis);
        if (point[axis] > maxBounds[axis])
            code |= 2u << (2 * axis);
    }
    return code;
}

} // namespace Plinth
