#pragma once
// What a query asks: SQL text of one or more statements and the values its ":N" parameters take,
// shared out across the statements in order.
#include <cstdint>

#include "engine/core/containers/PSharray.h"
#include "engine/core/containers/PString.h"
#include "engine/core/diagnostics/PResult.h"
#include "game/db/DbValue.h"

namespace Vornak::Game {

class DbQuery : public Plinth::PMemoryBase {
public:
    DbQuery() = default;
    // The text is copied; a null text stays null.
    explicit DbQuery(const char* sql);

    // Grows the values by exactly one; PE_OUT_OF_MEMORY leaves them as they were.
    Plinth::PResult addValue(const DbValue& value);

    const char* getSql() const { return mSql.getText(); }
    const Plinth::PSharray<DbValue>& getValues() const { return mValues; }
    Plinth::PSharray<DbValue>& getValues() { return mValues; }

private:
    Plinth::PString mSql;
    Plinth::PSharray<DbValue> mValues;
};

} // namespace Vornak::Game
