/*
 * Runs one baserunner through a play, from setting off or taking his lead until he scores, is put
 * out or is set back on a base. Rulings, player commands and the runner's own decisions all arrive
 * at setIntention(), which starts the run through mMotion or, during a slide, keeps the order
 * until onSlideEnd(). mBase is the base he holds or has been awarded, mStartBase the one he had
 * when the play began (None for the batter), and mIntention the run under way. mDeciding and
 * mMustRetouch decide whether commands are still obeyed. Delayed steps hang on the owner's ticks,
 * so leaving the state or ending the play has to cancel them.
 */
#include "game/players/offense/Baserunning.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/GlobalRandomState.h"
#include "game/animation/BTFSMNode.h"
#include "game/characters/AnimationNodeIds.h"
#include "game/characters/BaseballCharacter.h"
#include "game/characters/StateMachineData.h"
#include "game/match/field/BasePathGeometry.h"
#include "game/match/setup/MatchEffects.h"
#include "game/match/state/GameStateBall.h"
#include "game/match/state/GameStateControls.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateSituation.h"
#include "game/match/state/GameStateTeams.h"
#include "game/match/state/GameStateTime.h"
#include "game/physics/CharacterController.h"
#include "game/players/BaseballPlayerSim.h"
#include "game/season/teams/Lineup.h"

namespace Vornak::dov {

namespace {

constexpr float kEpsilon = 0.0001f;
constexpr float kStartDelay_s = 0.3f;
constexpr float kWalkBackDelay_s = 0.4f;
constexpr float kCelebrationRunDelay_s = 2.2f;
constexpr int32_t kCelebrationAngle = 415;
constexpr int32_t kFieldedKindReturn = 2;
// Trot and sprint speed factors of the ruled runs.
constexpr float kTrot = 0.8f;
constexpr float kSprint = 1.0f;
constexpr int32_t kLeadIdleClips = 14;
constexpr float kBlend_s = 0.2f;
// A slide ending with the ball this close keeps the runner where he is.
constexpr float kSlideCommandBallDistance = 10.0f;
// The lead off each base, and how much a human batting side's steal attempts shorten it.
constexpr float kLeadSecond = 0.22f;
constexpr float kLeadThird = 0.17f;
constexpr float kLeadOther = 0.12f;
constexpr float kLeadShortening = 0.4f;
constexpr float kMinSpeedShare = 0.4f;

GameStateRoot& root() { return *getGameStateRoot(); }

} // namespace

void Baserunning::initialise() { mMotion.reserve(); }

// The power of 1.5 pulls the draw towards cautious values: 0.25 becomes 0.125 and 0.5 about 0.35,
// while 0 and 1 stay as they are.
float Baserunning::drawAggression() const { return std::pow(randomFloat01(getGlobalRandomState()), 1.5f); }

void Baserunning::enter(PlayerStateId, const StateEntryParams& params)
{
    mTimeToBase = {};
    mIntention = {};
    mPendingIntention = {};
    mStartBase = BaseId::None;
    mBase = params.base;
    mArrivalTime = 0.0f;
    mBallLive = false;
    mMustRetouch = false;
    mControlMode = ControlMode::Ordered;
    mDeciding = true;
    mAdvancing = false;
    mSliding = false;
    mStealing = false;
    mSettingOff = false;
    mAggression = drawAggression();
    mMotion.mController = mPlayer->getController();
    mMotion.clear();
    // Only a starting value: the next updateProgress() measures the real position with this as the
    // previous progress.
    mMotion.mProgress = 0.3f;
    GameStateRoot* live = getGameStateRoot();
    // In a substitution the new man gets no start step and no record of his own: onPlayerChanged()
    // gives him the running state and the old record.
    if (!live || live->getTeams().mSubstitutionInProgress)
        return;
    mPlayer->getOwner()->connectOnce(kStartDelay_s, &Baserunning::onStartStep, this, true);
    mSettingOff = true;
    live->getRunnerTable().add(mPlayer->key(), mPlayer);
    updateRunnerRecord();
}

void Baserunning::cancelTimers()
{
    Game::SimulationComponent& actor = *mPlayer->getOwner();
    actor.disconnectTick(&Baserunning::onStartStep, this);
    actor.disconnectTick(&Baserunning::onLeadStep, this);
    actor.disconnectTick(&Baserunning::onSlideEnd, this);
    actor.disconnectTick(&Baserunning::onWalkBack, this);
    mSettingOff = false;
}

void Baserunning::exit(PlayerStateId)
{
    setSlideDirt(false);
    GameStateRoot* live = getGameStateRoot();
    // The record has to outlive a substitution, because onPlayerChanged() looks it up by the old
    // player and rewrites it.
    if (live && live->getTeams().mSubstitutionInProgress)
        return;
    cancelTimers();
    if (Physics::CharacterController* controller = mPlayer->getController())
        controller->restoreSpeedProfile();
    if (live)
        live->getRunnerTable().remove(mPlayer->key(), mPlayer);
}

void Baserunning::onPlayerChanged(BaseballPlayerSim& other)
{
    const auto& from = static_cast<const Baserunning&>(other.state(PlayerStateId::Baserunning));
    mStartBase = from.mStartBase;
    mBase = from.mBase;
    mArrivalTime = from.mArrivalTime;
    mBallLive = from.mBallLive;
    mControlMode = from.mControlMode;
    mMustRetouch = from.mMustRetouch;
    mTimeToBase = from.mTimeToBase;
    mDeciding = from.mDeciding;
    mAdvancing = from.mAdvancing;
    mSliding = from.mSliding;
    mIntention = from.mIntention;
    mPendingIntention = from.mPendingIntention;
    mLeadIdleQueued = from.mLeadIdleQueued;
    mAggression = from.mAggression;
    const int32_t bats = mPlayer->rosterEntry().mBats;
    mPlayer->setOutfit(bats == 0 || bats == 2 ? 2 : 3);
    // Player and key change together, since exit() removes the record by both.
    if (RunnerRecord* line = root().getRunnerTable().find(&other)) {
        line->player = mPlayer;
        line->key = mPlayer->key();
    }
}

void Baserunning::onStartStep(float)
{
    mSettingOff = false;
    // A ruling may have given the batter a base during the start delay; then he trots there.
    // Without one he sprints for first in mode 1, which carries him through the bag.
    if (mBase != BaseId::None) {
        setIntention(baseProgress(mBase), kTrot, 0, true);
    } else if (!root().getControls().mSendAllRunnersHeld) {
        setIntention(1, kSprint, 1, true);
    } else if (!mMustRetouch && mDeciding && mMotion.updateProgress() < 4.0f - kTolerance) {
        // A human sending every runner takes the batter round the bases.
        setIntention(4, kSprint, 1, true);
    }
    // Only a batter without a base goes on looking for extra bases from here.
    mAdvancing = mBase == BaseId::None;
}

void Baserunning::onCinematicEnding(CinematicEnding)
{
    if (mBase == BaseId::Home)
        scoreRun();
}

void Baserunning::onCameraAngleChanged(CameraAngleChanged event)
{
    if (event.angle != kCelebrationAngle)
        return;
    // A runner who began on a base scores at once and takes his place by the runs of this play,
    // read after scoreRun(). The batter stands one place behind the runners, so with mRunnerCount
    // at 3 he is fourth, and his run waits for the delay.
    if (isBase(mStartBase)) {
        GameStateSituation& situation = root().getSituation();
        scoreRun();
        poseForCelebration(int32_t(situation.mRunsThisPlay));
        return;
    }
    poseForCelebration(int32_t(root().getSituation().mRunnerCount) + 1);
    mPlayer->getOwner()->connectOnce(kCelebrationRunDelay_s, &Baserunning::onScoreAfterCelebration, this, true);
}

void Baserunning::onScoreAfterCelebration(float)
{
    // The state may have ended during the delay, and then no run is scored from here.
    if (mActive)
        scoreRun();
}

void Baserunning::onPlayStarting(PlayStarting)
{
    // Kept for the whole play: a foul ball or a caught ball sends him back to this base, whatever
    // he has reached since.
    mStartBase = mBase;
    mArrivalTime = 0.0f;
    mBallLive = false;
    mMustRetouch = false;
    mControlMode = ControlMode::Free;
    mDeciding = true;
    mStealing = false;
    mAggression = drawAggression();
    // The lead is a share of the base path, so a lead of 0.22 off second puts him at progress
    // 2.22.
    mMotion.placeAtBase(baseProgress(mBase), leadDistance());
    if (PlayerStateMachineData* data = mPlayer->animation())
        data->setMirrored(false);
    startLeadStance();
    updateRunnerRecord();
}

void Baserunning::onPlayEnding(PlayEnding)
{
    setSlideDirt(false);
    mControlMode = ControlMode::Ordered;
    Physics::CharacterController* controller = mPlayer->getController();
    if (controller)
        controller->clearPath();
    mMotion.placeAtBase(baseProgress(mBase), 0.0f);
    crossfadeTop(AnimationId::kMovement, 0.0f);
    mIntention = {};
    mPendingIntention = {};
    mBallLive = false;
    mMustRetouch = false;
    mDeciding = false;
    mAdvancing = false;
    mSliding = false;
    // This also cancels onSlideEnd(), which is why the slide flag, the pending order and the dirt
    // are cleared by hand above.
    cancelTimers();
    if (controller)
        controller->restoreSpeedProfile();
}

void Baserunning::onPitchStarted(PitchStarted)
{
    // He reacts 0.15 to 0.25 s after the pitch starts.
    const float delay = 0.15f + 0.1f * randomFloat01(getGlobalRandomState());
    GameStateRoot& live = root();
    const GameStateTeams& teams = live.getTeams();
    // The test against Home comes first because mBase is the index into mRunnerGo.
    if (mBase < BaseId::Home && live.getControls().mRunnerGo[uint32_t(mBase)] &&
        teams.isUserPlaying(UserRole::Fielding)) {
        // A human fielding side with a low fielding ego gives the runner a slower jump.
        const float ego = float(teams.getSlot(UserRole::Fielding).mEgos[3]);
        // Ego 0 gives 1 and costs 30% of top speed, ego 50 gives about 0.22 and costs 6.6%, and
        // ego 99 gives 0 and costs nothing.
        const float factor = std::pow(1.0f - std::pow(ego / 99.0f, 1.35f), 3.0f);
        adjustSpeed(-0.3f * factor);
    }
    mPlayer->getOwner()->connectOnce(delay, &Baserunning::onLeadStep, this, true);
}

void Baserunning::onLeadStep(float)
{
    // The go flag is read again here, as it may have changed during the reaction delay.
    if (mBase < BaseId::Home && root().getControls().mRunnerGo[uint32_t(mBase)]) {
        startSteal();
        return;
    }
    PlayerStateMachineData* data = mPlayer->animation();
    if (data && data->runner && !data->runner->isInAnimationState(AnimationId::kSecondaryLeadSneaky))
        crossfadeRunner(AnimationId::kSecondaryLeadNormal, kBlend_s);
}

void Baserunning::startSteal()
{
    const int32_t target = baseProgress(nextBase(mBase));
    // Not given as an order, so mControlMode stays as it was.
    setIntention(target, kSprint, 1, false);
    root().post(RunnerStealing(mPlayer->key(), mPlayer, target));
    // Lets onOutRuled() report an out as caught stealing; a hit ball clears it again.
    mStealing = true;
}

void Baserunning::startLeadStance()
{
    const float rating = mPlayer->rosterEntry().skill(Skill::Speed);
    crossfadeTop(AnimationId::kRunner, 0.0f);
    crossfadeRunner(rating >= 0.5f ? AnimationId::kLeadOffQuick : AnimationId::kLeadOffSlow, 0.0f);
    PlayerStateMachineData* data = mPlayer->animation();
    Animation::BTFSMNode* runner = data ? data->runner : nullptr;
    // The idles never repeat one another back to back.
    int32_t previous = 3001;
    // A repeated clip is drawn again without being counted, so exactly 14 are chosen. The first
    // clip has a 60% share of each draw and the other four 10% each. The draws happen even without
    // a runner node, so the shared random state does not depend on the animation data.
    for (int32_t queued = 0; queued < kLeadIdleClips;) {
        const float r = randomFloat01(getGlobalRandomState());
        const int32_t clip = r < 0.6f ? 3423 : r < 0.7f ? 3424 : r < 0.8f ? 3425 : r < 0.9f ? 3426 : 3427;
        if (clip == previous)
            continue;
        previous = clip;
        ++queued;
        if (runner)
            runner->queueState(clip, 1.0f, 0.0f, kBlend_s);
    }
    if (runner)
        runner->queueState(AnimationId::kSecondaryLeadSneaky, 1.0f, 0.0f, 0.1f);
    // Stays set until he gets a new run; onBallFielded() uses it to tell a runner still in his
    // lead from one under way.
    mLeadIdleQueued = true;
}

float Baserunning::leadDistance() const
{
    float lead = mBase == BaseId::Second ? kLeadSecond : mBase == BaseId::Third ? kLeadThird : kLeadOther;
    GameStateRoot* live = getGameStateRoot();
    if (live && live->getTeams().isUserPlaying(UserRole::Batting)) {
        const float attempts = float(live->getRunnerTable().mStealAttempts);
        // The first attempt costs nothing, and each further one takes a tenth off the lead up to
        // the fifth. Off second, three attempts give 0.22 * 0.8 = 0.176 and five or more give
        // 0.132. The clamp keeps zero attempts from lengthening the lead.
        lead *= 1.0f - std::clamp((attempts - 1.0f) * 0.25f, 0.0f, 1.0f) * kLeadShortening;
    }
    return lead;
}

void Baserunning::onFoulBallRuled(FoulBallRuled)
{
    // A runner loses any base gained on the foul and trots back, while the batter, who had none,
    // walks back to the box after a short delay.
    if (mStartBase != BaseId::None) {
        mBase = mStartBase;
        setIntention(baseProgress(mStartBase), kTrot, 0, true);
        return;
    }
    mPlayer->getOwner()->connectOnce(kWalkBackDelay_s, &Baserunning::onWalkBack, this, true);
}

void Baserunning::onWalkBack(float)
{
    if (mActive)
        walkToBattersBox();
}

void Baserunning::onFairBallRuled(FairBallRuled)
{
    mBallLive = true;
    // A runner held while the ball was in the air is let go towards the base after the one he
    // started on.
    if (mControlMode == ControlMode::FlyBallHold)
        setIntention(baseProgress(nextBase(mStartBase)), kSprint, 1, true);
    if (mDeciding)
        decide();
}

void Baserunning::onBallCaughtForOut(BallCaughtForOut)
{
    mBallLive = true;
    mControlMode = ControlMode::Ordered;
    // The batter has no start base and is left alone here, as is a runner standing on his base.
    if (isBase(mStartBase) && !isOnBase()) {
        mMustRetouch = true;
        // During a slide this is only kept as pending; onSlideEnd() then sends him to the start
        // base because mMustRetouch is set.
        setIntention(baseProgress(mStartBase), kSprint, 1, true);
    }
}

void Baserunning::onOutRuled(OutRuled event)
{
    const bool named = mPlayer->isNamedBy(event.player);
    if (named && mStealing) {
        root().post(CaughtStealingRuled(mPlayer->key()));
        mStealing = false;
    }
    // The batter loses between 0.05 and 0.1 of mojo for his out.
    if (named && mStartBase == BaseId::None)
        mPlayer->addMojo(0.05f * randomFloat01(getGlobalRandomState()) - 0.1f);
    // The third out sends the others off as well; before that only the man who is out leaves.
    if (!named && event.outs != 3)
        return;
    float delay = 0.0f;
    if (mStartBase == BaseId::None && mBase == BaseId::None && mMotion.mProgress - 1.0f <= kEpsilon &&
        event.kind == 0) {
        // Thrown out before first: he runs through the bag before he leaves.
        delay = mTimeToBase[0] + 1.0f;
    } else if (mSliding && !mIntention.isEmpty()) {
        // He finishes most of the slide first, leaving 0.2 s before the time he would reach the
        // base. The index needs a target of 1 to 4, hence the test for an empty intention.
        delay = std::max(mTimeToBase[uint32_t(mIntention.target - 1)] - 0.2f, 0.0f);
    }
    // A runner already walking off from an earlier out is not started again by the third.
    if (mPlayer->currentStateId() != PlayerStateId::ExitingRunner) {
        StateEntryParams walkOff(delay);
        walkOff.base = BaseId::None;
        mPlayer->changeState(PlayerStateId::ExitingRunner, walkOff);
    }
}

// For rulings that settle where he goes: updateMotion() stops deciding for him, and both command
// handlers ignore the player from then on.
void Baserunning::stopDeciding()
{
    mDeciding = false;
    mAdvancing = false;
}

void Baserunning::onHomerunRuled(HomerunRuled)
{
    stopDeciding();
    mBase = BaseId::Home;
    if (mStartBase == BaseId::None) {
        GameStateSituation& situation = root().getSituation();
        // The event carries whether this is the play's first hit ruling, so it has to be built
        // before the flag is set. The flag is shared, and a later ruling in the play then sends
        // false.
        root().post(HitRuled(4, false, !situation.mHitRuled));
        situation.mHitRuled = true;
        mPlayer->addMojo(0.05f + 0.15f * randomFloat01(getGlobalRandomState()));
    }
    setIntention(4, kTrot, 0, true);
}

void Baserunning::onGroundRuleDoubleRuled(GroundRuleDoubleRuled)
{
    stopDeciding();
    if (mStartBase != BaseId::None) {
        // Two bases from where he started, not from where he is now. The limit stops a runner from
        // third at home.
        mBase = BaseId(std::min(int32_t(mStartBase) + 2, int32_t(BaseId::Home)));
    } else {
        mBase = BaseId::Second;
        GameStateSituation& situation = root().getSituation();
        root().post(HitRuled(2, false, !situation.mHitRuled));
        situation.mHitRuled = true;
    }
    setIntention(baseProgress(mBase), kTrot, 0, true);
}

void Baserunning::onOutOfPlayRuled(OutOfPlayRuled)
{
    stopDeciding();
    if (mBase == BaseId::None) {
        mBase = BaseId::Second;
        root().post(ReachedOnErrorRuled());
    } else if (notPastBase()) {
        // A runner who has not yet left his base behind gets one base, and one beyond it gets two.
        // Holding first he is given second while still on the bag, but third when caught at 1.4.
        if (mBase != BaseId::Home)
            mBase = nextBase(mBase);
    } else {
        mBase = mBase == BaseId::First ? BaseId::Third : BaseId::Home;
    }
    setIntention(baseProgress(mBase), kTrot, 0, true);
}

void Baserunning::trotTo(BaseId base)
{
    mBase = base;
    setIntention(baseProgress(mBase), kTrot, 0, true);
}

void Baserunning::onBaseOnBallsRuled(BaseOnBallsRuled)
{
    stopDeciding();
    // Only a forced runner moves up; the others trot back from their lead to the base they hold.
    trotTo(root().getRunnerTable().isForced(mPlayer) ? nextBase(mBase) : mBase);
}

void Baserunning::onHitByPitchRuled(HitByPitchRuled) { onBaseOnBallsRuled(BaseOnBallsRuled()); }

// Only the decisions stop; a run already under way goes on to its target.
void Baserunning::onWalkOffRunRuled(WalkOffRunRuled) { stopDeciding(); }

void Baserunning::onBallHit(BallHit)
{
    mAdvancing = true;
    // With the ball in play an out on this run no longer counts as caught stealing.
    mStealing = false;
    setIntention(baseProgress(nextBase(mBase)), kSprint, 1, false);
}

void Baserunning::onPlayAfterPitch(PlayAfterPitch)
{
    mBallLive = true;
    // A runner who is stealing has an intention and runs on; one still in his lead goes back to
    // his base.
    if (mIntention.isEmpty())
        setIntention(baseProgress(mBase), kTrot, 0, true);
}

void Baserunning::onBallFielded(BallFielded event)
{
    if (mLeadIdleQueued && event.position == kFieldedKindReturn)
        crossfadeRunner(AnimationId::kReturnToBase, 0.1f);
}

void Baserunning::onSendRunnerToBase(SendRunnerToBase event)
{
    if (mMustRetouch || !mDeciding || !event.runner || !mPlayer->isNamedBy(event.runner->key()))
        return;
    // Base 0 is no destination but the order to stop, handled as command 3.
    if (event.base == 0) {
        onCommonRunnerCommand(CommonRunnerCommand(3));
        return;
    }
    int32_t target = event.base;
    // Never sent behind his last base.
    if (isBase(mBase) && target < baseProgress(mBase))
        target = baseProgress(mBase);
    setIntention(target, kSprint, 1, true);
}

void Baserunning::onCommonRunnerCommand(CommonRunnerCommand event)
{
    if (mMustRetouch || !mDeciding)
        return;
    const float p = mMotion.updateProgress();
    // The lowest base he may be sent back to: the one he holds, or first for the batter.
    const int32_t floorBase = isBase(mBase) ? baseProgress(mBase) : 1;
    switch (event.command) {
    case 0: {
        if (mIntention.isEmpty()) {
            // Held on the base he has.
            if (isBase(mBase))
                setIntention(baseProgress(mBase), kTrot, 0, true);
            else
                setIntention(1, kSprint, 1, true);
            return;
        }
        const float t = float(mIntention.target);
        if (std::fabs(p - t) <= kTolerance)
            return;
        // He stops at the nearest base in his direction.
        const int32_t target = p < t ? std::clamp(int32_t(std::ceil(p + kTolerance)), 1, 4)
                                     : std::min(std::max(int32_t(std::floor(p - kTolerance)), floorBase), 4);
        setIntention(target, kSprint, 1, true);
        return;
    }
    // Everyone runs for home, unless he is there already.
    case 1:
        if (p - 4.0f < -kTolerance)
            setIntention(4, kSprint, 1, true);
        return;
    // Back to the base he holds, if he has gone beyond it. The batter has nothing to go back to
    // and runs for first.
    case 2:
        if (!isBase(mBase))
            setIntention(1, kSprint, 1, true);
        else if (p > float(baseProgress(mBase)) + kTolerance)
            setIntention(baseProgress(mBase), kSprint, 1, true);
        return;
    // He stops where he is, unless he is still short of the base he holds; then he keeps running
    // to it. The batter cannot stop before first, and a slide is never broken off.
    case 3:
        if (mSliding)
            return;
        if (!isBase(mBase)) {
            setIntention(1, kSprint, 1, true);
        } else if (!(float(baseProgress(mBase)) - p > kTolerance)) {
            stopRunning(true);
        }
        return;
    default:
        return;
    }
}

// Returns true only when a new run was started, so an order kept for after a slide and a repeat of
// the current run both give false.
bool Baserunning::setIntention(int32_t target, float speed, int32_t mode, bool ordered)
{
    if (ordered)
        mControlMode = ControlMode::Ordered;
    target = std::clamp(target, 1, 4);
    if (mSliding) {
        // A later order during the same slide replaces this one, so only the last is carried out.
        mPendingIntention = {target, speed, mode};
        return false;
    }
    // A repeat would rebuild the path and restart the movement blend, so it ends here.
    if (target == mIntention.target && std::fabs(speed - mIntention.speed) <= kEpsilon && mode == mIntention.mode)
        return false;
    crossfadeTop(AnimationId::kMovement, kBlend_s);
    mLeadIdleQueued = false;
    // Saved for the comparison below, as the turn is judged by the old target against the new.
    const int32_t oldTarget = mIntention.target;
    mMotion.runTo(target, speed, mode);
    if (target != oldTarget) {
        GameStateRoot& live = root();
        live.post(RunnerIntentionChanged(mPlayer, target));
        const HitPrediction& hit = live.getBall().mHitPrediction;
        // The predicted contact is still ahead on the play clock, so the ball has not come down
        // yet and changing direction costs nothing.
        const bool ballInAir = hit.valid && hit.contactClock > live.getTime().mPlayTime_s;
        if (mDeciding && !mMustRetouch && !notPastBase() && !ballInAir) {
            // Turning round on the base path costs speed.
            const float p = mMotion.updateProgress();
            // He turns when the old and new targets lie on different sides of him. At 1.5,
            // changing from 2 to 1 costs 15% of top speed, while changing from 2 to 3 costs
            // nothing.
            if ((float(oldTarget) - p > kTolerance) != (float(target) - p > kTolerance))
                adjustSpeed(-0.15f);
        }
    }
    mIntention = {target, speed, mode};
    return true;
}

void Baserunning::setTarget(int32_t target)
{
    // Unlike setIntention(), this leaves a run to the same base alone even if its speed or mode
    // differs, so an easy trot is not turned into a sprint.
    if (!mIntention.isEmpty() && mIntention.target == target)
        return;
    setIntention(target, kSprint, 1, false);
}

void Baserunning::stopRunning(bool ordered)
{
    if (ordered)
        mControlMode = ControlMode::Ordered;
    if (Physics::CharacterController* controller = mPlayer->getController())
        controller->clearPath();
    // Emptied so that the same order can start him again; otherwise setIntention() would take it
    // for a repeat.
    mIntention = {};
}

void Baserunning::adjustSpeed(float fraction)
{
    Physics::CharacterController* controller = mPlayer->getController();
    if (!controller)
        return;
    const float target = controller->getNominalProfile().maxSpeed;
    Physics::MotionParameters& active = controller->getActiveProfile();
    // The fraction is a share of top speed, not of the current speed, so losses add up evenly: at
    // a top speed of 8, two turns of -0.15 give 6.8 and then 5.6. It never falls below 40% or
    // rises above the nominal speed.
    active.maxSpeed = std::clamp(active.maxSpeed + fraction * target, kMinSpeedShare * target, target);
}

float Baserunning::tolerance() const
{
    // A sliding runner touches the base from farther away or nearer depending on how he slides, so
    // both base tests change with the slide.
    if (!mSliding)
        return kTolerance;
    return mHeadFirst ? kHeadFirstTolerance : kFeetFirstTolerance;
}

bool Baserunning::isOnBase()
{
    const float p = mMotion.updateProgress();
    return isBase(mBase) && std::fabs(p - float(baseProgress(mBase))) <= tolerance();
}

// Unlike isOnBase() this looks one way only: a runner still short of his base counts too. With no
// base held both are false.
bool Baserunning::notPastBase()
{
    const float p = mMotion.updateProgress();
    return isBase(mBase) && p - float(baseProgress(mBase)) <= tolerance();
}

void Baserunning::onSlideEnd(float)
{
    crossfadeTop(AnimationId::kMovement, kBlend_s);
    // Cleared before any order below, or setIntention() would just put that order back as pending.
    mSliding = false;
    setSlideDirt(false);
    mMotion.updateProgress();
    if (mPendingIntention.isEmpty())
        return;
    const RunIntention pending = mPendingIntention;
    mPendingIntention = {};
    if (!mDeciding)
        return;
    // Touching the start base again comes before whatever was ordered during the slide.
    if (mMustRetouch) {
        setIntention(baseProgress(mStartBase), kSprint, 1, true);
        return;
    }
    // An order that would take him behind the base he now holds is dropped, as is any order once
    // he has reached home.
    if (isBase(mBase) && (pending.target < baseProgress(mBase) || mBase == BaseId::Home))
        return;
    if (ballDistanceTo(mPlayer->position2d()) > kSlideCommandBallDistance)
        setIntention(pending.target, pending.speed, pending.mode, true);
}

void Baserunning::setSlideDirt(bool on)
{
    if (!on)
        releaseMatchEffect(mSlideDirt);
    else if (!mSlideDirt)
        mSlideDirt = spawnMatchEffect(findMatchEffect(kSlideDirtEffect), mPlayer->getTransform().m_matrix);
}

void Baserunning::updateMotion(float timeStep_s)
{
    Offense::updateMotion(timeStep_s);
    if (Physics::CharacterController* controller = mPlayer->getController()) {
        // He gets his speed back slowly after a turn or a slow jump.
        const float target = controller->getNominalProfile().maxSpeed;
        // He regains 3% of top speed a second, so the 15% lost in a turn takes five seconds to
        // come back.
        Physics::MotionParameters& active = controller->getActiveProfile();
        active.maxSpeed =
            std::clamp(active.maxSpeed + timeStep_s * 0.03f * target, kMinSpeedShare * target, target);
    }
    if (mDeciding) {
        decide();
        // decide() can end this state, and then nothing more may be done for it this frame.
        if (!mActive)
            return;
    }
    // A human running the bases chooses the extra bases himself.
    if (mAdvancing && !root().getTeams().isUserPlaying(UserRole::Baserunning))
        decideAdvance();
    // Comes last so that the record shows this frame's movement and decisions.
    if (mActive)
        updateRunnerRecord();
}

void Baserunning::writeDebugText(DebugTextSink& sink) const
{
    char text[64];
    std::snprintf(text, sizeof(text), "%4.2f", mMotion.mProgress);
    sink.writeRow("prog04", text);
    std::snprintf(text, sizeof(text), "%4.2f, %4.2f", mTimeToBase[0], mTimeToBase[1]);
    sink.writeRow("t-1/2", text);
    std::snprintf(text, sizeof(text), "%4.2f, %4.2f", mTimeToBase[2], mTimeToBase[3]);
    sink.writeRow("t-3/4", text);
    const GameStateRoot* live = getGameStateRoot();
    const RunnerRecord* line = live ? live->getRunnerTable().find(mPlayer) : nullptr;
    sink.writeRow("safe?", line && line->onBase ? "SAFE" : "-");
    const Physics::CharacterController* controller = mPlayer->getController();
    const float speed = controller ? controller->getSpeed2d() : 0.0f;
    // Without a controller the top speed counts as 1, so the division gives 0 and not an invalid
    // number.
    const float top = controller ? controller->getNominalProfile().maxSpeed : 1.0f;
    std::snprintf(text, sizeof(text), "%2.2f\n", speed / top);
    sink.writeRow("t-spd", text);
}

void Baserunning::crossfadeTop(int32_t id, float blend_s)
{
    PlayerStateMachineData* data = mPlayer->animation();
    if (data && data->topStates)
        data->topStates->setStateByIdWithParam(id, blend_s);
}

void Baserunning::crossfadeRunner(int32_t id, float blend_s)
{
    PlayerStateMachineData* data = mPlayer->animation();
    if (data && data->runner)
        data->runner->setStateByIdWithParam(id, blend_s);
}

} // namespace Vornak::dov
