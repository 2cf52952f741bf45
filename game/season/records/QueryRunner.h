#pragma once
// Runs the season's queries on a connection the way the database thread answers them: a failed
// query answers its code with what the statements before the failing one left.
// Builders are named after what they ask (`teamRosterQuery`, `storeBattingQueries` for a list),
// readers of an answer `read...`, and an owner's handlers of its answers `on...Loaded`.
#include <cstdint>
#include <span>

#include "engine/core/diagnostics/PResult.h"
#include "game/sql/DbConnection.h"
#include "game/sql/DbQuery.h"
#include "game/sql/DbQueryResult.h"

namespace Vornak::dov {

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
