/*
 * Runs a fielder's time in a relay role: it finds his point, walks him there, has him signal, and
 * then answers a throw by cutting it, going for it or stepping aside. updateFielding does this
 * each frame, while a repeating recheck switches the role or gives the job up through
 * reassessCoverage. Both may rewrite mRole, from which the base and the point are worked out
 * afresh. Once he has stepped aside the frame work stops, but the recheck goes on.
 */
#include "game/players/defense/CutoffMan.h"

#include "game/SimulationComponent.h"
#include "game/animation/BTFSMNode.h"
#include "game/match/ball/Ball.h"
#include "game/characters/BaseballCharacter.h"
#include "game/match/field/BasePathGeometry.h"
#include "game/match/state/GameStateBall.h"
#include "game/match/state/GameStateDefense.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateTeams.h"
#include "game/match/state/RunnerTable.h"
#include "game/physics/CharacterController.h"
#include "game/players/BaseballPlayerSim.h"
#include "game/players/defense/CutoffGeometry.h"
#include "game/players/defense/FieldingServices.h"
#include "game/players/defense/FieldingView.h"

namespace Vornak::dov {

using Vectormath::Scalar::Aos::Vector2;
namespace Id = AnimationId;

namespace {

constexpr float kRecheckPeriod_s = 0.1f;
constexpr float kWalkSpeed = 0.8f;
// A new point closer than this to the last one is not worth a new walk.
constexpr float kPointSlack_m = 2.0f;
constexpr float kArrival_m = 0.5f;
constexpr float kSignalBlend_s = 0.2f;
// Beyond this from home plate the ball is deep enough for a long relay.
constexpr float kLongRelayDepth_m = 100.0f;
// A held ball this close to the role's bag needs no relay.
constexpr float kNoRelayNeeded_m = 50.0f;
constexpr float kGoForCutBall_s = 2.0f;
constexpr float kStepAside_s = 0.4f;
constexpr int32_t kShortstop = 6;
constexpr int32_t kSecondBaseman = 4;

} // namespace

void CutoffMan::enter(PlayerStateId previous, const StateEntryParams& params)
{
    Defense::enter(previous, params);
    mRole = params.index;
    // Starting from the origin makes the first point more than 2 m from it count as new, which
    // starts the walk.
    mCutoffPoint = Vector2(0.0f, 0.0f);
    mSignalled = false;
    mStepped = false;
    // This first step may already hand over to another state, hence the mActive test: connecting
    // the recheck after exit has disconnected it would leave it running for a state that is over.
    updateFielding(0.0f);
    if (mActive)
        mPlayer->getOwner()->connectRepeating(kRecheckPeriod_s, &CutoffMan::recheck, this, true);
}

void CutoffMan::exit(PlayerStateId next)
{
    Defense::exit(next);
    // stepAside narrows the facing blend, and this undoes it.
    if (Physics::CharacterController* controller = mPlayer->getController())
        controller->restoreFacingBlend();
    mPlayer->getOwner()->disconnectTick(&CutoffMan::recheck, this);
}

bool CutoffMan::considerLongRelay()
{
    const int32_t position = fieldingPosition();
    const FieldingServices& services = fieldingServices();
    // Only the shortstop or second baseman who is the nearest cutoff man qualifies, and only
    // before a throw is planned.
    if ((position != kShortstop && position != kSecondBaseman) || services.throwPlan().planned ||
        services.nearestCutoffMan() != position)
        return false;
    const int32_t longRelay = services.longRelayCutoffMan();
    if ((longRelay != 0 && longRelay != position) || length(groundOf(liveBallPosition())) <= kLongRelayDepth_m)
        return false;
    const int32_t before = mRole;
    // Home is asked first, so it wins when both plays are close. If neither is, the role stands
    // and the result is false.
    if (services.closePlayAt(BaseId::Home))
        mRole = int32_t(CutoffRole::LongToHome);
    else if (services.closePlayAt(BaseId::Third))
        mRole = int32_t(CutoffRole::LongToThird);
    return mRole != before;
}

void CutoffMan::updateFielding(float)
{
    // Without this the next frame could walk him back into the path he has just left.
    if (mStepped)
        return;
    GameStateRoot* root = getGameStateRoot();
    Physics::CharacterController* controller = mPlayer->getController();
    if (!root || !controller)
        return;
    FieldingServices& services = fieldingServices();
    const bool roleChanged = considerLongRelay();
    ThrowPlan plan = services.throwPlan();
    const Vector2 ball = groundOf(liveBallPosition());
    const BaseId base = cutoffRoleBase(mRole);

    // Once the throw is in the air the ball moves along it, and a point worked out from the ball
    // would drift, so he holds the last one unless his role changed.
    if (!plan.released || roleChanged) {
        const Vector2 point = cutoffPoint(mRole, ball);
        if (length(point - mCutoffPoint) > kPointSlack_m) {
            mCutoffPoint = point;
            MoveRequest request;
            request.targetX = point.getX();
            request.targetY = point.getY();
            // From the bag towards the ball, so he faces the ball along the relay line.
            const Vector2 facing = ball - touchPoint(base);
            request.headingX = facing.getX();
            request.headingY = facing.getY();
            request.speed = kWalkSpeed;
            mPlayer->moveTo(request);
            // A new point means a new arrival, and he raises his arms again there.
            mSignalled = false;
        }
    }

    if (!mSignalled && !services.catchMove(*mPlayer).busy && root->getRunnerTable().getCount() != 0 &&
        controller->isFollowingPath() && controller->hasReachedEndOfPath(kArrival_m))
        signalForBall();

    const Vector2 velocity = groundOf(liveBallVelocity());
    if (!root->getTeams().isUserPlaying(UserRole::Fielding) && plan.planned && plan.released && !plan.cut &&
        isShortRelay(mRole)) {
        PassingThrow passing;
        passing.ball = ball;
        passing.ballVelocity = velocity;
        passing.target = groundOf(plan.target);
        passing.closePlay = services.closePlayAt(base);
        if (shouldCutThrow(passing)) {
            services.markThrowCut();
            // plan is a local copy. Without setting the flag here too, the step-aside test below
            // could still send him away from the throw he has just cut.
            plan.cut = true;
        }
    }

    if (plan.planned) {
        const Vector2 here = mPlayer->position2d();
        // The ball's speed along the line to him. From 20 m at 25 m/s it arrives in about 0.8 s:
        // soon enough to go for a cut throw, too early to step aside for an uncut one. The -1 for
        // a ball not coming at him fails both tests.
        const float closing = dot(velocity, normalizeSafe(here - ball));
        // Only a ball coming at him reaches him at all.
        const float arrival = closing > 0.0f ? length(ball - here) / (closing + 0.01f) : -1.0f;
        if (plan.cut && arrival >= 0.0f && arrival < kGoForCutBall_s) {
            mPlayer->changeState(PlayerStateId::TrackingBall);
            return;
        }
        if (!plan.cut && arrival >= 0.0f && arrival < kStepAside_s) {
            stepAside(velocity);
            return;
        }
    }

    if (FielderRecord* record = this->record()) {
        record->mUpdated = true;
        record->mCutoffRole = mRole;
        record->mCutoffPoint = mCutoffPoint;
    }
}

void CutoffMan::signalForBall()
{
    if (PlayerStateMachineData* animation = mPlayer->animation()) {
        if (animation->topStates)
            animation->topStates->setStateByIdWithParam(Id::kCutoffMan, kSignalBlend_s);
        if (animation->cutoffMan) {
            animation->cutoffMan->setStateById(Id::kCutoffManPose);
            animation->cutoffMan->queueState(Id::kCutoffManLoop);
        }
    }
    // Set even without animation data, so that the signal is not tried again each frame.
    mSignalled = true;
}

void CutoffMan::stepAside(const Vector2& ballVelocity)
{
    // The pointer is used unchecked because updateFielding returns before calling this when there
    // is no controller.
    Physics::CharacterController& controller = *mPlayer->getController();
    controller.clearPath();
    // The velocity turned a quarter to the left gives the side: for a throw along +x he goes 1 m
    // towards +y. He keeps his present facing while he moves.
    const Vector2 aside = mPlayer->position2d() + normalizeSafe(Vector2(-ballVelocity.getY(), ballVelocity.getX()));
    const Vector2 facing = controller.getForward2d();
    MoveRequest request;
    request.targetX = aside.getX();
    request.targetY = aside.getY();
    request.headingX = facing.getX();
    request.headingY = facing.getY();
    request.speed = kWalkSpeed;
    mPlayer->moveTo(request);
    controller.getActiveProfile().setFacingBlendRange(0.99f, 1.0f);
    mStepped = true;
}

void CutoffMan::onThrowPredictionAvailable(ThrowPredictionAvailable)
{
    const ThrowPlan plan = fieldingServices().throwPlan();
    // The throw is meant for him, so he stops being a relay and goes to receive it.
    if (plan.planned && plan.receiver == fieldingPosition() && !plan.finished)
        mPlayer->changeState(PlayerStateId::TrackingBall);
}

// A planned throw is judged first, then a held ball that is close, then a nearer man with the same
// role. reassessCoverage may find nothing better, in which case he stays and the next recheck asks
// again.
void CutoffMan::recheck(float)
{
    GameStateRoot* root = getGameStateRoot();
    if (!root)
        return;
    FieldingServices& services = fieldingServices();
    const ThrowPlan plan = services.throwPlan();
    const Ball* ball = root->getBall().mBall;
    const bool held = ball && ball->getStateNumber() == Ball::kHeld;
    if (plan.planned) {
        // The throw has gone by or is not coming his way, and he is not busy catching it.
        if (plan.released && !services.catchMove(*mPlayer).busy && !ballApproaching(1.0f)) {
            reassessCoverage();
            return;
        }
        const BaseId target = plan.base();
        if (plan.receiver == fieldingPosition() && !plan.finished) {
            if (isBase(target))
                mPlayer->changeState(PlayerStateId::TendingBase, StateEntryParams(target));
            return;
        }
        // A long relay is given up as soon as a throw that is not his to receive is planned.
        if (!isShortRelay(mRole)) {
            reassessCoverage();
            return;
        }
        if (target != cutoffRoleBase(mRole)) {
            // The short relay to second becomes the one to third when the throw goes there. A
            // throw to first has no relay, so the lookup gives -1 and he looks for other work.
            const int32_t role = shortRelayFor(target);
            if (role >= 0)
                mRole = role;
            else
                reassessCoverage();
            return;
        }
    } else if (held && ballDistanceTo(touchPoint(cutoffRoleBase(mRole))) < kNoRelayNeeded_m) {
        reassessCoverage();
        return;
    }
    if (root->getDefense().nearerCutoffWithSameRole(fieldingPosition()))
        reassessCoverage();
}

void CutoffMan::writeDebugText(DebugTextSink& sink) const
{
    Defense::writeDebugText(sink);
    sink.writeRow("role", cutoffRoleLabel(mRole));
}

} // namespace Vornak::dov
