// The line-up screen's rules without a screen: the cursors round the order and the lists, the
// edits of the order and the positions with the slots they refuse, the masks by mode, the toggle,
// the rows' texts, the side that must bring a pitcher in, and the computer's starting pitchers.
#include <gtest/gtest.h>

#include <string>

#include "base/GlobalRandomState.h"
#include "game/match/setup/MatchSetup.h"
#include "game/match/state/Roster.h"
#include "game/screens/lineup/LineupEdits.h"
#include "game/screens/lineup/LineupSelection.h"
#include "game/screens/lineup/OpenLineupMenu.h"
#include "game/screens/testsupport/LineupFixture.h"

namespace Vornak::dov {
namespace {

using Testing::benchPlayer;
using Testing::fillLineup;
using Testing::orderOf;

// Slots count from 1, so the wrap joins 9 to 1 and there is no slot 0. A step longer than the
// order still lands inside it: 2 by -3 gives -1, which is slot 8, and 8 by 12 gives 20, which is
// slot 2.
TEST(LineupSelection, TheLineupCursorWrapsRoundTheNineSlots)
{
    Lineup lineup;
    fillLineup(lineup);
    const struct {
        int32_t from, delta, to;
    } moves[] = {{1, -1, 9}, {9, 1, 1}, {5, 0, 5}, {2, -3, 8}, {8, 12, 2}};
    for (const auto& c : moves) {
        SCOPED_TRACE(std::to_string(c.from) + " by " + std::to_string(c.delta));
        LineupSelection selection;
        selection.reset(LineupMode::PreGame, c.from, false);
        selection.moveLineupCursor(lineup, c.delta);
        EXPECT_EQ(selection.getSelectedSlot(), c.to);
    }
    // The swap target starts on the next slot: after 9 comes 1.
    LineupSelection selection;
    selection.reset(LineupMode::PreGame, 9, false);
    EXPECT_EQ(selection.getSwapSlot(), 1);
}

TEST(LineupSelection, TheSwapCursorStepsOverTheSelectedSlotAndThePitcher)
{
    // The pitcher bats third.
    Lineup lineup;
    fillLineup(lineup);
    const struct {
        const char* what;
        int32_t selected, swapFrom, delta;
        bool skipPitchers;
        int32_t to;
    } moves[] = {
        {"down from 1 past the selected 2 and the pitcher's 3", 2, 1, 1, true, 4},
        {"the pitcher counts when not skipped", 2, 1, 1, false, 3},
        {"by -3: three slots, then single steps past 2", 2, 5, -3, true, 1},
        {"by -3 onto a free slot", 2, 7, -3, true, 4},
        {"by 0 off the selected slot", 4, 4, 0, true, 5},
        {"round the order", 9, 8, 1, true, 1},
    };
    for (const auto& c : moves) {
        SCOPED_TRACE(c.what);
        LineupSelection selection;
        // Reset puts the swap target one past the selected slot, so passing swapFrom - 1 places it
        // on swapFrom. The selection gets its real slot only afterwards.
        selection.reset(LineupMode::PreGame, c.swapFrom - 1, false);
        selection.moveSwapCursor(lineup, 0, false);
        ASSERT_EQ(selection.getSwapSlot(), c.swapFrom);
        // The cursor takes a step and not a slot, hence the difference. The swap target has to
        // stay put meanwhile: with 2 selected and the target on 5, a step of -3 lands on 2 and
        // goes one further to 1.
        selection.moveLineupCursor(lineup, c.selected - selection.getSelectedSlot());
        // A step of 0 still resolves a collision: with both cursors on 4 the target moves on to 5.
        selection.moveSwapCursor(lineup, c.delta, c.skipPitchers);
        EXPECT_EQ(selection.getSwapSlot(), c.to);
    }
}

TEST(LineupSelection, TheBenchCursorWalksTheWholeListAndTheRowsFollowIt)
{
    LineupSelection selection;
    selection.reset(LineupMode::Batting, 1, false);
    // An empty list has no row to wrap to, so both calls report false and leave the cursor at 0.
    EXPECT_FALSE(selection.moveBenchCursor(1, 0));
    EXPECT_FALSE(selection.pointBenchRow(0, 0));
    EXPECT_EQ(selection.getBenchCursor(), 0u);

    ASSERT_TRUE(selection.moveBenchCursor(-1, 3));
    EXPECT_EQ(selection.getBenchCursor(), 2u);
    ASSERT_TRUE(selection.moveBenchCursor(1, 3));
    EXPECT_EQ(selection.getBenchCursor(), 0u);

    // Seven players: the five rows scroll only when the cursor leaves them.
    const struct {
        int32_t delta;
        uint32_t cursor, top;
    } walk[] = {{4, 4, 0}, {1, 5, 1}, {1, 6, 2}, {-3, 3, 2}, {-2, 1, 1}, {-1, 0, 0}, {-1, 6, 2}, {1, 0, 0}};
    // The steps share one selection, each starting where the last one ended, so their order
    // matters. Past the lower edge the cursor becomes the last of the five rows (5 gives top 1);
    // past the upper edge it becomes the first (1 gives top 1). Wrapping from 0 to 6 takes the top
    // straight to 2.
    for (const auto& step : walk) {
        ASSERT_TRUE(selection.moveBenchCursor(step.delta, 7));
        EXPECT_EQ(selection.getBenchCursor(), step.cursor);
        EXPECT_EQ(selection.getBenchTop(), step.top);
    }
    // A pointer on a shown row takes the player it shows; a row past the list takes nobody.
    ASSERT_TRUE(selection.moveBenchCursor(-1, 7));
    // The wrap to player 6 left the top at 2, so row 1 shows player 2 + 1 = 3.
    EXPECT_TRUE(selection.pointBenchRow(1, 7));
    EXPECT_EQ(selection.getBenchCursor(), 3u);
    // With the top still at 2, row 4 would mean player 6, which a list of three does not have.
    EXPECT_FALSE(selection.pointBenchRow(4, 3));
    EXPECT_EQ(selection.getBenchCursor(), 3u);
}

TEST(LineupSelection, TheListFollowsTheBatterExceptWhileTheSideBatsWhereOnlyThePitcherToggles)
{
    Lineup lineup;
    fillLineup(lineup, {benchPlayer(1, 2, "Kerr"), benchPlayer(6, 4, "Lamb")});
    const struct {
        LineupMode mode;
        bool bullpenAtPitcher, canToggleAtPitcher;
    } modes[] = {{LineupMode::PreGame, true, false},
                 {LineupMode::Batting, false, true},
                 {LineupMode::Fielding, true, false},
                 {LineupMode::PitchingChange, true, false}};
    for (const auto& c : modes) {
        SCOPED_TRACE(int32_t(c.mode));
        LineupSelection selection;
        selection.reset(c.mode, 2, false);
        // Starting on slot 2 with the bench shown makes the step onto the pitcher in slot 3 the
        // event that picks the list. The second step, to slot 4, must bring the bench back in the
        // modes that switched; while batting the list never changed.
        selection.moveLineupCursor(lineup, 1);
        EXPECT_EQ(selection.isBullpenShown(), c.bullpenAtPitcher);
        EXPECT_EQ(selection.canToggleBenchList(lineup), c.canToggleAtPitcher);
        selection.moveLineupCursor(lineup, 1);
        EXPECT_FALSE(selection.isBullpenShown());
        EXPECT_FALSE(selection.canToggleBenchList(lineup));
    }
    // The list itself: the available pitchers or position players.
    Roster roster(lineup);
    LineupSelection selection;
    // Slot 1 holds no pitcher, so the bullpen shown here comes from the flag given to reset and
    // not from the selected batter.
    selection.reset(LineupMode::Batting, 1, true);
    ASSERT_EQ(selection.lowerList(roster).size(), 1u);
    EXPECT_EQ(selection.lowerList(roster)[0]->mLastName, "Kerr");
    selection.setBullpenShown(false);
    EXPECT_EQ(selection.lowerList(roster)[0]->mLastName, "Lamb");
}

TEST(LineupSelection, TheMaskShowsAPitchersBarsUnlessHisSideBatsAndTheStressInGame)
{
    Lineup lineup;
    fillLineup(lineup);
    const LineupEntry& batter = *findByBattingOrder(lineup, 1);
    const LineupEntry& pitcher = *findByBattingOrder(lineup, 3);
    // The masks are sums of bits: 63 is bits 0 to 5, 455 is bits 0 to 2 and 6 to 8, and every
    // in-game mode adds 512 for the stress. A pitcher whose side bats gets the batter's set, 63 +
    // 512 = 575, instead of 455 + 512 = 967.
    const struct {
        const LineupEntry& entry;
        LineupMode mode;
        uint32_t mask;
    } cases[] = {
        {batter, LineupMode::PreGame, 63},         {pitcher, LineupMode::PreGame, 455},
        {batter, LineupMode::Fielding, 575},       {pitcher, LineupMode::Fielding, 967},
        {pitcher, LineupMode::Batting, 575},       {pitcher, LineupMode::PitchingChange, 967},
    };
    for (const auto& c : cases)
        EXPECT_EQ(attributeMask(c.entry, c.mode), c.mask) << c.entry.mLastName << " " << int32_t(c.mode);
}

TEST(LineupEdits, ShiftingAndSwappingMoveTwoBattersAndRefusedSlotsChangeNothing)
{
    Lineup lineup;
    fillLineup(lineup);
    // True moves the batter one slot later, and from 9 that wraps to 1. Only the two batters trade
    // places; the order is not rotated, so Ames goes to 9 and not to 2.
    ASSERT_TRUE(shiftBattingOrder(lineup, 9, true));
    EXPECT_EQ(findByBattingOrder(lineup, 1)->mLastName, "Irby");
    EXPECT_EQ(findByBattingOrder(lineup, 9)->mLastName, "Ames");
    // The batting table is a second way to look up a slot and has to agree with the search by
    // batting order after an edit.
    EXPECT_EQ(lineup.battingTableEntry(1)->mLastName, "Irby");
    // The opposite shift from slot 1 wraps back to 9 and undoes the first one.
    ASSERT_TRUE(shiftBattingOrder(lineup, 1, false));
    EXPECT_EQ(findByBattingOrder(lineup, 1)->mLastName, "Ames");
    ASSERT_TRUE(shiftBattingOrder(lineup, 4, true));
    EXPECT_EQ(findByBattingOrder(lineup, 5)->mLastName, "Dunn");

    // Slot 2 held position 6 and slot 6 held position 4; the shift of slots 4 and 5 above touched
    // neither.
    ASSERT_TRUE(swapDefensivePositions(lineup, 2, 6));
    EXPECT_EQ(findByBattingOrder(lineup, 2)->mPosition, 4);
    EXPECT_EQ(findByBattingOrder(lineup, 6)->mPosition, 6);
    // The batting order stays.
    EXPECT_EQ(findByBattingOrder(lineup, 2)->mLastName, "Bell");

    // The snapshot has to come before the table, because the refused edits run while the table is
    // being initialised. Taken later, it would compare the line-up with itself.
    const std::string before = orderOf(lineup);
    const struct {
        const char* what;
        bool done;
    } refused[] = {
        {"shift slot 0", shiftBattingOrder(lineup, 0, true)},
        {"shift slot 10", shiftBattingOrder(lineup, 10, false)},
        {"swap 3 with 3", swapDefensivePositions(lineup, 3, 3)},
        {"swap 0 with 1", swapDefensivePositions(lineup, 0, 1)},
        {"swap 9 with 10", swapDefensivePositions(lineup, 9, 10)},
    };
    for (const auto& c : refused)
        EXPECT_FALSE(c.done) << c.what;
    EXPECT_EQ(orderOf(lineup), before);
}

TEST(LineupEdits, RowsNameThePinchHitterTheRolesAndThePositionPairs)
{
    Lineup lineup;
    fillLineup(lineup, {benchPlayer(1, 2, "Kerr"), benchPlayer(2, 3, "Lamb"), benchPlayer(1, 0, "Moss"),
                        benchPlayer(1, 3, "Nash")});
    LineupEntry& pitcher = *findByBattingOrder(lineup, 3);
    EXPECT_EQ(battingRowPosition(lineup, pitcher), "P");
    EXPECT_EQ(battingRowPosition(lineup, *findByBattingOrder(lineup, 4)), "1B");
    // A bench bat in the pitcher's place.
    ASSERT_TRUE(lineup.substitute(10, pitcher.mRosterIndex, true));
    // The slot is looked up again because another entry now bats third; the earlier reference
    // still names the pitcher who left.
    EXPECT_EQ(battingRowPosition(lineup, *findByBattingOrder(lineup, 3)), "PH");

    const std::vector<LineupEntry>& entries = lineup.getEntries();
    // Bench players follow the nine starters, so they begin at index 9. For a pitcher (first
    // number 1) the second number selects the role: 2 gives RP, 3 gives CP and 0 leaves the text
    // empty. For anyone else it is a second position, so 2 and 3 read C/1B.
    EXPECT_EQ(benchRowRole(lineup, entries[9]), "RP");
    EXPECT_EQ(benchRowRole(lineup, entries[10]), "C/1B");
    EXPECT_EQ(benchRowRole(lineup, entries[11]), "");
    EXPECT_EQ(benchRowRole(lineup, entries[12]), "CP");

    // 11, 12 and 13 take "th" despite their last digit, while 21 and 22 do not. 111 shows that the
    // exception goes by the last two digits and not by the whole number.
    const struct {
        uint32_t inning;
        const char* text;
    } ordinals[] = {{1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},   {11, "11th"},
                    {12, "12th"}, {13, "13th"}, {21, "21st"}, {22, "22nd"}, {111, "111th"}};
    for (const auto& c : ordinals)
        EXPECT_EQ(inningOrdinal(c.inning), c.text);
}

TEST(LineupEdits, ASideMustBringAPitcherInWhenANonPitcherStandsOnTheMound)
{
    Lineup lineup;
    fillLineup(lineup, {benchPlayer(6, 4, "Lamb")});
    EXPECT_FALSE(needsPitchingChange(lineup));
    EXPECT_EQ(findPlayingPitcher(lineup)->mLastName, "Cole");
    // The pinch hitter who batted for the pitcher stays in his place.
    ASSERT_TRUE(lineup.substitute(9, 2, true));
    // Lamb, entry 9, now stands in for entry 2, the pitcher who bats third. The place is filled,
    // but not by a pitcher, and that is what calls for the change.
    EXPECT_TRUE(needsPitchingChange(lineup));
    // A pitcher removed with nobody in his place leaves nobody to replace.
    lineup.getEntries()[9].mGameState = GameState::Removed;
    // Cole already left through the substitution, so removing Lamb empties the place. The check
    // has to cope with this null result and answer false.
    EXPECT_EQ(findPlayingPitcher(lineup), nullptr);
    EXPECT_FALSE(needsPitchingChange(lineup));
}

TEST(LineupOpeners, OnlyAnExhibitionsComputerSidesDrawTheirStartingPitchers)
{
    const struct {
        const char* what;
        GameMode mode;
        bool homeUser, awayUser;
        uint32_t draws;
    } cases[] = {
        {"exhibition, one computer side", GameMode::Exhibition, true, false, 1},
        {"exhibition, computer against computer", GameMode::Exhibition, false, false, 2},
        {"exhibition, users on both sides", GameMode::Exhibition, true, true, 0},
        {"season", GameMode::Season, true, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The set-up is global, so each case starts from a fresh one; otherwise teams and user
        // claims would carry over from the case before.
        resetMatchSetup();
        MatchSetup& setup = getMatchSetup();
        setup.mGameMode = c.mode;
        // Both sides get the same line-up and differ only in whether a user slot is claimed. A
        // side without a claim counts as the computer's.
        for (auto [team, user] : {std::pair{&setup.mHomeTeam, c.homeUser}, std::pair{&setup.mAwayTeam, c.awayUser}}) {
            *team = MatchTeamRef(new MatchTeam);
            fillLineup((*team)->mLineup, {benchPlayer(1, 1, "Kerr")});
            if (user)
                (*team)->claimUserSlot(2, Egos{});
        }
        // The random state is not reset between cases, so the draws are counted as a difference.
        // Reading the counter after the teams are built keeps the fixture's work out of the count.
        const uint32_t before = getGlobalRandomState().mCounter;
        pickComputerStartingPitchers();
        EXPECT_EQ(getGlobalRandomState().mCounter - before, c.draws);
    }
    // Leaves no teams or mode behind for tests that run later in the same process.
    resetMatchSetup();
}

} // namespace
} // namespace Vornak::dov
