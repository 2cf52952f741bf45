/*
 * Runs the batter from taking his place in the box to leaving it for the bases or the dugout.
 * Input calls and match events move a phase kept in the shared controls record, and nearly every
 * step tests that phase first, so a timer that fires late finds it changed and does nothing. A
 * swing or bunt gathers its inputs early, tests contact when the ball is due, and on a hit
 * launches the ball and posts the event that sends the batter running. A pitch predicted to come
 * too far inside takes another path, with timed dodge, impact and ruling steps. The free functions
 * near the top choose reaction clips by disposition or pitch height.
 */
#include "game/players/offense/Batting.h"

#include <algorithm>
#include <cmath>

#include "base/GlobalRandomState.h"
#include "events/GameEventCodes.h"
#include "game/animation/BTAnimationNode.h"
#include "game/animation/BTFSMNode.h"
#include "game/animation/BTIKNode.h"
#include "game/animation/BTMixNode.h"
#include "game/characters/StateMachineData.h"
#include "game/characters/face/CharacterHead.h"
#include "game/characters/face/FaceTree.h"
#include "game/match/ball/Ball.h"
#include "game/match/ball/BallImpacts.h"
#include "game/match/ball/Bat.h"
#include "game/match/ball/Strikezone.h"
#include "game/match/computer/GamePressure.h"
#include "game/match/field/BasePathGeometry.h"
#include "game/match/flight/BallFlightPath.h"
#include "game/match/flight/BallLaunch.h"
#include "game/match/state/GameStateBall.h"
#include "game/match/state/GameStateControls.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateSituation.h"
#include "game/match/state/GameStateTeams.h"
#include "game/match/state/GameStateTime.h"
#include "game/physics/CharacterController.h"
#include "game/players/BaseballPlayerSim.h"
#include "game/players/offense/BattingContact.h"
#include "game/season/teams/Lineup.h"

namespace Vornak::dov {

namespace {

using Animation::BTAnimationNode;
using Animation::BTFSMNode;
using Vectormath::Scalar::Aos::Vector2;
using Vectormath::Scalar::Aos::Vector3;

// Tolerance for treating a time as zero: swing uses it to tell that no pitch has been released,
// returnToStance to tell that no blend was asked for.
constexpr float kNoTime = 0.0001f;
constexpr float kSwingRate = 1.4f;
constexpr float kLoadRate = 2.0f;
constexpr float kBuntRate = 1.8f;
constexpr float kIdleRate = 1.2f;
// Both delays count from the start of a swing with no pitch. Settling begins 0.08 s after the
// bat's arrival and recovery 0.15 s later; with the 0.2 s stance blend the phase is Ready again
// 0.43 s after the arrival.
constexpr float kSettleAfterSwing_s = 0.08f + Batting::kSwingToContact_s;
constexpr float kRecoverFromSwing_s = 0.23f + Batting::kSwingToContact_s;
constexpr float kStanceBlend_s = 0.2f;
// Below this before the plate the bunt meets the ball; beyond the second it can still be taken back.
constexpr float kBuntContactDistance_m = 0.8f;
constexpr float kBuntCommitDistance_m = 10.0f;
constexpr float kHitPredictionDuration_s = 10.0f;
constexpr float kBatReleaseDelay_s = 0.3f;
// Paired with the walk clip's slowed rate: 0.8571857 s at 0.7777778 is about 0.667 s of clip time,
// the point where the bat leaves his hands. Change one and the other has to follow.
constexpr float kWalkBatRelease_s = 0.8571857f;
constexpr float kWalkReactionRate = 0.7777778f;
constexpr float kMojoReportDelay_s = 0.3f;
constexpr float kAfterPitchLeave_s = 0.5f;
constexpr float kAfterPitchBatRelease_s = 0.4f;
// How far inside (towards the batter) a pitch hits him, or makes him dodge.
constexpr float kBeanInside_m = -1.2f;
// Between this and the bean limit he dodges without being hit: -1.0 m is a dodge, -1.3 m a hit,
// and -0.9 m exactly is neither.
constexpr float kDodgeInside_m = -0.9f;
constexpr float kStrikeZoneHeight_m = 1.0f;
// Both ground components of the batted ball must exceed this for the batter to run at once, so a
// ball going slightly backwards still counts.
constexpr float kForwardBallSpeed = -4.0f;
constexpr float kDugoutWalkSpeed = 0.3f;
constexpr uint32_t kOutsPerInning = 3;
// Sounds of the application's bank.
constexpr uint32_t kSwingSound = 115;
constexpr uint32_t kBatImpactSound = 111;
constexpr uint32_t kBuntImpactSound = 112;
// Shared by squaring to bunt and by an unhurried step out of the box.
constexpr uint32_t kSquareSound = 196;

// These three helpers accept a null node, so callers can pass parts of the state machine that are
// not bound without testing them first.
void crossfade(BTFSMNode* node, int32_t id, float blend_s)
{
    if (node)
        node->setStateByIdWithParam(id, blend_s);
}

void switchTo(BTFSMNode* node, int32_t id)
{
    if (node)
        node->setStateById(id);
}

void setRate(BTFSMNode* node, float rate)
{
    if (node)
        node->mTimeScaleFactor = rate;
}

// A clip's progress from the time it has played, clamped to [0, 1]; an unbound clip counts as 1 s.
float clipProgress(const BTAnimationNode* clip, float played_s)
{
    const float length = clip ? clip->mBlendableClip.mAnimationClipLength_s : 1.0f;
    // A clip of zero length counts as finished, which also avoids dividing by zero.
    return length > 0.0f ? std::clamp(played_s / length, 0.0f, 1.0f) : 1.0f;
}

// The human batter's ego factor, or -1 when the computer bats.
float humanBattingEgo(const GameStateRoot& root)
{
    // The -1 keeps "no human" apart from a human with an ego of 0. Callers test for >= 0 or clamp
    // it before using it as a factor.
    const GameStateTeams& teams = root.getTeams();
    return teams.isUserPlaying(UserRole::Batting) ? teams.getEgoWeight(UserRole::Batting, EgoDiscipline::Batting)
                                                  : -1.0f;
}

// Counts both sides together, so two users on one team and one user on each team both give 2.
uint32_t humanSlotsInUse(const GameStateTeams& teams)
{
    uint32_t used = 0;
    for (const GameStateTeamRecord* side : {&teams.getHome(), &teams.getAway()}) {
        // A side may have no team bound yet; it adds nothing to the count.
        if (!side->mTeam)
            continue;
        for (const UserSlot& slot : side->mTeam->mSlots)
            used += !slot.isEmpty();
    }
    return used;
}

// One row per disposition. Each clip pair is indexed by a bool, false taking the first entry and
// true the second; a bat throw time of 0 means he keeps the bat.
struct ReactionRow {
    int32_t mWalk[2];
    int32_t mLooking[2];
    int32_t mSwinging[2];
    float mBatThrow_s;
};
// By disposition; Left, Right.
constexpr ReactionRow kReactions[] = {
    {{3350, 3353}, {3370, 3371}, {3360, 3361}, 0.62f}, {{3351, 3354}, {3368, 3369}, {3356, 3357}, 0.0f},
    {{3352, 3355}, {3364, 3365}, {3362, 3363}, 0.0f},  {{3350, 3353}, {3370, 3371}, {3358, 3359}, 0.65f},
    {{3351, 3354}, {3366, 3367}, {3358, 3359}, 0.65f}, {{3351, 3354}, {3368, 3369}, {3356, 3357}, 0.0f},
    {{3352, 3355}, {3364, 3365}, {3362, 3363}, 0.0f},
};
// Used for a disposition outside the table, such as -1 or 7. Both entries of each pair are equal,
// so the side makes no difference.
constexpr ReactionRow kUnknownDisposition = {{3353, 3353}, {3365, 3365}, {3357, 3357}, 0.0f};

const ReactionRow& reactionsOf(int32_t disposition)
{
    return disposition >= 0 && disposition < int32_t(std::size(kReactions)) ? kReactions[disposition]
                                                                              : kUnknownDisposition;
}

// A row applies to heights strictly above its limit.
struct HeightRow {
    float mAbove_m;
    HitBatterReaction mReaction;
};
// Rows must stay sorted from highest to lowest, because the first match wins. At 1.3 m the 1.6 row
// fails and the 1.0 row gives clip 3298 with sound 215; only the top row knocks the batter down.
constexpr HeightRow kBeanRows[] = {
    {1.6f, {3297, 213, true}}, {1.0f, {3298, 215, false}}, {0.5f, {3296, 215, false}},
    {0.3f, {3295, 215, false}}, {0.15f, {3293, 214, false}}, {0.02f, {3294, 214, false}},
};
constexpr HitBatterReaction kBeanLowest = {3295, 215, false};
// The sound is -1 throughout, as the ball touches nobody. The top row still puts him on the
// ground.
constexpr HeightRow kDodgeRows[] = {
    {1.8f, {3292, -1, true}}, {1.6f, {3291, -1, false}}, {0.3f, {3290, -1, false}},
};
constexpr HitBatterReaction kDodgeLowest = {3289, -1, false};

// Returns the first row whose limit lies below the height, or the lowest reaction if none does.
// The test is strict, so a bean at exactly 0.02 m falls through to the lowest one.
template <size_t N>
HitBatterReaction reactionAt(const HeightRow (&rows)[N], const HitBatterReaction& lowest, float height)
{
    for (const HeightRow& row : rows) {
        if (height > row.mAbove_m)
            return row.mReaction;
    }
    return lowest;
}

} // namespace

int32_t walkReactionClip(int32_t disposition, bool right) { return reactionsOf(disposition).mWalk[right]; }
int32_t strikeoutLookingClip(int32_t disposition, bool right) { return reactionsOf(disposition).mLooking[right]; }
int32_t strikeoutSwingingClip(int32_t disposition, bool right) { return reactionsOf(disposition).mSwinging[right]; }
float strikeoutBatThrow_s(int32_t disposition) { return reactionsOf(disposition).mBatThrow_s; }
HitBatterReaction beanReaction(float height_m) { return reactionAt(kBeanRows, kBeanLowest, height_m); }
HitBatterReaction dodgeReaction(float height_m) { return reactionAt(kDodgeRows, kDodgeLowest, height_m); }

// Null when there is no game state; callers have to test it.
GameStateControls* Batting::controls() const
{
    GameStateRoot* root = getGameStateRoot();
    return root ? &root->getControls() : nullptr;
}

// The phase lives in the shared controls record rather than in this object, so it survives a
// change of player. Without a game state it reads as Ready.
BatterPhase Batting::phase() const
{
    const GameStateControls* record = controls();
    return record ? record->mBatterPhase : BatterPhase::Ready;
}

// Does nothing without a game state, so phase() then goes on reading Ready whatever was set.
void Batting::setPhase(BatterPhase phase)
{
    if (GameStateControls* record = controls())
        record->mBatterPhase = phase;
}

// Handedness is read afresh here, so this has to run again whenever the batter may have changed,
// as enter, onSubstitutionMade and onPlayStarting do.
void Batting::attachBat()
{
    const bool left = batsLeft();
    mPlayer->attachBatToHand(left);
    // The swing's and the bunts' IK targets are authored for a left-handed batter.
    if (PlayerStateMachineData* data = mPlayer->animation()) {
        for (Animation::BTIKNode* ik : data->ikNodes) {
            if (ik)
                ik->setScale(left ? 1.0f : -1.0f, 1.0f, 1.0f);
        }
    }
}

// Stops the two per-tick updates only. One-shot timers stay connected and need their own
// disconnect where they must not fire.
void Batting::disconnectUpdates()
{
    Game::SimulationComponent& actor = *mPlayer->getOwner();
    actor.disconnectTick(&Batting::updateLoad, this);
    actor.disconnectTick(&Batting::updateBunt, this);
}

// Signed distance along the plate's axis: positive while the ball is still coming, negative once
// it is past. Sideways and height offsets drop out, so an offset of -10 along mBack gives +10
// however wide the pitch is.
float Batting::ballBeforePlate(const Vector3& ball) const
{
    return -dot(ball - kStrikeZoneCentre, getPlateFrame().mBack);
}

// --- the box ---

void Batting::enter(PlayerStateId, const StateEntryParams&)
{
    prepareBatterLook();
    attachBat();
    mBeaned = mDodging = mKnockedDown = false;
    if (GameStateRoot* root = getGameStateRoot())
        root->getTeams().mCurrentBatting = this;
}

void Batting::exit(PlayerStateId)
{
    disconnectUpdates();
    // Cleared only while it still points here: the next batter may already have registered himself
    // in enter, and wiping the pointer would lose him.
    if (GameStateRoot* root = getGameStateRoot(); root && root->getTeams().mCurrentBatting == this)
        root->getTeams().mCurrentBatting = nullptr;
    mPlayer->hideSelectionMarker();
}

// Takes over an at-bat in progress from another player: the prepared swing, the pitch prediction
// and the hit-batter reaction move across, while the phase needs no copy because it is shared.
void Batting::onPlayerChanged(BaseballPlayerSim& other)
{
    auto& from = static_cast<Batting&>(other.state(PlayerStateId::Batting));
    mContactZoneScale = from.mContactZoneScale;
    mExitSpeedBonus = from.mExitSpeedBonus;
    mNoPitchSwing = from.mNoPitchSwing;
    mTimingOffset = from.mTimingOffset;
    mCheckSwingDeadline = from.mCheckSwingDeadline;
    mBeaned = from.mBeaned;
    mDodging = from.mDodging;
    mReactionClip = from.mReactionClip;
    mImpactSound = from.mImpactSound;
    mKnockedDown = from.mKnockedDown;
    mPitch = from.mPitch;
    mPitchUnderway = from.mPitchUnderway;
    // The old player's pending callbacks are cut, since they would otherwise keep writing the
    // shared phase and swing values on behalf of a man who is no longer batting.
    Game::SimulationComponent& actor = *other.getOwner();
    actor.disconnectTick(&Batting::clearPhase, &from);
    actor.disconnectTick(&Batting::updateLoad, &from);
    actor.disconnectTick(&Batting::settleAfterSwing, &from);
    actor.disconnectTick(&Batting::recoverFromSwing, &from);
    actor.disconnectTick(&Batting::updateBunt, &from);
}

// Puts the batter through a full play start by hand, so a change made between pitches leaves him
// in the box, in his stance, with the reaction flags cleared.
void Batting::onSubstitutionMade(SubstitutionMade event)
{
    prepareBatterLook();
    attachBat();
    onPlayStarting(PlayStarting());
    // Only the player who has just come in gains mojo, between 0.1 and 0.2.
    if (mPlayer->isNamedBy(event.change.incoming))
        mPlayer->addMojo(0.1f * randomFloat01(getGlobalRandomState()) + 0.1f);
}

void Batting::onPlayStarting(PlayStarting)
{
    attachBat();
    mBeaned = mDodging = mKnockedDown = false;
    // This and the instant return to the stance have to come before stepOut below, which refuses
    // to act while a pitch is under way or the phase is not Ready.
    mPitchUnderway = false;
    returnToStance(0.0f, false);
    GameStateRoot* root = getGameStateRoot();
    if (root) {
        GameStateControls& record = root->getControls();
        // A request to start the play outside the box is used once and then cleared. Otherwise he
        // counts as in the box and the step-in event is posted straight away.
        if (record.mStepOut) {
            stepOut(true);
            record.mStepOut = false;
        } else {
            root->post(BatterSteppedIn());
        }
    }
    // Situation and batting pressure are added together to choose the face's mood; with no game
    // state the pressure is 0.
    const float pressure =
        root ? situationPressure(root->getSituation()) + battingPressure(root->getSituation()) : 0.0f;
    setMood(mPlayer->face(), pressureMood(pressure), false);
    mPlayer->warpToSpot(battersBoxSpot());
    mPlayer->setBodyInWorld(true);
    // In co-op the batter shows whose he is.
    if (root && humanSlotsInUse(root->getTeams()) > 1 && root->getTeams().isUserPlaying(UserRole::Batting))
        mPlayer->showSelectionMarker(root->getTeams().getSlot(UserRole::Batting).mUser, 0.9f, 0.01f);
}

// A pending stepAway is dropped too, or it could walk the batter out of his spot after the next
// play has placed him there.
void Batting::onPlayEnding(PlayEnding)
{
    disconnectUpdates();
    mPlayer->getOwner()->disconnectTick(&Batting::stepAway, this);
}

// From here until the next play start the batter cannot step out.
void Batting::onPitchStarted(PitchStarted) { mPitchUnderway = true; }

// Works only from Ready and before the pitch. The immediate form snaps to the idle pose without
// sound or event; the other blends, plays the step and lets the idle follow it from the queue.
void Batting::stepOut(bool immediate)
{
    if (phase() != BatterPhase::Ready || mPitchUnderway)
        return;
    setPhase(BatterPhase::SteppedOut);
    const bool left = batsLeft();
    PlayerStateMachineData* data = mPlayer->animation();
    BTFSMNode* steps = data ? data->stepOut : nullptr;
    BTFSMNode* batter = data ? data->batter : nullptr;
    if (steps) {
        // Removes states queued by an earlier step, which would otherwise play ahead of the new
        // idle.
        steps->clearQueue();
        steps->setMode(true);
    }
    const int32_t idle = left ? AnimationId::kStepOutIdleLefty : AnimationId::kStepOutIdleRighty;
    if (immediate) {
        switchTo(batter, AnimationId::kStepOut);
        switchTo(steps, idle);
        return;
    }
    crossfade(batter, AnimationId::kStepOut, 0.08f);
    switchTo(steps, left ? AnimationId::kStepOutLefty : AnimationId::kStepOutRighty);
    if (steps)
        steps->queueState(idle);
    mPlayer->getSoundSink().playSoundAt(kSquareSound, mPlayer->position());
    if (GameStateRoot* root = getGameStateRoot())
        root->post(BatterSteppedOut());
}

// The reverse of stepOut. The phase stays SteppingIn during the blend, so neither a load nor
// another step out can start until it is over.
void Batting::stepIn()
{
    if (phase() != BatterPhase::SteppedOut)
        return;
    setPhase(BatterPhase::SteppingIn);
    PlayerStateMachineData* data = mPlayer->animation();
    crossfade(data ? data->stepOut : nullptr, batsLeft() ? AnimationId::kStepInLefty : AnimationId::kStepInRighty,
              0.1f);
    // Its 0.14 s blend also sets the timer that turns the phase to Ready.
    returnToStance(0.14f, true);
    if (GameStateRoot* root = getGameStateRoot())
        root->post(BatterSteppedIn());
}

void Batting::onPitchPredictionAvailable(PitchPredictionAvailable event)
{
    if (!event.prediction)
        return;
    // Kept by value because the swing, contact and impact steps read it long after the event.
    mPitch = *event.prediction;
    // Mirrored for a left-handed batter so that negative means towards him on either side: plateX
    // of 1.0 to a lefty and -1.0 to a righty both give -1.0.
    const float inside = batsLeft() ? -mPitch.plateX : mPitch.plateX;
    // plateY is measured from a level 1 m above the ground, so 0.7 means 1.7 m. With an inside
    // value of -1.3 that is a bean from the top row: clip 3297, and he goes down.
    const float height = kStrikeZoneHeight_m + mPitch.plateY;
    HitBatterReaction reaction;
    if (inside < kBeanInside_m) {
        mBeaned = true;
        reaction = beanReaction(height);
    } else if (inside < kDodgeInside_m) {
        mDodging = true;
        reaction = dodgeReaction(height);
    } else {
        // An ordinary pitch leaves the reaction flags as the play start cleared them.
        return;
    }
    mReactionClip = reaction.mClip;
    mImpactSound = reaction.mSound;
    mKnockedDown = reaction.mKnockedDown;
    GameStateRoot* root = getGameStateRoot();
    if (!root)
        return;
    Game::SimulationComponent& actor = *mPlayer->getOwner();
    // Each delay counts from now and is floored at 0 for a late prediction. With the ball due in
    // 0.4 s the reaction starts at 0.25 s, the impact comes at 0.39 s and the ruling at 0.8 s.
    const float arrival_s = mPitch.plateTime - root->getTime().mPlayTime_s;
    actor.connectOnce(std::max(arrival_s - 0.15f, 0.0f), &Batting::beginDodgeReaction, this, true);
    // A dodged pitch needs no impact or ruling and carries on as a normal pitch.
    if (!mBeaned)
        return;
    // No contact can be made with a pitch that hits the batter.
    root->getBall().handlingFielder = -1;
    actor.connectOnce(std::max(arrival_s - 0.01f, 0.0f), &Batting::onPitchImpact, this, true);
    actor.connectOnce(std::max(arrival_s + 0.4f, 0.0f), &Batting::ruleHitByPitch, this, true);
}

void Batting::beginDodgeReaction(float)
{
    // Pulling back comes first because it only works from BuntSquared, and the phase is
    // overwritten at the end of this step.
    if (phase() == BatterPhase::BuntSquared)
        pullBackBunt();
    PlayerStateMachineData* data = mPlayer->animation();
    if (data) {
        crossfade(data->topStates, AnimationId::kHitBatter, 0.2f);
        switchTo(data->hitBatter, mReactionClip);
    }
    if (mKnockedDown) {
        // A batter can also be knocked down by a high dodge. He drops the bat as well, but keeps
        // his expression because the ball missed him.
        if (CharacterHead* head = mPlayer->face().mHead; head && mBeaned) {
            head->setExpression(FaceId::kUnconscious, true);
            head->effects().release();
        }
        mPlayer->scheduleBatRelease(kBatReleaseDelay_s);
    }
    setPhase(mBeaned ? BatterPhase::HitByPitch : BatterPhase::Dodged);
}

// Runs just before the ball reaches the plate plane. A negative sound index means silence, but the
// event is posted either way.
void Batting::onPitchImpact(float)
{
    GameStateRoot* root = getGameStateRoot();
    if (!root)
        return;
    if (mImpactSound >= 0) {
        // The last argument grows with release speed: 33 or less gives 0, 38 gives 0.5, and 43 or
        // more gives 1. Without a ball the sound comes from the batter's position.
        const Ball* ball = root->getBall().mBall;
        playSoundEffect(uint32_t(mImpactSound), ball ? ball->getPosition() : mPlayer->position(),
                        std::clamp((mPitch.releaseSpeed - 33.0f) / 10.0f, 0.0f, 1.0f));
    }
    root->post(PitchHitBatter());
}

void Batting::ruleHitByPitch(float)
{
    if (GameStateRoot* root = getGameStateRoot())
        root->post(HitByPitchRuled());
}

void Batting::onCinematicStarting(CinematicStarting event)
{
    const auto kind = CinematicKind(event.kind);
    // Relies on the strikeout, walk and hit-by-pitch kinds being consecutive in the enum. Other
    // cinematics merely close the at-bat.
    if (kind < CinematicKind::StrikeoutSwinging || kind > CinematicKind::HitByPitch) {
        setPhase(BatterPhase::AtBatOver);
        return;
    }
    const GameStateRoot* root = getGameStateRoot();
    PlayerStateMachineData* data = mPlayer->animation();
    FaceRecord& face = mPlayer->face();
    const int32_t disposition = face.mDisposition;
    if (kind == CinematicKind::StrikeoutSwinging || kind == CinematicKind::StrikeoutLooking) {
        const bool sideFlag = root && root->getTeams().mBattingHandFlag;
        const bool variant = !batsLeft() != sideFlag;
        if (data) {
            switchTo(data->topStates, AnimationId::kBatter);
            setRate(data->batter, 1.0f);
        }
        if (kind == CinematicKind::StrikeoutLooking) {
            if (data) {
                switchTo(data->batter, AnimationId::kStrikeoutLooking);
                switchTo(data->strikeoutLooking, strikeoutLookingClip(disposition, variant));
            }
        } else {
            if (data) {
                switchTo(data->batter, AnimationId::kStrikeoutSwinging);
                switchTo(data->strikeoutSwinging, strikeoutSwingingClip(disposition, variant));
            }
            // Zero in the table means no throw, so the release is scheduled only for a positive
            // time. A called strikeout never schedules one here.
            if (const float throw_s = strikeoutBatThrow_s(disposition); throw_s > 0.0f)
                mPlayer->scheduleBatRelease(throw_s);
        }
        setMood(face, Mood::kFailure, false);
    } else if (!mKnockedDown) {
        // A batter who was knocked down skips this branch and stays in his hit reaction; he still
        // gets the mojo report and the final phase below.
        if (data) {
            switchTo(data->topStates, AnimationId::kBatter);
            setRate(data->batter, 1.0f);
            switchTo(data->batter, AnimationId::kBatterWalked);
            switchTo(data->batterWalked, walkReactionClip(disposition, !batsLeft()));
            setRate(data->batterWalked, kWalkReactionRate);
        }
        mPlayer->scheduleBatRelease(kWalkBatRelease_s);
        setMood(face, kind == CinematicKind::HitByPitch ? Mood::kFailure : Mood::kNeutral, false);
    }
    mPlayer->scheduleMojoReport(kMojoReportDelay_s);
    setPhase(BatterPhase::AtBatOver);
}

// Strikeouts end in the dugout. A hit batter leaves here only if he was knocked down; one still on
// his feet has his own exit in onCameraAngleChanged.
void Batting::onCinematicEnding(CinematicEnding event)
{
    const auto kind = CinematicKind(event.kind);
    if (kind == CinematicKind::StrikeoutSwinging || kind == CinematicKind::StrikeoutLooking)
        leaveForDugout();
    else if (kind == CinematicKind::HitByPitch && mKnockedDown)
        leaveForBaserunning();
}

void Batting::onCameraAngleChanged(CameraAngleChanged event)
{
    PlayerStateMachineData* data = mPlayer->animation();
    // The walk's second shot: a walk never knocks the batter down, so he always takes his base here.
    if (event.angle == 409) {
        mPlayer->warpTo(batsLeft() ? Vector2(1.0f, -1.0f) : Vector2(-1.0f, 1.0f), Vector2(1.0f, 1.0f));
    } else if (event.angle == 411 && !mKnockedDown) {
        // He is already walking in this shot, so he keeps his position and is turned to face the
        // way he moves.
        const Physics::CharacterController* controller = mPlayer->getController();
        const Vector3 motion = controller ? controller->getVelocity() : Vector3(0.0f, 0.0f, 0.0f);
        mPlayer->warpTo(mPlayer->position2d(), normalizeSafe(Vector2(motion.getX(), motion.getY())));
    } else {
        return;
    }
    // Hands the body to the movement animation before the state change, so that the reaction clip
    // does not stay on top while he walks to first.
    if (data)
        switchTo(data->topStates, AnimationId::kMovement);
    leaveForBaserunning();
}

// A ball heading into play sends him running at once. One going well backwards leaves him in the
// box to step aside, and a later fair ruling can still send him.
void Batting::onBallHit(BallHit)
{
    const GameStateRoot* root = getGameStateRoot();
    const Ball* ball = root ? root->getBall().mBall : nullptr;
    const Vector3 velocity = ball ? ball->getLinearVelocity() : Vector3(0.0f, 0.0f, 0.0f);
    // Both components have to pass: (10, -3) makes him run, (10, -5) does not. Without a ball the
    // velocity is zero, which passes.
    if (velocity.getX() > kForwardBallSpeed && velocity.getY() > kForwardBallSpeed) {
        mPlayer->scheduleBatRelease(kBatReleaseDelay_s);
        mPlayer->changeState(PlayerStateId::Baserunning);
        return;
    }
    mPlayer->getOwner()->connectOnce(kBatReleaseDelay_s, &Batting::stepAway, this, true);
}

// Moves half a metre along both axes, about 0.7 m in all, at low speed and with the heading he
// already has.
void Batting::stepAway(float)
{
    const Physics::CharacterController* controller = mPlayer->getController();
    const Vector3 motion = controller ? controller->getVelocity() : Vector3(0.0f, 0.0f, 0.0f);
    const Vector2 heading = normalizeSafe(Vector2(motion.getX(), motion.getY()));
    const Vector2 here = mPlayer->position2d();
    MoveRequest request;
    request.targetX = here.getX() + 0.5f;
    request.targetY = here.getY() + 0.5f;
    request.headingX = heading.getX();
    request.headingY = heading.getY();
    request.speed = 0.5f;
    request.blend = 0.6f;
    mPlayer->moveTo(request);
}

void Batting::onFairBallRuled(FairBallRuled event)
{
    mPlayer->scheduleBatRelease(kBatReleaseDelay_s);
    mPlayer->changeState(PlayerStateId::Baserunning);
    // The ruling was delivered to this state, so it is passed on by hand; the running state would
    // otherwise never hear of it.
    mPlayer->currentState().onFairBallRuled(event);
}

// The batter leaves on his own out, or when somebody else's is the third and ends the inning.
void Batting::onOutRuled(OutRuled event)
{
    if (mPlayer->isNamedBy(event.player)) {
        // An out of kind 3 leaves the batter in the box.
        if (event.kind != 3)
            leaveForDugout();
    } else if (uint32_t(event.outs) == kOutsPerInning) {
        leaveForDugout();
    }
}

void Batting::onPlayAfterPitch(PlayAfterPitch event)
{
    // Updates and the pending clearPhase are cut before AtBatOver is set, since a late clearPhase
    // would put the phase back to Ready and let a finished batter act again.
    disconnectUpdates();
    Game::SimulationComponent& actor = *mPlayer->getOwner();
    actor.disconnectTick(&Batting::clearPhase, this);
    setPhase(BatterPhase::AtBatOver);
    const bool left = batsLeft();
    MoveRequest request;
    // The two sides are mirrored: a lefty walks to (3, -3) and a righty to (-3, 3).
    request.targetX = left ? 3.0f : -3.0f;
    request.targetY = left ? -3.0f : 3.0f;
    request.headingX = left ? 0.2f : 0.4f;
    request.headingY = 1.0f;
    request.speed = 0.8f;
    mPlayer->moveTo(request);
    // After a walk the bat is let go at 0.4 s, before the state changes at 0.5 s. With neither
    // flag set he just walks to the target and stays in this state.
    if (event.afterWalk) {
        mPlayer->scheduleBatRelease(kAfterPitchBatRelease_s);
        actor.connectOnce(kAfterPitchLeave_s, &Batting::leaveForBaserunningLater, this, true);
    } else if (event.afterStrikeout) {
        actor.connectOnce(kAfterPitchLeave_s, &Batting::leaveForDugoutLater, this, true);
    }
}

void Batting::onStrikeoutRuled(StrikeoutRuled event)
{
    const float r = randomFloat01(getGlobalRandomState());
    // Kind 0 costs between 0.05 and 0.15 mojo, the other kinds between 0.02 and 0.12.
    mPlayer->addMojo(0.1f * r - (event.kind == 0 ? 0.15f : 0.12f));
    // Kind 2 goes straight to the dugout; the other kinds leave through the cinematic or the
    // after-pitch event.
    if (event.kind == 2)
        leaveForDugout();
}

void Batting::onBaseOnBallsRuled(BaseOnBallsRuled)
{
    // A gain of 0.03 to 0.07.
    mPlayer->addMojo(0.04f * randomFloat01(getGlobalRandomState()) + 0.03f);
}

void Batting::onHitByPitchRuled(HitByPitchRuled)
{
    // Anything from a loss of 0.3 to a gain of 0.1, so being hit usually hurts but can fire him
    // up.
    mPlayer->addMojo(0.4f * randomFloat01(getGlobalRandomState()) - 0.3f);
}

// Names first base as the entry parameter, unlike the changes after a batted ball, which pass
// none.
void Batting::leaveForBaserunning() { mPlayer->changeState(PlayerStateId::Baserunning, StateEntryParams(BaseId::First)); }

void Batting::leaveForDugout() { walkToDugout(kDugoutWalkSpeed); }

// This and the next one exist because timer callbacks receive a float, which the plain versions do
// not take.
void Batting::leaveForBaserunningLater(float) { leaveForBaserunning(); }

void Batting::leaveForDugoutLater(float) { leaveForDugout(); }

// --- the swing ---

void Batting::prepareSwing()
{
    // Works out the contact zone and exit speed once, at the start of a swing or bunt, and keeps
    // them for contactInput. With no game state it assumes a computer batter and unlike hands.
    const GameStateRoot* root = getGameStateRoot();
    const LineupEntry& entry = mPlayer->rosterEntry();
    const bool sameHanded = root && root->getTeams().mPitchingHandFlag == root->getTeams().mBattingHandFlag;
    // The qualifier is needed: inside the class the bare name would find this method instead of
    // the free function.
    const SwingPreparation preparation = dov::prepareSwing(entry.skill(Skill::Contact), entry.skill(Skill::Power),
                                                      root ? humanBattingEgo(*root) : -1.0f, sameHanded);
    mContactZoneScale = preparation.mContactZoneScale;
    mExitSpeedBonus = preparation.mExitSpeedBonus;
}

// Chooses the clip from the predicted timing at once, but leaves contact to a timer. With no pitch
// released the swing is only for show and the batter goes back to his stance.
void Batting::swing(uint32_t kind)
{
    GameStateRoot* root = getGameStateRoot();
    if (!root || !root->getControls().mSwingAllowed || isLocked())
        return;
    GameStateControls& record = root->getControls();
    const GameStateTime& time = root->getTime();
    const float now = time.mPlayTime_s;
    const float humanEgo = humanBattingEgo(*root);
    prepareSwing();
    int32_t clip = AnimationId::kSwing;
    // A release time of about 0 marks that no pitch has been thrown in this play.
    mNoPitchSwing = std::fabs(time.mPitchReleaseTime_s) <= kNoTime;
    Game::SimulationComponent& actor = *mPlayer->getOwner();
    if (mNoPitchSwing) {
        actor.connectOnce(kSettleAfterSwing_s, &Batting::settleAfterSwing, this, true);
        actor.connectOnce(kRecoverFromSwing_s, &Batting::recoverFromSwing, this, true);
    } else {
        // Where the ball will be when the bat arrives, before (+) or past (-) the plate plane.
        const BallFlightPath* path = root->getBall().mFlightPath;
        // Time since the release plus the time the bat still needs, so the path is read at the
        // bat's arrival rather than now. A ball still short of the plate then gives a positive
        // offset, meaning the swing is early.
        const float flight_s = now - time.mPitchReleaseTime_s + kSwingToContact_s;
        const Vector3 ball = path ? path->getPositionAt(flight_s) : kStrikeZoneCentre;
        mTimingOffset = ballBeforePlate(ball) / kTimingUnit_m;
        const TimingCategory category = timingCategoryOf(mTimingOffset);
        if (category != TimingCategory::OnTime) {
            clip = swingClipOf(category);
            // The timing verdict is recorded for a human batter only.
            if (humanEgo >= 0.0f)
                record.mTimingCategory = category;
        }
        // Half-way between the bat's arrival and the ball's.
        actor.connectOnce((mPitch.plateTime - now) * 0.5f + kSwingToContact_s * 0.5f, &Batting::evaluateContact,
                          this, true);
        root->post(BatterSwung());
    }
    if (PlayerStateMachineData* data = mPlayer->animation()) {
        switchTo(data->swingStates, clip);
        if (data->batter) {
            data->batter->setStateByIdBlended(AnimationId::kSwingMix, 0.03f, 0.0f);
            data->batter->mTimeScaleFactor = kSwingRate;
        }
    }
    if (Bat* bat = mPlayer->bat())
        bat->startSwingEffects(kind, record.mSwingQuality);
    // A kind 1 swing draws its quality from ego and chance, with the computer's -1 raised to 0.
    // Other kinds keep the quality that updateLoad built up.
    if (kind == 1)
        record.mSwingQuality = contactSwingQuality(std::max(humanEgo, 0.0f), randomFloat01(getGlobalRandomState()));
    // evaluateContact and checkSwing both require this phase, so leaving it cancels the contact.
    record.mBatterPhase = BatterPhase::Swung;
    record.mSwingKind = kind;
    mCheckSwingDeadline = now + kCheckSwingWindow_s;
    mSwingStart_s = now;
    // Half the sound's strength comes from timing and half from power. With power 0.8, an offset
    // of 0 gives 0.9 and an offset of 1 gives 0.65; late swings are clamped to the full timing
    // half.
    const float power = mPlayer->rosterEntry().skill(Skill::Power);
    mPlayer->getSoundSink().playParameterSoundAt(
        kSwingSound, kStrikeZoneCentre, "SwingVelocity",
        0.5f * std::clamp(1.0f - 0.5f * mTimingOffset, 0.0f, 1.0f) + 0.5f * power);
}

// Starts only from Ready. The quality is reset here and then raised each tick by updateLoad until
// the swing reads it.
void Batting::beginLoad()
{
    if (phase() != BatterPhase::Ready)
        return;
    if (PlayerStateMachineData* data = mPlayer->animation()) {
        crossfade(data->batter, AnimationId::kBatterLoad, 0.15f);
        setRate(data->batter, kLoadRate);
    }
    setPhase(BatterPhase::Loading);
    if (GameStateControls* record = controls())
        record->mSwingQuality = 0.0f;
    mLoadTime_s = 0.0f;
    mPlayer->getOwner()->connectEveryTick(&Batting::updateLoad, this);
}

void Batting::updateLoad(float timeStep_s)
{
    GameStateRoot* root = getGameStateRoot();
    // The update removes itself as soon as the phase is no longer Loading, so swing does not have
    // to disconnect it.
    if (!root || phase() != BatterPhase::Loading) {
        mPlayer->getOwner()->disconnectTick(&Batting::updateLoad, this);
        return;
    }
    // Scaled by the clip's own rate to stay level with the animation: 0.5 s of play is 1.0 s of
    // the clip.
    mLoadTime_s += timeStep_s * kLoadRate;
    const PlayerStateMachineData* data = mPlayer->animation();
    const float progress = clipProgress(data ? data->batterLoad : nullptr, mLoadTime_s);
    root->getControls().mSwingQuality = loadSwingQuality(progress, humanBattingEgo(*root));
    if (progress > 0.999f) {
        // The load ran out: back to the stance without a swing.
        mPlayer->getOwner()->disconnectTick(&Batting::updateLoad, this);
        returnToStance(kStanceBlend_s, false);
    }
}

// Can only follow a swing that has not yet been tested for contact, and only within the window set
// by swing.
void Batting::checkSwing()
{
    const GameStateRoot* root = getGameStateRoot();
    if (!root || phase() != BatterPhase::Swung || root->getTime().mPlayTime_s > mCheckSwingDeadline)
        return;
    // Leaving Swung is what calls the swing off, since evaluateContact will then return early.
    setPhase(BatterPhase::CheckedSwing);
    if (PlayerStateMachineData* data = mPlayer->animation(); data && data->swingStates) {
        // The check clip is entered at the point the swing clip has reached. After 0.1 s of play,
        // 0.14 s of the clip has gone by.
        const float played_s = (root->getTime().mPlayTime_s - mSwingStart_s) * kSwingRate;
        data->swingStates->setStateByIdBlended(AnimationId::kSwingCheck, 0.03f, clipProgress(data->swing, played_s));
    }
}

void Batting::evaluateContact(float)
{
    GameStateRoot* root = getGameStateRoot();
    if (!root || isLocked() || phase() != BatterPhase::Swung)
        return;
    // Set before the remaining tests, so a miss or a dead pitch also ends the chance to check the
    // swing.
    setPhase(BatterPhase::ContactEvaluated);
    if (!isPitchLive(*root))
        return;
    BattedBall batted;
    if (evaluateSwingContact(contactInput(*root), getGlobalRandomState(), batted) != ContactResult::Hit)
        return;
    launchBall(batted, false);
}

// A pitch can be hit while the ball is in its pitched state and handlingFielder is 0. A bean and a
// launched hit both set that to -1, which rules out further contact.
bool Batting::isPitchLive(const GameStateRoot& root)
{
    const Ball* ball = root.getBall().mBall;
    return ball && ball->getStateNumber() == Ball::kPitched && root.getBall().handlingFielder == 0;
}

// Shared by swings and bunts. It joins the predicted crossing point and the prepared values held
// here with the aim and quality in the controls record.
SwingContactInput Batting::contactInput(const GameStateRoot& root) const
{
    const GameStateControls& record = root.getControls();
    SwingContactInput input;
    input.mPlateX = mPitch.plateX;
    input.mPlateY = mPitch.plateY;
    input.mTargetX = record.mSwingTarget[0];
    input.mTargetY = record.mSwingTarget[1];
    input.mContactZoneScale = mContactZoneScale;
    input.mExitSpeedBonus = mExitSpeedBonus;
    input.mTimingOffset = mTimingOffset;
    input.mSwingQuality = record.mSwingQuality;
    input.mBatsLeft = root.getTeams().mBattingHandFlag;
    return input;
}

// Needs a game state and a ball and tests for neither; both callers have passed isPitchLive first.
void Batting::launchBall(const BattedBall& batted, bool bunt)
{
    GameStateRoot* root = getGameStateRoot();
    Ball& ball = *root->getBall().mBall;
    launchBattedBall(ball, batted.mExitSpeed, batted.mSidespin, batted.mBackspin, batted.mLaunchAngle_deg,
                     batted.mSprayAngle_deg, false);
    Plinth::PPhysics::PPhysicsRigidBody& body = ball.getBody();
    ball.disableBody();
    body.syncToBullet(false);
    body.enable();
    GameStateBall& record = root->getBall();
    record.handlingFielder = -1;
    if (bunt)
        record.mBuntContact = true;
    // Must come after the launch, because onBallHit decides whether to run from the ball's new
    // velocity.
    root->post(BallHit(bunt));
    root->getTime().mHitTime_s = root->getTime().mPlayTime_s;
    ball.setStateNumber(Ball::kHit);
    // The flight path is restarted from the batted ball, so from here on it no longer describes
    // the pitch.
    if (record.mFlightPath) {
        record.mFlightPath->setSourceBall(&ball);
        record.mFlightPath->startPrediction(kHitPredictionDuration_s);
    }
    // A full hit scales its sound with exit speed: 25 gives 0.5, and 50 or more gives 1. A bunt
    // has one fixed sound.
    CharacterSoundSink& sounds = mPlayer->getSoundSink();
    if (bunt)
        sounds.playSoundAt(kBuntImpactSound, ball.getPosition());
    else
        sounds.playParameterSoundAt(kBatImpactSound, ball.getPosition(), "ImpactStrength",
                                    std::clamp(batted.mExitSpeed / 50.0f, 0.0f, 1.0f));
}

void Batting::settleAfterSwing(float)
{
    if (PlayerStateMachineData* data = mPlayer->animation())
        crossfade(data->batter, AnimationId::kSwingToIdle, kStanceBlend_s);
}

// Follows settleAfterSwing, which has already begun the blend to idle; this step also restores the
// rates and clears the phase and swing values.
void Batting::recoverFromSwing(float) { returnToStance(kStanceBlend_s, false); }

void Batting::clearPhase(float) { setPhase(BatterPhase::Ready); }

// The common way back to the idle stance. It resets playback rates, clears the swing kind and
// quality, and makes the phase Ready, at once for a zero blend or when the blend ends. A locked
// batter is left alone.
void Batting::returnToStance(float blend_s, bool blendTop)
{
    if (isLocked())
        return;
    if (PlayerStateMachineData* data = mPlayer->animation()) {
        // The top layer is touched only if something else, such as a bunt, has taken it over.
        // Without blendTop it snaps back even when the batter layer blends.
        if (data->topStates && !data->topStates->isInAnimationState(AnimationId::kBatter))
            data->topStates->setStateByIdWithParam(AnimationId::kBatter, blendTop ? blend_s : 0.0f);
        setRate(data->batter, 1.0f);
        crossfade(data->batter, AnimationId::kBatterIdle, blend_s);
        if (data->batterIdle)
            data->batterIdle->mTimeScaleFactor = kIdleRate;
    }
    // onPlayStarting depends on the immediate case, as it may call stepOut right afterwards and
    // that needs Ready.
    if (std::fabs(blend_s) <= kNoTime)
        setPhase(BatterPhase::Ready);
    else
        mPlayer->getOwner()->connectOnce(blend_s, &Batting::clearPhase, this, true);
    if (GameStateControls* record = controls()) {
        record->mSwingKind = 0;
        record->mSwingQuality = 0.0f;
    }
}

// Lets the pitch go by. The phase stays Taking until a later step changes it.
void Batting::take()
{
    if (isLocked())
        return;
    if (PlayerStateMachineData* data = mPlayer->animation(); data && data->batter) {
        data->batter->setStateByIdBlended(AnimationId::kBatterTake, 0.05f, 0.0f);
        data->batter->mTimeScaleFactor = kSwingRate;
    }
    setPhase(BatterPhase::Taking);
}

// --- the bunt ---

void Batting::beginBunt()
{
    if (isLocked())
        return;
    // Bunts go through contactInput too, so the contact zone has to be prepared here just as for a
    // swing.
    prepareSwing();
    // Set before the update is connected, because updateBunt removes itself in any other phase.
    setPhase(BatterPhase::BuntSquared);
    if (PlayerStateMachineData* data = mPlayer->animation()) {
        crossfade(data->topStates, AnimationId::kBunt, 0.08f);
        setRate(data->bunt, kBuntRate);
        if (data->bunt)
            data->bunt->setStateByIdBlended(AnimationId::kBuntEnterMix, 0.0f, 0.0f);
    }
    mBuntTime_s = 0.0f;
    mPlayer->getOwner()->connectEveryTick(&Batting::updateBunt, this);
    mPlayer->getSoundSink().playSoundAt(kSquareSound, mPlayer->position());
}

void Batting::updateBunt(float timeStep_s)
{
    // Counted in clip time, so that pullBackBunt can tell how far the squaring movement has got.
    mBuntTime_s += timeStep_s * kBuntRate;
    const GameStateRoot* root = getGameStateRoot();
    if (!root || phase() != BatterPhase::BuntSquared) {
        mPlayer->getOwner()->disconnectTick(&Batting::updateBunt, this);
        return;
    }
    const Ball* ball = root->getBall().mBall;
    // The test has no lower limit, so a ball that crosses the zone between two ticks is still
    // caught. At 40 m/s it covers about 0.67 m in a 60th of a second.
    if (ball && ballBeforePlate(ball->getPosition()) < kBuntContactDistance_m) {
        // Disconnected before the test, so each bunt is evaluated once.
        mPlayer->getOwner()->disconnectTick(&Batting::updateBunt, this);
        evaluateBuntContact();
    }
}

// Takes back a squared bunt if there is time. The update is disconnected in both outcomes, so no
// contact follows either way.
void Batting::pullBackBunt()
{
    if (phase() != BatterPhase::BuntSquared)
        return;
    const GameStateRoot* root = getGameStateRoot();
    const Ball* ball = root ? root->getBall().mBall : nullptr;
    PlayerStateMachineData* data = mPlayer->animation();
    mPlayer->getOwner()->disconnectTick(&Batting::updateBunt, this);
    // With the ball less than 10 m from the plate he can no longer return to his stance and plays
    // the take clip instead. Without a ball he can pull back freely.
    if (isLocked() || (ball && ballBeforePlate(ball->getPosition()) < kBuntCommitDistance_m)) {
        setPhase(BatterPhase::BuntCommitted);
        crossfade(data ? data->bunt : nullptr, AnimationId::kBuntTakeMix, 0.1f);
        return;
    }
    setPhase(BatterPhase::BuntPulledBack);
    // The blend grows with how far he had squared, from 0.1 s at the start to 0.18 s when
    // complete; half-way gives 0.14 s.
    returnToStance(0.08f * clipProgress(data ? data->buntEnter : nullptr, mBuntTime_s) + 0.1f, true);
}

// Called when the ball reaches the bunt's contact distance. If the pitch is no longer live, it
// returns without changing the phase or the animation.
void Batting::evaluateBuntContact()
{
    GameStateRoot* root = getGameStateRoot();
    if (!root || !isPitchLive(*root))
        return;
    BattedBall batted;
    PlayerStateMachineData* data = mPlayer->animation();
    BTFSMNode* bunt = data ? data->bunt : nullptr;
    // Qualified to reach the free function, which this method's own name hides. A false result
    // means the bat missed.
    if (!dov::evaluateBuntContact(contactInput(*root), getGlobalRandomState(), batted)) {
        setPhase(BatterPhase::BuntMissed);
        crossfade(bunt, AnimationId::kBuntMissMix, 0.03f);
        return;
    }
    // Phase and clip are set before the launch, so that handlers of the hit event find the bunt
    // already marked as made.
    setPhase(BatterPhase::BuntContact);
    crossfade(bunt, AnimationId::kBuntContactMix, 0.03f);
    launchBall(batted, true);
}

} // namespace Vornak::dov
