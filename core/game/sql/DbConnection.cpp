/*
 * Wraps one SQLite handle: it opens a database file, runs scripts of one or more statements with
 * bound values, and copies the database to another file. The query and exec methods go through
 * executeSql, which first looks for a statement compiled earlier and otherwise compiles and runs
 * the text piece by piece. Successful statements are kept in mStatements for reuse, and they
 * belong to the current handle, so close drops them before it closes that handle. A failure inside
 * an open transaction rolls it back before the error is returned.
 */
#include "game/sql/DbConnection.h"

#include <sqlite3.h>

#include <cstring>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "game/sql/DbStatement.h"

using Plinth::PResult;

namespace Vornak::Game {

namespace {

// Synchronous writes stay off: the working file is a copy that the save code uploads itself.
constexpr const char* kSynchronousOff = "PRAGMA synchronous = OFF;";
// SQLite keeps both settings per connection and not in the file, so they are applied again at
// every open.
constexpr const char* kOpenPragmas[] = {"PRAGMA foreign_keys = ON;", kSynchronousOff};
// As sqlite3_open, without the handle's own mutex around every call: a connection belongs to one
// thread at a time, and a row of a wide answer costs a dozen calls.
constexpr int kOpenFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;

} // namespace

PResult DbConnection::open(const char* path)
{
    // mPath is set only when an open has fully succeeded and cleared by close, so a match means a
    // usable handle. The comparison is by bytes: two spellings of the same file count as different
    // and cause a reopen.
    const char* openPath = mPath.getText();
    if (openPath && path && strcmp(openPath, path) == 0)
        return Plinth::PE_OK;
    close();
    // SQLite would take an empty name for a private temporary database: no save is empty-named.
    sqlite3* handle = nullptr;
    if (!path || !*path || sqlite3_open_v2(path, &handle, kOpenFlags, nullptr) != SQLITE_OK) {
        // sqlite3_open_v2 usually hands out a handle even when it fails, and that handle must be
        // closed; closing null does nothing.
        sqlite3_close(handle);
        return Plinth::PE_UNKNOWN_ERROR;
    }
    for (const char* pragma : kOpenPragmas) {
        if (sqlite3_exec(handle, pragma, nullptr, nullptr, nullptr) != SQLITE_OK) {
            sqlite3_close(handle);
            return Plinth::PE_UNKNOWN_ERROR;
        }
    }
    // Stored before mHandle is assigned, so a failed copy of the path leaves the connection closed
    // instead of open without a name.
    if (mPath.set(path) != Plinth::PE_OK) {
        sqlite3_close(handle);
        return Plinth::PE_OUT_OF_MEMORY;
    }
    mHandle = handle;
    return Plinth::PE_OK;
}

PResult DbConnection::close()
{
    mPath.set(nullptr);
    // sqlite3_close refuses with SQLITE_BUSY while prepared statements are alive, so the kept ones
    // have to go first.
    mStatements.clear();
    if (mHandle) {
        sqlite3_close(mHandle);
        mHandle = nullptr;
    }
    return Plinth::PE_OK;
}

// SQLite leaves autocommit mode at BEGIN and returns to it at COMMIT or ROLLBACK.
bool DbConnection::isInTransaction() const { return mHandle && !sqlite3_get_autocommit(mHandle); }

PResult DbConnection::executeSql(const char* sql, const Plinth::PSharray<DbValue>& values, DbRows& rows,
                                 DbColumnNames& names)
{
    // A text of one statement that ran before on this handle is compiled already.
    if (sqlite3_stmt* compiled = mStatements.take(sql)) {
        DbStatement statement;
        statement.adopt(compiled);
        uint32_t consumed = 0;
        return endAfterFailure(runStatement(statement, sql, values, 0, consumed, rows, names));
    }
    // The statements of a script share one list of values. If the first consumes 2, the second
    // starts binding at index 2.
    uint32_t valueIndex = 0;
    const char* remaining = sql;
    while (remaining) {
        uint32_t consumed = 0;
        const char* tail = nullptr;
        const PResult result = executeStatement(remaining, values, valueIndex, consumed, rows, names, tail);
        // PE_EMPTY_STRING is the one other result that does not end the script: the walk goes on
        // with the tail, and a null tail ends it.
        if (result == Plinth::PE_OK)
            valueIndex += consumed;
        else if (result != Plinth::PE_EMPTY_STRING)
            return endAfterFailure(result);
        remaining = tail;
    }
    return Plinth::PE_OK;
}

PResult DbConnection::endAfterFailure(PResult result)
{
    // Work queued behind a failed script must not run inside its dead transaction.
    if (result != Plinth::PE_OK && isInTransaction()) {
        sqlite3_exec(mHandle, "ROLLBACK TRANSACTION;", nullptr, nullptr, nullptr);
        Plinth::PError::report(Plinth::PChannel::Error, "sqlite: rolled back the open transaction\n");
    }
    return result;
}

PResult DbConnection::executeStatement(const char* sql, const Plinth::PSharray<DbValue>& values, uint32_t firstValue,
                                       uint32_t& consumed, DbRows& rows, DbColumnNames& names, const char*& tail)
{
    consumed = 0;
    tail = nullptr;
    if (!mHandle)
        return Plinth::PE_UNKNOWN_ERROR;
    DbStatement statement;
    const PResult result = statement.compile(mHandle, sql, tail);
    if (result != Plinth::PE_OK)
        return result;
    // The last statement of the text is kept under the text it was compiled from.
    return runStatement(statement, tail ? nullptr : sql, values, firstValue, consumed, rows, names);
}

PResult DbConnection::runStatement(DbStatement& statement, const char* keepAs, const Plinth::PSharray<DbValue>& values,
                                   uint32_t firstValue, uint32_t& consumed, DbRows& rows, DbColumnNames& names)
{
    PResult result = statement.bind(values, firstValue, consumed);
    if (result == Plinth::PE_OK)
        result = statement.step(rows, names, mCells);
    // Only a statement that bound and ran without error is kept, and release gives it up to
    // mStatements first. One that failed, or that has more text behind it, ends with the finalize
    // below, even if it came from mStatements.
    if (result == Plinth::PE_OK && keepAs)
        mStatements.put(keepAs, statement.release());
    statement.finalizeWithReport();
    return result;
}

PResult DbConnection::runQuery(const DbQuery& query, DbQueryResult& result)
{
    result.mResult = executeSql(query.getSql(), query.getValues(), result.mRows, result.mColumnNames);
    return result.mResult;
}

PResult DbConnection::exec(const char* sql)
{
    DbRows rows;
    DbColumnNames names;
    return executeSql(sql, Plinth::PSharray<DbValue>(), rows, names);
}

PResult DbConnection::querySingleValue(const char* sql, DbValue* cell)
{
    DbRows rows;
    DbColumnNames names;
    const PResult result = executeSql(sql, Plinth::PSharray<DbValue>(), rows, names);
    // Without a cell the caller wants only the outcome, so the shape of the answer is not checked.
    if (result != Plinth::PE_OK || !cell)
        return result;
    // Exactly one row with one column is accepted; an answer without rows is an error too, and the
    // cell is left as it was.
    if (rows.getCount() != 1 || rows[0].getCount() != 1)
        return Plinth::PE_UNKNOWN_ERROR;
    *cell = rows[0][0];
    return Plinth::PE_OK;
}

PResult DbConnection::querySingleInt(const char* sql, int32_t& value)
{
    DbValue cell;
    const PResult result = querySingleValue(sql, &cell);
    // Keeps the low 32 bits: 4294967297 becomes 1. On failure the caller's value stays untouched.
    if (result == Plinth::PE_OK)
        value = int32_t(uint32_t(uint64_t(cell.getInt64())));
    return result;
}

PResult DbConnection::querySingleText(const char* sql, Plinth::PString& text)
{
    DbValue cell;
    const PResult result = querySingleValue(sql, &cell);
    if (result == Plinth::PE_OK)
        text.set(cell.getText());
    return result;
}

PResult DbConnection::getUserVersion(int32_t& version) { return querySingleInt("PRAGMA user_version", version); }

PResult DbConnection::setUserVersion(int32_t version)
{
    Plinth::PString sql;
    return exec(Plinth::PString::format(sql, "PRAGMA user_version = %d", version).getText());
}

PResult DbConnection::copyTo(const char* path)
{
    if (!mHandle || !path || !*path)
        return Plinth::PE_UNKNOWN_ERROR;
    sqlite3* target = nullptr;
    int result = sqlite3_open(path, &target);
    if (result == SQLITE_OK)
        result = sqlite3_exec(target, kSynchronousOff, nullptr, nullptr, nullptr);
    if (result == SQLITE_OK) {
        sqlite3_backup* backup = sqlite3_backup_init(target, "main", mHandle, "main");
        // A page count of -1 copies everything that remains in one step, and that step reports
        // success as SQLITE_DONE, not SQLITE_OK.
        result = backup ? sqlite3_backup_step(backup, -1) : SQLITE_ERROR;
        // Called whatever the step returned, because it frees the backup object; with null it does
        // nothing. The copy counts as good only when the step was done and this call reports no
        // error either.
        const int finished = sqlite3_backup_finish(backup);
        result = result == SQLITE_DONE ? finished : SQLITE_ERROR;
    }
    // Reached on every path after the open, so the target handle is closed after a failure as
    // well.
    sqlite3_close(target);
    return result == SQLITE_OK ? Plinth::PE_OK : Plinth::PE_UNKNOWN_ERROR;
}

} // namespace Vornak::Game
