// The season statistics screen's parts: a team page filled, sorted and tinted from an answer, the
// page that the save could not answer, the leader boxes with the user's team in gold, the leaders'
// title, the equal ERAs and short outings of a leader statement, and the leader pages turned from
// the first to the last.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <CEGUI/CEGUI.h>

#include "game/gui/Window.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/screens/season/stats/LeaderBox.h"
#include "game/screens/season/stats/SeasonStatsMenu.h"
#include "game/screens/season/stats/TeamGrid.h"
#include "game/screens/shared/StatColumns.h"
#include "game/season/statistics/LeagueLeaders.h"
#include "game/sql/DbConnection.h"
#include "game/sql/DbQuery.h"
#include "game/sql/DbQueryResult.h"

namespace Vornak::dov {
namespace {

using Game::DbQueryResult;
using Testing::window;

// The scales are all zero, so the area is pure pixels: left and top at 0, right at 400, bottom at
// 300, whatever the parent's size.
const std::string kList = "{{0,0},{0,0},{0,400},{0,300}}";

// A page's windows as the team layout nests them.
const std::string kPage = window(
    "DefaultWindow", "Page", "{{0,0},{0,0},{0,1000},{0,400}}",
    window("MenuTests/List", "Names", kList) + window("MenuTests/List", "Stats", kList) +
        window("MenuTests/Button", "ArrowUp", kList) + window("MenuTests/Button", "ArrowDown", kList) +
        window("DefaultWindow", "NoRows", kList));

// Rows made by SQLite, so that the cells have the kinds the views give them.
DbQueryResult answerOf(const char* sql)
{
    // Each call opens its own in-memory database and closes it before returning, so the callers
    // read the answer with no connection behind it. The checks are EXPECT and not ASSERT because a
    // fatal assertion can only be used in a function that returns void.
    Game::DbConnection connection;
    DbQueryResult answer;
    EXPECT_EQ(connection.open(":memory:"), Plinth::PE_OK);
    EXPECT_EQ(connection.runQuery(Game::DbQuery(sql), answer), Plinth::PE_OK);
    connection.close();
    return answer;
}

// A printf pattern whose aliases are the column names the rows are read by. The names go between
// the quotes unescaped, so a test name with an apostrophe would end the SQL literal early.
constexpr const char* kPlayerColumns = "select %d as playerID, '%s' as firstName, '%s' as lastName, %d as "
                                       "primaryPositionID, %d as lineupPosition, %d as battingOrder, %d as pitcherRole, "
                                       "0 as rotationIndex";

// Builds one select whose id serves as both player and batting order. Position 1 makes a pitcher
// with line-up position 0 and role 2; any other position is repeated as the line-up position with
// role 0, so position 4 gives 4 and 0. The stats text continues the column list and so must begin
// with a comma.
std::string playerRow(int id, const char* first, const char* last, int position, const std::string& stats)
{
    // Only the pattern and the names have to fit in the buffer; the stats are appended to the
    // string afterwards and may be of any length.
    char text[400];
    std::snprintf(text, sizeof text, kPlayerColumns, id, first, last, position, position == 1 ? 0 : position, id,
                  position == 1 ? 2 : 0);
    return text + stats;
}

// Reads the column back from the grid when the event arrives, so a grid that raised the event
// before storing its new column would log the old one.
struct SelectionLog {
    void onChanged(const TeamGrid* grid) { mColumns.push_back(grid->getSelectedColumn()); }
    std::vector<uint32_t> mColumns;
};

class TeamGridTest : public ::testing::Test {
protected:
    // Both accessors dereference the list at once, so a test has to call initialise on the grid
    // before using them or the helpers built on them.
    CEGUI::MultiColumnList& names() { return *mGrid.mNames.getMultiColumnList(); }
    CEGUI::MultiColumnList& stats() { return *mGrid.mStats.getMultiColumnList(); }
    std::string text(CEGUI::MultiColumnList& list, uint32_t row, uint32_t column)
    {
        // An absent cell reads as "(none)", which keeps it apart from a cell that exists with
        // empty text; the tests expect the latter for null values.
        const CEGUI::ListboxItem* cell = list.getItemAtGridReference(CEGUI::MCLGridRef(row, column));
        return cell ? cell->getText().c_str() : "(none)";
    }
    std::vector<std::string> column(CEGUI::MultiColumnList& list, uint32_t index)
    {
        std::vector<std::string> texts;
        for (uint32_t row = 0; row < list.getRowCount(); ++row)
            texts.push_back(text(list, row, index));
        return texts;
    }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // grid goes before the connections, the layout it was initialised on and the host.
    Testing::MenuTestHost mHost;
    Testing::MenuLayout mMenu{kPage};
    Event::ConnectionManager mConnections;
    TeamGrid mGrid;
};

TEST_F(TeamGridTest, ABattingPageOpensInDescendingGamesWithRanksFromOneAndItsColumnTinted)
{
    mGrid.initialise(mMenu.layout(), "Menu/Page", battingStatColumns(), 0, false, mConnections);
    // The games 3, 10 and 7 come in an order that is neither ascending nor descending, so a grid
    // that kept the answer's order would fail both sort checks.
    const std::string sql = playerRow(1, "Ann", "Able", 4, ", 3 as gamesBatting, 0.3336 as battingAverage") +
                            " union all " +
                            playerRow(2, "Bob", "Baker", 6, ", 10 as gamesBatting, 1.0 as battingAverage") +
                            " union all " +
                            playerRow(3, "Cid", "Cole", 8, ", 7 as gamesBatting, null as battingAverage");
    mGrid.onLoaded(answerOf(sql.c_str()));

    ASSERT_EQ(mGrid.getRowCount(), 3u);
    EXPECT_FALSE(mGrid.mNoRows->getWindow()->isVisible());
    // The count comes from the column table handed to initialise and not from the answer, which
    // carries just two statistics.
    EXPECT_EQ(stats().getColumnCount(), 27u);
    // The values compare as numbers: as text, "10" would sort below "3" and the descending order
    // would be 7, 3, 10.
    EXPECT_EQ(column(stats(), 0), (std::vector<std::string>{"10", "7", "3"}));
    // The names follow the statistics' order, ranked again from the top.
    EXPECT_EQ(column(names(), 0), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(column(names(), 1), (std::vector<std::string>{"Bob Baker", "Cid Cole", "Ann Able"}));
    // In the sorted order these are Bob, Cid and Ann. Three decimals turn 0.3336 into .334 with
    // its leading zero dropped, 1.0 keeps its one, and a null gives an empty cell.
    EXPECT_EQ(column(stats(), 5), (std::vector<std::string>{"1.000", "", ".334"}));
    // A value the answer lacks is an empty cell too.
    EXPECT_EQ(text(stats(), 0, 1), "");
    ASSERT_NE(mGrid.getSelectedStat(), nullptr);
    EXPECT_STREQ(mGrid.getSelectedStat()->mAbbreviation, "G");

    // The selected column orange-yellow on every row, the other cells green on every second row.
    const CEGUI::Colour orange(1.0f, 0.8f, 0.0f, 0.25f), green(0.0f, 0.49f, 0.13f, 0.25f);
    // The tints are the items' own selection colours, so isSelected here means that a cell is
    // painted, not that the user chose it. Statistics column 0 is painted on all three rows, while
    // column 2 of either list is painted on row 1 alone.
    for (uint32_t row = 0; row < 3; ++row) {
        const CEGUI::ListboxItem* selected = stats().getItemAtGridReference(CEGUI::MCLGridRef(row, 0));
        EXPECT_TRUE(selected->isSelected());
        EXPECT_EQ(selected->getSelectionColours().d_top_left, orange);
        for (CEGUI::MultiColumnList* list : {&names(), &stats()}) {
            const CEGUI::ListboxItem* other = list->getItemAtGridReference(CEGUI::MCLGridRef(row, 2));
            EXPECT_EQ(other->isSelected(), row % 2 == 1) << row;
            if (row % 2 == 1) {
                EXPECT_EQ(other->getSelectionColours().d_top_left, green);
            }
        }
    }

    // Sort toggles the selected column to ascending, and the names follow again.
    mGrid.sortSelectedColumn();
    // The ranks are checked again after the toggle because they belong to the place in the list:
    // Ann, who was third, is now first.
    EXPECT_EQ(column(stats(), 0), (std::vector<std::string>{"3", "7", "10"}));
    EXPECT_EQ(column(names(), 1), (std::vector<std::string>{"Ann Able", "Cid Cole", "Bob Baker"}));
    EXPECT_EQ(column(names(), 0), (std::vector<std::string>{"1", "2", "3"}));

    // A header click on an unsorted column sorts it descending, a second click ascending; the
    // statistics follow a sort of the names, and the grid tells of its new selected column.
    SelectionLog told;
    // Connected after the load and the toggle, so the log holds only what the clicks below cause.
    // The handle is declared after the log and is therefore destroyed before it.
    const Event::ConnectionHandle listener = mGrid.mSelectionChanged.connect(&SelectionLog::onChanged, &told);
    // Fires the header segment's clicked event directly, which reaches the grid's subscription
    // without any mouse position or layout being involved.
    const auto click = [](CEGUI::MultiColumnList& list, uint32_t index) {
        CEGUI::ListHeaderSegment& segment = list.getHeaderSegmentForColumn(index);
        CEGUI::WindowEventArgs args(&segment);
        segment.fireEvent(CEGUI::ListHeaderSegment::EventSegmentClicked, args);
    };
    click(names(), 1);
    EXPECT_EQ(column(names(), 1), (std::vector<std::string>{"Cid Cole", "Bob Baker", "Ann Able"}));
    // The rows of both lists move together: Cid has 7 games, Bob 10 and Ann 3, so the statistics
    // are no longer in an order of their own.
    EXPECT_EQ(column(stats(), 0), (std::vector<std::string>{"7", "10", "3"}));
    click(names(), 1);
    EXPECT_EQ(column(names(), 1), (std::vector<std::string>{"Ann Able", "Bob Baker", "Cid Cole"}));
    EXPECT_EQ(mGrid.getSelectedColumn(), 1u);
    // Two clicks on the same header leave one entry, since the second changed the direction and
    // not the column.
    EXPECT_EQ(told.mColumns, (std::vector<uint32_t>{1}));

    // POS sorts by the position, ascending however often its header is clicked.
    click(names(), 1);
    // The click before this loop turns the names away from ascending, so the expected order can't
    // be left over from the earlier check. Ann, Bob and Cid play positions 4, 6 and 8, and the
    // second pass shows that the repeated click does not reverse them.
    for (int clicks = 1; clicks <= 2; ++clicks) {
        click(names(), TeamGrid::kPositionColumn);
        EXPECT_EQ(column(names(), 1), (std::vector<std::string>{"Ann Able", "Bob Baker", "Cid Cole"})) << clicks;
    }
}

TEST_F(TeamGridTest, APitchingPageOpensInAscendingLossesAndItsColumnsStopAtBothEnds)
{
    // Column 1 is L, so this page opens away from the left end and leaves one step before it.
    mGrid.initialise(mMenu.layout(), "Menu/Page", pitchingStatColumns(), 1, true, mConnections);
    const std::string sql = playerRow(1, "Ann", "Able", 1, ", 5 as losses, 10 as outsPitched, null as ERA") +
                            " union all " + playerRow(2, "Bob", "Baker", 1, ", 1 as losses, 27 as outsPitched, 2.5 as ERA");
    mGrid.onLoaded(answerOf(sql.c_str()));
    EXPECT_EQ(column(stats(), 1), (std::vector<std::string>{"1", "5"}));
    // Innings are written as whole innings and remaining outs, not as a decimal fraction: 27 outs
    // are 9.0, and 10 outs are three innings and one out, 3.1.
    EXPECT_EQ(column(stats(), 7), (std::vector<std::string>{"9.0", "3.1"}));
    EXPECT_EQ(column(stats(), 2), (std::vector<std::string>{"2.50", ""}));
    // Both rows were made with position 1, for which playerRow sets pitcher role 2, and the
    // position cell shows that role.
    EXPECT_EQ(column(names(), 2), (std::vector<std::string>{"RP", "RP"}));
    EXPECT_STREQ(mGrid.getSelectedStat()->mAbbreviation, "L");

    // stepColumn tells whether it moved. From column 1 one step left reaches W, and the next
    // returns false with W still selected.
    EXPECT_TRUE(mGrid.stepColumn(-1));
    EXPECT_STREQ(mGrid.getSelectedStat()->mAbbreviation, "W");
    EXPECT_FALSE(mGrid.stepColumn(-1));
    // Ends only because the step past the last column returns false; a selection that wrapped
    // round would keep this loop running for ever.
    while (mGrid.stepColumn(1)) {
    }
    EXPECT_STREQ(mGrid.getSelectedStat()->mAbbreviation, "P/IP");
}

TEST_F(TeamGridTest, AnAnswerWithoutRowsOrAFailedOneShowsTheNoRowsWindowAndSortsNothing)
{
    mGrid.initialise(mMenu.layout(), "Menu/Page", battingStatColumns(), 0, false, mConnections);
    DbQueryResult failed;
    failed.mResult = Plinth::PE_UNKNOWN_ERROR;
    // The same grid takes both answers in turn: a successful one without rows, then one whose
    // result is an error. The column count below therefore also shows that a further load does not
    // add the columns a second time.
    for (const DbQueryResult& answer : {answerOf("select 1 as playerID where 0"), failed}) {
        mGrid.onLoaded(answer);
        EXPECT_TRUE(mGrid.mNoRows->getWindow()->isVisible());
        EXPECT_EQ(mGrid.getRowCount(), 0u);
        EXPECT_EQ(stats().getColumnCount(), 27u);
        // With no rows there is nothing to reorder, and the call has to leave the list empty.
        mGrid.sortSelectedColumn();
        EXPECT_EQ(mGrid.getRowCount(), 0u);
    }
}

TEST(LeaderBox, RowsShowRankLogoNameAndValueWithTheUsersTeamInGold)
{
    Testing::MenuTestHost host;
    Testing::MenuLayout menu{window("MenuTests/List", "Grid0", kList,
                                    window("DefaultWindow", "Heading", kList) +
                                        window("DefaultWindow", "NoQualifiers", kList))};
    LeaderBox box;
    box.initialise(menu.layout(), "Menu/Grid0");
    // The query this returns is not run, since the answer is made by hand below. The call is
    // needed for the category it selects, 0, which is the batting average.
    box.mGrid.request(0, 1, false);
    // Only the first select names its columns, because SQLite takes the names of a compound select
    // from there. The last argument, 5, is the user's team, which makes Bob's the gold row.
    box.onLeadersLoaded(answerOf("select 0.3336 as battingAverage, 3 as teamID, 'Ann' as firstName, 'Able' as "
                                 "lastName union all select 0.25, 5, 'Bob', '[Baker' union all select 0.2, 13, 'Cid', "
                                 "'Cole'"),
                        5);
    auto& list = *static_cast<CEGUI::MultiColumnList*>(box.mList->getWindow());
    ASSERT_EQ(list.getRowCount(), 3u);
    const auto cell = [&](uint32_t row, uint32_t column) {
        return std::string(list.getItemAtGridReference(CEGUI::MCLGridRef(row, column))->getText().c_str());
    };
    EXPECT_EQ(cell(0, 0), "1");
    // The logo in the imagery's own name: the older "set: image:" form names no image.
    EXPECT_EQ(cell(0, 1), "[vert-alignment='centre'][image-size='w:32 h:32'][image='TeamLogosMicro/3']");
    EXPECT_EQ(cell(0, 2), "Ann Able");
    EXPECT_EQ(cell(0, 3), ".334");
    // The user's team in gold; a name from the save never reads as markup.
    EXPECT_EQ(cell(1, 0), "[colour='FFffd200']2");
    // The C++ literal holds a single backslash before the bracket. Without it CEGUI would take
    // "[Baker" for the start of a formatting tag.
    EXPECT_EQ(cell(1, 2), "[colour='FFffd200']Bob \\[Baker");
    EXPECT_EQ(cell(1, 3), "[colour='FFffd200'].250");
    // A team outside the league (an edited save) shows no logo.
    EXPECT_EQ(cell(2, 1), "");
    // Team 13 isn't the user's, so the text has no colour tag, and the missing logo does not keep
    // the row's name from being shown.
    EXPECT_EQ(cell(2, 2), "Cid Cole");
    EXPECT_STREQ(box.mHeading->getText(), "Batting Average");
    EXPECT_FALSE(box.mNoQualifiers->getWindow()->isVisible());

    // The box is used again with an empty answer, so the three earlier rows have to go and the
    // window that was hidden until now has to appear.
    box.onLeadersLoaded(answerOf("select 1 as battingAverage where 0"), 5);
    EXPECT_EQ(list.getRowCount(), 0u);
    EXPECT_TRUE(box.mNoQualifiers->getWindow()->isVisible());
}

TEST(LeaderBox, ValuesFollowTheirCategorysFormatAndTheTitleNamesTheOtherContext)
{
    // 0.9996 is the edge case of the averages: rounded to three places it becomes 1.000, so
    // whether there is a leading zero to drop is known only after rounding. A null value gives
    // empty text, not a zero.
    const struct {
        LeaderFormat format;
        Game::DbValue value;
        const char* text;
    } values[] = {
        {LeaderFormat::Integer, Game::DbValue::fromInt64(42), "42"},
        {LeaderFormat::Average, Game::DbValue(1.0), "1.000"},
        {LeaderFormat::Average, Game::DbValue(0.9996), "1.000"},
        {LeaderFormat::TwoDecimal, Game::DbValue(2.5), "2.50"},
        {LeaderFormat::TwoDecimal, Game::DbValue(), ""},
    };
    for (const auto& v : values)
        EXPECT_EQ(leaderValueText(v.format, v.value), v.text);
    // The argument is 0 for the regular season and 1 for the playoffs; the label names the context
    // that the toggle would lead to.
    EXPECT_STREQ(leadersTitle(0).mTitle, "Regular Season Leaders");
    EXPECT_STREQ(leadersTitle(0).mToggleLabel, "Playoffs");
    EXPECT_STREQ(leadersTitle(1).mTitle, "Playoff Leaders");
    EXPECT_STREQ(leadersTitle(1).mToggleLabel, "Reg. Season");
}

// A stand-in of the pitching view with the columns the ERA category reads.
TEST(LeagueLeaders, EqualErasOrderByLastNameThenFirstNameIgnoringCaseAndShortOutingsDoNotQualify)
{
    Game::DbConnection connection;
    ASSERT_EQ(connection.open(":memory:"), Plinth::PE_OK);
    // Each row tests one rule. Low Short has the better ERA but only 0.9 innings a game, while zed
    // baker qualifies with exactly 1.0. No Era has a null ERA, and Play Off would lead the list if
    // the playoff flag were ignored.
    ASSERT_EQ(connection.exec("create table v_season_stats_pitching (seasonID, isPlayoffs, teamID, firstName, lastName, "
                              "ERA, inningsPitchedPerGame);"
                              "insert into v_season_stats_pitching values "
                              "(4, 0, 1, 'zed', 'baker', 2.5, 1.0), (4, 0, 2, 'Amy', 'Baker', 2.5, 6.0), "
                              "(4, 0, 3, 'Al', 'able', 2.5, 2.0), (4, 0, 4, 'Low', 'Short', 0.5, 0.9), "
                              "(4, 0, 5, 'No', 'Era', null, 7.0), (4, 0, 6, 'Top', 'Ace', 1.5, 5.0), "
                              "(4, 1, 7, 'Play', 'Off', 0.1, 9.0);"),
              Plinth::PE_OK);
    // The grid's own statement is run here, for category 13 in season 4 outside the playoffs, and
    // its answer goes back to the same grid.
    LeaderGrid grid;
    DbQueryResult answer;
    ASSERT_EQ(connection.runQuery(grid.request(13, 4, false), answer), Plinth::PE_OK);
    grid.onLeadersLoaded(answer);
    std::vector<std::string> names;
    for (const LeaderRow& row : grid.getRows())
        names.push_back(row.mFirstName + " " + row.mLastName);
    // Top Ace leads with 1.5 and three players share 2.5. A byte-wise order would put "Baker"
    // before "able" and part the two Bakers; ignoring case, able comes first and the first names
    // Amy and zed decide the rest.
    EXPECT_EQ(names, (std::vector<std::string>{"Top Ace", "Al able", "Amy Baker", "zed baker"}));
}

TEST(LeagueLeaders, RightTurnsThePagesUpToTheSeventhAndLeftBackToTheFirstWithTheirSounds)
{
    Testing::MenuTestHost host;
    SeasonStatsMenu menu;
    SeasonStatsMenu::LeagueLeadersState& leaders = menu.getLeagueLeaders();
    // The state is set up on its menu before the first press, and it starts on page 0.
    leaders.setUp(menu);
    std::vector<uint32_t> pages;
    for (int press = 0; press < 7; ++press) {
        leaders.onNavigate(NavigationDirection::Right);
        pages.push_back(leaders.mCurrentPage);
    }
    EXPECT_EQ(pages, (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 6}));
    // Seven presses give six sounds, since the last one turns no page. The parentheses matter:
    // they make six copies of 38, where braces would make a vector of the two numbers. Taking the
    // sounds also empties the record, so the later check sees only those of the left presses.
    EXPECT_EQ(host.takeSounds(), std::vector<int32_t>(6, 38));
    for (int press = 0; press < 7; ++press)
        leaders.onNavigate(NavigationDirection::Left);
    EXPECT_EQ(leaders.mCurrentPage, 0u);
    EXPECT_EQ(host.takeSounds(), std::vector<int32_t>(6, 37));
}

} // namespace
} // namespace Vornak::dov
