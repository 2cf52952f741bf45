#pragma once
// One open SQLite database: opened with foreign keys on and synchronous writes off, it runs SQL
// text of one or more statements whose ":N" parameters share one value list, and keeps the rows
// and column names of the last statement that ran. A text of one statement is compiled once and
// run again from its compiled form while the handle stays open. Belongs to one thread at a time.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/containers/PString.h"
#include "engine/core/diagnostics/PResult.h"
#include "game/sql/DbQuery.h"
#include "game/sql/DbQueryResult.h"
#include "game/sql/DbStatementCache.h"

struct sqlite3;

namespace Vornak::Game {

class DbStatement;

class DbConnection : public Plinth::PMemoryBase {
public:
    DbConnection() = default;
    ~DbConnection() { close(); }
    DbConnection(const DbConnection&) = delete;
    DbConnection& operator=(const DbConnection&) = delete;

    // Keeps the open handle when the path is the one it was opened with; another path closes
    // it first. PE_UNKNOWN_ERROR (no handle kept) when the file or a pragma fails.
    Plinth::PResult open(const char* path);
    Plinth::PResult close();

    // Runs every statement of the text. The outputs hold the rows and names of the last statement
    // that ran; a failing statement leaves what the statements before it left, ends the text with
    // its code and rolls back a transaction left open, so nothing queued behind it runs inside it.
    Plinth::PResult executeSql(const char* sql, const Plinth::PSharray<DbValue>& values, DbRows& rows,
                               DbColumnNames& names);
    // One statement of the remaining text: PE_EMPTY_STRING (nothing consumed) when it holds only
    // blanks, comments or semicolons. `tail` is null at the end of the text.
    Plinth::PResult executeStatement(const char* sql, const Plinth::PSharray<DbValue>& values, uint32_t firstValue,
                                     uint32_t& consumed, DbRows& rows, DbColumnNames& names, const char*& tail);
    // executeSql of the query's text and values into the result's code, rows and names; every
    // query of the game runs through here, on the database thread or on a connection of its own.
    Plinth::PResult runQuery(const DbQuery& query, DbQueryResult& result);
    // executeSql without values; the rows are dropped.
    Plinth::PResult exec(const char* sql);
    // With a cell asked for, the text must answer exactly one row of one column.
    Plinth::PResult querySingleValue(const char* sql, DbValue* cell);
    // The low 32 bits of the single integer.
    Plinth::PResult querySingleInt(const char* sql, int32_t& value);
    Plinth::PResult querySingleText(const char* sql, Plinth::PString& text);
    Plinth::PResult getUserVersion(int32_t& version);
    Plinth::PResult setUserVersion(int32_t version);
    // Writes the whole database, as it was last committed, to a new file at `path` (any file there
    // is overwritten); PE_UNKNOWN_ERROR when it cannot.
    Plinth::PResult copyTo(const char* path);

    bool isOpen() const { return mHandle != nullptr; }
    const char* getPath() const { return mPath.getText(); }
    bool isInTransaction() const;

private:
    // Binds and steps a compiled statement; a successful one is kept for its text when given one.
    Plinth::PResult runStatement(DbStatement& statement, const char* keepAs, const Plinth::PSharray<DbValue>& values,
                                 uint32_t firstValue, uint32_t& consumed, DbRows& rows, DbColumnNames& names);
    // Rolls back a transaction that a failing text left open; the result unchanged.
    Plinth::PResult endAfterFailure(Plinth::PResult result);

    sqlite3* mHandle = nullptr;
    Plinth::PString mPath;
    DbStatementCache mStatements;
    // The cells of the statement being stepped, kept so that their storage grows once.
    std::vector<DbValue> mCells;
};

} // namespace Vornak::Game
