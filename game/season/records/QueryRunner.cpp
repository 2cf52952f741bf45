/*
 * Gives each query a fresh result object to fill and folds the codes into one as they come: the
 * fold starts at PE_OK, so an empty list succeeds and a recorded failure is not overwritten.
 */
#include "game/season/records/QueryRunner.h"

namespace Vornak::dov {

Game::DbQueryResult runQuery(Game::DbConnection& connection, const Game::DbQuery& query)
{
    Game::DbQueryResult result;
    connection.runQuery(query, result);
    return result;
}

void keepFirstFailure(Plinth::PResult& first, Plinth::PResult result)
{
    if (first == Plinth::PE_OK)
        first = result;
}

Plinth::PResult runQueries(Game::DbConnection& connection, std::span<const Game::DbQuery> queries)
{
    Plinth::PResult first = Plinth::PE_OK;
    for (const Game::DbQuery& query : queries)
        keepFirstFailure(first, runQuery(connection, query).mResult);
    return first;
}

} // namespace Vornak::dov
