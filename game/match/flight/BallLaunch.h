#pragma once
// The launches the players' code gives the ball: a batted ball by its exit speed and angles, and a
// pitch or a throw straight at a point with its spins. Each writes the ball's launch state only;
// the caller puts the body back into its world and changes the ball's state.
#include "engine/core/maths/Vectormath.h"

namespace Vornak::dov {

class BallPhysics;

// Leaves the bat where the ball is: speed in m/s, spins in rad/s, the launch angle above the
// horizontal and the spray angle (0 towards centre field) in degrees. `fromFixedPoint` launches
// from the batting tee's point instead; the batting code passes false.
void launchBattedBall(BallPhysics& ball, float exitSpeed, float sidespin, float backspin, float launchAngle_deg,
                      float sprayAngle_deg, bool fromFixedPoint);

// From start, unrotated, at `speed` straight towards aim (no direction when aim lies on start);
// spinA turns the ball about the level axis across its flight (backspin lifts), spinB about the
// vertical. Every launch spins the lift model at full strength.
void launchTowards(BallPhysics& ball, const Vectormath::Scalar::Aos::Vector3& start,
                   const Vectormath::Scalar::Aos::Vector3& aim, float speed, float spinA, float spinB);

} // namespace Vornak::dov
