#pragma once
// The live ball and play clock as the fielding states read them, and the head-look that follows
// the ball.
#include <cstdint>

#include "engine/core/maths/Vectormath.h"

namespace Vornak::dov {

class BaseballPlayerSim;

// The play clock (seconds since the play began); 0 without a match.
float playClock();
// Held, the holder's hand; else the body's position; the origin without a ball.
Vectormath::Scalar::Aos::Vector3 liveBallPosition();
// Zero while the ball is held or has no body.
Vectormath::Scalar::Aos::Vector3 liveBallVelocity();
Vectormath::Scalar::Aos::Vector2 groundOf(const Vectormath::Scalar::Aos::Vector3& v);

// The head-look node follows the ball, fading in; unless it is aiming already.
void lookAtBall(BaseballPlayerSim& player, float fade_s);
// The head-look node lets go, fading out.
void releaseLook(BaseballPlayerSim& player, float fade_s);
bool isLooking(BaseballPlayerSim& player);
// Moves the look target to where the ball is now.
void followBallWithLook(BaseballPlayerSim& player);

} // namespace Vornak::dov
