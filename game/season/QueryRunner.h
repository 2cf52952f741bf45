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
// Reads by step, the way the database thread answers a reader's queued reads: each step's query is
// run and its answer handed over before the next step; the first failing code, the later steps
// still run.
template <class Query, class Answer>
Plinth::PResult runSteps(Game::DbConnection& connection, uint32_t steps, Query query, Answer answer)
{
    Plinth::PResult first = Plinth::PE_OK;
    for (uint32_t step = 0; step < steps; ++step) {
        const Game::DbQueryResult result = runQuery(connection, query(step));
        answer(step, result);
        keepFirstFailure(first, result.mResult);
    }
    return first;
}

} // namespace Vornak::dov
