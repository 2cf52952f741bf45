/*
 * Keeps a fielder waiting in his stance and sends him off when a match event calls for it. The
 * start of a play and certain cinematics pick one of several stances at random, and the start of a
 * pitch sets a one-shot timer that later turns that same stance into its ready pose. A steal, a
 * pitch that was not hit or a throw then moves him or changes his state. The chosen stance is
 * shared through mReadyVariant, and the pending timer has to be cancelled whenever something else
 * takes over his body.
 */
#include "game/players/defense/IdleFielder.h"

#include <algorithm>

#include "base/GlobalRandomState.h"
#include "events/GameEventCodes.h"
#include "game/SimulationComponent.h"
#include "game/animation/BTFSMNode.h"
#include "game/animation/BTRandNode.h"
#include "game/match/field/BasePathGeometry.h"
#include "game/match/field/DefensivePosition.h"
#include "game/match/state/GameStateBall.h"
#include "game/match/state/GameStateControls.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateTeams.h"
#include "game/physics/CharacterController.h"
#include "game/players/BaseballPlayerSim.h"
#include "game/season/teams/Lineup.h"

namespace Vornak::dov {

using Vectormath::Scalar::Aos::Vector2;
using Vectormath::Scalar::Aos::Vector3;
namespace Id = AnimationId;

namespace {

// A fielder still running this fast (of his top speed) as he goes idle coasts to a stop.
constexpr float kCoastingSpeed = 0.3f;
constexpr float kCoastingRange = 90.0f;
constexpr float kCoastingPace = 0.5f;
constexpr float kBlend_s = 0.2f;
// Idle and fidgets alternate with this crossfade; the ready pose comes in with kBlend_s.
constexpr float kStanceCrossfade_s = 0.3f;
// State indexes inside each stance's own machine, so they must match the order in which its states
// are built.
constexpr uint32_t kStanceIdle = 0;
constexpr uint32_t kStanceFidgets = 1;
constexpr uint32_t kStanceReady = 2;
// The ready stance comes before the release by at least this much.
constexpr float kReadyLead_s = 0.3f;
constexpr float kStealCoverSpeed = 0.8f;
// Requested throws preset for a fielder who takes a throw: the base + 1.
constexpr int32_t kThrowToFirst = 1;
constexpr int32_t kThrowToThird = 3;

struct Assignment {
    PlayerStateId mState;
    BaseId mBase;
};

// By position 3..9 after a pitch that was not hit: against a left-handed batter, a right-handed one.
constexpr Assignment kAfterPitch[7][2] = {
    {{PlayerStateId::TendingBase, BaseId::First}, {PlayerStateId::TendingBase, BaseId::First}},
    {{PlayerStateId::BackingBase, BaseId::Second}, {PlayerStateId::TendingBase, BaseId::Second}},
    {{PlayerStateId::TendingBase, BaseId::Third}, {PlayerStateId::TendingBase, BaseId::Third}},
    {{PlayerStateId::TendingBase, BaseId::Second}, {PlayerStateId::BackingBase, BaseId::Second}},
    {{PlayerStateId::BackingBase, BaseId::Third}, {PlayerStateId::BackingBase, BaseId::Third}},
    {{PlayerStateId::BackingBase, BaseId::Second}, {PlayerStateId::BackingBase, BaseId::Second}},
    {{PlayerStateId::BackingBase, BaseId::First}, {PlayerStateId::BackingBase, BaseId::First}},
};

// Without a match the batter counts as right-handed.
bool batterBatsLeft()
{
    const GameStateRoot* root = getGameStateRoot();
    return root && root->getTeams().mBattingHandFlag;
}

} // namespace

void IdleFielder::enter(PlayerStateId previous, const StateEntryParams& params)
{
    Defense::enter(previous, params);
    BaseballPlayerSim& player = *mPlayer;
    player.setOutfit(1);
    PlayerStateMachineData* animation = player.animation();
    if (animation)
        animation->setMirrored(player.throwsLeftHanded());
    Physics::CharacterController* controller = player.getController();
    const Vector2 here = player.position2d();
    // Both conditions must hold: he is moving at more than 0.3 of his top speed and stands within
    // 90 of the field's origin. Farther out, or slower, he is stopped at once.
    if (controller && controller->getSpeedFraction() > kCoastingSpeed && length(here) <= kCoastingRange) {
        const Vector3 velocity = controller->getVelocity();
        MoveRequest request;
        // The target is where his present velocity would take him in one second. From (10, 30) at
        // velocity (4, 0) he heads for (14, 30), at the reduced pace, so he eases out of his run
        // instead of halting abruptly.
        request.targetX = here.getX() + velocity.getX();
        request.targetY = here.getY() + velocity.getY();
        request.speed = kCoastingPace;
        request.fromHere = true;
        player.moveTo(request);
    } else {
        // The path is held by both the player and his controller. Both are emptied, along with the
        // desired velocity, or the order from his last state would go on moving him.
        player.getPath().setCount(0);
        if (controller) {
            controller->clearPath();
            controller->clearDesiredVelocity();
        }
        if (animation && animation->topStates)
            animation->topStates->setStateByIdWithParam(Id::kMovement, kBlend_s);
    }
    if (animation) {
        for (Animation::BTRandNode* idle : animation->stanceIdles) {
            if (idle)
                idle->setForceFinishTimes(kStanceIdleMin_s, kStanceIdleMax_s);
        }
        if (animation->stanceStates)
            animation->stanceStates->mTimeScaleFactor = kStanceSpeed;
    }
    if (FielderRecord* fielder = record())
        fielder->mUpdated = true;
}

void IdleFielder::exit(PlayerStateId next)
{
    Defense::exit(next);
    // The base class cancels only its coverage reassessments. A ready pose still pending would
    // otherwise fire after he has left this state and disturb the next one's animation.
    cancelReadyStance();
}

void IdleFielder::cancelReadyStance() { mPlayer->getOwner()->disconnectTick(&IdleFielder::onReadyStanceDue, this); }

void IdleFielder::onPlayerChanged(BaseballPlayerSim& other)
{
    // The cast gives null when the other player is not idle, and this state then keeps its own
    // variant. Otherwise the stance is carried over, so that a ready pose coming later belongs to
    // the stance already chosen.
    if (const auto* previous = dynamic_cast<const IdleFielder*>(&other.currentState()))
        mReadyVariant = previous->mReadyVariant;
    // The record must name the man now playing the position, since others find the fielder through
    // it.
    if (FielderRecord* fielder = record())
        fielder->mPlayer = mPlayer;
}

void IdleFielder::onPlayStarting(PlayStarting event)
{
    Defense::onPlayStarting(event);
    // The reset may have taken him into the pitcher's or the catcher's state.
    if (mActive)
        pickReadyVariant();
}

void IdleFielder::onCinematicStarting(CinematicStarting event)
{
    Defense::onCinematicStarting(event);
    const auto kind = CinematicKind(event.kind);
    // A range test on the enum: it relies on the kinds from NewBatter to HitByPitch staying next
    // to each other, and a kind inserted between them would pick a new stance too.
    if (kind >= CinematicKind::NewBatter && kind <= CinematicKind::HitByPitch)
        pickReadyVariant();
}

void IdleFielder::pickReadyVariant()
{
    // Chosen before the animation check, so the variant is valid for later use even when there is
    // nothing to animate yet.
    mReadyVariant = randomChoice(getGlobalRandomState(), kStanceCount);
    PlayerStateMachineData* animation = mPlayer->animation();
    if (!animation || !animation->topStates || !animation->fielderIdle || !animation->stanceStates)
        return;
    // The machines are nested, so the path is selected from the outside in: fielder idle, then
    // stances, then the variant, and last the state within that variant.
    animation->topStates->setStateById(Id::kFielderIdle);
    animation->fielderIdle->setStateById(Id::kStances);
    animation->stanceStates->setState(mReadyVariant);
    Animation::BTFSMNode* stance = animation->stances[mReadyVariant];
    if (!stance)
        return;
    // Entries left from an earlier pick or pitch are dropped first; otherwise they would play
    // ahead of the idle and fidgets queued here.
    stance->clearQueue();
    stance->setMode(true);
    stance->setState(kStanceIdle);
    stance->queueStateByIndex(kStanceFidgets, 1.0f, 0.0f, kStanceCrossfade_s);
    stance->queueStateByIndex(kStanceIdle, 1.0f, 0.0f, kStanceCrossfade_s);
}

void IdleFielder::onPitchStarted(PitchStarted event)
{
    const float u = randomFloat01(getGlobalRandomState());
    // A random share of the time to release less 0.3 s, so the fielders do not all crouch
    // together. With 1.3 s to release and u = 0.5 the pose comes after 0.5 s, 0.8 s before the
    // release. When less than 0.3 s is left the product is negative and is raised to zero.
    const float delay_s = std::max(u * (event.timeToRelease - kReadyLead_s), 0.0f);
    mPlayer->getOwner()->connectOnce(delay_s, &IdleFielder::onReadyStanceDue, this, true);
}

void IdleFielder::onReadyStanceDue(float)
{
    PlayerStateMachineData* animation = mPlayer->animation();
    // The variant is read when the timer fires, not when it was set, so a stance picked in the
    // meantime is the one that gets ready.
    Animation::BTFSMNode* stance = animation ? animation->stances[mReadyVariant] : nullptr;
    if (!stance)
        return;
    // The queue and the mode set by pickReadyVariant are undone first, so that the alternation of
    // idle and fidgets cannot pull him out of the ready pose.
    stance->clearQueue();
    stance->setMode(false);
    stance->setStateWithParam(kStanceReady, kBlend_s);
}

void IdleFielder::onRunnerStealing(RunnerStealing event)
{
    if (event.base != int32_t(RunnerBase::Second))
        return;
    // The middle infielder on the side the batter is less likely to hit to covers.
    const auto coverer = batterBatsLeft() ? DefensivePosition::Shortstop : DefensivePosition::SecondBaseman;
    if (fieldingPosition() != int32_t(coverer))
        return;
    // He is about to run, and a ready pose falling due on the way would change his stance in
    // mid-stride.
    cancelReadyStance();
    mPlayer->moveTo(MoveRequest::facingHome(touchPoint(BaseId::Second), kStealCoverSpeed));
}

void IdleFielder::onPlayAfterPitch(PlayAfterPitch)
{
    const int32_t position = fieldingPosition();
    // The pitcher, the catcher and a player without a position (0) have no row in the table. This
    // check also keeps the index below from going negative.
    if (position < int32_t(DefensivePosition::FirstBaseman))
        return;
    // Row is position - 3, column 0 is for a left-handed batter. The shortstop (6) against a
    // left-handed batter reads row 3, column 0 and tends second, while the second baseman (4)
    // reads row 1 and backs him up; against a right-handed batter the two swap.
    const Assignment& assignment = kAfterPitch[position - 3][batterBatsLeft() ? 0 : 1];
    mPlayer->changeState(assignment.mState, StateEntryParams(assignment.mBase));
}

void IdleFielder::onBallThrown(BallThrown)
{
    GameStateRoot* root = getGameStateRoot();
    if (!root)
        return;
    const GameStateBall& ball = root->getBall();
    const auto position = DefensivePosition(fieldingPosition());
    // The receiver is tested before the bases, because a baseman who is to take the throw must go
    // for the ball and not merely stand on his bag.
    if (ball.mThrowPlanned && !ball.mThrowFinished && throwReceiver() == int32_t(position)) {
        mPlayer->changeState(PlayerStateId::TrackingBall);
        // A human's throw after the catch goes across the diamond unless he picks another base.
        if (position == DefensivePosition::ThirdBaseman)
            root->getControls().mThrowTarget = kThrowToFirst;
        else if (position == DefensivePosition::FirstBaseman)
            root->getControls().mThrowTarget = kThrowToThird;
        return;
    }
    // For those not receiving, each baseman covers his own bag. The shortstop, the outfielders and
    // the rest stay idle.
    switch (position) {
    case DefensivePosition::FirstBaseman:
        mPlayer->changeState(PlayerStateId::TendingBase, StateEntryParams(BaseId::First));
        break;
    case DefensivePosition::SecondBaseman:
        mPlayer->changeState(PlayerStateId::TendingBase, StateEntryParams(BaseId::Second));
        break;
    case DefensivePosition::ThirdBaseman:
        mPlayer->changeState(PlayerStateId::TendingBase, StateEntryParams(BaseId::Third));
        break;
    default:
        break;
    }
}

// The base class requires a step, but this state acts on events and timers, so there is nothing to
// do each frame.
void IdleFielder::updateFielding(float) {}

} // namespace Vornak::dov
