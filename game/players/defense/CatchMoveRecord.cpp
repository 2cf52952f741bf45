/*
 * Picks, plays and judges a fielder's catch of the ball. A call of updateCatchMoves may choose a
 * move when none is under way; resolve then steers the glove or the blends, measures the distance
 * to the ball, starts or advances the animation and decides between catch and miss. A chosen move
 * waits until the ball is near enough in time, while moves begun by startMove, such as dives and
 * leaps, play at once and change the controller in timed steps. A catch attaches the ball and
 * leads to CarryingBall. The state between calls is mBusy, mMove and mHoldUntil_s.
 */
#include "game/players/defense/CatchMoveRecord.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>

#include "base/DistLineSeg3LineSeg3.h"
#include "base/GlobalRandomState.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/physics/PPhysicsShape.h"
#include "engine/physics/PPhysicsTypes.h"
#include "engine/physics/PPhysicsWorld.h"
#include "game/SimulationComponent.h"
#include "game/animation/BTFSMNode.h"
#include "game/animation/BTIKNode.h"
#include "game/animation/BTLinearBlendNode.h"
#include "game/animation/BTLookAtNode.h"
#include "game/characters/PlayerAnimationCatalogue.h"
#include "game/match/ball/Ball.h"
#include "game/match/ball/GameWorldHook.h"
#include "game/match/field/BasePathGeometry.h"
#include "game/match/flight/BallFlightPath.h"
#include "game/match/flight/FlightPathQueries.h"
#include "game/match/state/GameStateBall.h"
#include "game/match/state/GameStateDefense.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateTime.h"
#include "game/match/state/RunnerTable.h"
#include "game/physics/CharacterController.h"
#include "game/physics/PhysicsWorldHook.h"
#include "game/players/BaseballPlayerSim.h"
#include "game/players/defense/FieldingServices.h"
#include "game/players/defense/TendingBase.h"
#include "game/season/teams/Lineup.h"

namespace Vornak::dov {

using Vectormath::Scalar::Aos::Point3;
using Vectormath::Scalar::Aos::Vector2;
using Vectormath::Scalar::Aos::Vector3;
namespace V = Vectormath::Scalar::Aos;

namespace {

// Sound cues of the application's bank: the ball into the glove, into the bare hand.
constexpr uint32_t kGloveCatchSound = 205;
constexpr uint32_t kBareHandSound = 206;
// The dive's blend while it still turns to the ball, and its get-in blend node.
constexpr float kDiveTurnPhase = 0.18f;
constexpr int32_t kDiveBlendState = 4071;
// The pick-up turns to the ball until it is this near, and takes a new turn value only when it
// moves less than this.
constexpr float kPickUpNear = 1.0f;
constexpr float kPickUpTurnStep = 0.6f;
// A ball moving away from the glove by more than this is gone.
constexpr float kGoingAway = 0.5f;
// The glove's sweep along the move's direction.
constexpr float kSweepFrom = 0.2f;
constexpr float kSweepTo = 1.7f;
constexpr float kWindowMargin_s = 0.01f;
// The fielder's chest, which running catches aim the glove from.
constexpr float kChestHeight = 1.5f;
// An arrival time from closingRating of this much or more is taken as a ball that does not arrive.
constexpr float kNoReach = 999.9f;
// The special moves' sound cues.
constexpr uint32_t kDiveLandSound = 219;
constexpr uint32_t kLungeLandSound = 220;
constexpr uint32_t kSlideSound = 221;
// The two leap cues also serve the leap at the wall, and the lunge cue is played at the dive's
// first step too.
constexpr uint32_t kLeapSound = 222;
constexpr uint32_t kLungeSound = 223;
constexpr uint32_t kLeapLandSound = 224;
constexpr int32_t kDiveGetUpState = 3264;
// An everyday move steers the fielder while more than this of it is left.
constexpr float kAimTail_s = 0.2f;
// A tender takes a throw lower than this underhand; he stretches for a close play once he stands
// at the end of his path turned to the ball, when the runner's time to the bag is this near the
// ball's.
constexpr float kLowTenderCatch = 0.5f;
constexpr float kTenderArrival_m = 0.5f;
constexpr float kTenderFacing_rad = 0.5f;
constexpr float kStretchMarginFirst_s = 1.0f;
constexpr float kStretchMargin_s = 0.5f;
// The wall ahead of a leap: a small ball swept this far at the ball's height.
constexpr float kWallReach = 3.0f;
constexpr float kWallProbeRadius = 0.1f;

// Gives 0 at `from` and 1 at `to`, clamped outside them. `from` may be the larger end, which makes
// a falling ramp: ramp(-0.75, -0.5, -1) is -0.25 / -0.5 = 0.5. The two ends must differ, or the
// division is by zero.
float ramp(float x, float from, float to) { return std::clamp((x - from) / (to - from), 0.0f, 1.0f); }

// A vector shorter than 0.01 (0.0001 squared) comes back as zero, so a ball at rest gives no
// direction instead of a division by nearly nothing. Callers have to cope with the zero result.
Vector3 unitOrZero(const Vector3& v) { return V::lengthSqr(v) < 0.0001f ? Vector3(0.0f, 0.0f, 0.0f) : V::normalize(v); }

Vector2 horizontal(const Vector3& v) { return Vector2(v.getX(), v.getY()); }

Vector3 velocityOf(const Ball& ball)
{
    // A held ball counts as standing still whatever its body reports, so the aiming and the
    // special moves see no line of flight for it.
    return ball.getStateNumber() == Ball::kHeld ? Vector3(0.0f, 0.0f, 0.0f) : ball.getLinearVelocity();
}

// The angle of a point seen from home plate.
float angleFromHome(const Vector2& p) { return std::atan2(p.getY(), p.getX()); }

// Where a small ball swept ahead of the fielder at the ball's height first hits something.
std::optional<Vector2> wallAhead(const Vector2& fielder, const Vector2& facing, float height)
{
    // A missing world, a probe shape that fails and a sweep without a hit all read as no wall, and
    // tryLeap then leaps in the open.
    const Physics::PhysicsWorldHook* hook = findGameWorldHook();
    Plinth::PPhysics::PPhysicsWorld* world = hook ? hook->getWorld() : nullptr;
    if (!world)
        return std::nullopt;
    Plinth::PPhysics::PPhysicsSphere probe;
    probe.m_radius = kWallProbeRadius;
    if (probe.createShape() != Plinth::PE_OK)
        return std::nullopt;
    const Vector3 from(fielder.getX(), fielder.getY(), height);
    const Vector3 to = from + kWallReach * Vector3(facing.getX(), facing.getY(), 0.0f);
    Plinth::PPhysics::PRaycastResult hit;
    if (!world->sweepSphere(probe, from, to, hit, 15))
        return std::nullopt;
    return Vector2(hit.m_contactPoint.getX(), hit.m_contactPoint.getY());
}

// The reaching node of a move in the player's node cache, by the node id of its row.
Animation::BTIKNode* gloveNodeOf(PlayerStateMachineData& animation, int32_t node)
{
    using Field = Animation::BTIKNode* PlayerStateMachineData::*;
    // Pairs the node id of a move's row with the member that caches the node. An id that is not
    // listed gives null and leaves its move without a glove, so a new glove move needs an entry
    // here as well as its row.
    static constexpr std::pair<int32_t, Field> kNodes[] = {
        {4059, &PlayerStateMachineData::standingCatchIK},   {4061, &PlayerStateMachineData::catchBaseIK},
        {4063, &PlayerStateMachineData::lineDriveUpIK},     {4064, &PlayerStateMachineData::lineDriveLeftIK},
        {4065, &PlayerStateMachineData::lineDriveRightIK},  {4073, &PlayerStateMachineData::slideCatchLeftIK},
        {4075, &PlayerStateMachineData::slideCatchRightIK}, {4077, &PlayerStateMachineData::wallCatchLeftIK},
        {4079, &PlayerStateMachineData::wallCatchRightIK},  {4127, &PlayerStateMachineData::runningCatchIK},
        {4129, &PlayerStateMachineData::runUnderhandCatchIK}, {4131, &PlayerStateMachineData::runForehandCatchIK},
        {4133, &PlayerStateMachineData::runBackhandCatchIK},
    };
    for (const auto& [id, field] : kNodes) {
        if (id == node)
            return animation.*field;
    }
    return nullptr;
}

// A reaching node whose pose mesh never loaded cannot place the glove: its mesh is named once
// for the whole run, and the move resolves without glove reach.
bool hasPoseMesh(const Animation::BTIKNode& node)
{
    if (node.mSampleTriangles.getCount() != 0)
        return true;
    static std::set<int32_t> reported;
    // The second value of insert is true just for a new id. The set is static and thus shared by
    // all fielders, so a node is reported for the first of them only.
    if (reported.insert(node.mUserID).second) {
        const CatalogueClipRun* run = findCatalogueRun(node.mUserID);
        const std::string name = run ? std::string(run->poseMesh) : std::to_string(node.mUserID);
        Plinth::PError::report(Plinth::PChannel::Error, "Catch move without its pose mesh \"%s\": no glove reach\n",
                               name.c_str());
    }
    return false;
}

} // namespace

// What a frame of the resolution reads of the ball and the fielder.
struct CatchMoveRecord::Frame {
    float now_s = 0.0f;
    Vector3 ball{0.0f, 0.0f, 0.0f};
    Vector3 velocity{0.0f, 0.0f, 0.0f};
    Vector2 fielder{0.0f, 0.0f};
    Vector2 fielderVelocity{0.0f, 0.0f};
    Vector2 facing{0.0f, 1.0f};
    float fielderSpeed = 0.0f;
    // Comes from the ball's own state, while noHolder comes from the match state. The first ends a
    // pending move in decide, the second is required for a catch.
    bool ballHeld = false;
    // -1 (from the bat's contact until the defence claims the ball) and 0 are no holder.
    bool noHolder = true;
};

float CatchMoveRecord::remainingTime_s() const
{
    // Before the move plays, its whole length is still to come. At progress 0.25 of a move of 0.8
    // s, 0.6 s are left.
    return moveStarted() ? (1.0f - mMove.progress) * mMove.length_s : mMove.length_s;
}

void CatchMoveRecord::makeMove(CatchMoveKind kind, float catchTime_s)
{
    // Starting from a fresh CatchMove drops the last move's result, progress, glove and closest
    // distance. A result left over would make decide return at its first test.
    mMove = CatchMove();
    mMove.kind = kind;
    mMove.row = catchMoveRow(kind);
    mMove.length_s = mMove.row.duration_s;
    mMove.catchTime_s = catchTime_s;
}

void CatchMoveRecord::bindMove()
{
    // A move left without a glove here has no catch test in decide, unless it is the dive or the
    // pick-up, which measure the ball from the body.
    PlayerStateMachineData* animation = mPlayer.animation();
    if (!animation)
        return;
    // The dive and the pick-up steer blend parameters instead of a glove, from the middle.
    if (mMove.kind == CatchMoveKind::DiveCatch) {
        for (Animation::BTLinearBlendNode* blend : {animation->diveLowBlend, animation->diveHighBlend, animation->diveBlend}) {
            if (blend)
                blend->mBlendValue = 0.5f;
        }
        return;
    }
    if (mMove.kind == CatchMoveKind::ReachCatch) {
        if (animation->catchRightBlend)
            animation->catchRightBlend->mBlendValue = 0.5f;
        return;
    }
    Animation::BTIKNode* glove = gloveNodeOf(*animation, mMove.row.gloveNode);
    mMove.glove = glove && hasPoseMesh(*glove) ? glove : nullptr;
    if (!mMove.glove)
        return;
    // Every reach mesh has its glove side on x, so a left-handed thrower's reach is mirrored
    // across x whichever axis the move's row names.
    const bool mirrored = mPlayer.throwsLeftHanded() && mMove.row.mirrorAxis != 0;
    mMove.glove->setScale(mirrored ? -1.0f : 1.0f, 1.0f, 1.0f);
}

void CatchMoveRecord::playMove()
{
    // The move counts as begun from here, so resolve advances it from its next call on instead of
    // starting it again.
    mMove.progress = 0.0f;
    // The reaching node starts afresh: until its tree plays it again its clip time is the last move's.
    if (mMove.glove)
        mMove.glove->start(0.0f);
    PlayerStateMachineData* animation = mPlayer.animation();
    if (!animation)
        return;
    // An upper-body move is laid over what the legs are doing and has to be released in endMove;
    // the other moves set a state of the top machine instead.
    if (mMove.row.upperBody) {
        animation->playUpperBodyAction(mMove.row.state, kBlend_s);
    } else if (animation->topStates) {
        animation->topStates->setStateByIdWithParam(mMove.row.state, kBlend_s);
        if (mMove.kind == CatchMoveKind::DiveCatch && animation->diveCatch)
            animation->diveCatch->setStateById(kDiveBlendState);
    }
    if (animation->lookAt)
        animation->lookAt->setActive(false, kBlend_s);
}

void CatchMoveRecord::endMove()
{
    PlayerStateMachineData* animation = mPlayer.animation();
    // Only a started upper-body move has taken the mask, so a move dropped while it was still
    // waiting has nothing to release.
    if (animation && moveStarted() && mMove.row.upperBody)
        animation->releaseUpperBodyMask(kBlend_s);
}

void CatchMoveRecord::reset()
{
    // endMove reads the row and the progress of mMove, so it has to run before mMove is cleared,
    // or an upper-body move would keep its mask.
    if (mBusy)
        endMove();
    mBusy = false;
    mMove = CatchMove();
    mHoldUntil_s = 0.0f;
}

bool CatchMoveRecord::startMove(CatchMoveKind kind)
{
    // A move that is already playing is not interrupted, but one that was chosen and still waits
    // for the ball is replaced.
    if (mBusy && moveStarted())
        return false;
    // Without a catch time there is no deadline for starting: the move is played below without
    // waiting for the ball.
    makeMove(kind, CatchMove::kNoCatchTime_s);
    // Binding comes before playing, because playMove restarts the glove node that bindMove finds.
    // The resolve with a step of 0 then aims and measures at once, so the first frame of the move
    // already has a target.
    bindMove();
    playMove();
    resolve(0.0f);
    mBusy = true;
    return true;
}

CatchStep CatchMoveRecord::updateCatchMoves(float dt)
{
    CatchStep step;
    const GameStateRoot* root = getGameStateRoot();
    if (!root)
        return step;
    if (const std::optional<CatchChoice> choice = chooseCatch()) {
        // The catch time is a deadline for starting to play, half a second after the expected
        // arrival: chosen at 12.0 s with a wait of 0.3 s, the move is given up after 12.8 s if it
        // has not begun. mBusy is set while it still waits, so no second move is chosen meanwhile.
        makeMove(choice->kind, root->getTime().mPlayTime_s + choice->wait_s + 0.5f);
        bindMove();
        mBusy = true;
        step.started = true;
    }
    if (!mBusy)
        return step;
    resolve(dt);
    if (moveStarted() && !mMove.finished && remainingTime_s() > kAimTail_s)
        aimAtBall();
    if (mMove.finished) {
        // Over also covers a ball that somebody else holds and a deadline that passed, so `missed`
        // can be set without a CatchMissed having been posted.
        step.missed = mMove.result == CatchResult::Over;
        const float remaining_s = moveStarted() ? remainingTime_s() : 0.0f;
        endMove();
        mBusy = false;
        // What is left of the animation is added to the hold, during which chooseCatch offers
        // nothing, so the next catch does not cut into the end of this one. A move that never
        // played adds 0.
        mHoldUntil_s = root->getTime().mPlayTime_s + remaining_s + kHoldAfterMove_s;
    }
    return step;
}

std::optional<CatchChoice> CatchMoveRecord::chooseCatch() const
{
    const GameStateRoot* root = getGameStateRoot();
    const Ball* ball = root ? root->getBall().mBall : nullptr;
    const Physics::CharacterController* controller = mPlayer.getController();
    // A ball that a fielder already holds is not caught again, and the hold after the last move
    // has to run out first.
    if (!ball || !controller || mBusy || root->getTime().mPlayTime_s < mHoldUntil_s ||
        root->getBall().holdingFielder() != 0)
        return std::nullopt;
    // A planned throw that is still under way is its receiver's to take, unless it was cut.
    const ThrowPlan plan = fieldingServices().throwPlan();
    const bool throwUnderWay = plan.planned && !plan.finished;
    const bool mine = throwUnderWay && plan.receiver == mPlayer.rosterEntry().mPosition;
    if (throwUnderWay && !mine && !plan.cut)
        return std::nullopt;
    const PlayerStateId current = mPlayer.currentStateId();
    const bool tending = current == PlayerStateId::TendingBase;
    // A fielder tending a base takes only a throw meant for him; in the other states only one
    // tracking or chasing the ball may catch. A loose ball that passes a tender is therefore not
    // his to take here.
    if (tending ? !mine : current != PlayerStateId::TrackingBall && current != PlayerStateId::ChasingBall)
        return std::nullopt;

    const Vector3 ballPosition = ball->getPosition();
    const Vector3 velocity = ball->getStateNumber() == Ball::kHeld ? Vector3(0.0f, 0.0f, 0.0f) : ball->getLinearVelocity();
    const Vector2 fielder = controller->getPosition2d();
    // The gap is measured from the chest and shortened by 1.5 for what he can cover without
    // moving: a ball 10 away leaves 8.5, and one within 1.5 leaves 0.
    const float reach = std::max(V::length(Vector3(fielder.getX(), fielder.getY(), kChestHeight) - ballPosition) - 1.5f, 0.0f);
    float closing = 0.0f;
    const float wait_s = closingRating(ballPosition, velocity, fielder, horizontal(controller->getVelocity()), reach, closing);
    // A ball 0.4 s or more away is not decided yet. The choice is made afresh on the next call,
    // with newer positions, so the kind of move suits the ball as it really comes.
    if (wait_s >= 0.4f)
        return std::nullopt;

    // A straight-line estimate that leaves gravity out, which matters little over less than 0.4 s:
    // a ball at 2.0 falling at 5 per second is put at 0.5 after 0.3 s.
    const float heightThen = ballPosition.getZ() + velocity.getZ() * wait_s;
    if (tending)
        return CatchChoice{tenderCatch(heightThen, wait_s, ballPosition), wait_s};
    // A slow ball that is low or already at his body is picked up instead of caught with the
    // glove. This test comes after the tender's, so a tender does not pick up this way.
    if (V::length(velocity) < 9.0f && (ballPosition.getZ() < 0.3f || reach < 0.5f))
        return CatchChoice{CatchMoveKind::ReachCatch, wait_s};
    const Vector2 flat = horizontal(velocity);
    const float flatSpeed = V::length(flat);
    const Vector2 along = normalizeSafe(flat);
    const Vector2 facing = controller->getForward2d();
    const Vector2 toFielder = fielder - horizontal(ballPosition);
    // What is left of the way from ball to fielder once the part along the flight is taken out, so
    // its length is how far the ball will pass from him.
    const Vector2 offset = toFielder - V::dot(toFielder, along) * along;
    // The size of the sine of the angle between his facing and the ball's path: 0 when he looks
    // along the path, either way, and 1 when the ball crosses in front of him.
    const float crossing = std::fabs(-facing.getY() * along.getX() + facing.getX() * along.getY());
    // The faster the ball, the less it has to cross his view for a reach to the side: at 20 the
    // sine must exceed 0.7, at 30 it must exceed 0.35, and from 40 on anything above 0 will do.
    // The ball must also pass more than 1.3 from him.
    if (flatSpeed > 15.0f && V::length(offset) > 1.3f &&
        crossing > 0.7f * std::clamp((40.0f - flatSpeed) / 20.0f, 0.0f, 1.0f)) {
        // Tells on which side of the ball's line he stands. The same side is a backhand for one
        // throwing hand and a forehand for the other, hence the comparison with the handedness
        // below.
        const bool backhandSide = offset.getX() * along.getY() - offset.getY() * along.getX() > 0.0f;
        return CatchChoice{backhandSide == mPlayer.throwsLeftHanded() ? CatchMoveKind::RunBackhand
                                                                       : CatchMoveKind::RunForehand,
                           wait_s};
    }
    // Below a speed of 1 the velocity gives no dependable direction, so his facing stands in. The
    // underhand catch needs a ball that will be below 1.0 and a fielder moving against it, if only
    // slightly.
    const Vector2 run = controller->getSpeed2d() > 1.0f ? normalizeSafe(horizontal(controller->getVelocity())) : facing;
    const bool underhand = heightThen < 1.0f && V::dot(run, along) < -0.1f;
    return CatchChoice{underhand ? CatchMoveKind::RunUnderhand : CatchMoveKind::RunningCatch, wait_s};
}

CatchMoveKind CatchMoveRecord::tenderCatch(float heightThen, float wait_s, const Vector3& ball) const
{
    const CatchMoveKind kind = heightThen < kLowTenderCatch ? CatchMoveKind::RunUnderhand : CatchMoveKind::RunningCatch;
    const Physics::CharacterController& controller = *mPlayer.getController();
    // A tender without a path counts as having arrived. The stretch is a move for standing at the
    // bag, so one who still runs or looks elsewhere keeps the plain catch chosen above.
    const bool settled = !controller.isFollowingPath() || controller.hasReachedEndOfPath(kTenderArrival_m);
    if (!settled || controller.getHeadingToTarget(ball.getX(), ball.getY(), false) >= kTenderFacing_rad)
        return kind;
    // A close play at the bag is taken with the stretch.
    const BaseId base = static_cast<const TendingBase&>(mPlayer.state(PlayerStateId::TendingBase)).getBase();
    const GameStateRoot* root = getGameStateRoot();
    // isBase is tested first because `base` indexes timeToBase further down; with no runner headed
    // for the bag there is no close play and so no stretch.
    const BaseballPlayerSim* runner = root && isBase(base) ? fieldingServices().runnerHeadedFor(base) : nullptr;
    const RunnerRecord* line = runner ? root->getRunnerTable().find(runner) : nullptr;
    if (!line)
        return kind;
    const float margin_s = base == BaseId::First ? kStretchMarginFirst_s : kStretchMargin_s;
    // The difference counts in both directions, whether the runner or the ball comes first. With
    // the runner 0.9 s from the bag and the ball 0.3 s away the difference is 0.6 s, which is a
    // stretch at first base but not at the others.
    return std::fabs(line->timeToBase[uint32_t(base)] - wait_s) <= margin_s ? CatchMoveKind::BaseCatch : kind;
}

Vector3 CatchMoveRecord::reachPoint() const
{
    // Players have no bones in this build: the glove hand stands in half a metre ahead of the
    // chest, and the reach point lies 0.5 m from it towards the feet.
    const Physics::CharacterController* controller = mPlayer.getController();
    if (!controller)
        return mPlayer.position();
    const Vector3 feet = controller->getFootPosition();
    const Vector3 hand = feet + 0.5f * controller->getForward3d() + Vector3(0.0f, 0.0f, kChestHeight - 0.3f);
    // With the feet at the origin the hand is 0.5 ahead and 1.2 up, 1.3 from the feet, so the
    // reach point comes out about 0.31 ahead and 0.74 up.
    return hand + 0.5f * unitOrZero(feet - hand);
}

void CatchMoveRecord::resolve(float dt)
{
    const GameStateRoot* root = getGameStateRoot();
    const Ball* ball = root ? root->getBall().mBall : nullptr;
    const Physics::CharacterController* controller = mPlayer.getController();
    if (!ball || !controller)
        return;
    Frame frame;
    frame.now_s = root->getTime().mPlayTime_s;
    frame.ball = ball->getPosition();
    frame.ballHeld = ball->getStateNumber() == Ball::kHeld;
    frame.velocity = frame.ballHeld ? Vector3(0.0f, 0.0f, 0.0f) : ball->getLinearVelocity();
    frame.fielder = controller->getPosition2d();
    frame.fielderVelocity = horizontal(controller->getVelocity());
    frame.facing = controller->getForward2d();
    frame.fielderSpeed = controller->getSpeed2d();
    frame.noHolder = root->getBall().holdingFielder() == 0;
    mPlayer.updateReachFrame();

    // Steering comes before measuring, because it sets the ray for the target point that measure
    // asks the glove for. Both come before decide, which would otherwise judge the distances of
    // the last frame.
    if (mMove.steering)
        steer(frame);
    measure(frame);

    float closing = 0.0f;
    float arrival_s = 0.0f;
    if (mMove.result == CatchResult::Pending) {
        if (mMove.glove || mMove.kind == CatchMoveKind::ReachCatch) {
            // The pick-up is measured from the middle of the fielder, so the radius within which
            // he can take the ball is taken off: at 2.5 away, 1.5 are still to be closed.
            const float distance = mMove.glove ? mMove.gloveDistance : mMove.gloveDistance - kPickUpNear;
            arrival_s = closingRating(frame.ball, frame.velocity, frame.fielder, frame.fielderVelocity, distance, closing);
            // A ball that does not arrive must not widen the catch distances in decide, which grow
            // with the closing speed.
            if (arrival_s >= kNoReach)
                closing = 0.0f;
        } else if (mMove.kind == CatchMoveKind::DiveCatch) {
            // The dive takes the ball's whole speed as closing and leaves the arrival time at 0,
            // so it has no reason to wait before playing.
            closing = V::length(frame.velocity);
        }
    }
    // A waiting move starts once the ball needs less time than the animation takes to its catch
    // point. With a length of 0.8 s and a catch fraction of 0.5 it starts when the ball is less
    // than 0.4 s away, so glove and ball meet.
    if (moveStarted())
        advance(dt);
    else if (arrival_s < mMove.length_s * mMove.row.catchFraction)
        playMove();

    decide(frame, closing, dt);

    // A move that is over before it has really played ends at once. One already playing runs on
    // until less than the blend time is left, so the animation is not cut off.
    if (mMove.result == CatchResult::Over && mMove.progress <= 0.0001f) {
        mMove.finished = true;
    } else if (remainingTime_s() < kBlend_s) {
        mMove.finished = true;
        // A move that runs out undecided counts as a miss and is posted here, as decide has not
        // done so.
        if (mMove.result == CatchResult::Pending) {
            mMove.result = CatchResult::Over;
            missed(false, 0);
        }
    }
    // Once the catch is settled, or the move is more than a tenth of its length past the catch
    // point, the glove stays where it was last aimed and no longer follows the ball.
    if (mMove.result != CatchResult::Pending || mMove.progress > mMove.row.catchFraction + 0.1f)
        mMove.steering = false;
}

void CatchMoveRecord::steer(const Frame& frame)
{
    const Physics::CharacterController& controller = *mPlayer.getController();
    PlayerStateMachineData* animation = mPlayer.animation();
    const float flatDistance = V::length(horizontal(frame.ball) - frame.fielder);
    if (mMove.kind == CatchMoveKind::ReachCatch) {
        if (flatDistance <= kPickUpNear) {
            mMove.steering = false;
            return;
        }
        const float turn = controller.getTurnFraction(frame.ball.getX(), frame.ball.getY(), 1.5707964f, false, false);
        // A large jump of the turn value is ignored so that the arm does not flip from side to
        // side: from 0.1 a new value of 0.9 is skipped, 0.5 is taken. The blend starts at 0.5,
        // from where each end of the range 0 to 1 is within one step.
        if (animation && animation->catchRightBlend &&
            std::fabs(turn - animation->catchRightBlend->mBlendValue) < kPickUpTurnStep)
            animation->catchRightBlend->mBlendValue = turn;
        return;
    }
    if (mMove.kind == CatchMoveKind::DiveCatch) {
        if (!animation)
            return;
        if (mMove.progress < kDiveTurnPhase) {
            float turn = controller.getTurnFraction(frame.ball.getX(), frame.ball.getY(), 3.1415927f, false, false);
            // Keeps the dive out of the middle of the blend, so that it goes clearly to one side:
            // 0.4 becomes 0.25 and 0.6 becomes 0.75. This happens only in the first 0.18 of the
            // move; later the direction stays.
            turn = turn < 0.5f ? std::clamp(turn, 0.0f, 0.25f) : std::clamp(turn, 0.75f, 1.0f);
            for (Animation::BTLinearBlendNode* blend : {animation->diveLowBlend, animation->diveHighBlend}) {
                if (blend)
                    blend->mBlendValue = turn;
            }
        }
        const GameStateRoot* root = getGameStateRoot();
        const BallFlightPath* path = root ? root->getBall().mFlightPath : nullptr;
        if (path && animation->diveBlend) {
            // Looks along the flight path to the moment the ball reaches him: the time since the
            // hit plus the distance over the horizontal speed, so 3 away at 15 per second is 0.2 s
            // ahead. The distance is the one measured in the previous resolve, and the 0.01 keeps
            // a ball without horizontal speed from dividing by zero.
            const float ahead_s = frame.now_s - root->getTime().mHitTime_s +
                                  mMove.gloveDistance / (V::length(horizontal(frame.velocity)) + 0.01f);
            // The height there picks between a low and a high dive: 0.2 or less gives 0, 1.6 gives
            // 0.5 and 3.0 or more gives 1.
            animation->diveBlend->mBlendValue = ramp(path->getPositionAt(ahead_s).getZ(), 0.2f, 3.0f);
        }
        return;
    }
    if (!mMove.glove)
        return;
    // The glove's target ray: where it meets the ball and from which side.
    const Vector3 along = unitOrZero(frame.velocity);
    Vector3 meet = frame.ball;
    Vector3 direction = frame.velocity;
    if (mMove.row.aim == GloveAim::Running) {
        const Vector3 chest(frame.fielder.getX(), frame.fielder.getY(), kChestHeight);
        const Vector3 toChest = unitOrZero(chest - frame.ball);
        // The glove faces from the ball to the chest and turns into the line of flight as the ball
        // gets fast and near. At speed 10 and distance 4 both factors are 0.5, so the direction
        // goes a quarter of the way.
        const float lead = ramp(V::length(frame.velocity), 8.0f, 12.0f) * (1.0f - ramp(V::length(chest - frame.ball), 0.0f, 8.0f));
        direction = toChest + lead * (along - toChest);
        const float ahead = std::clamp(V::dot(frame.facing, horizontal(along)), 0.0f, 1.0f);
        const float bias = mPlayer.getController()->getActiveProfile().turnBias;
        // When he runs the same way as the ball flies, the meeting point is moved sideways by up
        // to 0.5, to the side given by the sign of his turn bias. A bias near zero names no side
        // and moves nothing.
        if (ahead > 0.0f && std::fabs(bias) > 0.0001f)
            meet = frame.ball + ahead * 0.5f * std::copysign(1.0f, bias) * Vector3(-along.getY(), along.getX(), 0.0f);
    } else if (mMove.row.aim == GloveAim::Lunge) {
        const Vector3 forward = controller.getForward3d();
        // 1 for a ball coming straight at him, 0 once it is 60 degrees or more off that line. At 0
        // the glove goes to a point 1 ahead of his feet and 4.5 up with the ray pointing back at
        // him; at 1 it goes to the ball itself along its velocity.
        const float straight = ramp(V::dot(along, forward), -0.5f, -1.0f);
        const Vector3 high = controller.getFootPosition() + forward + Vector3(0.0f, 0.0f, 4.5f);
        meet = high + straight * (frame.ball - high);
        direction = -forward + straight * (frame.velocity + forward);
    }
    // For a low ball the ray is levelled, fully at a height of 0.3 and by half at 0.9, so the
    // glove does not come at it steeply from above or below. The change of length is why it is
    // normalized again afterwards.
    direction.setZ(direction.getZ() * ramp(frame.ball.getZ(), 0.3f, 1.5f));
    direction = unitOrZero(direction);
    mMove.gloveTarget = Point3(meet);
    // The ray starts 5 behind the meeting point, so it runs through that point from the side the
    // ball comes from.
    mMove.glove->setTargetRay(Point3(meet - 5.0f * direction), direction);
}

void CatchMoveRecord::measure(const Frame& frame)
{
    if (mMove.glove) {
        bool hit = false;
        const Point3 glove = mMove.glove->getTargetPoint(hit, mMove.placementError);
        mMove.gloveDistance = V::length(frame.ball - Vector3(glove));
    } else if (mMove.kind == CatchMoveKind::ReachCatch) {
        mMove.gloveDistance = V::length(horizontal(frame.ball) - frame.fielder);
    } else if (mMove.kind == CatchMoveKind::DiveCatch) {
        mMove.gloveDistance = V::length(reachPoint() - frame.ball);
    }
    // Kept over the whole move: decide compares the present distance with it to see that the ball
    // is going away.
    mMove.closestDistance = std::min(mMove.closestDistance, mMove.gloveDistance);
}

void CatchMoveRecord::advance(float dt)
{
    if (mMove.glove && mMove.glove->mPlayingPoses) {
        // While the node plays, its clip time is the true position in the animation, and the
        // larger value wins so that progress does not run backwards. Otherwise progress is counted
        // from the frame time: 0.016 s of a 0.8 s move adds 0.02.
        mMove.progress = std::max(mMove.progress, mMove.glove->getActiveClipTime() / mMove.length_s);
        return;
    }
    mMove.progress += dt / mMove.length_s;
}

void CatchMoveRecord::decide(const Frame& frame, float closing, float dt)
{
    if (mMove.result != CatchResult::Pending)
        return;
    // No CatchMissed is posted here or for the passed deadline below, since he never got to try
    // for the ball. His own catch does not come this way, because its result is already Caught.
    if (frame.ballHeld) {
        mMove.result = CatchResult::Over;
        return;
    }
    if (!moveStarted() && frame.now_s > mMove.catchTime_s) {
        mMove.result = CatchResult::Over;
        return;
    }
    const CatchMoveKind kind = mMove.kind;
    if (kind == CatchMoveKind::ReachCatch) {
        const float meet = mMove.row.catchFraction;
        // The pick-up makes no roll and does not fail by skill. He takes the ball when it is
        // within 1 and the move is past half of its catch point, or, wherever the ball lies by
        // then, once the catch point is passed.
        if (frame.noHolder &&
            ((mMove.gloveDistance < kPickUpNear && mMove.progress > meet / 2.0f) || mMove.progress > meet)) {
            catchBall();
            mMove.result = CatchResult::Caught;
        }
        return;
    }
    if (!mMove.glove && kind != CatchMoveKind::DiveCatch)
        return;

    // Both distances grow with the way the ball makes in one frame, or a fast ball could jump past
    // the glove between two frames. At a closing speed of 30 and a frame of 1/60 s that way is
    // 0.5, so `near` is 0.7 and `reach` is 1.125.
    const float near = 0.2f + closing * dt;
    const float reach = 1.0f + 0.25f * closing * dt;
    const Vector2 along = normalizeSafe(horizontal(frame.velocity));
    const Vector3 fromFielder = frame.ball - Vector3(frame.fielder.getX(), frame.fielder.getY(), 0.0f);
    const Vector2 flatFromFielder = horizontal(fromFielder);
    bool atGlove = false;
    bool passing = false;
    if (kind == CatchMoveKind::DiveCatch) {
        const Vector2 side(-frame.facing.getY(), frame.facing.getX());
        atGlove = mMove.gloveDistance < reach;
        passing = std::fabs(V::dot(along, side)) > 0.6f && std::fabs(V::dot(side, flatFromFielder)) < 0.2f;
    } else {
        // The glove has to be placed well enough as well as close, since a reach outside its pose
        // mesh can leave it off its target. A line drive must also be near the body's reach point.
        atGlove = mMove.gloveDistance < near && mMove.placementError < mMove.row.reachTolerance &&
                  (!isLineDriveMove(kind) || V::length(reachPoint() - frame.ball) < reach);
        if (isLineDriveMove(kind))
            passing = V::dot(frame.facing, along) < -0.6f && std::fabs(V::dot(frame.facing, flatFromFielder)) < near;
        else if (isSlideMove(kind))
            passing = std::max(V::length(fromFielder) - 1.7f, 0.0f) < 0.2f;
    }

    // `passing` means that the ball is crossing the fielder now, so the attempt has to be settled
    // in this frame even when the glove is not on it.
    if (frame.noHolder && (atGlove || passing)) {
        const float elapsed_s = mMove.progress * mMove.length_s;
        // Glove on the ball is not enough: the move must also be within its catch window. Too
        // early or too late, the ball goes by as a plain miss without a roll.
        if (atGlove && catchWindow(kind, mMove.length_s).contains(elapsed_s, kWindowMargin_s)) {
            // The way from the ball's line to the fielder, square to the flight. With the ball at
            // (3, 4) from him and flying along (0, 1) it is (-3, 0), so the miss chance is worked
            // out with an offset of 3.
            const Vector2 offset = -flatFromFielder + V::dot(flatFromFielder, along) * along;
            const float fielding = mPlayer.rosterEntry().skill(Skill::Fielding);
            const float chance = catchMissChance(fielding, V::length(frame.velocity), frame.fielderSpeed,
                                                 frame.ball.getZ(), unitOrZero(frame.velocity).getZ(), V::length(offset));
            const CatchRoll roll = rollCatch(chance, getGlobalRandomState());
            if (roll.caught) {
                catchBall();
                mMove.result = CatchResult::Caught;
            } else {
                mMove.result = CatchResult::Over;
                // The glove did touch the ball, so the miss is posted as deflected, with the kind
                // that the roll gave.
                missed(true, roll.missKind);
            }
            return;
        }
        mMove.result = CatchResult::Over;
        missed(false, passedMissKind(kind, sweepDistance(frame)));
        return;
    }
    // A ball that has come no nearer for a while is given up only when it is 0.5 farther off than
    // its closest, so small changes in the glove's position do not end the move.
    if (mMove.gloveDistance > mMove.closestDistance + kGoingAway) {
        mMove.result = CatchResult::Over;
        missed(false, 0);
    }
}

float CatchMoveRecord::sweepDistance(const Frame& frame) const
{
    const Physics::CharacterController& controller = *mPlayer.getController();
    const Vector3 hand = reachPoint();
    // The sweep goes the way the move reaches: forwards as a rule, straight up for slides and wall
    // catches, and from the feet through the hand for a dive.
    Vector3 direction = controller.getForward3d();
    if (isSlideMove(mMove.kind) || mMove.kind == CatchMoveKind::WallLeft || mMove.kind == CatchMoveKind::WallRight)
        direction = Vector3(0.0f, 0.0f, 1.0f);
    else if (mMove.kind == CatchMoveKind::DiveCatch)
        direction = unitOrZero(hand - controller.getFootPosition());
    const Vector3 base = mMove.glove ? Vector3(mMove.gloveTarget) : hand;
    const Vector3 from = base + kSweepFrom * direction;
    const Vector3 to = base + kSweepTo * direction;
    // A ball at rest has no path: its point against the sweep.
    if (V::lengthSqr(frame.velocity) < 0.0001f) {
        const float along = std::clamp(V::dot(frame.ball - from, to - from) / V::lengthSqr(to - from), 0.0f, 1.0f);
        return V::length(frame.ball - (from + along * (to - from)));
    }
    const LineSeg3 sweep{Point3(from), Point3(to)};
    // The path covers one second of straight flight each way, so a ball that is already past the
    // glove is still measured by the line it came on.
    const LineSeg3 path{Point3(frame.ball - frame.velocity), Point3(frame.ball + frame.velocity)};
    return DistLineSeg3LineSeg3(&sweep, &path).getDistance();
}

void CatchMoveRecord::missed(bool deflected, int32_t missKind)
{
    if (GameStateRoot* root = getGameStateRoot())
        root->post(CatchMissed(mPlayer.rosterEntry().mPosition, deflected, missKind));
}

void CatchMoveRecord::catchBall()
{
    GameStateRoot* root = getGameStateRoot();
    Ball* ball = root ? root->getBall().mBall : nullptr;
    if (!ball)
        return;
    const int32_t position = mPlayer.rosterEntry().mPosition;
    // Read before the ball is attached to a hand, so the sound is played where the ball was met.
    const Vector3 at = ball->getPosition();
    root->getBall().handlingFielder = position;
    if (mMove.row.intoGlove) {
        mPlayer.attachBallToGloveHand();
        mPlayer.getSoundSink().playSoundAt(kGloveCatchSound, at);
    } else {
        mPlayer.attachBallToThrowingHand();
        mPlayer.getSoundSink().playSoundAt(kBareHandSound, at);
    }
    // The ball is held by the time BallFielded goes out, so whoever handles that message finds it
    // in the fielder's hand and not in flight.
    ball->changeState(Ball::kHeld, mPlayer.getCharacterComponent());
    root->post(BallFielded(position));
    if (const int32_t style = divingCatchStyle(mMove.kind); mBusy && style >= 0)
        root->post(DivingCatchMade(position, style));
    // The rest of the catch animation, less its blend, becomes the delay before he may act with
    // the ball: with 0.4 s left and a blend of 0.1 s he would wait 0.3 s. One who is already in
    // CarryingBall is not entered a second time, which would restart that state.
    const float wait_s = std::max(remainingTime_s() - kBlend_s, 0.0f);
    if (mPlayer.currentStateId() != PlayerStateId::CarryingBall)
        mPlayer.changeState(PlayerStateId::CarryingBall, StateEntryParams(wait_s));
}

void CatchMoveRecord::aimAtBall()
{
    const GameStateRoot* root = getGameStateRoot();
    const Ball* ball = root ? root->getBall().mBall : nullptr;
    Physics::CharacterController* controller = mPlayer.getController();
    // Special moves set their own velocity and facing when they start and in their timed steps,
    // and steering here would undo that.
    if (!ball || !controller || isSpecialMove(mMove.kind))
        return;
    controller->clearPath();
    Physics::MotionParameters& motion = controller->getActiveProfile();
    const Vector2 fielder = controller->getPosition2d();
    const Vector2 toBall = horizontal(ball->getPosition()) - fielder;
    switch (mMove.kind) {
    case CatchMoveKind::StandingCatch:
    case CatchMoveKind::BaseCatch:
        controller->clearDesiredVelocity();
        break;
    case CatchMoveKind::RunningCatch:
    case CatchMoveKind::RunUnderhand:
    case CatchMoveKind::ReachCatch: {
        const float distance = length(toBall);
        // Within 1 of the ball its direction swings wildly as it passes, so he keeps facing the
        // way he does.
        const Vector2 facing = distance < 1.0f ? controller->getForward2d() : normalizeSafe(toBall);
        controller->setDesiredFacing(facing);
        motion.setFourthValue(500.0f);
        // The push fades as he speeds up, from 5 at rest to 0 at a speed of 5, and the max keeps
        // it from turning negative beyond that.
        motion.setAcceleration(std::max(5.0f - controller->getSpeed2d(), 0.0f));
        // He slows down as he nears the ball: at a distance of 1 he wants half speed, and from 2.5
        // on full speed. The added 0.5 keeps him moving a little even when he is on it.
        controller->setDesiredVelocity(facing * std::clamp((distance + 0.5f) / 3.0f, 0.0f, 1.0f));
        break;
    }
    default: {
        // Onto the ball's line of flight.
        const Vector2 along = normalizeSafe(horizontal(velocityOf(*ball)));
        // He moves square to the flight by the shortest way, not at the ball itself, which will
        // have flown on by the time he gets there. The speed falls with the offset: 1.5 off the
        // line gives half.
        const Vector2 offset = toBall - dot(toBall, along) * along;
        controller->setDesiredFacing(offset);
        motion.setFourthValue(1000.0f);
        motion.setAcceleration(std::max(5.0f - controller->getSpeed2d(), 0.0f));
        controller->setDesiredVelocity(normalizeSafe(offset) * std::clamp(length(offset) / 3.0f, 0.0f, 1.0f));
        break;
    }
    }
}

bool CatchMoveRecord::startSpecial(CatchMoveKind kind, std::initializer_list<std::pair<float, SpecialStep>> steps)
{
    // The steps are scheduled only for a move that really began. Both callers turn away a playing
    // move before they touch the controller, so this refusal does not leave them with changed
    // motion values.
    if (!startMove(kind))
        return false;
    for (const auto& [delay_s, step] : steps)
        mPlayer.getOwner()->connectOnce(delay_s, &CatchMoveRecord::onSpecialStep, this, true, uint32_t(step));
    return true;
}

void CatchMoveRecord::brace()
{
    Physics::CharacterController& controller = *mPlayer.getController();
    const GameStateRoot* root = getGameStateRoot();
    controller.clearPath();
    controller.clearDesiredVelocity();
    if (root && root->getBall().mBall) {
        const Vector2 along = normalizeSafe(horizontal(velocityOf(*root->getBall().mBall)));
        // A ball at rest or held has no direction to face, and he then keeps the facing he had.
        if (lengthSqr(along) > 0.0f)
            controller.setDesiredFacing(-along);
    }
    Physics::MotionParameters& motion = controller.getActiveProfile();
    // The high limit and the tiny acceleration let the body carry on with nearly the speed it has,
    // while the doubled turn rate brings him round to the ball. The lunge's and the leap's last
    // steps restore both the speed profile and the facing blend changed here.
    motion.setMaxSpeed(100.0f);
    motion.setFacingBlendRange(0.99f, 1.0f);
    motion.setAcceleration(0.1f);
    motion.setDeceleration(0.1f);
    motion.setFourthValue(motion.turnAcceleration * 2.0f);
}

bool CatchMoveRecord::tryDive(bool slideOnly)
{
    const GameStateRoot* root = getGameStateRoot();
    const Ball* ball = root ? root->getBall().mBall : nullptr;
    Physics::CharacterController* controller = mPlayer.getController();
    if ((mBusy && moveStarted()) || !ball || !controller)
        return false;
    Physics::MotionParameters& motion = controller->getActiveProfile();
    const Vector2 along = normalizeSafe(horizontal(velocityOf(*ball)));
    const Vector2 run = normalizeSafe(horizontal(controller->getVelocity()));
    const float fraction = controller->getSpeedFraction();
    const bool leftHanded = mPlayer.throwsLeftHanded();

    // At a fair run against the ball's flight he slides; the test on the directions fails for a
    // ball at rest, whose direction is zero.
    if (fraction > 0.4f && dot(run, along) < -0.5f) {
        const bool right = (-run.getX() * along.getX() + run.getY() * along.getY() > 0.0f) == leftHanded;
        const Vector2 toBall = normalizeSafe(horizontal(ball->getPosition()) - controller->getPosition2d());
        // Three quarters of the way from his running direction to the direction of the ball, so
        // the slide bends towards the ball without dropping his momentum.
        const Vector2 slide = normalizeSafe(run + 0.75f * (toBall - run));
        controller->clearPath();
        controller->setDesiredFacing(slide);
        controller->setDesiredVelocity(slide);
        // Taken from the profile before any setter runs, so the acceleration and the deceleration
        // both become 1.8 times the value he ran with.
        const float push = 1.8f * motion.acceleration;
        motion.setMaxSpeed(motion.maxSpeed * 1.3f);
        motion.setAcceleration(push);
        motion.setDeceleration(push);
        return startSpecial(right ? CatchMoveKind::SlideRight : CatchMoveKind::SlideLeft,
                            {{0.05f, SpecialStep::SlideSound}, {0.5f, SpecialStep::SlideBrake}, {1.0f, SpecialStep::SlideEnd}});
    }
    if (!slideOnly && fraction < 0.2f) {
        const int32_t position = mPlayer.rosterEntry().mPosition;
        // The lunge goes to where the defence expects him to meet the ball, not to where it is
        // now. The range test keeps a position without an entry from reading outside the array,
        // and the ball's present place is used instead.
        const Vector2 meet = position > 0 && position < int32_t(GameStateDefense::kFielderCount)
                                 ? root->getDefense().mFielders[position].mBallPoint
                                 : horizontal(ball->getPosition());
        // Angles are taken about home plate, and the throwing hand swaps the sides. With the
        // meeting point at 0.9 rad and the fielder at 0.8 the comparison is false, which gives
        // LungeRight for a right-handed thrower and LungeLeft for a left-handed one.
        const bool right = (angleFromHome(meet) < angleFromHome(controller->getPosition2d())) == leftHanded;
        brace();
        return startSpecial(right ? CatchMoveKind::LungeRight : CatchMoveKind::LungeLeft,
                            {{1.0f / 7.0f, SpecialStep::LungeSound},
                             {0.5643f, SpecialStep::LungeLandSound},
                             {0.6214f, SpecialStep::LungeEnd}});
    }
    const Vector2 heading = fraction > 0.1f ? run : controller->getForward2d();
    // The slower he is, the harder the dive pushes. At a speed fraction of 0.2 the push is 5, the
    // acceleration 60 and the landing comes after 0.08 s; at 0.5 it is 3, 36 and about 0.13 s;
    // from 0.8 on it is 1, 12 and 0.4 s. The later steps count from the landing and move with it.
    const float b = std::clamp((fraction - 0.2f) / 0.6f, 0.0f, 1.0f);
    const float push = 5.0f * (1.0f - b) + b;
    controller->clearPath();
    controller->setDesiredFacing(heading);
    motion.setMaxSpeed(100.0f);
    motion.setAcceleration((push - 1.0f) * 12.0f + 12.0f);
    motion.setDeceleration((push - 1.0f) * 12.0f + 12.0f);
    motion.setFourthValue(motion.turnAcceleration * push);
    const float land_s = 0.4f / push;
    return startSpecial(CatchMoveKind::DiveCatch, {{land_s, SpecialStep::DiveLand},
                                                   {land_s + 0.42f, SpecialStep::DiveSound},
                                                   {land_s + 0.5f, SpecialStep::DiveSlow},
                                                   {land_s + 0.9f, SpecialStep::DiveEnd}});
}

bool CatchMoveRecord::tryLeap()
{
    const GameStateRoot* root = getGameStateRoot();
    const Ball* ball = root ? root->getBall().mBall : nullptr;
    Physics::CharacterController* controller = mPlayer.getController();
    if ((mBusy && moveStarted()) || !ball || !controller)
        return false;
    const Vector2 fielder = controller->getPosition2d();
    const float height = ball->getPosition().getZ();
    // Only a ball above 1.0 is worth climbing the wall for, and the sweep is skipped for a lower
    // one. With no wall within reach he leaps where he stands.
    if (const std::optional<Vector2> wall =
            height > 1.0f ? wallAhead(fielder, controller->getForward2d(), height) : std::nullopt) {
        // The side comes from the angle about home plate at which the wall was hit, swapped by the
        // throwing hand as for the lunge.
        const bool right = (angleFromHome(*wall) < angleFromHome(fielder)) == mPlayer.throwsLeftHanded();
        controller->clearPath();
        controller->clearDesiredVelocity();
        controller->setDesiredFacing(controller->getForward2d());
        return startSpecial(right ? CatchMoveKind::WallRight : CatchMoveKind::WallLeft,
                            {{1.0f / 13.0f, SpecialStep::WallSound}, {1.0f, SpecialStep::WallTurn}});
    }
    brace();
    return startSpecial(CatchMoveKind::LeapCatch, {{1.0f / 6.0f, SpecialStep::LeapSound}, {1.0f, SpecialStep::LeapEnd}});
}

void CatchMoveRecord::onSpecialStep(float, uint32_t step)
{
    Physics::CharacterController* controller = mPlayer.getController();
    if (!controller)
        return;
    Physics::MotionParameters& motion = controller->getActiveProfile();
    CharacterSoundSink& sounds = mPlayer.getSoundSink();
    const Vector3 at = mPlayer.position();
    // Braking hard: no faster than he runs now, and slow to change speed.
    const auto brake = [&] {
        // The special moves raise the speed limit, so it is brought down to his present speed
        // first; with the small acceleration he then glides on without gaining any.
        motion.setMaxSpeed(controller->getSpeed2d());
        motion.setAcceleration(0.1f);
        motion.setDeceleration(0.1f);
    };
    const auto restore = [&] {
        controller->restoreSpeedProfile();
        controller->restoreFacingBlend();
    };
    switch (SpecialStep(step)) {
    case SpecialStep::SlideSound:
        sounds.playSoundAt(kSlideSound, at);
        break;
    case SpecialStep::SlideBrake:
        brake();
        break;
    case SpecialStep::SlideEnd:
        controller->setDesiredFacing(controller->getForward2d());
        // He comes out of the slide moving forward at half speed. The slide did not change the
        // facing blend, so only the speed profile is restored.
        controller->setDesiredVelocity(0.5f * controller->getForward2d());
        controller->restoreSpeedProfile();
        break;
    case SpecialStep::LungeSound:
        sounds.playSoundAt(kLungeSound, at);
        break;
    case SpecialStep::LungeLandSound:
        sounds.playSoundAt(kLungeLandSound, at);
        break;
    case SpecialStep::LungeEnd:
    case SpecialStep::LeapEnd:
        if (SpecialStep(step) == SpecialStep::LeapEnd)
            sounds.playSoundAt(kLeapLandSound, at);
        controller->clearPath();
        controller->clearDesiredVelocity();
        // Both parts are needed, because brace changed the facing blend along with the speed
        // values.
        restore();
        break;
    case SpecialStep::DiveLand:
        sounds.playSoundAt(kLungeSound, at);
        brake();
        break;
    case SpecialStep::DiveSound:
        sounds.playSoundAt(kDiveLandSound, at);
        break;
    case SpecialStep::DiveSlow:
        // The landing left a deceleration of 0.1, with which he would slide on almost unchecked,
        // so it is raised to 12 for him to come to a stop.
        controller->clearDesiredVelocity();
        motion.setAcceleration(12.0f);
        motion.setDeceleration(12.0f);
        break;
    case SpecialStep::DiveEnd:
        controller->restoreSpeedProfile();
        if (PlayerStateMachineData* animation = mPlayer.animation(); animation && animation->diveCatch)
            animation->diveCatch->setStateByIdBlended(kDiveGetUpState, 0.2f, 0.3f);
        break;
    case SpecialStep::LeapSound:
    case SpecialStep::WallSound:
        sounds.playSoundAt(kLeapSound, at);
        break;
    case SpecialStep::WallTurn:
        // He faced the wall for the leap, so he is now turned to the fixed point (14, 14), given
        // as a direction from where he stands.
        controller->setDesiredFacing(normalizeSafe(Vector2(14.0f, 14.0f) - controller->getPosition2d()));
        sounds.playSoundAt(kLeapLandSound, at);
        break;
    }
}

} // namespace Vornak::dov
