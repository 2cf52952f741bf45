// The line-ups a restart builds the game again from: those the sides began the match with, as long
// as the set-up still holds the same sides.
#include <gtest/gtest.h>

#include <vector>

#include "game/match/setup/MatchSetup.h"
#include "game/screens/shared/session/RestartRecord.h"

namespace Vornak::dov {
namespace {

// What a game changes in a line-up and a restart must put back.
struct LineupState {
    std::vector<GameState> states;
    std::vector<int32_t> positions;
    uint32_t battingSlot;

    bool operator==(const LineupState&) const = default;
};

LineupState stateOf(const Lineup& lineup)
{
    LineupState state{{}, {}, lineup.getCurrentBattingSlot()};
    for (const LineupEntry& entry : lineup.getEntries()) {
        state.states.push_back(entry.mGameState);
        state.positions.push_back(entry.mPosition);
    }
    return state;
}

// A starting catcher batting first and a bench player behind him.
void fillLineup(Lineup& lineup, int32_t firstPlayerID)
{
    std::vector<LineupEntry>& entries = lineup.getEntries();
    entries[0].mPlayerID = firstPlayerID;
    entries[0].mGameState = GameState::Starting;
    entries[0].mPosition = kCatcherPosition;
    entries[0].mBattingOrder = 1;
    entries[1].mPlayerID = firstPlayerID + 1;
    lineup.rebuildBattingTable();
}

// The bench player comes in for the catcher, and the batter after the first is up.
void playSomeOfTheGame(Lineup& lineup)
{
    ASSERT_TRUE(lineup.substitute(1, 0, true));
    lineup.advanceBattingSlot();
}

class RestartRecordTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetMatchSetup();
        fillLineup(getMatchSetup().mHomeTeam->mLineup, 10);
        fillLineup(getMatchSetup().mAwayTeam->mLineup, 20);
        began = stateOf(getMatchSetup().mHomeTeam->mLineup);
    }
    void TearDown() override { resetMatchSetup(); }

    RestartRecord record;
    LineupState began;
};

TEST_F(RestartRecordTest, ARestartPutsBackTheLineupsBothSidesBeganTheGameWith)
{
    MatchSetup& setup = getMatchSetup();
    record.prepareMatch(setup);
    playSomeOfTheGame(setup.mHomeTeam->mLineup);
    playSomeOfTheGame(setup.mAwayTeam->mLineup);
    ASSERT_NE(stateOf(setup.mHomeTeam->mLineup), began);

    record.requestRestart();
    record.prepareMatch(setup);
    EXPECT_FALSE(record.isRestartRequested());
    EXPECT_EQ(stateOf(setup.mHomeTeam->mLineup), began);
    EXPECT_EQ(stateOf(setup.mAwayTeam->mLineup).states, began.states);
    EXPECT_EQ(setup.mAwayTeam->mLineup.getEntries()[0].mPlayerID, 20);
    EXPECT_EQ(setup.mHomeTeam->mLineup.currentBatter(), &setup.mHomeTeam->mLineup.getEntries()[0]);

    // A second restart goes back to the same start, not to the restarted game's.
    playSomeOfTheGame(setup.mHomeTeam->mLineup);
    record.requestRestart();
    record.prepareMatch(setup);
    EXPECT_EQ(stateOf(setup.mHomeTeam->mLineup), began);
}

// Without a restart the match plays the line-ups as they stand, and a restart asked for while the
// menus have since put new sides in the set-up leaves those as they are.
TEST_F(RestartRecordTest, AMatchThatIsNoRestartPlaysTheLineupsAsTheyStand)
{
    const struct {
        const char* name;
        bool restart;
        bool newSides;
    } cases[] = {
        {"a new match with the sides of the last", false, false},
        {"a restart asked for with new sides in the set-up", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        MatchSetup& setup = getMatchSetup();
        record.prepareMatch(setup);
        playSomeOfTheGame(setup.mHomeTeam->mLineup);
        if (c.newSides) {
            setup.mHomeTeam = new MatchTeam;
            fillLineup(setup.mHomeTeam->mLineup, 30);
            playSomeOfTheGame(setup.mHomeTeam->mLineup);
        }
        const LineupState asTheyStand = stateOf(setup.mHomeTeam->mLineup);
        if (c.restart)
            record.requestRestart();
        record.prepareMatch(setup);
        EXPECT_EQ(stateOf(setup.mHomeTeam->mLineup), asTheyStand);

        // What the match began with this time is what a restart goes back to.
        playSomeOfTheGame(setup.mAwayTeam->mLineup);
        setup.mHomeTeam->mLineup.advanceBattingSlot();
        record.requestRestart();
        record.prepareMatch(setup);
        EXPECT_EQ(stateOf(setup.mHomeTeam->mLineup), asTheyStand);
    }
}

} // namespace
} // namespace Vornak::dov
