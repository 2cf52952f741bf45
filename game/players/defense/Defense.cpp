/*
 * Holds the behaviour the fielding states share: the fielder's record, the step around catch
 * moves, the first reaction to a batted ball, and the ways off the field or back to a spot. Each
 * frame updateMotion advances the catch move, then considers a cutoff, and only then runs the
 * state's own updateFielding, because either earlier step may end the state. reassessCoverage is
 * where timers and ball events meet: it picks chasing, tending a base or backing one up. Delayed
 * work is connected as ticks on the player's owner.
 */
#include "game/players/defense/Defense.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/GlobalRandomState.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "events/GameEventCodes.h"
#include "game/SimulationComponent.h"
#include "game/animation/BTFSMNode.h"
#include "game/match/ball/Ball.h"
#include "game/match/field/BasePathGeometry.h"
#include "game/match/field/DefensivePosition.h"
#include "game/match/field/FieldSpotTable.h"
#include "game/match/state/GameStateBall.h"
#include "game/match/state/GameStateControls.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateSituation.h"
#include "game/match/state/RunnerTable.h"
#include "game/physics/CharacterController.h"
#include "game/players/BaseballPlayerSim.h"
#include "game/players/computer/FielderReactions.h"
#include "game/players/defense/CatchMoveRecord.h"
#include "game/players/defense/FieldingServices.h"
#include "game/season/teams/Lineup.h"

namespace Vornak::dov {

using Vectormath::Scalar::Aos::Vector2;
using Vectormath::Scalar::Aos::Vector3;
namespace Id = AnimationId;

namespace {

const Vector2 kDiamondCentrePoint(kDiamondCentre, kDiamondCentre);
// The distance from the diamond's centre to each base.
constexpr float kBasePathRadius = 19.397f;
// A fielder this near the base-path circle steps this far off it for the scenes of a home run
// and a ground-rule double; an outfielder this deep walks back to his spot.
constexpr float kCircleBand = 2.0f;
constexpr float kCircleStep = 2.0f;
constexpr float kCircleStepSpeed = 0.2f;
constexpr float kDeepOutfield = 80.0f;
constexpr float kBackToSpotSpeed = 0.15f;
// The camera angle that shows the pitcher's reaction beside the mound.
constexpr int32_t kMoundReactionAngle = 415;
constexpr float kMojoReportDelay_s = 0.4f;
constexpr float kReactionMojoReportDelay_s = 0.3f;
// The cutoff check: the ball this far from the base, and the angle that divides the field.
constexpr float kCutoffDistance = 52.0f;
constexpr float kCornerCutoffSplit_deg = 65.0f;
constexpr float kMiddleCutoffSplit_deg = 45.0f;
// Cutoff roles: the short relay to second, the relay to third, the relay home.
constexpr int32_t kRelayToSecond = 0;
constexpr int32_t kRelayToThird = 1;
constexpr int32_t kRelayHome = 2;
// A slow ball on the ground comes at nobody.
constexpr float kLowBall = 0.5f;
constexpr float kSlowBall = 8.0f;
constexpr float kFaceBallPathBlend_s = 0.12f;
constexpr float kLocomotionBlend_s = 0.2f;
// The catch move's end, and the margin the timers keep around it.
constexpr float kCatchMoveMargin_s = 0.1f;

PlayerStateId spotStateFor(int32_t position)
{
    if (position == int32_t(DefensivePosition::Pitcher))
        return PlayerStateId::Pitching;
    return position == int32_t(DefensivePosition::Catcher) ? PlayerStateId::Catching : PlayerStateId::IdleFielder;
}

bool coversBase(PlayerStateId id) { return id == PlayerStateId::TendingBase || id == PlayerStateId::BackingBase; }

Vector2 ground(const Vector3& point) { return {point.getX(), point.getY()}; }

void toLocomotion(BaseballPlayerSim& player, float blend_s)
{
    if (PlayerStateMachineData* animation = player.animation(); animation && animation->topStates)
        animation->topStates->setStateByIdWithParam(Id::kMovement, blend_s);
}

} // namespace

Defense::~Defense() = default;

// 0 means he has no fielding position, and the other methods test for it before they use the
// number as an index.
int32_t Defense::fieldingPosition() const
{
    const int32_t position = mPlayer->rosterEntry().mPosition;
    return isFieldingPosition(position) ? position : 0;
}

// Null without a game state or a fielding position. The slot belongs to the position rather than
// to the player.
FielderRecord* Defense::record() const
{
    GameStateRoot* root = getGameStateRoot();
    const int32_t position = fieldingPosition();
    return root && position ? &root->getDefense().mFielders[uint32_t(position)] : nullptr;
}

// Zero stands both for no input and for another fielder being selected, so a caller needs only one
// test.
Vectormath::Scalar::Aos::Vector2 Defense::humanMove() const
{
    const GameStateRoot* root = getGameStateRoot();
    const int32_t position = fieldingPosition();
    if (!root || position == 0)
        return {0.0f, 0.0f};
    const GameStateControls& controls = root->getControls();
    if (controls.mSelectedFielder[0] != uint32_t(position))
        return {0.0f, 0.0f};
    return {controls.mMoveInput[0], controls.mMoveInput[1]};
}

void Defense::enter(PlayerStateId previous, const StateEntryParams&)
{
    BaseballPlayerSim& player = *mPlayer;
    const int32_t position = fieldingPosition();
    // A walk ends wherever he is by then; from anywhere else off the field he joins it at his spot.
    const bool offField = isPlayerState(previous) && previous != PlayerStateId::PlayerTransition &&
                          !player.state(previous).isDefense();
    // This happens before the record is filled below, so that the position stored there is the
    // spot he was moved to.
    if (position && offField) {
        player.setBodyInWorld(true);
        player.setTreeActive(true);
        player.setDrawn(true);
        player.warpToSpot(position);
    }
    // Clearing the record drops what the last state published, such as its base or cutoff role. A
    // derived state must therefore call this before it publishes anything of its own.
    if (FielderRecord* fielder = record()) {
        *fielder = FielderRecord();
        fielder->mPlayer = &player;
        fielder->mStateId = player.currentStateId();
        fielder->mPosition = player.position2d();
    }
    if (isBacking())
        scheduleReassess();
}

void Defense::exit(PlayerStateId) { cancelReassess(); }

// The repeating check and the one-shot from reassessAfter share this callback.
void Defense::cancelReassess() { mPlayer->getOwner()->disconnectTick(&Defense::onReassessDue, this); }

void Defense::scheduleReassess()
{
    mPlayer->getOwner()->connectRepeating(kReassessPeriod_s, &Defense::onReassessDue, this, true);
}

void Defense::reassessAfter(float delay_s)
{
    mPlayer->getOwner()->connectOnce(delay_s, &Defense::onReassessDue, this, true);
}

void Defense::onReassessDue(float) { reassessCoverage(); }

// ---- the per-frame step ----

void Defense::updateMotion(float timeStep_s)
{
    BaseballPlayerSim& player = *mPlayer;
    // Written before the idle return below, so that idle fielders' positions stay current too.
    if (FielderRecord* fielder = record())
        fielder->mPosition = player.position2d();
    const PlayerStateId id = player.currentStateId();
    if (id == PlayerStateId::IdleFielder)
        return;
    const CatchStep step = player.catchMoves().updateCatchMoves(timeStep_s);
    // The catch move may have ended this state; from here on the player would belong to another
    // one.
    if (!mActive)
        return;
    // Starting a catch stops the reassessment, which could otherwise pull him away in the middle
    // of it. A miss starts it again for backing states and, except when tracking the ball,
    // reassesses at once; if that changes nothing he goes back to the movement animation.
    if (step.started) {
        cancelReassess();
    } else if (step.missed) {
        if (isBacking())
            scheduleReassess();
        if (id != PlayerStateId::TrackingBall && reassessCoverage())
            return;
        toLocomotion(player, kLocomotionBlend_s);
    }
    // True means he has already changed to the cutoff state, so this state's own step must not
    // run.
    if (considerCutoff())
        return;
    if (player.isMojoReportDue())
        player.scheduleMojoReport(kMojoReportDelay_s);
    updateFielding(timeStep_s);
}

// ---- the reaction to a batted ball ----

void Defense::onHitPredictionAvailable(HitPredictionAvailable event)
{
    const GameStateRoot* root = getGameStateRoot();
    if (!root || !event.prediction)
        return;
    BaseballPlayerSim& player = *mPlayer;
    const PlayerStateId before = player.currentStateId();
    const int32_t position = player.rosterEntry().mPosition;
    if (!isFieldingPosition(position)) {
        Plinth::PError::report(Plinth::PChannel::Error, "Invalid defensive position\n");
    } else {
        const HitPrediction& hit = *event.prediction;
        BattedBallView ball;
        ball.mKind = hit.kind();
        ball.mZone = hit.zone();
        ball.mAngle_deg = hit.directionAngle;
        ball.mContactX = hit.contactPoint.getX();
        ball.mContactY = hit.contactPoint.getY();
        ball.mRunnersOnBase = root->getSituation().mRunnerCount;
        const FielderReaction reaction = firstReaction(position, ball, before == PlayerStateId::Catching);
        if (reaction.mState != PlayerStateId::None) {
            StateEntryParams params(reaction.mBase);
            params.index = reaction.mIndex;
            player.changeState(reaction.mState, params);
        }
    }
    // This covers a reaction of None, an invalid position and a change to the same state alike: he
    // looks again a little later instead of standing idle for good.
    if (player.currentStateId() == before)
        reassessAfter(kUnchangedReassess_s);
}

// Returns true only when it has changed the state, and callers rely on that to stop their own
// work. The order of choice is chase, tend, then back up.
bool Defense::reassessCoverage()
{
    GameStateRoot* root = getGameStateRoot();
    const int32_t position = fieldingPosition();
    if (!root || !position)
        return false;
    const GameStateBall& ball = root->getBall();
    // The man a throw is on its way to must stay ready for it, and below, the man holding the ball
    // keeps his state as well.
    if (ball.mThrowPlanned && !ball.mThrowFinished && throwReceiver() == position)
        return false;
    const int32_t holder = ball.holdingFielder();
    if (holder == position)
        return false;
    PlayerStateId target = PlayerStateId::None;
    BaseId base = BaseId::None;
    // A holder of 0 means nobody has the ball, and only then is chasing considered.
    if (holder == 0 && fieldingServices().shouldChaseBall(position)) {
        target = PlayerStateId::ChasingBall;
    } else {
        const CoverageRow& row = fallbackCoverage(position);
        // The whole row is searched for a base he should tend before backing up is considered.
        // With second and third in the row, if only third is his to tend he goes there; if neither
        // is, he backs up second, the first in the row.
        const auto tended = std::find_if(row.begin(), row.end(), [&](BaseId b) {
            return isBase(b) && fieldingServices().keepTendingBase(position, b);
        });
        const auto backed = std::find_if(row.begin(), row.end(), isBase);
        if (tended != row.end()) {
            target = PlayerStateId::TendingBase;
            base = *tended;
        } else if (backed != row.end()) {
            target = PlayerStateId::BackingBase;
            base = *backed;
        } else {
            return false;
        }
    }
    // The record used below exists, because the game state and the position were both checked at
    // the top.
    BaseballPlayerSim& player = *mPlayer;
    const PlayerStateId current = player.currentStateId();
    // Moving from one base to another re-enters the same state.
    const bool force = coversBase(current) && coversBase(target) && base != record()->mBase;
    if (target == current && !force)
        return false;
    player.changeState(target, StateEntryParams(base), force);
    return true;
}

void Defense::startChasing()
{
    BaseballPlayerSim& player = *mPlayer;
    if (player.currentStateId() != PlayerStateId::ChasingBall)
        player.changeState(PlayerStateId::ChasingBall);
    // This is scheduled even if he was already chasing; when it comes due, handlingFielder is set
    // to 0.
    player.getOwner()->connectOnce(kHolderClearDelay_s, &Defense::onHolderClearDue, this, true);
}

void Defense::onHolderClearDue(float)
{
    if (GameStateRoot* root = getGameStateRoot())
        root->getBall().handlingFielder = 0;
}

// Lets a man who is covering a base become the cutoff man. The plays are tried in the order home,
// third, second, and each later one requires that no earlier base has a close play, so the relay
// goes where it matters most. Returns true when the state has changed.
bool Defense::considerCutoff()
{
    const GameStateRoot* root = getGameStateRoot();
    if (!root || !coversBase(mPlayer->currentStateId()))
        return false;
    const GameStateBall& ball = root->getBall();
    const Ball* body = ball.mBall;
    if (!body || (body->getStateNumber() != Ball::kHit && body->getStateNumber() != Ball::kHeld))
        return false;
    // A time left of -1 means no catch move, so only a fielder who is free gets past this. There
    // must also be runners on, no planned throw and fewer than three outs.
    if (ball.mThrowPlanned || catchMoveTimeLeft() >= 0.0f || root->getRunnerTable().getCount() == 0 ||
        root->getSituation().mOuts == 3)
        return false;
    const GameStateDefense& defense = root->getDefense();
    const FieldingServices& services = fieldingServices();
    const auto position = DefensivePosition(fieldingPosition());
    const Vector3 at = body->getPosition();
    // The angle is in degrees, 0 along +x and 90 along +y. A ball at (30, 60) lies at about 63:
    // below the corner split of 65, so the first baseman is the one for a relay home, and above
    // 45, so second is the shortstop's.
    const float angle_deg = std::atan2(at.getY(), at.getX()) * 57.29578f;
    const bool nobodyOnBall = !defense.infielderOnBall();
    // Both corner men may run this check, so a relay home already taken by someone rules out a
    // second one.
    if ((position == DefensivePosition::FirstBaseman || position == DefensivePosition::ThirdBaseman) &&
        defense.cutoffManWithRole(kRelayHome) == 0 && ballDistanceToBase(BaseId::Home) > kCutoffDistance) {
        const DefensivePosition qualifying = angle_deg < kCornerCutoffSplit_deg ? DefensivePosition::FirstBaseman
                                                                                : DefensivePosition::ThirdBaseman;
        if (position == qualifying && nobodyOnBall && services.closePlayAt(BaseId::Home)) {
            becomeCutoffMan(kRelayHome);
            return true;
        }
    }
    // The relay to third is the shortstop's on either side of the field.
    if (position == DefensivePosition::Shortstop && ballDistanceToBase(BaseId::Third) > kCutoffDistance &&
        nobodyOnBall && !services.closePlayAt(BaseId::Home) && services.closePlayAt(BaseId::Third)) {
        becomeCutoffMan(kRelayToThird);
        return true;
    }
    // Exactly 45 degrees goes to the second baseman, so just one of the two qualifies at each
    // angle.
    const bool hisSide = (position == DefensivePosition::Shortstop && angle_deg > kMiddleCutoffSplit_deg) ||
                         (position == DefensivePosition::SecondBaseman && angle_deg <= kMiddleCutoffSplit_deg);
    if (hisSide && ballDistanceToBase(BaseId::Second) > kCutoffDistance && nobodyOnBall &&
        !services.closePlayAt(BaseId::Home) && !services.closePlayAt(BaseId::Third) && services.closePlayAt(BaseId::Second)) {
        becomeCutoffMan(kRelayToSecond);
        return true;
    }
    return false;
}

void Defense::becomeCutoffMan(int32_t role) { mPlayer->changeState(PlayerStateId::CutoffMan, StateEntryParams(role)); }

// ---- resets, walking off and going idle ----

void Defense::onAtBatStarting(AtBatStarting) { resetToFieldingSpot(); }

void Defense::onPlayStarting(PlayStarting) { resetToFieldingSpot(); }

void Defense::onPlayEnding(PlayEnding) { resetToFieldingSpot(); }

// Moves him at once instead of walking him, for the breaks between plays. The catch move is reset
// as well, so that one still running does not carry over into the new state.
void Defense::resetToFieldingSpot()
{
    BaseballPlayerSim& player = *mPlayer;
    const int32_t position = fieldingPosition();
    if (!position)
        return;
    player.warpToSpot(position);
    player.setBodyInWorld(true);
    player.changeState(spotStateFor(position));
    endCatchMove();
}

void Defense::leaveField()
{
    BaseballPlayerSim& player = *mPlayer;
    // The walk is a state of its own, and nextState names the one it ends in, here Inactive.
    StateEntryParams walk;
    walk.nextState = PlayerStateId::Inactive;
    walk.toSpot = BaseballPlayerSim::foulGroundSpot(player.rosterEntry().mPosition, player.side());
    player.changeState(PlayerStateId::PlayerTransition, walk);
}

void Defense::onLeaveFieldDue(float) { leaveField(); }

// With a catch move running he waits until 0.1 s after its end and then asks again: 0.7 s left
// means a call in 0.8 s. Because the delayed call comes back through this method, a new catch
// begun meanwhile is waited for too.
void Defense::returnToIdle()
{
    const float left_s = catchMoveTimeLeft();
    if (left_s >= 0.0f)
        mPlayer->getOwner()->connectOnce(left_s + kCatchMoveMargin_s, &Defense::onReturnToIdleDue, this, true);
    else
        mPlayer->changeState(PlayerStateId::IdleFielder);
}

void Defense::onReturnToIdleDue(float) { returnToIdle(); }

void Defense::onOutRuled(OutRuled event)
{
    const int32_t position = fieldingPosition();
    const bool strikeout = event.kind == int32_t(OutKind::Strikeout);
    // On a third out by strikeout the catcher does not walk off here with the others.
    if (event.outs == 3 && !(strikeout && position == int32_t(DefensivePosition::Catcher))) {
        const float left_s = catchMoveTimeLeft();
        // He sets off 0.1 s before the catch move ends, so 0.7 s left means a wait of 0.6 s. The
        // floor at 0 covers a move with less than 0.1 s to go.
        if (left_s >= 0.0f)
            mPlayer->getOwner()->connectOnce(std::max(left_s - kCatchMoveMargin_s, 0.0f), &Defense::onLeaveFieldDue,
                                             this, true);
        else
            leaveField();
    }
    if (position == int32_t(DefensivePosition::Pitcher) && event.outs == 3 && !strikeout)
        mPlayer->addMojo(0.02f);
}

void Defense::onHomerunRuled(HomerunRuled)
{
    returnToIdle();
    // With a draw between 0 and 1 the home run costs the pitcher 0.05 to 0.15.
    if (fieldingPosition() == int32_t(DefensivePosition::Pitcher))
        mPlayer->addMojo(-0.05f - 0.1f * randomFloat01(getGlobalRandomState()));
}

void Defense::onHitRuled(HitRuled event)
{
    // With a draw between 0 and 1 the change runs from -0.06 to -0.02, so a single costs him mojo
    // whatever the draw.
    if (event.bases == int32_t(HitBases::Single) && fieldingPosition() == int32_t(DefensivePosition::Pitcher))
        mPlayer->addMojo(0.04f * randomFloat01(getGlobalRandomState()) - 0.06f);
}

void Defense::onGroundRuleDoubleRuled(GroundRuleDoubleRuled) { returnToIdle(); }

void Defense::onOutOfPlayRuled(OutOfPlayRuled) { returnToIdle(); }

// ---- the ball ----

Vector3 Defense::ballVelocity() const
{
    const GameStateRoot* root = getGameStateRoot();
    return root ? root->getBall().ballVelocity() : Vector3(0.0f, 0.0f, 0.0f);
}

void Defense::onBallHit(BallHit)
{
    mPlayer->getOwner()->connectOnce(kFaceBallPathDelay_s, &Defense::onFaceBallPathDue, this, true);
}

void Defense::onFaceBallPathDue(float) { faceBallPath(); }

void Defense::faceBallPath()
{
    const GameStateRoot* root = getGameStateRoot();
    if (!root || !root->getBall().mBall)
        return;
    BaseballPlayerSim& player = *mPlayer;
    const Vector2 here = player.position2d();
    const Vector2 toBall = ground(root->getBall().mBall->getPosition()) - here;
    const Vector2 along = normalizeSafe(ground(ballVelocity()));
    const Vector2 towardsHome = normalizeSafe(-here);
    // Taking away the part along the ball's path leaves the direction from him square to that
    // path. For a ball heading straight at him this part is zero, and the pull towards home, at
    // the origin, still gives him a way to face.
    const Vector2 facing = toBall - dot(toBall, along) * along + 2.0f * towardsHome;
    // The player's path and the controller's are both emptied, so that he stands and turns instead
    // of running on.
    player.getPath().setCount(0);
    if (Physics::CharacterController* controller = player.getController()) {
        controller->clearPath();
        controller->setDesiredFacing(normalizeSafe(facing));
    }
    toLocomotion(player, kFaceBallPathBlend_s);
}

bool Defense::ballApproaching(float radius) const
{
    const GameStateRoot* root = getGameStateRoot();
    if (!root || !root->getBall().mBall)
        return false;
    const Vector3 ball = root->getBall().mBall->getPosition();
    const Vector3 velocity = ballVelocity();
    // The ball must be both low and slow: one rolling at 7 m/s is ruled out even inside the
    // radius, while one at 1 m height and the same speed is still considered.
    if (ball.getZ() < kLowBall && length(velocity) < kSlowBall)
        return false;
    const Vector2 offset = ground(ball) - mPlayer->position2d();
    if (length(offset) <= radius)
        return true;
    // The offset points from him to the ball, so a ball coming nearer has a negative product.
    // Zero, as for a ball crossing square to him, also counts as approaching.
    return dot(normalizeSafe(offset), ground(velocity)) <= 0.0f;
}

void Defense::onBallFielded(BallFielded)
{
    const PlayerStateId id = mPlayer->currentStateId();
    // These two states were after the loose ball, and now that someone has it they need other
    // work.
    if (id == PlayerStateId::ChasingBall || id == PlayerStateId::BackingCatch)
        reassessCoverage();
}

void Defense::onCatchMissed(CatchMissed event)
{
    GameStateRoot* root = getGameStateRoot();
    if (!root)
        return;
    GameStateBall& ball = root->getBall();
    // A throw its receiver missed is over: the others react to the loose ball.
    if (ball.mThrowPlanned && !ball.mThrowFinished && throwReceiver() == event.position)
        ball.mThrowFinished = 1;
}

// ---- scenes and cameras ----

void Defense::onCinematicStarting(CinematicStarting event)
{
    const auto kind = CinematicKind(event.kind);
    if (kind != CinematicKind::HomeRun && kind != CinematicKind::GroundRuleDouble)
        return;
    BaseballPlayerSim& player = *mPlayer;
    const Vector2 here = player.position2d();
    const Vector2 fromCentre = here - kDiamondCentrePoint;
    const float distance = length(fromCentre);
    // At 18.5 m from the centre he is inside the circle and steps in to 16.5 m; at 20 m he steps
    // out to 22 m.
    if (std::fabs(distance - kBasePathRadius) <= kCircleBand) {
        // Off the base paths, so that the runners pass freely.
        const float step = distance < kBasePathRadius ? -kCircleStep : kCircleStep;
        player.moveTo(MoveRequest::facingHome(here + step * normalizeSafe(fromCentre), kCircleStepSpeed));
    }
    const int32_t position = fieldingPosition();
    // A man near the circle is at most about 41 m from home, so this walk never replaces the step
    // requested above.
    if (isOutfielder(position) && length(here) > kDeepOutfield) {
        const FieldSpot& spot = getFieldSpotTable().getSpot(position);
        MoveRequest request;
        request.targetX = spot.mPosition.getX();
        request.targetY = spot.mPosition.getY();
        request.speed = kBackToSpotSpeed;
        player.moveTo(request);
    }
}

void Defense::onCameraAngleChanged(CameraAngleChanged event)
{
    if (event.angle != kMoundReactionAngle)
        return;
    BaseballPlayerSim& player = *mPlayer;
    const int32_t position = fieldingPosition();
    if (position == int32_t(DefensivePosition::Pitcher)) {
        player.warpTo({8.0f, 9.0f}, normalizeSafe(Vector2(-1.0f, -1.1f)));
        PlayerStateMachineData* animation = player.animation();
        // The top machine has to switch to its reactions state as well as the reactions machine to
        // the failure, so both must be present.
        if (animation && animation->topStates && animation->reactions) {
            animation->topStates->setStateByIdWithParam(Id::kReactions, kLocomotionBlend_s);
            animation->reactions->setStateById(Id::kReactionFail);
        }
        player.scheduleMojoReport(kReactionMojoReportDelay_s);
    } else if (position == int32_t(DefensivePosition::Catcher)) {
        player.warpTo({9.0f, 7.0f}, {-1.0f, 0.0f});
    }
}

void Defense::writeDebugText(DebugTextSink& sink) const
{
    sink.writeRow("state", playerStateName(mPlayer->currentStateId()));
    const FielderRecord* fielder = record();
    // Without a record only the state name is written, since the times below come from it.
    if (!fielder)
        return;
    char text[64];
    std::snprintf(text, sizeof(text), "%4.2f", double(fielder->mTimeToBall_s));
    sink.writeRow("t-ball", text);
    std::snprintf(text, sizeof(text), "%4.2f, %4.2f", double(fielder->mBases[0].time), double(fielder->mBases[1].time));
    sink.writeRow("t-1/2", text);
    std::snprintf(text, sizeof(text), "%4.2f, %4.2f", double(fielder->mBases[2].time), double(fielder->mBases[3].time));
    sink.writeRow("t-3/4", text);
}

// ---- hooks on the fielding work of other states ----

float Defense::catchMoveTimeLeft() const
{
    // -1 means no catch move is running. Callers test for zero or more, so a move with exactly 0 s
    // left still counts as running.
    const CatchMoveRecord& moves = mPlayer->catchMoves();
    return moves.isBusy() ? moves.remainingTime_s() : -1.0f;
}

void Defense::endCatchMove() { mPlayer->catchMoves().reset(); }

int32_t Defense::throwReceiver() const
{
    const GameStateRoot* root = getGameStateRoot();
    // The fallback of 0 matches no fielding position, so without a game state nobody is taken for
    // the receiver.
    return root ? root->getBall().mReceiver : 0;
}

} // namespace Vornak::dov
