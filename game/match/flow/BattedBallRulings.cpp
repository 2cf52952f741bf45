/*
 * Turns a batted ball's position and motion into a fair, foul or undecided call, keeping no state
 * between calls. Each function tries its rules in a fixed order and returns the first that fires,
 * so a later rule can rely on the earlier ones having failed. An empty call means that no rule
 * fired yet.
 */
#include "game/match/flow/BattedBallRulings.h"

#include <cmath>

#include "game/match/field/BasePathGeometry.h"

namespace Vornak::dov {

using Vectormath::Scalar::Aos::Vector3;

namespace {

// A batted ball moving this fast towards foul territory is a sharp foul.
constexpr float kSharpFoulSpeed = 12.0f;
constexpr float kStoppedSpeed = 0.15f;
// Deep in foul territory and high when it reaches the out-of-play zone.
constexpr float kFoulOutOfPlayDepth = -8.0f;
constexpr float kFoulOutOfPlayHeight = 8.0f;

// One coordinate past the base distance is enough, so a ball far down a line but foul passes too;
// callers still have to ask isFair.
bool isBeyondInfield(float x, float y) { return x > kBaseDistance || y > kBaseDistance; }

FairFoulCall fair(const char* label, bool awardMayFollow)
{
    return {FairFoulCall::Verdict::Fair, label, awardMayFollow, false};
}

FairFoulCall foul(const char* label, bool sharp = false) { return {FairFoulCall::Verdict::Foul, label, false, sharp}; }

// The speed of the ball's ground motion towards foul territory; 0 when it moves towards neither line.
float foulwardSpeed(float vx, float vy)
{
    // With both parts negative the whole ground speed counts: (-9, -9) gives about 12.7, above
    // kSharpFoulSpeed, though neither part is alone.
    if (vx < 0.0f && vy < 0.0f)
        return std::sqrt(vx * vx + vy * vy);
    if (vx < 0.0f)
        return -vx;
    if (vy < 0.0f)
        return -vy;
    return 0.0f;
}

} // namespace

FairFoulCall callLanding(float x, float y, bool onGround)
{
    if (isBeyondInfield(x, y))
        return isFair(x, y) ? fair("FAIR: landed fair, in the outfield", true) : foul("FOUL: landed foul, in the outfield");
    if (!onGround)
        return foul("FOUL: landed on a non-ground object, in the infield");
    if (isWellFoul(x, y))
        return foul("FOUL: landed well foul, in the infield");
    // A landing at x = -3 is foul ground but not well foul, so it ends here and may still roll
    // fair.
    return {};
}

FairFoulCall callRolling(const Vector3& at, const Vector3& velocity, bool landed, bool headingFoulOutOfPlay)
{
    if (isBelowField(at))
        return foul("FOUL: fell below the field");
    const float x = at.getX();
    const float y = at.getY();
    const float vx = velocity.getX();
    const float vy = velocity.getY();
    if (foulwardSpeed(vx, vy) > kSharpFoulSpeed)
        return foul("FOUL: sharp foul", true);
    if (headingFoulOutOfPlay && isWellFoul(x, y))
        return foul("FOUL: heading foul out of play");
    // The rules below judge a ball on the ground, so one that has not landed leaves without a
    // call.
    if (!landed)
        return {};

    const bool fairPosition = isFair(x, y);
    // The vertical speed counts as well, so a ball bouncing on the spot has not stopped.
    if (Vectormath::Scalar::Aos::length(velocity) < kStoppedSpeed)
        return fairPosition ? fair("FAIR: stopped in fair territory", false) : foul("FOUL: stopped in foul territory");
    if (fairPosition) {
        if (isBeyondInfield(x, y))
            return fair("FAIR: entered outfield on ground fair", false);
        if (x > 1.5f && y > 1.5f && vx > 0.0f && vy > 0.0f)
            return fair("FAIR: on ground fair travelling fair", false);
        return {};
    }
    if (isBeyondInfield(x, y))
        return foul("FOUL: entered outfield on ground foul");
    // The limit lies just above zero, so a ball rolling along the line is foul too: at x = -2, vx
    // = 0.1 is called, while vx = 0.5 may still bring it back.
    if (x < -1.0f && vx < kStoppedSpeed)
        return foul("FOUL: ball on ground foul, left-of-play, travelling foul");
    if (y < -1.0f && vy < kStoppedSpeed)
        return foul("FOUL: ball on ground foul, right-of-play, travelling foul");
    return {};
}

FairFoulCall callFielded(float x, float y)
{
    return isFair(x, y) ? fair("FAIR: fielded in fair territory", false) : foul("FOUL: fielded in foul territory");
}

FairFoulCall callTouched(float x, float y)
{
    return isFair(x, y) ? fair("FAIR: touched by a fielder in fair territory", true)
                        : foul("FOUL: touched by a fielder in foul territory");
}

bool isHighIntoFoulZone(const Vector3& at)
{
    return (at.getX() <= kFoulOutOfPlayDepth || at.getY() <= kFoulOutOfPlayDepth) && at.getZ() > kFoulOutOfPlayHeight;
}

} // namespace Vornak::dov
