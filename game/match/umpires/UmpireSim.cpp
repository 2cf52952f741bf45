/*
 * Drives one umpire through a match: where he stands, what he watches, when he gets out of the way
 * and which calls he makes. Game events reach the handlers subscribed in initialise; most of them
 * filter by post and then request an animation and a voice, which timers play later from two
 * member slots. updateMotion runs beside them, dodging the ball or turning towards it. The
 * stepping-aside flag ties the two together: while it is set, gestures wait and turning is
 * suspended. Fair and foul rulings are relayed by the home-plate umpire to the line umpire who
 * signals them.
 */
#include "game/match/umpires/UmpireSim.h"

#include <algorithm>
#include <cmath>

#include "base/GlobalRandomState.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/CharacterComponent.h"
#include "game/SimulationComponent.h"
#include "game/animation/BTFSMNode.h"
#include "game/animation/BTLookAtNode.h"
#include "game/animation/BTRandNode.h"
#include "game/match/ball/Ball.h"
#include "game/match/state/GameStateBall.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateSituation.h"
#include "game/match/state/GameStateTeams.h"
#include "game/match/stats/GameStateStatistics.h"
#include "game/match/umpires/UmpirePositionPresets.h"
#include "game/physics/CharacterController.h"

using Vectormath::Scalar::Aos::Vector2;
using Vectormath::Scalar::Aos::Vector3;

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sUmpireSimClass,
                        Plinth::PCompiledClassDescriptor<UmpireSim, UmpireBase,
                                                         Plinth::PClassDescriptorWithoutDefaultConstructor, 16>(
                            "UmpireSim"));

namespace {

using namespace AnimationId;

// Shared by all umpires and cleared whenever one of them is initialised.
bool sPauseRequested = false;

// The cinematic kinds the umpires answer.
constexpr int32_t kNewBatterCinematic = 2;
constexpr int32_t kHomeRunCinematic = 7;
constexpr int32_t kGroundRuleDoubleCinematic = 8;
constexpr int32_t kGameEndCinematic = 10;
// A strike's kinds.
constexpr int32_t kCalledStrike = 0;
constexpr int32_t kFoulStrike = 2;

// Added to one axis and taken from the other, so the plate umpire moves sideways to his line of
// sight, by about 0.57 m.
constexpr float kHomePlateShift = 0.4f;
constexpr float kStepAsideDistance = 3.0f;
constexpr float kStepAsideReach = 5.0f;
constexpr float kLineUmpireRetreat = 7.0f;
constexpr float kStepArrival = 0.5f;
constexpr float kWatchLead_s = 0.3f;
// Share of the ball's flight time to wait before walking: a ball due in 4 s starts the walk after
// 1 s.
constexpr float kStepDelayFactor = 0.25f;
constexpr float kLookBlend_s = 0.2f;
// A ball within this of a foul line is signalled fair by its line umpire.
constexpr float kFairSignalLine = 6.0f;
// The strike zone's half-extents and how far outside them a ball still draws a comment.
constexpr float kZoneHalfWidth = 0.39f;
constexpr float kZoneHalfHeight = 0.2f;
// Added to the half-extents, this lets a ball draw a comment up to 0.79 to the side and 0.6 up or
// down.
constexpr float kCloseBallMargin = 0.4f;
// Dodging a ball in flight.
constexpr float kDodgeMinimumFromCentre = 20.0f;
// A ball at or above this height, or climbing at kDodgeMaximumRise or faster, is not dodged.
constexpr float kDodgeMaximumHeight = 5.0f;
constexpr float kDodgeMaximumRise = 3.0f;
constexpr float kDodgeClosingSpeed = 1.0f;
constexpr float kDodgeMissDistance = 2.5f;
constexpr float kDodgeClearance = 3.5f;
// Time left before the ball reaches the umpire, at its present closing speed, below which he
// moves.
constexpr float kDodgeWarning_s = 0.8f;
constexpr float kTurnThreshold = 0.9f;
constexpr float kTurnSpeed = 0.6f;
const Vector2 kDiamondCentre(13.716f, 13.716f);
const Vector2 kOutfieldCentre(25.0f, 25.0f);

// The limit applies to the squared length, so vectors shorter than 0.01 give a zero direction
// instead of a division by nearly nothing.
Vector2 normalizeSafe(const Vector2& v)
{
    return lengthSqr(v) < 1e-4f ? Vector2(0.0f, 0.0f) : normalize(v);
}

Vector2 horizontal(const Vector3& v) { return Vector2(v.getX(), v.getY()); }

GameStateRoot* root() { return getGameStateRoot(); }

} // namespace

UmpireSim::UmpireSim(uint32_t voiceSet, uint32_t umpireId, Plinth::PRendering::PMaterial* hatMaterial,
                     Plinth::PRendering::PMaterial* maskMaterial)
    : UmpireBase(voiceSet, umpireId, hatMaterial, maskMaterial)
{
}

UmpireSim::~UmpireSim() = default;

void UmpireSim::setPauseRequested(bool requested) { sPauseRequested = requested; }

// The base class is initialised first. Without an owner nothing is subscribed, but the rest of the
// setup still runs.
void UmpireSim::initialise()
{
    UmpireBase::initialise();
    Game::SimulationComponent* owner = getOwner();
    if (owner) {
        owner->subscribe(&UmpireSim::onGameStarting, this);
        owner->subscribe(&UmpireSim::onHalfInningStarting, this);
        owner->subscribe(&UmpireSim::onAtBatStarting, this);
        owner->subscribe(&UmpireSim::onPlayStarting, this);
        owner->subscribe(&UmpireSim::onPlayEnding, this);
        owner->subscribe(&UmpireSim::onPitchStarted, this);
        owner->subscribe(&UmpireSim::onCinematicStarting, this);
        owner->subscribe(&UmpireSim::onCinematicEnding, this);
        owner->subscribe(&UmpireSim::onBallRuled, this);
        owner->subscribe(&UmpireSim::onBallHit, this);
        owner->subscribe(&UmpireSim::onPlayAfterPitch, this);
        owner->subscribe(&UmpireSim::onHitPredictionAvailable, this);
        owner->subscribe(&UmpireSim::onBallFielded, this);
        owner->subscribe(&UmpireSim::onBallThrown, this);
        owner->subscribe(&UmpireSim::onStrikeRuled, this);
        owner->subscribe(&UmpireSim::onStrikeoutRuled, this);
        owner->subscribe(&UmpireSim::onBaseOnBallsRuled, this);
        owner->subscribe(&UmpireSim::onHitByPitchRuled, this);
        owner->subscribe(&UmpireSim::onInfieldFlyRuled, this);
        owner->subscribe(&UmpireSim::onOutSignaled, this);
        owner->subscribe(&UmpireSim::onSafeSignaled, this);
        // One umpire must do the relaying: if all of them heard these rulings, each would post its
        // own signal and the line umpire would be called several times over.
        if (isHomePlateUmpire()) {
            owner->subscribe(&UmpireSim::onFairBallRuled, this);
            owner->subscribe(&UmpireSim::onFoulBallRuled, this);
        }
        owner->subscribe(&UmpireSim::onFairSignaled, this);
        owner->subscribe(&UmpireSim::onFoulSignaled, this);
    }
    // Keeps each idle loop's length between the two limits; missing nodes are skipped.
    for (Animation::BTRandNode* loop : getUmpireData().idleChoices) {
        if (loop)
            loop->setForceFinishTimes(kIdleLoopMinimum_s, kIdleLoopMaximum_s);
    }
    if (Plinth::PCluster* cluster = getCluster())
        addRenderCluster(*cluster);
    if (Physics::CharacterController* controller = getController()) {
        Physics::MotionParameters profile;
        profile.setFourthValue(1000.0f);
        profile.setFacingBlendRange(0.4f, 0.7f);
        controller->setProfiles(profile, profile);
    }
    sPauseRequested = false;
}

// Time is called aloud only when the pause was asked for through setPauseRequested, and by the
// plate umpire alone.
void UmpireSim::pause()
{
    if (isHomePlateUmpire() && sPauseRequested)
        requestVoice(0.0f, kTimeVoice);
}

// There is a single slot for the animation. The callback reads it when it fires, so a second
// request made during the delay replaces the first.
void UmpireSim::requestAnimation(float delay_s, int32_t stateId, bool returnToIdle)
{
    mRequestedAnimation = stateId;
    mReturnToIdleAfter = returnToIdle;
    if (Game::SimulationComponent* owner = getOwner())
        owner->connectOnce(delay_s, &UmpireSim::playRequestedAnimation, this, true);
}

// The voice has its own slot and timer, so it can be heard while its gesture is still waiting for
// a step aside to end.
void UmpireSim::requestVoice(float delay_s, uint32_t voice)
{
    mRequestedVoice = voice;
    if (Game::SimulationComponent* owner = getOwner())
        owner->connectOnce(delay_s, &UmpireSim::playUmpireVoice, this, true);
}

void UmpireSim::playRequestedAnimation(float)
{
    // A gesture cannot start during a walk, so it is tried again every kCallRetry_s until the
    // umpire has arrived or the request is cancelled.
    if (mIsSteppingAside) {
        if (Game::SimulationComponent* owner = getOwner())
            owner->connectOnce(kCallRetry_s, &UmpireSim::playRequestedAnimation, this, true);
        return;
    }
    UmpireStateMachineData& data = getUmpireData();
    if (!data.topStates || !data.calls)
        return;
    // Coming from another top state, the blend is done at the top level and the call is set
    // outright. Between two calls the top state stays, so the blend is done inside the call
    // machine.
    if (!data.topStates->isInAnimationState(kUmpireCalls)) {
        data.topStates->setStateByIdWithParam(kUmpireCalls, kCallBlend_s);
        data.calls->setStateById(mRequestedAnimation);
    } else {
        data.calls->setStateByIdWithParam(mRequestedAnimation, kCallBlend_s);
    }
    if (mReturnToIdleAfter)
        data.calls->queueState(kUmpireIdleHandsHanging, 1.0f, 0.0f, kCallBlend_s);
}

// Plays whatever the voice slot holds by now. A missing event or parameter is only logged, and the
// gesture is not affected.
void UmpireSim::playUmpireVoice(float)
{
    using Voice = CharacterSoundSink::Voice;
    // Every call is voiced in the crew's set; calling time names the umpire himself.
    const uint32_t voiceValue = mRequestedVoice == kTimeVoice ? getUmpireId() : getVoiceSet();
    switch (getSoundSink().playVoiceAt(mRequestedVoice, getPosition(), "UmpireID", float(voiceValue))) {
    case Voice::NoEvent:
        Plinth::PError::report(Plinth::PChannel::Warning, "Failed to create Umpire sound effect %d \n",
                               int32_t(mRequestedVoice));
        break;
    case Voice::NoParameter:
        Plinth::PError::report(Plinth::PChannel::Warning,
                               "Failed to set UmpireID to control umpire voice set for umpire sound effect %d \n",
                               int32_t(mRequestedVoice));
        break;
    default:
        break;
    }
}

// True only while the last requested call is the current state; once the queued idle takes over it
// is false again, which lets updateMotion dodge and turn. The cast is there for the accessor, and
// nothing is changed through it.
bool UmpireSim::isPlayingRequestedAnimation() const
{
    const UmpireStateMachineData& data = const_cast<UmpireSim*>(this)->getUmpireData();
    return data.topStates && data.calls && data.topStates->isInAnimationState(kUmpireCalls) &&
           data.calls->isInAnimationState(mRequestedAnimation);
}

// Stops timers that have not fired yet; a gesture or walk already under way continues.
void UmpireSim::cancelPending(bool walkToo)
{
    Game::SimulationComponent* owner = getOwner();
    if (!owner)
        return;
    owner->disconnectTick(&UmpireSim::playRequestedAnimation, this);
    owner->disconnectTick(&UmpireSim::playUmpireVoice, this);
    // The walk is cancelled only at the end of a play. The end of a cinematic leaves it pending.
    if (walkToo)
        owner->disconnectTick(&UmpireSim::walkToStepTarget, this);
}

// The controller leaves the world before the jump and is prepared again after it. onGameStarting
// therefore has to remove it once more after calling this.
void UmpireSim::warpTo(const Vector3& position, const Vector2& facing)
{
    Physics::CharacterController* controller = getController();
    if (!controller)
        return;
    controller->removeFromWorld();
    controller->warp(position, facing, false);
    if (Game::CharacterComponent* character = getCharacterComponent())
        character->prepareController();
}

// Ends any step aside, picks a fresh idle and puts the umpire on his post facing the origin. The
// index is clamped to 0..5, so an invalid post, such as -1, becomes home plate.
void UmpireSim::returnToPost()
{
    mIsSteppingAside = false;
    mStepTargetX = 0.0f;
    mStepTargetY = 0.0f;
    pickIdleVariant();
    const UmpirePositionPreset& post = getPositionPresetTable()[size_t(std::clamp(getPostIndex(), 0, 5))];
    const Vector2 facing = normalizeSafe(Vector2(-post.mX, -post.mY));
    Vector3 position(post.mX, post.mY, post.mZ);
    if (isHomePlateUmpire()) {
        const GameStateRoot* game = root();
        // With the flag set the plate umpire stands at (-3.4, -2.6), otherwise, or without a game
        // state, at (-2.6, -3.4). The facing was computed from the unshifted post and stays the
        // same.
        const float shift = game && game->getTeams().mBattingHandFlag ? kHomePlateShift : -kHomePlateShift;
        position = Vector3(post.mX - shift, post.mY + shift, post.mZ);
    }
    warpTo(position, facing);
}

// The variant is remembered even if the state machines are missing, because watchPlay uses it to
// find the family to switch.
void UmpireSim::pickIdleVariant()
{
    UmpireStateMachineData& data = getUmpireData();
    mIdleVariant = randomChoice(getGlobalRandomState(), kIdleVariantCount);
    if (!data.topStates || !data.idles)
        return;
    data.topStates->setStateById(kUmpireIdles);
    data.idles->setState(mIdleVariant);
    Animation::BTFSMNode* family = data.idleFamilies[mIdleVariant];
    if (!family)
        return;
    family->clearQueue();
    family->setMode(true);
    // Starts in state 0 and queues 1 and then 0 again; state 2 is kept for watchPlay.
    family->setState(0);
    family->queueStateByIndex(1, 1.0f, 0.0f, kIdleQueueBlend_s);
    family->queueStateByIndex(0, 1.0f, 0.0f, kIdleQueueBlend_s);
}

void UmpireSim::watchPlay()
{
    Animation::BTFSMNode* family = getUmpireData().idleFamilies[mIdleVariant];
    if (!family)
        return;
    // The queued idles must go first, or they would take the umpire out of the watching state.
    family->clearQueue();
    family->setMode(false);
    family->setStateWithParam(2, kCallBlend_s);
}

void UmpireSim::onWatchPlay(float) { watchPlay(); }

// The flag goes up at once, even when the walk is delayed, so that no gesture, turn or dodge
// begins in between.
void UmpireSim::stepAside(const Vector2& target, float delay_s)
{
    mStepTargetX = target.getX();
    mStepTargetY = target.getY();
    mIsSteppingAside = true;
    if (delay_s <= 0.0f)
        walkToStepTarget(0.0f);
    else if (Game::SimulationComponent* owner = getOwner())
        owner->connectOnce(delay_s, &UmpireSim::walkToStepTarget, this, true);
}

void UmpireSim::walkToStepTarget(float)
{
    Physics::CharacterController* controller = getController();
    if (!controller)
        return;
    // The point is kept in the member path, not in a local, because the provider is given a
    // pointer to it. Resetting the count drops the previous target.
    Vector<Physics::PathPoint>& path = getPath();
    path.setCount(0);
    path.add(Physics::PathPoint(Vector3(mStepTargetX, mStepTargetY, 0.0f), Vector2(0.0f, 0.0f), 1.0f));
    getPathProvider().setPath({&path[0], path.getCount()});
    controller->followPath(&getPathProvider(), false);
}

// Requests the gesture and the voice together without delay; the gesture may still be held back by
// a step aside.
void UmpireSim::call(int32_t stateId, uint32_t voice, bool returnToIdle)
{
    requestAnimation(0.0f, stateId, returnToIdle);
    requestVoice(0.0f, voice);
}

// Finishes a step aside or looks for a ball to dodge, then turns the umpire towards a live ball.
// Does nothing without a controller or a ball.
void UmpireSim::updateMotion(float)
{
    Physics::CharacterController* controller = getController();
    const GameStateRoot* game = root();
    const Ball* ball = game ? game->getBall().mBall : nullptr;
    if (!controller || !ball)
        return;
    const Vector2 me = controller->getPosition2d();
    if (mIsSteppingAside) {
        // The path check keeps a delayed walk from counting as finished before it has begun.
        if (controller->isFollowingPath() && controller->hasReachedEndOfPath(kStepArrival)) {
            controller->clearPath();
            controller->clearDesiredVelocity();
            mIsSteppingAside = false;
        }
    } else if (!isPlayingRequestedAnimation()) {
        const uint32_t state = ball->getStateNumber();
        const Vector3 at = ball->getPosition();
        const Vector3 velocity = ball->getLinearVelocity();
        // A batted ball is always considered, a thrown one only when it is at least 20 m from the
        // middle of the diamond, so ordinary infield throws do not make umpires jump.
        const bool inFlight =
            state == Ball::kHit || (state == Ball::kThrown && length(horizontal(at) - kDiamondCentre) >= kDodgeMinimumFromCentre);
        if (inFlight && at.getZ() < kDodgeMaximumHeight && velocity.getZ() < kDodgeMaximumRise) {
            const Vector2 toMe = normalizeSafe(me - horizontal(at));
            // Speed of the ball towards the umpire; a ball moving away gives a negative value and
            // is ignored.
            const float closing = dot(toMe, horizontal(velocity));
            if (closing > kDodgeClosingSpeed) {
                // The nearest point of the ball's line of flight.
                const Vector2 flight = horizontal(velocity);
                // Time until the ball is closest, never in the past. The division is sound because
                // a closing speed above 1 means the horizontal velocity is not zero.
                const float t = std::max(0.0f, dot(me - horizontal(at), flight) / lengthSqr(flight));
                const Vector2 w = horizontal(at) + flight * t - me;
                const float miss = length(w);
                // For an umpire at (20, 0) and a ball at (0, 1) flying at (30, 0), t is 0.67, w is
                // (0, 1) and the miss 1 m. The ball is 0.67 s away, under the 0.8 s limit, so he
                // steps 2.5 m to (20, -2.5), which is 3.5 m from the line of flight.
                if (miss < kDodgeMissDistance && length(horizontal(at) - me) / closing < kDodgeWarning_s)
                    stepAside(me - normalizeSafe(w) * (kDodgeClearance - miss), 0.0f);
            }
        }
    }
    const uint32_t state = ball->getStateNumber();
    // Also leaves when a dodge has just begun above; otherwise the clearPath below would wipe out
    // the new walk in the same update.
    if (mIsSteppingAside || (state != Ball::kHeld && state != Ball::kThrown && state != Ball::kHit))
        return;
    const Vector3 at = ball->getPosition();
    const Vector2 toBall = normalizeSafe(horizontal(at) - me);
    UmpireStateMachineData& data = getUmpireData();
    if (controller->getHeadingToTarget(at.getX(), at.getY(), false) > kTurnThreshold && !isPlayingRequestedAnimation()) {
        if (data.topStates)
            data.topStates->setStateByIdWithParam(kMovement, kCallBlend_s);
        // The push towards the ball shrinks as he gains speed: at a speed fraction of 0.2 it is
        // 0.4, and from 0.6 on it is zero, so he turns without running off.
        controller->setDesiredVelocity(toBall * std::max(0.0f, kTurnSpeed - controller->getSpeedFraction()));
        controller->setDesiredFacing(toBall);
    } else {
        controller->clearPath();
        controller->clearDesiredVelocity();
    }
}

// Hides the umpire 10 m below the ground and out of the physics world until an event sends him to
// his post.
void UmpireSim::onGameStarting(GameStarting)
{
    warpTo(Vector3(0.0f, 0.0f, -10.0f), Vector2(1.0f, 0.0f));
    if (Physics::CharacterController* controller = getController())
        controller->removeFromWorld();
}

void UmpireSim::onHalfInningStarting(HalfInningStarting) { returnToPost(); }

void UmpireSim::onAtBatStarting(AtBatStarting) { returnToPost(); }

void UmpireSim::onPlayStarting(PlayStarting)
{
    setPlaying(true);
    returnToPost();
}

// Pending calls and walks must not fire in the next play. Clearing the playing flag also stops the
// fielded and thrown handlers from touching the look-at node.
void UmpireSim::onPlayEnding(PlayEnding)
{
    cancelPending(true);
    mIsSteppingAside = false;
    setPlaying(false);
}

void UmpireSim::onPitchStarted(PitchStarted event)
{
    // A random share of the time up to 0.3 s before release, so the umpires do not all settle
    // together: with 1.5 s to release and r = 0.5 he starts watching after 0.6 s.
    const float r = randomFloat01(getGlobalRandomState());
    if (Game::SimulationComponent* owner = getOwner())
        owner->connectOnce(r * (event.timeToRelease - kWatchLead_s), &UmpireSim::onWatchPlay, this, true);
}

void UmpireSim::onCinematicStarting(CinematicStarting event)
{
    const GameStateRoot* game = root();
    switch (event.kind) {
    case kNewBatterCinematic:
        if (isHomePlateUmpire() && game) {
            const GameStateSituation& situation = game->getSituation();
            const TeamBox& box = game->getStatistics().getBox(situation.isHomeBatting() ? 0 : 1);
            // A single entry means the batting side's first plate appearance, so later batters do
            // not bring the call again.
            if (box.mPlateAppearances.size() == 1) {
                requestAnimation(1.0f, kUmpirePlayBall, true);
                requestVoice(1.0f, kPlayBallVoice);
            }
        }
        break;
    case kHomeRunCinematic:
        // Only the first-base umpire signals the home run. The plate umpire is moved back from the
        // plate and the others just change their idle.
        if (getPostIndex() == kFirstBaseUmpire) {
            requestAnimation(2.0f, kUmpireHomeRun, true);
        } else if (isHomePlateUmpire()) {
            warpTo(Vector3(-3.5f, -3.5f, 0.0f), normalizeSafe(Vector2(1.0f, 1.3f)));
            pickIdleVariant();
        } else {
            pickIdleVariant();
        }
        break;
    case kGroundRuleDoubleCinematic:
        if (getPostIndex() == kSecondBaseUmpire)
            requestAnimation(1.5f, kUmpireGroundRuleDouble, true);
        break;
    case kGameEndCinematic:
        setVisible(false, false);
        break;
    default:
        break;
    }
}

void UmpireSim::onCinematicEnding(CinematicEnding) { cancelPending(false); }

void UmpireSim::callCloseBall()
{
    const GameStateRoot* game = root();
    if (!game)
        return;
    const float h = game->getBall().mPitchLocation[0];
    const float v = game->getBall().mPitchLocation[1];
    if (std::fabs(h) > std::fabs(v)) {
        // The side counts relative to the batter: h = 0.6 with the flag set gives kBallWideVoice,
        // h = -0.6 the other one.
        if (std::fabs(h) - kZoneHalfWidth < kCloseBallMargin)
            requestVoice(0.0f, (h > 0.0f) == game->getTeams().mBattingHandFlag ? kBallWideVoice : kBallWideOtherVoice);
    } else if (std::fabs(v) - kZoneHalfHeight < kCloseBallMargin) {
        requestVoice(0.0f, v > 0.0f ? kBallHighVoice : kBallLowVoice);
    }
}

void UmpireSim::onBallRuled(BallRuled event)
{
    // The fourth ball is left to onBaseOnBallsRuled, so that two voices do not compete for the one
    // slot.
    if (event.balls < 4 && isHomePlateUmpire())
        callCloseBall();
}

void UmpireSim::onBallHit(BallHit)
{
    if (Animation::BTFSMNode* calls = getUmpireData().calls)
        calls->setStateByIdWithParam(kUmpireIdleHandsHanging, kCallBlend_s);
}

void UmpireSim::onPlayAfterPitch(PlayAfterPitch)
{
    Animation::BTFSMNode* calls = getUmpireData().calls;
    // The plate umpire is left out so that his call on the pitch can play to its end.
    if (!isHomePlateUmpire() && calls)
        calls->setStateByIdWithParam(kUmpireIdleHandsHanging, kCallBlend_s);
}

// Moves the umpire when the ball is due to land within 5 m of him. The look-at node is switched on
// for any hit, even without a prediction.
void UmpireSim::onHitPredictionAvailable(HitPredictionAvailable event)
{
    if (event.prediction) {
        const Vector2 landing = horizontal(event.prediction->contactPoint);
        const Vector2 me = horizontal(getPosition());
        if (length(landing - me) < kStepAsideReach) {
            // Here n points from home to the landing point and p is square to it; he steps along
            // p, away from the ball's side. From (37, 32) with a landing at (40, 30), p is (-0.6,
            // 0.8), the ball lies on the other side, and he goes to (35.2, 34.4).
            const Vector2 n = normalizeSafe(landing);
            const Vector2 p(-n.getY(), n.getX());
            const Vector2 d = normalizeSafe(landing - me);
            Vector2 target = dot(d, p) > 0.0f ? me - p * kStepAsideDistance : me + p * kStepAsideDistance;
            // A line umpire whose step would bring him closer to the outfield's middle backs away
            // from home instead: the left-field one goes from (-1, 75) to about (-1.1, 82).
            if ((getPostIndex() == kLeftFieldUmpire || getPostIndex() == kRightFieldUmpire) &&
                length(target - kOutfieldCentre) < length(me - kOutfieldCentre))
                target = me + normalizeSafe(me) * kLineUmpireRetreat;
            stepAside(target, kStepDelayFactor * event.prediction->contactTime);
        }
    }
    if (Animation::BTLookAtNode* lookAt = getUmpireData().lookAt)
        lookAt->setActive(true, kLookBlend_s);
}

void UmpireSim::onBallFielded(BallFielded)
{
    Animation::BTLookAtNode* lookAt = getUmpireData().lookAt;
    // The node is changed only if it is still active, so the blend is not started a second time;
    // onBallThrown mirrors this.
    if (isPlaying() && lookAt && lookAt->mActive)
        lookAt->setActive(false, kLookBlend_s);
}

void UmpireSim::onBallThrown(BallThrown)
{
    Animation::BTLookAtNode* lookAt = getUmpireData().lookAt;
    if (isPlaying() && lookAt && !lookAt->mActive)
        lookAt->setActive(true, kLookBlend_s);
}

void UmpireSim::onStrikeRuled(StrikeRuled event)
{
    // The third strike belongs to onStrikeoutRuled, and a foul strike gets no strike call here.
    if (event.strikes < 3 && event.kind != kFoulStrike && isHomePlateUmpire())
        call(kUmpireStrikeCall, event.kind == kCalledStrike ? kCalledStrikeVoice : kStrikeVoice);
}

// A strikeout that was not a called one gets the casual out. A called one gets a random gesture,
// or the extreme one when mTwoOutsBasesLoaded is set.
void UmpireSim::onStrikeoutRuled(StrikeoutRuled event)
{
    if (!isHomePlateUmpire())
        return;
    if (event.kind != kCalledStrike) {
        call(kUmpireOutCasual, kStrikeoutSwingingVoice);
        return;
    }
    const GameStateRoot* game = root();
    if (game && game->getSituation().mTwoOutsBasesLoaded) {
        requestVoice(0.0f, kCalledStrikeoutLoadedVoice);
        // No idle is queued after this gesture, unlike after the other strikeout calls.
        requestAnimation(0.0f, kUmpireStrikeoutExtreme, false);
        return;
    }
    requestVoice(0.0f, kCalledStrikeoutVoice);
    const uint32_t pick = randomChoice(getGlobalRandomState(), uint32_t(UmpireStateMachineData::strikeoutCalls.size()));
    requestAnimation(0.0f, UmpireStateMachineData::strikeoutCalls[pick], true);
}

void UmpireSim::onBaseOnBallsRuled(BaseOnBallsRuled)
{
    if (isHomePlateUmpire())
        call(kUmpireTakeYourBase, kTakeYourBaseVoice);
}

void UmpireSim::onHitByPitchRuled(HitByPitchRuled)
{
    if (isHomePlateUmpire())
        call(kUmpireTakeYourBase, kTakeYourBaseVoice);
}

void UmpireSim::onInfieldFlyRuled(InfieldFlyRuled)
{
    if (isHomePlateUmpire())
        call(kUmpireOutAggressive, kInfieldFlyVoice);
}

void UmpireSim::onOutSignaled(OutSignaled event)
{
    if (event.umpireSlot != getPostIndex())
        return;
    const int32_t animation =
        event.strength < 0.35f ? kUmpireOutCasual : (event.strength < 0.7f ? kUmpireOutAggressive : kUmpireOutExtreme);
    call(animation, kOutVoice);
}

void UmpireSim::onSafeSignaled(SafeSignaled event)
{
    if (event.umpireSlot == getPostIndex())
        call(event.strength < 0.5f ? kUmpireSafeCasual : kUmpireSafeAggressive, kSafeVoice);
}

// Heard by the plate umpire only, who picks the line umpire and posts the signal for him.
void UmpireSim::onFairBallRuled(FairBallRuled)
{
    const GameStateRoot* game = root();
    const Ball* ball = game ? game->getBall().mBall : nullptr;
    if (!ball)
        return;
    const Vector2 at = ball->getGroundPosition();
    const int32_t umpire = chooseLineUmpire(at.getX(), at.getY());
    // Stricter than chooseLineUmpire, which accepts 10 m: a fair ball at (8, 20) gets no signal,
    // while one at (4, 50) is signalled by the left-field umpire.
    if (umpire != kNoUmpire && (at.getX() < kFairSignalLine || at.getY() < kFairSignalLine))
        game->post(FairSignaled(umpire));
}

// No 6 m limit applies here. The third-base line is tested first, so a foul behind the plate at
// (-5, -5) goes to the third-base umpire and one at (30, -4) to the first-base umpire.
void UmpireSim::onFoulBallRuled(FoulBallRuled)
{
    const GameStateRoot* game = root();
    const Ball* ball = game ? game->getBall().mBall : nullptr;
    if (!ball)
        return;
    const Vector2 at = ball->getGroundPosition();
    const int32_t umpire = chooseLineUmpire(at.getX(), at.getY());
    if (umpire != kNoUmpire)
        game->post(FoulSignaled(umpire));
}

// He points with the arm on the side of fair ground. On the third-base side that is +x, to his
// right when he faces +y; on the first-base side it is +y, to his right when he faces -x.
void UmpireSim::onFairSignaled(FairSignaled event)
{
    if (event.umpireSlot != getPostIndex())
        return;
    const Physics::CharacterController* controller = getController();
    const Vector2 facing = controller ? controller->getForward2d() : Vector2(1.0f, 0.0f);
    const bool thirdBaseSide = getPostIndex() == kThirdBaseUmpire || getPostIndex() == kLeftFieldUmpire;
    const bool right = thirdBaseSide ? facing.getY() > 0.0f : facing.getX() <= 0.0f;
    call(right ? kUmpireFairBallRight : kUmpireFairBallLeft, kFairVoice);
}

void UmpireSim::onFoulSignaled(FoulSignaled event)
{
    if (event.umpireSlot == getPostIndex())
        call(kUmpireFoulBall, kFoulVoice);
}

} // namespace Vornak::dov
