/*
 * Draws whether the fielder tries a special catch, then tests leap, dive and slide in that order
 * and returns at the first that succeeds. A returned plan with both times below zero means an
 * ordinary catch. Because a failed test may skip its draw, the number of values taken from the
 * shared random state varies with the inputs.
 */
#include "game/players/computer/SpecialCatchDecision.h"

#include <algorithm>
#include <cmath>

#include "base/GlobalRandomState.h"
#include "game/match/flight/FlightPathReach.h"

namespace Vornak::dov {

namespace {

// A leap answers a ball that passes mostly above him; a dive one he falls short of by 1.4 m or more.
constexpr float kLeapHeightShare = 0.84f;
constexpr float kLeapLead_s = 0.66f;
constexpr float kDiveLead_s = 0.6f;
constexpr float kSlideLead_s = 0.8f;

float clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

// Between 40 ms early and 20 ms late.
float timingJitter(RandomState& random)
{
    const float w = randomFloat01(random);
    return 0.02f * w - 0.04f * (1.0f - w);
}

} // namespace

SpecialCatchPlan decideSpecialCatch(const SpecialCatchInputs& in)
{
    SpecialCatchPlan plan;
    RandomState& random = getGlobalRandomState();
    const float f = in.fielding;
    // Runs from 0.1 at rating 0 to 1 at rating 1; a rating of 0.5 gives 0.55.
    float tryChance = 0.1f * (1.0f - f) + f;
    if (in.batterEgoWeight >= 0.0f)
        tryChance *= 0.4f + 0.6f * (1.0f - std::pow(1.0f - in.batterEgoWeight, 1.5f));
    if (randomFloat01(random) >= tryChance)
        return plan;
    const float j = timingJitter(random);
    // This second error shrinks with the rating and is gone at 1, while the first stays for
    // everybody.
    const float k = timingJitter(random) * (1.0f - f);
    const float h = in.shortfall;

    // Testing the shortfall first keeps the division from meeting zero. The chance rises from 0 at
    // 2.5 m to 1 at 3.1 m, so a ball at 2.8 m gives 0.5.
    if (h > 0.0f && (in.ballHeight - kCatchableHeight) / h > kLeapHeightShare &&
        randomFloat01(random) < clamp01((in.ballHeight - 2.5f) / 0.6f)) {
        plan.leapAt_s = std::max(in.meetTime_s - kLeapLead_s + j + k, 0.0f);
        return plan;
    }
    const bool noDive = in.predictionValid && in.firstContactHighOrWall;
    const float diveChance = noDive ? 0.0f : clamp01((h - 1.4f) / 0.15f);
    if (randomFloat01(random) < diveChance) {
        // A short dive starts later: at a shortfall of 1.4 m it begins 0.37 s before the meeting,
        // at 3 m or more 0.6 s before, jitter aside.
        plan.diveAt_s = std::max(in.meetTime_s + 0.23f * clamp01((3.0f - h) / 1.6f) - kDiveLead_s + j + k, 0.0f);
        return plan;
    }
    if (in.predictionValid && in.outfielder && h == 0.0f && in.chargingIn) {
        // Centred on a meeting 0.07 s after the bounce. At 0.17 s after it he is 0.10 s off, which
        // gives a chance of 0.5; from 0.12 s off it is zero.
        const float slideChance = clamp01((0.12f - std::fabs(in.meetTime_s - in.firstContact_s - 0.07f)) / 0.04f);
        if (randomFloat01(random) < slideChance) {
            plan.slideOnly = true;
            plan.diveAt_s = std::max(in.meetTime_s - kSlideLead_s + j + k, 0.0f);
        }
    }
    return plan;
}

} // namespace Vornak::dov
