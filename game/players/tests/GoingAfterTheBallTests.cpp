// Fielders going after the ball in a match world: tracking a fly ball, waving another fielder off,
// lining up as a cutoff man and covering a bag. The catch moves, the ball-to-base queries and the
// throw plan answer through services the tests install.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/physics/PPhysicsTypes.h"
#include "game/CharacterComponent.h"
#include "game/match/ball/Ball.h"
#include "game/match/ball/MatchPhysics.h"
#include "game/match/field/BasePathGeometry.h"
#include "game/match/field/FieldSpotTable.h"
#include "game/match/flight/BallFlightPath.h"
#include "game/match/flight/BallLaunch.h"
#include "game/match/flight/FlightPathQueries.h"
#include "game/match/flight/HitPrediction.h"
#include "game/match/state/GameStateBall.h"
#include "game/match/state/GameStateDefense.h"
#include "game/match/state/GameStateTime.h"
#include "game/match/state/RunnerTable.h"
#include "game/physics/CharacterController.h"
#include "game/players/defense/ChasingBall.h"
#include "game/players/defense/CutoffGeometry.h"
#include "game/players/defense/CutoffMan.h"
#include "game/players/defense/FieldingServices.h"
#include "game/players/defense/TenderDecisions.h"
#include "game/players/defense/TendingBase.h"
#include "game/players/defense/TrackingBall.h"
#include "game/players/testsupport/HookedMatchPhysics.h"
#include "game/players/testsupport/PlayerMatchWorld.h"
#include "game/testsupport/SuitePhysicsInterface.h"

namespace Vornak::dov {
namespace {

using Testing::PlayerMatchWorld;
using Vectormath::Scalar::Aos::Vector2;
using Vectormath::Scalar::Aos::Vector3;

// The home side fields in the top half.
constexpr uint32_t kHome = 0;
constexpr int32_t kSecondBaseman = 4;
constexpr int32_t kShortstop = 6;
constexpr int32_t kLeftFielder = 7;
constexpr int32_t kCenterFielder = 8;
// The ground's collision group in the flight path's contact records.
constexpr int32_t kGroundGroup = 3;

// Answers the tests set; records what the states asked for.
class ScriptedServices : public FieldingServices {
public:
    bool mayTakeOver(int32_t position, int32_t other) const override
    {
        return position == mTakeOverFrom && other == mTakeOverTo;
    }
    bool closePlayAt(BaseId base) const override { return base == mClosePlay; }
    bool keepTendingBase(int32_t, BaseId) const override { return mKeepTending; }
    ThrowPlan throwPlan() const override { return mPlan; }
    void markThrowFinished() override { mPlan.finished = true; }
    void markThrowCut() override { mPlan.cut = true; }

    int32_t mTakeOverFrom = 0;
    int32_t mTakeOverTo = 0;
    BaseId mClosePlay = BaseId::None;
    bool mKeepTending = true;
    ThrowPlan mPlan;
};

class GoingAfterTheBall : public PlayerMatchWorld {
public:
    // The ball, its flight path and the fielders move in a physics world of the fixture's.
    static void SetUpTestSuite()
    {
        PlayerMatchWorld::SetUpTestSuite();
        Testing::startSuitePhysicsInterface();
        sMaterials = new Plinth::PCluster();
        ASSERT_EQ(createPhysicsMaterials(*sMaterials), Plinth::PE_OK);
    }
    static void TearDownTestSuite()
    {
        delete sMaterials;
        sMaterials = nullptr;
        Testing::stopSuitePhysicsInterface();
        PlayerMatchWorld::TearDownTestSuite();
    }
    void SetUp() override
    {
        PlayerMatchWorld::SetUp();
        ASSERT_EQ(mFlightPath->createBody(), Plinth::PE_OK);
        ASSERT_EQ(mBall->createBody(), Plinth::PE_OK);
        installFieldingServices(&mServices);
        // The home side takes the field: everybody on his spot, the pitcher and the catcher in
        // their own states.
        for (int32_t position = 1; position <= 9; ++position)
            fielderAt(position).changeState(PlayerStateId::IdleFielder);
        post(PlayStarting());
        advance(2);
    }
    // The bodies leave the physics world as the match's entities go, so it goes after them.
    void TearDown() override
    {
        installFieldingServices(nullptr);
        Testing::HookedMatchPhysics::detach(mWorld->getPhysicsHook());
        PlayerMatchWorld::TearDown();
        mPhysics.destroy();
    }
    // Frames of 1/60 s, each a physics step whose contacts reach the match before its update.
    void advance(uint32_t frames) override
    {
        for (uint32_t i = 0; i < frames; ++i) {
            Testing::HookedMatchPhysics::step(mWorld->getPhysicsHook(), kFrame_s);
            PlayerMatchWorld::advance(1);
        }
    }

    float now() const { return mRoot->getTime().mPlayTime_s; }
    BaseballPlayerSim& fielderAt(int32_t position) const { return fielder(kHome, position); }
    template <class State>
    State& stateObject(int32_t position) const
    {
        return static_cast<State&>(fielderAt(position).currentState());
    }
    FielderRecord& recordOf(int32_t position) const { return mRoot->getDefense().mFielders[position]; }

    // A batted ball from the plate towards `aim` at `speed`, predicted without obstacles: its
    // first contact is where the prediction first goes below the ground. The prediction is
    // posted as the match posts it; the ball's holder is cleared as the ball code clears it.
    const HitPrediction& hitTowards(const Vector3& aim, float speed)
    {
        const Vector3 start(0.5f, 0.5f, 1.0f);
        launchTowards(*mBall, start, aim, speed, 0.0f, 0.0f);
        Vector3 last;
        EXPECT_EQ(mFlightPath->simulateUntil(200.0f, last), Plinth::PE_OK);
        const std::span<const Vector3> samples = mFlightPath->getSamples();
        for (uint32_t i = 1; i < samples.size(); ++i) {
            if (samples[i].getZ() <= 0.0f) {
                mFlightPath->recordContact(i, kGroundGroup, 0);
                break;
            }
        }
        mBall->getBody().syncToBullet(false);
        mBall->getBody().enable();
        mBall->setStateNumber(Ball::kHit);
        GameStateTime& time = mRoot->getTime();
        time.mHitTime_s = time.mPlayTime_s;
        // Nobody has the ball from the contact until the defence claims it.
        mRoot->getBall().handlingFielder = -1;
        computeHitPrediction(mRoot->getBall().mHitPrediction, *mFlightPath, time.mHitTime_s);
        post(HitPredictionAvailable(&mRoot->getBall().mHitPrediction));
        return mRoot->getBall().mHitPrediction;
    }

    // The ball at rest at `where`, then moving at `velocity`, in the hit or thrown state.
    void ballAt(const Vector3& where, const Vector3& velocity, uint32_t state)
    {
        mBall->place(where);
        mBall->setVelocities(velocity, Vector3(0.0f, 0.0f, 0.0f));
        mBall->setStateNumber(state);
        mRoot->getBall().handlingFielder = 0;
    }
    // A throw from `from` at `velocity`, flying live and predicted along the flight path.
    void throwBall(const Vector3& from, const Vector3& velocity)
    {
        launchTowards(*mBall, from, from + velocity, length(velocity), 0.0f, 0.0f);
        Vector3 last;
        EXPECT_EQ(mFlightPath->simulateUntil(100.0f, last), Plinth::PE_OK);
        mBall->getBody().syncToBullet(false);
        mBall->getBody().enable();
        mBall->setStateNumber(Ball::kThrown);
        mRoot->getTime().mLastThrowTime_s = now();
    }
    // Frames until `done` holds or `seconds` have passed; whether it held.
    template <class Done>
    bool advanceUntil(Done done, float seconds)
    {
        for (float t = 0.0f; t < seconds; t += kFrame_s) {
            if (done())
                return true;
            advance(1);
        }
        return done();
    }

    ScriptedServices mServices;

protected:
    void prepareWorld() override { mPhysics.attach(mWorld->getPhysicsHook()); }

private:
    static inline Plinth::PCluster* sMaterials = nullptr;
    Testing::HookedMatchPhysics mPhysics;
};

TEST_F(GoingAfterTheBall, TheCenterFielderTracksAFlyBallToItsLandingSpotAndCatchesIt)
{
    const Vector3 spot = getFieldSpotTable().getSpot(kCenterFielder).mPosition;
    const Vector2 home = normalize(Vector2(spot.getX(), spot.getY()));
    const HitPrediction& hit = hitTowards(Vector3(home.getX() * 60.0f, home.getY() * 60.0f, 50.0f), 37.0f);
    ASSERT_TRUE(hit.valid);
    BaseballPlayerSim& center = fielderAt(kCenterFielder);
    ASSERT_EQ(stateOf(center), PlayerStateId::TrackingBall);
    const TrackingBall& tracking = stateObject<TrackingBall>(kCenterFielder);
    ASSERT_TRUE(tracking.isReachable());
    EXPECT_FLOAT_EQ(tracking.getShortfall(), 0.0f);
    // He meets it where it comes down to his glove, before it lands.
    EXPECT_LT(tracking.getMeetTime(), hit.contactClock);
    const Vector3 landing = hit.contactPoint;
    EXPECT_LT(length(tracking.getMeetPoint() - Vector2(landing.getX(), landing.getY())), 3.0f);
    EXPECT_TRUE(recordOf(kCenterFielder).mUpdated);
    EXPECT_TRUE(recordOf(kCenterFielder).mInAir);

    // By then the ball is in his glove, caught where he meant to meet it.
    const float meetTime = tracking.getMeetTime();
    while (now() < meetTime + 0.5f && stateOf(center) == PlayerStateId::TrackingBall)
        advance(1);
    EXPECT_LT(now(), meetTime + 0.1f);
    EXPECT_EQ(stateOf(center), PlayerStateId::CarryingBall);
    EXPECT_EQ(mRoot->getBall().holdingFielder(), kCenterFielder);
    EXPECT_LT(length(center.position2d() - tracking.getMeetPoint()), 1.5f);
}

TEST_F(GoingAfterTheBall, ATrackerWhoArrivesEarlyWavesTheOtherOffWhoBacksHimUp)
{
    // A high fly to left centre, nearer the center fielder's spot; the left fielder may leave it
    // to him.
    mServices.mTakeOverFrom = kLeftFielder;
    mServices.mTakeOverTo = kCenterFielder;
    const Vector3 left = getFieldSpotTable().getSpot(kLeftFielder).mPosition;
    const Vector3 center = getFieldSpotTable().getSpot(kCenterFielder).mPosition;
    const Vector3 between = 0.3f * left + 0.7f * center;
    const Vector2 way = normalize(Vector2(between.getX(), between.getY()));
    hitTowards(Vector3(way.getX() * 60.0f, way.getY() * 60.0f, 100.0f), 44.0f);
    ASSERT_EQ(stateOf(fielderAt(kLeftFielder)), PlayerStateId::TrackingBall);
    ASSERT_EQ(stateOf(fielderAt(kCenterFielder)), PlayerStateId::TrackingBall);
    const TrackingBall& tracking = stateObject<TrackingBall>(kCenterFielder);
    const float meetTime = tracking.getMeetTime();

    ASSERT_TRUE(advanceUntil([&] { return tracking.isWavingOff(); }, meetTime - now()));
    EXPECT_GT(meetTime - now(), 2.0f);
    EXPECT_LT(meetTime - now(), 4.5f);
    ASSERT_TRUE(advanceUntil([&] { return stateOf(fielderAt(kLeftFielder)) != PlayerStateId::TrackingBall; },
                             meetTime - now()));
    EXPECT_EQ(stateOf(fielderAt(kLeftFielder)), PlayerStateId::BackingCatch);
    EXPECT_EQ(stateOf(fielderAt(kCenterFielder)), PlayerStateId::TrackingBall);
    // The gesture ends two seconds before the catch.
    ASSERT_TRUE(advanceUntil([&] { return !tracking.isWavingOff(); }, meetTime - now()));
    EXPECT_NEAR(meetTime - now(), 2.0f, 2.0f * kFrame_s);
}

TEST_F(GoingAfterTheBall, ACutoffManLinesUpBetweenTheBallAndHisBase)
{
    mServices.mClosePlay = BaseId::Home;
    class NearestIsTheShortstop : public ScriptedServices {
    public:
        int32_t nearestCutoffMan() const override { return kShortstop; }
    };
    const struct {
        const char* name;
        Vector3 ball;
        int32_t role;
    } cases[] = {
        // Deep in left centre: the short relay to second.
        {"short relay", Vector3(40.0f, 70.0f, 0.1f), int32_t(CutoffRole::ShortToSecond)},
        // Beyond 100 m with a close play at home: the long relay home, 40% of the way out.
        {"long relay", Vector3(70.0f, 90.0f, 0.1f), int32_t(CutoffRole::LongToHome)},
    };
    mRoot->getRunnerTable().add(batter(1, 1).key(), &batter(1, 1));
    for (const auto& c : cases) {
        post(PlayStarting());
        NearestIsTheShortstop services;
        services.mClosePlay = BaseId::Home;
        installFieldingServices(&services);
        ballAt(c.ball, Vector3(0.0f, 0.0f, 0.0f), Ball::kHit);
        BaseballPlayerSim& shortstop = fielderAt(kShortstop);
        shortstop.changeState(PlayerStateId::CutoffMan, StateEntryParams(int32_t(CutoffRole::ShortToSecond)));
        const CutoffMan& cutoff = stateObject<CutoffMan>(kShortstop);
        EXPECT_EQ(cutoff.getRole(), c.role) << c.name;
        const Vector2 expected = cutoffPoint(c.role, Vector2(c.ball.getX(), c.ball.getY()));
        EXPECT_LT(length(cutoff.getCutoffPoint() - expected), 1e-3f) << c.name;
        EXPECT_EQ(recordOf(kShortstop).mCutoffRole, c.role) << c.name;
        ASSERT_TRUE(advanceUntil([&] { return cutoff.isSignalled(); }, 10.0f)) << c.name;
        EXPECT_LT(length(shortstop.position2d() - expected), 1.0f) << c.name;
        installFieldingServices(&mServices);
    }
}

TEST_F(GoingAfterTheBall, ACutoffManGoesForAThrowHeCutsAndStepsAsideFromOneHeLetsThrough)
{
    const struct {
        const char* name;
        // No close play at second: the computer cuts the throw.
        BaseId closePlay;
        float ballDistance;
        PlayerStateId state;
        bool stepped;
    } cases[] = {
        {"cut, a second away", BaseId::None, 25.0f, PlayerStateId::TrackingBall, false},
        {"let through, just short of him", BaseId::Second, 4.0f, PlayerStateId::CutoffMan, true},
    };
    for (const auto& c : cases) {
        post(PlayStarting());
        mServices.mClosePlay = c.closePlay;
        mServices.mPlan = ThrowPlan();
        BaseballPlayerSim& shortstop = fielderAt(kShortstop);
        ballAt(Vector3(50.0f, 70.0f, 1.5f), Vector3(0.0f, 0.0f, 0.0f), Ball::kHit);
        shortstop.changeState(PlayerStateId::CutoffMan, StateEntryParams(int32_t(CutoffRole::ShortToSecond)));
        // A throw from deep left centre to second, passing right over him.
        const Vector2 here = shortstop.position2d();
        const Vector2 second = touchPoint(BaseId::Second);
        const Vector2 from = here + c.ballDistance * normalizeSafe(here - second);
        const Vector2 velocity = 25.0f * normalizeSafe(second - from);
        mServices.mPlan.planned = mServices.mPlan.released = true;
        mServices.mPlan.receiver = kSecondBaseman;
        mServices.mPlan.baseCode = 2;
        mServices.mPlan.target = Vector3(second.getX(), second.getY(), 1.0f);
        throwBall(Vector3(from.getX(), from.getY(), 1.5f), Vector3(velocity.getX(), velocity.getY(), 0.0f));
        advance(1);
        EXPECT_EQ(mServices.mPlan.cut, c.closePlay == BaseId::None) << c.name;
        EXPECT_EQ(stateOf(shortstop), c.state) << c.name;
        if (c.state == PlayerStateId::CutoffMan) {
            EXPECT_EQ(stateObject<CutoffMan>(kShortstop).hasStepped(), c.stepped) << c.name;
        }
    }
}

TEST_F(GoingAfterTheBall, ATenderTakesHisSpotOnTheBagAndLeavesItForAThrowThatDies)
{
    ballAt(Vector3(20.0f, 60.0f, 0.1f), Vector3(0.0f, 0.0f, 0.0f), Ball::kHit);
    BaseballPlayerSim& second = fielderAt(kSecondBaseman);
    second.changeState(PlayerStateId::TendingBase, StateEntryParams(BaseId::Second));
    EXPECT_EQ(recordOf(kSecondBaseman).mBase, BaseId::Second);
    const float farTime = recordOf(kSecondBaseman).mTimeToCover_s;
    EXPECT_LT(farTime, 10.0f);
    const Vector2 spot = tendingSpot(BaseId::Second);
    ASSERT_TRUE(advanceUntil([&] { return length(second.position2d() - spot) < 0.5f; }, 8.0f));
    EXPECT_LT(recordOf(kSecondBaseman).mTimeToCover_s, farTime);
    EXPECT_EQ(stateOf(second), PlayerStateId::TendingBase);

    const struct {
        const char* name;
        float speed;
        float offLine;
        PlayerStateId state;
    } cases[] = {
        {"on line and carrying", 30.0f, 0.0f, PlayerStateId::TendingBase},
        {"1.5 m off line", 30.0f, 1.5f, PlayerStateId::TrackingBall},
        {"died short", 8.0f, 0.0f, PlayerStateId::TrackingBall},
    };
    const Vector2 bag = touchPoint(BaseId::Second);
    // A runner may be out there.
    mServices.mClosePlay = BaseId::Second;
    for (const auto& c : cases) {
        second.changeState(PlayerStateId::TendingBase, StateEntryParams(BaseId::Second), true);
        mServices.mPlan = ThrowPlan();
        mServices.mPlan.planned = mServices.mPlan.released = true;
        mServices.mPlan.receiver = kSecondBaseman;
        mServices.mPlan.baseCode = 2;
        // From 12 m out towards the infield, along +x, passing `offLine` from the bag.
        const Vector2 from = bag + Vector2(-12.0f, c.offLine);
        throwBall(Vector3(from.getX(), from.getY(), 1.5f), Vector3(c.speed, 0.0f, 0.0f));
        advance(1);
        EXPECT_EQ(stateOf(second), c.state) << c.name;
    }
}

} // namespace
} // namespace Vornak::dov
