/*
 * Releases the match's ball as a pitch or a throw, aimed so that its spin and drop are allowed
 * for. Both releases follow one sequence: solve the aim by trial flights, launch the ball for
 * real, start its body, announce it, then simulate the path again for the published prediction.
 * The trials overwrite the launch state and the path, which is why the launch and the prediction
 * come after them. The preview instead puts the launch state back.
 */
#include "game/match/flight/PitchDelivery.h"

#include <algorithm>
#include <cmath>

#include "game/match/ball/Ball.h"
#include "game/match/computer/PitchSelection.h"
#include "game/match/flight/BallFlightPath.h"
#include "game/match/flight/BallLaunch.h"
#include "game/match/flight/FlightPathQueries.h"
#include "game/match/flight/PitchPrediction.h"
#include "game/match/state/GameStateBall.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateTime.h"

namespace Vornak::dov {

using Vectormath::Scalar::Aos::Vector3;

namespace {

constexpr float kEpsilon = 0.0001f;
// Trials fly this far past the target so that the last samples lie beyond its plane.
constexpr float kPastTarget = 1.0f;
// A length in metres, compared with the whole miss and not with each axis.
constexpr float kGoodEnough = 0.002f;
// The miss shrinks a hundredfold a trial; more are never needed unless the ball cannot get there.
constexpr int kMaxTrials = 8;

} // namespace

Vector3 PitchDelivery::solveAim(BallFlightPath& path, const PitchRecord& pitch, float arc, bool mirrored)
{
    BallPhysics* ball = path.getSourceBall();
    // Points from the target back to the release point with the height removed, so the plane built
    // from it is upright and the flight starts on its positive side.
    const Vector3 level(pitch.mReleasePoint.getX() - pitch.mTarget.getX(),
                        pitch.mReleasePoint.getY() - pitch.mTarget.getY(), 0.0f);
    const float distance = Vectormath::Scalar::Aos::length(level);
    // At 18 m and an arc of 0.2 the first aim is 1.8 m above the target. Without a ball, or with
    // no horizontal distance, this estimate is the answer.
    Vector3 aim = pitch.mTarget + Vector3(0.0f, 0.0f, 0.5f * arc * distance);
    if (!ball || distance < kEpsilon)
        return aim;
    const Vector3 normal = level / distance;
    const float spinB = mirrored ? -pitch.mSpinB : pitch.mSpinB;
    for (int trial = 0; trial < kMaxTrials; ++trial) {
        launchTowards(*ball, pitch.mReleasePoint, aim, pitch.mSpeed, pitch.mSpinA, spinB);
        Vector3 last;
        if (path.simulateUntil(distance + kPastTarget, last) != Plinth::PE_OK)
            break;
        const PlaneCrossing crossing = findPlaneCrossing(path.getSamples(), pitch.mTarget, normal);
        // A flight that never reaches the plane gives no miss to correct by, so the last aim
        // stands.
        if (!crossing.found)
            break;
        const Vector3 miss = crossing.point - pitch.mTarget;
        if (Vectormath::Scalar::Aos::length(miss) < kGoodEnough)
            break;
        // Aim and crossing both lie in the plane, so the correction stays in it: a ball crossing
        // 0.3 m low raises the aim by 0.3 m. After the last permitted trial the corrected aim is
        // returned without being flown.
        aim -= miss;
    }
    return aim;
}

// Spin B is stored unmirrored, because solveAim and release each turn it themselves; turning it
// here too would cancel that.
PitchRecord PitchDelivery::pitchRecord(const PitchSelection& pitch, const PlayerRatings& pitcher,
                                       const Vector3& releasePoint)
{
    const PitchLaunchValues launch = pitchLaunchValues(pitch, pitcher);
    PitchRecord record;
    record.mTarget = Vector3(pitch.mTarget);
    record.mReleasePoint = releasePoint;
    record.mSpeed = launch.mSpeed;
    record.mSpinA = launch.mVerticalSpin;
    record.mSpinB = launch.mHorizontalSpin;
    return record;
}

Vector3 PitchDelivery::solvePreviewAim(BallFlightPath& path, const PitchRecord& pitch, bool mirrored)
{
    BallPhysics* ball = path.getSourceBall();
    if (!ball)
        return solveAim(path, pitch, kPitchArc, mirrored);
    Plinth::PPhysics::PPhysicsRigidBody& body = ball->getBody();
    // These must be copies, not references, since the trials write to the same body fields.
    const Vector3 position = body.m_initialPosition;
    const Vectormath::Scalar::Aos::Quat orientation = body.m_initialOrientation;
    const Vector3 linear = body.m_initialLinearVelocity;
    const Vector3 angular = body.m_initialAngularVelocity;
    const float spinFactor = ball->getSpinFactor();
    const Vector3 aim = solveAim(path, pitch, kPitchArc, mirrored);
    // Only the ball is put back; the path still holds the last trial's samples.
    body.m_initialPosition = position;
    body.m_initialOrientation = orientation;
    body.m_initialLinearVelocity = linear;
    body.m_initialAngularVelocity = angular;
    ball->setSpinFactor(spinFactor);
    return aim;
}

void PitchDelivery::release(GameStateRoot& root, const PitchSelection& pitch, const PlayerRatings& pitcher,
                            bool mirrored, bool fullCompensation, const Vector3& releasePoint)
{
    GameStateBall& facts = root.getBall();
    Ball* ball = facts.mBall;
    BallFlightPath* path = facts.mFlightPath;
    if (!ball || !path)
        return;
    const PitchRecord record = pitchRecord(pitch, pitcher, releasePoint);
    ball->setFlightSetting(kPitchFlightSetting);

    const Vector3 aim = solveAim(*path, record, kPitchArc, mirrored);
    // With an aim 1 m above the target, partial compensation launches at 0.7 m above it, so some
    // of the break remains visible as a miss.
    const Vector3 target = record.mTarget + (aim - record.mTarget) * (fullCompensation ? 1.0f : kPartialCompensation);
    // Needed even at full compensation, because the ball still carries the last trial's launch.
    // The spin must be turned exactly as in solveAim, or the solved aim would not fit the flight.
    launchTowards(*ball, releasePoint, target, record.mSpeed, record.mSpinA, mirrored ? -record.mSpinB : record.mSpinB);
    Plinth::PPhysics::PPhysicsRigidBody& body = ball->getBody();
    body.syncToBullet(false);
    body.enable();

    const Vector3 velocity = body.m_initialLinearVelocity;
    root.post(BallPitched(Vector4(velocity, 0.0f)));
    GameStateTime& time = root.getTime();
    // Set before predictPitch, which receives this time.
    time.mPitchReleaseTime_s = time.mPlayTime_s;
    ball->changeState(Ball::kPitched, nullptr);

    Vector3 last;
    PitchPrediction& prediction = facts.mPitchPrediction;
    // Clears the previous pitch's values, so a failed simulation leaves a default record; the
    // event below is posted either way.
    prediction = PitchPrediction();
    if (path->simulateUntil(kPredictedFlight, last) == Plinth::PE_OK)
        predictPitch(prediction, *path, time.mPitchReleaseTime_s);
    // The event carries a pointer into the root's state, so the record is filled first and is
    // overwritten by the next pitch.
    root.post(PitchPredictionAvailable(&prediction));
}

// Blends a soft and a hard curve by power, then applies the arm's cap. At 20 m with power 0.5 and
// arm 0.5 the fraction is 0.5 * 0.367 + 0.5 * 0.82 = 0.593, under the cap of 0.85, giving about
// 25.5 m/s. Even at zero distance a tenth of the top speed remains.
float PitchDelivery::throwSpeed(float distance, float power, float arm)
{
    const float nearFrac = std::min(distance / 45.0f, 1.0f);
    const float farFrac = std::min(distance / 25.0f, 1.0f);
    const float fraction = (1.0f - power) * (0.1f + 0.6f * nearFrac) + power * (0.1f + 0.9f * farFrac);
    return std::min(fraction, 0.7f + 0.3f * arm) * kThrowTopSpeed;
}

Vector3 PitchDelivery::throwBall(GameStateRoot& root, const ThrowRequest& request, float arm, float handSign)
{
    GameStateBall& facts = root.getBall();
    Ball* ball = facts.mBall;
    BallFlightPath* path = facts.mFlightPath;
    if (!ball || !path)
        return Vector3(0.0f, 0.0f, 0.0f);
    // Taken before the trials relaunch the ball, and used for the solve, the real launch and the
    // record alike.
    const Vector3 releasePoint = ball->getPosition();
    const float distance = std::hypot(request.target.getX() - releasePoint.getX(),
                                      request.target.getY() - releasePoint.getY());
    const float farFrac = std::min(distance / 25.0f, 1.0f);
    const float speed = throwSpeed(distance, request.power, arm);
    const float backspin = kThrowSpinRate * request.backspin;
    // The hand is already accounted for here, so solveThrow gets mirrored as false; passing true
    // would turn the spin back.
    const float sidespin = kThrowSpinRate * request.sidespin * handSign;
    // Short throws are lobbed more: the factor falls from 0.42 at no distance to 0.15 at 25 m and
    // beyond.
    const float arc = 0.45f - 0.3f * (0.1f + 0.9f * farFrac);
    ball->setFlightSetting(kThrowFlightSetting);

    const Vector3 aim = solveThrow(*path, request.target, releasePoint, speed, backspin, sidespin, arc, false);
    launchTowards(*ball, releasePoint, aim, speed, backspin, sidespin);
    Plinth::PPhysics::PPhysicsRigidBody& body = ball->getBody();
    body.syncToBullet(false);
    body.enable();

    root.post(BallThrown(distance));
    GameStateTime& time = root.getTime();
    time.mLastThrowTime_s = time.mPlayTime_s;
    ball->changeState(Ball::kThrown, nullptr);

    ThrowPrediction& prediction = facts.mThrowPrediction;
    Vector3 last;
    // Records whether the simulation succeeded; the other fields are filled and the event is
    // posted in both cases, so receivers must check valid.
    prediction.valid = path->simulateUntil(distance + kThrowPredictionBeyond, last) == Plinth::PE_OK;
    prediction.releaseTime_s = time.mPlayTime_s;
    prediction.distance = distance;
    prediction.releasePoint = releasePoint;
    prediction.target = request.target;
    root.post(ThrowPredictionAvailable(&prediction));
    return releasePoint;
}

} // namespace Vornak::dov
