/*
 * Runs the computer's pinch-hitter, pinch-runner and pitching-change decisions on two hand-built
 * sides, then checks pitcher roles, bench lists, the random starter and the motion profile. A
 * decision test sets score, inning and skills, looks for a counter whose next draw falls in a
 * chosen range, and lets decide() run the decision, deliver its event to the log and count the
 * draws. A decision only posts a request; carryOutSubstitution() changes the line-up when a test
 * passes it the logged event. Sides have to be reset before a case changes skills or states, since
 * the reset overwrites them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "base/GlobalRandomState.h"
#include "game/match/PlayerMotion.h"
#include "game/match/computer/ComputerSubstitutions.h"
#include "game/match/state/Roster.h"
#include "game/match/state/RunnerTable.h"
#include "game/match/tests/GameStateFixture.h"

using namespace Vornak;
using namespace Vornak::dov;
using Vornak::dov::Testing::GameStateTest;

namespace {

// Slot layout of a test side: the starting pitcher bats ninth, eight fielders bat first to eighth,
// then three bench hitters, three relievers, a closer and two more starters.
constexpr uint32_t kStarter = 0;
// Slots 1 to 8 bat in slot order, so slot 1 is the batter whom the pinch-hitter test expects to
// see replaced.
constexpr uint32_t kFirstBatter = 1;
constexpr uint32_t kBench[] = {9, 10, 11};
// Slots from the first reliever upwards are pitchers, and fillSide() relies on that order, as it
// does on the spare starters coming last.
constexpr uint32_t kRelievers[] = {12, 13, 14};
constexpr uint32_t kCloser = 15;
constexpr uint32_t kSpareStarters[] = {16, 17};

// Builds a complete side from nothing, so no state from an earlier case survives. The equal skills
// mean that no bench player is better than a starter until a test raises or lowers someone.
void fillSide(Lineup& lineup, int32_t sideID)
{
    std::vector<LineupEntry>& entries = lineup.getEntries();
    entries.assign(Lineup::kRosterSize, LineupEntry());
    for (uint32_t i = 0; i < entries.size(); ++i) {
        LineupEntry& entry = entries[i];
        entry.mRosterIndex = i;
        entry.mSideID = sideID;
        // Ids are unique across the sides: slot 9 of side 2 becomes 209. Runner keys depend on
        // this to find the right player.
        entry.mPlayerID = sideID * 100 + int32_t(i);
        entry.mSkills.mCurrentSkills.fill(0.5f);
        const bool pitcher = i == kStarter || i >= kRelievers[0];
        // Gives fielders a primary position from 2 to 9: slot 7 gets 9, slot 8 wraps round to 2,
        // and bench slot 9 gets 3.
        entry.mPrimaryPositionID = pitcher ? kPitcherPosition : int32_t(i % 8) + 2;
        // For pitchers this value sets the role: 1 for starters, 2 for relievers, 3 for the
        // closer. The 9 goes to the players who do not pitch.
        entry.mSecondaryPositionID = i == kStarter || i >= kSpareStarters[0] ? 1 : i == kCloser ? 3 : pitcher ? 2 : 9;
        // Slots 0 to 8 play. The later ones keep the state of a new entry, which the tests count
        // as being on the bench.
        if (i <= 8) {
            entry.mPosition = i == kStarter ? kPitcherPosition : int32_t(i) + 1;
            entry.mBattingOrder = i == kStarter ? 9 : int32_t(i);
            entry.mGameState = GameState::Starting;
            entry.mInLineup = true;
        }
    }
    // Has to come after the batting orders are written, because the table is built from them.
    lineup.rebuildBattingTable();
}

void setSkill(LineupEntry& entry, Skill skill, float value) { entry.mSkills.mCurrentSkills[uint32_t(skill)] = value; }

// A counter whose next draw satisfies the test.
uint32_t counterDrawing(const std::function<bool(float)>& test)
{
    // Searches upwards from 1 without an end, so the test must accept a range that a draw can
    // really hit. The draws come from a local state and leave the global counter alone.
    for (uint32_t counter = 1;; ++counter) {
        RandomState state{counter};
        if (test(randomFloat01(state)))
            return counter;
    }
}

// The events hold pointers into the line-ups' entries, so tests compare players by address, not by
// value.
struct SubstitutionLog {
    void onSubstitution(AISubstitution event) { mPosted.push_back(event); }
    std::vector<AISubstitution> mPosted;
};

class ComputerSubstitutionTest : public GameStateTest {
protected:
    void SetUp() override
    {
        GameStateTest::SetUp();
        startRoot();
        mComponent.subscribe(&SubstitutionLog::onSubstitution, &mLog);
        resetSides();
    }

    void resetSides()
    {
        fillSide(home().mLineup, 1);
        fillSide(away().mLineup, 2);
        mRunners.clear();
        // Without a started play the pinch-hitter decision stops before its first draw, so the
        // cases begin with it set.
        teams().mPlayStarted = true;
    }

    // Late enough for the full late factor; away bats, home fields.
    void setSituation(uint32_t homeRuns, uint32_t awayRuns, uint32_t inning, uint32_t runners)
    {
        GameStateSituation& s = situation();
        s.mHomeRuns = homeRuns;
        s.mAwayRuns = awayRuns;
        s.mInning = inning;
        s.mTopHalf = true;
        s.mRunnerCount = runners;
    }

    // Runs the decision from the counter; answers the draws it took.
    uint32_t decide(const std::function<bool(GameStateRoot&)>& decision, uint32_t counter, bool expectPosted)
    {
        // Clears the log first, so the size checked below counts only this decision's events.
        mLog.mPosted.clear();
        resetGlobalRandomState(counter);
        EXPECT_EQ(decision(*mRoot), expectPosted);
        // The event reaches the log only on delivery, so this must precede the check of the size.
        deliver();
        EXPECT_EQ(mLog.mPosted.size(), expectPosted ? 1u : 0u);
        // Each draw moves the counter on by one, so the difference is the number of draws. It
        // shows whether a decision stopped before drawing or drew and then declined.
        return getGlobalRandomState().mCounter - counter;
    }

    LineupEntry& awayEntry(uint32_t slot) { return away().mLineup.getEntries()[slot]; }
    LineupEntry& homeEntry(uint32_t slot) { return home().mLineup.getEntries()[slot]; }

    // The batting side's runners go into the runner table in its order (a null entry stands for a
    // runner who is not on the batting side's line-up); the decision reads them from there.
    bool decidePinchRunner(GameStateRoot& root)
    {
        // Empties the table first, because several cases share one root and old runners would
        // otherwise stay on base.
        RunnerTable& table = root.getRunnerTable();
        RunnerRecord gone;
        while (table.getCount() > 0)
            table.removeAt(0, gone);
        // Inserting at the front from the last to the first leaves mRunners[0] at the head of the
        // table. The decrement inside the condition keeps the unsigned index from wrapping, also
        // when the list is empty.
        for (uint32_t i = uint32_t(mRunners.size()); i-- > 0;)
            table.insertAt(0, lineFor(mRunners[i]));
        // The qualifier is needed: the member has the same name, and an unqualified call would
        // recurse without end.
        return dov::decidePinchRunner(root);
    }
    static RunnerRecord lineFor(const LineupEntry* entry)
    {
        RunnerRecord line;
        // Player id -1 on side 0 matches nobody, since the sides here are 1 and 2 and their ids
        // start at 100.
        line.key = entry ? entry->getKey() : PlayerKey{0, -1, false};
        return line;
    }

    SubstitutionLog mLog;
    std::vector<LineupEntry*> mRunners;
};

} // namespace

TEST_F(ComputerSubstitutionTest, APinchHitterIsSentWhenTheLateGamesChanceBeatsTheDrawAndTakesTheBattersPlace)
{
    // Tie game in extra innings with the bases loaded: full pressure, value 1.0 * 0.1 + 0.05.
    setSituation(0, 0, 10, 3);
    // Two bench players get the same top skills and the first stays at 0.5, so the choice has to
    // be made between equals.
    for (uint32_t slot : {kBench[1], kBench[2]}) {
        setSkill(awayEntry(slot), Skill::Power, 1.0f);
        setSkill(awayEntry(slot), Skill::Contact, 1.0f);
    }
    const struct {
        bool drawBelow;
        bool posted;
    } cases[] = {{false, false}, {true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.posted);
        // The chance is 0.15. The counters are picked 0.0001 to either side of it, so rounding in
        // the sum cannot turn the result.
        const uint32_t counter = counterDrawing([&](float r) { return c.drawBelow ? r < 0.1499f : r > 0.1501f; });
        EXPECT_EQ(decide(decidePinchHitter, counter, c.posted), 1u);
    }
    // The log holds only the last case's event, which is why the posting case comes second.
    ASSERT_EQ(mLog.mPosted.size(), 1u);
    AISubstitution posted = mLog.mPosted[0];
    EXPECT_EQ(posted.team, 1);
    // Equal gains: the earlier bench player.
    EXPECT_EQ(posted.incoming, &awayEntry(kBench[1]));
    EXPECT_EQ(posted.outgoing, &awayEntry(kFirstBatter));

    // The event belongs to team 1, the away side. Asked for team 0, the call refuses and leaves
    // the player on the bench.
    EXPECT_FALSE(carryOutSubstitution(teams(), 0, posted));
    EXPECT_EQ(awayEntry(kBench[1]).mGameState, GameState::Bench);
    ASSERT_TRUE(carryOutSubstitution(teams(), 1, posted));
    // The newcomer takes both places of the man he replaces: first in the batting order and
    // position 2, which fillSide() gave slot 1.
    EXPECT_EQ(awayEntry(kBench[1]).mBattingOrder, 1);
    EXPECT_EQ(awayEntry(kBench[1]).mPosition, 2);
    EXPECT_EQ(awayEntry(kBench[1]).mGameState, GameState::Substitute);
    EXPECT_EQ(awayEntry(kFirstBatter).mGameState, GameState::Removed);
    EXPECT_EQ(away().mLineup.currentBatter(), &awayEntry(kBench[1]));
    // Gone from the bench for good, and a player of the other line-up is refused.
    EXPECT_FALSE(carryOutSubstitution(teams(), 1, posted));
    posted.incoming = &homeEntry(kBench[0]);
    EXPECT_FALSE(carryOutSubstitution(teams(), 1, posted));
}

TEST_F(ComputerSubstitutionTest, NoPinchHitterForAPitcherEarlyInTheGameOrWithoutAPlayOrABench)
{
    // A draw below 0.001 would beat nearly any chance above zero, so a refusal here means that the
    // chance is zero or that nothing was drawn.
    const uint32_t lowDraw = counterDrawing([](float r) { return r < 0.001f; });
    const struct {
        const char* name;
        std::function<void()> arrange;
        uint32_t draws;
    } cases[] = {
        {"the play has not started", [this] { teams().mPlayStarted = false; }, 0},
        {"the bench is used up",
         [this] {
             for (uint32_t slot : kBench)
                 awayEntry(slot).mGameState = GameState::Removed;
         },
         0},
        {"the pitcher bats",
         [this] {
             // Swapping the orders puts the pitcher first and so at bat. The table has to be
             // rebuilt, or the lookup would still give the old batter.
             std::swap(awayEntry(kStarter).mBattingOrder, awayEntry(kFirstBatter).mBattingOrder);
             away().mLineup.rebuildBattingTable();
         },
         1},
        {"the first inning", [this] { situation().mInning = 1; }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetSides();
        setSituation(0, 0, 10, 3);
        setSkill(awayEntry(kBench[0]), Skill::Power, 1.0f);
        // Runs last, so that it can override the reset side and the inning set just above.
        c.arrange();
        EXPECT_EQ(decide(decidePinchHitter, lowDraw, false), c.draws);
    }
}

TEST_F(ComputerSubstitutionTest, APinchRunnerIsLikelierForTheTyingAndTheWinningRun)
{
    // One runner, 0.6 slower than the fastest bench player: value 0.06 plus the pressure's part.
    // Tied: 0.0917 times 2.5 for the winning run; one run either way: 0.08, times 4 for the tying run.
    const struct {
        const char* name;
        uint32_t homeRuns, awayRuns;
        float drawAbove, drawBelow;
        bool posted;
    } cases[] = {
        {"tied: the winning run", 0, 0, 0.0920f, 0.2290f, true},
        {"tied, a higher draw", 0, 0, 0.2295f, 1.0f, false},
        {"one behind: the tying run", 1, 0, 0.0805f, 0.3195f, true},
        {"one ahead: an insurance run", 0, 1, 0.0805f, 0.3195f, false},
    };
    // The range of the draw lies between the plain value and the multiplied one. Tied, 0.0917 *
    // 2.5 = 0.229, so a draw of 0.1 posts only because of the factor; one ahead, the value stays
    // at 0.08 and the same range as for the tying run posts nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetSides();
        setSituation(c.homeRuns, c.awayRuns, 10, 1);
        setSkill(awayEntry(kBench[2]), Skill::Speed, 0.9f);
        // 0.9 - 0.3 is the gain of 0.6, which at a weight of 0.1 makes the 0.06 in the value.
        setSkill(awayEntry(3), Skill::Speed, 0.3f);
        mRunners = {&awayEntry(3)};
        const uint32_t counter = counterDrawing([&](float r) { return r > c.drawAbove && r < c.drawBelow; });
        EXPECT_EQ(decide([this](GameStateRoot& root) { return decidePinchRunner(root); }, counter, c.posted), 1u);
        if (c.posted) {
            EXPECT_EQ(mLog.mPosted[0].incoming, &awayEntry(kBench[2]));
            EXPECT_EQ(mLog.mPosted[0].outgoing, &awayEntry(3));
        }
    }
}

TEST_F(ComputerSubstitutionTest, ARunnerNoSlowerThanTheBenchOrAPitcherOnBaseIsKept)
{
    setSituation(0, 0, 10, 3);
    setSkill(awayEntry(kBench[0]), Skill::Speed, 0.9f);
    // Only 0.1 to gain on the first runner: no draw. The last is a pitcher: a draw, no chance.
    setSkill(awayEntry(4), Skill::Speed, 0.8f);
    // Leaves a gain of 0.8, so this runner's speed cannot be the reason he is kept.
    setSkill(awayEntry(kStarter), Skill::Speed, 0.1f);
    // The null entry stands for a runner of neither side and must be passed over without a draw,
    // so the three runners cost one draw together.
    mRunners = {&awayEntry(4), nullptr, &awayEntry(kStarter)};
    const auto pinchRunner = [this](GameStateRoot& root) { return decidePinchRunner(root); };
    EXPECT_EQ(decide(pinchRunner, counterDrawing([](float r) { return r < 0.001f; }), false), 1u);
    mRunners.clear();
    EXPECT_EQ(decide(pinchRunner, 7, false), 0u);
}

TEST_F(ComputerSubstitutionTest, ATiredOrShakenPitcherMakesWayForTheCloserUnderPressureElseForAReliever)
{
    const uint32_t anyDraw = 40;
    // The third draw picks among the three relievers.
    const uint32_t pick = counterHash(anyDraw + 3) % 3;
    const struct {
        const char* name;
        float fatigue, mojo;
        bool pressed;
        float drawAbove, drawBelow;
        bool posted;
        uint32_t draws;
        uint32_t incoming;
    } cases[] = {
        {"worn out, under pressure: the closer", 0.92f, 0.5f, true, -1.0f, 2.0f, true, 2, kCloser},
        {"worn out, no pressure: a reliever", 0.92f, 0.5f, false, -1.0f, 2.0f, true, 3, kRelievers[pick]},
        {"fresh but shaken: never", 0.2f, 0.0f, true, -1.0f, 2.0f, false, 1, 0},
        {"tiring and shaken: 0.3", 0.6f, 0.0f, true, -1.0f, 0.2999f, true, 2, kCloser},
        {"tiring and shaken, a higher draw", 0.6f, 0.0f, true, 0.3001f, 2.0f, false, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetSides();
        if (c.pressed)
            setSituation(0, 0, 10, 3);
        else
            setSituation(5, 0, 1, 0);
        homeEntry(kStarter).mSkills.mFatigue = c.fatigue;
        setSkill(homeEntry(kStarter), Skill::Mojo, c.mojo);
        // The cases open to every draw must start at anyDraw itself, because the expected reliever
        // was worked out from that counter.
        const uint32_t counter =
            c.drawAbove < 0.0f && c.drawBelow > 1.0f ? anyDraw
                                                     : counterDrawing([&](float r) { return r > c.drawAbove && r < c.drawBelow; });
        EXPECT_EQ(decide(decidePitchingChange, counter, c.posted), c.draws);
        if (!c.posted)
            continue;
        const AISubstitution posted = mLog.mPosted[0];
        EXPECT_EQ(posted.team, 0);
        EXPECT_EQ(posted.incoming, &homeEntry(c.incoming));
        EXPECT_EQ(posted.outgoing, &homeEntry(kStarter));
        // The home side is in the field, so the pitching change belongs to team 0.
        ASSERT_TRUE(carryOutSubstitution(teams(), 0, posted));
        EXPECT_EQ(home().mLineup.findAtPosition(kPitcherPosition), &homeEntry(c.incoming));
    }
}

TEST_F(ComputerSubstitutionTest, WithNoPitcherLeftThePitchingChangeDrawsOnceAndKeepsHim)
{
    setSituation(0, 0, 10, 3);
    homeEntry(kStarter).mSkills.mFatigue = 1.0f;
    for (LineupEntry& entry : home().mLineup.getEntries()) {
        // The starter is a pitcher too, but his state is Starting, so he stays while the bench
        // pitchers go.
        if (entry.isPitcher() && entry.mGameState == GameState::Bench)
            entry.mGameState = GameState::Removed;
    }
    // One draw is still taken, although a fatigue of 1.0 would otherwise bring a change.
    EXPECT_EQ(decide(decidePitchingChange, 3, false), 1u);
}

TEST(Roster, PitcherRolesComeFromAPitchersSecondPosition)
{
    const struct {
        int32_t primary, secondary;
        PitcherRole role;
        const char* abbreviation;
    } cases[] = {
        {1, 1, PitcherRole::Starter, "SP"}, {1, 2, PitcherRole::Reliever, "RP"}, {1, 3, PitcherRole::Closer, "CP"},
        {1, 0, PitcherRole::None, ""},      {6, 3, PitcherRole::None, ""},       {1, 8, PitcherRole::None, ""},
    };
    for (const auto& c : cases) {
        LineupEntry entry;
        entry.mPrimaryPositionID = c.primary;
        entry.mSecondaryPositionID = c.secondary;
        EXPECT_EQ(pitcherRole(entry), c.role) << c.primary << " " << c.secondary;
        EXPECT_EQ(pitcherRoleAbbreviation(pitcherRole(entry)), c.abbreviation);
    }
}

TEST(Roster, OnlyPlayersStillOnTheBenchAreAvailable)
{
    Lineup lineup;
    fillSide(lineup, 3);
    std::vector<LineupEntry>& entries = lineup.getEntries();
    entries[kRelievers[0]].mGameState = GameState::Removed;
    entries[kBench[1]].mGameState = GameState::Substitute;
    const auto slots = [&](const Roster::EntryList& list) {
        std::vector<uint32_t> found;
        for (const LineupEntry* entry : list)
            found.push_back(uint32_t(entry - entries.data()));
        // The lists hold pointers into the entries, so subtracting the start of the array gives
        // back the slot number.
        return found;
    };
    Roster roster(lineup);
    using Slots = std::vector<uint32_t>;
    // Slot 12 has been removed and so is missing here. A player who has come in as a substitute
    // counts as used as well, which takes slot 10 off the last list.
    EXPECT_EQ(slots(roster.collectAvailablePitchers(PitcherRole::Reliever)), (Slots{13, 14}));
    EXPECT_EQ(slots(roster.collectAvailablePitchers(PitcherRole::Closer)), (Slots{kCloser}));
    EXPECT_EQ(slots(roster.collectAvailablePitchers(PitcherRole::Starter)), (Slots{16, 17}));
    EXPECT_TRUE(roster.collectAvailablePitchers(PitcherRole::None).empty());
    // Without a role the list covers relievers, closer and starters together, in slot order.
    EXPECT_EQ(slots(roster.collectAvailablePitchers()), (Slots{13, 14, 15, 16, 17}));
    EXPECT_EQ(slots(roster.collectAvailablePositionPlayers()), (Slots{kBench[0], kBench[2]}));
}

TEST(Roster, TheRandomStarterIsDrawnAmongTheSparesOrTheCurrentOneKept)
{
    // Two spare starters: the draw modulo 3 picks one of them or, with 2, keeps the starter.
    for (uint32_t pick = 0; pick < 3; ++pick) {
        SCOPED_TRACE(pick);
        Lineup lineup;
        fillSide(lineup, 3);
        uint32_t counter = 1;
        // Hashes counter + 1 because the draw steps the counter before using it. The loop ends at
        // a counter whose draw gives the wanted remainder.
        while (counterHash(counter + 1) % 3 != pick)
            ++counter;
        RandomState random{counter};
        Roster roster(lineup);
        EXPECT_EQ(roster.randomiseStartingPitcher(random), pick < 2);
        // One draw is taken even when the current starter is kept, so the random sequence goes on
        // the same way in each outcome.
        EXPECT_EQ(random.mCounter, counter + 1);
        const uint32_t expected = pick < 2 ? kSpareStarters[pick] : kStarter;
        EXPECT_EQ(lineup.findAtPosition(kPitcherPosition), &lineup.getEntries()[expected]);
        // The new starter also takes over the ninth place in the batting order, and the batting
        // table must already show him there.
        EXPECT_EQ(lineup.battingTableEntry(9), &lineup.getEntries()[expected]);
    }
}

TEST(PlayerMotion, TheSpeedRatingSetsTopSpeedAndAcceleration)
{
    const struct {
        float speed, top, acceleration;
    } cases[] = {{0.0f, 7.9f, 7.0f}, {0.5f, 9.0f, 8.1f}, {1.0f, 10.1f, 9.2f}};
    for (const auto& c : cases) {
        const Physics::MotionParameters profile = motionProfileForSpeed(c.speed);
        EXPECT_NEAR(profile.maxSpeed, c.top, 0.0001f);
        EXPECT_NEAR(profile.acceleration, c.acceleration, 0.0001f);
        EXPECT_EQ(profile.deceleration, 20.0f);
        EXPECT_EQ(profile.turnAcceleration, 2000.0f);
        EXPECT_EQ(profile.facingBlendStart, 0.3f);
        EXPECT_EQ(profile.facingBlendEnd, 0.5f);
    }
}
