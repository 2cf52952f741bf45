/*
 * Builds a query by copying its SQL text and appending values, so the Nth value added lands at
 * index N - 1.
 */
#include "game/sql/DbQuery.h"

namespace Vornak::Game {

DbQuery::DbQuery(const char* sql) { mSql.set(sql); }

Plinth::PResult DbQuery::addValue(const DbValue& value)
{
    const uint32_t count = mValues.getCount();
    const Plinth::PResult result = mValues.resize(count + 1);
    if (result == Plinth::PE_OK)
        mValues[count] = value;
    return result;
}

} // namespace Vornak::Game
