// The selectable grid: its scroll window, arrows and shown cells, the selection moving with the
// cursor, and the five grids behind a tab bar.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <CEGUI/CEGUI.h>

#include "game/gui/Window.h"
#include "game/input/DeviceEvent.h"
#include "game/menus/lists/FilterableGridList.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/widgets/GridSelectable.h"
#include "game/menus/widgets/SelectableGrid.h"
#include "game/menus/widgets/SelectionBox.h"

namespace Vornak::dov {
namespace {

using Testing::window;

// Ten cells make five rows of two, so useRows() takes 5 rows at most: row 4 uses cells 8 and 9.
constexpr uint32_t kCells = 10;

// Counts what the grid tells it.
class ProbeCell : public GridSelectable {
public:
    using GridSelectable::GridSelectable;
    // The two hooks only count. The tests still see mSelected change, so that flag does not depend
    // on these overrides.
    void onSelected() override { ++mSelections; }
    void onDeselected() override { ++mDeselections; }
    int mSelections = 0;
    int mDeselections = 0;
};

std::string cells()
{
    std::string windows;
    for (uint32_t cell = 0; cell < kCells; ++cell) {
        // Cells are numbered row by row. Cell 7 has 7 % 2 = 1 and 7 / 2 = 3, which puts its left
        // edge at 100 and its top at 300.
        const uint32_t x = 100 * (cell % 2);
        const uint32_t y = 100 * (cell / 2);
        // The scale part of each coordinate is 0, so a cell's place depends on pixels alone and
        // not on the size of its parent.
        const auto offset = [](uint32_t pixels) { return "{0," + std::to_string(pixels) + "}"; };
        windows += window("DefaultWindow", "Cell" + std::to_string(cell),
                          "{" + offset(x) + "," + offset(y) + "," + offset(x + 100) + "," + offset(y + 100) + "}");
    }
    return windows;
}

// Builds a grid over a real layout and fills in by hand the sizes that the grid computes with.
// mCells owns the cells, while the grid's rows hold bare pointers to them, so a test can change
// the rows without making cells anew.
class SelectableGridTest : public ::testing::Test {
protected:
    SelectableGridTest()
    {
        mGrid.initialise(mMenu.layout().getWindow("Menu/Grid"), mMenu.layout().getWindow("Menu/Grid/Content"),
                         mMenu.layout().getWindow("Menu/Up"), mMenu.layout().getWindow("Menu/Down"), mConnections);
        // The box is its own template, so it has no margins and must land on exactly the rectangle
        // of the selected cell.
        mBox.bind(mMenu.layout().getWindow("Menu/Box"), mMenu.layout().getWindow("Menu/Box"));
        for (uint32_t cell = 0; cell < kCells; ++cell)
            mCells.push_back(std::make_unique<ProbeCell>(
                mMenu.layout().getWindow(("Menu/Grid/Content/Cell" + std::to_string(cell)).c_str()), &mBox));
        // Three of up to five rows are in view, so the first visible row can be 0, 1 or 2 with all
        // five rows in use.
        mGrid.mVisibleColumns = 2;
        mGrid.mVisibleRows = 3;
        mGrid.mCellWidth = 100.0f;
        mGrid.mCellHeight = 100.0f;
    }
    // Rows of two cells.
    void useRows(uint32_t rows)
    {
        mGrid.mRows.assign(rows, {});
        for (uint32_t row = 0; row < rows; ++row)
            mGrid.mRows[row] = {mCells[2 * row].get(), mCells[2 * row + 1].get()};
    }
    // isVisible() reads the window's own flag and ignores its parents, so a cell counts as hidden
    // only if the grid hid the cell itself.
    static bool shown(const Gui::Window* window) { return window->getWindow()->isVisible(); }
    // The unclipped rectangle keeps its full size and position even where a parent would cut it
    // off, as happens once the content scrolls.
    static CEGUI::Rectf pixelRect(const Gui::Window* window) { return window->getWindow()->getUnclippedOuterRect().get(); }
    ProbeCell& cell(uint32_t row, uint32_t column) { return *mCells[2 * row + column]; }

public:
    // Public because a TEST_F body is a member of a derived class, and C++ does not let it form a
    // pointer to a protected member through the base class's name.
    void onSelectionChanged() { ++mChanges; }

protected:

    Testing::MenuTestHost mHost;
    Testing::MenuLayout mMenu{window("DefaultWindow", "Grid", "{{0,100},{0,100},{0,300},{0,400}}",
                                     window("DefaultWindow", "Content", "{{0,10},{0,20},{0,210},{0,520}}", cells())) +
                              window("MenuTests/Button", "Up", "{{0,600},{0,100},{0,640},{0,140}}") +
                              window("MenuTests/Button", "Down", "{{0,600},{0,360},{0,640},{0,400}}") +
                              window("DefaultWindow", "Box", "{{0,0},{0,0},{0,50},{0,50}}")};
    Event::ConnectionManager mConnections;
    SelectionBox mBox;
    std::vector<std::unique_ptr<ProbeCell>> mCells;
    SelectableGrid mGrid;
    int mChanges = 0;
};

TEST_F(SelectableGridTest, TheViewShowsItsCellsAndTheArrowsTellWhatLiesAboveAndBelow)
{
    // With three rows in view, Up shows when firstRow is above 0 and Down when firstRow + 3 is
    // less than rows. For 5 rows from row 1, rows 1 to 3 are seen, with row 0 above and row 4
    // below.
    const struct {
        uint32_t rows;
        uint32_t firstRow;
        bool up;
        bool down;
    } cases[] = {{5, 0, false, true}, {5, 1, true, true}, {5, 2, true, false},
                 {3, 0, false, false}, {2, 0, false, false}};
    for (const auto& c : cases) {
        useRows(c.rows);
        mGrid.mFirstRow = c.firstRow;
        // The cursor goes along to the first row in view, so that each case asks for a view that
        // contains its cursor.
        mGrid.mCursorRow = c.firstRow;
        EXPECT_TRUE(mGrid.layoutCardRow(false));
        EXPECT_EQ(shown(mGrid.mUpArrow.mWindow), c.up) << c.rows << " " << c.firstRow;
        EXPECT_EQ(shown(mGrid.mDownArrow.mWindow), c.down) << c.rows << " " << c.firstRow;
        for (uint32_t row = 0; row < c.rows; ++row)
            EXPECT_EQ(shown(cell(row, 1).mWindow), row >= c.firstRow && row < c.firstRow + 3) << row;
        // The content starts 10, 20 into the grid at 100, 100 and moves up a cell height a row.
        EXPECT_EQ(pixelRect(mGrid.mContentWindow).getPosition(),
                  CEGUI::Vector2f(110.0f, 120.0f - 100.0f * float(c.firstRow)));
    }
    // One visible column hides the second.
    mGrid.mVisibleColumns = 1;
    // The last case left two rows with row 0 first, so cell (1, 1) can only be hidden by its
    // column.
    mGrid.layoutCardRow(false);
    EXPECT_FALSE(shown(cell(1, 1).mWindow));
    EXPECT_TRUE(shown(cell(1, 0).mWindow));
}

TEST_F(SelectableGridTest, TheSelectionFollowsTheCursorAndAForcedLayoutSelectsTheSameCellAgain)
{
    useRows(4);
    mGrid.mOnSelectionChanged.bind(this, &SelectableGridTest::onSelectionChanged);
    // The box starts hidden, so finding it visible below proves that the selection showed it.
    mMenu.layout().getWindow("Menu/Box")->hide();
    EXPECT_TRUE(mGrid.layoutCardRow(false));
    EXPECT_EQ(cell(0, 0).mSelections, 1);
    EXPECT_TRUE(cell(0, 0).mSelected);
    EXPECT_TRUE(shown(mBox.mBox));
    // The box covers the cell on screen: the grid at 100, the content 10 further in.
    EXPECT_EQ(pixelRect(mBox.mBox), CEGUI::Rectf(110.0f, 120.0f, 210.0f, 220.0f));

    // Nothing changes for a layout on the same cell, unless forced.
    mGrid.layoutCardRow(false);
    EXPECT_EQ(cell(0, 0).mSelections, 1);
    mGrid.layoutCardRow(true);
    EXPECT_EQ(cell(0, 0).mSelections, 2);
    EXPECT_EQ(cell(0, 0).mDeselections, 0);

    // The move is relative: one row down and one column right of (0, 0).
    mGrid.moveCursor(1, 1);
    EXPECT_EQ(cell(0, 0).mDeselections, 1);
    EXPECT_FALSE(cell(0, 0).mSelected);
    EXPECT_EQ(cell(1, 1).mSelections, 1);
    EXPECT_TRUE(cell(1, 1).mSelected);
    EXPECT_EQ(mGrid.getCursorCell(), &cell(1, 1));
    // Cells were selected only three times, twice at (0, 0) and once at (1, 1), so this callback
    // does not simply count selections.
    EXPECT_EQ(mChanges, 4);
}

TEST_F(SelectableGridTest, TheCursorStaysInTheGridAndTheViewKeepsItInSight)
{
    useRows(5);
    const struct {
        int32_t rows;
        int32_t columns;
        uint32_t cursorRow;
        uint32_t cursorColumn;
        uint32_t firstRow;
    } moves[] = {{-1, -1, 0, 0, 0}, {2, 1, 2, 1, 0}, {1, 5, 3, 1, 1}, {9, 0, 4, 1, 2}, {-3, 0, 1, 1, 1},
                 {-1, -1, 0, 0, 0}};
    // Each move starts where the last one ended. From row 2, one more row gives row 3, and the
    // view shifts by one to rows 1 to 3; nine more stop at row 4 with rows 2 to 4 in view. Going
    // back three to row 1 shifts the view only as far as row 1.
    for (const auto& move : moves) {
        mGrid.moveCursor(move.rows, move.columns);
        EXPECT_EQ(mGrid.mCursorRow, move.cursorRow) << move.rows << " " << move.columns;
        EXPECT_EQ(mGrid.mCursorColumn, move.cursorColumn) << move.rows << " " << move.columns;
        EXPECT_EQ(mGrid.mFirstRow, move.firstRow) << move.rows << " " << move.columns;
        EXPECT_TRUE(cell(move.cursorRow, move.cursorColumn).mSelected);
    }
}

TEST_F(SelectableGridTest, ArrowsAndTheScrollActionMoveTheViewARowAndTakeTheCursorAlong)
{
    const auto scroll = [this](float value) {
        const Input::DeviceEvent event{value, nullptr};
        mGrid.onScrollAction(&event);
    };
    useRows(5);
    mGrid.layoutCardRow(false);
    // The view goes from rows 0-2 to rows 1-3, which leaves the cursor's row 0 outside, so the
    // cursor is taken to row 1.
    mGrid.onDownArrow(nullptr);
    EXPECT_EQ(mGrid.mFirstRow, 1u);
    EXPECT_EQ(mGrid.mCursorRow, 1u);
    EXPECT_TRUE(cell(1, 0).mSelected);
    // A held push scrolls once; a negative value scrolls down.
    for (float value : {-1.0f, -0.5f, -1.0f})
        scroll(value);
    EXPECT_EQ(mGrid.mFirstRow, 2u);
    // A zero value ends the push, so the next negative value counts as a new one.
    scroll(0.0f);
    scroll(-1.0f);
    // The last view is rows 2 to 4.
    EXPECT_EQ(mGrid.mFirstRow, 2u);
    scroll(1.0f);
    EXPECT_EQ(mGrid.mFirstRow, 1u);
    // The cursor on row 2 is still in the view.
    EXPECT_EQ(mGrid.mCursorRow, 2u);
    mGrid.onUpArrow(nullptr);
    // The second press finds the view already at row 0 and changes nothing; the cursor on row 2 is
    // still within rows 0 to 2.
    mGrid.onUpArrow(nullptr);
    EXPECT_EQ(mGrid.mFirstRow, 0u);
    EXPECT_EQ(mGrid.mCursorRow, 2u);
}

class CountingGridList : public FilterableGridList {
public:
    void onEmptyGrid() override { ++mEmpty; }
    int mEmpty = 0;
};

TEST_F(SelectableGridTest, TheGridOfTheSelectedTabShowsAndAnEmptyOneSaysSo)
{
    CountingGridList list;
    TabSelection tabs;
    list.follow(tabs);
    std::vector<std::unique_ptr<Gui::Window>> windows;
    for (SelectableGrid& grid : list.mGrids) {
        CEGUI::Window* root = CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow");
        mMenu.layout().getRootWindow()->addChild(root);
        // The vector owns the window wrappers and the grids only point to them.
        grid.mGridWindow = windows.emplace_back(std::make_unique<Gui::Window>(root, nullptr)).get();
    }
    list.mGrids[2].mRows = {{&cell(0, 0)}};
    // The empty counts are running totals. Tabs 0 and 4 add one each, and going back to tab 2,
    // which has a cell, leaves the total at 2.
    const struct {
        uint32_t tab;
        int empty;
    } cases[] = {{2, 0}, {0, 1}, {4, 2}, {2, 2}};
    for (const auto& c : cases) {
        // The event is raised by hand, so the index is set first to keep the tab bar and its event
        // in agreement.
        tabs.mSelectedIndex = c.tab;
        const TabSelection::TabSelectionChanged changed{1, c.tab};
        tabs.mChanged.raise(&changed);
        for (uint32_t grid = 0; grid < FilterableGridList::kGridCount; ++grid)
            EXPECT_EQ(shown(list.mGrids[grid].mGridWindow), grid == c.tab) << c.tab << " " << grid;
        EXPECT_EQ(list.mEmpty, c.empty) << c.tab;
    }
    // Tab 2 was chosen twice, but its cell was already selected the second time and is not told
    // again.
    EXPECT_EQ(cell(0, 0).mSelections, 1);
}

} // namespace
} // namespace Vornak::dov
