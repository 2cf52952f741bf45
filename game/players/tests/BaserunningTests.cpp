// The runners: their runs along the base paths, the rulings that move them, their own decisions
// and their way off the field. The fixture's controllers are not stepped by physics, so a test
// sets a runner down where the run would have taken him and lets the next frame see it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/match/ball/Ball.h"
#include "game/match/field/BasePathGeometry.h"
#include "game/match/setup/MatchEntities.h"
#include "game/match/state/GameStateBall.h"
#include "game/match/state/GameStateControls.h"
#include "game/match/state/GameStateDefense.h"
#include "game/match/state/GameStateSituation.h"
#include "game/match/state/GameStateTime.h"
#include "game/match/state/RunnerTable.h"
#include "game/players/offense/BaserunnerMotion.h"
#include "game/players/offense/Baserunning.h"
#include "game/players/offense/ExitingRunner.h"
#include "game/players/testsupport/PlayerMatchWorld.h"
#include "game/testsupport/EffectLog.h"

namespace Vornak::dov {
namespace {

using Testing::PlayerMatchWorld;
using Vectormath::Scalar::Aos::Vector2;

constexpr uint32_t kAway = 1;

class Runners : public PlayerMatchWorld {
protected:
    static Baserunning& running(BaseballPlayerSim& player)
    {
        return static_cast<Baserunning&>(player.state(PlayerStateId::Baserunning));
    }
    RunnerTable& table() { return mRoot->getRunnerTable(); }
    // The away side bats in the top half; its batter number `order` comes onto `base` and has
    // made his first move (the start step) before the test goes on.
    BaseballPlayerSim& runnerOn(int32_t order, BaseId base)
    {
        BaseballPlayerSim& player = batter(kAway, order);
        player.changeState(PlayerStateId::Baserunning, StateEntryParams(base));
        advance(20);
        return player;
    }
    static void setDown(BaseballPlayerSim& player, float x, float y) { player.warpTo({x, y}, {1.0f, 0.0f}); }
    uint32_t count(const std::string& prefix)
    {
        const std::vector<std::string>& entries = mLog.entries();
        return uint32_t(std::count_if(entries.begin(), entries.end(),
                                      [&](const std::string& e) { return e.rfind(prefix, 0) == 0; }));
    }
    void knownDefenceTimes(float time_s) { mRoot->getDefense().mEarliestArrival_s = {time_s, time_s, time_s, time_s}; }

public:
    void onOutSignaled(OutSignaled e) { mSignals.push_back(e.umpireSlot); }
    std::vector<int32_t> mSignals;
};

TEST_F(Runners, ARunIsKeyFramedRoundTheBasesItPassesWithItsEndAndFixedTail)
{
    struct Case {
        float x, y;
        int32_t target, mode;
        std::vector<float> keys;
        uint32_t tail;
    };
    const Case cases[] = {
        // From first to third: only second is rounded.
        {27.432f, 0.0f, 3, 1, {1.85f, 2.0f, 2.15f, 3.0f}, 0},
        // The batter running to first to stop there overruns it and comes back.
        {0.0f, 0.0f, 1, 1, {1.0f, 1.0f}, 4},
        // Already there: the end key alone, doubled into one segment.
        {0.0f, 27.432f, 3, 1, {3.0f, 3.0f}, 0},
        // Home from the plate, easing off, past the plate at the end.
        {0.0f, 0.0f, 4, 0, {0.85f, 1.0f, 1.15f, 1.85f, 2.0f, 2.15f, 2.85f, 3.0f, 3.15f, 3.85f, 4.0f}, 1},
        // Back from beyond second to first, rounding second on the way.
        {13.716f, 27.432f, 1, 1, {2.15f, 2.0f, 1.85f, 1.0f}, 0},
        // A jog: the last base before the target is rounded too, and the end is at 0.6.
        {27.432f, 0.0f, 2, 2, {1.85f, 2.0f, 2.15f, 2.0f}, 0},
    };
    BaseballPlayerSim& player = batter(kAway, 1);
    for (const Case& c : cases) {
        BaserunnerMotion motion;
        motion.reserve();
        motion.mController = player.getController();
        motion.mProgress = c.x > 20.0f ? 1.0f : c.y > 20.0f ? 2.5f : 0.0f;
        setDown(player, c.x, c.y);
        motion.runTo(c.target, 1.0f, c.mode);
        std::vector<float> keys;
        for (const BasepathKeyframe& key : motion.keyframes())
            keys.push_back(key.progress);
        ASSERT_EQ(keys.size(), c.keys.size()) << c.target << " from " << c.x << "," << c.y;
        for (size_t i = 0; i < keys.size(); ++i)
            EXPECT_NEAR(keys[i], c.keys[i], 1e-5f) << i;
        EXPECT_EQ(motion.tail().size(), c.tail);
        EXPECT_TRUE(player.getController()->isFollowingPath());
    }
}

TEST_F(Runners, TheProviderSamplesTheRunFinelyThenHandsOutTheTail)
{
    BaseballPlayerSim& player = batter(kAway, 1);
    BaserunnerMotion motion;
    motion.reserve();
    motion.mController = player.getController();
    setDown(player, 0.0f, 0.0f);
    motion.runTo(1, 1.0f, 1);
    BasepathProvider provider;
    provider.reset(motion.keyframes(), motion.tail());
    std::vector<PathWaypoint> points;
    while (provider.hasMorePoints() && points.size() < 100) {
        points.emplace_back();
        provider.getNextPoint(points.back());
    }
    // One point for the one-key run, then the overrun through first and back to the bag.
    ASSERT_EQ(points.size(), 5u);
    const Vector2 atFirst = diamondPoint(1.0f);
    EXPECT_NEAR(points[0].position.getX(), atFirst.getX(), 0.01f);
    EXPECT_NEAR(points[0].position.getY(), atFirst.getY(), 0.01f);
    EXPECT_FLOAT_EQ(points[1].position.getX(), 30.5f);
    EXPECT_FLOAT_EQ(points[4].position.getX(), 27.432f);
    EXPECT_FLOAT_EQ(points[4].facing.getY(), 1.0f);

    // Rounding second from first: samples at most 0.05 of a base apart.
    setDown(player, 27.432f, 0.0f);
    motion.runTo(3, 1.0f, 1);
    provider.reset(motion.keyframes(), motion.tail());
    float previous = 1.85f;
    uint32_t samples = 0;
    while (provider.hasMorePoints()) {
        PathWaypoint point;
        provider.getNextPoint(point);
        const float at = progressFromPosition({point.position.getX(), point.position.getY()}, previous);
        EXPECT_LE(at - previous, 0.08f) << samples;
        previous = at;
        ++samples;
    }
    EXPECT_NEAR(previous, 3.0f, 0.01f);
    EXPECT_GT(samples, 20u);
}

TEST_F(Runners, ARunnerWhoOverranFirstAlongTheLineIsStillOnFirst)
{
    BaseballPlayerSim& player = batter(kAway, 1);
    BaserunnerMotion motion;
    motion.mController = player.getController();
    motion.mProgress = 0.9f;
    setDown(player, 29.0f, 0.05f);
    EXPECT_FLOAT_EQ(motion.updateProgress(), 1.0f);
    setDown(player, 26.0f, 0.05f);
    EXPECT_NEAR(motion.updateProgress(), 26.0f / 27.432f, 1e-3f);
}

TEST_F(Runners, TheBatterRunnerStopsAtFirstUnlessEveryRunnerIsSent)
{
    for (const bool sendAll : {false, true}) {
        mRoot->getControls().mSendAllRunnersHeld = sendAll;
        BaseballPlayerSim& player = runnerOn(sendAll ? 2 : 1, BaseId::None);
        EXPECT_EQ(running(player).mIntention, (RunIntention{sendAll ? 4 : 1, 1.0f, 1})) << sendAll;
        EXPECT_TRUE(running(player).mAdvancing);
        player.changeState(PlayerStateId::Inactive);
    }
}

// A batted ball that first went back towards the catcher keeps the batter in the box until it is
// ruled fair. Ruled only as a fielder picks it up, long after the hit, it brings him onto the bases
// with the ball already held, while the empty bases have counted as resting all along: he sets off
// for first before the play can end on resting runners, which would leave him short of first with
// no ruling and the next play waiting for a batter who never steps in.
TEST_F(Runners, ABatterRunnerBroughtOnByALateFairRulingSetsOffBeforeThePlayCanEnd)
{
    Game::SimulationLogic* monitor = createLogicEntity(mFactory, *mWorld, "PlayEndingMonitor");
    ASSERT_NE(monitor, nullptr);
    ASSERT_EQ(mRoot->getComponent().addChild(*monitor->getOwner()), Plinth::PE_OK);
    BaseballPlayerSim& player = batter(kAway, 1);
    player.changeState(PlayerStateId::Batting);
    post(PlayStarting());
    // Loose for four seconds, nobody on the bases.
    mBall->setStateNumber(Ball::kThrown);
    post(HitPredictionAvailable(&mRoot->getBall().mHitPrediction));
    advance(240);
    ASSERT_TRUE(mRoot->getTime().mPlayOpen);

    mBall->setStateNumber(Ball::kHeld);
    post(FairBallRuled());
    ASSERT_EQ(stateOf(player), PlayerStateId::Baserunning);
    advance(30);
    EXPECT_EQ(count("PlayEndScheduled"), 0u);
    EXPECT_TRUE(mRoot->getTime().mPlayOpen);
    EXPECT_EQ(running(player).mIntention, (RunIntention{1, 1.0f, 1}));
}

TEST_F(Runners, TurningRoundCostsSpeedUnlessRetouchingOnHisBaseOrUnderABallInTheAir)
{
    struct Case {
        const char* name;
        BaseId base;
        bool retouch, deciding, ballInAir;
        float speedShare;
    };
    const Case cases[] = {
        {"turns", BaseId::First, false, true, false, 0.85f},
        {"not past his base", BaseId::Second, false, true, false, 1.0f},
        {"retouching", BaseId::First, true, true, false, 1.0f},
        {"not deciding", BaseId::First, false, false, false, 1.0f},
        {"ball in the air", BaseId::First, false, true, true, 1.0f},
    };
    BaseballPlayerSim& player = runnerOn(3, BaseId::First);
    Physics::CharacterController& controller = *player.getController();
    HitPrediction& hit = mRoot->getBall().mHitPrediction;
    for (const Case& c : cases) {
        Baserunning& state = running(player);
        setDown(player, 27.432f, 13.716f);
        state.mBase = c.base;
        state.mMustRetouch = c.retouch;
        state.mDeciding = c.deciding;
        hit.valid = c.ballInAir;
        hit.contactClock = 100.0f;
        state.mIntention = {2, 1.0f, 1};
        controller.restoreSpeedProfile();
        ASSERT_TRUE(state.setIntention(1, 1.0f, 1, true)) << c.name;
        EXPECT_NEAR(controller.getActiveProfile().maxSpeed / controller.getNominalProfile().maxSpeed, c.speedShare,
                    1e-5f)
            << c.name;
    }
}

TEST_F(Runners, APinchRunnerTakesOverTheRunnersBaseAndLineWithoutLeavingTheTable)
{
    BaseballPlayerSim& runner = runnerOn(4, BaseId::Second);
    post(PlayStarting());
    BaseballPlayerSim& pinch = benchPlayer(kAway, false);
    mLog.take();
    post(AISubstitution(int32_t(kAway), &pinch.rosterEntry(), &runner.rosterEntry()));
    EXPECT_EQ(PlayerMatchWorld::stateOf(pinch), PlayerStateId::Baserunning);
    EXPECT_EQ(PlayerMatchWorld::stateOf(runner), PlayerStateId::Inactive);
    EXPECT_EQ(running(pinch).mBase, BaseId::Second);
    EXPECT_EQ(running(pinch).mStartBase, BaseId::Second);
    EXPECT_TRUE(pinch.outfit().mHelmet);
    ASSERT_EQ(table().getCount(), 1u);
    EXPECT_EQ(table()[0].player, &pinch);
    EXPECT_TRUE(table()[0].key.denotesSamePlayer(pinch.key()));
    EXPECT_EQ(count("BaserunnerAdded") + count("BaserunnerRemoved"), 0u);
    EXPECT_NEAR(running(pinch).mMotion.updateProgress(), 2.0f + running(pinch).leadDistance(), 0.05f);
}

TEST_F(Runners, ARunnerWhoCatchesUpWithTheRunnerAheadIsOutAndTheNearestUmpireSignalsIt)
{
    BaseballPlayerSim& lead = runnerOn(4, BaseId::Second);
    BaseballPlayerSim& trailing = runnerOn(3, BaseId::First);
    post(PlayStarting());
    mRoot->getComponent().subscribe(&Runners::onOutSignaled, this);
    setDown(lead, 27.432f, 27.432f);
    setDown(trailing, 27.432f, 24.0f);
    advance(2);
    EXPECT_EQ(count("OutRuled"), 0u);

    // Within 0.05 of a base behind him.
    setDown(trailing, 27.432f, 26.2f);
    advance(3);
    EXPECT_EQ(count("OutRuled 1 kind 6"), 1u);
    EXPECT_EQ(count("OutRuled"), 1u);
    EXPECT_EQ(mSignals, (std::vector<int32_t>{2}));
    EXPECT_EQ(PlayerMatchWorld::stateOf(trailing), PlayerStateId::ExitingRunner);
    EXPECT_EQ(PlayerMatchWorld::stateOf(lead), PlayerStateId::Baserunning);
}

TEST_F(Runners, ACaughtFlyBallSendsARunnerOffHisBaseBackToTouchItAgain)
{
    BaseballPlayerSim& onBase = runnerOn(4, BaseId::Third);
    BaseballPlayerSim& off = runnerOn(3, BaseId::First);
    post(PlayStarting());
    setDown(onBase, 0.0f, 27.432f);
    setDown(off, 27.432f, 13.716f);
    post(BallCaughtForOut());
    EXPECT_FALSE(running(onBase).mMustRetouch);
    EXPECT_TRUE(running(off).mMustRetouch);
    EXPECT_EQ(running(off).mIntention, (RunIntention{1, 1.0f, 1}));
    // The first frame after the play's start only joins the players' frame updates.
    advance(2);
    EXPECT_TRUE(running(off).mMustRetouch);
    EXPECT_EQ(table().find(&off)->retouchBase, BaseId::First);
    EXPECT_EQ(table().find(&onBase)->retouchBase, BaseId::None);

    setDown(off, 27.432f, 0.0f);
    advance(2);
    EXPECT_FALSE(running(off).mMustRetouch);
    EXPECT_EQ(table().find(&off)->retouchBase, BaseId::None);
    EXPECT_EQ(running(off).mBase, BaseId::First);
}

TEST_F(Runners, AWalkAdvancesOnlyTheForcedRunners)
{
    BaseballPlayerSim& third = runnerOn(4, BaseId::Third);
    BaseballPlayerSim& first = runnerOn(3, BaseId::First);
    post(PlayStarting());
    ASSERT_EQ(table().getCount(), 2u);
    EXPECT_EQ(table()[0].player, &first);
    EXPECT_EQ(running(first).mStartBase, BaseId::First);

    post(BaseOnBallsRuled());
    BaseballPlayerSim& walked = runnerOn(5, BaseId::First);
    EXPECT_EQ(running(first).mBase, BaseId::Second);
    EXPECT_EQ(running(first).mIntention, (RunIntention{2, 0.8f, 0}));
    EXPECT_EQ(running(third).mBase, BaseId::Third);
    EXPECT_EQ(running(third).mIntention, (RunIntention{3, 0.8f, 0}));
    ASSERT_EQ(table().getCount(), 3u);
    EXPECT_EQ(table()[0].player, &walked);
    EXPECT_EQ(mRoot->getSituation().mRunnerCount, 3u);

    // Once all stand on their bases nobody owes a base, and nobody scored.
    setDown(walked, 27.432f, 0.0f);
    setDown(first, 27.432f, 27.432f);
    setDown(third, 0.0f, 27.432f);
    advance(25);
    EXPECT_EQ(running(walked).mIntention.target, 1);
    EXPECT_EQ(table().countUnadvanced(), 0u);
    EXPECT_TRUE(table().allOnBase());
    EXPECT_EQ(count("RunScoredRuled"), 0u);
}

TEST_F(Runners, ARunnerReachingHomeScoresOnceAndLeavesTheBases)
{
    BaseballPlayerSim& runner = runnerOn(4, BaseId::Third);
    post(PlayStarting());
    mLog.take();
    post(BallHit());
    EXPECT_EQ(running(runner).mIntention, (RunIntention{4, 1.0f, 1}));
    // The same intention again changes nothing and tells nobody.
    EXPECT_FALSE(running(runner).setIntention(4, 1.0f, 1, false));
    EXPECT_EQ(count("RunnerIntentionChanged"), 1u);

    post(FairBallRuled());
    setDown(runner, 0.2f, 0.2f);
    advance(30);
    EXPECT_EQ(PlayerMatchWorld::stateOf(runner), PlayerStateId::ExitingRunner);
    EXPECT_EQ(count("RunScoredRuled"), 1u);
    EXPECT_EQ(mRoot->getSituation().mAwayRuns, 1u);
    EXPECT_EQ(table().getCount(), 0u);
    EXPECT_EQ(count("BaserunnerRemoved"), 1u);
}

TEST_F(Runners, ARunnerDoesNotScoreWhileAForcedRunnerStillOwesHisBase)
{
    BaseballPlayerSim& scorer = runnerOn(4, BaseId::Third);
    BaseballPlayerSim& batterRunner = runnerOn(5, BaseId::None);
    post(PlayStarting());
    post(FairBallRuled());
    setDown(batterRunner, 10.0f, 0.0f);
    setDown(scorer, 0.2f, 0.2f);
    advance(5);
    EXPECT_EQ(PlayerMatchWorld::stateOf(scorer), PlayerStateId::Baserunning);
    EXPECT_EQ(count("RunScoredRuled"), 0u);

    setDown(batterRunner, 27.432f, 0.0f);
    advance(5);
    EXPECT_EQ(PlayerMatchWorld::stateOf(scorer), PlayerStateId::ExitingRunner);
    EXPECT_EQ(count("RunScoredRuled"), 1u);
}

TEST_F(Runners, SlidesFollowTheTimeToTheBagAndACommandWaitsForTheSlidesEnd)
{
    enum class Slide { None, Feet, Head };
    struct Case {
        float x, y, vx, vy;
        int32_t target;
        Slide slide;
    };
    const Case cases[] = {
        // Into third at speed, 0.7 s out.
        {4.6f, 27.2f, -6.0f, 0.0f, 3, Slide::Feet},
        // Not fast enough for feet first: head first from beyond 4.2 m.
        {4.65f, 27.2f, -5.0f, 0.0f, 3, Slide::Head},
        // Back to second at speed: never feet first, head first 0.8 s out.
        {22.28f, 27.3f, 6.0f, 0.0f, 2, Slide::Head},
        // Back, but too close for a dive.
        {23.2f, 27.3f, 6.0f, 0.0f, 2, Slide::None},
        // Nobody slides into first.
        {22.58f, 0.2f, 6.0f, 0.0f, 1, Slide::None},
    };
    // The defence has no times yet: nothing but the slide rules decides.
    knownDefenceTimes(kUnsetBaseTime_s);
    int32_t order = 1;
    for (const Case& c : cases) {
        BaseballPlayerSim& player = runnerOn(order++, BaseId::First);
        Baserunning& state = running(player);
        state.mBase = c.target == 1 ? BaseId::None : BaseId::First;
        state.setIntention(c.target, 1.0f, 1, true);
        player.getController()->setTransformAndVelocity({c.x, c.y, 0.0f}, {c.vx, c.vy}, true, {c.vx, c.vy, 0.0f},
                                                        {0.0f, 0.0f, 0.0f}, false);
        state.decide();
        EXPECT_EQ(state.mSliding, c.slide != Slide::None) << c.x;
        EXPECT_EQ(state.mHeadFirst, c.slide == Slide::Head) << c.x;
        if (c.slide == Slide::None) {
            player.changeState(PlayerStateId::Inactive);
            continue;
        }
        // A command during the slide is kept and applied once the slide is over.
        EXPECT_FALSE(state.setIntention(4, 1.0f, 1, true));
        EXPECT_EQ(state.mPendingIntention, (RunIntention{4, 1.0f, 1}));
        EXPECT_EQ(state.mIntention.target, c.target);
        advance(70);
        EXPECT_FALSE(state.mSliding);
        EXPECT_EQ(state.mIntention, (RunIntention{4, 1.0f, 1}));
        EXPECT_TRUE(state.mPendingIntention.isEmpty());
        player.changeState(PlayerStateId::Inactive);
    }
}

// The dirt of a slide follows the runner from its start and finishes once the slide is over, the
// play ends or the runner leaves the bases, whichever comes first.
TEST_F(Runners, ASlidesDirtLastsUntilTheSlideTheRunnerOrThePlayIsOver)
{
    enum class Until { SlideEnd, PlayEnding, Exit };
    Testing::EffectLog effects;
    effects.publish({Baserunning::kSlideDirtEffect}, {});
    effects.install(*mHost);
    knownDefenceTimes(kUnsetBaseTime_s);
    int32_t order = 1;
    for (const Until until : {Until::SlideEnd, Until::PlayEnding, Until::Exit}) {
        SCOPED_TRACE(int(until));
        const size_t first = effects.entries().size();
        BaseballPlayerSim& player = runnerOn(order++, BaseId::First);
        Baserunning& state = running(player);
        state.mBase = BaseId::First;
        state.setIntention(3, 1.0f, 1, true);
        // Into third at speed, feet first.
        player.getController()->setTransformAndVelocity({4.6f, 27.2f, 0.0f}, {-6.0f, 0.0f}, true, {-6.0f, 0.0f, 0.0f},
                                                        {0.0f, 0.0f, 0.0f}, false);
        state.decide();
        ASSERT_TRUE(state.mSliding);
        EXPECT_TRUE(state.hasSlideDirt());
        advance(10);
        ASSERT_EQ(effects.entries().size(), first + 1);
        switch (until) {
        case Until::SlideEnd: advance(70); break;
        case Until::PlayEnding: post(PlayEnding()); break;
        case Until::Exit: player.changeState(PlayerStateId::Inactive); break;
        }
        EXPECT_FALSE(state.hasSlideDirt());
        advance(2);
        std::vector<std::string> texts;
        for (size_t i = first; i < effects.entries().size(); ++i)
            texts.push_back(effects.entries()[i].mText);
        EXPECT_EQ(texts, (std::vector<std::string>{"spawned PlayerSlideDirt", "ended PlayerSlideDirt"}));
        player.changeState(PlayerStateId::Inactive);
    }
    EXPECT_EQ(effects.manager().getActiveCount(), 0u);
    effects.uninstall();
}

TEST_F(Runners, ABallOutOfPlayGivesOneBaseFromTheBagAndTwoFromOffItNeverBeyondHome)
{
    struct Case {
        BaseId base;
        float x, y;
        BaseId awarded;
    };
    const Case cases[] = {
        {BaseId::First, 27.432f, 0.0f, BaseId::Second},    {BaseId::First, 27.432f, 13.716f, BaseId::Third},
        {BaseId::Second, 27.432f, 27.432f, BaseId::Third}, {BaseId::Third, 0.0f, 13.716f, BaseId::Home},
        {BaseId::Second, 13.716f, 27.432f, BaseId::Home},  {BaseId::None, 13.716f, 0.0f, BaseId::Second},
    };
    int32_t order = 1;
    for (const Case& c : cases) {
        BaseballPlayerSim& player = runnerOn(order++, c.base);
        setDown(player, c.x, c.y);
        running(player).mMotion.mProgress = float(baseProgress(c.base)) + 0.1f;
        mLog.take();
        post(OutOfPlayRuled());
        EXPECT_EQ(running(player).mBase, c.awarded) << int(c.base) << " " << c.x << "," << c.y;
        EXPECT_EQ(running(player).mIntention, (RunIntention{baseProgress(c.awarded), 0.8f, 0}));
        EXPECT_EQ(count("ReachedOnErrorRuled"), c.base == BaseId::None ? 1u : 0u);
        player.changeState(PlayerStateId::Inactive);
    }
}

TEST_F(Runners, ABatterRunnerThrownOutBeforeFirstRunsThroughTheBagBeforeHeLeaves)
{
    BaseballPlayerSim& player = runnerOn(1, BaseId::None);
    post(PlayStarting());
    setDown(player, 20.0f, 0.0f);
    advance(1);
    const float delay_s = running(player).mTimeToBase[0] + 1.0f;
    post(OutRuled(player.key(), 1, 1, 0));
    EXPECT_EQ(PlayerMatchWorld::stateOf(player), PlayerStateId::ExitingRunner);
    const Vectormath::Scalar::Aos::Vector3 dugout = getFieldSpotTable().getSpot(16).mPosition;
    const Vectormath::Scalar::Aos::Vector3 farDugout = getFieldSpotTable().getSpot(17).mPosition;
    const auto walkingOff = [&] {
        const Vector<PathWaypoint>& path = player.getPath();
        if (path.getCount() == 0)
            return false;
        const PathWaypoint& end = path[path.getCount() - 1];
        return end.position.getX() == dugout.getX() || end.position.getX() == farDugout.getX();
    };
    advance(uint32_t(delay_s * 60.0f) - 6);
    EXPECT_FALSE(walkingOff());
    advance(12);
    EXPECT_TRUE(walkingOff());
}

TEST_F(Runners, TheBatterRunnerReachingFirstIsCreditedWithAHitOnlyWithoutAnOutOrAChoice)
{
    struct Case {
        bool fieldersChoice;
        uint32_t outsOnPlay;
        const char* ruling;
    };
    const Case cases[] = {
        {false, 0, "HitRuled"},
        {true, 0, "ReachedOnFieldersChoiceRuled"},
        {false, 1, "ReachedOnFieldersChoiceRuled"},
    };
    int32_t order = 1;
    for (const Case& c : cases) {
        BaseballPlayerSim& player = runnerOn(order++, BaseId::None);
        post(PlayStarting());
        GameStateSituation& situation = mRoot->getSituation();
        situation.mFieldersChoice = c.fieldersChoice;
        situation.mOutsThisPlay = c.outsOnPlay;
        post(FairBallRuled());
        mLog.take();
        setDown(player, 27.432f, 0.0f);
        advance(2);
        EXPECT_EQ(running(player).mBase, BaseId::First);
        EXPECT_EQ(count(c.ruling), 1u) << c.ruling;
        EXPECT_EQ(count("HitRuled") + count("ReachedOnFieldersChoiceRuled"), 1u);
        post(PlayEnding());
        player.changeState(PlayerStateId::Inactive);
    }
}

TEST_F(Runners, TheFurtherBaseIsTakenWhenTheThrowBeatsHimByLessThanHisAggressionAllows)
{
    struct Case {
        float aggression;
        float margin;
        bool goes;
    };
    const Case cases[] = {
        {1.0f, -0.55f, true}, {1.0f, -0.65f, false}, {0.0f, -0.3f, true}, {0.0f, -0.4f, false},
    };
    BaseballPlayerSim& player = runnerOn(4, BaseId::Second);
    post(PlayStarting());
    for (const Case& c : cases) {
        Baserunning& state = running(player);
        state.stopRunning(false);
        state.mControlMode = Baserunning::ControlMode::Free;
        setDown(player, 27.432f, 27.432f);
        state.mMotion.mProgress = 2.0f;
        state.mAggression = c.aggression;
        state.mTimeToBase = {0.0f, 0.0f, 3.0f, 6.0f};
        knownDefenceTimes(100.0f);
        mRoot->getDefense().mEarliestArrival_s[2] = 3.0f + c.margin;
        // Going back to second would be worse.
        mRoot->getDefense().mEarliestArrival_s[1] = -10.0f;
        state.decideAdvance();
        EXPECT_EQ(state.mIntention.target, c.goes ? 3 : RunIntention::kNoTarget) << c.aggression << " " << c.margin;
    }
}

TEST_F(Runners, RunnerDecisionsFromAFixedCounterAreTheSameTwice)
{
    // A batted ball with the runner from second deciding on third: his aggression, drawn at the
    // play's start, settles it; the lead-off idles draw from the same counter. The rest of the
    // world draws too as its idles end, so the runner's own steps are taken from the counter
    // without frames in between.
    BaseballPlayerSim& player = runnerOn(4, BaseId::Second);
    post(PlayStarting());
    post(BallHit());
    post(FairBallRuled());
    Baserunning& state = running(player);
    const auto play = [&](uint32_t counter) {
        resetGlobalRandomState(counter);
        state.onPlayStarting(PlayStarting());
        setDown(player, 27.432f, 27.432f);
        state.stopRunning(false);
        state.mAdvancing = true;
        // The throw to third beats him by half a second: only an aggressive runner goes.
        state.updateRunnerRecord();
        knownDefenceTimes(100.0f);
        mRoot->getDefense().mEarliestArrival_s[1] = -10.0f;
        mRoot->getDefense().mEarliestArrival_s[2] = state.mTimeToBase[2] - 0.5f;
        state.decideAdvance();
        return std::vector<float>{state.mAggression, float(state.mIntention.target),
                                  float(getGlobalRandomState().mCounter - counter)};
    };
    for (uint32_t counter : {3u, 40u, 977u, 5000u}) {
        const std::vector<float> first = play(counter);
        EXPECT_EQ(play(counter), first) << counter;
        EXPECT_EQ(first[1] == 3.0f, first[0] > 0.6f) << counter;
    }
}

TEST_F(Runners, ScorersOfAHomeRunLineUpBehindThePlateFacingIt)
{
    for (int32_t run = 1; run <= 3; ++run) {
        BaseballPlayerSim& player = batter(kAway, run);
        setDown(player, 0.0f, 0.0f);
        player.changeState(PlayerStateId::ExitingRunner, StateEntryParams(run));
        const PathWaypoint& spot = player.getPath()[player.getPath().getCount() - 1];
        const float left = float(run - 2) * 4.0f;
        EXPECT_GE(spot.position.getX(), left) << run;
        EXPECT_LE(spot.position.getX(), left + 2.0f) << run;
        EXPECT_GE(spot.position.getY(), -12.0f);
        EXPECT_LE(spot.position.getY(), -10.0f);
        const Vector2 towardsPlate = normalizeSafe(-Vector2(spot.position.getX(), spot.position.getY()));
        EXPECT_NEAR(spot.facing.getX(), towardsPlate.getX(), 1e-5f);
        EXPECT_NEAR(spot.facing.getY(), towardsPlate.getY(), 1e-5f);
    }
}

TEST_F(Runners, AWalkerLeavesForTheNearerDugoutEndAndKeepsClearOfTheBasesOnlyWhilePlayGoesOn)
{
    BaseballPlayerSim& player = batter(kAway, 1);
    const FieldSpot& nearEnd = getFieldSpotTable().getSpot(16);
    const FieldSpot& farEnd = getFieldSpotTable().getSpot(17);
    const bool nearIsNearer = length(nearEnd.mPosition) < length(farEnd.mPosition);
    const FieldSpot& expected = nearIsNearer ? nearEnd : farEnd;
    for (uint32_t outs : {3u, 1u}) {
        mRoot->getSituation().mOuts = outs;
        setDown(player, 0.0f, 0.0f);
        player.changeState(PlayerStateId::ExitingRunner, StateEntryParams(0.0f));
        // Without a delay the walk starts with the next timer step.
        advance(2);
        ASSERT_GT(player.getPath().getCount(), 0u) << outs;
        const PathWaypoint& end = player.getPath()[player.getPath().getCount() - 1];
        if (outs == 3) {
            EXPECT_EQ(player.getPath().getCount(), 1u);
        }
        EXPECT_NEAR(end.position.getX(), expected.mPosition.getX(), 1e-4f) << outs;
        EXPECT_NEAR(end.position.getY(), expected.mPosition.getY(), 1e-4f) << outs;
        post(PlayEnding());
        EXPECT_EQ(PlayerMatchWorld::stateOf(player), PlayerStateId::Inactive);
    }
}

} // namespace
} // namespace Vornak::dov
