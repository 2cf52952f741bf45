#include "game/match/ball/BallStates.h"

#include <cmath>

#include "base/GlobalRandomState.h"
#include "engine/physics/PPhysicsRigidBody.h"
#include "game/SimulationComponent.h"
#include "game/match/ball/Ball.h"
#include "game/match/flight/BallFlightPath.h"
#include "game/match/state/GameStateBall.h"
#include "game/match/state/GameStateControls.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateSituation.h"
#include "game/match/state/GameStateTeams.h"
#include "game/match/state/GameStateTime.h"

namespace Vornak::dov {

using Vectormath::Scalar::Aos::Vector3;

namespace {

GameStateRoot& root() { return *getGameStateRoot(); }
GameStateBall& ballFacts() { return root().getBall(); }
bool isLivePlay() { return root().getTime().mPlayOpen; }

bool isBeyondInfield(float x, float y) { return x > Ball::kBaseDistance || y > Ball::kBaseDistance; }

// Well foul: beyond any doubt that comes from the ball's roll along a foul line.
constexpr float kWellFoul = -5.0f;
bool isWellFoul(float x, float y) { return x <= kWellFoul || y <= kWellFoul; }

// A batted ball moving this fast towards foul territory is a sharp foul.
constexpr float kSharpFoulSpeed = 12.0f;
constexpr float kStoppedSpeed = 0.15f;
// Deep in foul territory and high when it reaches the out-of-play zone.
constexpr float kFoulOutOfPlayDepth = -8.0f;
constexpr float kFoulOutOfPlayHeight = 8.0f;

// A pitch that hits the batter, or that the catcher blocks, bounces off at random.
void scatter(Ball& ball, const Vector3& linear, float linearRadius)
{
    RandomState& random = getGlobalRandomState();
    const Vector3 angular = randomInSphere(random, 30.0f);
    ball.setVelocities(linear + randomInSphere(random, linearRadius), angular);
}

} // namespace

void BallStateHeld::exit(uint32_t) { ballFacts().handlingFielder = 0; }

void BallStateThrown::enter(uint32_t) { mOutOfPlayRuled = false; }

void BallStateThrown::onContact(const Plinth::PPhysics::PPhysicsRigidBody*, uint32_t, uint32_t group)
{
    if (group != kGroupContactZone)
        return;
    ballFacts().ballDead = true;
    if (mOutOfPlayRuled || !isLivePlay())
        return;
    mOutOfPlayRuled = true;
    root().post(OutOfPlayRuled());
}

void BallStatePitched::enter(uint32_t)
{
    mThroughZone = false;
    mBounced = false;
    mRuled = false;
}

void BallStatePitched::exit(uint32_t nextIndex)
{
    if (nextIndex != Ball::kHeld)
        return;
    // The catcher's catch is shown only to a human batter, or when no human fields.
    const GameStateTeams& teams = root().getTeams();
    if (!teams.isUserPlaying(UserRole::Pitching) || teams.isUserPlaying(UserRole::Batting))
        mOwner.showModel(false);
    if (!mRuled)
        scheduleRuling();
}

void BallStatePitched::onContact(const Plinth::PPhysics::PPhysicsRigidBody*, uint32_t, uint32_t group)
{
    if (group == kGroupStrikeZone && !mBounced)
        mThroughZone = true;
    else if (group == kGroupGround)
        mBounced = true;
}

void BallStatePitched::onPitchHitBatter(PitchHitBatter)
{
    scatter(mOwner, Vector3(2.0f, 2.0f, 0.0f), 5.5f);
    mOwner.changeState(Ball::kDead, nullptr);
    mOwner.setVisible(true);
}

void BallStatePitched::onCatcherBlockedPitch(CatcherBlockedPitch)
{
    scatter(mOwner, Vector3(1.5f, 1.5f, 3.0f), 2.0f);
    if (!mRuled)
        scheduleRuling();
}

void BallStatePitched::scheduleRuling()
{
    mOwner.getOwner()->connectOnce(kRulingDelay_s, &BallStatePitched::rule, this, true);
    mRuled = true;
    if (root().getTeams().isUserPlaying(UserRole::Batting))
        root().getControls().mSwingAllowed = false;
}

void BallStatePitched::rule(float)
{
    if (!getGameStateRoot())
        return;
    GameStateSituation& situation = root().getSituation();
    if (isSwingingPitchResult(root().getControls().mBatterPhase))
        situation.addStrike(1);
    else if (mThroughZone)
        situation.addStrike(0);
    else
        situation.addBall();
}

void BallStateHit::enter(uint32_t)
{
    mLanded = false;
    mTouchedOtherGround = false;
    mHeadingFoulOutOfPlay = false;
    mRuled = false;
    mRuledFair = false;
    mAwardRuled = false;
    mRulingLabel = nullptr;
    mOwner.getOwner()->connectEveryTick(&BallStateHit::checkRolling, this);
}

void BallStateHit::exit(uint32_t nextIndex)
{
    mOwner.getOwner()->disconnectTick(&BallStateHit::checkRolling, this);
    if (mRuled || nextIndex != Ball::kHeld)
        return;
    if (mLanded || mTouchedOtherGround) {
        const Vector3 at = mOwner.getPosition();
        if (Ball::isFair(at.getX(), at.getY())) {
            mRulingLabel = "FAIR: fielded in fair territory";
            root().post(FairBallRuled());
        } else {
            mRulingLabel = "FOUL: fielded in foul territory";
            root().post(FoulBallRuled());
        }
    } else {
        root().post(BallCaughtForOut());
    }
    mRuled = true;
    mRuledFair = false;
}

void BallStateHit::ruleFair(const char* label, bool fairness)
{
    if (mRuled)
        return;
    mRulingLabel = label;
    root().post(FairBallRuled());
    mRuled = true;
    mRuledFair = fairness;
}

void BallStateHit::ruleFoul(const char* label)
{
    if (mRuled)
        return;
    mRulingLabel = label;
    root().post(FoulBallRuled());
    mRuled = true;
    mRuledFair = false;
}

HomerunRuled BallStateHit::makeHomerun() const
{
    return HomerunRuled(int32_t(root().getSituation().mRunnersAtPlayStart + 1),
                        ballFacts().mHitPrediction.landingDistance);
}

void BallStateHit::ruleHomerunDirectly(const char* label)
{
    if (mRuled)
        return;
    mRulingLabel = label;
    root().post(makeHomerun());
    mRuled = true;
    mRuledFair = false;
}

template <typename E>
void BallStateHit::ruleAwardAfterFair(const E& event, const char* label)
{
    if (mAwardRuled || !mRuledFair || !isLivePlay())
        return;
    if (label)
        mRulingLabel = label;
    root().post(event);
    mAwardRuled = true;
}

void BallStateHit::end()
{
    mOwner.setVisible(false);
    ballFacts().ballDead = true;
}

void BallStateHit::onContact(const Plinth::PPhysics::PPhysicsRigidBody*, uint32_t surface, uint32_t group)
{
    switch (surface) {
    case kSurfaceStrikeZone:
    case kSurfaceIgnored:
        return;
    case kSurfaceFoulOutOfSight:
        ruleFoul("FOUL: out of play, out of sight");
        mOwner.showModel(false);
        mOwner.disableBody();
        return end();
    case kSurfaceFoulOutOfPlay:
        ruleFoul("FOUL: out of play");
        return end();
    case kSurfaceBeyondWall:
    case kSurfaceHomeRunZone:
        if (mLanded)
            ruleAwardAfterFair(GroundRuleDoubleRuled(), nullptr);
        else if (mTouchedOtherGround)
            ruleAwardAfterFair(makeHomerun(), "Homerun (off top of fence)");
        else if (mRuled && ballFacts().touchedByFielder)
            ruleAwardAfterFair(makeHomerun(), "Homerun (off fielder's glove)");
        else
            ruleHomerunDirectly("Homerun");
        return end();
    case kSurfaceLandingGround:
    case kSurfaceGrass:
    case kSurfaceDirt:
        mLanded = true;
        return landingRuling(true);
    default:
        if (group == kGroupGround)
            mTouchedOtherGround = true;
        return landingRuling(false);
    }
}

void BallStateHit::landingRuling(bool onGround)
{
    if (mRuled)
        return;
    const Vector3 at = mOwner.getPosition();
    const float x = at.getX();
    const float y = at.getY();
    if (isBeyondInfield(x, y)) {
        if (Ball::isFair(x, y))
            ruleFair("FAIR: landed fair, in the outfield", true);
        else
            ruleFoul("FOUL: landed foul, in the outfield");
    } else if (!onGround) {
        ruleFoul("FOUL: landed on a non-ground object, in the infield");
    } else if (isWellFoul(x, y)) {
        ruleFoul("FOUL: landed well foul, in the infield");
    }
}

void BallStateHit::checkRolling(float)
{
    if (!getGameStateRoot())
        return;
    const Vector3 at = mOwner.getPosition();
    const float x = at.getX();
    const float y = at.getY();
    if (at.getZ() < 0.0f) {
        ruleFoul("FOUL: fell below the field");
        ballFacts().ballDead = true;
    }
    if (mRuled)
        return;

    const Vector3 v = mOwner.getLinearVelocity();
    const float vx = v.getX();
    const float vy = v.getY();
    float foulwardSpeed = 0.0f;
    if (vx < 0.0f && vy < 0.0f)
        foulwardSpeed = std::sqrt(vx * vx + vy * vy);
    else if (vx < 0.0f)
        foulwardSpeed = -vx;
    else if (vy < 0.0f)
        foulwardSpeed = -vy;
    if (foulwardSpeed > kSharpFoulSpeed) {
        root().post(SharpFoulBall());
        return ruleFoul("FOUL: sharp foul");
    }
    if (mHeadingFoulOutOfPlay && isWellFoul(x, y))
        return ruleFoul("FOUL: heading foul out of play");
    if (!mLanded)
        return;

    const bool fair = Ball::isFair(x, y);
    if (Vectormath::Scalar::Aos::length(v) < kStoppedSpeed) {
        if (fair)
            ruleFair("FAIR: stopped in fair territory", false);
        else
            ruleFoul("FOUL: stopped in foul territory");
    } else if (fair) {
        if (isBeyondInfield(x, y))
            ruleFair("FAIR: entered outfield on ground fair", false);
        else if (x > 1.5f && y > 1.5f && vx > 0.0f && vy > 0.0f)
            ruleFair("FAIR: on ground fair travelling fair", false);
    } else if (isBeyondInfield(x, y)) {
        ruleFoul("FOUL: entered outfield on ground foul");
    } else if (x < -1.0f && vx < kStoppedSpeed) {
        ruleFoul("FOUL: ball on ground foul, left-of-play, travelling foul");
    } else if (y < -1.0f && vy < kStoppedSpeed) {
        ruleFoul("FOUL: ball on ground foul, right-of-play, travelling foul");
    }
}

void BallStateHit::onHitPredictionAvailable(HitPredictionAvailable)
{
    GameStateBall& facts = ballFacts();
    facts.handlingFielder = 0;
    const BallFlightPath* path = facts.mFlightPath;
    if (!path)
        return;
    const BallFlightPath::ContactRecord& wall = path->getWallContact();
    if (wall.surface != kSurfaceFoulOutOfPlay || wall.tick >= path->getGroundContact().tick)
        return;
    const Vector3 at = path->getPositionAt(float(wall.tick) * path->getTickLength());
    if ((at.getX() <= kFoulOutOfPlayDepth || at.getY() <= kFoulOutOfPlayDepth) && at.getZ() > kFoulOutOfPlayHeight)
        mHeadingFoulOutOfPlay = true;
}

void BallStateHit::onOrdinaryEffortCatchRuled(OrdinaryEffortCatchRuled event)
{
    GameStateBall& facts = ballFacts();
    constexpr int32_t kLastInfielder = 6;
    if (event.position > kLastInfielder || isWellFoul(event.catchPoint.getX(), event.catchPoint.getY()) ||
        !root().getSituation().mInfieldFlyInEffect || facts.infieldFlyRuled)
        return;
    facts.infieldFlyRuled = true;
    root().post(InfieldFlyRuled());
}

void BallStateHit::onCatchMissed(CatchMissed event)
{
    if (event.errorCode == 0)
        return;
    const Vector3 at = mOwner.getPosition();
    if (Ball::isFair(at.getX(), at.getY()))
        ruleFair("FAIR: touched by a fielder in fair territory", true);
    else
        ruleFoul("FOUL: touched by a fielder in foul territory");
    ballFacts().touchedByFielder = true;
}

} // namespace Vornak::dov
