/*
 * Builds and clears the columns and rows of a list and keeps its scroll arrows in step. Columns
 * come first, since a cell is placed by the column id the add functions return; then addListRow
 * gives the row index for placeCell. Row tints are laid on cells that already exist, so tintRow
 * belongs after the row is filled.
 */
#include "game/menus/lists/ListRows.h"

#include <cstdio>

#include <CEGUI/ImageManager.h>
#include <CEGUI/widgets/ListHeaderSegment.h>
#include <CEGUI/widgets/ListboxItem.h>
#include <CEGUI/widgets/MultiColumnList.h>
#include <CEGUI/widgets/Scrollbar.h>

#include "game/gui/GuiText.h"
#include "game/gui/Window.h"
#include "game/menus/widgets/GridControl.h"

namespace Vornak::dov {

namespace {

constexpr const char* kRowBrush = "Fences/GenericBrush";

void showArrow(const ArrowButton& arrow, bool visible)
{
    if (arrow.mWindow)
        arrow.mWindow->setVisibility(visible);
}

} // namespace

uint32_t addListColumn(CEGUI::MultiColumnList& list, const CEGUI::UDim& width)
{
    // Read before the add, when the count equals the index the new column will get.
    const uint32_t id = list.getColumnCount();
    list.addColumn(CEGUI::String(), id, width);
    return id;
}

uint32_t addListColumnScaled(CEGUI::MultiColumnList& list, float scale)
{
    return addListColumn(list, CEGUI::UDim(scale, 0.0f));
}

uint32_t addHeaderColumn(CEGUI::MultiColumnList& list, const char* name, const CEGUI::UDim& width)
{
    char header[256];
    // Markup and name share the 256 bytes; a longer header is cut to 255 and still terminated.
    std::snprintf(header, sizeof header, kHeaderMarkup, name ? name : "");
    const uint32_t id = list.getColumnCount();
    list.addColumn(Gui::fromUtf8(header), id, width);
    return id;
}

uint32_t addHeaderColumnWithData(CEGUI::MultiColumnList& list, const char* name, const CEGUI::UDim& width,
                                 void* data)
{
    const uint32_t id = addHeaderColumn(list, name, width);
    // The lookup goes by column position, which the new id matches as long as columns are only
    // appended. The list does not take ownership of the data.
    list.getHeaderSegmentForColumn(id).setUserData(data);
    return id;
}

uint32_t addGoldColumn(GridControl& grid, const char* name, const CEGUI::UDim& width)
{
    CEGUI::MultiColumnList* list = grid.getMultiColumnList();
    // 0 is also the id of a first column, so the result alone does not tell that the list is
    // missing.
    return list ? addHeaderColumn(*list, name, width) : 0;
}

void resetMultiColumnList(GridControl& grid)
{
    if (CEGUI::MultiColumnList* list = grid.getMultiColumnList()) {
        list->resetList();
        // Removing column 0 shifts the rest down, so the loop ends with none left and the next
        // column added gets id 0 again.
        while (list->getColumnCount() > 0)
            list->removeColumn(0);
    }
    updateScrollIndicators(grid);
}

uint32_t addListRow(GridControl& grid)
{
    CEGUI::MultiColumnList* list = grid.getMultiColumnList();
    const uint32_t row = list ? list->addRow(0) : 0;
    updateScrollIndicators(grid);
    return row;
}

void updateScrollIndicators(GridControl& grid)
{
    const CEGUI::MultiColumnList* list = grid.getMultiColumnList();
    const CEGUI::Scrollbar* scrollbar = list ? list->getVertScrollbar() : nullptr;
    // Without a list or scrollbar both arrows keep their last state.
    if (!scrollbar)
        return;
    const float position = scrollbar->getScrollPosition();
    // With a document of 500 and an area 200 high, position 0 leaves 500 > 200 and the arrow
    // shows; at position 300 the rest is 200, not more than the area, and it hides.
    showArrow(grid.mDownArrow, scrollbar->getDocumentSize() - position > list->getListRenderArea().getHeight());
    showArrow(grid.mUpArrow, position > 0.0f);
}

void placeCell(CEGUI::MultiColumnList& list, CEGUI::ListboxItem* cell, uint32_t column, uint32_t row)
{
    if (cell)
        list.setItem(cell, column, row);
}

void tintRow(GridControl& grid, uint32_t row, const CEGUI::Colour& colour)
{
    CEGUI::MultiColumnList* list = grid.getMultiColumnList();
    if (!list || row >= list->getRowCount())
        return;
    // Grid positions without a cell are skipped and stay untinted.
    for (uint32_t column = 0; column < list->getColumnCount(); ++column)
        if (CEGUI::ListboxItem* cell = list->getItemAtGridReference(CEGUI::MCLGridRef(row, column)))
            tintCell(*cell, colour);
    list->invalidate();
}

void tintCell(CEGUI::ListboxItem& cell, const CEGUI::Colour& colour)
{
    CEGUI::ImageManager& images = CEGUI::ImageManager::getSingleton();
    // ImageManager::get throws for an unknown name, so the brush is looked up only once it is
    // known to be defined.
    cell.setSelectionBrushImage(images.isDefined(kRowBrush) ? &images.get(kRowBrush) : nullptr);
    cell.setSelectionColours(colour);
    // The selection brush is drawn only for selected cells, so the tint depends on this; the list
    // also counts the cell as selected.
    cell.setSelected(true);
}

} // namespace Vornak::dov
