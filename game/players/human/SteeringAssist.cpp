/*
 * Stateless vector helpers for steering a point: one weighs the input by how well it closes on a
 * goal, another moves the point and clamps it.
 */
#include "game/players/human/SteeringAssist.h"

#include <algorithm>

namespace Vornak::dov {

using Vectormath::Scalar::Aos::Vector2;

Vector2 unitOrZero(const Vector2& v)
{
    return Vectormath::Scalar::Aos::lengthSqr(v) < 0.0001f ? Vector2(0.0f, 0.0f) : Vectormath::Scalar::Aos::normalize(v);
}

float egoAssist(float egoFactor) { return 1.0f - egoFactor + 0.1f * egoFactor; }

Vector2 dampOffGoalSteering(const Vector2& input, const Vector2& towardsGoal, float assist)
{
    const float damping = std::clamp(0.8f * assist, 0.0f, 1.0f);
    const float closingPart = std::clamp(Vectormath::Scalar::Aos::dot(input, towardsGoal), 0.0f, 1.0f);
    // Both parts lie along the input, so damping shortens it without turning it. Input (1, 0)
    // towards (0.6, 0.8) at assist 1 keeps 0.6 whole and a fifth of the other 0.4, giving (0.68,
    // 0).
    const Vector2 closing = unitOrZero(input) * closingPart;
    return (input - closing) * (1.0f - damping) + closing;
}

Vector2 steerWithin(const Vector2& point, const Vector2& input, float speed, float dt, bool mirrored,
                    const SteeringBounds& bounds)
{
    const float step = speed * dt;
    const float x = point.getX() + (mirrored ? -input.getX() : input.getX()) * step;
    const float y = point.getY() + input.getY() * step;
    return {std::clamp(x, bounds.mMinX, bounds.mMaxX), std::clamp(y, bounds.mMinY, bounds.mMaxY)};
}

} // namespace Vornak::dov
