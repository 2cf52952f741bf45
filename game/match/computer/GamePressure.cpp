/*
 * Turns the inning, outs, score, runners and count into innings left, progress and pressure.
 * Progress feeds the situation pressure, to which the pitching and batting pressures each add
 * their own reading of the count before clamping again.
 */
#include "game/match/computer/GamePressure.h"

#include <algorithm>
#include <cmath>

#include "game/match/state/GameStateSituation.h"
#include "game/match/state/MatchRules.h"

namespace Vornak::dov {

namespace {

float clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

} // namespace

float inningsRemaining(const GameStateSituation& situation)
{
    const float inningsAfter = std::max(float(situation.mScheduledInnings) - float(situation.mInning), 0.0f);
    const float outsLeft = float(kOutLimit) - float(situation.mOuts);
    // A half-inning with no outs is worth 0.5, so the bottom of the last scheduled inning begins
    // with 0.5 left.
    return inningsAfter + (situation.mTopHalf ? 0.5f : 0.0f) + outsLeft / float(2 * kOutLimit);
}

float gameProgress(const GameStateSituation& situation)
{
    if (situation.mInning > situation.mScheduledInnings)
        return 1.0f;
    // With nine innings scheduled, the top of the first starts with 9 left, progress 0; the bottom
    // of the ninth starts with 0.5 left, about 0.94.
    return 1.0f - std::min(inningsRemaining(situation) / float(situation.mScheduledInnings), 1.0f);
}

float situationPressure(const GameStateSituation& situation)
{
    const float runDifference = std::fabs(float(situation.mHomeRuns) - float(situation.mAwayRuns));
    const float closeness = std::max(0.0f, (3.0f - runDifference) / 3.0f);
    const float lateness = clamp01((gameProgress(situation) - 0.4f) / 0.49999997f);
    // The parts add up to 1.05 in a tied late game with three runners, so the clamp is needed.
    return clamp01(0.35f * closeness + 0.35f * lateness + 0.35f * (float(situation.mRunnerCount) / 3.0f));
}

float pitchingPressure(const GameStateSituation& situation)
{
    float pressure = situationPressure(situation);
    if (situation.mBalls == 3)
        pressure += 0.3f;
    else if (situation.mBalls > situation.mStrikes + 1)
        pressure += 0.15f;
    return clamp01(pressure);
}

float battingPressure(const GameStateSituation& situation)
{
    float pressure = situationPressure(situation);
    if (situation.mStrikes == 2)
        pressure += 0.3f;
    else if (situation.mStrikes > situation.mBalls)
        pressure += 0.15f;
    return clamp01(pressure);
}

float playerCountPressure(const GameStateSituation& situation, bool playerIsHome)
{
    // The home side fields in the top half and the away side in the bottom, so equal flags mean
    // fielding.
    const bool fielding = playerIsHome == situation.mTopHalf;
    return fielding ? pitchingPressure(situation) : battingPressure(situation);
}

} // namespace Vornak::dov
