/*
 * Looks up result cells by number or by name and answers with references. A name is first turned
 * into a column number, and both ways end in one bounds check that falls back on a shared null
 * cell.
 */
#include "game/sql/DbQueryResult.h"

#include <cstring>

namespace Vornak::Game {

namespace {

// Lives as long as the program, so a reference to it stays valid after the lookup returns.
const DbValue kNullCell;

const DbValue& cellOf(const DbRow& row, int32_t column)
{
    // The sign is tested before the cast; kNoColumn from a failed name search ends here.
    if (column < 0 || uint32_t(column) >= row.getCount())
        return kNullCell;
    return row[uint32_t(column)];
}

} // namespace

int32_t DbQueryResult::getColumnIndex(const char* name) const
{
    for (uint32_t i = 0; i < mColumnNames.getCount(); ++i) {
        const char* columnName = mColumnNames[i].getText();
        if (columnName && name && strcmp(columnName, name) == 0)
            return int32_t(i);
    }
    return kNoColumn;
}

const DbValue& DbQueryResult::getValueAt(uint32_t row, int32_t column) const
{
    return row < mRows.getCount() ? cellOf(mRows[row], column) : kNullCell;
}

const DbValue& DbQueryResult::getValue(uint32_t row, const char* columnName) const
{
    return getValueAt(row, getColumnIndex(columnName));
}

const DbValue& DbQueryResult::getValue(const DbRow& row, const char* columnName) const
{
    return cellOf(row, getColumnIndex(columnName));
}

Plinth::PResult DbQueryResult::appendRow(const DbRow& row)
{
    const uint32_t count = mRows.getCount();
    if (mRows.resize(count + 1) != Plinth::PE_OK)
        return Plinth::PE_OUT_OF_MEMORY;
    mRows[count] = row;
    return Plinth::PE_OK;
}

} // namespace Vornak::Game
