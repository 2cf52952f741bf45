#pragma once
// The diamond as the runners see it: the four bases, the circle through them, and a runner's
// progress along the base paths (0 at the plate at the play's start, 1 first, 2 second, 3 third,
// 4 home again). Runners, fielders and the HUD measure positions with these same functions.
#include "engine/core/maths/Vectormath.h"
#include "game/match/field/BaseId.h"

namespace Vornak {

// A unit vector, or zero when the squared length is below 0.0001.
Vectormath::Scalar::Aos::Vector2 normalizeSafe(const Vectormath::Scalar::Aos::Vector2& v);

} // namespace Vornak

namespace Vornak::dov {

inline constexpr float kBaseDistance = 27.432f;
inline constexpr float kDiamondCentre = 13.716f;
// How far into the diamond, along both base lines, a runner touches a base.
inline constexpr float kTouchInset = 0.35f;

// The corner at progress n (0..4).
Vectormath::Scalar::Aos::Vector2 basePoint(int32_t progress);
// The point on the straight base lines at `progress`.
Vectormath::Scalar::Aos::Vector2 diamondPoint(float progress);
// The progress of a ground position, read by its angle round the diamond's centre. Near the plate
// the reading follows `previous`: a runner coming home reads 4, one leaving it 0.
float progressFromPosition(const Vectormath::Scalar::Aos::Vector2& position, float previous);
// A point of a run: `roundness` 0 on the base lines, 1 on the circle through the bases. The
// direction is the unit tangent of the same blend (zero where it vanishes).
void basepathPoint(float progress, float roundness, Vectormath::Scalar::Aos::Vector2& position,
                   Vectormath::Scalar::Aos::Vector2& direction);
// Where a runner touches `base` (First .. Home).
Vectormath::Scalar::Aos::Vector2 touchPoint(BaseId base);
// The horizontal distance from the ball's current position to a point; a large value while no ball
// is in the match.
float ballDistanceTo(const Vectormath::Scalar::Aos::Vector2& point);
// The same to the touch point of `base`.
float ballDistanceToBase(BaseId base);
} // namespace Vornak::dov
