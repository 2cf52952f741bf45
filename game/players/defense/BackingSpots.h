#pragma once
// Where a fielder stands to back up a play, so that a ball that gets by does not run away: behind
// a base, on the line from the diamond's middle through its bag, or beyond another fielder's catch
// point, seen from home plate.
#include <cstdint>

#include "engine/core/maths/Vectormath.h"
#include "game/match/field/BaseId.h"

namespace Vornak::dov {

// 12 m beyond the bag of `base` from the point (14, 14); at second base the second baseman
// (position 4) and the shortstop (6) each keep to their own side of the bag.
Vectormath::Scalar::Aos::Vector2 backingBaseSpot(BaseId base, int32_t position);

// 8 to 12 m beyond the catch point `catchPoint` away from home plate: the full 12 m for a fielder
// in line with the catch from home, shifted away from his side as he comes in from beside it.
Vectormath::Scalar::Aos::Vector2 backingCatchSpot(const Vectormath::Scalar::Aos::Vector2& catchPoint,
                                                  const Vectormath::Scalar::Aos::Vector2& fielder);

} // namespace Vornak::dov
