/*
 * Converts between progress along the base paths and ground positions. Points on the straight
 * lines and on the circle share one progress scale, so they can be blended by roundness and
 * differenced for a direction. The reverse reading finds the quarter by angle, then the fraction
 * by distance to its two corners. Touch points and ball distances build on the same corners.
 */
#include "game/match/field/BasePathGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/match/ball/Ball.h"
#include "game/match/state/GameStateBall.h"
#include "game/match/state/GameStateRoot.h"

namespace Vornak {

Vectormath::Scalar::Aos::Vector2 normalizeSafe(const Vectormath::Scalar::Aos::Vector2& v)
{
    // The limit on the square means vectors shorter than 0.01 become zero instead of being divided
    // by a tiny length.
    const float squared = dot(v, v);
    return squared < 0.0001f ? Vectormath::Scalar::Aos::Vector2(0.0f, 0.0f) : v / std::sqrt(squared);
}

} // namespace Vornak

namespace Vornak::dov {

namespace {

using Vectormath::Scalar::Aos::Vector2;

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTangentStep = 0.01f;
// Far enough that no distance rule of the runners fires.
constexpr float kNoBallDistance = 10000.0f;

const Vector2 kCentre(kDiamondCentre, kDiamondCentre);

float circleRadius()
{
    static const float radius = length(kCentre);
    return radius;
}

Vector2 blendedPoint(float progress, float roundness)
{
    // Each unit of progress is a quarter turn, starting at -135 degrees, the direction of the
    // plate from the centre. Progress 1 gives -45 degrees, which is first base, so circle and
    // lines meet at every whole progress.
    const float theta = (progress - 1.5f) * kPi * 0.5f;
    const Vector2 onCircle = kCentre + circleRadius() * Vector2(std::cos(theta), std::sin(theta));
    return roundness * onCircle + (1.0f - roundness) * diamondPoint(progress);
}

} // namespace

Vector2 basePoint(int32_t progress)
{
    // The plate is listed at both 0 and 4, so a segment can run from third to home without
    // wrapping.
    static const Vector2 corners[5] = {
        {0.0f, 0.0f}, {kBaseDistance, 0.0f}, {kBaseDistance, kBaseDistance}, {0.0f, kBaseDistance}, {0.0f, 0.0f}};
    return corners[std::clamp(progress, 0, 4)];
}

Vector2 diamondPoint(float progress)
{
    const float clamped = std::clamp(progress, 0.0f, 4.0f);
    // Capping the segment at 3 lets progress 4 come out as the far end of the last one. For 1.25,
    // n is 1 and f 0.25: a quarter of the way from first to second.
    const int32_t n = std::min(int32_t(clamped), 3);
    const float f = clamped - float(n);
    return (1.0f - f) * basePoint(n) + f * basePoint(n + 1);
}

float progressFromPosition(const Vector2& position, float previous)
{
    // The offset turns the plate's direction into angle 0 and first base's into a quarter turn, so
    // the division below yields the segment number.
    float angle = std::atan2(position.getY() - kDiamondCentre, position.getX() - kDiamondCentre) + 0.75f * kPi;
    if (angle < 0.0f)
        angle += 2.0f * kPi;
    else if (angle > 2.0f * kPi)
        angle -= 2.0f * kPi;
    int32_t n = int32_t(std::floor(angle / (0.5f * kPi)));
    // An angle of a full turn lands in segment 4, which is the plate again.
    if (n >= 4)
        n = 0;
    const float d0 = length(position - basePoint(n));
    const float d1 = length(position - basePoint(n + 1));
    float progress = d0 + d1 > 0.0f ? float(n) + d0 / (d0 + d1) : float(n);
    // The plate is both ends of the scale, so the previous reading settles which one is meant: 3.7
    // after 0.2 becomes 0, and 0.3 after 3.8 becomes 4.
    if (progress > 3.5f && previous < 1.0f)
        progress = 0.0f;
    else if (progress < 0.5f && previous > 3.0f)
        progress = 4.0f;
    return progress;
}

void basepathPoint(float progress, float roundness, Vector2& position, Vector2& direction)
{
    position = blendedPoint(progress, roundness);
    // Clamping makes the difference one-sided at the ends, so a direction still comes out at 0 and
    // 4.
    const Vector2 before = blendedPoint(std::clamp(progress - kTangentStep, 0.0f, 4.0f), roundness);
    const Vector2 after = blendedPoint(std::clamp(progress + kTangentStep, 0.0f, 4.0f), roundness);
    direction = normalizeSafe(after - before);
}

Vector2 touchPoint(BaseId base)
{
    const int32_t at = baseProgress(base);
    const Vector2 corner = basePoint(at);
    // Home's next corner is first, at progress 1; asking for 5 would clamp back to home and give
    // no direction. First base works out as (27.082, 0.35).
    const Vector2 towardsNext = normalizeSafe(basePoint(at == 4 ? 1 : at + 1) - corner);
    const Vector2 towardsPrevious = normalizeSafe(basePoint(at - 1) - corner);
    return corner + kTouchInset * (towardsNext + towardsPrevious);
}

float ballDistanceTo(const Vector2& point)
{
    const GameStateRoot* root = getGameStateRoot();
    if (!root || !root->getBall().mBall)
        return kNoBallDistance;
    const Vectormath::Scalar::Aos::Vector3 ball = root->getBall().mBall->getPosition();
    return length(Vector2(ball.getX(), ball.getY()) - point);
}

float ballDistanceToBase(BaseId base) { return ballDistanceTo(touchPoint(base)); }

} // namespace Vornak::dov
