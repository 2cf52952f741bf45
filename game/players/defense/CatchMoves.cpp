/*
 * Turns plain numbers into the timing and outcome of a catch, holding no state of its own. A miss
 * chance computed from ball and fielder feeds a single random roll, while the window and the two
 * classifiers are fixed lookups by move kind.
 */
#include "game/players/defense/CatchMoves.h"

#include <algorithm>
#include <cmath>

#include "base/GlobalRandomState.h"

namespace Vornak::dov {

namespace {

// Needs `from` and `to` to differ, since their difference is the divisor.
float ramp(float x, float from, float to) { return std::clamp((x - from) / (to - from), 0.0f, 1.0f); }

// Either side of the catch fraction for the everyday moves.
constexpr float kWindowHalf_s = 0.18f;

} // namespace

CatchWindow catchWindow(CatchMoveKind kind, float length_s)
{
    // Special moves use fixed seconds and ignore `length_s`; a 0.6666 s running catch meets at
    // 0.333 s, giving about 0.153 to 0.513 s.
    switch (kind) {
    case CatchMoveKind::LeapCatch:
    case CatchMoveKind::LungeRight:
    case CatchMoveKind::WallLeft:
    case CatchMoveKind::WallRight:
        return {0.5f, 1.0f};
    case CatchMoveKind::LungeLeft:
    case CatchMoveKind::DiveCatch:
        return {0.5f, 1.1f};
    case CatchMoveKind::SlideLeft:
    case CatchMoveKind::SlideRight:
        return {0.16f, 0.9f};
    default: {
        const float meet_s = length_s * catchMoveRow(kind).catchFraction;
        return {meet_s - kWindowHalf_s, meet_s + kWindowHalf_s};
    }
    }
}

float catchMissChance(float fielding01, float ballSpeed, float fielderSpeed, float ballHeight, float ballUnitVz,
                      float lineOffset)
{
    // Heights from 0.6 to 2.1 cost nothing, and a purely vertical ball cancels the height term.
    const float awkwardHeight = std::max(std::fabs(ballHeight - 1.35f) - 0.75f, 0.0f) * (1.0f - std::fabs(ballUnitVz));
    const float fast = 0.18f * ramp(ballSpeed, 30.0f, 60.0f);
    const float running = 0.12f * ramp(fielderSpeed, 4.0f, 10.0f);
    const float awkward = 0.18f * ramp(awkwardHeight + lineOffset, 0.4f, 3.0f);
    // The weight falls from 0.7 at zero fielding to 0.2 at full, so the chance stays between 0.002
    // and 0.343 for `fielding01` within 0 to 1.
    return (0.7f * (1.0f - fielding01) + 0.2f * fielding01) * (fast + 0.01f + running + awkward);
}

CatchRoll rollCatch(float missChance, RandomState& random)
{
    const float u = randomFloat01(random);
    // With a chance of 0.2, draws below 0.1 glance off and those from 0.1 up to 0.2 are fumbled.
    if (u < missChance / 2.0f)
        return {false, 2};
    if (u < missChance)
        return {false, 1};
    return {true, 0};
}

int32_t passedMissKind(CatchMoveKind kind, float sweepDistance)
{
    const bool wide = isSpecialMove(kind);
    const float nearRadius = wide ? 0.9f : 0.15f;
    const float farRadius = wide ? 1.2f : 0.4f;
    // A distance of 0.3 gives 1 for a special move but 2 for an everyday one.
    if (sweepDistance < nearRadius)
        return 1;
    return sweepDistance < farRadius ? 2 : 0;
}

int32_t divingCatchStyle(CatchMoveKind kind)
{
    switch (kind) {
    case CatchMoveKind::LeapCatch:
        return 0;
    case CatchMoveKind::LungeLeft:
    case CatchMoveKind::LungeRight:
    case CatchMoveKind::DiveCatch:
        return 1;
    case CatchMoveKind::SlideLeft:
    case CatchMoveKind::SlideRight:
        return 2;
    case CatchMoveKind::WallLeft:
    case CatchMoveKind::WallRight:
        return 3;
    default:
        return -1;
    }
}

} // namespace Vornak::dov
