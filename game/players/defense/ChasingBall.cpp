/*
 * Steers a fielder towards a live ball. Entering takes a target at once; each later frame works
 * out a fresh one, eases mTarget towards it and passes it to the character controller, unless a
 * catch move or the user's stick takes over. All three outcomes finish by publishing his target
 * and his time to the ball in his fielder record. Leaving stops the run and puts the controller's
 * speed and facing settings back.
 */
#include "game/players/defense/ChasingBall.h"

#include <algorithm>

#include "game/animation/BTFSMNode.h"
#include "game/match/field/BasePathGeometry.h"
#include "game/match/flight/BallFlightPath.h"
#include "game/match/flight/FlightPathReach.h"
#include "game/match/state/GameStateBall.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateTeams.h"
#include "game/physics/CharacterController.h"
#include "game/players/BaseballPlayerSim.h"
#include "game/players/defense/FieldingServices.h"
#include "game/players/defense/FieldingView.h"

namespace Vornak::dov {

using Vectormath::Scalar::Aos::Vector2;
using Vectormath::Scalar::Aos::Vector3;

namespace {

constexpr float kBlend_s = 0.2f;
// A target further than this from the last one is taken at once (the ball struck something).
constexpr float kJump_m = 8.0f;
constexpr float kFollowRate = 1.5f;
constexpr float kChaseSpeed = 0.95f;
// Off the wall the ball comes back this much per metre of the first contact's height.
constexpr float kReboundPerHeight = 1.5f;

} // namespace

Vector2 leadOfRollingBall(const Vector2& ball, const Vector2& velocity, float crossing_s)
{
    const Vector2 far = ball + velocity * crossing_s;
    const Vector2 near = ball + 0.5f * velocity;
    // At 6 m/s the weight is 0.5, so with a crossing time of 1.5 s the 3 m and 9 m leads average
    // to 6 m ahead of the ball.
    const float w = std::clamp((length(velocity) - 4.0f) / 4.0f, 0.0f, 1.0f);
    return near * (1.0f - w) + far * w;
}

void ChasingBall::enter(PlayerStateId previous, const StateEntryParams& params)
{
    // The base class clears the fielder record and starts the repeating reassessment, so it has to
    // run before publishChasing writes to that record.
    Defense::enter(previous, params);
    mTarget = chaseTarget();
    stopRunning();
    if (PlayerStateMachineData* animation = mPlayer->animation(); animation && animation->topStates)
        animation->topStates->setStateByIdWithParam(AnimationId::kMovement, kBlend_s);
    publishChasing();
    if (!fieldingServices().catchMove(*mPlayer).busy)
        lookAtBall(*mPlayer, kBlend_s);
}

void ChasingBall::exit(PlayerStateId next)
{
    Defense::exit(next);
    stopRunning();
    if (Physics::CharacterController* controller = mPlayer->getController()) {
        // The controller belongs to the player, not to this state, so its settings are put back
        // for whichever state follows.
        controller->restoreSpeedProfile();
        controller->restoreFacingBlend();
    }
    releaseLook(*mPlayer, kBlend_s);
}

void ChasingBall::stopRunning()
{
    if (Physics::CharacterController* controller = mPlayer->getController()) {
        controller->clearPath();
        controller->clearDesiredVelocity();
    }
}

Vector2 ChasingBall::chaseTarget() const
{
    const GameStateRoot* root = getGameStateRoot();
    const Vector2 here = mPlayer->position2d();
    const Vector2 ball = groundOf(liveBallPosition());
    if (root) {
        const GameStateBall& record = root->getBall();
        const HitPrediction& prediction = record.mHitPrediction;
        // The prediction counts only until its contact time; after that the ball is treated as
        // rolling.
        if (prediction.valid && !record.mPassedPrediction && prediction.contactClock > playClock() &&
            record.mFlightPath) {
            const Vector3 obstacle = firstObstaclePoint(*record.mFlightPath);
            const Vector2 landing = groundOf(obstacle);
            if (obstacle.getZ() >= kCatchableHeight || prediction.contactPoint.getZ() <= 1.0f)
                return landing;
            // A contact 4 m up puts the target 6 m from the obstacle, measured towards the fielder
            // himself.
            return landing + normalizeSafe(here - landing) * (kReboundPerHeight * prediction.contactPoint.getZ());
        }
    }
    const Vector2 velocity = groundOf(liveBallVelocity());
    const Vector2 u = normalizeSafe(velocity);
    // What remains is the part of the offset square to the ball's path: with the ball 10 m along
    // and 5 m across, he has 5 m to cover to reach its line.
    const Vector2 lateral = (ball - here) - u * dot(ball - here, u);
    const Physics::CharacterController* controller = mPlayer->getController();
    // Without a controller the crossing time is 0, so the far point is the ball's present
    // position.
    const float crossing =
        controller ? controller->timeToCover(length(lateral), kChaseSpeed, controller->getSpeedFraction()) : 0.0f;
    return leadOfRollingBall(ball, velocity, crossing);
}

void ChasingBall::updateFielding(float timeStep_s)
{
    const Vector2 target = chaseTarget();
    // With 1/60 s frames a 4 m gap closes by 2.5%, or 10 cm, per frame, while a 9 m gap is taken
    // whole. Capping the share at 1 keeps a long frame from overshooting.
    if (length(mTarget - target) > kJump_m)
        mTarget = target;
    else
        mTarget += (target - mTarget) * std::min(kFollowRate * timeStep_s, 1.0f);

    FieldingServices& services = fieldingServices();
    const CatchMoveStatus move = services.catchMove(*mPlayer);
    // Steering stops only for a catch move that has started and has more than 0.2 s left; before
    // and after that he keeps running.
    if (move.busy && move.started && move.remaining_s > 0.2f) {
        services.aimAtBall(*mPlayer);
        publishChasing();
        return;
    }
    Physics::CharacterController* controller = mPlayer->getController();
    if (!controller)
        return;
    controller->restoreSpeedProfile();
    // A zero move means no input or another fielder selected, and then the computer does the
    // running.
    if (const Vector2 move = humanMove(); lengthSqr(move) > 0.0f) {
        controller->clearPath();
        controller->setDesiredVelocity(move);
        controller->setDesiredFacing(move);
        publishChasing();
        return;
    }
    // He slows over the last 2.5 m: 1 m away g is 0.4 and the speed 0.18 + 0.38 = 0.56.
    const float g = std::min(length(mTarget - mPlayer->position2d()) / 2.5f, 1.0f);
    float speed = 0.3f * (1.0f - g) + kChaseSpeed * g;
    const GameStateRoot* root = getGameStateRoot();
    // For a user's team the ego weight caps the speed: 0 leaves it alone, 0.5 caps it at 0.7 and 1
    // at 0.4.
    if (root && root->getTeams().isUserPlaying(UserRole::Fielding))
        speed = std::min(speed, 0.4f + 0.6f * (1.0f - root->getTeams().getEgoWeight(UserRole::Fielding,
                                                                                  EgoDiscipline::Fielding)));
    controller->moveTowards(mTarget.getX(), mTarget.getY(), speed, true);
    followBallWithLook(*mPlayer);
    publishChasing();
}

void ChasingBall::publishChasing()
{
    const Physics::CharacterController* controller = mPlayer->getController();
    if (!controller)
        return;
    const Vector2 ball = groundOf(liveBallPosition());
    // The time is to the ball where it is now, although the published point is the eased target.
    const float time = controller->timeToCover(length(ball - mPlayer->position2d()), kChaseSpeed);
    FielderRecord* record = this->record();
    if (!record)
        return;
    record->mUpdated = true;
    record->mBallPoint = mTarget;
    record->mTimeToBall_s = time;
    fieldingServices().publishBaseOptions(*mPlayer, ball, time, 0.2f);
}

void ChasingBall::onCatchMissed(CatchMissed event)
{
    FieldingServices& services = fieldingServices();
    const ThrowPlan plan = services.throwPlan();
    if (plan.planned && event.position == plan.receiver && !plan.finished)
        services.markThrowFinished();
    // An error by whichever fielder restarts the easing from where this one stands.
    if (event.errorCode != 0)
        mTarget = mPlayer->position2d();
}

} // namespace Vornak::dov
