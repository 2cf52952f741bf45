/*
 * Takes the pitcher through one pitch as a chain of one-shot timers on his actor, each callback
 * setting the next phase or timer. `onPlayStarting` chooses the routine by the runners on base,
 * and `startPitch` turns a controller's request into a delivery, or keeps it pending until the
 * coming set is done. The phase lives in the game state's controls, not in this class, so
 * controllers and the pitcher see the same value. What `releasePitch` throws is made from the
 * controls, the aim error and his ratings as they stand at that moment. Since the timers call back
 * into this object, `exit` and `onPlayerChanged` must cancel them.
 */
#include "game/players/pitching/Pitching.h"

#include <array>

#include "base/GlobalRandomState.h"
#include "events/GameEventCodes.h"
#include "game/SimulationComponent.h"
#include "game/animation/BTFSMNode.h"
#include "game/animation/BTLinearBlendNode.h"
#include "game/animation/BTMixNode.h"
#include "game/animation/BTRandNode.h"
#include "game/match/ball/Ball.h"
#include "game/match/computer/GamePressure.h"
#include "game/match/computer/PitchSelection.h"
#include "game/match/computer/PitchingRules.h"
#include "game/match/flight/PitchDelivery.h"
#include "game/match/setup/MatchEffects.h"
#include "game/match/state/GameStateBall.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateSituation.h"
#include "game/match/state/RunnerTable.h"
#include "game/players/BaseballPlayerSim.h"
#include "game/season/teams/Lineup.h"
#include "game/season/teams/PlayerRatings.h"

namespace Vornak::dov {

using Vectormath::Scalar::Aos::Vector2;
using Vectormath::Scalar::Aos::Vector3;
namespace Id = AnimationId;

namespace {

constexpr float kIdleExtraOdds = 0.3f;
constexpr float kCrossfade_s = 0.2f;
constexpr float kStretchCrossfade_s = 0.15f;
constexpr float kPitcherTimeScale = 1.5f;
constexpr float kDeliveryTimeScale = 1.3f;
// Tempos run from 0 to 4, so this step spreads them over a blend value from 0 to 1: tempo 3 gives
// 0.75.
constexpr float kTempoStep = 0.25f;
// After the pitch he heads for the spot between the mound and first base.
constexpr float kCoverX = 18.0f;
constexpr float kCoverY = 10.0f;

// Humans in the match, both sides' slots.
uint32_t humanCount(const GameStateTeams& teams)
{
    uint32_t count = 0;
    for (const GameStateTeamRecord* side : {&teams.getHome(), &teams.getAway()}) {
        // A side without a team adds nothing, so the count also works before both teams are set.
        if (!side->mTeam)
            continue;
        for (const UserSlot& slot : side->mTeam->mSlots)
            count += slot.isEmpty() ? 0 : 1;
    }
    return count;
}

// Humans on both sides: nobody's pitch gets a random control error.
bool isVersusGame(const GameStateTeams& teams) { return teams.getHome().hasUser() && teams.getAway().hasUser(); }

} // namespace

// Runs the base state's entry first, then dresses the player, fixes his personal animation
// variants for as long as the state lasts, and registers this state in the teams as the one now
// pitching.
void Pitching::enter(PlayerStateId previous, const StateEntryParams& params)
{
    Defense::enter(previous, params);
    BaseballPlayerSim& player = *mPlayer;
    player.setOutfit(0);
    player.setHandItems(true, false);
    const bool mirrored = isMirrored();
    PlayerStateMachineData* animation = player.animation();
    if (animation) {
        animation->setMirrored(mirrored);
        if (animation->pitcher)
            animation->pitcher->mTimeScaleFactor = kPitcherTimeScale;
        if (animation->setReadyIdle)
            animation->setReadyIdle->setForceFinishTimes(0.5f, 3.0f);
    }
    // A few per-player numbers feed several choices, so the same pitcher keeps the same habits.
    // With style 6 and clip 17 he gets wind-up style 2, signal variant 0, wind-up clip 5 and
    // stretch variant 2.
    const int32_t style = player.uniqueAnimation(4);
    const int32_t clip = player.uniqueAnimation(5);
    mWindUpStyle = style & 3;
    mWindUpClip = clip % 12;
    mSignalVariant = style & 1;
    mStretchVariant = clip % 5;
    mDeliveryTempo = player.uniqueAnimation(6) % 5;
    if (GameStateRoot* root = getGameStateRoot()) {
        GameStateTeams& teams = root->getTeams();
        // A raw pointer to this state is published here; `exit` has to take it back before the
        // state goes away. The hand flag beside it is what `enableRunnerLooks` reads later to
        // choose sides.
        teams.mCurrentPitching = this;
        teams.mPitchingHandFlag = mirrored;
    }
    if (FielderRecord* fielder = record())
        fielder->mUpdated = true;
}

void Pitching::exit(PlayerStateId next)
{
    Defense::exit(next);
    cancelTimers();
    // Cancelling the timers also drops the one that would have handed the trail back, so a trail
    // still held must be released here.
    releaseMatchEffect(mPitchTrail);
    mPlayer->hideSelectionMarker();
    // Cleared only while it still points at this state: if another pitcher has already entered,
    // his registration must survive this exit.
    if (GameStateRoot* root = getGameStateRoot(); root && root->getTeams().mCurrentPitching == this)
        root->getTeams().mCurrentPitching = nullptr;
}

// Holds one line for each callback this class connects with `connectOnce`. A new timed step needs
// its line here too, or it could still fire after the state has been left.
void Pitching::cancelTimers()
{
    Game::SimulationComponent& actor = *mPlayer->getOwner();
    actor.disconnectTick(&Pitching::onTakingSignDone, this);
    actor.disconnectTick(&Pitching::onComingSetDone, this);
    actor.disconnectTick(&Pitching::releasePitch, this);
    actor.disconnectTick(&Pitching::createPitchTrail, this);
    actor.disconnectTick(&Pitching::releasePitchEffect, this);
    actor.disconnectTick(&Pitching::playPitchSound, this);
    actor.disconnectTick(&Pitching::ballToThrowingHand, this);
}

// Carries over the wind-up choice and the pending request when the other player is also in the
// pitching state; with any other state the cast gives null and both flags keep their values.
// Timers of the routine are then dropped, and the fielder record is pointed at this player.
void Pitching::onPlayerChanged(BaseballPlayerSim& other)
{
    if (const auto* previous = dynamic_cast<const Pitching*>(&other.currentState())) {
        mFromWindUp = previous->mFromWindUp;
        mPitchPending = previous->mPitchPending;
    }
    cancelTimers();
    if (FielderRecord* fielder = record())
        fielder->mPlayer = mPlayer;
}

bool Pitching::isMirrored() const { return mPlayer->throwsLeftHanded(); }

// Without a game state the phase reads as `Idle`, and `setPhase` does nothing.
PitchPhase Pitching::phase() const
{
    const GameStateRoot* root = getGameStateRoot();
    return root ? root->getControls().mPitchPhase : PitchPhase::Idle;
}

void Pitching::setPhase(PitchPhase phase)
{
    if (GameStateRoot* root = getGameStateRoot())
        root->getControls().mPitchPhase = phase;
}

// The runner count is read once, here, and the result is kept in `mFromWindUp`, so the delivery
// later matches the routine he began with. No runners means idle and wind-up; one or more means
// sign, coming set and stretch.
void Pitching::onPlayStarting(PlayStarting)
{
    resetToFieldingSpot();
    GameStateRoot* root = getGameStateRoot();
    if (!root)
        return;
    mFromWindUp = root->getSituation().mRunnerCount == 0;
    if (mFromWindUp)
        beginIdle();
    else
        beginTakingSign();
    const GameStateSituation& situation = root->getSituation();
    setMood(mPlayer->face(), pressureMood(situationPressure(situation) + pitchingPressure(situation)), false);
    const GameStateTeams& teams = root->getTeams();
    // The marker tells human players apart, so it appears only with more than one human in the
    // match and a human in the pitching slot.
    const UserSlot& owner = teams.getSlot(UserRole::Pitching);
    if (humanCount(teams) > 1 && !owner.isEmpty())
        mPlayer->showSelectionMarker(owner.mUser, 1.2f, -0.05f);
}

// Plays the wind-up style's basic idle, in about three cases of ten after one extra clip. No timer
// is set: he stays in `Idle` until a pitch is asked for.
void Pitching::beginIdle()
{
    setPhase(PitchPhase::Idle);
    RandomState& random = getGlobalRandomState();
    PlayerStateMachineData* animation = mPlayer->animation();
    const bool extra = randomFloat01(random) < kIdleExtraOdds;
    // Clips come in groups of four per style, the basic idle first and three extras after it.
    // Style 2 has its basic idle at 8 and, when the draw gives 1, plays extra clip 10. The second
    // random draw is made only when an extra is wanted.
    const int32_t first = mWindUpStyle * 4;
    const int32_t extraClip = extra ? first + int32_t(randomChoice(random, 3)) + 1 : 0;
    if (animation && animation->topStates && animation->pitcher && animation->pitcherIdles) {
        animation->topStates->setStateById(Id::kPitcher);
        animation->pitcher->setStateById(Id::kPitcherIdles);
        // The extra clip starts at once and the basic idle is queued behind it with a crossfade.
        // Without an extra the node is emptied first, so the queued idle has nothing to fade from
        // and gets a crossfade of zero.
        if (extra)
            animation->pitcherIdles->setStateWithParam(uint32_t(extraClip), kCrossfade_s);
        else
            animation->pitcherIdles->clearState();
        // A tired pitcher breathes faster.
        const float breathing = 0.5f + 1.5f * mPlayer->rosterEntry().mSkills.mFatigue;
        // Fatigue 0 gives a breathing value of 0.5, and fatigue 1 gives 2.0.
        animation->pitcherIdles->queueStateByIndex(uint32_t(first), breathing, 0.0f, extra ? kCrossfade_s : 0.0f);
    }
    // Styles 1 and 2 wait with the ball already in the throwing hand. Styles 0 and 3 keep it in
    // the glove, and the timer set in `beginDeliveryFromWindUp` moves it across.
    if (mWindUpStyle == 1 || mWindUpStyle == 2)
        mPlayer->attachBallToThrowingHand();
    else
        mPlayer->attachBallToGloveHand();
}

// First step of the routine with runners on. A request left over from before is dropped, so only
// one made from now on can start the pitch by itself once he is set.
void Pitching::beginTakingSign()
{
    setPhase(PitchPhase::TakingSign);
    mPitchPending = false;
    PlayerStateMachineData* animation = mPlayer->animation();
    if (animation && animation->topStates && animation->pitcher) {
        animation->topStates->setStateById(Id::kPitcher);
        animation->pitcher->setStateById(Id::kSigns);
        if (animation->signIdles)
            animation->signIdles->setState(uint32_t(mSignalVariant));
    }
    // One draw picks the answer to the sign: below 0.5 a nod, below 0.75 a shake followed by a
    // nod, otherwise no gesture. The wait grows with the gesture: about 0.43 s for a nod, 0.77 s
    // for shake and nod, 0.1 s for none. A draw of 0.6 therefore shakes, nods and goes on after
    // 0.77 s.
    const float r = randomFloat01(getGlobalRandomState());
    float gesture_s = 0.0f;
    if (r < 0.5f) {
        gesture_s = 1.0f / 3.0f;
        if (animation && animation->signAnswers)
            animation->signAnswers->setStateById(Id::kSignNod);
    } else if (r < 0.75f) {
        gesture_s = 2.0f / 3.0f;
        if (animation && animation->signAnswers) {
            animation->signAnswers->setStateById(Id::kSignShake);
            animation->signAnswers->queueState(Id::kSignNod);
        }
    }
    mPlayer->attachBallToThrowingHand();
    mPlayer->getOwner()->connectOnce(gesture_s + kAfterGesture_s, &Pitching::onTakingSignDone, this, true);
}

// Second step: he comes set, and `onComingSetDone` follows after two thirds of a second whether or
// not there is an animation tree.
void Pitching::onTakingSignDone(float)
{
    setPhase(PitchPhase::ComingSet);
    PlayerStateMachineData* animation = mPlayer->animation();
    if (animation && animation->pitcher) {
        animation->pitcher->setStateById(Id::kComeSet);
        if (animation->comeSet)
            animation->comeSet->setState(uint32_t(mSignalVariant));
    }
    // With a pitch already waiting, the set idles are not queued, since the delivery begins as
    // soon as he is set.
    if (!mPitchPending && animation && animation->pitcher) {
        animation->pitcher->queueState(Id::kSetIdles);
        // Set, he breathes and glances at the runners in turn until the pitch.
        if (animation->setIdles) {
            animation->setIdles->clearState();
            animation->setIdles->setMode(true);
            animation->setIdles->queueState(Id::kSetReadyIdle);
            animation->setIdles->queueState(Id::kSetReadyLooks);
        }
        if (animation->setReadyLooks)
            enableRunnerLooks(*animation->setReadyLooks);
    }
    mPlayer->getOwner()->connectOnce(kComingSet_s, &Pitching::onComingSetDone, this, true);
}

void Pitching::enableRunnerLooks(Animation::BTRandNode& looks) const
{
    const GameStateRoot* root = getGameStateRoot();
    if (!root)
        return;
    // Glances over the shoulder: the bases on his glove side first, second base, then the other side.
    const std::array<bool, 3> occupied = root->getRunnerTable().getOccupiedBases();
    const bool left = root->getTeams().mPitchingHandFlag;
    // Choices are enabled only for occupied bases. With a runner at index 2 alone, a right-hander
    // gets only choice 2 and a left-hander only choice 0; the middle choice is the same for both.
    looks.setChoiceEnabled(0, occupied[left ? 2 : 0]);
    looks.setChoiceEnabled(1, occupied[1]);
    looks.setChoiceEnabled(2, occupied[left ? 0 : 2]);
}

void Pitching::onComingSetDone(float)
{
    // The phase must be `Set` before `startPitch` is called: still in `ComingSet`, it would only
    // mark the request pending again and nothing would be thrown.
    setPhase(PitchPhase::Set);
    if (mPitchPending)
        startPitch();
}

// Either begins the delivery and schedules its timed steps, or remembers the request when the
// phase does not allow a pitch.
void Pitching::startPitch()
{
    GameStateRoot* root = getGameStateRoot();
    if (!root)
        return;
    root->getTeams().mPlayStarted = false;
    const PitchPhase now = phase();
    // A request during the sign or the coming set is kept in `mPitchPending`; `onComingSetDone`
    // then calls this method again, and that time it passes.
    if (now != PitchPhase::Idle && now != PitchPhase::Set) {
        mPitchPending = true;
        return;
    }
    mPitchPending = false;
    // One release time feeds the event and the timers below, so they all agree on the moment the
    // ball leaves. For a release at 1.0 s the trail appears at 0.75 s, the sound starts at 0.8 s
    // and the trail is handed back at 0.95 s.
    const float release_s = deliveryTime(mFromWindUp);
    if (mFromWindUp)
        beginDeliveryFromWindUp();
    else
        beginDeliveryFromStretch();
    root->post(PitchStarted(release_s));
    Game::SimulationComponent& actor = *mPlayer->getOwner();
    actor.connectOnce(release_s, &Pitching::releasePitch, this, true);
    actor.connectOnce(release_s - kTrailLead_s, &Pitching::createPitchTrail, this, true);
    actor.connectOnce(release_s - kTrailReturnLead_s, &Pitching::releasePitchEffect, this, true);
    actor.connectOnce(release_s - kPitchSoundLead_s, &Pitching::playPitchSound, this, true);
}

void Pitching::beginDeliveryFromWindUp()
{
    setPhase(PitchPhase::Delivering);
    PlayerStateMachineData* animation = mPlayer->animation();
    if (animation && animation->pitcher) {
        animation->pitcher->setStateByIdWithParam(Id::kPitchMix, kCrossfade_s);
        if (animation->pitches)
            animation->pitches->setState(uint32_t(mWindUpStyle));
        // Twelve clips per style lie one after another: style 2 with clip 5 plays variant 29.
        if (animation->pitchVariants)
            animation->pitchVariants->setState(uint32_t(mWindUpClip + 12 * mWindUpStyle));
        if (animation->pitchArmAngle)
            animation->pitchArmAngle->mBlendValue = float(mDeliveryTempo) * kTempoStep;
        if (animation->pitchMix)
            animation->pitchMix->mTimeScaleFactor = kDeliveryTimeScale;
    }
    // Needed for the styles that idle with the ball in the glove; it must be in the throwing hand
    // well before the release.
    mPlayer->getOwner()->connectOnce(kBallToHandDelay_s, &Pitching::ballToThrowingHand, this, true);
}

// Needs no timer for the ball, because `beginTakingSign` has already put it in the throwing hand.
void Pitching::beginDeliveryFromStretch()
{
    setPhase(PitchPhase::Delivering);
    PlayerStateMachineData* animation = mPlayer->animation();
    if (animation && animation->pitcher) {
        animation->pitcher->setStateByIdWithParam(Id::kSetPitchMix, kStretchCrossfade_s);
        if (animation->setPitchVariants)
            animation->setPitchVariants->setState(uint32_t(mStretchVariant));
        if (animation->setArmAngle)
            animation->setArmAngle->mBlendValue = float(mDeliveryTempo) * kTempoStep;
    }
}

void Pitching::ballToThrowingHand(float) { mPlayer->attachBallToThrowingHand(); }

// The trail follows the ball from the pitcher's hand.
void Pitching::createPitchTrail(float)
{
    GameStateRoot* root = getGameStateRoot();
    // A trail already held is kept, since a second spawn would overwrite the only handle to the
    // first.
    if (mPitchTrail || !root || !root->getBall().mBall)
        return;
    mPitchTrail = spawnMatchEffect(findMatchEffect(kPitchTrailEffect), root->getBall().mBall->getWorldMatrix());
}

// The effect goes back to the pool just before the release, and the handle is cleared.
void Pitching::releasePitchEffect(float) { releaseMatchEffect(mPitchTrail); }

// Sounds at the ball, or at the pitcher when there is no ball.
void Pitching::playPitchSound(float)
{
    const GameStateRoot* root = getGameStateRoot();
    const Ball* ball = root ? root->getBall().mBall : nullptr;
    mPlayer->getSoundSink().playParameterSoundAt(kPitchSound, ball ? ball->getPosition() : mPlayer->position(),
                                                 "ThrowVelocity", currentRatings(mPlayer->rosterEntry()).mVelocity);
}

Vector3 Pitching::releasePoint() const
{
    const GameStateRoot* root = getGameStateRoot();
    const Ball* ball = root ? root->getBall().mBall : nullptr;
    // The ball's position counts only while somebody holds it. Otherwise the point is the
    // pitcher's own ground position raised to the held height.
    if (ball && ball->getHolder())
        return ball->getPosition();
    const Vector2 where = mPlayer->position2d();
    return Vector3(where.getX(), where.getY(), Ball::kHeldHeight);
}

// Settles the aim error, works out the pitch, then lets go of the ball and hands it to
// `PitchDelivery`.
void Pitching::releasePitch(float)
{
    GameStateRoot* root = getGameStateRoot();
    if (!root)
        return;
    setPhase(PitchPhase::Released);
    const GameStateControls& controls = root->getControls();
    const GameStateTeams& teams = root->getTeams();
    Vector2 error(0.0f, 0.0f);
    // A human pitching to the computer gets the miss from the aiming minigame: aim 0.3 against
    // target 0.2 shifts the pitch by 0.1 on that axis. Otherwise, unless both teams have a human,
    // the error is random and depends on the pitcher's accuracy. With humans on both sides it
    // stays zero.
    if (teams.isUserPlaying(UserRole::Pitching) && !teams.isUserPlaying(UserRole::Batting)) {
        const PitchingInput& aim = controls.mPitchingInput;
        error = Vector2(aim.mMinigameAim[0] - aim.mMinigameTarget[0], aim.mMinigameAim[1] - aim.mMinigameTarget[1]);
    } else if (!isVersusGame(teams)) {
        error = randomAimError(getGlobalRandomState(), currentRatings(mPlayer->rosterEntry()).mAccuracy);
    }
    const bool mirrored = isMirrored();
    const PitchSelection pitch =
        computePitchParameters(mirrored, controls.mPitchTarget[0] + error.getX(), controls.mPitchTarget[1] + error.getY(),
                               controls.mPitchDirection[0], controls.mPitchDirection[1]);
    // Must be read before `detachBall`, because `releasePoint` uses the ball's position only while
    // it is held.
    const Vector3 from = releasePoint();
    mPlayer->detachBall();
    PitchDelivery::release(*root, pitch, currentRatings(mPlayer->rosterEntry()), mirrored, controls.mAimMinigameOff,
                           from);
}

// Fatigue is charged when the delivery starts, not at the release, and is written to the roster
// entry, so it outlasts this state and shows in the next idle's breathing.
void Pitching::onPitchStarted(PitchStarted)
{
    LineupEntry& entry = mPlayer->rosterEntry();
    entry.mSkills.mFatigue = fatigueAfterPitch(entry.mSkills.mFatigue, entry.mSecondaryPositionID, mPlayer->getMojo());
}

// This ruling and the two below each take one draw from the global random state, so their order
// affects the draws that come after.
void Pitching::onStrikeoutRuled(StrikeoutRuled event)
{
    mPlayer->addMojo(strikeoutMojoDelta(event.kind, randomFloat01(getGlobalRandomState())));
}

void Pitching::onBaseOnBallsRuled(BaseOnBallsRuled)
{
    mPlayer->addMojo(walkMojoDelta(randomFloat01(getGlobalRandomState())));
}

void Pitching::onHitByPitchRuled(HitByPitchRuled)
{
    mPlayer->addMojo(hitByPitchMojoDelta(randomFloat01(getGlobalRandomState())));
}

void Pitching::onPlayAfterPitch(PlayAfterPitch)
{
    MoveRequest request;
    request.targetX = kCoverX;
    request.targetY = kCoverY;
    request.headingX = -0.5f;
    request.headingY = 1.0f;
    request.speed = 0.8f;
    mPlayer->moveTo(request);
    reassessAfter(kCoverReassess_s);
}

// Nothing happens per time step: this state moves on through events and one-shot timers.
void Pitching::updateFielding(float) {}

void Pitching::onCinematicStarting(CinematicStarting event)
{
    Defense::onCinematicStarting(event);
    PlayerStateMachineData* animation = mPlayer->animation();
    // Non-null only when the animation data is too, so the branches below may use `animation` once
    // they have checked `top`.
    Animation::BTFSMNode* top = animation ? animation->topStates : nullptr;
    // The outcome test below compares enum values, so it relies on the kinds from
    // `StrikeoutSwinging` to `HitByPitch` standing together in the enum.
    const auto kind = CinematicKind(event.kind);
    if (kind == CinematicKind::NewBatter) {
        if (top) {
            top->setStateById(Id::kFielderIdle);
            if (animation->fielderIdle)
                animation->fielderIdle->setStateById(Id::kFieldingIdle);
        }
        setMood(mPlayer->face(), Mood::kNeutral, false);
    } else if (top && kind >= CinematicKind::StrikeoutSwinging && kind <= CinematicKind::HitByPitch) {
        top->setStateById(Id::kMovement);
    }
}

void Pitching::onCameraAngleChanged(CameraAngleChanged event)
{
    // The two lists share no angle, so once the early return is passed, not a success means a
    // failure. Other angles leave pose, face and mojo report alone.
    const bool success = event.angle == 404 || event.angle == 407;
    const bool fail = event.angle == 409 || event.angle == 411;
    if (!success && !fail)
        return;
    PlayerStateMachineData* animation = mPlayer->animation();
    if (animation && animation->topStates && animation->reactions) {
        animation->topStates->setStateById(Id::kReactions);
        animation->reactions->setStateById(success ? Id::kReactionSuccess : Id::kReactionFail);
    }
    setMood(mPlayer->face(), success ? Mood::kSuccess : Mood::kFailure, false);
    mPlayer->scheduleMojoReport(success ? 0.3f : 0.4f);
}

} // namespace Vornak::dov
