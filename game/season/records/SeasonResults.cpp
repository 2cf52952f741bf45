/*
 * Builds the database statements for one season game at its start, forfeit or normal end, and for
 * a batch of simulated games. Nothing runs here: each builder returns a list whose order matters
 * to whoever runs it. The player's own game gets its result row from the provisional insert at the
 * start, and the forfeit and finish builders only update that row, so the provisional statements
 * must run first. Simulated games have no such row and are inserted outright. In the playoffs,
 * forfeit and finish also drop the rest of a series once the game gives one side enough wins.
 */
#include "game/season/records/SeasonResults.h"

#include <algorithm>

namespace Vornak::dov {

namespace {

constexpr const char* kInsertSimulatedResult =
    "insert into season_game_results (ID, homeRunsScored, awayRunsScored, minEgo) values (:1, :2, :3, :4);";
// An update changes nothing when the game has no result row, so this relies on the provisional
// insert having stored one.
constexpr const char* kUpdateResult = "update season_game_results set homeRunsScored = :1,     awayRunsScored = :2,  "
                                      "   starPoints = :3,     minEgo = :4 where ID = :5;";
// Games that already have a result stay, including the one just played. A regular-season game has
// a null series number, which IN never matches, so for such a game nothing is deleted.
constexpr const char* kDeleteRestOfSeries =
    " delete from season_scheduled_games where ID IN (   select g.[ID]   from season_scheduled_games g   where "
    "g.[seasonID] IN (select seasonID from season_scheduled_games where ID = :1)     and g.[playoffSeriesNumber] IN "
    "(select playoffSeriesNumber from season_scheduled_games where ID = :1)     and g.[ID] NOT IN (select ID from "
    "season_game_results));";

// The season row tells which side is the player's: that side gets 0 runs and the other 1, so a
// player at home is stored as 0-1. A game the season's team does not play in selects no row and
// inserts nothing.
constexpr const char* kInsertProvisionalResult =
    "insert into season_game_results (ID, homeRunsScored, awayRunsScored, minEgo) select    g.[ID],    case when "
    "g.[homeTeamID] = s.[teamID] then 0 else 1 end as homeRunsScored,    case when g.[awayTeamID] = s.[teamID] then 0 "
    "else 1 end as awayRunsScored,    :1 from season_scheduled_games g join seasons s on s.[ID] = g.[seasonID] and "
    "(s.[teamID] = g.[awayTeamID] or s.[teamID] = g.[homeTeamID]) where g.[ID] = :2;";
// Answers once every write queued before it has run.
constexpr const char* kWritesBarrier = "SELECT 0";

// Only the holder's first slot counts; without a holder the ego is stored as 0.
uint32_t playerMinEgo(const SeasonGameContext& context)
{
    return context.mPlayerHolder ? smallestEgo(context.mPlayerHolder->mSlots[0].mEgos) : 0;
}

// winsBefore must not yet include the game being recorded, since this adds it. In a series of 7
// the integer division gives 3 + 1 = 4 wins needed, so a side with 3 wins takes the series and one
// with 2 does not.
bool seriesWonBy(uint32_t winsBefore, const SeriesStanding& series)
{
    return winsBefore + 1 >= series.mSeriesLength / 2 + 1;
}

// The totals already include this game, so they are stored as they are; the pitch counts go under
// the game's ID instead of the season's.
void appendSideStatistics(const SeasonGameContext& context, const MatchOutcome& match,
                          std::vector<Game::DbQuery>& queries)
{
    for (const CumulativeStatistics& totals : match.mSeasonTotals) {
        storeTeamStatistics(totals, context.mSeasonID, context.mIsPlayoffs, queries);
        storePitchCounts(totals, context.mGameID, queries);
    }
}

} // namespace

std::vector<Game::DbQuery> storeSimulatedGames(std::span<const std::unique_ptr<SimulatedSeasonGame>> jobs,
                                               const TeamStatisticsCache& cache, uint32_t minEgo)
{
    std::vector<Game::DbQuery> queries;
    for (const auto& job : jobs) {
        const SimulatedGameState& state = job->getState();
        queries.emplace_back(kInsertSimulatedResult, job->getGame().mGameID, state.mRuns[kHomeSide],
                             state.mRuns[kAwaySide], minEgo);
    }
    // The cache is const, so the games are added to copies of its batches. A team that plays twice
    // in the step adds both games to the same copy and is still written once.
    std::vector<CumulativeStatistics> working;
    for (const TeamStatisticsCache::Entry& entry : cache.getEntries())
        working.push_back(entry.mBatch);
    for (const auto& job : jobs) {
        const SimulatedGameState& state = job->getState();
        const int32_t teams[2] = {job->getGame().mHomeTeamID, job->getGame().mAwayTeamID};
        for (uint32_t side : {kHomeSide, kAwaySide}) {
            storePitchCounts(state.mStatistics[side], job->getGame().mGameID, queries);
            const TeamStatisticsCache::Entry* entry = cache.find(teams[side]);
            // The copies are indexed by team ID minus one, which needs the cache entries to be in
            // team ID order starting at 1. A team that was not loaded has no totals to add to and
            // is skipped, though its pitch counts are still stored.
            if (entry && entry->mLoaded)
                CumulativeStatistics::accumulate(working[size_t(teams[side] - 1)], state.mStatistics[side]);
        }
    }
    for (size_t team = 0; team < working.size(); ++team) {
        if (cache.getEntries()[team].mLoaded)
            storeTeamStatistics(working[team], cache.getSeasonID(), cache.isPlayoffs(), queries);
    }
    return queries;
}

// A player at home who leaves at 5-3 or 3-3 gets 0-1, while one who leaves at 2-4 keeps 2-4. The
// comparison is strict, so a tie counts as not losing.
std::pair<int32_t, int32_t> forfeitScore(int32_t homeRuns, int32_t awayRuns, bool playerIsHome)
{
    if (playerIsHome)
        return homeRuns < awayRuns ? std::pair{homeRuns, awayRuns} : std::pair{0, 1};
    return awayRuns < homeRuns ? std::pair{homeRuns, awayRuns} : std::pair{1, 0};
}

Game::DbQuery updateGameResultQuery(int32_t homeRuns, int32_t awayRuns, uint32_t starPoints, uint32_t minEgo,
                                    int32_t gameID)
{
    return Game::DbQuery(kUpdateResult, homeRuns, awayRuns, starPoints, minEgo, gameID);
}

Game::DbQuery deleteRestOfSeries(int32_t gameID)
{
    return Game::DbQuery(kDeleteRestOfSeries, gameID, gameID);
}

} // namespace Vornak::dov

namespace Vornak::dov {

// At 3-3 the home side has not scored more, so the result is false for a player at home and true
// for one who is away.
bool playerWinsGame(bool playerIsHome, int32_t homeRuns, int32_t awayRuns)
{
    return playerIsHome == (awayRuns < homeRuns);
}

std::vector<Game::DbQuery> recordProvisionalResult(const SeasonGameContext& context, const MatchTeam& home,
                                                   const MatchTeam& away)
{
    std::vector<Game::DbQuery> queries;
    if (!home.hasUser() && !away.hasUser())
        return queries;
    if (context.mIsSeasonGame)
        queries.emplace_back(kInsertProvisionalResult, playerMinEgo(context), context.mGameID);
    // Changed line-ups are saved for either side and for other kinds of match too, not just for
    // season games.
    for (const MatchTeam* side : {&home, &away}) {
        if (side->mLineupChanged)
            queries.emplace_back(side->mLineup.save(true).getText());
    }
    queries.emplace_back(kWritesBarrier);
    return queries;
}

std::vector<Game::DbQuery> recordForfeit(const SeasonGameContext& context, const MatchOutcome& match,
                                         Event::ImmediateSource<bool>* completion)
{
    std::vector<Game::DbQuery> queries;
    // With local players on both sides, the home side is taken as the one that forfeits.
    const bool playerIsHome = match.mHome && match.mHome->hasUser();
    if (!playerIsHome && !(match.mAway && match.mAway->hasUser())) {
        // An empty list has no barrier whose answer could signal the end, so a waiting caller
        // would otherwise never hear back.
        if (completion)
            completion->raise(true);
        return queries;
    }
    if (context.mIsSeasonGame) {
        const auto [homeRuns, awayRuns] = forfeitScore(match.mHomeRuns, match.mAwayRuns, playerIsHome);
        queries.push_back(updateGameResultQuery(homeRuns, awayRuns, 0, playerMinEgo(context), context.mGameID));
        // The opponent wins a forfeited game.
        if (context.mIsPlayoffs && seriesWonBy(context.mSeries.mOpponentWins, context.mSeries))
            queries.push_back(deleteRestOfSeries(context.mGameID));
        appendSideStatistics(context, match, queries);
    }
    // The barrier must stay last, because its answer stands for all the writes before it. Outside
    // a season game it is the only statement.
    queries.emplace_back(kWritesBarrier);
    return queries;
}

// Slots whose smallest egos are 30 and 45 give a minimum of 30 and a highest minimum of 45.
// Without a star point callback the stars are 0.
void scoreFinishedGame(const MatchTeam& home, const MatchTeam& away,
                       const std::function<uint32_t(const MatchTeam&)>& sideStarPoints, FinishedGameScore& score)
{
    if (home.hasUser() == away.hasUser())
        return;
    // Both start at the opposite end of their range so that the first occupied slot replaces them.
    score.mMinEgo = kLargestEgo;
    score.mHighestMinEgo = 0;
    for (const MatchTeam* side : {&home, &away}) {
        for (const UserSlot& slot : side->mSlots) {
            if (slot.isEmpty())
                continue;
            const uint32_t slotMin = smallestEgo(slot.mEgos);
            score.mMinEgo = std::min(score.mMinEgo, slotMin);
            score.mHighestMinEgo = std::max(score.mHighestMinEgo, slotMin);
        }
    }
    score.mStarPoints = sideStarPoints ? sideStarPoints(home.hasUser() ? home : away) : 0;
}

std::vector<Game::DbQuery> recordFinishedGame(const SeasonGameContext& context, const MatchOutcome& match,
                                              const FinishedGameScore& score)
{
    std::vector<Game::DbQuery> queries;
    if (!context.mIsSeasonGame)
        return queries;
    queries.push_back(
        updateGameResultQuery(match.mHomeRuns, match.mAwayRuns, score.mStarPoints, score.mMinEgo, context.mGameID));
    if (context.mIsPlayoffs) {
        const bool playerIsHome = match.mHome && match.mHome->hasUser();
        const bool playerWon = playerWinsGame(playerIsHome, match.mHomeRuns, match.mAwayRuns);
        const SeriesStanding& series = context.mSeries;
        // The standing holds the wins before this game, so the winner's count is the one to test.
        // Unlike a forfeit, either side can close the series here.
        if (seriesWonBy(playerWon ? series.mPlayerWins : series.mOpponentWins, series))
            queries.push_back(deleteRestOfSeries(context.mGameID));
    }
    appendSideStatistics(context, match, queries);
    return queries;
}

} // namespace Vornak::dov
