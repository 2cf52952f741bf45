/*
 * Sends a fielder to his spot at one bag, then decides on each fielding update whether he stays
 * there, goes to meet a throw, chases the ball or has his coverage reassessed. The base taken from
 * the entry parameters steers all of this. An update that leaves him at the bag ends by refreshing
 * his fielder record with his times to the bag and to the ball. A throw prediction naming him as
 * receiver moves him from the waiting spot onto the bag itself.
 */
#include "game/players/defense/TendingBase.h"

#include <algorithm>
#include <cstdio>

#include "game/animation/BTFSMNode.h"
#include "game/characters/BaseballCharacter.h"
#include "game/match/ball/Ball.h"
#include "game/match/field/BasePathGeometry.h"
#include "game/match/state/GameStateBall.h"
#include "game/match/state/GameStateDefense.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateSituation.h"
#include "game/match/state/GameStateTime.h"
#include "game/match/state/RunnerTable.h"
#include "game/physics/CharacterController.h"
#include "game/players/BaseballPlayerSim.h"
#include "game/players/defense/FieldingServices.h"
#include "game/players/defense/FieldingView.h"
#include "game/players/defense/TenderDecisions.h"
#include "game/season/teams/Lineup.h"

namespace Vornak::dov {

using Vectormath::Scalar::Aos::Vector2;
namespace Id = AnimationId;

namespace {

constexpr float kArmBlend_s = 0.2f;
// He faces about the middle of the diamond from his spot.
constexpr float kInfieldMiddle = 14.0f;
// A pitcher covers home on a ball coming down behind the plate or this close to it.
constexpr float kNearHome_m = 5.0f;
// Turns the heading change towards the ball into seconds added to his time to cover the bag.
constexpr float kTurnCost = 0.15f;

// Only a hit ball counts; a thrown one gives false, and updateFielding treats that case on its
// own.
bool ballInPlay(const GameStateRoot& root)
{
    const Ball* ball = root.getBall().mBall;
    return ball && ball->getStateNumber() == Ball::kHit;
}

} // namespace

// With three outs, or with no runners and no hit ball, he gets no move order, but his record is
// still published so that it carries his base.
void TendingBase::enter(PlayerStateId previous, const StateEntryParams& params)
{
    Defense::enter(previous, params);
    mBase = params.base;
    GameStateRoot* root = getGameStateRoot();
    Physics::CharacterController* controller = mPlayer->getController();
    if (root && controller && isBase(mBase) && root->getSituation().mOuts < 3 &&
        (root->getRunnerTable().getCount() != 0 || ballInPlay(*root))) {
        const Vector2 spot = tendingSpot(mBase);
        float speed = 1.0f;
        const HitPrediction& prediction = root->getBall().mHitPrediction;
        const float toContact = prediction.contactClock - playClock();
        const Vector2 contact = groundOf(prediction.contactPoint);
        // Home is the origin and the infield lies towards positive x and y, so a negative sum of
        // the two puts the landing point behind the plate.
        if (fieldingPosition() == kPitcherPosition && mBase == BaseId::Home && prediction.valid &&
            toContact > 1.0f && (contact.getX() + contact.getY() < 0.0f || length(contact) < kNearHome_m)) {
            // Just fast enough to be there a second after the ball comes down.
            const float run = controller->timeToCover(length(spot - mPlayer->position2d()), 1.0f);
            // A run of 2 s with 3 s left to contact gives 2 / (3 + 1) = 0.5 of full speed. The
            // profile's facingBlendEnd is the slowest he goes, and a run that needs more than full
            // speed is capped at 1.
            speed = std::clamp(run / (toContact + 1.0f), controller->getActiveProfile().facingBlendEnd, 1.0f);
        }
        MoveRequest request;
        request.targetX = spot.getX();
        request.targetY = spot.getY();
        request.headingX = kInfieldMiddle - spot.getX();
        request.headingY = kInfieldMiddle - spot.getY();
        request.speed = speed;
        mPlayer->moveTo(request);
    }
    publishTenderRecord();
}

// Brings the stand states back from the target pose that onThrowPredictionAvailable may have set.
// A fielder who leaves with the ball in his hand keeps his stand state.
void TendingBase::exit(PlayerStateId next)
{
    Defense::exit(next);
    PlayerStateMachineData* animation = mPlayer->animation();
    if (!mPlayer->holdsBall() && animation && animation->standStates)
        animation->standStates->setStateByIdWithParam(Id::kIdleReadyMix, kArmBlend_s);
}

// Works on the ground plane only, so the height of the throw plays no part. The caller must have
// checked the game state root. A ball lying still away from the bag has speed 0 and draws him off
// at once.
bool TendingBase::meetThrow()
{
    GameStateRoot* root = getGameStateRoot();
    FieldingServices& services = fieldingServices();
    const Vector2 bag = touchPoint(mBase);
    const Vector2 ball = groundOf(liveBallPosition());
    const Vector2 velocity = groundOf(liveBallVelocity());
    const Vector2 along = normalizeSafe(velocity);
    const Vector2 toBag = bag - ball;
    IncomingThrow incoming;
    incoming.ballToBag = length(toBag);
    incoming.speed = length(velocity);
    // Removes the part of the way to the bag that runs along the flight and keeps the sideways
    // rest: with the bag at (10, 3) from the ball and a flight along x, 3 m remain.
    incoming.bagOffLine = length(toBag - dot(toBag, along) * along);
    incoming.noPlay = noPlayAt(root->getRunnerTable(), mBase);
    incoming.closePlay = services.closePlayAt(mBase);
    if (!tenderLeavesForThrow(incoming))
        return false;
    mPlayer->changeState(PlayerStateId::TrackingBall);
    return true;
}

void TendingBase::updateFielding(float)
{
    GameStateRoot* root = getGameStateRoot();
    if (!root)
        return;
    FieldingServices& services = fieldingServices();
    const int32_t position = fieldingPosition();
    // Reassessment is asked for only when the services no longer want him at this base. If it
    // returns false he carries on here for this update.
    if (!services.keepTendingBase(position, mBase) && reassessCoverage())
        return;
    const Ball* ball = root->getBall().mBall;
    bool goOn = ballInPlay(*root);
    if (ball && ball->getStateNumber() == Ball::kThrown) {
        const ThrowPlan plan = services.throwPlan();
        // A live throw to him settles the update: he meets it or waits for it, and the test for
        // chasing the ball is not reached. Once meetThrow has changed the state, no tender record
        // is written.
        if (plan.planned && plan.receiver == position && !plan.finished) {
            if (!meetThrow())
                publishTenderRecord();
            return;
        }
        // The ball is in its thrown state but no live throw is meant for him, so he may chase it
        // unless a catch move is still busy.
        goOn = !services.catchMove(*mPlayer).busy;
    }
    if (goOn && services.shouldChaseBall(position)) {
        mPlayer->changeState(PlayerStateId::ChasingBall);
        return;
    }
    publishTenderRecord();
}

void TendingBase::publishTenderRecord()
{
    const Physics::CharacterController* controller = mPlayer->getController();
    if (!controller || !isBase(mBase))
        return;
    const Vector2 here = mPlayer->position2d();
    const Vector2 bag = touchPoint(mBase);
    const float dist = length(bag - here);
    const Vector2 moving = groundOf(controller->getVelocity());
    // The share of his motion that leads to the bag. Running at 60 degrees to it at 0.8 of top
    // speed counts as 0.4, and running away counts as standing still, not as a negative start.
    const float closing = std::max(dot(normalizeSafe(moving), normalizeSafe(bag - here)), 0.0f);
    // The last metre is free: within 1 m of the bag he counts as already there.
    const float run =
        controller->timeToCover(std::max(dist - 1.0f, 0.0f), 1.0f, controller->getSpeedFraction() * closing);
    const Vector2 ball = groundOf(liveBallPosition());
    const float turn = controller->getHeadingToTarget(ball.getX(), ball.getY(), false);

    FielderRecord* record = this->record();
    if (!record)
        return;
    record->mUpdated = true;
    record->mBase = mBase;
    record->mTimeToCover_s = run + kTurnCost * turn;
    record->mTimeToBall_s = kUnsetBaseTime_s;
    // Default options replace the old ones every time, so those of an earlier throw do not linger
    // once no throw is on its way to him.
    record->mBases.fill(BaseOption());
    const ThrowPlan plan = fieldingServices().throwPlan();
    if (plan.planned && plan.released && !plan.finished && plan.receiver == fieldingPosition()) {
        const float speed = length(groundOf(liveBallVelocity()));
        const float d = std::max(length(ball - here) - 2.0f, 0.0f);
        // The average speed is taken as lower the farther the ball has to come, down to 0.6 of the
        // present speed at 100 m. From 52 m at 30 m/s, d is 50, the factor 0.8 and the arrival 50
        // / 24.01, about 2.1 s. The 0.01 avoids a division by zero for a ball that has stopped.
        const float arrive = d / ((1.0f - 0.4f * std::clamp(d / 100.0f, 0.0f, 1.0f)) * speed + 0.01f);
        record->mTimeToBall_s = arrive;
        fieldingServices().publishBaseOptions(*mPlayer, bag, arrive, 0.2f);
    }
}

void TendingBase::onThrowPredictionAvailable(ThrowPredictionAvailable)
{
    FieldingServices& services = fieldingServices();
    const ThrowPlan plan = services.throwPlan();
    if (!plan.planned || plan.receiver != fieldingPosition() || plan.finished || !isBase(mBase))
        return;
    const Vector2 bag = touchPoint(mBase);
    // Points from the target back to the release, so he looks up the line of the throw.
    const Vector2 facing = groundOf(plan.releasePoint - plan.target);
    MoveRequest request;
    request.targetX = bag.getX();
    request.targetY = bag.getY();
    request.headingX = facing.getX();
    request.headingY = facing.getY();
    request.speed = 1.0f;
    mPlayer->moveTo(request);
    PlayerStateMachineData* animation = mPlayer->animation();
    // He shows the target pose only when no runner is headed for his base.
    if (!services.runnerHeadedFor(mBase) && animation && animation->standStates)
        animation->standStates->setStateByIdBlended(Id::kEnterTending, kArmBlend_s, 0.0f);
}

void TendingBase::writeDebugText(DebugTextSink& sink) const
{
    Defense::writeDebugText(sink);
    char text[32];
    const FielderRecord* record = this->record();
    std::snprintf(text, sizeof(text), "%4.2f", double(record ? record->mTimeToCover_s : kUnsetBaseTime_s));
    sink.writeRow("t-base", text);
    std::snprintf(text, sizeof(text), "%4.2f", double(playClock()));
    sink.writeRow("pclock", text);
}

} // namespace Vornak::dov
