/*
 * Drives the catcher by delayed calls timed from the pitch's prediction: one starts the block or
 * catch animation ahead of the ball, a second takes the ball at the predicted moment if it is
 * still in flight. The cinematics use such calls too, to turn him to the mound and to write a
 * planned throw into the shared ball state before he changes to the throwing state. Leaving the
 * state cancels the pitch and throw calls and then schedules his reappearance, using a delay that
 * the play's events have set beforehand.
 */
#include "game/players/pitching/Catching.h"

#include <algorithm>

#include "base/GlobalRandomState.h"
#include "events/GameEventCodes.h"
#include "game/CharacterComponent.h"
#include "game/SimulationComponent.h"
#include "game/animation/BTFSMNode.h"
#include "game/animation/BTIKNode.h"
#include "game/animation/BTLinearBlendNode.h"
#include "game/animation/BTRandNode.h"
#include "game/match/ball/Ball.h"
#include "game/match/ball/Strikezone.h"
#include "game/match/flight/PitchPrediction.h"
#include "game/match/state/GameStateBall.h"
#include "game/match/state/GameStateDefense.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateSituation.h"
#include "game/match/state/GameStateTeams.h"
#include "game/players/BaseballPlayerSim.h"

namespace Vornak::dov {

using Vectormath::Scalar::Aos::Point3;
using Vectormath::Scalar::Aos::Vector2;
using Vectormath::Scalar::Aos::Vector3;
namespace Id = AnimationId;

namespace {

constexpr int32_t kCatcher = 2;
constexpr float kCrossfade_s = 0.15f;
// The angles that look out from behind the plate, and the one that changes nothing.
constexpr int32_t kHidingAngles[] = {100, 101, 102, 419};
constexpr int32_t kUnchangedAngle = 300;
// The scenes' steps.
constexpr float kFaceMoundDelay_s = 1.2f;
constexpr float kThrowBackDelay_s = 2.2f;
constexpr float kQuickThrowDelay_s = 0.2f;
// He carries the ball on after the pitch this soon.
constexpr float kCarryDelay_s = 0.12f;
// The scenes' throws, by step: the receiver (0 none; -1 the first baseman, or the third baseman
// when the batter bats left, at his published spot), the target and the forced throw kind.
struct SceneThrow {
    int32_t receiver;
    float x, y, z;
    uint32_t kind;
};
// These three index kSceneThrows, so its rows must stay in this order.
constexpr uint32_t kThrowBack = 0;
constexpr uint32_t kThrowAround = 1;
constexpr uint32_t kRollToMound = 2;
constexpr SceneThrow kSceneThrows[] = {
    {1, 12.0f, 12.0f, 1.5f, 5},
    {-1, 0.0f, 0.0f, 1.5f, 5},
    {0, 3.0f, 3.0f, 1.0f, 1},
};

} // namespace

void Catching::enter(PlayerStateId previous, const StateEntryParams& params)
{
    Defense::enter(previous, params);
    BaseballPlayerSim& player = *mPlayer;
    player.setOutfit(4);
    player.setHandItems(true, true);
    if (PlayerStateMachineData* animation = player.animation()) {
        animation->setMirrored(player.throwsLeftHanded());
        if (animation->catcherCrouchIdle)
            animation->catcherCrouchIdle->setForceFinishTimes(1.0f, 3.0f);
        if (animation->catcherSignalsIdle)
            animation->catcherSignalsIdle->setForceFinishTimes(0.5f, 2.0f);
    }
    mShowDelay_s = 0.0f;
    if (FielderRecord* fielder = record())
        fielder->mUpdated = true;
}

void Catching::exit(PlayerStateId next)
{
    Defense::exit(next);
    cancelTimers();
    // Scheduled after the cancelling, and not among the cancelled calls, so a catcher hidden by
    // the camera is shown again once he has left the state.
    mPlayer->getOwner()->connectOnce(mShowDelay_s, &Catching::showCatcher, this, true);
}

// onLeaveDue is not in this list: at the third out the throw changes his state after 0.2 s, and
// the walk-off due at 0.6 s has to outlast that.
void Catching::cancelTimers()
{
    Game::SimulationComponent& actor = *mPlayer->getOwner();
    actor.disconnectTick(&Catching::beginBlock, this);
    actor.disconnectTick(&Catching::postBlockedPitch, this);
    actor.disconnectTick(&Catching::beginCatch, this);
    actor.disconnectTick(&Catching::receivePitch, this);
    actor.disconnectTick(&Catching::faceMound, this);
    actor.disconnectTick(&Catching::throwBall, this);
}

void Catching::showCatcher(float) { mPlayer->setAnimationParameter(true, true); }

// Takes over the other player's visibility, and his show delay too if he is catching; otherwise
// the cast gives null and the delay stays as it was.
void Catching::onPlayerChanged(BaseballPlayerSim& other)
{
    if (const auto* previous = dynamic_cast<const Catching*>(&other.currentState()))
        mShowDelay_s = previous->mShowDelay_s;
    mPlayer->setAnimationParameter(other.isVisible(), true);
}

void Catching::onPlayStarting(PlayStarting)
{
    resetToFieldingSpot();
    mShowDelay_s = 0.0f;
    PlayerStateMachineData* animation = mPlayer->animation();
    if (animation && animation->topStates && animation->catcher) {
        animation->topStates->setStateById(Id::kCatcher);
        animation->catcher->setStateById(Id::kCatcherSignalsToReady);
    }
}

void Catching::onCameraAngleChanged(CameraAngleChanged event)
{
    Defense::onCameraAngleChanged(event);
    // Leaves him shown or hidden as the previous angle had him.
    if (event.angle == kUnchangedAngle)
        return;
    const bool hidden = std::ranges::find(kHidingAngles, event.angle) != std::end(kHidingAngles);
    mPlayer->setAnimationParameter(!hidden, !hidden);
}

// Schedules either the block pair or the catch pair of calls, never both. An invalid prediction
// schedules nothing.
void Catching::onPitchPredictionAvailable(PitchPredictionAvailable event)
{
    const PitchPrediction* prediction = event.prediction;
    const GameStateRoot* root = getGameStateRoot();
    if (!prediction || !prediction->valid || !root)
        return;
    Game::SimulationComponent& actor = *mPlayer->getOwner();
    mPitchSpeed = prediction->releaseSpeed;
    const Vector3& crossing = prediction->catcherCrossing;
    PlayerStateMachineData* animation = mPlayer->animation();
    // A pitch below ground level at his position is blocked when there are runners; with the bases
    // empty it goes through the ordinary catch.
    if (crossing.getZ() < 0.0f && root->getSituation().mRunnerCount != 0) {
        // Maps the sideways offset to the blend: 0 gives 0.5, 1.1 gives 0.75, and 2.2 or more
        // gives 1; the other side runs down to 0.
        mBlockDirection = std::clamp(toPlateFrame(crossing).mAcross * 0.5f / 2.2f + 0.5f, 0.0f, 1.0f);
        if (animation && animation->catcherBlockBlend)
            animation->catcherBlockBlend->mBlendValue = mBlockDirection;
        actor.connectOnce(prediction->catcherTime - kBlockLead_s, &Catching::beginBlock, this, true);
        actor.connectOnce(prediction->catcherTime, &Catching::postBlockedPitch, this, true);
        return;
    }
    // The ray starts 5 m out along both field axes, on the mound's side, and runs level back
    // through the crossing point, so the mitt is aimed along the line the pitch comes in on.
    if (animation && animation->catcherCatchIK)
        animation->catcherCatchIK->setTargetRay(Point3(crossing + Vector3(5.0f, 5.0f, 0.0f)),
                                                Vector3(-1.0f, -1.0f, 0.0f));
    // The animation starts a third of a second early; the ball itself changes hands at the
    // predicted time, in receivePitch.
    actor.connectOnce(prediction->catcherTime - kCatchLead_s, &Catching::beginCatch, this, true);
    actor.connectOnce(prediction->catcherTime, &Catching::receivePitch, this, true);
}

void Catching::beginBlock(float)
{
    PlayerStateMachineData* animation = mPlayer->animation();
    if (animation && animation->catcher)
        animation->catcher->setStateByIdWithParam(Id::kCatcherBlock, kCrossfade_s);
}

void Catching::beginCatch(float)
{
    PlayerStateMachineData* animation = mPlayer->animation();
    if (animation && animation->catcher)
        animation->catcher->setStateByIdWithParam(Id::kCatcherCatch, kCrossfade_s);
}

// False without a game state or a ball, so callers may use both after a true result.
bool Catching::pitchStillComing() const
{
    const GameStateRoot* root = getGameStateRoot();
    const Ball* ball = root ? root->getBall().mBall : nullptr;
    return ball && ball->getStateNumber() == Ball::kPitched && root->getBall().handlingFielder == 0;
}

void Catching::postBlockedPitch(float)
{
    // Asked again at arrival because the ball may have been hit or taken since the call was
    // scheduled; its handler must not be overwritten then.
    if (!pitchStillComing())
        return;
    GameStateRoot& root = *getGameStateRoot();
    root.getBall().handlingFielder = kCatcher;
    root.post(CatcherBlockedPitch());
}

void Catching::receivePitch(float)
{
    if (!pitchStillComing())
        return;
    GameStateRoot& root = *getGameStateRoot();
    // The catcher is entered as handler before BallFielded is posted, so the shared state already
    // agrees with the event.
    root.getBall().handlingFielder = kCatcher;
    mPlayer->attachBallToGloveHand();
    root.post(BallFielded(kCatcher));
    root.getBall().mBall->changeState(Ball::kHeld, mPlayer->getCharacterComponent());
    mPlayer->getSoundSink().playParameterSoundAt(
        kPitchCaughtSound, mPlayer->position(), "PitchCaught",
        std::clamp((mPitchSpeed - kSlowestCaughtPitch) / kCaughtPitchRange, 0.0f, 1.0f));
}

void Catching::onBallHit(BallHit event)
{
    Defense::onBallHit(event);
    mShowDelay_s = kShowDelayInPlay_s;
}

void Catching::onPlayAfterPitch(PlayAfterPitch)
{
    // Set before any change of state below, because exit uses it as the delay for showing him.
    mShowDelay_s = kShowDelayInPlay_s;
    if (!mPlayer->holdsBall())
        startChasing();
    else if (mPlayer->currentStateId() != PlayerStateId::CarryingBall)
        mPlayer->changeState(PlayerStateId::CarryingBall, StateEntryParams(kCarryDelay_s));
}

// No per-frame fielding in this state: events and delayed calls move him.
void Catching::updateFielding(float) {}

// Returns false with nothing changed when he has no ball, and the caller decides: after a
// strikeout he chases it, after a walk he stays as he is.
bool Catching::readyBallForThrow()
{
    if (!mPlayer->holdsBall())
        return false;
    mPlayer->detachBall();
    mPlayer->attachBallToThrowingHand();
    PlayerStateMachineData* animation = mPlayer->animation();
    if (animation && animation->topStates)
        animation->topStates->setStateById(Id::kMovement);
    return true;
}

void Catching::onCinematicStarting(CinematicStarting event)
{
    Defense::onCinematicStarting(event);
    const GameStateRoot* root = getGameStateRoot();
    if (!root)
        return;
    Game::SimulationComponent& actor = *mPlayer->getOwner();
    PlayerStateMachineData* animation = mPlayer->animation();
    switch (CinematicKind(event.kind)) {
    case CinematicKind::NewBatter: {
        // An even chance between starting from standing and starting in the crouch.
        const bool standsFirst = randomFloat01(getGlobalRandomState()) < 0.5f;
        if (animation && animation->topStates && animation->catcher)
            crouchForSigns(*animation, standsFirst);
        setMood(mPlayer->face(), Mood::kNeutral, false);
        break;
    }
    case CinematicKind::StrikeoutSwinging:
    case CinematicKind::StrikeoutLooking:
        if (!readyBallForThrow()) {
            startChasing();
            break;
        }
        // With the third out the ball is rolled away after 0.2 s and he leaves at 0.6 s. With
        // runners on at the start of the play he faces the mound at 1.2 s and returns the ball at
        // 2.2 s. With the bases empty it goes around the infield after 0.2 s.
        if (root->getSituation().mOuts >= 3) {
            actor.connectOnce(kQuickThrowDelay_s, &Catching::throwBall, this, true, kRollToMound);
            actor.connectOnce(kLeaveAfterRoll_s, &Catching::onLeaveDue, this, true);
        } else if (root->getSituation().mRunnersAtPlayStart != 0) {
            actor.connectOnce(kFaceMoundDelay_s, &Catching::faceMound, this, true);
            actor.connectOnce(kThrowBackDelay_s, &Catching::throwBall, this, true, kThrowBack);
        } else {
            actor.connectOnce(kQuickThrowDelay_s, &Catching::throwBall, this, true, kThrowAround);
        }
        break;
    case CinematicKind::BaseOnBalls:
        if (!readyBallForThrow())
            break;
        actor.connectOnce(kFaceMoundDelay_s, &Catching::faceMound, this, true);
        actor.connectOnce(kThrowBackDelay_s, &Catching::throwBall, this, true, kThrowBack);
        break;
    case CinematicKind::HitByPitch:
        if (animation && animation->topStates && animation->fielderIdle) {
            animation->topStates->setStateById(Id::kFielderIdle);
            animation->fielderIdle->setStateById(Id::kFieldingIdle);
        }
        setMood(mPlayer->face(), Mood::kNeutral, false);
        break;
    default:
        break;
    }
}

void Catching::crouchForSigns(PlayerStateMachineData& animation, bool standsFirst)
{
    Animation::BTFSMNode& catcher = *animation.catcher;
    Animation::BTFSMNode* crouch = animation.catcherCrouchIdles;
    animation.topStates->setStateById(Id::kCatcher);
    // States still queued from an earlier scene would otherwise play ahead of the ones queued
    // here.
    catcher.clearQueue();
    if (standsFirst) {
        catcher.setStateById(Id::kCatcherStandToCrouch);
        catcher.queueState(Id::kCatcherCrouchIdles);
        if (crouch)
            crouch->clearState();
    } else {
        catcher.setStateById(Id::kCatcherCrouchIdles);
        if (crouch) {
            crouch->clearState();
            crouch->setStateById(Id::kCatcherCrouchFidgets);
        }
    }
    // Both openings continue the same way: the idle follows the fidgets or, from standing, is the
    // first crouch state queued.
    if (crouch)
        crouch->queueState(Id::kCatcherCrouchIdle);
    catcher.queueState(Id::kCatcherCrouchToSignals);
    catcher.queueState(Id::kCatcherSignals);
    if (Animation::BTFSMNode* signals = animation.catcherSignals) {
        signals->clearState();
        signals->setMode(true);
        signals->queueState(Id::kCatcherSignalsIdle);
        signals->queueState(Id::kCatcherSignalsFidgets);
    }
}

void Catching::onLeaveDue(float) { leaveField(); }

// Keeps his place and changes his facing alone: the unit vector points along the diagonal from the
// plate to the mound.
void Catching::faceMound(float) { mPlayer->warpTo(mPlayer->position2d(), {0.70710678f, 0.70710678f}); }

// step must be one of the three scene constants, since it indexes the table unchecked. The whole
// plan is written before the change of state, because the throwing state works from it.
void Catching::throwBall(float, uint32_t step)
{
    GameStateRoot& root = *getGameStateRoot();
    const SceneThrow& scene = kSceneThrows[step];
    GameStateBall& ball = root.getBall();
    ball.mThrowPlanned = 1;
    ball.mThrowBaseCode = 0;
    ball.mThrower = kCatcher;
    ball.mReceiver = scene.receiver;
    ball.mThrowTarget = Vector3(scene.x, scene.y, scene.z);
    // The -1 has to be replaced before it serves as an index. The receiver becomes 5 with the
    // batting-hand flag set and 3 without it; the target takes his published x and y but keeps the
    // scene's height of 1.5.
    if (scene.receiver < 0) {
        ball.mReceiver = root.getTeams().mBattingHandFlag ? 5 : 3;
        const Vector2 spot = root.getDefense().mFielders[uint32_t(ball.mReceiver)].mPosition;
        ball.mThrowTarget = Vector3(spot.getX(), spot.getY(), scene.z);
    }
    ball.mForcedThrowKindSet = true;
    ball.mForcedThrowKind = scene.kind;
    // Avoids entering the throwing state a second time when he is already in it.
    if (mPlayer->currentStateId() != PlayerStateId::ThrowingBall)
        mPlayer->changeState(PlayerStateId::ThrowingBall);
}

} // namespace Vornak::dov
