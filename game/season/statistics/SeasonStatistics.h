#pragma once
// A season's batting and pitching totals per player and phase: the reads that fill a team's batch
// (every player of the team, zeros where he has no totals yet), the writes that keep an existing
// row's ID and create the missing ones, and the cache of team totals read before a simulation step.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/diagnostics/PResult.h"
#include "game/season/records/QueryRunner.h"
#include "game/season/statistics/PerformanceStatistics.h"
#include "game/season/statistics/StatColumn.h"
#include "game/sql/DbConnection.h"
#include "game/sql/DbQuery.h"
#include "game/sql/DbQueryResult.h"

namespace Vornak::dov {

Game::DbQuery teamBattingStatsQuery(int32_t seasonID, bool isPlayoffs, int32_t teamID);
// Pitchers only: players whose first or second position is the pitcher's.
Game::DbQuery teamPitchingStatsQuery(int32_t seasonID, bool isPlayoffs, int32_t teamID);
// One record per row, identified by the batch's team and any-team flag; they replace the batch's array.
void readTeamBattingStats(const Game::DbQueryResult& result, CumulativeStatistics& batch);
void readTeamPitchingStats(const Game::DbQueryResult& result, CumulativeStatistics& batch);

// One write per record, all with the same text: the batting array's 15 counters or the pitching
// array's 17 (the pitch count is never stored).
std::vector<Game::DbQuery> storeBattingQueries(const CumulativeStatistics& batch, int32_t seasonID,
                                               bool isPlayoffs);
std::vector<Game::DbQuery> storePitchingQueries(const CumulativeStatistics& batch, int32_t seasonID,
                                                bool isPlayoffs);
// Both arrays, batting first.
void storeTeamStatistics(const CumulativeStatistics& batch, int32_t seasonID, bool isPlayoffs,
                         std::vector<Game::DbQuery>& queries);

// The team's players, whose keys identify the batch's records.
Game::DbQuery teamRosterQuery(int32_t teamID);
// Exactly eighteen rows become the batch's player keys; fewer leave the keys as they were: false.
bool readTeamRoster(const Game::DbQueryResult& result, CumulativeStatistics& batch);

// A team's stored batting rows of a season.
Game::DbQuery buildTeamBattingRowsQuery(int32_t seasonID, int32_t teamID);

// The season statistics screen's team lists: the fixed player columns, then each column of the
// list's table in order, from the list's statistics view.
enum class StatisticsList { Batting, Pitching };
Game::DbQuery buildTeamStatsListQuery(StatisticsList list, std::span<const StatColumn> columns, int32_t teamID,
                                      int32_t seasonID, bool isPlayoffs);

// One row per pitcher who threw in the game.
void storePitchCounts(const CumulativeStatistics& batch, int32_t gameResultID,
                      std::vector<Game::DbQuery>& queries);

// The totals of (season, phase) of each team before a simulation step, by team ID - 1.
class TeamStatisticsCache {
public:
    struct Entry {
        bool mLoaded = false;
        CumulativeStatistics mBatch;
    };

    TeamStatisticsCache(int32_t seasonID, bool isPlayoffs, uint32_t teamCount);

    // A team's reads by step: its batting totals, its pitching totals and its roster. beginLoad
    // readies the team's entry and counts it loaded from then on, so that a later game of the team
    // reads nothing; `steps` is how many reads to issue (none for a loaded team), and the code
    // PE_OUT_OF_RANGE for a team outside the cache.
    static constexpr uint32_t kLoadSteps = 3;
    Plinth::PResult beginLoad(int32_t teamID, uint32_t& steps);
    Game::DbQuery loadQuery(int32_t teamID, uint32_t step) const;
    void onLoadAnswer(int32_t teamID, uint32_t step, const Game::DbQueryResult& result);

    // Reads the team's totals and roster unless they are loaded; PE_OUT_OF_RANGE for a team
    // outside the cache, else the first failing read's code.
    Plinth::PResult load(Game::DbConnection& connection, int32_t teamID);
    // Loads the next team of the list from `index` on that is not loaded yet and moves past it;
    // false when none is left.
    bool loadNext(Game::DbConnection& connection, std::span<const int32_t> teams, uint32_t& index,
                  Plinth::PResult& result);

    // Null for a team outside the cache.
    const Entry* find(int32_t teamID) const;
    const std::vector<Entry>& getEntries() const { return mEntries; }
    int32_t getSeasonID() const { return mSeasonID; }
    bool isPlayoffs() const { return mIsPlayoffs; }

private:
    Entry* entryOf(int32_t teamID);

    int32_t mSeasonID;
    bool mIsPlayoffs;
    std::vector<Entry> mEntries;
};

} // namespace Vornak::dov
