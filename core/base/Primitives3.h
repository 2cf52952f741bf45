#pragma once
// The plain 3D primitives of the distance and intersection queries. Queries only borrow them,
// so a primitive must outlive every query built over it.
#include "engine/core/maths/Vectormath.h"

namespace Vornak {

// A segment in both its forms: end points, and centre with unit direction and half length.
// Segment parameters run from the centre along the direction, in [-mExtent, +mExtent].
class LineSeg3 {
public:
    LineSeg3(const Vectormath::Scalar::Aos::Point3& endPoint0, const Vectormath::Scalar::Aos::Point3& endPoint1);
    // Normalises the direction before deriving the end points.
    LineSeg3(const Vectormath::Scalar::Aos::Point3& center, const Vectormath::Scalar::Aos::Vector3& direction,
             float extent);

    // Centre, unit direction and extent from the stored end points.
    void updateCenterForm();
    // End points from the stored centre, direction and extent; the direction is taken as it is.
    void updateEndPoints();

    Vectormath::Scalar::Aos::Point3 mEndPoint0;
    Vectormath::Scalar::Aos::Point3 mEndPoint1;
    Vectormath::Scalar::Aos::Point3 mCenter;
    Vectormath::Scalar::Aos::Vector3 mDirection;
    float mExtent;
};

// A half line; ray parameters are 0 or more along the unit direction.
class Ray3 {
public:
    Ray3() = default;
    // Normalises the direction.
    Ray3(const Vectormath::Scalar::Aos::Point3& origin, const Vectormath::Scalar::Aos::Vector3& direction);

    Vectormath::Scalar::Aos::Point3 mOrigin;
    Vectormath::Scalar::Aos::Vector3 mDirection;
};

class Triangle3 {
public:
    Triangle3() = default;
    Triangle3(const Vectormath::Scalar::Aos::Point3& v0, const Vectormath::Scalar::Aos::Point3& v1,
              const Vectormath::Scalar::Aos::Point3& v2)
        : mVertex{v0, v1, v2}
    {
    }

    Vectormath::Scalar::Aos::Point3 mVertex[3];
};

} // namespace Vornak
