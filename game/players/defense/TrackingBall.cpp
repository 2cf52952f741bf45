/*
 * Turns a flight path into a run for one fielder and keeps it current while the ball is up.
 * Planning fixes a meeting time, a meeting point and whether he can get there; the per-tick check,
 * the frame update and the published record all work from these, with times held on the play
 * clock. The per-tick check decides whether he stays on the ball, backs another fielder, chases or
 * has his coverage reassessed, and planning calls it too when the ball is out of reach. Either can
 * therefore end the state in the middle of a call, so code that goes on afterwards tests mActive
 * first.
 */
#include "game/players/defense/TrackingBall.h"

#include <algorithm>
#include <cmath>

#include "base/GlobalRandomState.h"
#include "game/SimulationComponent.h"
#include "game/animation/BTFSMNode.h"
#include "game/match/field/BasePathGeometry.h"
#include "game/match/flight/BallFlightPath.h"
#include "game/match/flight/FlightPathReach.h"
#include "game/match/state/GameStateBall.h"
#include "game/match/state/GameStateDefense.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateTeams.h"
#include "game/match/state/GameStateTime.h"
#include "game/physics/CharacterController.h"
#include "game/players/BaseballPlayerSim.h"
#include "game/players/computer/SpecialCatchDecision.h"
#include "game/players/defense/FieldingServices.h"
#include "game/players/defense/FieldingView.h"
#include "game/season/teams/Lineup.h"

namespace Vornak::dov {

using Vectormath::Scalar::Aos::Vector2;
using Vectormath::Scalar::Aos::Vector3;
namespace Id = AnimationId;

namespace {

constexpr float kReplanPeriod_s = 1.2f;
constexpr float kLookFade_s = 0.2f;
constexpr float kWaveOffBlend_s = 0.25f;
// The meeting point lies a little past where the ball comes down, along its way.
constexpr float kMeetBeyond_m = 0.2f;
// Within this of the meeting (or of a throw) he takes the ball himself or passes it on.
constexpr float kApproachRadius_m = 10.0f;
// Grace past the planned meeting: with a meeting at 5.00 s an approaching batted ball is still his
// at 5.03 s, while at 5.05 s his coverage is reassessed.
constexpr float kMeetSlack_s = 0.04f;
constexpr float kLeanAngle_deg = 40.0f;
constexpr float kMoveClearance_m = 3.0f;
// A throw that strays this far from its predicted flight went astray.
constexpr float kAstray_m = 0.5f;
// At the end of his run within this.
constexpr float kArrival_m = 0.5f;
// A human's fielder farther than this from the ball faces against its travel.
constexpr float kFaceAway_m = 2.0f;

// A quarter turn counter-clockwise, (1, 0) to (0, 1); for a direction outwards from the plate it
// points left as seen from there.
Vector2 perpendicular(const Vector2& v) { return Vector2(-v.getY(), v.getX()); }

bool fieldingHuman(const GameStateRoot& root) { return root.getTeams().isUserPlaying(UserRole::Fielding); }

float fieldingEgoWeight(const GameStateRoot& root)
{
    return root.getTeams().getEgoWeight(UserRole::Fielding, EgoDiscipline::Fielding);
}

// A random sign and a value in [0, 1] from one draw.
float signedDraw(float base, float spread)
{
    // Sign and size share the draw: with base 0.1 and spread 0.2, r = -0.5 gives -0.2.
    const float r = randomSigned(getGlobalRandomState());
    return (r < 0.0f ? -1.0f : 1.0f) * (base + spread * std::fabs(r));
}

} // namespace

void TrackingBall::enter(PlayerStateId previous, const StateEntryParams& params)
{
    Defense::enter(previous, params);
    // Settled once per entry, so a throw planned later does not turn the tracking of a batted ball
    // into that of a throw.
    mIsThrow = fieldingServices().throwPlan().planned;
    mWavingOff = false;
    mReachable = false;
    mMeetTime_s = -1.0f;
    mShortfall = -1.0f;
    mMeetPoint = Vector2(0.0f, 0.0f);
    mLean = 0.0f;
    mEffortPosted = false;
    mSpecialRolled = false;
    mLeapAt_s = -1.0f;
    mDiveAt_s = -1.0f;
    mSlideOnly = false;
    Game::SimulationComponent& actor = *mPlayer->getOwner();
    // Connected before the first plan, because that plan may disconnect the re-plan or leave the
    // state; connecting afterwards would bring back a timer that had just been cancelled.
    actor.connectRepeating(kReplanPeriod_s, &TrackingBall::replan, this, true);
    actor.connectEveryTick(&TrackingBall::reconsider, this);
    planMeeting(true);
    if (!mActive)
        return;
    publishTracking();
    if (!fieldingServices().catchMove(*mPlayer).busy)
        lookAtBall(*mPlayer, kLookFade_s);
}

void TrackingBall::exit(PlayerStateId next)
{
    Defense::exit(next);
    cancelTimers();
    if (mWavingOff)
        endWaveOff();
    if (Physics::CharacterController* controller = mPlayer->getController()) {
        controller->restoreSpeedProfile();
        controller->restoreFacingBlend();
    }
    // A chase goes on watching the ball, so the look is handed over as it is; any other state
    // starts with it released.
    if (next != PlayerStateId::ChasingBall)
        releaseLook(*mPlayer, kLookFade_s);
}

void TrackingBall::cancelTimers()
{
    // Both callbacks are bound to this object, so left connected they would go on steering the
    // player after another state has taken over.
    Game::SimulationComponent& actor = *mPlayer->getOwner();
    actor.disconnectTick(&TrackingBall::replan, this);
    actor.disconnectTick(&TrackingBall::reconsider, this);
}

// Finds the meeting, sends him towards it unless a human steers, and last may decide on a special
// catch. Without a root, controller or path it leaves the former plan as it was, which right after
// entry means unreachable.
void TrackingBall::planMeeting(bool firstPlan)
{
    GameStateRoot* root = getGameStateRoot();
    Physics::CharacterController* controller = mPlayer->getController();
    const BallFlightPath* path = root ? root->getBall().mFlightPath : nullptr;
    if (!root || !controller || !path)
        return;
    const GameStateTime& time = root->getTime();
    const HitPrediction& prediction = root->getBall().mHitPrediction;
    const int32_t position = fieldingPosition();
    const float fielding = mPlayer->rosterEntry().skill(Skill::Fielding);
    const bool human = fieldingHuman(*root);

    // Fielding skill 0 runs at 0.7, skill 1 at 0.9.
    float speed = 0.7f * (1.0f - fielding) + 0.9f * fielding;
    // The ego weight slows a human's fielders: weight 0 keeps the full speed, 0.5 gives c = 0.375
    // and a factor of 0.625, 1 leaves 0.4. Outfielders are spared on their first plan.
    if (!mIsThrow && human && (!firstPlan || position <= 6)) {
        const float b = fieldingEgoWeight(*root);
        const float c = b * (1.0f - b) * (1.0f - b) + (1.0f - b) * (1.0f - b);
        speed *= 0.4f + 0.6f * c;
    }
    const float now = time.mPlayTime_s;
    // The path counts time from the throw or the hit. A ball hit at 10 s and met 3 s into its path
    // has a meeting time of 13 s.
    const float t0 = mIsThrow ? time.mLastThrowTime_s : time.mHitTime_s;
    const float elapsed = now - t0;
    const MeetingPlan plan = findMeeting(*path, *controller, speed, elapsed);
    mReachable = plan.reachable;
    if (!mReachable) {
        // With the timer gone and mReachable false, nothing plans again during this stay in the
        // state; what to do instead is settled now, not at the next tick.
        mPlayer->getOwner()->disconnectTick(&TrackingBall::replan, this);
        reconsider(0.0f);
        return;
    }

    const Vector2 start = groundOf(path->getPositionAt(0.0f));
    const Vector3 meeting = path->getPositionAt(plan.time_s);
    mMeetTime_s = t0 + plan.time_s;
    mShortfall = plan.shortfall;
    mMeetPoint = groundOf(meeting) + kMeetBeyond_m * normalizeSafe(groundOf(meeting) - start);

    const Vector2 here = mPlayer->position2d();
    const float dist = length(mMeetPoint - here);
    const float remaining = mMeetTime_s - now;
    const bool inAir = !mIsThrow && prediction.valid && mMeetTime_s < prediction.contactClock;

    // Posted at most once per entry, when he needs less than half of the time left: with 4 s to
    // go, a run of under 2 s.
    if (!mEffortPosted && !mIsThrow && elapsed > 1.5f && inAir &&
        controller->timeToCover(dist, speed) < 0.5f * remaining) {
        mEffortPosted = true;
        root->post(OrdinaryEffortCatchRuled(position, mMeetPoint));
    }
    // The meeting is updated even under human control, but no run is issued that would fight the
    // stick.
    if (lengthSqr(humanMove()) > 0.0f)
        return;

    const Vector2 flying = groundOf(liveBallVelocity());
    float aimTime = plan.time_s;
    // Early in a fast fly he aims farther along the path than the meeting. With 3.5 s left and a
    // ground speed of 19, that is 0.3 * 2 * 0.5 = 0.3 s later; the lead is gone by 1.5 s before
    // the meeting.
    if (!mIsThrow)
        aimTime += 0.3f * std::max(remaining - 1.5f, 0.0f) * std::clamp((length(flying) - 15.0f) / 8.0f, 0.0f, 1.0f);
    Vector2 aim = groundOf(path->getPositionAt(aimTime));
    const Vector2 outwards = normalizeSafe(mMeetPoint);
    if (inAir && remaining > 2.0f) {
        // Come in from deeper than the ball and to his own side of it, so the catch is made moving in.
        const float d = std::clamp(((length(mMeetPoint) - length(here)) - 3.0f) / 4.0f, 0.0f, 1.0f);
        // The sidestep grows from 0 to 1 m as the meeting lies 3 to 7 m farther from the plate
        // than he does; at 5 m it is 0.5 m.
        const Vector2 side = perpendicular(outwards);
        aim += (dot(here - mMeetPoint, side) < 0.0f ? -d : d) * side;
    }
    // Misjudgement grows with distance and is nil within 12 m, so later plans correct the run as
    // he closes in. At 22 m with skill 0.5 it is 10 * 0.75 = 7.5 m, before the ego weight adds up
    // to half again.
    float err = std::max(dist - 12.0f, 0.0f) * (1.0f - 0.5f * fielding);
    if (human)
        err *= 1.0f + 0.5f * fieldingEgoWeight(*root);
    // Depth is misjudged by 0.5 to 1 times err, the sideways part by 0.1 to 0.3 times. Both draws
    // are made even when err is 0.
    const float along = signedDraw(0.5f, 0.5f) * err;
    const float across = signedDraw(0.1f, 0.2f) * err;
    aim += along * outwards + across * perpendicular(outwards);

    MoveRequest request;
    request.targetX = aim.getX();
    request.targetY = aim.getY();
    // For a throw he faces against its flight, for a batted ball back towards the plate.
    const Vector2 heading = mIsThrow ? -normalizeSafe(flying) : -normalizeSafe(aim);
    request.headingX = heading.getX();
    request.headingY = heading.getY();
    request.speed = speed;
    request.clearance = kMoveClearance_m;
    mPlayer->moveTo(request);

    // Only a computer fielder on a batted ball gets past here, once per entry and with 0.2 to 3 s
    // left. An outfielder waits for a later plan than his first.
    if (mSpecialRolled || mIsThrow || human || (position >= 7 && firstPlan) || remaining <= 0.2f ||
        remaining >= 3.0f)
        return;
    SpecialCatchInputs in;
    in.fielding = fielding;
    in.batterEgoWeight = root->getTeams().isUserPlaying(UserRole::Batting)
                             ? root->getTeams().getEgoWeight(UserRole::Batting, EgoDiscipline::Batting)
                             : -1.0f;
    in.shortfall = mShortfall;
    in.ballHeight = meeting.getZ();
    in.meetTime_s = mMeetTime_s;
    in.firstContact_s = prediction.contactClock;
    in.predictionValid = prediction.valid;
    in.firstContactHighOrWall =
        prediction.contactPoint.getZ() > 1.0f || path->getWallContact().tick != BallFlightPath::kNoContact;
    in.outfielder = position >= 7;
    // True when his run points within 60 degrees of the way to the plate.
    in.chargingIn = dot(normalizeSafe(mMeetPoint - here), normalizeSafe(-here)) > 0.5f;
    const SpecialCatchPlan special = decideSpecialCatch(in);
    mLeapAt_s = special.leapAt_s;
    mDiveAt_s = special.diveAt_s;
    mSlideOnly = special.slideOnly;
    // Set whatever the decision was, so a refusal is not rolled again at the next plan.
    mSpecialRolled = true;
}

void TrackingBall::replan(float)
{
    // A catch move that has started must not have a new run issued under it.
    const CatchMoveStatus move = fieldingServices().catchMove(*mPlayer);
    if (move.busy && move.started)
        return;
    planMeeting(false);
    if (mActive)
        followBallWithLook(*mPlayer);
}

void TrackingBall::reconsider(float)
{
    GameStateRoot* root = getGameStateRoot();
    if (!root)
        return;
    FieldingServices& services = fieldingServices();
    const int32_t position = fieldingPosition();
    if (position == root->getBall().holdingFielder() || services.catchMove(*mPlayer).busy)
        return;
    const float now = playClock();
    // A throw has no time limit here, since its meeting may shift; a batted ball must also be
    // within the slack. Failing either this or the approach test hands the choice to the coverage
    // logic.
    if (!((mIsThrow || now - mMeetTime_s <= kMeetSlack_s) && ballApproaching(kApproachRadius_m))) {
        reassessCoverage();
        return;
    }
    const ThrowPlan plan = services.throwPlan();
    if (mIsThrow && plan.planned) {
        const BallFlightPath* path = root->getBall().mFlightPath;
        // Without a path the live ball stands in for the prediction, so the distance is 0 and the
        // throw does not count as astray.
        const Vector3 expected = path ? path->getPositionAt(now - root->getTime().mLastThrowTime_s) : liveBallPosition();
        if (length(liveBallPosition() - expected) > kAstray_m) {
            services.markThrowFinished();
            mPlayer->changeState(PlayerStateId::ChasingBall);
            return;
        }
    }
    if (!mReachable || root->getBall().holdingFielder() != 0) {
        reassessCoverage();
        return;
    }
    const TrackerNear other = root->getDefense().trackerNear(position, mMeetPoint);
    // Position 0 means no other tracker near his meeting point, so he keeps the ball.
    if (other.mPosition == 0)
        return;
    // He gives way to the other tracker and takes that fielder's ball point, not his own, as the
    // place to back up.
    if (services.mayTakeOver(position, other.mPosition)) {
        StateEntryParams backing;
        backing.targetX = other.mBallPoint.getX();
        backing.targetY = other.mBallPoint.getY();
        backing.fielder = other.mPosition;
        mPlayer->changeState(PlayerStateId::BackingCatch, backing);
        return;
    }
    reassessCoverage();
}

void TrackingBall::updateFielding(float)
{
    GameStateRoot* root = getGameStateRoot();
    Physics::CharacterController* controller = mPlayer->getController();
    if (!root || !controller)
        return;
    FieldingServices& services = fieldingServices();
    CatchMoveStatus move = services.catchMove(*mPlayer);
    // Dropping the meeting here keeps him from starting a wave-off or planning on arrival this
    // frame, and the record shows the ball as out of reach.
    if (move.busy && move.result == 2)
        mReachable = false;

    const float now = playClock();
    const Vector2 here = mPlayer->position2d();
    const Vector2 flying = normalizeSafe(groundOf(liveBallVelocity()));
    // Starting needs more than 2.5 s to the meeting and ending less than 2 s, so a small shift in
    // the plan does not flick the gesture on and off.
    if (mWavingOff && std::max(mMeetTime_s - now, 0.0f) < 2.0f) {
        endWaveOff();
    } else if (!mWavingOff && mReachable && !mIsThrow && !move.busy) {
        const float toMeet = mMeetTime_s - now;
        const float apart = length(mMeetPoint - here);
        // Settled means nearly there, or not running along with the ball: a dot below 0.7 is
        // roughly 45 degrees or more off its course.
        const bool settled = apart < 2.0f || dot(normalizeSafe(mMeetPoint - here), flying) < 0.7f;
        if (now - root->getTime().mHitTime_s > 1.0f && toMeet > 2.5f && toMeet < 4.5f && apart < 10.0f && settled &&
            dot(controller->getForward2d(), flying) < 0.7f)
            startWaveOff();
    }

    // Until its last 0.2 s a started catch move owns his body, so he just aims and keeps his
    // record fresh.
    if (move.busy && move.started && move.remaining_s > 0.2f) {
        services.aimAtBall(*mPlayer);
        publishTracking();
        return;
    }

    // Restored before the blend range is set, so each frame's change starts from the base profile
    // and does not pile up.
    controller->restoreSpeedProfile();
    controller->restoreFacingBlend();
    controller->getActiveProfile().setFacingBlendRange(0.3f, 0.4f);
    const Vector2 facing = controller->getForward2d();
    mLean = 0.0f;
    if (mMeetTime_s - now < 1.0f && dot(facing, flying) > 0.0f)
        mLean = facing.getX() * flying.getY() - facing.getY() * flying.getX() < 0.0f ? kLeanAngle_deg : -kLeanAngle_deg;

    if (const Vector2 move = humanMove(); lengthSqr(move) > 0.0f) {
        // The old path would otherwise compete with the stick. Returning below also skips planning
        // on arrival and any pending leap or dive.
        controller->clearPath();
        controller->setDesiredVelocity(move);
        if (length(groundOf(liveBallPosition()) - here) > kFaceAway_m)
            controller->setDesiredFacing(-flying);
        publishTracking();
        return;
    }

    const bool pathDone = !controller->isFollowingPath() || controller->hasReachedEndOfPath(kArrival_m);
    // While he stands at the end of his run this plans every frame, not just at the timer's
    // period.
    if (pathDone && mReachable) {
        planMeeting(false);
        if (!mActive)
            return;
    }

    if (mLeapAt_s > 0.0f || mDiveAt_s > 0.0f) {
        const HitPrediction& prediction = root->getBall().mHitPrediction;
        move = services.catchMove(*mPlayer);
        // Also true once the bounce is past, as the difference is then negative. With the bounce
        // at 12.0 s, an outfielder drops both attempts from just after 11.7 s.
        const bool outfielderNearBounce = prediction.valid && fieldingPosition() >= 7 &&
                                          prediction.contactClock - now < 0.3f;
        if ((move.busy && move.started) || outfielderNearBounce) {
            mLeapAt_s = -1.0f;
            mDiveAt_s = -1.0f;
        }
        // Each time is cleared after its attempt, so it is tried once; when both are due, the leap
        // goes first.
        if (mLeapAt_s > 0.0f && now > mLeapAt_s) {
            services.tryLeap(*mPlayer);
            mLeapAt_s = -1.0f;
        } else if (mDiveAt_s > 0.0f && now > mDiveAt_s) {
            services.tryDive(*mPlayer, mSlideOnly);
            mDiveAt_s = -1.0f;
        }
        if (!mActive)
            return;
    }
    followBallWithLook(*mPlayer);
    publishTracking();
}

void TrackingBall::publishTracking()
{
    GameStateRoot* root = getGameStateRoot();
    Physics::CharacterController* controller = mPlayer->getController();
    if (!root || !controller)
        return;
    FielderRecord* record = this->record();
    if (!record)
        return;
    const float now = playClock();
    // A pitcher with a ball on him within 0.8 s of the hit and more than 2.2 short is published as
    // not reaching it, though his own plan stands.
    const bool pitcherOnAQuickOne = fieldingPosition() == kPitcherPosition && !mIsThrow &&
                                    mMeetTime_s - root->getTime().mHitTime_s < 0.8f && mShortfall > 2.2f;
    record->mUpdated = true;
    if (mReachable && !pitcherOnAQuickOne) {
        record->mInAir = true;
        record->mBallPoint = mMeetPoint;
        record->mShortfall = mShortfall;
        record->mTimeToBall_s = std::max(mMeetTime_s - now, 0.0f);
    } else {
        const HitPrediction& prediction = root->getBall().mHitPrediction;
        const BallFlightPath* path = root->getBall().mFlightPath;
        const bool ahead = !mIsThrow && prediction.valid && path;
        // A batted ball is published where it first meets an obstacle, a throw or an unpredicted
        // ball where it is now.
        record->mBallPoint = ahead ? groundOf(firstObstaclePoint(*path)) : groundOf(liveBallPosition());
        record->mInAir = false;
        record->mShortfall = 100.0f;
        record->mTimeToBall_s = controller->timeToCover(length(record->mBallPoint - mPlayer->position2d()), 0.95f);
    }
    fieldingServices().publishBaseOptions(*mPlayer, record->mBallPoint, record->mTimeToBall_s, 0.2f);
}

void TrackingBall::onCatchMissed(CatchMissed event)
{
    FieldingServices& services = fieldingServices();
    // A miss by the planned receiver closes the throw even when errorCode is 0; the tracking
    // itself goes on in that case.
    const ThrowPlan plan = services.throwPlan();
    if (plan.planned && event.position == plan.receiver && !plan.finished)
        services.markThrowFinished();
    if (event.errorCode == 0)
        return;
    mLeapAt_s = -1.0f;
    mDiveAt_s = -1.0f;
    // Cleared before reconsider, which would otherwise still weigh him against other trackers for
    // this ball.
    mReachable = false;
    mPlayer->getOwner()->disconnectTick(&TrackingBall::replan, this);
    reconsider(0.0f);
}

void TrackingBall::startWaveOff()
{
    PlayerStateMachineData* animation = mPlayer->animation();
    if (animation) {
        animation->playUpperBodyAction(Id::kWaveOff, kWaveOffBlend_s);
        if (animation->waveOff)
            animation->waveOff->setStateById(Id::kWaveOffBothHands);
    }
    mWavingOff = true;
}

void TrackingBall::endWaveOff()
{
    if (PlayerStateMachineData* animation = mPlayer->animation()) {
        Animation::BTFSMNode* layer = animation->upperBodyActions;
        // Fades the layer only while the wave-off is its active state, so another action that has
        // replaced it plays on.
        if (layer && layer->mActiveStateIndex == layer->findStateIndexById(Id::kWaveOff))
            layer->fadeOutState(kWaveOffBlend_s);
        animation->releaseUpperBodyMask(kWaveOffBlend_s);
    }
    mWavingOff = false;
}

} // namespace Vornak::dov
