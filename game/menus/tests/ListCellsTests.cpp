// The statistics lists' cells: the factories' texts and colours, outside text escaped, and both
// orders of numeric and position cells sorted by a real list.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <CEGUI/CEGUI.h>

#include "game/menus/lists/ListCells.h"
#include "game/menus/lists/ListRows.h"
#include "game/menus/lists/PositionListboxItem.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/widgets/GridControl.h"
#include "game/sql/DbValue.h"

namespace Vornak::dov {
namespace {

using Testing::window;

// The cast picks the constructor that decodes UTF-8. The one for plain char takes each byte as a
// character, so the two bytes of an accented letter would become two letters.
CEGUI::String utf8(const char* text)
{
    return CEGUI::String(reinterpret_cast<const CEGUI::utf8*>(text));
}

std::string textOf(const CEGUI::ListboxItem& item)
{
    return item.getText().c_str();
}

TEST(ListCells, FactoriesShowTheirValuesAndKeepTheNumbersTheySortBy)
{
    // Innings are given in outs, three to an inning: 17 outs are 5 innings and 2 outs, shown as
    // 5.2, while the cell keeps 17 to sort by. Averages below 1 lose the zero before the point, so
    // 0.25 reads .250 but 1 reads 1.000. Decimals are rounded only in the text: 3.14159 shows 3.14
    // and is kept whole.
    const struct {
        std::unique_ptr<CEGUI::ListboxItem> cell;
        const char* text;
        double value;
    } cases[] = {
        {std::unique_ptr<CEGUI::ListboxItem>(makeCountItem(0)), "0", 0},
        {std::unique_ptr<CEGUI::ListboxItem>(makeCountItem(1234)), "1234", 1234},
        {std::unique_ptr<CEGUI::ListboxItem>(makeInningsItem(0)), "0.0", 0},
        {std::unique_ptr<CEGUI::ListboxItem>(makeInningsItem(3)), "1.0", 3},
        {std::unique_ptr<CEGUI::ListboxItem>(makeInningsItem(17)), "5.2", 17},
        {std::unique_ptr<CEGUI::ListboxItem>(makeInningsItem(20)), "6.2", 20},
        {std::unique_ptr<CEGUI::ListboxItem>(makeAverageItem(1.0f)), "1.000", 1.0},
        {std::unique_ptr<CEGUI::ListboxItem>(makeAverageItem(0.25f)), ".250", 0.25},
        {std::unique_ptr<CEGUI::ListboxItem>(makeAverageItem(0.0f)), ".000", 0.0},
        {std::unique_ptr<CEGUI::ListboxItem>(makeDecimalItem(3.14159f)), "3.14", 3.14159},
        {std::unique_ptr<CEGUI::ListboxItem>(makeDecimalItem(99.99f)), "99.99", 99.99},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.cell, nullptr) << c.text;
        EXPECT_EQ(textOf(*c.cell), c.text);
        EXPECT_EQ(c.cell->getID(), 0u) << c.text;
        // An auto-deleted cell is destroyed by the list that holds it, which is why the factories
        // can return bare pointers. These cells never enter a list, so the unique_ptr is their
        // only owner.
        EXPECT_TRUE(c.cell->isAutoDeleted()) << c.text;
        // The pointer cast gives null for a cell of another type and leads to the decimal branch.
        // There the reference cast throws for a cell that is neither, which fails the test.
        if (const auto* count = dynamic_cast<const CountListboxItem*>(c.cell.get()))
            EXPECT_EQ(count->mValue, uint32_t(c.value)) << c.text;
        else
            EXPECT_FLOAT_EQ(dynamic_cast<const DecimalListboxItem&>(*c.cell).mValue, float(c.value)) << c.text;
    }
    const std::unique_ptr<DecimalListboxItem> none(makeNoValueItem());
    EXPECT_EQ(textOf(*none), "-");
    EXPECT_TRUE(none->mNoValue);
}

TEST(ListCells, TheWideColumnShowsAndSortsByItsWhole64BitValue)
{
    // The value is 4294967301, whose low 32 bits are just 5.
    const int64_t value = (int64_t(1) << 32) + 5;
    const std::unique_ptr<WideListboxItem> wide(makeWideCountItem(value, "[colour='FFffd200']"));
    EXPECT_EQ(textOf(*wide), "[colour='FFffd200']4294967301");
    EXPECT_EQ(wide->mValue, value);
    // A null prefix and an empty one, used below, both leave the number bare.
    const std::unique_ptr<WideListboxItem> small(makeWideCountItem(6, nullptr));
    EXPECT_EQ(textOf(*small), "6");
    // Cut to 32 bits, the large value would be 5 and sort before 6, so this comparison fails as
    // soon as the upper half is lost.
    EXPECT_TRUE(*small < *wide);
    const std::unique_ptr<WideListboxItem> negative(makeWideCountItem(-9000000000, ""));
    EXPECT_EQ(textOf(*negative), "-9000000000");
}

TEST(ListCells, ColouredCellsCarryTheirColourOnAllFourCorners)
{
    const CEGUI::Colour gold(0xFFffca37);
    const std::unique_ptr<CEGUI::ListboxTextItem> cells[] = {
        std::unique_ptr<CEGUI::ListboxTextItem>(makeColouredCountItem(12, gold)),
        std::unique_ptr<CEGUI::ListboxTextItem>(makeColouredInningsItem(17, gold)),
        std::unique_ptr<CEGUI::ListboxTextItem>(makeColouredText("Totals", gold)),
    };
    for (const auto& cell : cells) {
        // A colour rectangle blends between its corners, so a single corner left at the default
        // would show as a gradient across the text.
        const CEGUI::ColourRect& colours = cell->getTextColours();
        for (const CEGUI::Colour& corner :
             {colours.d_top_left, colours.d_top_right, colours.d_bottom_left, colours.d_bottom_right})
            EXPECT_EQ(corner.getARGB(), 0xFFffca37u) << textOf(*cell);
    }
    // The colour lives in the cell and not in its text, which stays free of markup.
    EXPECT_EQ(textOf(*cells[1]), "5.2");
    EXPECT_EQ(textOf(*cells[2]), "Totals");
}

TEST(ListCells, OutsideTextIsEscapedWhileThePrefixStaysMarkup)
{
    const CEGUI::Colour white(1.0f, 1.0f, 1.0f, 1.0f);
    // A backslash before "[" keeps CEGUI from reading a tag; the closing bracket needs none. In
    // spaced text the spacer comes first, then the caller's prefix as it is, then the escaped
    // text. A prefix must therefore never hold outside text.
    const struct {
        std::unique_ptr<CEGUI::ListboxTextItem> cell;
        const char* text;
    } cases[] = {
        {std::unique_ptr<CEGUI::ListboxTextItem>(makeColouredText("[image='Logo/1']Kim", white)),
         "\\[image='Logo/1']Kim"},
        {std::unique_ptr<CEGUI::ListboxTextItem>(makePrefixedText("[colour='FFff0000']", "Ann [x] \xc3\xa9")),
         "[colour='FFff0000']Ann \\[x] \xc3\xa9"},
        {std::unique_ptr<CEGUI::ListboxTextItem>(makeSpacedText("12", "")),
         "[vert-alignment='centre'][image-size='w:1 h:32'][image='Xbox360ControllerWidgets/Spacer']12"},
        {std::unique_ptr<CEGUI::ListboxTextItem>(makeSpacedText("[Bo]", "[colour='FFffd200']")),
         "[vert-alignment='centre'][image-size='w:1 h:32'][image='Xbox360ControllerWidgets/Spacer']"
         "[colour='FFffd200']\\[Bo]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.cell->getText(), utf8(c.text)) << c.text;
}

TEST(PositionListboxItem, FactoriesGiveTheTextsAndKeysOfTheirRows)
{
    // The rotation index counts from zero and the slot from one: index 2 gives "SP #3" and slot 3.
    // A role beyond the three known ones shows an empty text but keeps its number. A position
    // outside 1 to 9, such as 0 or 10, means the bench, and the batting order passed with it is
    // dropped.
    const struct {
        std::unique_ptr<PositionListboxItem> cell;
        const char* text;
        // Fielding position from 1 to 9, or 0 for the bench. Rows made from a pitcher role have 1,
        // the same as a pitcher in the batting order.
        int32_t kind;
        // The batting spot for a player in the lineup, 100 for the bench and 200 for pitcher
        // roles. The gaps keep the three blocks apart, since batting spots end at 9.
        uint32_t group;
        // Lineup and bench rows have 1 here as well, so the role says something only within group
        // 200.
        int32_t role;
        // Set for starters only; 0 in all other rows.
        uint32_t slot;
        uint32_t player;
    } cases[] = {
        {std::unique_ptr<PositionListboxItem>(makePitcherRoleItem(7, 1, 0)), "SP #1", 1, 200, 1, 1, 7},
        {std::unique_ptr<PositionListboxItem>(makePitcherRoleItem(7, 1, 2)), "SP #3", 1, 200, 1, 3, 7},
        {std::unique_ptr<PositionListboxItem>(makePitcherRoleItem(8, 2, 2)), "RP", 1, 200, 2, 0, 8},
        {std::unique_ptr<PositionListboxItem>(makePitcherRoleItem(9, 3, 0)), "CP", 1, 200, 3, 0, 9},
        {std::unique_ptr<PositionListboxItem>(makePitcherRoleItem(9, 4, 0)), "", 1, 200, 4, 0, 9},
        {std::unique_ptr<PositionListboxItem>(makeLineupPositionItem(3, 8, 1)), "1/CF", 8, 1, 1, 0, 3},
        {std::unique_ptr<PositionListboxItem>(makeLineupPositionItem(4, 1, 9)), "9/P", 1, 9, 1, 0, 4},
        {std::unique_ptr<PositionListboxItem>(makeLineupPositionItem(5, 0, 2)), "BN", 0, 100, 1, 0, 5},
        {std::unique_ptr<PositionListboxItem>(makeLineupPositionItem(5, 10, 2)), "BN", 0, 100, 1, 0, 5},
        // Database rows: the rotation index is not read for a reliever, a null position is the bench.
        {std::unique_ptr<PositionListboxItem>(
             makePitcherRoleItemFromRow(Game::DbValue(11u), Game::DbValue(1u), Game::DbValue(1u))),
         "SP #2", 1, 200, 1, 2, 11},
        {std::unique_ptr<PositionListboxItem>(
             makePitcherRoleItemFromRow(Game::DbValue(12u), Game::DbValue(2u), Game::DbValue("text"))),
         "RP", 1, 200, 2, 0, 12},
        {std::unique_ptr<PositionListboxItem>(
             makeLineupPositionItemFromRow(Game::DbValue(13u), Game::DbValue(), Game::DbValue(4u))),
         "BN", 0, 100, 1, 0, 13},
        {std::unique_ptr<PositionListboxItem>(
             makeLineupPositionItemFromRow(Game::DbValue(14u), Game::DbValue(6u), Game::DbValue(4u))),
         "4/SS", 6, 4, 1, 0, 14},
    };
    Gui::Testing::ErrorSink reports;
    for (const auto& c : cases) {
        ASSERT_NE(c.cell, nullptr) << c.text;
        EXPECT_EQ(textOf(*c.cell), c.text);
        EXPECT_EQ(c.cell->mPositionKind, c.kind) << c.text;
        EXPECT_EQ(c.cell->mSortGroup, c.group) << c.text;
        EXPECT_EQ(c.cell->mPitcherRole, c.role) << c.text;
        EXPECT_EQ(c.cell->mRotationSlot, c.slot) << c.text;
        EXPECT_EQ(c.cell->mPlayerKey, c.player) << c.text;
    }
    EXPECT_EQ(reports.all(), "");
}

// A one-column list over the null renderer whose rows are read back in their sorted order.
class SortedColumnTest : public ::testing::Test {
protected:
    SortedColumnTest()
    {
        mGrid.initialise(mMenu.layout(), "Menu/Grid", nullptr, nullptr, mConnections);
        addListColumnScaled(list(), 1.0f);
    }
    CEGUI::MultiColumnList& list() { return *mGrid.getMultiColumnList(); }
    // The row is made first, as its index tells where the cell goes. From then on the list owns
    // the cell. The cases add all their rows before the first call of sorted, so no index shifts
    // in between.
    void add(CEGUI::ListboxItem* cell) { placeCell(list(), cell, 0, addListRow(mGrid)); }
    // Sorts the list in place, so it can be called again with the other direction without filling
    // the list anew. Each row needs a cell in column 0, as its item is read without a null check.
    std::vector<std::string> sorted(CEGUI::ListHeaderSegment::SortDirection direction)
    {
        list().setSortColumn(0);
        list().setSortDirection(direction);
        std::vector<std::string> texts;
        for (uint32_t row = 0; row < list().getRowCount(); ++row)
            texts.push_back(textOf(*list().getItemAtGridReference(CEGUI::MCLGridRef(row, 0))));
        return texts;
    }

    // Members are built from top to bottom and destroyed in reverse. The host is there before the
    // layout, and the grid goes before the connections and the layout it was initialised with.
    Testing::MenuTestHost mHost;
    Testing::MenuLayout mMenu{window("MenuTests/List", "Grid", "{{0,100},{0,100},{0,500},{0,400}}")};
    Event::ConnectionManager mConnections;
    GridControl mGrid;
};

TEST_F(SortedColumnTest, NumbersSortByValueWithValueLessCellsFirstAscendingAndLastDescending)
{
    // Averages and decimals are the same type of cell and can share a column. As texts, "10.50"
    // would come before "9.25"; by value it comes after. Two cells without a value are needed so
    // that they are also compared with each other.
    for (DecimalListboxItem* cell :
         {makeDecimalItem(10.5f), makeNoValueItem(), makeDecimalItem(9.25f), makeNoValueItem(), makeAverageItem(0.3f)})
        add(cell);
    using Texts = std::vector<std::string>;
    EXPECT_EQ(sorted(CEGUI::ListHeaderSegment::Ascending), Texts({"-", "-", ".300", "9.25", "10.50"}));
    EXPECT_EQ(sorted(CEGUI::ListHeaderSegment::Descending), Texts({"10.50", "9.25", ".300", "-", "-"}));
}

TEST_F(SortedColumnTest, InningsSortByTheirOutsNotTheirTexts)
{
    // These outs read 6.2, 0.2, 10.0 and 5.2. Sorted as texts, 10.0 would land between 0.2 and
    // 5.2.
    for (uint32_t outs : {20u, 2u, 30u, 17u})
        add(makeInningsItem(outs));
    using Texts = std::vector<std::string>;
    EXPECT_EQ(sorted(CEGUI::ListHeaderSegment::Ascending), Texts({"0.2", "5.2", "6.2", "10.0"}));
}

// The rows go in shuffled, so that the order they were added in cannot pass for a sorted one. The
// group decides first, then the pitcher role, then the rotation slot, and last the player key.
TEST_F(SortedColumnTest, ALineupSortsByBattingOrderThenBenchThenStartersRelieversAndClosers)
{
    // Player keys tell the rows apart: two bench players, two relievers.
    add(makePitcherRoleItem(20, 3, 0));
    add(makeLineupPositionItem(31, 0, 0));
    add(makePitcherRoleItem(22, 2, 0));
    add(makeLineupPositionItem(1, 6, 2));
    add(makePitcherRoleItem(25, 1, 1));
    add(makePitcherRoleItem(21, 2, 0));
    add(makeLineupPositionItem(30, 0, 0));
    add(makeLineupPositionItem(2, 8, 1));
    add(makePitcherRoleItem(26, 1, 0));
    add(makeLineupPositionItem(3, 1, 9));
    const std::vector<std::string> ascending = sorted(CEGUI::ListHeaderSegment::Ascending);
    EXPECT_EQ(ascending,
              std::vector<std::string>({"1/CF", "2/SS", "9/P", "BN", "BN", "SP #1", "SP #2", "RP", "RP", "CP"}));
    const auto player = [&](uint32_t row) {
        // The static cast holds because this case puts nothing but position cells into the list.
        return static_cast<const PositionListboxItem*>(list().getItemAtGridReference(CEGUI::MCLGridRef(row, 0)))
            ->mPlayerKey;
    };
    // Player 31 was added before 30, so this order comes from the player key and not from the
    // order of adding.
    EXPECT_EQ(player(3), 30u);
    EXPECT_EQ(player(4), 31u);
    EXPECT_EQ(player(7), 21u);
    EXPECT_EQ(player(8), 22u);
    const std::vector<std::string> descending = sorted(CEGUI::ListHeaderSegment::Descending);
    EXPECT_EQ(descending, std::vector<std::string>(ascending.rbegin(), ascending.rend()));
    // Equal texts cannot show whether their rows swapped, so the keys are read again. Row 0 is now
    // the closer, and the relievers follow as 22 and 21, the reverse of before.
    EXPECT_EQ(player(1), 22u);
    EXPECT_EQ(player(2), 21u);
}

} // namespace
} // namespace Vornak::dov
