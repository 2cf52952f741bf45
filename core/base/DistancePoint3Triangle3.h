#pragma once
// Distance from a point to a solid triangle.
#include "base/Primitives3.h"

namespace Vornak {

float distancePoint3Triangle3(const Triangle3& triangle, const Vectormath::Scalar::Aos::Point3& point);

} // namespace Vornak
