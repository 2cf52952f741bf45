#pragma once
// The frame both staff scripts share: one transaction whose temporary table keeps the ID of the
// last staff row inserted, so that the joins can name it, and the values of the statements'
// ":N" parameters in statement order. Names go in as bound values, never as text.
#include <cstdint>
#include <string>
#include <vector>

#include "game/sql/DbQuery.h"
#include "game/sql/DbValue.h"

namespace Vornak::dov {

class StaffScript {
public:
    StaffScript();

    void append(const char* statements) { mSql += statements; }
    void addInteger(int64_t value) { mValues.push_back(Game::DbValue::fromInt64(value)); }
    void addReal(double value) { mValues.emplace_back(value); }
    void addText(const std::string& text) { mValues.emplace_back(text.c_str()); }

    // The script with the temporary table dropped by `closing`, which ends the transaction.
    Game::DbQuery finish(const char* closing) const;

private:
    std::string mSql;
    std::vector<Game::DbValue> mValues;
};

} // namespace Vornak::dov
