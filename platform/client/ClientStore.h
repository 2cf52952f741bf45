#pragma once
// The client's store: statistics, achievements and leaderboards of every account, kept in one
// SQLite file beside remote storage. Every write is one transaction, so a process killed at any
// point leaves the last committed state. A file that is not a whole store of ours is set aside
// under a new name with one report, never overwritten, and the store starts empty.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

class ClientStore {
public:
    ClientStore() = default;
    ClientStore(const ClientStore&) = delete;
    ClientStore& operator=(const ClientStore&) = delete;
    ~ClientStore() { close(); }

    // False when no store could be opened or made at `path` (then every call below fails).
    bool open(const std::string& path);
    void close();
    bool isOpen() const { return mDb != nullptr; }

    // Statistics read 0 until set.
    bool setStat(uint64_t account, const std::string& name, int32_t value);
    std::optional<int32_t> getStat(uint64_t account, const std::string& name);
    // `first` tells whether this call unlocked it.
    bool setAchievement(uint64_t account, const std::string& name, bool& first);
    std::optional<bool> getAchievement(uint64_t account, const std::string& name);

    // A board of that name, made on first use: its handle (never 0), or 0 when the store fails.
    uint64_t findBoard(const std::string& name);
    // "" for an unknown handle.
    std::string boardName(uint64_t board);

    struct Entry {
        uint64_t account;
        // From 1: best score first, ties by the earlier upload.
        int32_t rank;
        int32_t score;
        std::vector<int32_t> details;
    };
    // Every entry of the board in rank order.
    std::vector<Entry> entries(uint64_t board);

    struct Upload {
        bool stored;
        bool changed;
        int32_t newRank;
        int32_t previousRank;
    };
    // Keep-best uploads that are not better change nothing; forced ones always replace.
    Upload upload(uint64_t board, uint64_t account, bool keepBest, int32_t score, const std::vector<int32_t>& details);

private:
    bool openWhole(const std::string& path);
    bool run(const char* sql);
    int32_t rankOf(uint64_t board, uint64_t account);

    sqlite3* mDb = nullptr;
};
