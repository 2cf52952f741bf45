/*
 * Turns the live ball's contacts, ticks and events into the match's rulings. A pitch notes whether
 * it met the zone or the ground first, then has its call made shortly after the catcher takes or
 * blocks it. A batted ball may be ruled at a contact, on a tick, at a missed catch or on being
 * fielded, whichever comes first, and an award may still follow a fair call. The flags of a state
 * describe one flight and are cleared when it is entered, while facts shared with the rest of the
 * match go to the ball record under the game state root.
 */
#include "game/match/ball/BallStates.h"

#include "base/GlobalRandomState.h"
#include "engine/physics/PPhysicsRigidBody.h"
#include "game/SimulationComponent.h"
#include "game/match/ball/Ball.h"
#include "game/match/flight/BallFlightPath.h"
#include "game/match/flow/BattedBallRulings.h"
#include "game/match/flow/PitchRulings.h"
#include "game/match/state/GameStateBall.h"
#include "game/match/state/GameStateControls.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateSituation.h"
#include "game/match/state/GameStateTeams.h"
#include "game/match/state/GameStateTime.h"
#include "game/match/state/RunnerTable.h"

namespace Vornak::dov {

using Vectormath::Scalar::Aos::Vector3;

namespace {

// Dereferences the root unchecked, so a caller must know that there is one. The callbacks rule and
// checkRolling, which run on the owner's ticks, test getGameStateRoot() first.
GameStateRoot& root() { return *getGameStateRoot(); }
GameStateBall& ballFacts() { return root().getBall(); }
bool isLivePlay() { return root().getTime().mPlayOpen; }

// A pitch that hits the batter, or that the catcher blocks, bounces off at random.
void scatter(Ball& ball, const Vector3& linear, float linearRadius)
{
    // The spin is drawn in a statement of its own, before the linear part: both use the shared
    // random state, so changing the order would change the bounce for a given seed.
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
    // Marked dead even outside live play or after the ruling; the guard below holds back just the
    // event.
    ballFacts().ballDead = true;
    if (mOutOfPlayRuled || !isLivePlay())
        return;
    // Set before posting, so a contact that arrives while the event is handled cannot post a
    // second one.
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
    if (nextIndex == Ball::kHit)
        mOwner.spawnHitBurst();
    // Leaving for the dead or hit state makes no strike-or-ball call; being held means the catcher
    // has the pitch.
    if (nextIndex != Ball::kHeld)
        return;
    // The catcher's catch is shown only to a human batter, or when no human fields.
    const GameStateTeams& teams = root().getTeams();
    if (!teams.isUserPlaying(UserRole::Pitching) || teams.isUserPlaying(UserRole::Batting))
        mOwner.showModel(false);
    // A blocked pitch that is then picked up was scheduled at the block and must not be counted
    // twice.
    if (!mRuled)
        scheduleRuling();
}

void BallStatePitched::onContact(const Plinth::PPhysics::PPhysicsRigidBody*, uint32_t, uint32_t group)
{
    // A later bounce does not clear mThroughZone: zone then ground still goes to the call as
    // through the zone, ground then zone does not.
    if (group == kGroupStrikeZone && !mBounced)
        mThroughZone = true;
    else if (group == kGroupGround)
        mBounced = true;
}

void BallStatePitched::onPitchHitBatter(PitchHitBatter)
{
    scatter(mOwner, Vector3(2.0f, 2.0f, 0.0f), 5.5f);
    // The pitched state's exit sees kDead and returns early, so no count ruling is scheduled for a
    // hit batter.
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
    // The count's ruling tells a pitch that runners broke on (the play goes on) from a dead one.
    root().getRunnerTable().markRunnersGoing();
    // rule reads mThroughZone when the delay ends, not now, so the state must not be entered for
    // another pitch within that 0.1 s, as enter clears the flag.
    mOwner.getOwner()->connectOnce(kRulingDelay_s, &BallStatePitched::rule, this, true);
    // Means scheduled here, not yet called; it keeps a block and the catch after it from both
    // scheduling.
    mRuled = true;
    // A human batter loses the swing at once, without waiting for the delayed call.
    if (root().getTeams().isUserPlaying(UserRole::Batting))
        root().getControls().mSwingAllowed = false;
}

void BallStatePitched::rule(float)
{
    // The match may have ended during the delay.
    if (!getGameStateRoot())
        return;
    countPitch(root().getSituation(), callPitch(root().getControls().mBatterPhase, mThroughZone));
}

void BallStateHit::enter(uint32_t)
{
    mLanded = false;
    mTouchedOtherGround = false;
    mHeadingFoulOutOfPlay = false;
    mRuled = false;
    mRuledFair = false;
    mFairRuled = false;
    mAwardRuled = false;
    mRulingLabel = nullptr;
    // Paired with the disconnect in exit.
    mOwner.getOwner()->connectEveryTick(&BallStateHit::checkRolling, this);
}

void BallStateHit::exit(uint32_t nextIndex)
{
    // Comes before the early return, so the tick stops however the state is left.
    mOwner.getOwner()->disconnectTick(&BallStateHit::checkRolling, this);
    if (mRuled || nextIndex != Ball::kHeld)
        return;
    // With a landing the call depends on where the ball is now; without one the catch itself is
    // the out.
    if (mLanded || mTouchedOtherGround) {
        const Vector3 at = mOwner.getPosition();
        rule(callFielded(at.getX(), at.getY()));
    } else {
        root().post(BallCaughtForOut());
    }
    mRuled = true;
    // Cleared even after a fair call just above, so a home-run award can no longer follow once the
    // ball is fielded.
    mRuledFair = false;
}

void BallStateHit::rule(const FairFoulCall& call)
{
    // A verdict of None leaves the hit open, and a later tick or contact asks again. The first
    // real verdict stands.
    if (mRuled || call.mVerdict == FairFoulCall::Verdict::None)
        return;
    if (call.mSharp)
        root().post(SharpFoulBall());
    if (call.mVerdict == FairFoulCall::Verdict::Fair)
        ruleFair(call.mLabel, call.mAwardMayFollow);
    else
        ruleFoul(call.mLabel);
}

// Sets two flags that gate different awards: mRuledFair, taken from the call, lets a home run
// follow, while mFairRuled is set for both kinds of fair call and lets a ground-rule double
// follow.
void BallStateHit::ruleFair(const char* label, bool fairness)
{
    if (mRuled)
        return;
    mRulingLabel = label;
    root().post(FairBallRuled());
    mRuled = true;
    mRuledFair = fairness;
    mFairRuled = true;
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
    // The batter scores too: two runners at the start of the play make 3, bases loaded make 4. The
    // distance is the predicted one, not measured from the ball.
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
    // With mRuledFair and mFairRuled both clear, a later contact cannot add an award to this home
    // run.
    mRuledFair = false;
}

// Unlike the rulings above, it does not test mRuled, because an award comes on top of a fair call.
// A null label keeps the reason of that call.
template <typename E>
void BallStateHit::ruleAward(const E& event, const char* label, bool allowed)
{
    if (mAwardRuled || !allowed || !isLivePlay())
        return;
    if (label)
        mRulingLabel = label;
    root().post(event);
    mAwardRuled = true;
}

void BallStateHit::ruleGroundRuleDouble()
{
    // Whether it was ruled fair in the air or on the ground: without the award the dead ball would
    // leave its play with no end.
    ruleAward(GroundRuleDoubleRuled(), nullptr, mFairRuled);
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
        // One of these two calls takes effect at most. An unruled ball becomes a foul and the
        // double is refused; a ball ruled fair earlier ignores the foul and gets the double.
        ruleFoul("FOUL: out of play, out of sight");
        ruleGroundRuleDouble();
        mOwner.showModel(false);
        mOwner.disableBody();
        return end();
    case kSurfaceFoulOutOfPlay:
        ruleFoul("FOUL: out of play");
        ruleGroundRuleDouble();
        return end();
    case kSurfaceBeyondWall:
    case kSurfaceHomeRunZone:
        // The order matters: a landing outranks a touch of other ground or a glove. A ball that
        // lands on grass, is ruled fair and then meets surface 8 is a double, while one that met
        // nothing before is a home run outright.
        if (mLanded)
            ruleGroundRuleDouble();
        else if (mTouchedOtherGround)
            ruleAward(makeHomerun(), "Homerun (off top of fence)", mRuledFair);
        else if (mRuled && ballFacts().touchedByFielder)
            ruleAward(makeHomerun(), "Homerun (off fielder's glove)", mRuledFair);
        else
            ruleHomerunDirectly("Homerun");
        return end();
    case kSurfaceLandingGround:
    case kSurfaceGrass:
    case kSurfaceDirt:
        // Set before the ruling so that checkRolling knows of the landing even when this contact
        // gives no verdict.
        mLanded = true;
        return landingRuling(true);
    default:
        // Ground that is not one of the three landing surfaces is remembered apart, as it still
        // allows a home run.
        if (group == kGroupGround)
            mTouchedOtherGround = true;
        return landingRuling(false);
    }
}

void BallStateHit::landingRuling(bool onGround)
{
    const Vector3 at = mOwner.getPosition();
    rule(callLanding(at.getX(), at.getY(), onGround));
}

void BallStateHit::checkRolling(float)
{
    if (!getGameStateRoot())
        return;
    const Vector3 at = mOwner.getPosition();
    rule(callRolling(at, mOwner.getLinearVelocity(), mLanded, mHeadingFoulOutOfPlay));
    // Below the field the ball is dead, even when it was ruled before.
    if (isBelowField(at))
        ballFacts().ballDead = true;
}

void BallStateHit::onHitPredictionAvailable(HitPredictionAvailable)
{
    GameStateBall& facts = ballFacts();
    facts.handlingFielder = 0;
    const BallFlightPath* path = facts.mFlightPath;
    if (!path)
        return;
    const BallFlightPath::ContactRecord& wall = path->getWallContact();
    // The wall must come strictly before the ground; at equal ticks the flight counts as landing
    // first.
    if (wall.surface != kSurfaceFoulOutOfPlay || wall.tick >= path->getGroundContact().tick)
        return;
    // The tick number times the tick length gives the time into the flight. This sets a flag and
    // rules nothing; checkRolling passes it on to make the call.
    if (isHighIntoFoulZone(path->getPositionAt(float(wall.tick) * path->getTickLength())))
        mHeadingFoulOutOfPlay = true;
}

void BallStateHit::onOrdinaryEffortCatchRuled(OrdinaryEffortCatchRuled event)
{
    GameStateBall& facts = ballFacts();
    constexpr int32_t kLastInfielder = 6;
    // Position 6 passes and 7 is turned away. The ruling leaves mRuled alone, so the ball still
    // gets its own fair or foul call.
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
    rule(callTouched(at.getX(), at.getY()));
    // Set after the ruling. Together with mRuled it selects the glove home run in onContact if the
    // ball then leaves the field.
    ballFacts().touchedByFielder = true;
}

} // namespace Vornak::dov
