#pragma once
// Which of a box's 27 regions a point lies in, and the box's outline seen from each: the level-of-
// detail metrics and the occluder selection measure a box's projected area by the same outlines.
#include <cstdint>

#include "engine/core/maths/Vectormath.h"

namespace Plinth {

// Two bits an axis (1 below the minimum, 2 above the maximum, x in bits 0-1): 0 to 63.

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

// A box corner's number takes x from the maximum with bit 0, y with bit 1, z with bit 2.
inline Vectormath::Scalar::Aos::Vector3 getBoxCorner(const Vectormath::Scalar::Aos::Vector3& minBounds,
                                                     const Vectormath::Scalar::Aos::Vector3& maxBounds, uint32_t corner)
{
    return Vectormath::Scalar::Aos::Vector3((corner & 1) ? maxBounds.getX() : minBounds.getX(),
                                            (corner & 2) ? maxBounds.getY() : minBounds.getY(),
                                            (corner & 4) ? maxBounds.getZ() : minBounds.getZ());
}

// The corners of the box's outline seen from one region, counter-clockwise on the screen. A region
// that sees one face has 4, two or three faces 6; codes that name no outside region (inside, or
// both sides of one axis) have none.
struct PBoxSilhouette {
    uint8_t m_count;
    uint8_t m_corners[6];
};

// For a region code from getBoxRegionCode.
const PBoxSilhouette& getBoxSilhouette(uint32_t regionCode);

} // namespace Plinth
