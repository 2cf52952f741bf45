/*
 * Handles whole SQLite files through short-lived connections, with std::filesystem calls that
 * report errors by code instead of throwing. A replacement lets SQLite settle the old file's
 * journals, removes them, then renames. The check stops with PE_CORRUPT_DATA at the first test
 * that fails.
 */
#include "game/sql/DbFile.h"

#include <filesystem>
#include <string>

#include "game/sql/DbConnection.h"
#include "game/sql/DbQuery.h"

using Plinth::PResult;

namespace Vornak::Game {

namespace {

constexpr const char* kJournalSuffixes[] = {"-journal", "-wal", "-shm"};

// Table and view columns of the reference that the checked file lacks; sqlite_ tables are SQLite's.
constexpr const char* kMissingColumns =
    "SELECT count(*) FROM (SELECT m.name, c.name FROM reference.sqlite_master m, pragma_table_info(m.name, "
    "'reference') c WHERE m.type IN ('table', 'view') AND m.name NOT LIKE 'sqlite\\_%' ESCAPE '\\' EXCEPT "
    "SELECT m.name, c.name FROM main.sqlite_master m, pragma_table_info(m.name, 'main') c WHERE m.type IN "
    "('table', 'view'));";

bool isFile(const char* path)
{
    std::error_code error;
    return path && std::filesystem::is_regular_file(path, error);
}

void removeJournals(const char* path)
{
    std::error_code ignored;
    for (const char* suffix : kJournalSuffixes)
        std::filesystem::remove(std::string(path) + suffix, ignored);
}

} // namespace

void closeOutJournals(const char* path)
{
    // Opening alone would create a file that is not there.
    if (isFile(path)) {
        DbConnection connection;
        // The number itself is not used: reading it makes SQLite look into the file, which is when
        // it plays back a leftover journal. The connection closes at the end of this block, before
        // the journals are removed.
        int32_t version = 0;
        if (connection.open(path) == Plinth::PE_OK)
            connection.getUserVersion(version);
    }
    removeJournals(path);
}

void removeDatabaseFile(const char* path)
{
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    removeJournals(path);
}

PResult replaceDatabaseFile(const char* from, const char* to)
{
    closeOutJournals(to);
    std::error_code error;
    std::filesystem::rename(from, to, error);
    return error ? Plinth::PE_UNKNOWN_ERROR : Plinth::PE_OK;
}

PResult checkDatabaseFile(const char* path, const char* referencePath)
{
    // Opening or attaching a path that does not exist would create an empty database, and an empty
    // reference has no columns to miss.
    if (!isFile(path) || !isFile(referencePath))
        return Plinth::PE_CORRUPT_DATA;
    DbConnection connection;
    Plinth::PString verdict;
    if (connection.open(path) != Plinth::PE_OK ||
        connection.querySingleText("PRAGMA quick_check;", verdict) != Plinth::PE_OK || !(verdict == "ok"))
        return Plinth::PE_CORRUPT_DATA;
    DbQuery attach("ATTACH DATABASE :1 AS reference;");
    DbQueryResult attached;
    int32_t missing = -1;
    // Extra columns in the checked file do not count: a reference t(a, b) against t(a, c) leaves
    // (t, b), so missing is 1 and the file is refused.
    if (attach.addValue(referencePath) != Plinth::PE_OK || connection.runQuery(attach, attached) != Plinth::PE_OK ||
        connection.querySingleInt(kMissingColumns, missing) != Plinth::PE_OK || missing != 0)
        return Plinth::PE_CORRUPT_DATA;
    return Plinth::PE_OK;
}

} // namespace Vornak::Game
