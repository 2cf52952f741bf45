#include "platform/client/ClientStore.h"

#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"

namespace {

// Marks the file as the client's store (PRAGMA application_id); any other database is set aside.
constexpr int32_t kStoreId = 0x48435354;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS stats(account INTEGER NOT NULL, name TEXT NOT NULL, value INTEGER NOT NULL,"
    " PRIMARY KEY(account, name));"
    "CREATE TABLE IF NOT EXISTS achievements(account INTEGER NOT NULL, name TEXT NOT NULL,"
    " PRIMARY KEY(account, name));"
    "CREATE TABLE IF NOT EXISTS boards(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL UNIQUE);"
    "CREATE TABLE IF NOT EXISTS entries(board INTEGER NOT NULL, account INTEGER NOT NULL, score INTEGER NOT NULL,"
    " upload INTEGER NOT NULL, details BLOB, PRIMARY KEY(board, account));";

// A prepared statement that finalises itself.
class Statement {
public:
    Statement(sqlite3* db, const char* sql)
    {
        if (db)
            sqlite3_prepare_v2(db, sql, -1, &mStatement, nullptr);
    }
    ~Statement() { sqlite3_finalize(mStatement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    explicit operator bool() const { return mStatement != nullptr; }
    Statement& bind(int index, int64_t value)
    {
        sqlite3_bind_int64(mStatement, index, value);
        return *this;
    }
    Statement& bind(int index, const std::string& text)
    {
        sqlite3_bind_text(mStatement, index, text.c_str(), int(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bindBlob(int index, const void* data, size_t size)
    {
        sqlite3_bind_blob(mStatement, index, data, int(size), SQLITE_TRANSIENT);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error.
    int step() { return mStatement ? sqlite3_step(mStatement) : SQLITE_ERROR; }
    int64_t integer(int column) { return sqlite3_column_int64(mStatement, column); }
    std::string text(int column)
    {
        const auto* text = sqlite3_column_text(mStatement, column);
        return text ? reinterpret_cast<const char*>(text) : "";
    }
    std::vector<int32_t> words(int column)
    {
        const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(mStatement, column));
        const size_t count = size_t(sqlite3_column_bytes(mStatement, column)) / sizeof(int32_t);
        std::vector<int32_t> words(count);
        if (count)
            std::memcpy(words.data(), bytes, count * sizeof(int32_t));
        return words;
    }

private:
    sqlite3_stmt* mStatement = nullptr;
};

// A transaction that rolls back unless committed.
class Transaction {
public:
    explicit Transaction(sqlite3* db) : mDb(db)
    {
        mBegun = db && sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~Transaction()
    {
        if (mBegun)
            sqlite3_exec(mDb, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool begun() const { return mBegun; }
    bool commit()
    {
        if (!mBegun)
            return false;
        mBegun = false;
        return sqlite3_exec(mDb, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    }

private:
    sqlite3* mDb;
    bool mBegun;
};

// A free name beside `path` for a damaged file.
std::string asideName(const std::string& path)
{
    std::error_code error;
    std::string name = path + ".damaged";
    for (int n = 1; std::filesystem::exists(name, error) && n < 1000; ++n)
        name = path + ".damaged." + std::to_string(n);
    return name;
}

} // namespace

bool ClientStore::run(const char* sql) { return mDb && sqlite3_exec(mDb, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

bool ClientStore::openWhole(const std::string& path)
{
    if (sqlite3_open_v2(path.c_str(), &mDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        close();
        return false;
    }
    sqlite3_busy_timeout(mDb, 2000);
    Statement check(mDb, "PRAGMA quick_check");
    if (check.step() != SQLITE_ROW || check.text(0) != "ok")
        return false;
    Statement id(mDb, "PRAGMA application_id");
    if (id.step() != SQLITE_ROW)
        return false;
    const int64_t storeId = id.integer(0);
    Statement tables(mDb, "SELECT count(*) FROM sqlite_schema");
    if (tables.step() != SQLITE_ROW)
        return false;
    // A new file has no tables and no mark yet; anything else must carry ours.
    if (storeId != kStoreId && !(storeId == 0 && tables.integer(0) == 0))
        return false;
    const std::string mark = "PRAGMA application_id=" + std::to_string(kStoreId);
    return run("PRAGMA synchronous=FULL") && run(mark.c_str()) && run(kSchema);
}

bool ClientStore::open(const std::string& path)
{
    close();
    if (openWhole(path))
        return true;
    close();
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        return false;
    const std::string aside = asideName(path);
    std::filesystem::rename(path, aside, error);
    if (error) {
        Plinth::PError::report(Plinth::PChannel::Error, "The client's store %s is damaged and could not be set aside\n",
                               path.c_str());
        return false;
    }
    std::filesystem::rename(path + "-journal", aside + "-journal", error);
    Plinth::PError::report(Plinth::PChannel::Warning, "The client's store %s is damaged: set aside as %s\n",
                           path.c_str(), aside.c_str());
    if (openWhole(path))
        return true;
    close();
    return false;
}

void ClientStore::close()
{
    if (mDb)
        sqlite3_close(mDb);
    mDb = nullptr;
}

bool ClientStore::setStat(uint64_t account, const std::string& name, int32_t value)
{
    Statement write(mDb, "INSERT INTO stats(account, name, value) VALUES(?, ?, ?)"
                         " ON CONFLICT(account, name) DO UPDATE SET value = excluded.value");
    return write && write.bind(1, int64_t(account)).bind(2, name).bind(3, value).step() == SQLITE_DONE;
}

std::optional<int32_t> ClientStore::getStat(uint64_t account, const std::string& name)
{
    Statement read(mDb, "SELECT value FROM stats WHERE account = ? AND name = ?");
    if (!read)
        return std::nullopt;
    switch (read.bind(1, int64_t(account)).bind(2, name).step()) {
    case SQLITE_ROW: return int32_t(read.integer(0));
    case SQLITE_DONE: return 0;
    default: return std::nullopt;
    }
}

bool ClientStore::setAchievement(uint64_t account, const std::string& name, bool& first)
{
    Statement write(mDb, "INSERT OR IGNORE INTO achievements(account, name) VALUES(?, ?)");
    if (!write || write.bind(1, int64_t(account)).bind(2, name).step() != SQLITE_DONE)
        return false;
    first = sqlite3_changes(mDb) > 0;
    return true;
}

std::optional<bool> ClientStore::getAchievement(uint64_t account, const std::string& name)
{
    Statement read(mDb, "SELECT 1 FROM achievements WHERE account = ? AND name = ?");
    if (!read)
        return std::nullopt;
    const int step = read.bind(1, int64_t(account)).bind(2, name).step();
    if (step != SQLITE_ROW && step != SQLITE_DONE)
        return std::nullopt;
    return step == SQLITE_ROW;
}

uint64_t ClientStore::findBoard(const std::string& name)
{
    Statement make(mDb, "INSERT OR IGNORE INTO boards(name) VALUES(?)");
    if (!make || make.bind(1, name).step() != SQLITE_DONE)
        return 0;
    Statement read(mDb, "SELECT id FROM boards WHERE name = ?");
    return read.bind(1, name).step() == SQLITE_ROW ? uint64_t(read.integer(0)) : 0;
}

std::string ClientStore::boardName(uint64_t board)
{
    Statement read(mDb, "SELECT name FROM boards WHERE id = ?");
    return read && read.bind(1, int64_t(board)).step() == SQLITE_ROW ? read.text(0) : std::string();
}

std::vector<ClientStore::Entry> ClientStore::entries(uint64_t board)
{
    std::vector<Entry> entries;
    Statement read(mDb, "SELECT account, score, details FROM entries WHERE board = ? ORDER BY score DESC, upload ASC");
    if (!read)
        return entries;
    read.bind(1, int64_t(board));
    while (read.step() == SQLITE_ROW)
        entries.push_back({uint64_t(read.integer(0)), int32_t(entries.size() + 1), int32_t(read.integer(1)), read.words(2)});
    return entries;
}

int32_t ClientStore::rankOf(uint64_t board, uint64_t account)
{
    for (const Entry& entry : entries(board)) {
        if (entry.account == account)
            return entry.rank;
    }
    return 0;
}

ClientStore::Upload ClientStore::upload(uint64_t board, uint64_t account, bool keepBest, int32_t score,
                                        const std::vector<int32_t>& details)
{
    Upload result{false, false, 0, 0};
    Transaction transaction(mDb);
    if (!transaction.begun())
        return result;
    result.previousRank = rankOf(board, account);
    Statement held(mDb, "SELECT score FROM entries WHERE board = ? AND account = ?");
    const bool hasEntry = held.bind(1, int64_t(board)).bind(2, int64_t(account)).step() == SQLITE_ROW;
    if (!hasEntry || !keepBest || score > held.integer(0)) {
        Statement next(mDb, "SELECT coalesce(max(upload), 0) + 1 FROM entries");
        if (next.step() != SQLITE_ROW)
            return result;
        Statement write(mDb, "INSERT OR REPLACE INTO entries(board, account, score, upload, details) VALUES(?, ?, ?, ?, ?)");
        write.bind(1, int64_t(board)).bind(2, int64_t(account)).bind(3, score).bind(4, next.integer(0));
        write.bindBlob(5, details.data(), details.size() * sizeof(int32_t));
        if (write.step() != SQLITE_DONE)
            return result;
        result.changed = true;
    }
    result.newRank = rankOf(board, account);
    result.stored = transaction.commit();
    if (!result.stored)
        result = {false, false, 0, 0};
    return result;
}
