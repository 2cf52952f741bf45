/*
 * Turns a launch given by angles or by a target point into the ball's initial state, which
 * BallFlightPath copies when the ball is its source.
 */
#include "game/match/flight/BallLaunch.h"

#include "game/match/ball/BallPhysics.h"

namespace Vornak::dov {

using Vectormath::Scalar::Aos::Vector3;

void launchBattedBall(BallPhysics& ball, float exitSpeed, float sidespin, float backspin, float launchAngle_deg,
                      float sprayAngle_deg, bool fromFixedPoint)
{
    ball.setLaunchState(exitSpeed, sidespin, backspin, launchAngle_deg, sprayAngle_deg, fromFixedPoint);
}

void launchTowards(BallPhysics& ball, const Vector3& start, const Vector3& aim, float speed, float spinA, float spinB)
{
    const Vector3 along = aim - start;
    // Points less than 1 cm apart give no usable direction; a zero one leaves the ball without
    // speed and avoids normalizing a near-zero vector.
    const Vector3 direction = Vectormath::Scalar::Aos::lengthSqr(along) < 0.0001f
                                ? Vector3(0.0f, 0.0f, 0.0f)
                                : Vectormath::Scalar::Aos::normalize(along);
    Plinth::PPhysics::PPhysicsRigidBody& body = ball.getBody();
    body.m_initialPosition = start;
    body.m_initialOrientation = Vectormath::Scalar::Aos::Quat(0.0f, 0.0f, 0.0f, 1.0f);
    body.m_initialLinearVelocity = direction * speed;
    // A flight along +x with spinA 100 gives (0, -100, spinB).
    body.m_initialAngularVelocity =
        Vector3(direction.getY() * spinA, -direction.getX() * spinA, spinB);
    ball.setSpinFactor(1.0f);
}

} // namespace Vornak::dov
