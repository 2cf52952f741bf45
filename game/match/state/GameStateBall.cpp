/*
 * Keeps the facts about the ball for one play and clears them when a play starts and again when it
 * ends. A new flight path is turned into the hit prediction at once, but a timer holds back its
 * announcement. The throw plan is filled from outside; once the ball is released,
 * `checkThrowFinished` is polled until it marks the throw done, and `resetThrowPlan` readies the
 * plan for the next one.
 */
#include "game/match/state/GameStateBall.h"

#include <cmath>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "game/match/ball/Ball.h"
#include "game/match/field/BasePathGeometry.h"
#include "game/match/flight/BallFlightPath.h"
#include "game/match/flight/FlightPathQueries.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateTime.h"

namespace Vornak::dov {

using Vectormath::Scalar::Aos::Vector2;
using Vectormath::Scalar::Aos::Vector3;

GameStateBall::GameStateBall(GameStateRoot& root) : mRoot(root)
{
    reset();
    Game::SimulationComponent& component = root.getComponent();
    component.subscribe(&GameStateBall::resetOn<PlayStarting>, this);
    component.subscribe(&GameStateBall::resetOn<PlayEnding>, this);
    component.subscribe(&GameStateBall::onBallFlightPathAvailable, this);
}

// Only the hit prediction's `valid` flag is cleared and its other fields keep old values, so
// readers must test the flag first. The ball, the flight path and the pitch's data are left alone.
void GameStateBall::reset()
{
    mHitPrediction.valid = false;
    mPassedPrediction = false;
    resetThrowPlan();
    mThrowPrediction = ThrowPrediction();
    mBuntContact = false;
    ballDead = false;
    touchedByFielder = false;
    infieldFlyRuled = false;
    handlingFielder = 1;
}

void GameStateBall::resetThrowPlan()
{
    mThrowPlanned = 0;
    mForcedThrowKindSet = false;
    mForcedThrowKind = 5;
    mThrowBaseCode = 0;
    mThrower = 0;
    mReceiver = 0;
    mThrowTarget = Vector3(0.0f, 0.0f, 0.0f);
    mReleasePoint = Vector3(0.0f, 0.0f, 0.0f);
    mThrowReleased = false;
    mCutThrow = false;
    mThrowFinished = 0;
}

// The release test matters because a held ball reports zero velocity, which would finish the throw
// while the thrower still has it. For the same reason a catch finishes it.
void GameStateBall::checkThrowFinished()
{
    if (!mThrowPlanned || !mThrowReleased || mThrowFinished || !mBall)
        return;
    const Vector3 ball = mBall->getPosition();
    const auto level = [](const Vector3& a, const Vector3& b) {
        return std::hypot(a.getX() - b.getX(), a.getY() - b.getY());
    };
    const Vector3 velocity = ballVelocity();
    const float speed = std::hypot(velocity.getX(), velocity.getY());
    const float fromTarget = level(ball, mThrowTarget);
    // Distances ignore height and are measured from the release point: for a target 30 m away, the
    // throw is over beyond 34 m.
    if (level(ball, mReleasePoint) - level(mThrowTarget, mReleasePoint) > 4.0f || (speed < 10.0f && fromTarget > 7.0f)
        || speed < 5.0f)
        mThrowFinished = 1;
}

Vector3 GameStateBall::ballVelocity() const
{
    if (!mBall || mBall->getStateNumber() == Ball::kHeld)
        return Vector3(0.0f, 0.0f, 0.0f);
    return mBall->getLinearVelocity();
}

Vector2 GameStateBall::ballLineOffset(const Vector2& point) const
{
    const Vector2 ball = mBall ? mBall->getGroundPosition() : Vector2(0.0f, 0.0f);
    const Vector3 velocity = ballVelocity();
    const Vector2 u = normalizeSafe(Vector2(velocity.getX(), velocity.getY()));
    const Vector2 d = ball - point;
    // Removes the part of the offset that lies along the flight. For a ball at the origin moving
    // along x and the point (3, 4), this leaves (0, -4). The line runs both ways, so points behind
    // the ball count too.
    return d - Vectormath::Scalar::Aos::dot(u, d) * u;
}

template <typename E>
void GameStateBall::resetOn(E)
{
    reset();
}

void GameStateBall::onBallFlightPathAvailable(BallFlightPathAvailable event)
{
    const GameStateTime& time = mRoot.getTime();
    if (!time.mPlayOpen || !event.path)
        return;
    computeHitPrediction(mHitPrediction, *event.path, time.mHitTime_s);
    // With contact at 3.00 s and the path arriving at 3.05 s, 0.15 s remain. A path that comes too
    // late is reported and its prediction goes out with no delay.
    const float delay_s = kHitPredictionDelay_s - (time.mPlayTime_s - time.mHitTime_s);
    if (delay_s < 0.0f)
        Plinth::PError::report(Plinth::PChannel::Error, "HitPrediction missed target time by %1.3fs\n", -delay_s);
    mRoot.getComponent().connectOnce(delay_s > 0.0f ? delay_s : 0.0f, &GameStateBall::onPredictionDue, this, true);
}

void GameStateBall::onPredictionDue(float) { mRoot.post(HitPredictionAvailable(&mHitPrediction)); }

} // namespace Vornak::dov
