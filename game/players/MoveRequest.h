#pragma once
// A player's path request: where to go, what to pass around and how fast. A default request asks
// for no move and only starts the locomotion animation.
#include "game/match/field/BasePathGeometry.h"
#include "game/physics/PathProvider.h"

namespace Vornak::dov {

// One entry of a character's path: a point of the field, the heading wanted there (zero for none)
// and the speed as a fraction of the character's top speed.
using PathWaypoint = Physics::PathPoint;

struct MoveRequest {
    // A coordinate at or beyond this means "none".
    static constexpr float kNoPoint = 1000.0f;

    // `targetX` of 1000 or more: no move.
    float targetX = 10000.0f;
    float targetY = 10000.0f;
    // `avoidX` of 1000 or more: nothing to pass around.
    float avoidX = 10000.0f;
    float avoidY = 10000.0f;
    // Zero: face towards the target.
    float headingX = 0.0f;
    float headingY = 0.0f;
    // Below zero: full speed.
    float speed = -1.0f;
    // Start the path with a waypoint where the player is now.
    bool fromHere = false;
    // The locomotion animation's blend; below zero: 0.2 s.
    float blend = -1.0f;
    // How far to stay from the avoid point.
    float clearance = 3.0f;

    // To `target` at `speed`, turning towards home plate on the way.
    static MoveRequest facingHome(const Vectormath::Scalar::Aos::Vector2& target, float speed)
    {
        const Vectormath::Scalar::Aos::Vector2 heading = normalizeSafe(-target);
        MoveRequest request;
        request.targetX = target.getX();
        request.targetY = target.getY();
        request.headingX = heading.getX();
        request.headingY = heading.getY();
        request.speed = speed;
        return request;
    }
};

} // namespace Vornak::dov
