#pragma once
// One team's name and one team configuration's name, as the screens that show them select them;
// a select without a row leaves the shown name as it was.
#include <cstdint>
#include <string>

#include "game/sql/DbQuery.h"
#include "game/sql/DbQueryResult.h"

namespace Vornak::dov {

// Answers the team's ID and name.
Game::DbQuery teamByIdQuery(int32_t teamID);
Game::DbQuery configurationNameQuery(int32_t configurationID);
// The first row's name; false, and the name untouched, without a row.
bool readName(const Game::DbQueryResult& answer, std::string& name);

} // namespace Vornak::dov
