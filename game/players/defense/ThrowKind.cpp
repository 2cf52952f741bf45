/*
 * Holds the tuning row of each throw and the arithmetic on it. A caller picks a kind from the
 * situation, gets a playback rate from kind and distance, and divides the row's clip times by that
 * rate, so the same rate must drive the clip and the timers.
 */
#include "game/players/defense/ThrowKind.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "game/characters/AnimationNodeIds.h"

namespace Vornak::dov {

namespace {

namespace Id = AnimationId;
constexpr float kPi = std::numbers::pi_v<float>;

// By kind; tuning constants of the clips (the release and end are clip frames over 30).
constexpr std::array<ThrowKindRow, kThrowKindCount> kThrowKinds{{
    {Id::kMovement, 0.15f, Id::kDartThrow, 0.15f, 1.65f, 18.0f, 6.0f, 0.4f, 0.3333328f, 0.833332f, 0.6f, 0.0f, true, kPi / 4.0f,
     ThrowMotion::KeepRunning},
    {Id::kMovement, 0.15f, Id::kUnderhandToss, 0.15f, 1.65f, 10.0f, 6.0f, 0.2f, 0.466667f, 1.0f, -0.2f, 0.0f, true, kPi,
     ThrowMotion::KeepRunning},
    {Id::kNoPivotThrow, 0.2f, 0, 0.0f, 1.43f, 32.0f, 10.0f, 0.3f, 0.533335f, 1.16667f, 0.2f, -0.5f, true, kPi / 2.0f,
     ThrowMotion::Plant},
    {Id::kPivotThrow, 0.1f, 0, 0.0f, 1.87f, 32.0f, 10.0f, 0.4f, 0.8666646f, 1.83333f, 0.8f, -0.3f, true, kPi,
     ThrowMotion::PlantFacingTarget},
    {Id::kFadeAwayThrow, 0.2f, 0, 0.0f, 1.43f, 0.0f, 0.0f, 0.0f, 0.7666665f, 1.5f, 0.8f, -0.3f, false, 0.0f,
     ThrowMotion::FadeAway},
    {Id::kCasualThrow, 0.3f, 0, 0.0f, 1.76f, 0.0f, 0.0f, 0.0f, 2.300003f - 0.5500005f, 3.11667f, 0.8f, -0.3f, false, 0.0f,
     ThrowMotion::PlantFacingTarget},
    {Id::kCrowHopThrow, 0.35f, 0, 0.0f, 1.1f, 0.0f, 0.0f, 0.0f, 0.666668f, 1.66667f, 0.8f, -0.3f, false, 0.0f,
     ThrowMotion::StepIn},
}};

} // namespace

// The kind is the index, unchecked, so the rows must stay in enum order.
const ThrowKindRow& throwKindRow(ThrowKind kind) { return kThrowKinds[uint32_t(kind)]; }

float throwRate(ThrowKind kind, float distance, bool quickThrow)
{
    if (quickThrow && kind == ThrowKind::OverhandThrow)
        return kQuickThrowRate;
    const ThrowKindRow& row = throwKindRow(kind);
    if (row.span <= 0.0f)
        return row.rateBase;
    // A RunningToss over 15 m has f = (18 - 15) / 6 = 0.5 and a rate of 1.65 * (1 + 0.4 * 0.5) =
    // 1.98.
    const float f = std::clamp((row.nearDistance - distance) / row.span, 0.0f, 1.0f);
    return row.rateBase * (1.0f + row.gain * f);
}

float releaseDelay(ThrowKind kind, float rate) { return throwKindRow(kind).release_s / rate; }

float throwLength(ThrowKind kind, float rate) { return throwKindRow(kind).end_s / rate; }

// The order of the tests matters, since later ones rely on earlier ones having failed. TurnThrow
// comes out only as a forced kind.
ThrowKind chooseThrowKind(const ThrowSituation& s)
{
    if (s.quickThrow)
        return ThrowKind::OverhandThrow;
    if (s.forced)
        return s.forcedKind;
    if (s.runners == 1 && s.margin > 1.0f && s.distance > 14.0f)
        return ThrowKind::LongThrow;
    if (s.distance < 18.0f && s.speedFraction > 0.3f && s.facingDot > 0.7f)
        return ThrowKind::RunningToss;
    if (s.distance < 10.0f)
        return ThrowKind::ShortToss;
    // Reach shrinks towards the throwing-arm side. With arm 0.5 it is 26 m at side 0, 18.2 m
    // straight ahead and 10.4 m at side 1.
    const float reach = (1.0f - 0.6f * s.side) * (20.0f + 12.0f * s.arm);
    if (reach > s.distance && s.speedFraction < 0.1f && s.facingDot > -0.1f)
        return ThrowKind::SnapThrow;
    if (s.distance < 30.0f + 15.0f * s.arm)
        return ThrowKind::OverhandThrow;
    return s.runners > 0 ? ThrowKind::StepThrow : ThrowKind::LongThrow;
}

float aimBlendValue(const Vectormath::Scalar::Aos::Vector2& direction, const Vectormath::Scalar::Aos::Vector2& facing,
                    float maxTurnAngle, float handSign)
{
    // Both angles lie within pi of zero, so their difference is at most one full turn out and a
    // single correction brings it back.
    float a = std::atan2(direction.getY(), direction.getX()) - std::atan2(facing.getY(), facing.getX());
    if (a > kPi)
        a -= 2.0f * kPi;
    else if (a < -kPi)
        a += 2.0f * kPi;
    // A 45 degree turn with a 90 degree maximum gives 0.75, or 0.25 for a right-hander. The
    // maximum must not be zero.
    const float blend = 0.5f + 0.5f * a / maxTurnAngle;
    return handSign < 0.0f ? blend : 1.0f - blend;
}

} // namespace Vornak::dov
