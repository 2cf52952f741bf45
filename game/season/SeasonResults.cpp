/*
 * Builds the statements that store simulated games, set the result of a single game and remove
 * what is left of a decided series. Nothing runs here: the callers get the queries and must keep
 * their order.
 */
#include "game/season/SeasonResults.h"

namespace Vornak::dov {

namespace {

constexpr const char* kInsertSimulatedResult =
    "insert into season_game_results (ID, homeRunsScored, awayRunsScored, minEgo) values (:1, :2, :3, :4);";
// An update, so it changes nothing unless the game already has a result row.
constexpr const char* kUpdateResult = "update season_game_results set homeRunsScored = :1,     awayRunsScored = :2,  "
                                      "   starPoints = :3,     minEgo = :4 where ID = :5;";
// Finds the season and series through the given game, then deletes the series' games that have no
// result. The given game belongs to that series too, so its own result must be stored first or its
// row goes as well.
constexpr const char* kDeleteRestOfSeries =
    " delete from season_scheduled_games where ID IN (   select g.[ID]   from season_scheduled_games g   where "
    "g.[seasonID] IN (select seasonID from season_scheduled_games where ID = :1)     and g.[playoffSeriesNumber] IN "
    "(select playoffSeriesNumber from season_scheduled_games where ID = :1)     and g.[ID] NOT IN (select ID from "
    "season_game_results));";

Game::DbValue integerValue(int32_t value) { return Game::DbValue::fromInt64(value); }

} // namespace

std::vector<Game::DbQuery> storeSimulatedGames(std::span<const std::unique_ptr<SimulatedSeasonGame>> jobs,
                                               const TeamStatisticsCache& cache, uint32_t minEgo)
{
    std::vector<Game::DbQuery> queries;
    for (const auto& job : jobs) {
        const SimulatedGameState& state = job->getState();
        Game::DbQuery& query = queries.emplace_back(kInsertSimulatedResult);
        query.addValue(integerValue(job->getGame().mGameID));
        query.addValue(integerValue(state.mRuns[kHomeSide]));
        query.addValue(integerValue(state.mRuns[kAwaySide]));
        query.addValue(Game::DbValue(minEgo));
    }
    // The cache is const, so the games are added to copies of its totals. The copies keep the
    // order of the entries, and working[i] belongs to team ID i + 1.
    std::vector<CumulativeStatistics> working;
    for (const TeamStatisticsCache::Entry& entry : cache.getEntries())
        working.push_back(entry.mBatch);
    for (const auto& job : jobs) {
        const SimulatedGameState& state = job->getState();
        // Home first, so that the side constants index it.
        const int32_t teams[2] = {job->getGame().mHomeTeamID, job->getGame().mAwayTeamID};
        for (uint32_t side : {kHomeSide, kAwaySide}) {
            appendStorePitchCounts(state.mStatistics[side], job->getGame().mGameID, queries);
            // A team whose totals were not loaded gets its pitch counts stored but no totals, as
            // sums from these games alone would replace its season so far.
            const TeamStatisticsCache::Entry* entry = cache.find(teams[side]);
            if (entry && entry->mLoaded)
                CumulativeStatistics::accumulate(working[size_t(teams[side] - 1)], state.mStatistics[side]);
        }
    }
    // Written after all games are added: a team with ID 3 that plays in two of the jobs collects
    // both in working[2] and is stored once.
    for (size_t team = 0; team < working.size(); ++team) {
        if (cache.getEntries()[team].mLoaded)
            appendStoreTeamStatistics(working[team], cache.getSeasonID(), cache.isPlayoffs(), queries);
    }
    return queries;
}

// A tie counts as not losing: leaving at 3-3 gives 0-1 at home and 1-0 away, while a home player
// behind 2-4 keeps 2-4.
std::pair<int32_t, int32_t> forfeitScore(int32_t homeRuns, int32_t awayRuns, bool playerIsHome)
{
    if (playerIsHome)
        return homeRuns < awayRuns ? std::pair{homeRuns, awayRuns} : std::pair{0, 1};
    return awayRuns < homeRuns ? std::pair{homeRuns, awayRuns} : std::pair{1, 0};
}

Game::DbQuery updateGameResultQuery(int32_t homeRuns, int32_t awayRuns, uint32_t starPoints, uint32_t minEgo,
                                    int32_t gameID)
{
    Game::DbQuery query(kUpdateResult);
    query.addValue(integerValue(homeRuns));
    query.addValue(integerValue(awayRuns));
    query.addValue(Game::DbValue(starPoints));
    query.addValue(Game::DbValue(minEgo));
    query.addValue(integerValue(gameID));
    return query;
}

Game::DbQuery deleteRestOfSeriesQuery(int32_t gameID)
{
    Game::DbQuery query(kDeleteRestOfSeries);
    query.addValue(integerValue(gameID));
    query.addValue(integerValue(gameID));
    return query;
}

} // namespace Vornak::dov
