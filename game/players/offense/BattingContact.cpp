/*
 * Turns a batter's ratings and the timing and place of a swing or bunt into a miss or a launch.
 * Nothing is kept between calls: the zone scale and speed bonus worked out for the at-bat come
 * back in through SwingContactInput. A swing is tested for timing, then place, then chance, and
 * five factors multiply into the one quality that sets its exit speed. The caller's random state
 * advances with each draw, so reordering draws changes later results.
 */
#include "game/players/offense/BattingContact.h"

#include <algorithm>
#include <cmath>

namespace Vornak::dov {

namespace {

constexpr float kSameHandedZone = 0.96f;
constexpr float kOppositeHandedZone = 1.04f;
constexpr float kMatchupSpeed = 0.2f;
constexpr float kSideSpinRange = 60.0f;
constexpr float kBestExitSpeed = 55.0f;
constexpr float kWorstExitSpeed = 8.0f;

float lerp(float a, float b, float t) { return a * (1.0f - t) + b * t; }

float sideSpin(RandomState& random, float perDegree, float spray)
{
    return randomRange(random, -kSideSpinRange, kSideSpinRange) + perDegree * spray;
}

} // namespace

SwingPreparation prepareSwing(float contact, float power, float humanEgo, bool sameHanded)
{
    SwingPreparation result;
    result.mContactZoneScale = lerp(0.7f, 1.3f, contact);
    // At power 1 the bonus is 12 whatever the ego. At power 0 it falls from 2 at b = 0 to -10 at b
    // = 1, where the zone also shrinks to 0.7 of its size.
    if (humanEgo >= 0.0f) {
        const float b = humanEgo;
        result.mContactZoneScale *= 0.7f * b + (1.0f - b);
        result.mExitSpeedBonus = ((1.0f - b) * 12.0f - 10.0f) * (1.0f - power) + 12.0f * power;
    } else {
        result.mExitSpeedBonus = 12.0f * power - 4.0f * (1.0f - power);
    }
    result.mContactZoneScale *= sameHanded ? kSameHandedZone : kOppositeHandedZone;
    result.mExitSpeedBonus += sameHanded ? -kMatchupSpeed : kMatchupSpeed;
    return result;
}

TimingCategory timingCategoryOf(float offset)
{
    if (std::fabs(offset) <= 1.0f)
        return TimingCategory::OnTime;
    if (offset > 2.0f)
        return TimingCategory::VeryEarly;
    if (offset > 1.0f)
        return TimingCategory::Early;
    return offset > -2.0f ? TimingCategory::Late : TimingCategory::VeryLate;
}

int32_t swingClipOf(TimingCategory category)
{
    constexpr int32_t kClips[] = {3334, 3336, 3337, 3338, 3339};
    return kClips[int32_t(category)];
}

float contactSwingQuality(float m, float r)
{
    return (0.7f * (1.0f - m) + 0.6f * m) * (1.0f - r) + (0.9f * (1.0f - m) + 0.8f * m) * r;
}

float loadSwingQuality(float progress, float humanEgo)
{
    // The clamp keeps the triangle from going negative, which a fractional power cannot take.
    // Progress 0.25 gives 0.5, and for a human about 0.66 at ego factor 0 or 0.31 at 1.
    const float p = std::clamp(progress, 0.0f, 1.0f);
    const float triangle = 1.0f - 2.0f * std::fabs(0.5f - p);
    if (humanEgo < 0.0f)
        return triangle;
    return std::pow(triangle, lerp(0.6f, 1.7f, humanEgo));
}

ContactResult evaluateSwingContact(const SwingContactInput& in, RandomState& random, BattedBall& ball)
{
    const float radius = kContactZoneRadius * in.mContactZoneScale;
    const float dx = (in.mPlateX - in.mTargetX) / radius;
    const float dy = (in.mPlateY - in.mTargetY) / radius;
    const float xm = in.mBatsLeft ? in.mPlateX : -in.mPlateX;
    const float offset = in.mTimingOffset;
    if (std::fabs(offset) > 1.0f)
        return ContactResult::MissedByTiming;
    const float h = std::sqrt(dx * dx + dy * dy);
    if (h > 1.0f)
        return ContactResult::MissedByPlace;
    // Squaring makes the risk start gently past half the radius: h = 0.75 gives edge 0.5 and a 25%
    // whiff.
    const float edge = std::clamp((h - 0.5f) / 0.5f, 0.0f, 1.0f);
    if (edge * edge > randomFloat01(random))
        return ContactResult::Whiffed;

    // The power needs a non-negative base, so the sign is put back afterwards: dy = 0.25 gives
    // 0.125 and a launch near 19 degrees.
    const float u = (dy > 0.0f ? 1.0f : -1.0f) * std::pow(std::fabs(dy), 1.5f);
    const float launch = 155.0f * u;
    // An early swing pulls the ball.
    const float pull = offset > 0.0f ? 1.0f : -1.0f;
    const float spray = pull * std::pow(std::fabs(offset), 1.5f) * 105.0f + 25.0f * xm;

    const float absU = std::fabs(u);
    const float launchFactor = 0.75f * std::pow(absU, 1.6f) + std::exp(-u * u / 0.18f);
    const float horizontalFactor = (1.0f - absU) * std::exp(-dx * dx / 1.28f) + absU;
    // Spray between 5 and 25 degrees costs nothing. The cap at 80 holds q to 70, so the factor
    // stays above about 0.68.
    const float q = std::max(std::min(std::fabs(spray - 15.0f), 80.0f) - 10.0f, 0.0f);
    const float sprayFactor = std::exp(-q * q / 12800.0f);
    const float swingFactor = (1.0f - in.mSwingQuality) * 0.6f + in.mSwingQuality;
    const float o = std::max(std::sqrt(in.mPlateX * in.mPlateX + in.mPlateY * in.mPlateY) - 0.4f, 0.0f);
    const float locationFactor = std::exp(-o * o / 0.72f);
    const float quality = launchFactor * horizontalFactor * sprayFactor * swingFactor * locationFactor;

    // The bonus moves only the good end: at bonus 12, quality 0.5 gives 67 * 0.5 + 8 * 0.5 = 37.5
    // m/s.
    ball.mExitSpeed = (kBestExitSpeed + in.mExitSpeedBonus) * quality + kWorstExitSpeed * (1.0f - quality);
    ball.mLaunchAngle_deg = launch;
    ball.mBackspin = -6.1f * launch;
    // Spray was worked out as for a right-handed batter; a left-hander's is flipped before the
    // side-spin is derived from it.
    ball.mSprayAngle_deg = in.mBatsLeft ? -spray : spray;
    ball.mSidespin = sideSpin(random, 4.3f, ball.mSprayAngle_deg);
    return ContactResult::Hit;
}

bool evaluateBuntContact(const SwingContactInput& in, RandomState& random, BattedBall& ball)
{
    const float radius = kContactZoneRadius * in.mContactZoneScale;
    const float cx = (in.mPlateX - in.mTargetX) / radius;
    const float ey = (in.mPlateY - in.mTargetY) / radius;
    // This is a square, not the swing's circle, so a corner such as (0.9, 0.9) still touches.
    // Timing and swing quality play no part.
    if (std::fabs(cx) > 1.0f || std::fabs(ey) > 1.0f)
        return false;
    const float o = (0.75f * std::pow(std::fabs(ey), 5.0f) + std::exp(-ey * ey / 0.2592f)) * std::exp(-cx * cx / 0.72f);
    ball.mLaunchAngle_deg = 155.0f * ey;
    ball.mSprayAngle_deg = -105.0f * cx;
    ball.mExitSpeed = 2.0f * (1.0f - o) + 13.0f * o;
    ball.mSidespin = sideSpin(random, 2.0f, ball.mSprayAngle_deg);
    ball.mBackspin = -2.5f * ball.mLaunchAngle_deg;
    return true;
}

} // namespace Vornak::dov
