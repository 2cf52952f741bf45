#pragma once
// What the human controllers share when they steer a point over the strike zone with a stick or
// the mouse: the assist a human gets by his ego, the damping of input that does not close on the
// goal, and the move itself, mirrored when the view looks from behind the pitcher and kept within
// its bounds.
#include "engine/core/maths/Vectormath.h"

namespace Vornak::dov {

// The unit vector; zero when the squared length is below 0.0001, never a division by nothing.
Vectormath::Scalar::Aos::Vector2 unitOrZero(const Vectormath::Scalar::Aos::Vector2& v);

// 1 - m + 0.1 m for the ego factor m of the human's ego: 1 at ego 0, 0.1 at ego 99.
float egoAssist(float egoFactor);

// With n the input's unit vector and B = clamp(input . towardsGoal, 0, 1): (1 - k)(input - n B) + n B,
// k = clamp(0.8 assist, 0, 1). `towardsGoal` is a unit vector, or zero when no goal is known.
Vectormath::Scalar::Aos::Vector2 dampOffGoalSteering(const Vectormath::Scalar::Aos::Vector2& input,
                                                      const Vectormath::Scalar::Aos::Vector2& towardsGoal,
                                                      float assist);

struct SteeringBounds {
    float mMinX;
    float mMaxX;
    float mMinY;
    float mMaxY;
};

// point + (mirror x, y) x speed x dt, within the bounds; `mirrored` negates x so that a deflection to
// the right moves the point to the right on the screen.
Vectormath::Scalar::Aos::Vector2 steerWithin(const Vectormath::Scalar::Aos::Vector2& point,
                                              const Vectormath::Scalar::Aos::Vector2& input, float speed, float dt,
                                              bool mirrored, const SteeringBounds& bounds);

} // namespace Vornak::dov
