#pragma once
// Runs the season's queries on a connection the way the database thread answers them: a failed
// query answers its code with no rows.
#include <cstdint>
#include <initializer_list>
#include <span>

#include "engine/core/diagnostics/PResult.h"
#include "game/db/DbConnection.h"
#include "game/db/DbQuery.h"
#include "game/db/DbQueryResult.h"

namespace Vornak::dov {

// A query whose ":N" parameters take the integers in order.
Game::DbQuery integerQuery(const char* sql, std::initializer_list<int64_t> values);

Game::DbQueryResult runQuery(Game::DbConnection& connection, const Game::DbQuery& query);
// Keeps the first failing code of a chain of steps that go on past failures.
void keepFirstFailure(Plinth::PResult& first, Plinth::PResult result);
// In order; the first failing one's code, the later ones still run.
Plinth::PResult runQueries(Game::DbConnection& connection, std::span<const Game::DbQuery> queries);

} // namespace Vornak::dov
