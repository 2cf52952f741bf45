// Columns, rows, the scroll indicators and row tints of a grid's multi-column list.
#include <gtest/gtest.h>

#include <string>

#include <CEGUI/CEGUI.h>

#include "game/gui/Window.h"
#include "game/menus/lists/ListCells.h"
#include "game/menus/lists/ListRows.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/widgets/GridControl.h"

namespace Vornak::dov {
namespace {

using Testing::window;

class ListRowsTest : public ::testing::Test {
protected:
    ListRowsTest() { mGrid.initialise(mMenu.layout(), "Menu/Grid", "Menu/Up", "Menu/Down", mConnections); }
    CEGUI::MultiColumnList& list() { return *mGrid.getMultiColumnList(); }
    bool upShown() const { return mGrid.mUpArrow.mWindow->getWindow()->isVisible(); }
    bool downShown() const { return mGrid.mDownArrow.mWindow->getWindow()->isVisible(); }
    // Columns come first, since a cell can only be placed in a column that exists; they share the
    // width equally. Cell values are row times ten plus column, so row 1, column 5 holds 15, and
    // they stay distinct up to ten columns.
    void fill(uint32_t rows, uint32_t columns)
    {
        for (uint32_t column = 0; column < columns; ++column)
            addGoldColumn(mGrid, "", CEGUI::UDim(1.0f / float(columns), 0.0f));
        for (uint32_t row = 0; row < rows; ++row) {
            const uint32_t index = addListRow(mGrid);
            for (uint32_t column = 0; column < columns; ++column)
                placeCell(list(), makeCountItem(row * 10 + column), column, index);
        }
    }

    Testing::MenuTestHost mHost;
    Testing::MenuLayout mMenu{window("MenuTests/List", "Grid", "{{0,100},{0,100},{0,500},{0,400}}") +
                              window("MenuTests/Button", "Up", "{{0,600},{0,100},{0,640},{0,140}}") +
                              window("MenuTests/Button", "Down", "{{0,600},{0,360},{0,640},{0,400}}")};
    Event::ConnectionManager mConnections;
    GridControl mGrid;
};

TEST_F(ListRowsTest, ColumnsAreNumberedInTheOrderTheyComeWithGoldHeaders)
{
    int data = 0;
    // All four ways to add a column share one count: each returns the next index, and that index
    // also becomes the column's ID.
    EXPECT_EQ(addGoldColumn(mGrid, "Name", CEGUI::UDim(0.4f, 0.0f)), 0u);
    EXPECT_EQ(addListColumn(list(), CEGUI::UDim(0.2f, 5.0f)), 1u);
    EXPECT_EQ(addListColumnScaled(list(), 0.1f), 2u);
    EXPECT_EQ(addHeaderColumnWithData(list(), "AVG", CEGUI::UDim(0.3f, 0.0f), &data), 3u);
    ASSERT_EQ(list().getColumnCount(), 4u);
    // Only the two functions that take a header text put the gold colour and font tags before it;
    // the other two leave the header empty. A width is a fraction of the list plus an offset in
    // pixels, and both parts must arrive unchanged.
    const struct {
        const char* header;
        CEGUI::UDim width;
    } expected[] = {{"[colour='FFffca37'][font='DadizIzero_Tiny_Tight']Name", {0.4f, 0.0f}},
                    {"", {0.2f, 5.0f}},
                    {"", {0.1f, 0.0f}},
                    {"[colour='FFffca37'][font='DadizIzero_Tiny_Tight']AVG", {0.3f, 0.0f}}};
    for (uint32_t column = 0; column < 4; ++column) {
        EXPECT_EQ(list().getColumnID(column), column);
        EXPECT_EQ(list().getHeaderSegmentForColumn(column).getText(), expected[column].header) << column;
        EXPECT_FLOAT_EQ(list().getColumnHeaderWidth(column).d_scale, expected[column].width.d_scale) << column;
        EXPECT_FLOAT_EQ(list().getColumnHeaderWidth(column).d_offset, expected[column].width.d_offset) << column;
    }
    EXPECT_EQ(list().getHeaderSegmentForColumn(3).getUserData(), &data);
    EXPECT_EQ(list().getHeaderSegmentForColumn(0).getUserData(), nullptr);
}

TEST_F(ListRowsTest, ResettingEmptiesTheListOfRowsAndColumnsAndRowsCountFromZeroAgain)
{
    // A list without columns is only reset.
    resetMultiColumnList(mGrid);
    EXPECT_EQ(list().getColumnCount(), 0u);
    fill(3, 2);
    EXPECT_EQ(list().getRowCount(), 3u);
    resetMultiColumnList(mGrid);
    EXPECT_EQ(list().getRowCount(), 0u);
    EXPECT_EQ(list().getColumnCount(), 0u);
    // The reset took the columns too, so one has to be added again before the list is used.
    addGoldColumn(mGrid, "", CEGUI::UDim(1.0f, 0.0f));
    EXPECT_EQ(addListRow(mGrid), 0u);
    EXPECT_EQ(addListRow(mGrid), 1u);
    // A row's index is returned but not stored as its ID: the second row has index 1 and ID 0.
    EXPECT_EQ(list().getRowID(1), 0u);
}

TEST_F(ListRowsTest, TheArrowsShowWhileTheDocumentGoesOnBelowOrAboveTheItemArea)
{
    fill(1, 1);
    // The height of the visible item area. The document sizes below are built on it, so the cases
    // do not depend on the look's frame or header heights.
    const float page = list().getListRenderArea().getHeight();
    ASSERT_GT(page, 0.0f);
    CEGUI::Scrollbar& scrollbar = *list().getVertScrollbar();
    // The up arrow needs a position above 0, the down arrow a position plus page short of the
    // document's end. With 50 units more than a page, position 20 leaves 30 below and shows both;
    // position 50 reaches the end exactly and shows only the up arrow.
    const struct {
        float document;
        float position;
        bool up;
        bool down;
    } cases[] = {
        {page, 0.0f, false, false},
        {page + 1.0f, 0.0f, false, true},
        {page + 50.0f, 20.0f, true, true},
        {page + 50.0f, 50.0f, true, false},
        {page * 0.5f, 0.0f, false, false},
    };
    for (const auto& c : cases) {
        // The position is set last because the scrollbar limits it to the document size minus the
        // page. Set earlier, the 20 of the third case would be cut to 1, the limit left by the
        // second.
        scrollbar.setPageSize(page);
        scrollbar.setDocumentSize(c.document);
        scrollbar.setScrollPosition(c.position);
        updateScrollIndicators(mGrid);
        EXPECT_EQ(upShown(), c.up) << c.document << " " << c.position;
        EXPECT_EQ(downShown(), c.down) << c.document << " " << c.position;
    }
    // A grid without arrows is left alone.
    GridControl bare;
    bare.initialise(mMenu.layout(), "Menu/Grid", nullptr, nullptr, mConnections);
    updateScrollIndicators(bare);
    // The bare grid wraps the same list window as the fixture's grid, whose row from fill already
    // has index 0.
    EXPECT_EQ(addListRow(bare), 1u);
}

TEST_F(ListRowsTest, ATintedRowHasEveryCellSelectedUnderTheBrushInTheColour)
{
    // The brush has to exist under this name before it is looked up, as the image manager throws
    // for an unknown one.
    CEGUI::ImageManager::getSingleton().create("BasicImage", "Fences/GenericBrush");
    fill(2, 6);
    const CEGUI::Colour green(0.0f, 0.49f, 0.13f, 0.25f);
    tintRow(mGrid, 1, green);
    const CEGUI::Image* brush = &CEGUI::ImageManager::getSingleton().get("Fences/GenericBrush");
    for (uint32_t column = 0; column < 6; ++column) {
        const CEGUI::ListboxItem& tinted = *list().getItemAtGridReference(CEGUI::MCLGridRef(1, column));
        EXPECT_TRUE(tinted.isSelected()) << column;
        EXPECT_EQ(tinted.getSelectionBrushImage(), brush) << column;
        EXPECT_EQ(tinted.getSelectionColours().d_top_left.getARGB(), green.getARGB()) << column;
        EXPECT_EQ(tinted.getSelectionColours().d_bottom_right.getARGB(), green.getARGB()) << column;
        // Row 0 has the same cells and must stay unselected, which shows that the tint keeps to
        // its own row.
        EXPECT_FALSE(list().getItemAtGridReference(CEGUI::MCLGridRef(0, column))->isSelected()) << column;
    }
    // Outside the rows nothing happens.
    tintRow(mGrid, 2, green);
    CEGUI::ImageManager::getSingleton().destroy("Fences/GenericBrush");
}

} // namespace
} // namespace Vornak::dov
