/*
 * Exercises the computer pitcher's timing and aim, the factories that put the match's entities
 * into the world, and the search for a team's players among a query's rows. The pitching tests
 * attach a logic that counts its pitches, then drive it by ticking its timers in small steps and
 * by posting events. Their fixture resets the global random state before and after, as the
 * expected waits hold only from its first draw. The entity tests register the match's whole class
 * table instead, and release by hand what the factories made.
 */
#include <gtest/gtest.h>

#include "base/ClusterObjectFactory.h"
#include "base/GlobalRandomState.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/world/PEntity.h"
#include "engine/core/world/PWorld.h"
#include "game/match/MatchClassRegistration.h"
#include "game/match/ball/Ball.h"
#include "game/match/computer/AIPitching.h"
#include "game/match/computer/ComputerPitchChoice.h"
#include "game/match/flight/BallFlightPath.h"
#include "game/match/setup/MatchEntities.h"
#include "game/match/state/GameStateTeams.h"
#include "game/sql/DbQueryResult.h"
#include "game/match/state/GameStateControls.h"
#include "game/match/tests/GameStateFixture.h"
#include "game/testsupport/EventWords.h"
#include "game/world/World.h"

using namespace Vornak;
using namespace Vornak::dov;
using namespace Vornak::dov::Testing;

namespace Vornak::dov::Testing {

// Counts the pitches its timer starts.
class CountingPitcher : public AIPitching {
public:
    PLINTH_REFLECTED_CLASS(CountingPitcher);

    // Replaces the real start of a pitch, so that a firing timer is counted and nothing else
    // follows from it.
    void startPitch() override { ++mPitches; }

    static void reflectRegister();

    int32_t mPitches = 0;
};

// Names AIPitching as the base and gives the class the name by which the fixture's component finds
// it.
PLINTH_CLASS_DESCRIPTOR(gCountingPitcherClass,
                        Plinth::PCompiledClassDescriptor<CountingPitcher, AIPitching>("CountingPitcher"));
void CountingPitcher::reflectRegister() {}

} // namespace Vornak::dov::Testing

namespace {

class AIPitchingTest : public GameStateTest {
protected:
    void registerMore() override
    {
        registerAndInitialise(
            {&Plinth::getClassDescriptorFor<Controller>(), &Plinth::getClassDescriptorFor<AIPitching>(),
             &Plinth::getClassDescriptorFor<CountingPitcher>()});
    }
    // The random state is reset before anything can draw from it. The component needs its class
    // name before attachLogic, and its logic exists only after that call.
    void SetUp() override
    {
        GameStateTest::SetUp();
        resetGlobalRandomState();
        startRoot();
        mPitcherComponent.mLogicClassDescName.set("CountingPitcher");
        mPitcherComponent.attachLogic(mCluster, &mQueue);
        ASSERT_EQ(mComponent.addChild(mPitcherComponent), Plinth::PE_OK);
        mPitcherComponent.tryInitialise();
        mPitcher = static_cast<CountingPitcher*>(mPitcherComponent.getLogic());
        ASSERT_NE(mPitcher, nullptr);
    }
    // The pitcher's component is released first, while the cluster it was attached with is still
    // in use by the fixture.
    void TearDown() override
    {
        mPitcherComponent.release(mCluster);
        resetGlobalRandomState();
        GameStateTest::TearDown();
    }

    // Triggers the pitch timer and answers after how many milliseconds of frames it started a pitch
    // (frames of 1 ms), or -1 when none came within `limit_ms`.
    int32_t millisecondsToPitch(int32_t limit_ms)
    {
        mPitcher->onPitchTrigger();
        // A tick of no length lets the new timer join its list without using up any of its wait,
        // so the count below starts at zero.
        mPitcherComponent.tickTimers(0.0f);
        // Compared with the count so far and not with zero, as a test may call this several times.
        const int32_t before = mPitcher->mPitches;
        for (int32_t elapsed = 1; elapsed <= limit_ms; ++elapsed) {
            mPitcherComponent.tickTimers(0.001f);
            if (mPitcher->mPitches != before)
                return elapsed;
        }
        return -1;
    }

    Game::SimulationComponent mPitcherComponent;
    CountingPitcher* mPitcher = nullptr;
};

TEST_F(AIPitchingTest, ThePitchWaitsARandomMomentLongerWithRunnersOnAndTheCarriedDelay)
{
    // The first draw is 0.12771166: 0.4 + 0.30000004 * r = 0.4383 s.
    EXPECT_EQ(millisecondsToPitch(3000), 439);
    // One trigger takes one draw. The wait of 0.4383 s is first reached by the 439th frame of 1
    // ms.
    EXPECT_EQ(getGlobalRandomState().mCounter, 1u);
    EXPECT_EQ(mPitcher->mPitches, 1);
    // The second draw is 0.44449982: 0.5333 s, plus 0.8222 s with a runner on, plus 0.5 s carried.
    situation().mRunnerCount = 1;
    mPitcher->carryDelay(0.5f);
    // 0.5333 + 0.8222 + 0.5 = 1.8555 s, which the 1856th frame is the first to reach.
    EXPECT_EQ(millisecondsToPitch(3000), 1856);
    // The carried delay is used up by the wait it lengthened and does not add to the next one.
    EXPECT_EQ(mPitcher->getCarriedDelay(), 0.0f);
    EXPECT_EQ(mPitcher->mPitches, 2);
}

TEST_F(AIPitchingTest, ANewTriggerReplacesThePendingTimerAndNoPitchStartsWhileTheBatterStepsOutOrIn)
{
    mPitcher->onPitchTrigger();
    mPitcherComponent.tickTimers(0.0f);
    // Uses up 0.3 s of the first wait of 0.4383 s. Left alone, that timer would fire in the 139th
    // frame of the next call; the 534 expected there is the second draw's 0.5333 s.
    mPitcherComponent.tickTimers(0.3f);
    // The first timer would have fired by now; only the second one does.
    EXPECT_EQ(millisecondsToPitch(3000), 534);
    EXPECT_EQ(mPitcher->mPitches, 1);

    // Without runners or a carried delay a wait stays at about 0.7 s or less, so -1 after 3 s
    // means that the pitch was held back and not that it was late.
    for (const BatterPhase phase : {BatterPhase::SteppedOut, BatterPhase::SteppingIn}) {
        mRoot->getControls().mBatterPhase = phase;
        EXPECT_EQ(millisecondsToPitch(3000), -1) << int32_t(phase);
    }
    // In another phase the pitcher throws again, so the two held phases leave nothing blocked
    // behind them.
    mRoot->getControls().mBatterPhase = BatterPhase::Loading;
    EXPECT_GT(millisecondsToPitch(3000), 0);
}

TEST_F(AIPitchingTest, TheDeveloperPauseStartsNoTimerAndDrawsNothing)
{
    getGameStateDebugSwitches().mDeveloperPause = true;
    EXPECT_EQ(millisecondsToPitch(3000), -1);
    // A trigger during the pause must leave the random sequence where it was, or the later waits
    // and aims would shift by one draw.
    EXPECT_EQ(getGlobalRandomState().mCounter, 0u);
}

TEST_F(AIPitchingTest, QueuedOverridesAreThrownOnePerPitchInOrderExactlyAsQueued)
{
    // Both are queued before a pitch starts, so that the loop below can tell first in, first out
    // from the reverse.
    post(OverridePitchingAI(wordsOf(0.3f, -0.1f), wordsOf(0.0f, 1.0f)));
    post(OverridePitchingAI(wordsOf(-0.5f, 0.2f), wordsOf(-1.0f, 0.0f)));
    EXPECT_EQ(mPitcher->getQueuedOverrides(), 2u);
    // Neither the batter's side nor a weak human's help touches an override.
    mRoot->getTeams().mBattingHandFlag = true;
    const GameStateControls& controls = mRoot->getControls();
    struct Expected {
        float target[2];
        float direction[2];
    };
    for (const Expected& e : {Expected{{0.3f, -0.1f}, {0.0f, 1.0f}}, Expected{{-0.5f, 0.2f}, {-1.0f, 0.0f}}}) {
        post(PitchStarted(1.0f));
        // Compared exactly and not within a tolerance: an override must arrive unmirrored and
        // uncorrected.
        EXPECT_EQ(controls.mPitchTarget[0], e.target[0]);
        EXPECT_EQ(controls.mPitchTarget[1], e.target[1]);
        EXPECT_EQ(controls.mPitchDirection[0], e.direction[0]);
        EXPECT_EQ(controls.mPitchDirection[1], e.direction[1]);
    }
    // Neither overridden pitch took a draw, so the next one is chosen from the very start of the
    // sequence.
    EXPECT_EQ(getGlobalRandomState().mCounter, 0u);

    // Then the computer chooses again, from the counter.
    post(PitchStarted(1.0f));
    EXPECT_GT(getGlobalRandomState().mCounter, 0u);
    PitchChoiceSituation situation;
    situation.mBatterHandFlag = true;
    // Going back to the start repeats the draws that the posted pitch used, so a direct call must
    // give the same aim. This works only while `situation` matches the game's state, hence the
    // batter's flag set above; its other fields keep their defaults.
    resetGlobalRandomState();
    const PitchChoice choice = chooseComputerPitch(getGlobalRandomState(), situation);
    EXPECT_EQ(controls.mPitchTarget[0], choice.mTarget.getX());
    EXPECT_EQ(controls.mPitchTarget[1], choice.mTarget.getY());
    EXPECT_EQ(controls.mPitchDirection[0], choice.mDirection.getX());
    EXPECT_EQ(controls.mPitchDirection[1], choice.mDirection.getY());
}

TEST_F(AIPitchingTest, APlayStartClearsTheAimAndANewBatterWaitsLonger)
{
    struct Case {
        uint32_t balls;
        uint32_t strikes;
        float carried;
    };
    // At a count of 0-0 the batter is new and 0.5 s is carried; at 1-0 and 0-2 nothing is. In all
    // three cases the 3 s carried before is replaced, not added to.
    for (const Case& c : {Case{0, 0, 0.5f}, Case{1, 0, 0.0f}, Case{0, 2, 0.0f}}) {
        GameStateControls& controls = mRoot->getControls();
        // Values other than zero are planted so that the clearing shows.
        controls.mPitchTarget[0] = controls.mPitchDirection[1] = 0.7f;
        situation().mBalls = c.balls;
        situation().mStrikes = c.strikes;
        mPitcher->carryDelay(3.0f);
        post(PlayStarting());
        EXPECT_EQ(controls.mPitchTarget[0], 0.0f);
        EXPECT_EQ(controls.mPitchDirection[1], 0.0f);
        EXPECT_EQ(mPitcher->getCarriedDelay(), c.carried) << c.balls << "-" << c.strikes;
    }
}

TEST_F(AIPitchingTest, ABatterSteppingOutCancelsThePitch)
{
    post(BatterSteppedIn());
    post(BatterSteppedOut());
    // Three seconds in frames of 10 ms, well beyond the longest wait without runners, so a timer
    // that survived the step out would have fired.
    for (int32_t i = 0; i < 300; ++i)
        mPitcherComponent.tickTimers(0.01f);
    EXPECT_EQ(mPitcher->mPitches, 0);
    post(BatterSteppedIn());
    for (int32_t i = 0; i < 300; ++i)
        mPitcherComponent.tickTimers(0.01f);
    // One pitch and not two: the new timer fires, and the cancelled one does not come back with
    // it.
    EXPECT_EQ(mPitcher->mPitches, 1);
}

class MatchEntitiesTest : public GameStateTest {
protected:
    // The match's own table, as the application registers it.
    void registerMore() override
    {
        ASSERT_TRUE(registerMatchClasses());
        Plinth::PNamespace::initialiseClasses();
    }
};

TEST_F(MatchEntitiesTest, TheFactoriesWireTheirLogicsIntoTheWorld)
{
    Plinth::PWorld engineWorld;
    Game::World world(engineWorld);
    ClusterObjectFactory factory;
    ASSERT_EQ(factory.setCluster(&mCluster), Plinth::PE_OK);

    GameStateRoot* root = createGameStateRootEntity(factory, world);
    ASSERT_NE(root, nullptr);
    // Without children the root initialises as it is wired and becomes the live root.
    EXPECT_EQ(getGameStateRoot(), root);
    EXPECT_TRUE(root->getComponent().isInitialised());

    // The path keeps this ball's address, so the ball has to outlive it; the path's component is
    // released below while the ball still exists.
    Ball ball;
    BallFlightPath* path = createFlightPathEntity(factory, world, ball);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->getSourceBall(), &ball);
    EXPECT_TRUE(path->getOwner()->isInitialised());

    // The live root lets go first, then both components return to the cluster they came from, and
    // the factory is terminated last.
    root->release();
    root->getComponent().release(mCluster);
    path->getOwner()->release(mCluster);
    EXPECT_EQ(factory.terminate(), Plinth::PE_OK);
}

TEST_F(MatchEntitiesTest, WithoutABoundClusterNothingIsMade)
{
    Plinth::PWorld engineWorld;
    Game::World world(engineWorld);
    // setCluster is left out on purpose. The factory function must then answer null and leave no
    // live root behind.
    ClusterObjectFactory factory;
    EXPECT_EQ(createGameStateRootEntity(factory, world), nullptr);
    EXPECT_EQ(getGameStateRoot(), nullptr);
}

// A players-of-a-team answer of those IDs.
Game::DbQueryResult playerRows(std::initializer_list<uint32_t> ids)
{
    Game::DbQueryResult rows;
    EXPECT_EQ(rows.mColumnNames.resize(1), Plinth::PE_OK);
    rows.mColumnNames[0].set("ID");
    for (const uint32_t id : ids) {
        Game::DbRow row;
        // The row needs its one cell before row[0] can be written, matching the single ID column.
        EXPECT_EQ(row.resizeDiscardingContents(1), Plinth::PE_OK);
        row[0] = Game::DbValue(id);
        EXPECT_EQ(rows.appendRow(row), Plinth::PE_OK);
    }
    return rows;
}

// The roster's own players and those that match any team are found; another team's player of the
// same ID and a player off the roster are not. Without the players' module nothing is made.
TEST_F(MatchEntitiesTest, SpawningATeamFindsEachListedPlayerOfItsRosterOrOfAnyTeam)
{
    // The empty mPlayers expected below depends on this: with a player setup present, the players
    // found could also be made.
    ASSERT_FALSE(hasPlayerSetup());
    GameStateTeamRecord team;
    team.mTeam = MatchTeamRef(new MatchTeam);
    team.mTeam->setTeam(0, 5, 5);
    std::vector<LineupEntry>& roster = team.mTeam->mLineup.getEntries();
    roster[0].mSideID = 5;
    roster[0].mPlayerID = 3;
    roster[1].mSideID = 8;
    roster[1].mPlayerID = 4;
    roster[2].mSideID = 8;
    roster[2].mPlayerID = 6;
    roster[2].mAnyTeam = true;
    // The team was set up with 5. Player 3 is listed under 5 and found; 4 is listed under 8 and
    // passed over; 6 is under 8 too, but matches any team; 99 is not listed. That makes two.
    const SpawnedPlayers spawned =
        spawnTeamPlayers(MatchServices(), mComponent, team, playerRows({3, 4, 6, 99}));
    EXPECT_EQ(spawned.mResult, Plinth::PE_OK);
    EXPECT_EQ(spawned.mFound, 2u);
    EXPECT_TRUE(team.mPlayers.empty());
    EXPECT_EQ(spawnTeamPlayers(MatchServices(), mComponent, team, playerRows({4, 99})).mFound, 0u);
}

} // namespace
