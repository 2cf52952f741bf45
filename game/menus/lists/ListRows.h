#pragma once
// Columns and rows of the menus' multi-column lists. Column ids are the column count before the
// column is added, so a list's columns are numbered 0, 1, 2... in the order they come; headers
// are gold. A grid's arrows tell whether the list goes on below or above what it shows.
#include <cstdint>

#include <CEGUI/Colour.h>
#include <CEGUI/UDim.h>

namespace CEGUI {
class ListboxItem;
class MultiColumnList;
} // namespace CEGUI

namespace Vornak::dov {

class GridControl;

inline constexpr const char* kHeaderMarkup = "[colour='FFffca37'][font='DadizIzero_Tiny_Tight']%s";

// Each returns the new column's id.
uint32_t addListColumn(CEGUI::MultiColumnList& list, const CEGUI::UDim& width);
uint32_t addListColumnScaled(CEGUI::MultiColumnList& list, float scale);
// The header is kHeaderMarkup of the name.
uint32_t addHeaderColumn(CEGUI::MultiColumnList& list, const char* name, const CEGUI::UDim& width);
// The data is kept as the user data of the column's header segment.
uint32_t addHeaderColumnWithData(CEGUI::MultiColumnList& list, const char* name, const CEGUI::UDim& width,
                                 void* data);
// addHeaderColumn on the grid's list; 0, adding nothing, without a list.
uint32_t addGoldColumn(GridControl& grid, const char* name, const CEGUI::UDim& width);

// Every row and every column go (the list deletes the cells), then the arrows are updated.
void resetMultiColumnList(GridControl& grid);
// A row of id 0 at the end, then the arrows are updated; the new row's index (0 without a list).
uint32_t addListRow(GridControl& grid);
// The down arrow shows while the document goes on below the list's item area, the up arrow
// while the list is scrolled down; a missing arrow is skipped.
void updateScrollIndicators(GridControl& grid);
// The cell at that column id and row index; a cell that could not be made (null) places nothing.
void placeCell(CEGUI::MultiColumnList& list, CEGUI::ListboxItem* cell, uint32_t column, uint32_t row);
// Every cell of the row selected under the "Fences/GenericBrush" brush in the colour, then the
// list redrawn: the rows' stripes.
void tintRow(GridControl& grid, uint32_t row, const CEGUI::Colour& colour);
// One cell selected under that brush in the colour; the list is not redrawn.
void tintCell(CEGUI::ListboxItem& cell, const CEGUI::Colour& colour);

} // namespace Vornak::dov
