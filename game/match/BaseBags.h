#pragma once
// The bags as the fielders aim at them: each base's corner and the two edges that run from it
// into the diamond, and the per-base options of a fielder who holds (or is about to hold) the
// ball: by throw or by carrying it there, how soon, and who takes it.
#include <cstdint>

#include "engine/core/maths/Vectormath.h"
#include "game/match/BaseId.h"

namespace Vornak::dov {

struct BaseOption {
    // 1 a throw gets the ball there, 0 the holder carries it.
    int32_t byThrow = 1;
    // Seconds until the ball is at the base.
    float time = 999.0f;
    // The defensive position who takes the throw; 0 for none or when carrying.
    int32_t coverer = 0;
    // Seconds the throw waits for the coverer.
    float coverWait = 0.0f;
};

// The bag's centre: 0.35 m into the diamond along both edges from the corner; the origin for none.
Vectormath::Scalar::Aos::Vector2 bagCentre(BaseId base);
// Where a fielder tends the base: a little further in than the bag's centre.
Vectormath::Scalar::Aos::Vector2 tendingSpot(BaseId base);

} // namespace Vornak::dov
