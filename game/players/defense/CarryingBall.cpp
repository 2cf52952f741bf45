/*
 * Runs a fielder from the moment he holds the ball until he throws it, and covers tagging and
 * carrying it in between. Each update rules on outs, refreshes his options for the bases and looks
 * for a runner to tag; once the action delay is over, either the scored candidates or the human's
 * request choose the play. Both routes meet in the same base and cutoff methods. These fill the
 * throw plan in the shared ball state and set mDecided, which blocks further choices until the
 * state is entered again.
 */
#include "game/players/defense/CarryingBall.h"

#include <algorithm>
#include <cmath>

#include "base/GlobalRandomState.h"
#include "game/animation/BTFSMNode.h"
#include "game/animation/BTLinearBlendNode.h"
#include "game/animation/BTLookAtNode.h"
#include "game/animation/BTMixNode.h"
#include "game/characters/AnimationNodeIds.h"
#include "game/match/ball/Ball.h"
#include "game/match/field/BaseBags.h"
#include "game/match/field/BasePathGeometry.h"
#include "game/match/field/DefensivePosition.h"
#include "game/match/state/GameStateBall.h"
#include "game/match/state/GameStateControls.h"
#include "game/match/state/GameStateDefense.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateSituation.h"
#include "game/match/state/GameStateTeams.h"
#include "game/match/state/RunnerTable.h"
#include "game/physics/CharacterController.h"
#include "game/players/BaseballPlayerSim.h"
#include "game/players/defense/CatchMoveRecord.h"
#include "game/players/defense/StandStill.h"
#include "game/players/defense/ThrowKind.h"
#include "game/season/teams/Lineup.h"

namespace Vornak::dov {

using Vectormath::Scalar::Aos::length;
using Vectormath::Scalar::Aos::Vector2;
using Vectormath::Scalar::Aos::Vector3;

namespace {

namespace Id = AnimationId;

constexpr uint32_t kCandidateCapacity = 16;
constexpr float kBlend_s = 0.2f;
constexpr float kPi = 3.14159265f;
// The lob's receiver catches it at this height.
constexpr float kLobHeight = 1.5f;
constexpr float kChestHeight = 1.35f;
// Waiting for a coverer: he walks to this far short of the bag once farther than the first value.
constexpr float kWaitFar = 5.5f;
constexpr float kWaitShort = 4.5f;
constexpr float kRunToCentre = 18.0f;
constexpr float kCutoffLead = 0.15f;
// With no cutoff man, a fielder this far from home takes the ball to the nearest bag.
constexpr float kNoCutoffDeep = 50.0f;
constexpr float kKeepPathPush = 0.5f;
// Swipe tags: how far the runner may get before he goes after him, and where the aim stops.
constexpr float kSwipeChase = 1.8f;
constexpr float kTagAimStop = 1.0f;
constexpr float kTagAimJump = 0.6f;
constexpr float kSwipeRate = 1.1f;
// Runners he looks at: this near and far, and within this heading.
constexpr float kLookNear = 5.0f;
constexpr float kLookFar = 40.0f;
constexpr float kLookAngle = 0.6f * kPi;
constexpr float kLookHeight = 1.5f;

// The short relay's role serving a base; -1 for first base, which it does not serve.
int32_t shortRelayRole(BaseId base)
{
    switch (base) {
    case BaseId::Second:
        return 0;
    case BaseId::Third:
        return 1;
    case BaseId::Home:
        return 2;
    default:
        return -1;
    }
}

// Copies the lines in table order, so an index found in the vector is also the runner's line in
// the table.
std::vector<RunnerRecord> runnerLines(const RunnerTable& table)
{
    std::vector<RunnerRecord> lines;
    lines.reserve(table.getCount());
    for (uint32_t i = 0; i < table.getCount(); ++i)
        lines.push_back(table[i]);
    return lines;
}

} // namespace

// Clearing keeps the capacity, so refilling the list on each decision needs no new allocation
// while it holds no more than 16 plays.
CarryingBall::CarryingBall() { mCandidates.reserve(kCandidateCapacity); }

float CarryingBall::handSign() const { return mPlayer->throwsLeftHanded() ? -1.0f : 1.0f; }

float CarryingBall::arm() const { return mPlayer->rosterEntry().skill(Skill::Arm); }

void CarryingBall::enter(PlayerStateId previous, const StateEntryParams& params)
{
    Defense::enter(previous, params);
    Physics::CharacterController* controller = mPlayer->getController();
    // A fielder who was tending a base keeps his motion; one from any other state is stopped
    // first.
    if (previous != PlayerStateId::TendingBase && controller)
        standStill(*controller);
    // The speed parameter carries a time here: the seconds he must wait before he may act, raised
    // to the minimum if shorter.
    mActionDelay_s = std::max(params.speed, kMinActionDelay_s);
    mMoveAllowed = true;
    computeOptions(mActionDelay_s, -1.0f);
    mCandidates.clear();
    mDecided = false;
    mTagReady = false;
    mHoldPoseSet = false;
    mTagRunner = nullptr;
    mSwiping = false;
    mRulings.startCarrying();
    mTagAiming = false;
    // Drawn once per carry and kept, so that his judgement of the same play does not change at
    // random from one update to the next.
    mSpeedDraw = randomFloat01(getGlobalRandomState());
    mReactionDraw = randomFloat01(getGlobalRandomState());
    mPlayer->getOwner()->connectOnce(kHoldPoseDelay_s, &CarryingBall::onHoldPose, this, true);
    // The plan is shared match state, so what an earlier throw left there is removed before this
    // carry makes its own.
    if (GameStateRoot* root = getGameStateRoot())
        root->getBall().resetThrowPlan();
    publishOptions();
}

void CarryingBall::onHoldPose(float)
{
    mTagReady = true;
    mHoldPoseSet = true;
}

void CarryingBall::computeOptions(float addedTime, float releaseDelay)
{
    const GameStateRoot* root = getGameStateRoot();
    const Physics::CharacterController* controller = mPlayer->getController();
    if (!root || !controller)
        return;
    // Without a game state or controller the options of the previous call stay as they are.
    mOptions = root->getDefense().computeBaseOptions(*controller, arm(), 0.0f, addedTime, mPlayer->position2d(),
                                                     releaseDelay);
}

void CarryingBall::publishOptions()
{
    if (FielderRecord* own = record()) {
        own->mBases = mOptions;
        own->mUpdated = true;
    }
}

void CarryingBall::updateFielding(float timeStep_s)
{
    GameStateRoot* root = getGameStateRoot();
    if (!root)
        return;
    // Outs come before the tag step, and an out in this update skips that step, so he does not
    // start a swipe at a runner who has just been ruled out.
    const bool outRuled = runOutCheck();
    computeOptions(mActionDelay_s, -1.0f);
    publishOptions();
    const uint32_t outs = root->getSituation().mOuts;
    const GameStateTeams& teams = root->getTeams();
    const bool humanFields = teams.isUserPlaying(UserRole::Fielding);
    // A throw target of zero means no request. While the human asks for a throw the automatic tag
    // step is held back.
    const bool humanAsked = humanFields && root->getControls().mThrowTarget != 0;
    if (!outRuled && !mDecided && outs < 3 && !humanAsked)
        tagStep();
    if (mSwiping)
        aimTag();

    // During the delay he can still make outs and swipe, but he neither looks round nor chooses a
    // play. With 0.25 s left and steps of 0.1 s he waits two updates, and the third clips the rest
    // to zero and goes on.
    if (mActionDelay_s > 0.0f) {
        mActionDelay_s -= timeStep_s;
        if (mActionDelay_s > 0.0f)
            return;
        mActionDelay_s = 0.0f;
        PlayerStateMachineData* animation = mPlayer->animation();
        // Passed once per carry, as the delay ends: the body returns to movement and the ball goes
        // to the throwing hand. During a swipe this is left to onSwipeFinished, which makes the
        // same change of hand.
        if (!mSwiping) {
            if (animation && animation->topStates && !animation->topStates->isInAnimationState(Id::kMovement))
                animation->topStates->setStateByIdWithParam(Id::kMovement, kBlend_s);
            mPlayer->detachBall();
            mPlayer->attachBallToThrowingHand();
            if (catchMoveBusy())
                return;
        }
    }
    // No play is chosen until the swipe is over and the ball is back in the throwing hand.
    if (mSwiping)
        return;
    lookAtRunners();
    if (mDecided || outs >= 3)
        return;
    if (!humanFields)
        decide();
    else
        humanRequest();
}

void CarryingBall::humanRequest()
{
    // Codes 1 to 4 name the base whose BaseId is one lower and 5 the cutoff man, the same coding
    // that commitThrow stores. Without such a code the stick moves him, unless he was sent to a
    // base a moment ago.
    const int32_t code = getGameStateRoot()->getControls().mThrowTarget;
    if (code == 5) {
        throwToCutoff(0);
    } else if (code >= 1 && code <= 4) {
        actOnBase(BaseId(code - 1));
    } else if (mMoveAllowed) {
        moveFreely();
    }
}

void CarryingBall::moveFreely()
{
    Physics::CharacterController* controller = mPlayer->getController();
    if (!controller)
        return;
    const Vector2 move = humanMove();
    // A carry he was sent on goes on until the stick is pushed well away from rest.
    if (controller->isFollowingPath() && length(move) <= kKeepPathPush)
        return;
    controller->clearPath();
    controller->setDesiredVelocity(move);
    controller->setDesiredFacing(move);
}

void CarryingBall::decide()
{
    GameStateRoot& root = *getGameStateRoot();
    const RunnerTable& table = root.getRunnerTable();
    const Vector2 p = mPlayer->position2d();
    // With no runners left and the play dead there is nobody to put out, so the ball just goes
    // back to the infield.
    if (table.getCount() == 0 && !root.getSituation().mLiveBallPlay) {
        lobIntoInfield();
        return;
    }
    const std::vector<RunnerRecord> runners = runnerLines(table);
    const GameStateTeams& teams = root.getTeams();
    PlayInputs in{p, fieldingPosition(), runners, mOptions};
    in.speedDraw = mSpeedDraw;
    in.reactionDraw = mReactionDraw;
    in.humanBaserunning = teams.isUserPlaying(UserRole::Baserunning);
    in.baserunningEgoWeight = teams.getEgoWeight(UserRole::Baserunning, EgoDiscipline::Baserunning);
    const Ball* ball = root.getBall().mBall;
    const PlayScoreContext context = makeScoreContext(root.getSituation(), ball ? ball->getGroundPosition() : p);
    collectPlayCandidates(in, context, mCandidates);
    // Plays that only move him leave mDecided unset, so they are weighed again on the next update
    // and can give way to a throw.
    if (const PlayCandidate* best = bestPlay(mCandidates)) {
        carryOut(*best);
        return;
    }
    const bool inInfield = isInInfield(p);
    if (!inInfield)
        throwToCutoff(0);
    Physics::CharacterController* controller = mPlayer->getController();
    // The cutoff call above may have committed a throw; he must then not be sent towards the
    // middle as well.
    if (mDecided || !controller)
        return;
    controller->clearPath();
    const Vector2 centre(kDiamondCentre, kDiamondCentre);
    // With no play to make he brings the ball in until he is within 18 m of the middle, then
    // stops.
    if (length(p - centre) > kRunToCentre)
        controller->moveTowards(centre.getX(), centre.getY(), 0.5f, true);
    else
        controller->clearDesiredVelocity();
}

void CarryingBall::carryOut(const PlayCandidate& play)
{
    Physics::CharacterController* controller = mPlayer->getController();
    switch (play.kind) {
    case PlayKind::ChaseRunner:
    case PlayKind::ApproachRunner:
        if (controller) {
            // The index was found in a copy of the table taken during this same update, so it
            // still fits the table. The position is the runner's present one, and a chase that
            // goes on is aimed afresh with each decision.
            const Vector2 at = getGameStateRoot()->getRunnerTable()[uint32_t(play.runner)].position;
            controller->clearPath();
            controller->moveTowards(at.getX(), at.getY(), 1.0f, true);
        }
        break;
    case PlayKind::BlockPath:
        if (controller)
            standStill(*controller);
        break;
    default:
        ballToBase(play.base);
        break;
    }
}

void CarryingBall::ballToBase(BaseId base)
{
    const GameStateRoot& root = *getGameStateRoot();
    const Ball* ball = root.getBall().mBall;
    const Vector2 from = ball ? ball->getGroundPosition() : mPlayer->position2d();
    // A throw longer than his arm rating allows goes by way of a cutoff man. If the lookup gives
    // 0, throwToCutoff searches for one itself. Human requests for a base go straight to actOnBase
    // and skip this test.
    if (length(from - bagCentre(base)) > cutoffDistanceLimit(arm()))
        throwToCutoff(root.getDefense().nearestCutoffManFor(base));
    else
        actOnBase(base);
}

void CarryingBall::lobIntoInfield()
{
    GameStateRoot& root = *getGameStateRoot();
    const int32_t receiver = lobReceiver(mPlayer->position2d(), fieldingPosition());
    const Vector2 at = root.getDefense().mFielders[uint32_t(receiver)].mPosition;
    GameStateBall& plan = root.getBall();
    plan.mThrowPlanned = 1;
    // Zero marks a throw to no base; the receiver is simply a fielder at his present position.
    plan.mThrowBaseCode = 0;
    plan.mThrower = fieldingPosition();
    plan.mReceiver = receiver;
    plan.mThrowTarget = Vector3(at.getX(), at.getY(), kLobHeight);
    plan.mForcedThrowKindSet = true;
    plan.mForcedThrowKind = uint32_t(ThrowKind::LongThrow);
    // The plan is complete and the decision marked before the change of state, so the throwing
    // state starts from a full plan.
    mDecided = true;
    mPlayer->changeState(PlayerStateId::ThrowingBall);
}

// Only records the throw. The caller still has to bring about the throwing state: throwToCutoff
// does so at once, actOnBase through the owner's ticks.
void CarryingBall::commitThrow(int32_t baseCode, int32_t receiver, const Vector3& target)
{
    GameStateBall& plan = getGameStateRoot()->getBall();
    plan.mThrowPlanned = 1;
    plan.mThrowBaseCode = baseCode;
    plan.mThrower = fieldingPosition();
    plan.mReceiver = receiver;
    plan.mThrowTarget = target;
    mDecided = true;
}

void CarryingBall::actOnBase(BaseId base)
{
    if (!isBase(base))
        return;
    const GameStateRoot& root = *getGameStateRoot();
    const BaseOption& option = mOptions[uint32_t(base)];
    const Vector2 bag = bagCentre(base);
    const Vector2 p = mPlayer->position2d();
    Physics::CharacterController* controller = mPlayer->getController();
    // Three ways to get the ball to the base: throw now if the coverer needs no more time, move
    // closer while he is still on his way, or carry it there in person when the option is not a
    // throw.
    if (option.byThrow == 1 && option.coverWait <= 0.0f) {
        const int32_t role = shortRelayRole(base);
        // The target depends on whether a man now holds the relay role for this base. First base
        // has role -1 and so counts as a direct throw.
        const bool throughCutoff = role >= 0 && root.getDefense().cutoffManWithRole(role) != 0;
        commitThrow(int32_t(base) + 1, option.coverer, bagThrowTarget(bag, p, throughCutoff));
        mPlayer->getOwner()->connectOnce(std::max(option.coverWait, 0.0f), &CarryingBall::onThrowDue, this, true);
    } else if (option.byThrow == 1) {
        if (controller) {
            standStill(*controller);
            controller->setDesiredFacing(normalizeSafe(bag - p));
        }
        // From 10 m away he walks 5.5 m and stops 4.5 m short of the bag; from 5 m he stays put.
        // The gap between the two distances keeps him from being sent again for tiny corrections.
        if (length(bag - p) > kWaitFar) {
            const Vector2 spot = bag - normalizeSafe(bag - p) * kWaitShort;
            MoveRequest request;
            request.targetX = spot.getX();
            request.targetY = spot.getY();
            request.headingX = bag.getX() - spot.getX();
            request.headingY = bag.getY() - spot.getY();
            request.speed = 0.5f;
            mPlayer->moveTo(request);
        }
        afterMovement();
    } else {
        MoveRequest request;
        request.targetX = bag.getX();
        request.targetY = bag.getY();
        // He arrives at the bag heading back towards (14, 14), with the infield in front of him.
        request.headingX = 14.0f - bag.getX();
        request.headingY = 14.0f - bag.getY();
        request.speed = 1.0f;
        mPlayer->moveTo(request);
        afterMovement();
    }
    markFieldersChoice(base);
}

void CarryingBall::afterMovement()
{
    // Holds the stick off for a while after he has been sent, so that it does not cancel the move
    // at once. A hold already running is not extended by further calls.
    if (!mMoveAllowed)
        return;
    mMoveAllowed = false;
    mPlayer->getOwner()->connectOnce(kMoveAllowedDelay_s, &CarryingBall::onMoveAllowed, this, true);
}

void CarryingBall::onMoveAllowed(float) { mMoveAllowed = true; }

void CarryingBall::onThrowDue(float) { mPlayer->changeState(PlayerStateId::ThrowingBall); }

void CarryingBall::markFieldersChoice(BaseId base)
{
    GameStateRoot& root = *getGameStateRoot();
    const RunnerTable& table = root.getRunnerTable();
    // First base is where the batter himself would be put out, so a play there is no choice of
    // another runner.
    if (base == BaseId::First || !isInfielder(fieldingPosition()) || table.getCount() == 0)
        return;
    const RunnerRecord& batter = table[0];
    if (batter.startBase == BaseId::None && batter.base == BaseId::None
        && batter.timeToBase[uint32_t(BaseId::First)] - mOptions[uint32_t(BaseId::First)].time > 0.5f)
        root.getSituation().mFieldersChoice = true;
}

void CarryingBall::throwToCutoff(int32_t position)
{
    GameStateRoot& root = *getGameStateRoot();
    const GameStateDefense& defense = root.getDefense();
    const int32_t cutoff = position != 0 ? position : defense.nearestCutoffMan();
    const Vector2 p = mPlayer->position2d();
    // No usable cutoff man: within 50 m of home nothing happens and the caller carries on, while
    // from farther out the ball goes to whichever bag is closest to him.
    if (cutoff <= 0 || cutoff >= int32_t(GameStateDefense::kFielderCount)) {
        if (length(p) <= kNoCutoffDeep)
            return;
        BaseId nearest = BaseId::First;
        for (BaseId base : {BaseId::Second, BaseId::Third, BaseId::Home})
            if (length(bagCentre(base) - p) < length(bagCentre(nearest) - p))
                nearest = base;
        actOnBase(nearest);
        return;
    }
    const FielderRecord& man = defense.mFielders[uint32_t(cutoff)];
    const Ball* ball = root.getBall().mBall;
    const Vector2 from = ball ? ball->getGroundPosition() : p;
    const Vector2 toPoint = man.mCutoffPoint - man.mPosition;
    // Leads the man towards his cutoff point by 15 per cent of the throw's length, but not past
    // that point. A 40 m throw leads him by 6 m, or by 4 m if that is all he has left to run.
    const float lead = std::min(length(toPoint), kCutoffLead * length(from - man.mPosition));
    const Vector2 aim = man.mPosition + normalizeSafe(toPoint) * lead;
    commitThrow(5, cutoff, Vector3(aim.getX(), aim.getY(), kChestHeight));
    mPlayer->changeState(PlayerStateId::ThrowingBall);
}

void CarryingBall::tagStep()
{
    // A swipe in progress keeps its runner; no other is looked for until it ends.
    if (mSwiping) {
        if (!mTagRunner)
            return;
        const Vector2 at = mTagRunner->position2d();
        const float distance = length(at - mPlayer->position2d());
        Physics::CharacterController* controller = mPlayer->getController();
        if (distance > kSwipeChase && controller) {
            controller->clearPath();
            // The pace grows with the gap: 2 m gives about 0.56, and from 4 m he runs at full
            // speed.
            controller->moveTowards(at.getX(), at.getY(), std::clamp((distance + 0.5f) / 4.5f, 0.0f, 1.0f), true);
        }
        return;
    }
    const RunnerTable& table = getGameStateRoot()->getRunnerTable();
    const std::vector<RunnerRecord> runners = runnerLines(table);
    const Physics::CharacterController* controller = mPlayer->getController();
    const Vector3 velocity = controller ? controller->getVelocity() : Vector3(0.0f, 0.0f, 0.0f);
    const int32_t line = findTagRunner(mPlayer->position2d(), Vector2(velocity.getX(), velocity.getY()), runners);
    // A negative line means no runner to tag, and a line without a player object cannot be
    // followed.
    if (line >= 0 && runners[uint32_t(line)].player)
        startSwipe(*runners[uint32_t(line)].player);
}

void CarryingBall::startSwipe(BaseballPlayerSim& runner)
{
    // The animation is optional. The swipe itself, with its reach and its timer, starts without it
    // too.
    if (PlayerStateMachineData* animation = mPlayer->animation()) {
        animation->playUpperBodyAction(Id::kReachTag, kBlend_s);
        if (animation->reachTag)
            animation->reachTag->mTimeScaleFactor = kSwipeRate;
        // Starts the reach in the middle of its range; aimTag then moves it to the runner's side.
        if (animation->reachTagBlend)
            animation->reachTagBlend->mBlendValue = 0.5f;
    }
    mPlayer->getSoundSink().playSoundAt(kTagSound, mPlayer->position());
    mTagRunner = &runner;
    mSwiping = true;
    mTagAiming = true;
    mPlayer->getOwner()->connectOnce(kSwipeLength_s, &CarryingBall::onSwipeFinished, this, true);
}

void CarryingBall::aimTag()
{
    if (!mTagAiming || !mTagRunner)
        return;
    const Vector2 at = mTagRunner->position2d();
    // Close to the runner a small step changes his direction a lot, so the arm keeps its last aim
    // for the rest of the swipe.
    if (length(at - mPlayer->position2d()) < kTagAimStop) {
        mTagAiming = false;
        return;
    }
    PlayerStateMachineData* animation = mPlayer->animation();
    const Physics::CharacterController* controller = mPlayer->getController();
    if (!animation || !animation->reachTagBlend || !controller)
        return;
    const float side = controller->getTurnFraction(at.getX(), at.getY(), kPi / 2.0f, handSign() < 0.0f, false);
    // Large jumps are ignored so that the arm does not snap across the body: from 0.5 a new value
    // of 0.9 is taken, from 0.2 it is not.
    if (std::fabs(side - animation->reachTagBlend->mBlendValue) < kTagAimJump)
        animation->reachTagBlend->mBlendValue = side;
}

// Ends a swipe, called by its timer or early by exit, and resets the swipe's fields so that a new
// one can start.
void CarryingBall::onSwipeFinished(float)
{
    if (PlayerStateMachineData* animation = mPlayer->animation()) {
        // Faded out only if the tag is still the action playing, so that another action in its
        // place is left alone.
        if (animation->upperBodyActions && animation->upperBodyActions->isInAnimationState(Id::kReachTag))
            animation->upperBodyActions->fadeOutState(kBlend_s);
        animation->releaseUpperBodyMask(kBlend_s);
    }
    // The tagging hand gives the ball back to the throwing hand.
    mPlayer->detachBall();
    mPlayer->attachBallToThrowingHand();
    mTagRunner = nullptr;
    mSwiping = false;
    mTagAiming = false;
}

void CarryingBall::lookAtRunners()
{
    PlayerStateMachineData* animation = mPlayer->animation();
    const Physics::CharacterController* controller = mPlayer->getController();
    if (!animation || !animation->lookAt || !controller)
        return;
    const RunnerTable& table = getGameStateRoot()->getRunnerTable();
    const Vector2 p = mPlayer->position2d();
    const RunnerRecord* nearest = nullptr;
    // Starting from the limit drops runners outside it. The choice is by angle and not by
    // distance: a runner 30 m away at 0.2 beats one 10 m away at 0.5.
    float bestAngle = kLookAngle;
    for (uint32_t i = 0; i < table.getCount(); ++i) {
        const RunnerRecord& runner = table[i];
        const float distance = length(runner.position - p);
        if (distance < kLookNear || distance > kLookFar)
            continue;
        const float angle = controller->getHeadingToTarget(runner.position.getX(), runner.position.getY(), false);
        if (angle < bestAngle) {
            bestAngle = angle;
            nearest = &runner;
        }
    }
    Animation::BTLookAtNode& look = *animation->lookAt;
    // With nobody in view, or once a throw is chosen, the head is released; the active check
    // avoids starting the fade again on each update.
    if (!nearest || mSwiping || mDecided) {
        if (look.mActive)
            look.setActive(false, kBlend_s);
        return;
    }
    look.setTarget(nullptr);
    // A fixed point at head height, so it has to be set again on each update to follow the runner.
    look.mTargetPosition = Vector3(nearest->position.getX(), nearest->position.getY(), kLookHeight);
    if (!look.mActive)
        look.setActive(true, kBlend_s);
}

bool CarryingBall::runOutCheck()
{
    GameStateRoot* root = getGameStateRoot();
    if (!root)
        return false;
    CarrierPose pose;
    // No hand bones yet: the ball hand stands where he does.
    pose.mPosition = pose.mBallHand = mPlayer->position2d();
    // Only a swipe gives him the longer reach and counts him as moving for the rulings.
    pose.mExtendedReach = mSwiping;
    pose.mMoving = mSwiping;
    return mRulings.checkOutsByCarrier(*root, pose);
}

bool CarryingBall::catchMoveBusy() const { return mPlayer->catchMoves().isBusy(); }

void CarryingBall::writeDebugText(DebugTextSink& sink) const
{
    Defense::writeDebugText(sink);
    sink.writeRow("tag?", mTagReady ? "TAG" : "-");
}

void CarryingBall::exit(PlayerStateId next)
{
    Defense::exit(next);
    Game::SimulationComponent& actor = *mPlayer->getOwner();
    // The pending throw and pose timers are dropped, or they would act on him after he has gone on
    // to another state.
    actor.disconnectTick(&CarryingBall::onThrowDue, this);
    actor.disconnectTick(&CarryingBall::onHoldPose, this);
    // A swipe cut short is finished here so that the ball is back in the throwing hand before the
    // next state. Its timer is dropped afterwards, or it would move the ball a second time.
    if (mSwiping)
        onSwipeFinished(0.0f);
    actor.disconnectTick(&CarryingBall::onSwipeFinished, this);
    if (Physics::CharacterController* controller = mPlayer->getController())
        standStill(*controller);
    // The look would otherwise stay on the last runner, since only this state's updates move it or
    // let it go.
    if (PlayerStateMachineData* animation = mPlayer->animation(); animation && animation->lookAt
                                                                    && animation->lookAt->mActive)
        animation->lookAt->setActive(false, kBlend_s);
}

} // namespace Vornak::dov
