/*
 * Picks the computer's pitch by random draws: first whether the target misses the zone, then where
 * it lands, then the pitch type. The count sets the odds, and accuracy sets the rectangle both
 * target helpers work from. The target is built for one batter side and mirrored for the other;
 * help for a weak human batter comes last because it overwrites what was chosen. The helpers share
 * one random state, so adding or reordering a draw changes the results after it.
 */
#include "game/match/computer/ComputerPitchChoice.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Vornak::dov {

using Vectormath::Scalar::Aos::Vector2;

namespace {

constexpr float kZoneHalfWidth = 0.39f;
constexpr float kZoneHalfHeight = 0.2f;
constexpr float kZoneMargin = 0.048f;
// How far outside the edge a ball is aimed.
constexpr float kOutsideNear = 0.2f;
constexpr float kOutsideFar = 0.5f;
// Below this ego weight a human batter is helped.
constexpr float kWeakBatterWeight = 0.2f;
constexpr float kHelpDiscRadius = 0.3f;
constexpr float kHelpDiscHeight = 0.05f;

struct CountOdds {
    float mOutside;
    float mMiddle;
};

// Ahead in the count he wastes pitches and never grooves one; well behind he must throw strikes.
CountOdds oddsFor(uint32_t balls, uint32_t strikes)
{
    if (balls < strikes)
        return {0.4f, 0.0f};
    // Being one ball behind still counts as even: 1-0 and 3-2 fall through to the last row, while
    // 2-0 and 3-1 count as behind.
    if (balls > strikes + 1)
        return {0.05f, 0.35f};
    return {0.15f, 0.15f};
}

float draw(RandomState& random) { return randomFloat01(random); }
float range(RandomState& random, float low, float high) { return randomRange(random, low, high); }
float edge(RandomState& random, float extent) { return draw(random) < 0.5f ? extent : -extent; }

Vector2 outsideTarget(RandomState& random, float w, float h)
{
    if (draw(random) < 0.6f) {
        if (draw(random) < 0.5f) {
            const float x = w + range(random, kOutsideNear, kOutsideFar);
            return {x, range(random, -h, h)};
        }
        const float x = range(random, -w, w);
        return {x, h + range(random, kOutsideNear, kOutsideFar)};
    }
    if (draw(random) < 0.6f) {
        const float x = range(random, -w, w);
        return {x, -h - range(random, kOutsideNear, kOutsideFar)};
    }
    const float x = -w - range(random, kOutsideNear, kOutsideFar);
    return {x, range(random, -h, h)};
}

Vector2 inZoneTarget(RandomState& random, float w, float h, float middleOdds)
{
    if (draw(random) < middleOdds) {
        const float x = range(random, -w, w);
        return {x, range(random, -h, h)};
    }
    if (draw(random) < 0.5f) {
        const float x = edge(random, w);
        return {x, edge(random, h)};
    }
    if (draw(random) < 0.6f) {
        const float x = edge(random, w);
        return {x, range(random, -h, h)};
    }
    const float x = range(random, -w, w);
    return {x, edge(random, h)};
}

// Breaking and off-speed types (Slider, Curve, Forkball, Change-up, Screwball) at 0, -45 ... -180
// degrees; fastballs (cut, four-seam, two-seam) at 45, 90 and 135.
Vector2 pitchTypeDirection(RandomState& random, float junk)
{
    const bool breaking = draw(random) < (1.0f - junk) * 0.3f + junk * 0.6f;
    const uint32_t n = randomUint32(random);
    // The remainder is made signed before it is negated, since negating an unsigned 4 would wrap.
    const int32_t step = breaking ? -int32_t(n % 5) : int32_t(n % 3) + 1;
    const float angle = float(step) * std::numbers::pi_v<float> / 4.0f;
    return {std::cos(angle), std::sin(angle)};
}

} // namespace

Vector2 pitchZoneHalfExtents(float accuracy)
{
    // At accuracy 0 the rectangle (0.337 by 0.191) lies inside the bare zone; at 1 (0.425 by
    // 0.241) it reaches just beyond it.
    const float k = (1.0f - accuracy) * 0.77f + accuracy * 0.97f;
    return {(kZoneHalfWidth + kZoneMargin) * k, (kZoneHalfHeight + kZoneMargin) * k};
}

PitchChoice chooseComputerPitch(RandomState& random, const PitchChoiceSituation& situation)
{
    const Vector2 extents = pitchZoneHalfExtents(situation.mAccuracy);
    const float w = extents.getX();
    const float h = extents.getY();
    const CountOdds odds = oddsFor(situation.mBalls, situation.mStrikes);
    PitchChoice choice;
    if (draw(random) < odds.mOutside) {
        choice.mTarget = outsideTarget(random, w, h);
    } else {
        float middle = odds.mMiddle;
        if (situation.mHumanBatter) {
            // Ego weight 0 gives help 0.7, so a middle chance of 0.35 becomes 0.3 * 0.35 + 0.7 =
            // 0.805; at weight 0.5 help is only about 0.09.
            const float help = 0.7f * std::pow(1.0f - situation.mBatterEgoWeight, 3.0f);
            middle = (1.0f - help) * middle + help;
        }
        choice.mTarget = inZoneTarget(random, w, h, middle);
    }
    if (situation.mBatterHandFlag)
        choice.mTarget = Vector2(-choice.mTarget.getX(), choice.mTarget.getY());
    choice.mDirection = pitchTypeDirection(random, situation.mJunk);

    if (situation.mHumanBatter && situation.mBatterEgoWeight < kWeakBatterWeight) {
        // Falls from 0.6 at weight 0 to 0 at 0.2, so 0.1 gives 0.3. Target and direction are drawn
        // for separately, so one may be eased without the other.
        const float chance =
            0.6f * std::clamp((situation.mBatterEgoWeight - kWeakBatterWeight) / -kWeakBatterWeight, 0.0f, 1.0f);
        if (draw(random) < chance)
            choice.mTarget = randomInDisc(random, kHelpDiscRadius) + Vector2(0.0f, kHelpDiscHeight);
        if (draw(random) < chance)
            choice.mDirection = Vector2(0.0f, 0.0f);
    }
    return choice;
}

} // namespace Vornak::dov
