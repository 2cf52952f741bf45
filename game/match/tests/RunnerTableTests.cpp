// The runner table: its order, its queries and what it tells the match as runners come and go.
#include <gtest/gtest.h>

#include <vector>

#include "game/match/state/GameStateSituation.h"
#include "game/match/state/RunnerTable.h"
#include "game/match/tests/GameStateFixture.h"

using namespace Vornak;
using namespace Vornak::dov;
using namespace Vornak::dov::Testing;

namespace {

// A started root supplies the live table, and the fixture listens to the events that its additions
// and removals raise. Tests either call add and remove themselves or lay out lines with fill and
// then change single records in place. Index 0 is the batter's end, so after a fill the list index
// i, runner(i) and table()[i] stand for the same man. Tests that read mEvents call deliver()
// first, while markRunnersGoing leaves its answer in the shared situation.
class RunnerTableTest : public GameStateTest {
protected:
    void SetUp() override
    {
        GameStateTest::SetUp();
        startRoot();
        mComponent.subscribe(&RunnerTableTest::onAdded, this);
        mComponent.subscribe(&RunnerTableTest::onRemoved, this);
    }
    RunnerTable& table() { return mRoot->getRunnerTable(); }
    // Lines from the batter's end, each (start base, base).
    void fill(std::vector<std::pair<BaseId, BaseId>> lines)
    {
        // Each add puts the new runner at index 0, so the lines are added from the last to the
        // first. Three lines add runner 2, then 1, then 0, which leaves runner(0) at index 0.
        // Testing i before the decrement keeps the unsigned counter from wrapping, and an empty
        // list adds nobody.
        for (uint32_t i = uint32_t(lines.size()); i-- > 0;) {
            table().add({1, int32_t(i), false}, runner(i));
            // The line just added sits at index 0 whatever i is, so its bases are written there
            // and not at table()[i].
            table()[0].startBase = lines[i].first;
            table()[0].base = lines[i].second;
        }
    }
    void onAdded(BaserunnerAdded e) { mEvents.push_back(format("added %d", e.runner.playerId)); }
    void onRemoved(BaserunnerRemoved e) { mEvents.push_back(format("removed %d", e.runner.playerId)); }

    // Additions and removals share one list, so a comparison also checks their order against each
    // other.
    std::vector<std::string> mEvents;
};

constexpr BaseId F = BaseId::First, S = BaseId::Second, T = BaseId::Third, H = BaseId::Home, N = BaseId::None;

TEST_F(RunnerTableTest, AnEmptyTableHasEveryoneOnBaseAndNobodyToFind)
{
    // True because no runner is off base, so a caller who needs somebody on base must look at the
    // count as well.
    EXPECT_TRUE(table().allOnBase());
    EXPECT_EQ(table().leadRunner(), nullptr);
    EXPECT_EQ(table().advancingRunner(), nullptr);
    EXPECT_EQ(table().countUnadvanced(), 0u);
    EXPECT_EQ(table().runnerForcedTo(F), nullptr);
    EXPECT_EQ(table().find(runner(0)), nullptr);
}

TEST_F(RunnerTableTest, NewRunnersGoInAtTheBattersEndAndTheCountFollowsTheTable)
{
    table().add({1, 7, false}, runner(1));
    table().add({1, 8, false}, runner(2));
    // The events queue up until this call, so mEvents and the situation's count are read after it.
    deliver();
    ASSERT_EQ(table().getCount(), 2u);
    EXPECT_EQ(table()[0].player, runner(2));
    EXPECT_EQ(table().leadRunner(), runner(1));
    EXPECT_EQ(situation().mRunnerCount, 2u);
    const RunnerRecord& fresh = table()[0];
    EXPECT_EQ(fresh.intention, RunIntention{});
    EXPECT_TRUE(fresh.intention.isEmpty());
    EXPECT_FLOAT_EQ(fresh.arrivalTime, -1.0f);
    EXPECT_EQ(fresh.retouchBase, N);

    table().remove({1, 7, false}, runner(1));
    // A player without a line changes nothing and is not announced.
    table().remove({1, 9, false}, runner(5));
    deliver();
    EXPECT_EQ(table().getCount(), 1u);
    EXPECT_EQ(situation().mRunnerCount, 1u);
    EXPECT_EQ(mEvents, (std::vector<std::string>{"added 7", "added 8", "removed 7"}));
}

TEST_F(RunnerTableTest, OnlyTheUnbrokenChainFromFirstIsForced)
{
    struct Case {
        std::vector<std::pair<BaseId, BaseId>> lines;
        std::vector<bool> forced;
    };
    // The batter-runner, who starts from None, is unforced in each row. The others are forced
    // while the start bases run on from first without a gap: in the last row first is empty, so
    // neither second nor third is forced.
    const Case cases[] = {
        // A walk with runners on first and third: only first is forced.
        {{{N, F}, {F, F}, {T, T}}, {false, true, false}},
        {{{N, F}, {F, F}, {S, S}, {T, T}}, {false, true, true, true}},
        {{{N, F}, {S, S}}, {false, false}},
        {{{N, F}, {S, S}, {T, T}}, {false, false, false}},
    };
    for (const Case& c : cases) {
        // One table serves all the rows, so it is emptied through index 0 first; removeAt hands
        // the removed record back in this variable, which nothing here reads.
        RunnerRecord gone;
        while (table().getCount() > 0)
            table().removeAt(0, gone);
        fill(c.lines);
        for (uint32_t i = 0; i < c.forced.size(); ++i)
            EXPECT_EQ(table().isForced(runner(i)), c.forced[i]) << i;
    }
}

TEST_F(RunnerTableTest, ForcedRunnersOweTheirForcedBaseUntilTheyReachIt)
{
    // The batter-runner before first, the runner from first not yet at second, third held.
    fill({{N, N}, {F, F}, {T, T}});
    // The batter-runner owes first, although isForced answers false for batter-runners in the
    // chain test: the two queries treat him differently.
    EXPECT_EQ(table().runnerForcedTo(F), runner(0));
    EXPECT_EQ(table().runnerForcedTo(S), runner(1));
    EXPECT_EQ(table().runnerForcedTo(T), nullptr);
    EXPECT_EQ(table().runnerForcedTo(H), nullptr);
    EXPECT_EQ(table().countUnadvanced(), 2u);

    // The bases are written straight into the records. With first and second reached the count of
    // owing runners drops from 2 to 0, while the start bases stay as they were, which is how the
    // table sees that somebody moved.
    table()[0].base = F;
    table()[1].base = S;
    EXPECT_EQ(table().countUnadvanced(), 0u);
    EXPECT_EQ(table().getOccupiedBases(), (std::array<bool, 3>{true, true, true}));
    EXPECT_TRUE(table().hasRunnerChangedBase());
}

TEST_F(RunnerTableTest, HeadingsAndTheAdvancingRunnerComeFromTheIntentions)
{
    fill({{N, F}, {F, S}, {S, H}});
    // An intention's target is one higher than the base number that someoneElseHeading takes. The
    // target 3 of runner(1) therefore answers a query for 2, and the target 2 of runner(0) answers
    // a query for 1.
    table()[0].intention = {2, 1.0f, 1};
    table()[1].intention = {3, 1.0f, 1};
    table()[2].onBase = true;
    EXPECT_TRUE(table().someoneElseHeading(runner(0), 2));
    EXPECT_FALSE(table().someoneElseHeading(runner(1), 2));
    // The one runner with that target is runner(0) himself, and the query leaves out the runner it
    // is given.
    EXPECT_FALSE(table().someoneElseHeading(runner(0), 1));
    // From the lead down: the runner on second heading for third.
    EXPECT_EQ(table().advancingRunner(), runner(1));
    EXPECT_FALSE(table().allOnBase());
    // Home and none occupy nothing; a runner who scored changed base.
    EXPECT_EQ(table().getOccupiedBases(), (std::array<bool, 3>{true, true, false}));
    EXPECT_TRUE(table().hasRunnerChangedBase());
}

TEST_F(RunnerTableTest, RunnersWhoBrokeOnThePitchMarkTheSituationAndTheUnforcedAmongThem)
{
    struct Case {
        const char* name;
        std::vector<std::pair<BaseId, BaseId>> lines;
        std::vector<bool> going;
        bool runnersGoing;
        bool unforcedGoing;
    };
    const Case cases[] = {
        {"nobody going", {{F, F}, {S, S}}, {false, false}, false, false},
        {"the forced runner from first", {{F, F}, {T, T}}, {true, false}, true, false},
        {"second and first both forced", {{F, F}, {S, S}}, {true, true}, true, false},
        {"a steal of third with first empty", {{S, S}}, {true}, true, true},
        {"the runner on third of first and third", {{F, F}, {T, T}}, {false, true}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunnerRecord gone;
        while (table().getCount() > 0)
            table().removeAt(0, gone);
        fill(c.lines);
        for (uint32_t i = 0; i < c.going.size(); ++i) {
            // The target is the base after the start base, in the intention's own numbering: a
            // runner from first gets 2, which is second.
            if (c.going[i])
                table()[i].intention = {int32_t(c.lines[i].first) + 2, 1.0f, 1};
        }
        GameStateSituation& marked = situation();
        // Both flags live in the situation shared by all rows, so they are cleared or a mark from
        // the previous row could answer for this one.
        marked.mRunnersGoing = marked.mUnforcedRunnerGoing = false;
        table().markRunnersGoing();
        EXPECT_EQ(marked.mRunnersGoing, c.runnersGoing);
        EXPECT_EQ(marked.mUnforcedRunnerGoing, c.unforcedGoing);
    }
}

} // namespace
