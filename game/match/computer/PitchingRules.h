#pragma once
// The pitcher's numbers that do not depend on the animation: how long a delivery takes, how a
// computer-released pitch misses its target, how each pitch tires the pitcher and how the
// rulings against his batters move his mojo.
#include <cstdint>

#include "base/GlobalRandomState.h"
#include "engine/core/maths/Vectormath.h"

namespace Vornak::dov {

// Seconds from the start of the delivery to the release.
inline constexpr float kWindUpDelivery_s = 1.3343347f;
inline constexpr float kStretchDelivery_s = 0.5281104f;
inline constexpr float deliveryTime(bool fromWindUp) { return fromWindUp ? kWindUpDelivery_s : kStretchDelivery_s; }

// The control error of a computer-released pitch for an accuracy of 0..1, in the target's units:
// a random direction times (1 - u^0.6) times a reach of 1.1 at accuracy 0 down to 0.4 at 1. Draws
// the disc point (two or more values) and then u.
Vectormath::Scalar::Aos::Vector2 randomAimError(RandomState& random, float accuracy);

// The fatigue after one more pitch: a starter (role 1), reliever (2) or closer (3) tires at 0.01,
// 0.02 or 0.03 a pitch, scaled by 1.4 - 0.8 x mojo, within 0..1; any other role does not tire.
float fatigueAfterPitch(float fatigue, int32_t pitcherRole, float mojo);

// The pitcher's mojo changes, each drawing one value u: a strikeout (kind 0 called, 1 swinging),
// a walk, a hit batter.
float strikeoutMojoDelta(int32_t kind, float u);
float walkMojoDelta(float u);
float hitByPitchMojoDelta(float u);

} // namespace Vornak::dov
