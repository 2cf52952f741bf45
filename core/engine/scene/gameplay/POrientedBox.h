#pragma once
// An oriented box for the overlap tests of trigger volumes and the things they detect: the points
// c + s0*a0 + s1*a1 + s2*a2 with |sk| <= ek. A plain value; every operation reads only its operands.
#include "engine/core/maths/Vectormath.h"

namespace Plinth::PGameplay {

class POrientedBox {
public:
    // Leaves every field unset.
    POrientedBox() = default;
    // Centre at the transform's translation, its axes as they are (not normalised).
    POrientedBox(const Vectormath::Scalar::Aos::Matrix4& transform, const Vectormath::Scalar::Aos::Vector3& halfExtents);
    // The box between two corners of the transform's local space: unit axes, the scale in the half
    // extents (a corner order reversed on an axis gives a negative half extent, used as it is).
    POrientedBox(const Vectormath::Scalar::Aos::Matrix4& transform, const Vectormath::Scalar::Aos::Point3& minimum,
                 const Vectormath::Scalar::Aos::Point3& maximum);

    // Row k of the orientation becomes column k of the transform's upper 3x3.
    void setOrientation(const Vectormath::Scalar::Aos::Matrix4& transform);
    // Each axis to unit length, its half extent times the old length. An axis of length 0 (a flat
    // volume) becomes the unit cross product of the other two, or a world axis made square to them
    // when they are flat too, with half extent 0: it reaches no further than its own plane.
    void normalizeAxes();
    // Separating axes over the fifteen candidates, in five groups of three. An axis separates only
    // when the distance is strictly above the radii plus 1e-5, so touching boxes overlap and a
    // comparison with a NaN never separates.
    bool overlaps(const POrientedBox& other) const;

    // Row k is axis k in world space: the rotation from world space into the box's frame.
    Vectormath::Scalar::Aos::Matrix3 m_orientation;
    Vectormath::Scalar::Aos::Vector3 m_halfExtents;
    Vectormath::Scalar::Aos::Point3 m_center;
};

// Boxes A and B made with the half-extents form; A.overlaps(B).
bool orientedBoxesOverlap(const Vectormath::Scalar::Aos::Matrix4& transformA,
                          const Vectormath::Scalar::Aos::Matrix4& transformB,
                          const Vectormath::Scalar::Aos::Vector3& halfExtentsA,
                          const Vectormath::Scalar::Aos::Vector3& halfExtentsB);
// (u.y*v.z + u.z*v.y, u.z*v.x + u.x*v.z, u.x*v.y + u.y*v.x): the radii of B on three edge axes.
Vectormath::Scalar::Aos::Vector3 symmetricCross(const Vectormath::Scalar::Aos::Vector3& u,
                                                const Vectormath::Scalar::Aos::Vector3& v);
// a <= b on every component, a comparison with a NaN operand counting as satisfied.
bool allLessOrEqual(const Vectormath::Scalar::Aos::Vector3& a, const Vectormath::Scalar::Aos::Vector3& b);

} // namespace Plinth::PGameplay
