/*
 * Wraps one SQLite statement from compiling to finalizing and turns SQLite's codes into PResult. A
 * statement comes in through compile or adopt, takes its values in bind, runs in step, and leaves
 * through release or is finalized. The object owns the statement in between, and compile and adopt
 * finalize whatever it still holds. bind and step use the held statement without a null check, so
 * one must be present before they are called.
 */
#include "game/sql/DbStatement.h"

#include <sqlite3.h>

#include <iterator>
#include <utility>
#include <vector>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"

using Plinth::PResult;

namespace Vornak::Game {

namespace {

// The texts of SQLite's error table by primary code; null where the table has none.
constexpr const char* kPrimaryCodeTexts[] = {
    "not an error",
    "SQL logic error or missing database",
    nullptr,
    "access permission denied",
    "callback requested query abort",
    "database is locked",
    "database table is locked",
    "out of memory",
    "attempt to write a readonly database",
    "interrupted",
    "disk I/O error",
    "database disk image is malformed",
    nullptr,
    "database or disk is full",
    "unable to open database file",
    nullptr,
    "table contains no data",
    "database schema has changed",
    "string or blob too big",
    "constraint failed",
    "datatype mismatch",
    "library routine called out of sequence",
    "large file support is disabled",
    "authorization denied",
    "auxiliary database format error",
    "bind or column index out of range",
    "file is encrypted or is not a database",
};

// SQLITE_TRANSIENT makes SQLite copy the text during the call, so the value need not outlive the
// binding. The length of -1 makes it read up to the first terminator.
PResult bindOne(sqlite3_stmt* statement, int index, const DbValue& value)
{
    int code = SQLITE_OK;
    switch (value.getType()) {
    case DbValue::kInteger:
        code = sqlite3_bind_int64(statement, index, value.getInt64());
        break;
    case DbValue::kReal:
        code = sqlite3_bind_double(statement, index, value.getReal());
        break;
    case DbValue::kText:
        code = sqlite3_bind_text(statement, index, value.getText(), -1, SQLITE_TRANSIENT);
        break;
    case DbValue::kNull:
        code = sqlite3_bind_null(statement, index);
        break;
    default:
        Plinth::PError::report(Plinth::PChannel::Error, "Unknown value type: %d\n", value.getType());
        return Plinth::PE_UNKNOWN_ERROR;
    }
    return code == SQLITE_OK ? Plinth::PE_OK : Plinth::PE_UNKNOWN_ERROR;
}

// The text is fetched before its byte count, because fetching may convert the cell and change the
// count. The length passed on includes a terminator: "abc" stored as 3 bytes gives 4, and "abc"
// stored with its own zero byte is 4 bytes and also gives 4. Reading one byte past the count is
// allowed because SQLite terminates the text it returns.
DbValue textCell(sqlite3_stmt* statement, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    const int bytes = sqlite3_column_bytes(statement, column);
    if (!text)
        return DbValue("");
    // Text stored with its own terminator keeps its length.
    const int32_t length = bytes > 0 && text[bytes - 1] == '\0' ? bytes : bytes + 1;
    return DbValue::fromText(text, length);
}

} // namespace

// An extended code carries its primary code in the low byte: 2067 & 0xFF is 19, "constraint
// failed". The mask also rules out a negative index, so the upper bound is the one check needed.
const char* DbStatement::getPrimaryCodeText(int32_t code)
{
    const int32_t primary = code & 0xFF;
    const char* text = primary < int32_t(std::size(kPrimaryCodeTexts)) ? kPrimaryCodeTexts[primary] : nullptr;
    return text ? text : "unknown error";
}

PResult DbStatement::compile(sqlite3* handle, const char* sql, const char*& tail)
{
    finalizeWithReport();
    tail = nullptr;
    const char* rest = nullptr;
    if (sqlite3_prepare_v2(handle, sql, -1, &mStatement, &rest) != SQLITE_OK) {
        Plinth::PError::report(Plinth::PChannel::Error, "Error compiling SQL:\n%s\n", sql);
        finalizeWithReport();
        return Plinth::PE_UNKNOWN_ERROR;
    }
    // For "SELECT 1; SELECT 2" the rest starts just after the first semicolon. Blanks or comments
    // behind the last statement also count as a tail, and compiling them gives PE_EMPTY_STRING.
    if (rest && *rest)
        tail = rest;
    return mStatement ? Plinth::PE_OK : Plinth::PE_EMPTY_STRING;
}

void DbStatement::adopt(sqlite3_stmt* statement)
{
    finalizeWithReport();
    mStatement = statement;
}

sqlite3_stmt* DbStatement::release()
{
    sqlite3_stmt* statement = mStatement;
    mStatement = nullptr;
    if (statement) {
        // A reset alone keeps the bound values, so they are cleared as well; otherwise the next
        // run could see them.
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
    return statement;
}

PResult DbStatement::bind(const Plinth::PSharray<DbValue>& values, uint32_t firstValue, uint32_t& consumed)
{
    // SQLite numbers named parameters by first appearance, and a repeated name shares one number.
    // With firstValue 2 and a count of 3, parameters 1 to 3 take values[2] to values[4], and the
    // caller's next statement starts at 5.
    const int count = sqlite3_bind_parameter_count(mStatement);
    consumed = uint32_t(count);
    const DbValue missing;
    for (int k = 1; k <= count; ++k) {
        const uint32_t index = firstValue + uint32_t(k) - 1;
        // The caller supplies enough values; a short list binds NULL rather than reading past it.
        const DbValue& value = index < values.getCount() ? values[index] : missing;
        const PResult result = bindOne(mStatement, k, value);
        if (result != Plinth::PE_OK)
            return result;
    }
    return Plinth::PE_OK;
}

PResult DbStatement::step(DbRows& rows, DbColumnNames& names, std::vector<DbValue>& cells)
{
    // Cells in row order, moved into the outputs once the last row is in.
    cells.clear();
    uint32_t rowCount = 0;
    uint32_t columns = 0;
    for (;;) {
        const int code = sqlite3_step(mStatement);
        if (code == SQLITE_DONE)
            break;
        if (code != SQLITE_ROW) {
            Plinth::PError::report(Plinth::PChannel::Error, "sqlite: %s\n", sqlite3_errmsg(sqlite3_db_handle(mStatement)));
            cells.clear();
            return Plinth::PE_UNKNOWN_ERROR;
        }
        // Only now: a statement compiled before a schema change is compiled again by its first step.
        columns = uint32_t(sqlite3_column_count(mStatement));
        for (uint32_t i = 0; i < columns; ++i) {
            switch (sqlite3_column_type(mStatement, int(i))) {
            case SQLITE_INTEGER:
                cells.push_back(DbValue::fromInt64(sqlite3_column_int64(mStatement, int(i))));
                break;
            case SQLITE_FLOAT:
                cells.emplace_back(sqlite3_column_double(mStatement, int(i)));
                break;
            case SQLITE_TEXT:
                cells.push_back(textCell(mStatement, int(i)));
                break;
            // A blob in any row fails the whole statement, and the cells gathered so far are
            // dropped.
            case SQLITE_BLOB:
                cells.clear();
                return Plinth::PE_UNKNOWN_ERROR;
            default:
                cells.emplace_back();
                break;
            }
        }
        ++rowCount;
    }
    // Names only come with rows: a statement that answers none leaves none.
    names.destroy();
    if (rowCount > 0 && names.resize(columns) != Plinth::PE_OK)
        return Plinth::PE_OUT_OF_MEMORY;
    for (uint32_t i = 0; i < names.getCount(); ++i)
        names[i].set(sqlite3_column_name(mStatement, int(i)));
    PResult result = rows.resizeDiscardingContents(rowCount);
    for (uint32_t row = 0; row < rowCount && result == Plinth::PE_OK; ++row) {
        DbRow& target = rows[row];
        result = target.resizeDiscardingContents(columns);
        // Cells lie row after row: with 3 columns, row 2 and column 1 come from cells[7]. The
        // size_t cast keeps the product from wrapping at 32 bits where size_t is wider.
        for (uint32_t i = 0; i < columns && result == Plinth::PE_OK; ++i)
            target[i] = std::move(cells[size_t(row) * columns + i]);
    }
    cells.clear();
    return result == Plinth::PE_OK ? result : Plinth::PE_OUT_OF_MEMORY;
}

void DbStatement::finalizeWithReport()
{
    if (!mStatement)
        return;
    // SQLite returns the error of the last run here, so a failed step can be reported a second
    // time. The pointer is cleared afterwards, which makes another call do nothing.
    const int code = sqlite3_finalize(mStatement);
    mStatement = nullptr;
    if (code != SQLITE_OK)
        Plinth::PError::report(Plinth::PChannel::Error, "sqlite3_finalize error, ret = %s\n", getPrimaryCodeText(code));
}

} // namespace Vornak::Game
