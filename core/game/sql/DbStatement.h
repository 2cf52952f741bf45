#pragma once
// One prepared statement while DbConnection runs it; finalized (with a report of a failure) when
// it goes, unless the connection takes it back to run the same text again.
#include <cstdint>
#include <vector>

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
    // A statement compiled before and released since, ready to be bound again.
    void adopt(sqlite3_stmt* statement);
    // Resets the statement, drops its bindings and hands it over; the object is empty after it.
    sqlite3_stmt* release();
    // Binds parameters 1..n from values[firstValue..]; `consumed` is n.
    Plinth::PResult bind(const Plinth::PSharray<DbValue>& values, uint32_t firstValue, uint32_t& consumed);
    // Steps to the end, then replaces the outputs with every row and, when there is one, the
    // column names; a failure leaves the outputs as they were. The cells wait in `cells` (left
    // empty) until the last row is in, so a caller that keeps it saves its growth every time.
    Plinth::PResult step(DbRows& rows, DbColumnNames& names, std::vector<DbValue>& cells);
    void finalizeWithReport();

    // SQLite's English text for a primary result code, as its error table gives it.
    static const char* getPrimaryCodeText(int32_t code);

private:
    sqlite3_stmt* mStatement = nullptr;
};

} // namespace Vornak::Game
