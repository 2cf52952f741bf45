#pragma once
// What the receivers of a throw read once it is released: where it was aimed from and to, when,
// and how far; the flight itself is the flight path's samples from the release on.
#include "engine/core/maths/Vectormath.h"

namespace Vornak::dov {

struct ThrowPrediction {
    bool valid = false;
    float releaseTime_s = 0.0f;
    // Horizontal, from the release point to the target.
    float distance = 0.0f;
    Vectormath::Scalar::Aos::Vector3 releasePoint{0.0f, 0.0f, 0.0f};
    Vectormath::Scalar::Aos::Vector3 target{0.0f, 0.0f, 0.0f};
};

} // namespace Vornak::dov
