// The card grids of the team screens: the cursor's wrapping and stopping, and the modifiers
// overview's five grids of the template's modifier groups behind their tab bar.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <CEGUI/CEGUI.h>

#include "game/gui/Window.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/widgets/GridSelectable.h"
#include "game/screens/advancement/CardGridNavigator.h"
#include "game/screens/advancement/ModifierFilterableGridList.h"
#include "game/season/advancement/ModifierSystem.h"
#include "game/testsupport/SaveFixtures.h"

namespace Vornak::dov {
namespace {

using Testing::property;
using Testing::window;

// Runs a navigator over bare cells. mCells owns them and the navigator holds raw pointers; being
// declared later, mNavigator is destroyed before the cells and the connections.
class CardGridNavigatorTest : public ::testing::Test {
protected:
    // Rows of the given lengths; the cells have no windows.
    void build(std::vector<uint32_t> lengths, uint32_t visibleColumns, uint32_t visibleRows)
    {
        std::vector<std::vector<GridSelectable*>> rows;
        for (const uint32_t length : lengths) {
            rows.emplace_back();
            // Cells are added row by row, so when mCells starts empty and rows have n cells, the
            // cell at (row, column) is mCells[row * n + column]. The unique_ptr keeps each address
            // fixed while the vector grows.
            for (uint32_t i = 0; i < length; ++i)
                rows.back().push_back(mCells.emplace_back(std::make_unique<GridSelectable>()).get());
        }
        mNavigator.setUp(std::move(rows), visibleColumns, visibleRows, nullptr, nullptr, nullptr, nullptr,
                         mConnections, &CardGridNavigatorTest::onChanged, this);
    }
    void onChanged() { ++mChanges; }

    Testing::MenuTestHost mHost;
    Event::ConnectionManager mConnections;
    std::vector<std::unique_ptr<GridSelectable>> mCells;
    CardGridNavigator mNavigator;
    int mChanges = 0;
};

TEST_F(CardGridNavigatorTest, ARowThatFitsWrapsAndALongerOneStopsAndScrolls)
{
    using enum CardDirection;
    const struct {
        std::vector<uint32_t> rows;
        uint32_t visibleColumns;
        uint32_t visibleRows;
        // Five cards with three visible: five steps right end at column 4, and the visible part
        // then starts at 4 - 3 + 1 = 2. With rows of 3, 3 and 1, Right and two Downs go to (0, 1),
        // to (1, 1), then past row 2, which has no column 1, back to (0, 1).
        std::vector<CardDirection> moves;
        uint32_t row;
        uint32_t column;
        uint32_t firstRow;
        uint32_t firstColumn;
    } cases[] = {
        // Three cards in a window of three: left from the first reaches the last.
        {{3}, 3, 1, {Left}, 0, 2, 0, 0},
        {{3}, 3, 1, {Left, Right}, 0, 0, 0, 0},
        // Five cards in a window of three stop at both ends and scroll along.
        {{5}, 3, 1, {Left}, 0, 0, 0, 0},
        {{5}, 3, 1, {Right, Right, Right, Right, Right}, 0, 4, 0, 2},
        // Rows that fit wrap, rows that do not stop.
        {{3, 3}, 3, 2, {Up}, 1, 0, 0, 0},
        {{3, 3, 3}, 3, 2, {Down, Down, Down}, 2, 0, 1, 0},
        {{3, 3, 3}, 3, 2, {Up}, 0, 0, 0, 0},
        // A short last row without a card under the cursor is passed over.
        {{3, 3, 1}, 3, 3, {Right, Down, Down}, 0, 1, 0, 0},
        {{3, 3, 1}, 3, 3, {Down, Down}, 2, 0, 0, 0},
    };
    for (const auto& c : cases) {
        mCells.clear();
        build(c.rows, c.visibleColumns, c.visibleRows);
        // A move that is stopped at an end still returns true; the test below expects false from a
        // grid emptied by reset.
        for (const CardDirection move : c.moves)
            EXPECT_TRUE(mNavigator.move(move));
        const std::string trace = std::to_string(c.rows.size()) + " rows, " + std::to_string(c.moves.size()) +
                                  " moves, first " + std::to_string(uint32_t(c.moves.front()));
        EXPECT_EQ(mNavigator.getRow(), c.row) << trace;
        EXPECT_EQ(mNavigator.getColumn(), c.column) << trace;
        EXPECT_EQ(mNavigator.mGrid.mFirstRow, c.firstRow) << trace;
        EXPECT_EQ(mNavigator.mGrid.mFirstColumn, c.firstColumn) << trace;
        EXPECT_TRUE(mNavigator.getSelected()->mSelected) << trace;
    }
}

// In two rows of two, Right and Down lead from cell 0 to 1 to 3, so cell 1 has been selected on
// the way and must be cleared again. After reset a move is refused and nothing is announced, so
// the count stays at 2.
TEST_F(CardGridNavigatorTest, EveryMoveSelectsTheReachedCardAndResetForgetsTheGrid)
{
    build({2, 2}, 2, 2);
    EXPECT_TRUE(mNavigator.move(CardDirection::Right));
    EXPECT_TRUE(mNavigator.move(CardDirection::Down));
    EXPECT_EQ(mChanges, 2);
    EXPECT_EQ(mNavigator.getSelected(), mCells[3].get());
    EXPECT_FALSE(mCells[1]->mSelected);

    mNavigator.reset();
    EXPECT_TRUE(mNavigator.mGrid.mRows.empty());
    EXPECT_EQ(mNavigator.mGrid.mShownRow, -1);
    EXPECT_EQ(mNavigator.getRow(), 0u);
    EXPECT_FALSE(mNavigator.move(CardDirection::Left));
    EXPECT_EQ(mChanges, 2);
}

// A tile's look, whose "Icon" and "Stars" are plain strings.
class TileLook {
public:
    // The look file has to be published before the scheme that names it is loaded, and a layout
    // can create an AdvancementTests/Tile window only after that.
    TileLook()
    {
        Testing::loadMenuTestsScheme();
        mFiles.publish("AdvancementTests.looknfeel",
                       "<?xml version=\"1.0\" ?><Falagard version=\"7\"><WidgetLook name=\"AdvancementTests/Tile\">"
                       "<PropertyDefinition name=\"Icon\" initialValue=\"\" type=\"String\"/>"
                       "<PropertyDefinition name=\"Stars\" initialValue=\"\" type=\"String\"/>"
                       "<StateImagery name=\"Enabled\"/><StateImagery name=\"Disabled\"/></WidgetLook></Falagard>");
        mFiles.publish("AdvancementTests.scheme",
                       "<?xml version=\"1.0\" ?><GUIScheme version=\"5\" name=\"AdvancementTests\">"
                       "<LookNFeel filename=\"AdvancementTests.looknfeel\"/>"
                       "<WindowRendererSet filename=\"CEGUICoreWindowRendererSet\"/>" +
                           Testing::falagardMapping("AdvancementTests/Tile", "DefaultWindow", "Core/Default") +
                           "</GUIScheme>");
        CEGUI::SchemeManager::getSingleton().createFromFile("AdvancementTests.scheme", "", CEGUI::XREA_RETURN);
    }

private:
    Gui::Testing::GuiFiles mFiles;
};

// The overview's grid area, tab bar and tile template, as its layout names them.
std::string overviewWindows()
{
    // The window names form the paths the tests look up, such as
    // ModifiersOverview/Background/ModifiersGrid/Fence/GridClipper/Grid0, so names and nesting
    // here must change together with those paths.
    std::string grids;
    // The five grids lie in the same place, one for each tab, and are 2000 high inside a clipper
    // 400 high.
    for (uint32_t grid = 0; grid < 5; ++grid)
        grids += window("DefaultWindow", "Grid" + std::to_string(grid), "{{0,0},{0,0},{0,600},{0,2000}}");
    const std::string bar = window(
        "MenuTests/Panel", "TabBar", "{{0,0},{0,0},{0,600},{0,40}}",
        window("MenuTests/Panel", "__auto_selection", "{{0,0},{0,0},{0,10},{0,10}}") +
            window("DefaultWindow", "__auto_background", "{{0,0},{0,0},{1,0},{1,0}}") +
            window("DefaultWindow", "__auto_container", "{{0,0},{0,0},{1,0},{1,0}}") +
            window("MenuTests/Panel", "_auto_labeltemplate", "{{0,0},{0,0},{0,10},{0,10}}") +
            window("DefaultWindow", "__auto_fence", "{{0,0},{0,0},{1,0},{1,0}}"));
    // The tile template is 100 by 100, the size the tests later expect as the distance between
    // tiles and as the cell height.
    const std::string fence =
        window("DefaultWindow", "Fence", "{{0,0},{0,0},{0,700},{0,600}}",
               bar + window("DefaultWindow", "GridClipper", "{{0,0},{0,50},{0,600},{0,450}}", grids) +
                   window("MenuTests/Button", "ArrowUp", "{{0,650},{0,50},{0,690},{0,90}}") +
                   window("MenuTests/Button", "ArrowDown", "{{0,650},{0,400},{0,690},{0,440}}") +
                   window("AdvancementTests/Tile", "Tile", "{{0,0},{0,0},{0,100},{0,100}}",
                          window("DefaultWindow", "LockedLabel", "{{0,0},{0,0},{1,0},{1,0}}")));
    return window("DefaultWindow", "Background", "{{0,0},{0,0},{0,1280},{0,720}}",
                  window("DefaultWindow", "ModifiersGrid", "{{0,0},{0,0},{0,800},{0,700}}", fence));
}

// Builds the list from the modifier data of a fresh save and acts as its listener, keeping the
// last group and level it was told of. The host and the tile look are declared before the layout,
// which needs the tile's window type.
class ModifierGridListTest : public db::Testing::FreshSave, public ModifierGroupListener {
protected:
    void SetUp() override
    {
        // The save has to be set up before the queries run. The system is a singleton, so earlier
        // data is cleared first, and then the ranks are loaded ahead of the modifiers.
        FreshSave::SetUp();
        ModifierSystem& system = ModifierSystem::instance();
        system.clear();
        system.onRanksLoaded(run(ModifierSystem::ranksQuery()));
        system.onModifiersLoaded(run(ModifierSystem::modifiersQuery()));
    }
    // The singleton outlives the fixture, so its records are cleared for the next test.
    void TearDown() override { ModifierSystem::instance().clear(); }
    void onModifierGroupSelected(const ModifierGroupRecord& group, int32_t level) override
    {
        // Keeps the address, not a copy, so a test can check that it is the list's own record.
        mSelected = &group;
        mLevel = level;
    }
    void build(int32_t level)
    {
        ModifierFilterableGridList::Windows windows;
        windows.mLayout = &mMenu.layout();
        windows.mGridsParent = "ModifiersOverview/Background/ModifiersGrid/Fence/GridClipper";
        windows.mTileTemplate = mMenu.layout().getWindow("ModifiersOverview/Background/ModifiersGrid/Fence/Tile");
        mList.build(windows, ModifierSystem::instance(), 4, 2, level, this);
    }
    static uint32_t tiles(const SelectableGrid& grid)
    {
        uint32_t count = 0;
        for (const auto& row : grid.mRows)
            count += uint32_t(row.size());
        return count;
    }

    Testing::MenuTestHost mHost;
    TileLook mLook;
    Testing::MenuLayout mMenu{overviewWindows(), "ModifiersOverview"};
    ModifierFilterableGridList mList;
    const ModifierGroupRecord* mSelected = nullptr;
    int32_t mLevel = 0;
};

// The twelve groups fill three rows of four in the first grid. Grids 1 to 4 stand for the category
// of the same number, and their expected tiles add up to 12 only if every group has one of these
// categories.
TEST_F(ModifierGridListTest, TheFirstGridHoldsEveryGroupAndEachOtherItsCategorysInRows)
{
    build(10);
    const std::vector<ModifierGroup>& groups = ModifierSystem::instance().groups();
    ASSERT_EQ(groups.size(), 12u);
    EXPECT_EQ(tiles(mList.mGrids[0]), 12u);
    // Ends the test on a wrong row count, because row 2 is indexed next.
    ASSERT_EQ(mList.mGrids[0].mRows.size(), 3u);
    EXPECT_EQ(mList.mGrids[0].mRows[2].size(), 4u);
    uint32_t categories = 0;
    for (uint32_t grid = 1; grid < 5; ++grid) {
        uint32_t expected = 0;
        // A group's category is read from its first rank; the comparison adds 1 for a match and 0
        // otherwise.
        for (const ModifierGroup& group : groups)
            expected += group.front()->mCategoryID == int32_t(grid);
        EXPECT_EQ(tiles(mList.mGrids[grid]), expected) << grid;
        categories += expected;
    }
    EXPECT_EQ(categories, 12u);
    // A tile is the template's clone named by the group's place, its stars those reached at level 10.
    Gui::Window* first = mMenu.layout().getWindow("ModifiersOverview/Background/ModifiersGrid/Fence/GridClipper/Grid0/modifier0");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(mList.mGrids[0].mRows[0][0]->mWindow, first);
    // Counts the ranks that need level 10 or less; two such ranks, for example, call for the image
    // ModifiersCommon/Star2.
    uint32_t reached = 0;
    for (const ModifierRank* rank : groups[0])
        reached += rank->mLevelRequired <= 10;
    // The clone itself carries the icon and stars: its look draws them.
    const auto& tile = static_cast<const SelectableModifierGroup&>(*mList.mGrids[0].mRows[0][0]);
    EXPECT_EQ(tile.mTileWindow, first);
    EXPECT_EQ(std::string(tile.mTileWindow->getWindow()->getProperty("Stars").c_str()),
              "ModifiersCommon/Star" + std::to_string(reached));
    EXPECT_NE(std::string(tile.mTileWindow->getWindow()->getProperty("Icon").c_str()), "");
    // The build alone has announced the first group to the listener, with the level it was given.
    EXPECT_EQ(mSelected, &mList.mGroups[0]);
    EXPECT_EQ(mLevel, 10);
    EXPECT_EQ(mList.mTabSelection.mTabCount, 5u);

    // Tiles lie a template's size apart, rows of four, and the grid scrolls by that size.
    const auto place = [this](uint32_t row, uint32_t column) {
        // A clipped rectangle would depend on the clipper, while the unclipped one gives the
        // tile's full place.
        return mList.mGrids[0].mRows[row][column]->mWindow->getWindow()->getUnclippedOuterRect().get().getPosition();
    };
    EXPECT_EQ(place(0, 1) - place(0, 0), CEGUI::Vector2f(100.0f, 0.0f));
    // Row 2, column 3 lies 3 * 100 to the right of the first tile and 2 * 100 below it.
    EXPECT_EQ(place(2, 3) - place(0, 0), CEGUI::Vector2f(300.0f, 200.0f));
    EXPECT_FLOAT_EQ(mList.mGrids[0].mCellHeight, 100.0f);
    // A card cursor over the same tiles measures the same pitch.
    CardGridNavigator navigator;
    Event::ConnectionManager connections;
    navigator.setUp(mList.mGrids[0].mRows, 4, 2, nullptr, nullptr, nullptr, nullptr, connections);
    EXPECT_FLOAT_EQ(navigator.mGrid.mCellWidth, 100.0f);
    EXPECT_FLOAT_EQ(navigator.mGrid.mCellHeight, 100.0f);
}

// A forward change is expected to play sound 81 and a backward one 82. Setting the index and
// raising the event by hand tests the list's handler without going through TabSelection::select.
TEST_F(ModifierGridListTest, ATabChangeShowsItsGridAndSoundsItsDirection)
{
    build(1);
    // Drops the sounds made so far, so each check below sees only the one its own change played.
    mHost.takeSounds();
    const struct {
        uint32_t tab;
        uint32_t forward;
        int32_t sound;
    } changes[] = {{2, 1, 81}, {1, 0, 82}, {0, 0, 82}};
    for (const auto& change : changes) {
        mList.mTabSelection.mSelectedIndex = change.tab;
        const TabSelection::TabSelectionChanged event{change.forward, change.tab};
        mList.mTabSelection.mChanged.raise(&event);
        EXPECT_EQ(mHost.takeSounds(), std::vector<int32_t>{change.sound}) << change.tab;
        for (uint32_t grid = 0; grid < 5; ++grid)
            EXPECT_EQ(mList.mGrids[grid].mGridWindow->getWindow()->isVisible(), grid == change.tab)
                << change.tab << " " << grid;
        EXPECT_EQ(&mList.activeGrid(), &mList.mGrids[change.tab]);
    }
}

} // namespace
} // namespace Vornak::dov
