#pragma once
// The player's keyboard and mouse-button bindings in the save database: a save rewrites the
// table with the map's Key and MouseButton sources (pad bindings always come from the defaults),
// and loading lays the saved rows over a fresh default map. A saved row set thus replaces the
// whole keyboard and mouse binding of every action it names and leaves every other binding as
// the defaults define it.
#include <vector>

#include "engine/input/PInputMap.h"
#include "game/db/DbQuery.h"
#include "game/db/UserSettings.h"

namespace Vornak::dov::db {

// The map's Key and MouseButton sources in map order (actions in order, sources in order).
std::vector<InputMappingRow> collectInputMappings(const Plinth::PInputs::PInputMap& map);
// The statements of a save, to run in this order: the table emptied, then one insert per row.
std::vector<Game::DbQuery> buildInputMapSave(const Plinth::PInputs::PInputMap& map);
// A fresh default map with the rows laid over it (held by the returned reference); empty when
// memory runs out. Rows of other input types are reported and skipped.
Plinth::PInputs::PInputMapReference createInputMapFromSavedRows(const std::vector<InputMappingRow>& rows);

} // namespace Vornak::dov::db
