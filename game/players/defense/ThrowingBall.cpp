/*
 * Carries one throw from its choice to its end. Entering the state picks the kind, starts its clip
 * at a rate that suits the distance and puts the later steps on timers of the player's owner:
 * sound, release, end and, for two kinds, a change of motion. Until those fire, each update aims
 * the clip and republishes the fielder's options with the time left. The target, any forced kind
 * and the released flag live in the shared ball state. Leaving the state has to take down the
 * pending timers, or they would fire during the next one.
 */
#include "game/players/defense/ThrowingBall.h"

#include <array>
#include <cmath>

#include "base/GlobalRandomState.h"
#include "game/animation/BTFSMNode.h"
#include "game/animation/BTLinearBlendNode.h"
#include "game/animation/BTMixNode.h"
#include "game/characters/AnimationNodeIds.h"
#include "game/match/ball/Ball.h"
#include "game/match/field/BasePathGeometry.h"
#include "game/match/field/DefensivePosition.h"
#include "game/match/state/GameStateBall.h"
#include "game/match/state/GameStateControls.h"
#include "game/match/state/GameStateDefense.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateTeams.h"
#include "game/match/state/GameStateTime.h"
#include "game/match/state/RunnerTable.h"
#include "game/physics/CharacterController.h"
#include "game/players/BaseballPlayerSim.h"
#include "game/players/defense/StandStill.h"
#include "game/season/teams/Lineup.h"

namespace Vornak::dov {

using Vectormath::Scalar::Aos::dot;
using Vectormath::Scalar::Aos::length;
using Vectormath::Scalar::Aos::Vector2;
using Vectormath::Scalar::Aos::Vector3;

namespace {

constexpr float kHalfPi = 1.5707963f;
// The long throw starts 0.15 s into its clip, which lasts about its end time.
constexpr float kLongThrowStartOffset_s = 0.15f;
constexpr float kUpperBodyFadeOut_s = 0.2f;
// Kinds 4 and 6: when the fade-away slows, when the step ends (at rate 1).
constexpr float kTurnThrowSlow_s = 0.8f;
constexpr float kStepEnd_s = 0.4f;

// Each kind's clip and the blend that aims it, by kind; throws that do not aim have none.
struct ThrowNodes {
    // Pointers to members, so one table serves every player's own animation data. The aim pointer
    // may be null and is tested before use; the clip pointer is set in every row.
    Animation::BTMixNode* PlayerStateMachineData::*clip;
    Animation::BTLinearBlendNode* PlayerStateMachineData::*aim;
};
constexpr std::array<ThrowNodes, kThrowKindCount> kThrowNodes{{
    {&PlayerStateMachineData::dartThrow, &PlayerStateMachineData::dartThrowBlend},
    {&PlayerStateMachineData::underhandToss, &PlayerStateMachineData::underhandTossBlend},
    {&PlayerStateMachineData::noPivotThrow, &PlayerStateMachineData::noPivotThrowBlend},
    {&PlayerStateMachineData::pivotThrow, &PlayerStateMachineData::pivotThrowBlend},
    {&PlayerStateMachineData::fadeAwayThrow, nullptr},
    {&PlayerStateMachineData::casualThrow, nullptr},
    {&PlayerStateMachineData::crowHopThrow, nullptr},
}};

Vector2 ground(const Vector3& v) { return Vector2(v.getX(), v.getY()); }

} // namespace

float ThrowingBall::handSign() const { return mPlayer->throwsLeftHanded() ? -1.0f : 1.0f; }

// The options are published before the throw starts because chooseKind reads the time to first
// base from that record.
void ThrowingBall::enter(PlayerStateId previous, const StateEntryParams& params)
{
    Defense::enter(previous, params);
    const GameStateRoot* root = getGameStateRoot();
    mQuickThrow = false;
    if (root && fieldingPosition() == int32_t(DefensivePosition::Catcher)) {
        const GameStateTime& time = root->getTime();
        // Only a catcher who starts his throw within this window after the pitch makes the quick
        // throw.
        if (time.mPlayTime_s - time.mPlayAfterPitchTime_s < kQuickThrowWindow_s) {
            mQuickThrow = true;
            // The power is drawn here only when no user is fielding; otherwise the value in the
            // controls is left alone.
            if (!root->getTeams().isUserPlaying(UserRole::Fielding))
                setQuickThrowPower();
        }
    }
    mTimeToRelease_s = -1.0f;
    mTurnToTarget = false;
    mUsedUpperBodyLayer = false;
    publishOptions();
    if (root)
        startThrow();
}

// Needs the game state root, which enter has checked. The result lies between 0.1 and 1, so
// onRelease takes it as a set power and makes no draw of its own.
void ThrowingBall::setQuickThrowPower()
{
    GameStateRoot& root = *getGameStateRoot();
    const GameStateTeams& teams = root.getTeams();
    float exponent = 1.0f;
    if (teams.isUserPlaying(UserRole::Batting)) {
        const float b = teams.getEgoWeight(UserRole::Batting, EgoDiscipline::Baserunning);
        // Against a batting user, more weight on baserunning means stronger throws. A draw of 0.5
        // becomes a power of about 0.44 at weight 0 (exponent 1.4) and about 0.64 at weight 1
        // (exponent 0.75).
        exponent = 1.4f * (1.0f - b) + 0.75f * b;
    }
    const float c = std::pow(randomFloat01(getGlobalRandomState()), exponent);
    root.getControls().mThrowPower = 0.1f * (1.0f - c) + c;
}

// Besides returning the kind it sets mDirection, which applyMotion and the aiming in
// updateFielding use, so it has to run before them. Without a controller the facing, speed and
// side keep the defaults of ThrowSituation.
ThrowKind ThrowingBall::chooseKind()
{
    const GameStateRoot& root = *getGameStateRoot();
    const GameStateBall& plan = root.getBall();
    const Physics::CharacterController* controller = mPlayer->getController();
    const Vector2 p = mPlayer->position2d();
    const Vector2 t = ground(plan.mThrowTarget);
    mDirection = normalizeSafe(t - p);

    ThrowSituation s;
    s.distance = length(t - p);
    s.arm = mPlayer->rosterEntry().skill(Skill::Arm);
    if (controller) {
        s.facingDot = dot(controller->getForward2d(), mDirection);
        s.speedFraction = controller->getSpeedFraction();
        s.side = controller->getTurnFraction(t.getX(), t.getY(), kHalfPi, handSign() < 0.0f, false);
    }
    s.quickThrow = mQuickThrow;
    s.forced = plan.mForcedThrowKindSet;
    s.forcedKind = ThrowKind(plan.mForcedThrowKind);
    const RunnerTable& runners = root.getRunnerTable();
    s.runners = runners.getCount();
    const FielderRecord* own = record();
    // If the lone runner needs 4.0 s to first and the ball 2.5 s, the margin is 1.5; above 1 and
    // beyond 14 m that allows the unhurried LongThrow. In other cases the margin stays 0 and that
    // rule cannot match.
    if (s.runners == 1 && runners[0].progress < 1.0f && own)
        s.margin = runners[0].timeToBase[uint32_t(BaseId::First)] - own->mBases[uint32_t(BaseId::First)].time;
    return chooseThrowKind(s);
}

// Choice, rate, animation, motion and timers follow in this order because each builds on the kind,
// and the timers on the rate as well.
void ThrowingBall::startThrow()
{
    const GameStateBall& plan = getGameStateRoot()->getBall();
    mKind = chooseKind();
    const ThrowKindRow& row = throwKindRow(mKind);
    mRate = throwRate(mKind, length(ground(plan.mThrowTarget) - mPlayer->position2d()), mQuickThrow);

    mAimBlendNode = nullptr;
    if (PlayerStateMachineData* animation = mPlayer->animation()) {
        if (animation->topStates) {
            // The start offset is passed as a fraction of the clip: 0.15 / 3.11667 is about 0.05.
            if (mKind == ThrowKind::LongThrow)
                animation->topStates->setStateByIdBlended(row.lowerState, row.lowerBlend_s,
                                                          kLongThrowStartOffset_s / row.end_s);
            else
                animation->topStates->setStateByIdWithParam(row.lowerState, row.lowerBlend_s);
        }
        // Only the two tosses play on the upper body while the legs keep their movement state. The
        // flag makes sure the layer is given back later.
        if (row.upperState != 0) {
            animation->playUpperBodyAction(row.upperState, row.upperBlend_s);
            mUsedUpperBodyLayer = true;
        }
        const ThrowNodes& nodes = kThrowNodes[uint32_t(mKind)];
        // The clip runs at the same rate that divides the timer delays below; were they to differ,
        // the ball would leave the hand at the wrong frame.
        if (Animation::BTMixNode* clip = animation->*nodes.clip)
            clip->mTimeScaleFactor = mRate;
        if (nodes.aim)
            mAimBlendNode = animation->*nodes.aim;
    }
    mTurnToTarget = row.turnsToTarget;
    // Kinds that do not aim have 0 here. The old angle is kept, and it goes unused because
    // mTurnToTarget is false for those kinds.
    if (row.maxTurnAngle > 0.0f)
        mMaxTurnAngle = row.maxTurnAngle;
    applyMotion();

    // The power is left out on purpose of timing: it is read from the controls only at the
    // release.
    mRequest.target = plan.mThrowTarget;
    mRequest.backspin = row.backspin;
    mRequest.sidespin = row.sidespin;

    // An OverhandThrow from beyond 32 m runs at 1.87, so it releases after 0.8667 / 1.87, about
    // 0.46 s, and its clip time ends at about 0.98 s. The quick throw at 1.5 releases after about
    // 0.58 s.
    const float release_s = releaseDelay(mKind, mRate);
    Game::SimulationComponent& actor = *mPlayer->getOwner();
    actor.connectOnce(release_s, &ThrowingBall::onRelease, this, true);
    actor.connectOnce(throwLength(mKind, mRate) - kEndLead_s, &ThrowingBall::onThrowEnd, this, true);
    actor.connectOnce(release_s - kSoundLead_s, &ThrowingBall::onBeforeRelease, this, true);
    mTimeToRelease_s = release_s;
    // These times are given at rate 1 as well, so they are divided by the rate to stay in step
    // with the clip.
    if (mKind == ThrowKind::TurnThrow)
        actor.connectOnce(kTurnThrowSlow_s / mRate, &ThrowingBall::onTurnThrowSlow, this, true);
    else if (mKind == ThrowKind::StepThrow)
        actor.connectOnce(kStepEnd_s / mRate, &ThrowingBall::onStepEnd, this, true);
}

void ThrowingBall::applyMotion()
{
    Physics::CharacterController* controller = mPlayer->getController();
    if (!controller)
        return;
    const Vector2 facing = controller->getForward2d();
    switch (throwKindRow(mKind).motion) {
    case ThrowMotion::KeepRunning:
        controller->clearPath();
        // Half of his current speed fraction, so a fielder who was standing stays put.
        controller->setDesiredVelocity(facing * (0.5f * controller->getSpeedFraction()));
        break;
    case ThrowMotion::Plant:
        standStill(*controller);
        break;
    case ThrowMotion::PlantFacingTarget:
        standStill(*controller);
        controller->setDesiredFacing(mDirection);
        break;
    case ThrowMotion::FadeAway:
        controller->clearPath();
        // Kept for onTurnThrowSlow: by then his body has been turning, and the current facing
        // would no longer give the direction of the drift.
        mSavedFacing = facing;
        controller->setDesiredVelocity(facing * 0.5f);
        controller->setDesiredFacing(-mDirection);
        break;
    case ThrowMotion::StepIn:
        // The unit direction asks for full speed; onStepEnd brings him to a halt.
        controller->setDesiredVelocity(mDirection);
        controller->setDesiredFacing(mDirection);
        break;
    }
}

// The aim is worked out anew on each update, because his facing changes while he turns but the
// direction to the target stays as it was at the start.
void ThrowingBall::updateFielding(float timeStep_s)
{
    if (mTurnToTarget) {
        if (const Physics::CharacterController* controller = mPlayer->getController())
            mAimBlend = aimBlendValue(mDirection, controller->getForward2d(), mMaxTurnAngle, handSign());
        if (mAimBlendNode)
            mAimBlendNode->mBlendValue = mAimBlend;
    }
    // Stops at zero, so updates after the release count the throw as leaving at once, not in the
    // past.
    mTimeToRelease_s = std::max(0.0f, mTimeToRelease_s - timeStep_s);
    publishOptions();
}

// Gives the base times as they stand if the ball leaves his hand when the timer runs out. His time
// to the ball is zero since he has it already.
void ThrowingBall::publishOptions()
{
    FielderRecord* own = record();
    const GameStateRoot* root = getGameStateRoot();
    const Physics::CharacterController* controller = mPlayer->getController();
    if (!own || !root || !controller)
        return;
    own->mBases = root->getDefense().computeBaseOptions(*controller, mPlayer->rosterEntry().skill(Skill::Arm), 0.0f,
                                                        0.0f, mPlayer->position2d(), mTimeToRelease_s);
    own->mUpdated = true;
    own->mTimeToBall_s = 0.0f;
}

void ThrowingBall::onBeforeRelease(float)
{
    const GameStateRoot* root = getGameStateRoot();
    const Ball* ball = root ? root->getBall().mBall : nullptr;
    // Plays at the ball, or at the player when there is no ball to ask.
    mPlayer->getSoundSink().playSoundAt(kThrowSound, ball ? ball->getPosition() : mPlayer->position());
}

void ThrowingBall::onRelease(float)
{
    GameStateRoot& root = *getGameStateRoot();
    const LineupEntry& entry = mPlayer->rosterEntry();
    mRequest.power = root.getControls().mThrowPower;
    // A negative power means none was set. A fielding user then gets a middling 0.5, while for the
    // computer luck counts 0.7 and Mojo 0.3: a draw of 0.5 with Mojo 0.5 gives 0.4 + 0.6 * 0.5 =
    // 0.7.
    if (mRequest.power < -0.0001f) {
        if (root.getTeams().isUserPlaying(UserRole::Fielding)) {
            mRequest.power = 0.5f;
        } else {
            const float b = 0.7f * randomFloat01(getGlobalRandomState()) + 0.3f * entry.skill(Skill::Mojo);
            mRequest.power = 0.4f + 0.6f * b;
        }
    }
    // The ball comes off the hand before it is thrown. The release point is recorded last because
    // throwBall returns it.
    mPlayer->detachBall();
    const Vector3 releasePoint = PitchDelivery::throwBall(root, mRequest, entry.skill(Skill::Arm), handSign());
    GameStateBall& plan = root.getBall();
    plan.mThrowReleased = true;
    plan.mReleasePoint = releasePoint;
}

// The upper body is freed first, since the reassessment can move him on to another state.
void ThrowingBall::onThrowEnd(float)
{
    releaseUpperBodyLayer();
    reassessCoverage();
}

// Runs at the end of the throw and again on exit. Clearing the flag makes the second call do
// nothing, so it cannot fade out an action that a later state has started.
void ThrowingBall::releaseUpperBodyLayer()
{
    if (!mUsedUpperBodyLayer)
        return;
    mUsedUpperBodyLayer = false;
    PlayerStateMachineData* animation = mPlayer->animation();
    if (!animation)
        return;
    animation->releaseUpperBodyMask(kUpperBodyFadeOut_s);
    if (animation->upperBodyActions)
        animation->upperBodyActions->fadeOutState(kUpperBodyFadeOut_s);
}

// Cuts the drift from 0.5 to 0.2 of full speed along the same line.
void ThrowingBall::onTurnThrowSlow(float)
{
    if (Physics::CharacterController* controller = mPlayer->getController())
        controller->setDesiredVelocity(mSavedFacing * 0.2f);
}

void ThrowingBall::onStepEnd(float)
{
    if (Physics::CharacterController* controller = mPlayer->getController())
        standStill(*controller);
}

// Covers the steps of every kind, whether or not this throw scheduled them. A step added to
// startThrow must be added here too.
void ThrowingBall::cancelThrowSteps()
{
    Game::SimulationComponent& actor = *mPlayer->getOwner();
    actor.disconnectTick(&ThrowingBall::onBeforeRelease, this);
    actor.disconnectTick(&ThrowingBall::onRelease, this);
    actor.disconnectTick(&ThrowingBall::onThrowEnd, this);
    actor.disconnectTick(&ThrowingBall::onTurnThrowSlow, this);
    actor.disconnectTick(&ThrowingBall::onStepEnd, this);
}

void ThrowingBall::exit(PlayerStateId next)
{
    Defense::exit(next);
    // An interrupted throw is no throw: the ball stays in his hand for the next state.
    cancelThrowSteps();
    releaseUpperBodyLayer();
    // The same value enter sets before a throw has been timed.
    mTimeToRelease_s = -1.0f;
}

} // namespace Vornak::dov
