/*
 * Converts stick and key input into field directions and blends a fielder's move with a pull
 * towards the ball's point. It holds no state: easeKeys takes the previous smoothed value and
 * returns the next, so the caller has to keep it.
 */
#include "game/players/human/SteeringInput.h"

#include <algorithm>
#include <cmath>

#include "game/match/field/BasePathGeometry.h"

namespace Vornak::dov {

namespace {

using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector2;
using Vectormath::Scalar::Aos::Vector3;

constexpr float kKeyEase = 0.4f;
constexpr float kKeyRest = 0.2f;

Vector2 ground(const Vector3& v) { return {v.getX(), v.getY()}; }

} // namespace

FieldFrame FieldFrame::fromHomePlate()
{
    const float c = std::sqrt(0.5f);
    return {Vector2(c, -c), Vector2(c, c)};
}

FieldFrame FieldFrame::ofCamera(const Matrix4& cameraToWorld)
{
    // The camera looks down its negative z axis.
    Vector2 forward = normalizeSafe(-ground(cameraToWorld.getCol(2).getXYZ()));
    if (lengthSqr(forward) == 0.0f)
        forward = normalizeSafe(ground(cameraToWorld.getCol(1).getXYZ()));
    return {normalizeSafe(ground(cameraToWorld.getCol(0).getXYZ())), forward};
}

Vector2 FieldFrame::toField(const Vector2& input) const
{
    const Vector2 field = mRight * input.getX() + mForward * input.getY();
    // The input's length is put back after normalising, so a tilted camera's axes cannot change
    // the running speed.
    return normalizeSafe(field) * length(input);
}

Vector2 easeKeys(const Vector2& keys, const Vector2& pressed)
{
    const Vector2 target = length(pressed) > 1.0f ? normalizeSafe(pressed) : pressed;
    // Eases per call, not by elapsed time: a full key held from rest gives 0.4, then 0.64. From
    // rest, a press shorter than 0.5 stays at zero because of the cutoff.
    const Vector2 eased = keys + (target - keys) * kKeyEase;
    return length(eased) < kKeyRest ? Vector2(0.0f, 0.0f) : eased;
}

Vector2 assistedMove(const Vector2& move, const Vector2& position, const Vector2& ballPoint, float egoWeight,
                     float fielding01)
{
    const Vector2 toPoint = ballPoint - position;
    const Vector2 assist = normalizeSafe(toPoint) * std::min(0.5f * length(toPoint), 1.0f);
    // At weight 1 the assist cancels out and the move stands alone; at 0 the two count half each.
    const float keep = 0.5f + 0.5f * egoWeight;
    const float rating = 0.7f + 0.3f * fielding01;
    return (assist + (move - assist) * keep) * rating;
}

} // namespace Vornak::dov
