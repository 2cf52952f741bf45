#pragma once
// The compiled statements of one connection's single-statement texts, kept after a successful run
// so that a text the game runs many times (a line-up read per simulated game, an insert per
// result) is compiled once per connection. Holds at most kCapacity statements; the one run least
// recently goes first. Every statement is finalized before the connection's handle closes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct sqlite3_stmt;

namespace Vornak::Game {

class DbStatementCache {
public:
    static constexpr uint32_t kCapacity = 32;

    DbStatementCache() = default;
    ~DbStatementCache() { clear(); }
    DbStatementCache(const DbStatementCache&) = delete;
    DbStatementCache& operator=(const DbStatementCache&) = delete;

    // The statement compiled from exactly this text, taken out of the cache; null when none is kept.
    sqlite3_stmt* take(const char* sql);
    // Keeps a reset statement compiled from the whole of `sql` (a text that takes one statement).
    void put(const char* sql, sqlite3_stmt* statement);
    // Finalizes every kept statement.
    void clear();
    uint32_t getCount() const { return uint32_t(mEntries.size()); }

private:
    struct Entry {
        size_t mHash;
        std::string mSql;
        sqlite3_stmt* mStatement;
        uint64_t mLastUse;
    };

    std::vector<Entry> mEntries;
    uint64_t mUses = 0;
};

} // namespace Vornak::Game
