#pragma once
// One prepared statement while DbConnection::executeStatement runs it; finalized (with a report
// of a failure) when it goes.
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"
#include "game/sql/DbQueryResult.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Vornak::Game {

class DbStatement {
public:
    DbStatement() = default;
    ~DbStatement() { finalizeWithReport(); }
    DbStatement(const DbStatement&) = delete;
    DbStatement& operator=(const DbStatement&) = delete;

    // PE_EMPTY_STRING when the text held no statement; `tail` is null at the end of the text.
    Plinth::PResult compile(sqlite3* handle, const char* sql, const char*& tail);
    // Binds parameters 1..n from values[firstValue..]; `consumed` is n.
    Plinth::PResult bind(const Plinth::PSharray<DbValue>& values, uint32_t firstValue, uint32_t& consumed);
    // Steps to the end, collecting every row and the column names.
    Plinth::PResult step(DbRows& rows, DbColumnNames& names);
    void finalizeWithReport();

    // SQLite's English text for a primary result code, as its error table gives it.
    static const char* getPrimaryCodeText(int32_t code);

private:
    sqlite3_stmt* mStatement = nullptr;
};

} // namespace Vornak::Game
