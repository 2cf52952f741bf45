/*
 * Runs queries one after another on a connection and gathers their outcome in a single code.
 */
#include "game/season/QueryRunner.h"

namespace Vornak::dov {

Game::DbQuery integerQuery(const char* sql, std::initializer_list<int64_t> values)
{
    Game::DbQuery query(sql);
    for (const int64_t value : values)
        query.addValue(Game::DbValue::fromInt64(value));
    return query;
}

Game::DbQueryResult runQuery(Game::DbConnection& connection, const Game::DbQuery& query)
{
    Game::DbQueryResult result;
    result.mResult = connection.executeSql(query.getSql(), query.getValues(), result.mRows, result.mColumnNames);
    // Whatever a failed query had already filled in is dropped, so callers can loop over the rows
    // without checking the code.
    if (result.mResult != Plinth::PE_OK) {
        result.mRows = Game::DbRows();
        result.mColumnNames = Game::DbColumnNames();
    }
    return result;
}

// Once first holds a failure it stays: OK, A, OK, B ends as A. It must start as PE_OK.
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
