#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/db/StatisticsRowReader.h"
#include "game/season/statistics/PerformanceStatistics.h"
#include "game/testsupport/DbTestSupport.h"

using namespace Vornak::dov;
using Vornak::Game::DbConnection;
using Vornak::Game::DbQuery;
using Vornak::Game::DbQueryResult;

namespace {

constexpr int32_t kPlayers[] = {3, 2147483647, 8};

uint32_t counterValue(int32_t player, size_t counter) { return uint32_t(player % 1000) * 100 + uint32_t(counter); }

// An answer with the table's columns in reverse order, "playerID" last and an extra "totalPitches"
// that no table names; each counter of a player holds a value of its own.
template <class Column, size_t Count>
DbQueryResult answerFor(DbConnection& connection, const std::array<Column, Count>& columns)
{
    std::string sql;
    for (const int32_t player : kPlayers) {
        sql += sql.empty() ? "SELECT " : " UNION ALL SELECT ";
        for (size_t i = Count; i-- > 0;)
            sql += std::to_string(counterValue(player, i)) + " AS " + columns[i].mName + ", ";
        sql += "77 AS totalPitches, " + std::to_string(player) + " AS playerID";
    }
    DbQueryResult result;
    EXPECT_EQ(connection.runQuery(DbQuery(sql.c_str()), result), Plinth::PE_OK);
    return result;
}

template <class Record, class Column, size_t Count>
void expectRead(DbConnection& connection, const std::array<Column, Count>& columns)
{
    const DbQueryResult result = answerFor(connection, columns);
    struct Mode {
        bool anyTeam;
        PlayerStatisticsIdentity first;
    };
    for (const Mode mode : {Mode{false, {12, 3, false}}, Mode{true, {0, 3, true}}}) {
        // What the owner held before is replaced, not added to.
        std::vector<Record> records(5);
        statisticsRowReader(result, columns, 12, mode.anyTeam, records);
        ASSERT_EQ(records.size(), std::size(kPlayers));
        EXPECT_EQ(records[0].getIdentity(), mode.first);
        for (size_t row = 0; row < records.size(); ++row) {
            EXPECT_EQ(records[row].mIdentity.mPlayerID, kPlayers[row]);
            for (size_t i = 0; i < Count; ++i)
                EXPECT_EQ(records[row].*columns[i].mCounter, counterValue(kPlayers[row], i)) << columns[i].mName;
        }
    }
}

} // namespace

TEST(StatisticsRowReader, ReadsEveryCounterOfTheColumnTableByNameAndKeysRowsByTeamOrAnyTeam)
{
    Vornak::Game::Testing::DatabaseFolder folder;
    DbConnection connection;
    ASSERT_EQ(connection.open((folder / "stats.sqlite").c_str()), Plinth::PE_OK);
    expectRead<OffensiveStatistics>(connection, battingStatisticsColumns);
    expectRead<PitchingStatistics>(connection, pitchingStatisticsColumns);

    // The pitch count has no column of its own: a column of that name is not read.
    std::vector<PitchingStatistics> pitchers;
    statisticsRowReader(answerFor(connection, pitchingStatisticsColumns), pitchingStatisticsColumns, 1, false,
                        pitchers);
    EXPECT_EQ(pitchers[0].mTotalPitches, 0u);

    // An empty answer leaves the owner with no records.
    statisticsRowReader(DbQueryResult(), pitchingStatisticsColumns, 1, false, pitchers);
    EXPECT_TRUE(pitchers.empty());
}
