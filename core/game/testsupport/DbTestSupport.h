#pragma once
// A fresh folder of the host file system for test databases (SQLite opens host paths), removed
// with everything in it by the destructor, small readers of whole query answers, and the database
// thread's answers handed out as the game's frames hand them out.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "game/sql/DatabaseThread.h"
#include "game/sql/DbConnection.h"
#include "game/sql/DbQueryResult.h"

namespace Vornak::Game::Testing {

// A query's rows, each cell as text.
using Answer = std::vector<std::vector<std::string>>;

class DatabaseFolder {
public:
    DatabaseFolder()
    {
        static int sCounter = 0;
        const auto base = std::filesystem::temp_directory_path();
        do {
            mPath = base / ("harvo-db-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                            std::to_string(++sCounter) + "-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
        } while (!std::filesystem::create_directory(mPath));
    }
    ~DatabaseFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(mPath, ignored);
    }
    DatabaseFolder(const DatabaseFolder&) = delete;
    DatabaseFolder& operator=(const DatabaseFolder&) = delete;

    std::string path() const { return mPath.string(); }
    std::string operator/(const std::string& name) const { return (mPath / name).string(); }

private:
    std::filesystem::path mPath;
};

// A database file named by its host path.
class DatabaseAt final : public DbDescriptor {
public:
    explicit DatabaseAt(std::string path) : mPath(std::move(path)) {}
    const char* getDatabasePath() const override { return mPath.c_str(); }

private:
    std::string mPath;
};

// Every row of the text's last statement, each cell as text ("NULL" for null), or one row
// holding "error N" when it failed.
inline Answer answerOf(DbConnection& connection, const char* sql,
                                                     const Plinth::PSharray<DbValue>& values = {})
{
    DbRows rows;
    DbColumnNames names;
    const Plinth::PResult result = connection.executeSql(sql, values, rows, names);
    if (result != Plinth::PE_OK)
        return {{"error " + std::to_string(result)}};
    Answer answer;
    for (uint32_t r = 0; r < rows.getCount(); ++r) {
        std::vector<std::string> cells;
        for (uint32_t c = 0; c < rows[r].getCount(); ++c) {
            const DbValue& cell = rows[r][c];
            switch (cell.getType()) {
            case DbValue::kInteger: cells.push_back(std::to_string(cell.getInt64())); break;
            case DbValue::kReal: cells.push_back(std::to_string(cell.getReal())); break;
            case DbValue::kText: cells.push_back(cell.getText()); break;
            default: cells.push_back("NULL"); break;
            }
        }
        answer.push_back(cells);
    }
    return answer;
}

// The thread's answers handed out round after round, each round once the worker is idle, until
// `settled` holds or the rounds run out.
template <class Settled>
void settle(DatabaseThread& thread, Settled&& settled, uint32_t rounds = 200)
{
    for (uint32_t round = 0; round < rounds && !settled(); ++round) {
        EXPECT_EQ(thread.waitUntilIdle(), Plinth::PE_OK);
        EXPECT_EQ(thread.dispatchFinished(), Plinth::PE_OK);
    }
}

// Enough rounds for every answer that follows from an answer in a load or save sequence.
inline void settle(DatabaseThread& thread)
{
    settle(thread, [] { return false; }, 100);
}

} // namespace Vornak::Game::Testing
