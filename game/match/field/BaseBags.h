#pragma once
// The bags as the fielders aim at them, on the base paths' geometry: from each base's corner in
// along both base lines.
#include "engine/core/maths/Vectormath.h"
#include "game/match/field/BaseId.h"

namespace Vornak::dov {

// The bag's centre: 0.35 m into the diamond along both edges from the corner; the origin for none.
Vectormath::Scalar::Aos::Vector2 bagCentre(BaseId base);
// Where a fielder tends the base: a little further in than the bag's centre.
Vectormath::Scalar::Aos::Vector2 tendingSpot(BaseId base);

} // namespace Vornak::dov
