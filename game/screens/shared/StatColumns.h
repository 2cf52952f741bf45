#pragma once
// The season statistics' two column tables, batting (27 columns) and pitching (26), in the order
// the lists show them: the one source of the statistics statements' select lists and of the
// statistics grids' columns. Each getter hands out one process-wide array that borrows its table,
// set back to the whole table on every call whatever a caller did to it.
#include "engine/core/containers/PArray.h"
#include "game/season/statistics/StatColumn.h"

namespace Vornak::dov {

Plinth::PArray<StatColumn>& battingStatColumns();
Plinth::PArray<StatColumn>& pitchingStatColumns();

} // namespace Vornak::dov
