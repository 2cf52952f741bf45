#pragma once
// What a query asks: SQL text of one or more statements and the values its ":N" parameters take,
// shared out across the statements in order.
#include <cstdint>

#include "engine/core/containers/PSharray.h"
#include "engine/core/containers/PString.h"
#include "engine/core/diagnostics/PResult.h"
#include "game/sql/DbValue.h"

namespace Vornak::Game {

class DbQuery : public Plinth::PMemoryBase {
public:
    DbQuery() = default;
    // The text is copied; a null text stays null.
    explicit DbQuery(const char* sql);
    // The text with its parameters' values in order, each added as `addValue` adds it.
    template <class First, class... Rest>
    DbQuery(const char* sql, const First& first, const Rest&... rest) : DbQuery(sql)
    {
        addValue(first);
        (addValue(rest), ...);
    }

    // The next parameter's value, taken by its type: signed integers keep their sign, a 32-bit
    // unsigned one is zero-extended, a real stays a real, a text is copied (a null text gives
    // null). Grows the values by exactly one; PE_OUT_OF_MEMORY leaves them as they were.
    Plinth::PResult addValue(int32_t value) { return addValue(DbValue::fromInt64(value)); }
    Plinth::PResult addValue(int64_t value) { return addValue(DbValue::fromInt64(value)); }
    Plinth::PResult addValue(uint32_t value) { return addValue(DbValue(value)); }
    Plinth::PResult addValue(double value) { return addValue(DbValue(value)); }
    Plinth::PResult addValue(const char* text) { return addValue(DbValue(text)); }
    Plinth::PResult addValue(const DbValue& value);

    const char* getSql() const { return mSql.getText(); }
    const Plinth::PSharray<DbValue>& getValues() const { return mValues; }
    Plinth::PSharray<DbValue>& getValues() { return mValues; }

private:
    Plinth::PString mSql;
    Plinth::PSharray<DbValue> mValues;
};

} // namespace Vornak::Game
