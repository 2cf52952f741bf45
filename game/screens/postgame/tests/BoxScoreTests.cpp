// The box scores' tables over small rosters: the order of the rows with substitutes under their
// slot, the pitchers' table, the season and exhibition columns, a listed player without a line or
// without a roster record, names shown literally, the balancing of two tables, and one table in a
// real list, fitted to its rows inside a framed look.
#include <gtest/gtest.h>

#include <numeric>

#include <CEGUI/SchemeManager.h>
#include <CEGUI/widgets/MultiColumnList.h>

#include "game/gui/CeguiGuard.h"
#include "game/gui/testsupport/GuiLayerFixture.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/widgets/GridControl.h"
#include "game/screens/postgame/BoxScoreTables.h"
#include "game/screens/testsupport/EgoControlLooks.h"
#include "game/screens/testsupport/PostGameCellFonts.h"
#include "game/screens/testsupport/PostGameFixtures.h"

namespace Vornak::dov::postgame {
namespace {

using Testing::SideBuilder;

// The name cell's player part: what follows the last markup tag.
std::string shownName(const BoxScoreCell& cell)
{
    // The search runs from the end, so a closing bracket inside the name itself would cut it
    // short: a surname ending in "']" comes back empty. Tests with such names therefore search the
    // whole cell text instead of calling this. A cell without markup, such as "Totals", is
    // returned as it stands.
    const size_t end = cell.mText.rfind(']');
    return end == std::string::npos ? cell.mText : cell.mText.substr(end + 1);
}

// The mark sits in the gold markup before the last tag, so shownName has already dropped it; the
// whole cell text has to be searched here.
bool isSubstituteRow(const BoxScoreCell& cell) { return cell.mText.find("Sub. ") != std::string::npos; }

// The last row is taken to be the totals and is left out. Each remaining name gets " (sub)" when
// its cell carries the substitute's mark, so one comparison checks both the order and the marks.
std::vector<std::string> names(const BoxScoreTable& table)
{
    std::vector<std::string> shown;
    // Written as row + 1 < size() because size() - 1 would wrap to a huge number for a table
    // without rows.
    for (size_t row = 0; row + 1 < table.mRows.size(); ++row)
        shown.push_back(shownName(table.mRows[row][0]) + (isSubstituteRow(table.mRows[row][0]) ? " (sub)" : ""));
    return shown;
}

std::vector<std::string> columns(const BoxScoreTable& table)
{
    std::vector<std::string> shown;
    for (const BoxScoreColumn& column : table.mColumns)
        shown.push_back(column.mName);
    return shown;
}

float widthSum(const BoxScoreTable& table)
{
    // The start value must be 0.0f: accumulate keeps its running sum in the type of that argument,
    // and an integer 0 would cut every partial sum down to 0.
    return std::accumulate(table.mColumns.begin(), table.mColumns.end(), 0.0f,
                           [](float sum, const BoxScoreColumn& column) { return sum + column.mWidth; });
}

// The side shared by most tests here; many expected numbers below are worked out from these lines,
// so a change here moves them. The numbers after the player in bats are AB, R, H, HR, RBI, BB and
// SO. In seasonBats they are at-bats and hits. In pitches they begin with outs, hits and earned
// runs, and in seasonPitches they are outs, earned runs, wins, losses and saves. Eve has no
// batting line, and only Ann and Ben have season batting records.
SideRecord bats()
{
    return SideBuilder("Bats", 3)
        .player(1, "Ann", "Able")
        .player(2, "Ben", "Baker")
        .player(3, "Cy", "Cole", 1)
        .player(4, "Dee", "Dunn")
        .player(5, "Eve", "Eames", 1)
        // Slot 2's substitute came in before slot 1's starter was listed after him.
        .appears(2, 2)
        .appears(1, 1)
        .appears(3, 9)
        .appears(4, 2, true)
        .appears(5, 9, true)
        .bats(1, 4, 1, 2, 1, 3, 0, 1)
        .bats(2, 3, 0, 1, 0, 0, 1, 0)
        .bats(3, 2, 0, 0, 0, 0, 0, 2)
        .bats(4, 1, 1, 1)
        .seasonBats(1, 40, 10)
        .seasonBats(2, 0, 0)
        .pitches(3, 20, 5, 2, 4)
        .pitches(5, 7, 1, 0, 1)
        .seasonPitches(3, 60, 6, 2, 1, 0)
        .seasonPitches(5, 0, 2, 0, 0, 1)
        .build();
}

TEST(BoxScoreBatting, RowsGoSlotBySlotWithSubstitutesUnderTheirSlotAndGoldTotals)
{
    // The second argument tells whether the game belongs to a season; false gives the exhibition
    // columns, without the average.
    const BoxScoreTable table = battingTable(bats(), false);
    EXPECT_EQ(names(table),
              (std::vector<std::string>{"A. Able", "B. Baker", "D. Dunn (sub)", "C. Cole", "E. Eames (sub)"}));
    // The first column is headed by the team's name and holds the players, so the counts start at
    // column 1. That is why the loops below add 1 to their index.
    EXPECT_EQ(columns(table), (std::vector<std::string>{"Bats", "AB", "R", "H", "HR", "RBI", "BB", "SO"}));
    // Seven count columns of this width take 0.6 of the list and leave 0.4 for the names. Widths
    // are fractions of the whole, so they must add up to 1, which the next check covers.
    EXPECT_NEAR(table.mColumns[1].mWidth, 0.6f / 7.0f, 1e-5f);
    EXPECT_NEAR(widthSum(table), 1.0f, 1e-5f);
    EXPECT_TRUE(table.mStriped);
    // Ann's line, then the totals; a substitute's name carries the mark in the gold part.
    const std::vector<BoxScoreCell>& first = table.mRows[0];
    const uint32_t expected[] = {4, 1, 2, 1, 3, 0, 1};
    for (size_t column = 0; column < 7; ++column)
        EXPECT_EQ(first[column + 1].mCount, expected[column]) << column;
    const std::vector<BoxScoreCell>& totals = table.mRows.back();
    EXPECT_EQ(totals[0].mText, "Totals");
    EXPECT_TRUE(totals[0].mGold);
    // Summed over the four batting lines: AB 4+3+2+1 = 10, R 1+0+0+1 = 2, H 2+1+0+1 = 4, and SO
    // 1+0+2+0 = 3. Eve adds nothing, having no line.
    const uint32_t sums[] = {10, 2, 4, 1, 3, 1, 3};
    for (size_t column = 0; column < 7; ++column) {
        EXPECT_EQ(totals[column + 1].mCount, sums[column]) << column;
        EXPECT_TRUE(totals[column + 1].mGold);
    }
    // The markup is compared in full: the mark is gold, raised and in the smaller font, then
    // colour, alignment and font are set again for the name. Without that second group the name
    // would inherit the look of the mark. Row 2 is Dee, the substitute in slot 2.
    EXPECT_EQ(table.mRows[2][0].mText,
              "[colour='FFffca37'][vert-alignment='top'][font='DadizIzero_MicroPlain']Sub. [colour='FFffffff']"
              "[vert-alignment='bottom'][font='DadizIzero_Tiny_Tight']D. Dunn");
}

TEST(BoxScoreBatting, ASeasonGameAddsTheAverageAndAMissingSeasonRecordShowsZero)
{
    const BoxScoreTable table = battingTable(bats(), true);
    EXPECT_EQ(columns(table).back(), "AVG");
    // The counts are narrower than in an exhibition, 0.5/7 instead of 0.6/7, to make room for the
    // average; the sum must still be 1.
    EXPECT_NEAR(table.mColumns[1].mWidth, 0.5f / 7.0f, 1e-5f);
    EXPECT_NEAR(widthSum(table), 1.0f, 1e-5f);
    EXPECT_EQ(table.mRows[0].back().mKind, BoxScoreCell::Kind::Average);
    // Ann's season record is 10 hits in 40 at-bats, 10/40 = 0.25. Her 2 hits in 4 at-bats in this
    // game would give 0.5, so this also shows that the column is fed by the season.
    EXPECT_FLOAT_EQ(table.mRows[0].back().mValue, 0.25f);
    // No season at-bats, and no season record at all.
    EXPECT_FLOAT_EQ(table.mRows[1].back().mValue, 0.0f);
    // Row 3 is Cy, who has a line in this game but no season batting record. Ben, in row 1, has a
    // record with 0 at-bats, where a plain division would not give a usable number.
    EXPECT_FLOAT_EQ(table.mRows[3].back().mValue, 0.0f);
    // The totals get a plain dash instead of an average, since averages of single players cannot
    // be added up.
    EXPECT_EQ(table.mRows.back().back().mText, "-");
}

TEST(BoxScorePitching, OnlyPitchersAreListedInTheOrderTheyAppearWithTheSeasonColumns)
{
    const BoxScoreTable exhibition = pitchingTable(bats(), false);
    // Eve came in as a substitute, yet her name carries no mark here: names() would have added "
    // (sub)" to it.
    EXPECT_EQ(names(exhibition), (std::vector<std::string>{"C. Cole", "E. Eames"}));
    EXPECT_EQ(columns(exhibition), (std::vector<std::string>{"Bats", "IP", "H", "ER", "BB", "SO", "HR"}));
    EXPECT_NEAR(exhibition.mColumns[1].mWidth, 0.1f, 1e-5f);
    EXPECT_FALSE(exhibition.mStriped);
    EXPECT_EQ(exhibition.mRows[0][1].mKind, BoxScoreCell::Kind::Innings);
    // An innings cell holds outs, not innings: Cy's 20 outs are six and two thirds innings. Kept
    // as whole outs, the totals add exactly, 20 + 7 = 27 outs, or nine innings.
    EXPECT_EQ(exhibition.mRows[0][1].mCount, 20u);
    EXPECT_EQ(exhibition.mRows.back()[1].mCount, 27u);
    EXPECT_EQ(exhibition.mRows.back()[3].mCount, 2u);

    const BoxScoreTable season = pitchingTable(bats(), true);
    EXPECT_EQ(columns(season), (std::vector<std::string>{"Bats", "IP", "H", "ER", "BB", "SO", "HR", "ERA", "W", "L",
                                                         "SV"}));
    EXPECT_NEAR(season.mColumns[1].mWidth, 0.5f / 9.0f, 1e-5f);
    EXPECT_NEAR(widthSum(season), 1.0f, 1e-5f);
    // 9 x 6 earned runs over 20 innings.
    EXPECT_NEAR(season.mRows[0][7].mValue, 2.7f, 1e-5f);
    EXPECT_EQ(season.mRows[0][8].mCount, 2u);
    // Earned runs without an out.
    EXPECT_NEAR(season.mRows[1][7].mValue, 99.99f, 1e-4f);
    EXPECT_EQ(season.mRows[1][10].mCount, 1u);
    // Columns 7 to 10 are ERA, W, L and SV, which describe a pitcher's season and have no total
    // for the game.
    for (size_t column = 7; column < 11; ++column)
        EXPECT_EQ(season.mRows.back()[column].mText, "-");
    // With neither runs nor outs the result is 0, not the 99.99 given when runs were allowed
    // without an out.
    EXPECT_EQ(earnedRunAverage(0, 0), 0.0f);
}

TEST(BoxScoreBatting, AMissingRecordShowsZerosOrADashAndNamesShowLiterally)
{
    // The team and player names contain text that CEGUI would read as markup. Player 2 has no
    // first name to take an initial from, and player 7 appears and bats without being on the
    // roster.
    const SideRecord side = SideBuilder("[b]Bats", 3)
                                .player(1, "[x", "O'Neil[colour='FFFF0000']")
                                .player(2, "", "Nobody")
                                .appears(1, 1)
                                .appears(2, 2)
                                .appears(7, 3)
                                .bats(7, 3, 1, 1)
                                .build();
    const BoxScoreTable table = battingTable(side, false);
    // Only the opening bracket needs the backslash: CEGUI then prints it instead of starting a
    // tag, and the closing bracket is harmless alone.
    EXPECT_EQ(table.mColumns[0].mName, "\\[b]Bats");
    ASSERT_EQ(table.mRows.size(), 4u);
    EXPECT_NE(table.mRows[0][0].mText.find("\\[. O'Neil\\[colour='FFFF0000']"), std::string::npos);
    // The bracket in the searched text closes the last tag, so this proves that an empty first
    // name leaves nothing before the period.
    EXPECT_NE(table.mRows[1][0].mText.find("]. Nobody"), std::string::npos);
    // No line for the first two: zeros; no roster record for the third: "-", his line counted.
    for (size_t column = 1; column < 8; ++column)
        EXPECT_EQ(table.mRows[0][column].mCount, 0u);
    EXPECT_EQ(shownName(table.mRows[2][0]), "-");
    EXPECT_EQ(table.mRows[2][1].mCount, 3u);
    EXPECT_EQ(table.mRows.back()[1].mCount, 3u);

    // A team without appearances shows only its totals, all zero.
    const BoxScoreTable empty = battingTable(SideBuilder("Owls", 4).build(), false);
    // The totals row is there even without players, so code that reads the last row of a table
    // finds one.
    ASSERT_EQ(empty.mRows.size(), 1u);
    EXPECT_EQ(empty.mRows[0][0].mText, "Totals");
    EXPECT_EQ(empty.mRows[0][1].mCount, 0u);
}

// Each extent gives the row count with the totals, the height of the rows and the visible height.
// In the first case 13 rows take 390 of 500 pixels, so the home table gets 13 - 10 = 3 rows of
// padding. At 600 of 500 pixels the taller table overflows: nothing is padded, and the index names
// the table to scroll, 0 for away and 1 for home. It stays 0 when both fit.
TEST(BoxScoreBalance, TheShorterTableIsPaddedWhenTheTallerFitsAndTheHomeTableScrollsWhenItOverflows)
{
    const struct {
        const char* name;
        ListExtent away;
        ListExtent home;
        uint32_t awayPadding;
        uint32_t homePadding;
        uint32_t scrollIndex;
    } cases[] = {
        {"12 away rows and 9 home rows that fit", {13, 390, 500}, {10, 300, 500}, 0, 3, 0},
        {"home taller and fitting", {10, 300, 500}, {11, 330, 500}, 1, 0, 0},
        {"away taller and overflowing", {20, 600, 500}, {10, 300, 500}, 0, 0, 0},
        {"home overflowing", {10, 300, 500}, {20, 600, 500}, 0, 0, 1},
        {"equal", {10, 300, 500}, {10, 300, 500}, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Balance balance = balanceTables(c.away, c.home);
        EXPECT_EQ(balance.mAwayPadding, c.awayPadding);
        EXPECT_EQ(balance.mHomePadding, c.homePadding);
        EXPECT_EQ(balance.mScrollIndex, c.scrollIndex);
    }
}

TEST(BoxScoreGrid, TheTableFillsTheListWithItsColumnsCellsAndStripedPlayerRows)
{
    // The fonts the cells' markup names.
    dov::Testing::EgoControlLooks fonts;
    // The fonts are declared before the menu because locals are destroyed in reverse order: the
    // windows that use them go first.
    Testing::CellFonts cellFonts;
    dov::Testing::MenuLayout menu{dov::Testing::window("MenuTests/List", "Grid", "{{0,0},{0,0},{0,600},{0,400}}")};
    GridControl grid;
    Event::ConnectionManager connections;
    grid.initialise(menu.layout(), "Menu/Grid", nullptr, nullptr, connections);
    // An ASSERT, since the list is dereferenced right below and a null pointer would end the whole
    // test program.
    ASSERT_NE(grid.getMultiColumnList(), nullptr);
    fillGrid(grid, battingTable(bats(), true));
    const CEGUI::MultiColumnList& list = *grid.getMultiColumnList();
    EXPECT_EQ(list.getColumnCount(), 9u);
    // Five players and the totals.
    EXPECT_EQ(list.getRowCount(), 6u);
    EXPECT_EQ(list.getItemAtGridReference(CEGUI::MCLGridRef(0, 1))->getText(), "4");
    EXPECT_EQ(list.getItemAtGridReference(CEGUI::MCLGridRef(0, 8))->getText(), ".250");
    EXPECT_EQ(list.getItemAtGridReference(CEGUI::MCLGridRef(5, 0))->getText(), "Totals");
    // The stripes are drawn through the list's selection: the cells of every striped row are set
    // as selected. Row 0 is striped, row 1 is not, and the totals in row 5 are not either.
    EXPECT_TRUE(list.getItemAtGridReference(CEGUI::MCLGridRef(0, 3))->isSelected());
    EXPECT_FALSE(list.getItemAtGridReference(CEGUI::MCLGridRef(1, 3))->isSelected());
    EXPECT_FALSE(list.getItemAtGridReference(CEGUI::MCLGridRef(5, 3))->isSelected());
    // Filled again, it starts over.
    fillGrid(grid, battingTable(bats(), false));
    // One column fewer than before, as the average is gone, and still 6 rows rather than 12: the
    // second fill replaced the first.
    EXPECT_EQ(list.getColumnCount(), 8u);
    EXPECT_EQ(list.getRowCount(), 6u);
}

// A list framed as the game's look frames it: a header 20 pixels high at the top, the rows under it
// and 2 pixels of frame below them.
class FramedListLook {
public:
    static constexpr const char* kType = "BoxScoreTests/FramedList";

    FramedListLook()
    {
        // The area in which CEGUI's list renderer draws the rows. It starts below the 20 pixel
        // header and ends 2 pixels above the bottom edge, so the visible height is the list's
        // height minus 22.
        const std::string rows = "<NamedArea name=\"ItemRenderingArea\"><Area>"
                                 "<Dim type=\"LeftEdge\"><AbsoluteDim value=\"2\"/></Dim>"
                                 "<Dim type=\"TopEdge\"><AbsoluteDim value=\"20\"/></Dim>"
                                 "<Dim type=\"RightEdge\"><UnifiedDim scale=\"1\" offset=\"-2\" type=\"RightEdge\"/></Dim>"
                                 "<Dim type=\"BottomEdge\"><UnifiedDim scale=\"1\" offset=\"-2\" type=\"BottomEdge\"/></Dim>"
                                 "</Area></NamedArea>";
        // CEGUI's multi-column list finds its header and its two scrollbars by these fixed
        // "__auto_" names, so the suffixes cannot be changed freely.
        const std::string header = "<Child type=\"MenuTests/ListHeader\" nameSuffix=\"__auto_listheader__\"><Area>"
                                   "<Dim type=\"LeftEdge\"><AbsoluteDim value=\"0\"/></Dim>"
                                   "<Dim type=\"TopEdge\"><AbsoluteDim value=\"0\"/></Dim>"
                                   "<Dim type=\"Width\"><UnifiedDim scale=\"1\" type=\"Width\"/></Dim>"
                                   "<Dim type=\"Height\"><AbsoluteDim value=\"20\"/></Dim>"
                                   "</Area></Child>";
        mFiles.publish("BoxScoreTests.looknfeel",
                       "<?xml version=\"1.0\" ?><Falagard version=\"7\">" +
                           dov::Testing::widgetLook(kType, {},
                                                    rows +
                                                        dov::Testing::childWidget("MenuTests/VertScrollbar",
                                                                                  "__auto_vscrollbar__") +
                                                        dov::Testing::childWidget("MenuTests/HorzScrollbar",
                                                                                  "__auto_hscrollbar__") +
                                                        header) +
                           "</Falagard>");
        mFiles.publish("BoxScoreTests.scheme",
                       "<?xml version=\"1.0\" ?><GUIScheme version=\"5\" name=\"BoxScoreTests\">"
                       "<LookNFeel filename=\"BoxScoreTests.looknfeel\"/>"
                       "<WindowRendererSet filename=\"CEGUICoreWindowRendererSet\"/>" +
                           dov::Testing::falagardMapping(kType, "CEGUI/MultiColumnList", "Core/MultiColumnList") +
                           "</GUIScheme>");
        // Loaded first because the look's header and scrollbars are of types from the MenuTests
        // scheme. Both files above must be published by now too, since creating the scheme reads
        // it and the look it names.
        dov::Testing::loadMenuTestsScheme();
        // XREA_RETURN hands back a scheme already loaded under this name instead of throwing, so
        // the look can be set up more than once. The check is an EXPECT because gtest's ASSERT
        // macros cannot be used in a constructor.
        EXPECT_EQ(Gui::guardCegui([] {
                      CEGUI::SchemeManager::getSingleton().createFromFile("BoxScoreTests.scheme", "",
                                                                          CEGUI::XREA_RETURN);
                  }),
                  Plinth::PE_OK);
    }

private:
    Gui::Testing::GuiFiles mFiles;
};

TEST(BoxScoreGrid, AFittedListShowsAllItsRowsWithinItsFrame)
{
    dov::Testing::EgoControlLooks fonts;
    Testing::CellFonts cellFonts;
    FramedListLook look;
    // The list starts out filling its 600 pixel parent, so the height checked at the end can only
    // come from the fitting.
    dov::Testing::MenuLayout menu{
        dov::Testing::window("DefaultWindow", "Parent", "{{0,0},{0,0},{0,600},{0,600}}",
                             dov::Testing::window(FramedListLook::kType, "Grid", "{{0,0},{0,0},{1,0},{1,0}}"))};
    GridControl grid;
    Event::ConnectionManager connections;
    grid.initialise(menu.layout(), "Menu/Parent/Grid", nullptr, nullptr, connections);
    ASSERT_NE(grid.getMultiColumnList(), nullptr);
    fillGrid(grid, battingTable(bats(), false));
    fitListHeight(grid, 0.0f, 1.0f);
    // As tall as the rows (of no height in the test's glyphless fonts), the header and the frame
    // under the rows: one only as tall as its rows and header scrolls.
    const ListExtent extent = listExtent(grid);
    // 22 is the 20 pixels of header plus the 2 of frame below the rows, both set in
    // FramedListLook; a change there has to be made here too.
    EXPECT_FLOAT_EQ(grid.getMultiColumnList()->getPixelSize().d_height, extent.mRowsHeight_px + 22.0f);
    EXPECT_TRUE(extent.fits()) << extent.mRowsHeight_px << " rows in " << extent.mVisibleHeight_px;
}

} // namespace
} // namespace Vornak::dov::postgame
