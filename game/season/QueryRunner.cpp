#include "game/season/QueryRunner.h"

namespace Vornak::dov {

Game::DbQueryResult runQuery(Game::DbConnection& connection, const Game::DbQuery& query)
{
    Game::DbQueryResult result;
    result.mResult = connection.executeSql(query.getSql(), query.getValues(), result.mRows, result.mColumnNames);
    if (result.mResult != Plinth::PE_OK) {
        result.mRows = Game::DbRows();
        result.mColumnNames = Game::DbColumnNames();
    }
    return result;
}

Plinth::PResult runQueries(Game::DbConnection& connection, std::span<const Game::DbQuery> queries)
{
    Plinth::PResult first = Plinth::PE_OK;
    for (const Game::DbQuery& query : queries) {
        const Plinth::PResult result = runQuery(connection, query).mResult;
        if (first == Plinth::PE_OK)
            first = result;
    }
    return first;
}

} // namespace Vornak::dov
