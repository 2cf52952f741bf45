#pragma once
// Whole database files on the host file system. A file is replaced only by a complete one, in one
// rename, and never beside the journal files of the file it replaces: SQLite would play a stale
// journal into the fresh file on its next open.
#include "engine/core/diagnostics/PResult.h"

namespace Vornak::Game {

// Brings the file (when there is one) to its last committed state, as SQLite does with a journal
// that a killed writer left, then removes whatever -journal, -wal or -shm file is still beside it.
void closeOutJournals(const char* path);
// Removes the file and its journal files; a file that is not there is no failure.
void removeDatabaseFile(const char* path);
// Puts `from` in place of `to` once `to`'s journals are closed out; PE_UNKNOWN_ERROR when the
// rename fails, with both files left as they were.
Plinth::PResult replaceDatabaseFile(const char* from, const char* to);
// Whether the game may work on the file: its quick check is clean and it has every column of every
// table and view of the reference database (which must exist). PE_CORRUPT_DATA when it may not.
Plinth::PResult checkDatabaseFile(const char* path, const char* referencePath);

} // namespace Vornak::Game
