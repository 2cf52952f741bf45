#pragma once
// Copies a statistics answer into per-player records by a column table of (column name, counter)
// pairs: batting and pitching records share this one reader, each with its own table. Every
// needed column is looked up by name once; the rows are then walked by index.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/sql/DbQueryResult.h"

namespace Vornak::dov {

// Each row becomes one record keyed by its "playerID" and, by the mode, either the context (a
// team's ID) or any team. The records replace the owner's; counters are read as 64-bit integers and
// kept as their low 32 bits.
template <class Record, class Column, size_t Count>
void statisticsRowReader(const Game::DbQueryResult& result, const std::array<Column, Count>& columns,
                         int32_t context, bool anyTeam, std::vector<Record>& records)
{
    const int32_t playerColumn = result.getColumnIndex("playerID");
    std::array<int32_t, Count> counterColumns{};
    for (size_t i = 0; i < Count; ++i)
        counterColumns[i] = result.getColumnIndex(columns[i].mName);

    std::vector<Record> read(result.getRowCount());
    for (uint32_t row = 0; row < read.size(); ++row) {
        Record& record = read[row];
        record.mIdentity.mTeamID = anyTeam ? 0 : context;
        record.mIdentity.mPlayerID = int32_t(result.getValueAt(row, playerColumn).getInt64());
        record.mIdentity.mAnyTeam = anyTeam;
        for (size_t i = 0; i < Count; ++i)
            record.*columns[i].mCounter = uint32_t(result.getValueAt(row, counterColumns[i]).getInt64());
    }
    records.swap(read);
}

} // namespace Vornak::dov
