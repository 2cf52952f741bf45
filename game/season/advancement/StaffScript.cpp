/*
 * Collects SQL text and bound values side by side, then joins them into one query. The opening
 * seeds the newStaffID row, because later statements only update it and an update without a row
 * stores nothing.
 */
#include "game/season/advancement/StaffScript.h"

namespace Vornak::dov {

namespace {

constexpr const char* kOpening =
    " BEGIN TRANSACTION;"
    " CREATE TEMP TABLE _Variables(Name TEXT PRIMARY KEY, RealValue REAL, IntegerValue INTEGER, BlobValue BLOB,"
    " TextValue TEXT);"
    " INSERT INTO _Variables (Name, IntegerValue) VALUES ('newStaffID', 0);";

} // namespace

StaffScript::StaffScript() : mSql(kOpening) {}

Game::DbQuery StaffScript::finish(const char* closing) const
{
    Game::DbQuery query((mSql + closing).c_str());
    for (const Game::DbValue& value : mValues)
        query.addValue(value);
    return query;
}

} // namespace Vornak::dov
