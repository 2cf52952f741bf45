/*
 * Lends compiled statements out by text: take removes the entry and put adds it back with a fresh
 * use number. A statement that is out cannot be evicted, and its taker must put it back or
 * finalize it.
 */
#include "game/sql/DbStatementCache.h"

#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <string_view>

namespace Vornak::Game {

namespace {

size_t hashOf(const char* sql) { return std::hash<std::string_view>{}(std::string_view(sql)); }

} // namespace

sqlite3_stmt* DbStatementCache::take(const char* sql)
{
    if (mEntries.empty() || !sql)
        return nullptr;
    const size_t hash = hashOf(sql);
    for (auto entry = mEntries.begin(); entry != mEntries.end(); ++entry) {
        // The hash sorts out most mismatches cheaply; the full comparison decides, since different
        // texts can share a hash.
        if (entry->mHash == hash && entry->mSql == sql) {
            sqlite3_stmt* statement = entry->mStatement;
            mEntries.erase(entry);
            return statement;
        }
    }
    return nullptr;
}

void DbStatementCache::put(const char* sql, sqlite3_stmt* statement)
{
    if (!statement)
        return;
    if (mEntries.size() >= kCapacity) {
        const auto oldest = std::min_element(mEntries.begin(), mEntries.end(), [](const Entry& a, const Entry& b) {
            return a.mLastUse < b.mLastUse;
        });
        // An Entry does not free its statement, so it is finalized before the entry goes.
        sqlite3_finalize(oldest->mStatement);
        mEntries.erase(oldest);
    }
    mEntries.push_back({hashOf(sql), sql, statement, ++mUses});
}

void DbStatementCache::clear()
{
    for (const Entry& entry : mEntries)
        sqlite3_finalize(entry.mStatement);
    mEntries.clear();
}

} // namespace Vornak::Game
