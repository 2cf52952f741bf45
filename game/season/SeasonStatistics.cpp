/*
 * Builds the SQL that loads and stores teams' batting and pitching totals, and keeps one batch of
 * totals per team in a cache. The select, the row reader and the store for a kind of totals share
 * one array of column descriptors, which keeps names and counters in step. A load runs as numbered
 * steps: beginLoad resets the team's entry, loadQuery gives the query of a step, and onLoadAnswer
 * puts the answer to that step into the entry. The store functions turn a batch into queries that
 * the caller runs. The display lists are separate: they read views and have their own column
 * names.
 */
#include "game/season/SeasonStatistics.h"

#include <iterator>

#include "engine/core/containers/PStringBuilder.h"
#include "game/db/StatisticsRowReader.h"

namespace Vornak::dov {

namespace {

constexpr const char* kBattingTable = "season_stats_batting";
constexpr const char* kPitchingTable = "season_stats_pitching";
// Holds a bare "or", so it has to stand in parentheses wherever it is combined with other
// conditions, as buildTeamStatsQuery does.
constexpr const char* kPitchersOnly = "p.[primaryPositionID] = 1 or p.[secondaryPositionID] = 1";
constexpr const char* kInsertPitchCount =
    "insert into season_game_pitching (gameResultID, pitcherID, pitchCount) values (:1, :2, :3);";

constexpr const char* kSelectTeamRoster = "select p.[ID] as playerID from baseball_players p where p.[teamID] = :1;";
constexpr const char* kSelectTeamBattingRows =
    "SELECT b.* FROM season_stats_batting b JOIN baseball_players p ON p.[ID] = b.[playerID] WHERE b.[seasonID] = :1 "
    "AND p.[teamID] = :2;";
// Ends without a comma because each list column appended after it brings its own leading ", ". The
// source strings below begin with a space for the same reason: the pieces are joined with nothing
// in between.
constexpr const char* kStatisticsListPlayerColumns =
    "select playerID,       firstName,       lastName,       primaryPositionID,       lineupPosition,       "
    "battingOrder,       pitcherRole,       rotationIndex";
constexpr const char* kStatisticsListBattingSource =
    " from v_season_stats_batting stats where stats.[teamID] = :1 and stats.[seasonID] = :2 and stats.[isPlayoffs] = "
    ":3;";
constexpr const char* kStatisticsListPitchingSource =
    " from v_season_stats_pitching stats where stats.[teamID] = :1 and stats.[seasonID] = :2 and stats.[isPlayoffs] = "
    ":3;";
// Both the least number of rows readTeamRoster accepts and the number it takes.
constexpr uint32_t kRosterSize = 18;

// The lists' columns in display order.
constexpr const char* kBattingListColumns[] = {
    "gamesBatting", "atBats",      "hits",          "homeruns",       "rbi",          "battingAverage",
    "onBasePct",    "sluggingPct", "onBasePlusSlugging", "runs",      "totalBases",   "doubles",
    "triples",      "baseOnBalls", "strikeOuts",    "stolenBases",    "caughtStealing", "hitByPitch",
    "sacrificeHits", "sacrificeFlies", "extraBaseHits", "plateAppearances", "babip",  "atBatsPerHomeRun",
    "strikeoutPct", "extraBaseHitsPct", "baseOnBallsPct"};
constexpr const char* kPitchingListColumns[] = {
    "wins",         "losses",      "ERA",           "WHIP",           "games",        "gamesStarted",
    "saves",        "outsPitched", "hits",          "opponent_AVG",   "strikeOuts",   "baseOnBalls",
    "earnedRuns",   "homeRuns",    "completeGames", "shutouts",       "battersHitByPitch", "battersFaced",
    "totalPitches", "winPct",      "opponent_OBP",  "strikeouts_9",   "baseOnBalls_9", "hits_9",
    "strikeoutsPerWalk", "pitchesPerInningPitched"};
// Catches a name lost or added by accident; a deliberate change to either list has to change its
// count here too.
static_assert(std::size(kBattingListColumns) == 27 && std::size(kPitchingListColumns) == 26);

// Puts table and column names into the text, which SQL cannot take as bound parameters. The IDs
// and counters are bound with addValue instead.
void appendFormatted(Plinth::PStringBuilder& text, const char* pattern, auto... values)
{
    Plinth::PString scratch;
    text.append(Plinth::PString::format(scratch, pattern, values...).getText());
}

// Selects one row per player of the team, even for a player without a totals row. The left join
// keeps him and coalesce turns his missing counters into 0.
template <typename Record, size_t Count>
Game::DbQuery buildTeamStatsQuery(const char* table, const std::array<StatisticsColumn<Record>, Count>& columns,
                                  const char* filter, int32_t seasonID, bool isPlayoffs, int32_t teamID)
{
    Plinth::PStringBuilder text;
    text.append("select p.ID as playerID");
    for (const auto& column : columns)
        appendFormatted(text, ", coalesce(s.%s, 0) as %s", column.mName, column.mName);
    text.append(" from baseball_players p");
    // Season and playoff flag belong in the join condition. In the where clause they would drop
    // the players who have no totals row, because their s columns are null.
    appendFormatted(text,
                    " left join %s s on s.[playerID] = p.[ID] and s.[seasonID] = :1 and s.[isPlayoffs] = :2",
                    table);
    text.append(" where p.[teamID] = :3");
    // The parentheses keep an "or" inside the filter from escaping the team condition: "and" binds
    // tighter, so without them a pitcher by secondary position would match from any team.
    if (filter)
        appendFormatted(text, " and (%s)", filter);
    text.append(";");
    // The values are added in the order of their numbers: :1 season, :2 playoff flag, :3 team.
    Game::DbQuery query(text.getText());
    query.addValue(Game::DbValue(uint32_t(seasonID)));
    query.addValue(Game::DbValue(uint32_t(isPlayoffs ? 1 : 0)));
    query.addValue(Game::DbValue(uint32_t(teamID)));
    return query;
}

// Makes one query per record, all with the same text and their own values; no records give an
// empty vector. The new values are selected as a one-row table and left joined to the stored row
// of the same season, player and playoff flag. This carries the existing row's ID into the
// replacement, and the ID is null when the player has no such row yet.
template <typename Record, size_t Count>
std::vector<Game::DbQuery> buildStoreStatsQuery(const char* table,
                                                  const std::array<StatisticsColumn<Record>, Count>& columns,
                                                  const std::vector<Record>& records, int32_t seasonID, bool isPlayoffs)
{
    Plinth::PStringBuilder text;
    appendFormatted(text, "insert or replace into %s", table);
    text.append(" (ID, seasonID, playerID, isPlayoffs");
    for (const auto& column : columns)
        appendFormatted(text, ", %s", column.mName);
    text.append(" )");
    text.append(" select old.[ID], new.[seasonID], new.[playerID], new.[isPlayoffs]");
    for (const auto& column : columns)
        appendFormatted(text, ", new.[%s]", column.mName);
    text.append(" from ( select :1 as seasonID, :2 as playerID, :3 as isPlayoffs");
    // The first three parameters are season, player and playoff flag, so counter k is bound as
    // :k+3: the first column is :4, the second :5.
    for (size_t k = 1; k <= Count; ++k)
        appendFormatted(text, ", :%d as %s", int32_t(k + 3), columns[k - 1].mName);
    appendFormatted(text,
                    " ) as new left join %s old  on old.[seasonID] = new.[seasonID]  and old.[playerID] = "
                    "new.[playerID]  and old.[isPlayoffs] = new.[isPlayoffs];",
                    table);
    std::vector<Game::DbQuery> queries;
    for (const Record& record : records) {
        // The reference is valid only until the next emplace_back, which may move the vector's
        // elements, so each query gets its values before another is added.
        Game::DbQuery& query = queries.emplace_back(text.getText());
        query.addValue(Game::DbValue(uint32_t(seasonID)));
        query.addValue(Game::DbValue(uint32_t(record.mIdentity.mPlayerID)));
        query.addValue(Game::DbValue(uint32_t(isPlayoffs ? 1 : 0)));
        // Has to walk the columns in the same order as the loop that numbered the parameters, or
        // counters would land in the wrong columns.
        for (const auto& column : columns)
            query.addValue(Game::DbValue(record.*column.mCounter));
    }
    return queries;
}

} // namespace

Game::DbQuery buildTeamBattingStatsQuery(int32_t seasonID, bool isPlayoffs, int32_t teamID)
{
    return buildTeamStatsQuery(kBattingTable, battingStatisticsColumns, nullptr, seasonID, isPlayoffs, teamID);
}

Game::DbQuery buildTeamPitchingStatsQuery(int32_t seasonID, bool isPlayoffs, int32_t teamID)
{
    return buildTeamStatsQuery(kPitchingTable, pitchingStatisticsColumns, kPitchersOnly, seasonID, isPlayoffs, teamID);
}

// Hands the batch's mTeamID to the row reader, so it has to be set before the answer is read;
// beginLoad does that for cached batches.
void readTeamBattingStats(const Game::DbQueryResult& result, CumulativeStatistics& batch)
{
    statisticsRowReader(result, battingStatisticsColumns, batch.mTeamID, batch.mAnyTeam, batch.mBatting);
}

void readTeamPitchingStats(const Game::DbQueryResult& result, CumulativeStatistics& batch)
{
    statisticsRowReader(result, pitchingStatisticsColumns, batch.mTeamID, batch.mAnyTeam, batch.mPitching);
}

std::vector<Game::DbQuery> buildStoreBattingQueries(const CumulativeStatistics& batch, int32_t seasonID,
                                                    bool isPlayoffs)
{
    return buildStoreStatsQuery(kBattingTable, battingStatisticsColumns, batch.mBatting, seasonID, isPlayoffs);
}

std::vector<Game::DbQuery> buildStorePitchingQueries(const CumulativeStatistics& batch, int32_t seasonID,
                                                     bool isPlayoffs)
{
    return buildStoreStatsQuery(kPitchingTable, pitchingStatisticsColumns, batch.mPitching, seasonID, isPlayoffs);
}

// Appends to the caller's list, batting queries first and then pitching, and leaves what is
// already in it alone, so several teams can share one batch of queries.
void storeTeamStatistics(const CumulativeStatistics& batch, int32_t seasonID, bool isPlayoffs,
                               std::vector<Game::DbQuery>& queries)
{
    for (auto& query : buildStoreBattingQueries(batch, seasonID, isPlayoffs))
        queries.push_back(query);
    for (auto& query : buildStorePitchingQueries(batch, seasonID, isPlayoffs))
        queries.push_back(query);
}

Game::DbQuery teamRosterQuery(int32_t teamID)
{
    return integerQuery(kSelectTeamRoster, {teamID});
}

// Takes the first 18 rows of the answer and ignores further ones. With fewer than 18 it returns
// false before touching mPlayers, so the batch keeps the roster it had.
bool readTeamRoster(const Game::DbQueryResult& result, CumulativeStatistics& batch)
{
    if (result.getRowCount() < kRosterSize)
        return false;
    const int32_t playerColumn = result.getColumnIndex("playerID");
    batch.mPlayers.clear();
    for (uint32_t row = 0; row < kRosterSize; ++row)
        batch.mPlayers.push_back({batch.mTeamID, int32_t(result.getValueAt(row, playerColumn).getInt64()), false});
    return true;
}

Game::DbQuery buildTeamBattingRowsQuery(int32_t seasonID, int32_t teamID)
{
    return integerQuery(kSelectTeamBattingRows, {seasonID, teamID});
}

// Every value other than Batting gets the pitching columns.
std::span<const char* const> getStatisticsListColumns(StatisticsList list)
{
    if (list == StatisticsList::Batting)
        return kBattingListColumns;
    return kPitchingListColumns;
}

// Team is :1 and season :2 here, the other way round from the totals queries, where season comes
// first; the values below follow this order. The same list value must choose both the columns and
// the view, since each view is queried only for its own columns.
Game::DbQuery buildTeamStatsListQuery(StatisticsList list, int32_t teamID, int32_t seasonID, bool isPlayoffs)
{
    Plinth::PStringBuilder text;
    text.append(kStatisticsListPlayerColumns);
    for (const char* column : getStatisticsListColumns(list))
        appendFormatted(text, ", %s", column);
    text.append(list == StatisticsList::Batting ? kStatisticsListBattingSource : kStatisticsListPitchingSource);
    Game::DbQuery query(text.getText());
    query.addValue(Game::DbValue::fromInt64(teamID));
    query.addValue(Game::DbValue::fromInt64(seasonID));
    query.addValue(Game::DbValue(uint32_t(isPlayoffs ? 1 : 0)));
    return query;
}

// Appends one insert for each pitcher of the batch who threw at least one pitch. A batch also
// holds pitchers who stayed out of the game, and they get no row.
void storePitchCounts(const CumulativeStatistics& batch, int32_t gameResultID,
                            std::vector<Game::DbQuery>& queries)
{
    for (const PitchingStatistics& record : batch.mPitching) {
        if (record.mTotalPitches == 0)
            continue;
        Game::DbQuery& query = queries.emplace_back(kInsertPitchCount);
        query.addValue(Game::DbValue(uint32_t(gameResultID)));
        query.addValue(Game::DbValue(uint32_t(record.mIdentity.mPlayerID)));
        query.addValue(Game::DbValue(record.mTotalPitches));
    }
}

// Creates the entries up front, one for each team ID from 1 to teamCount; nothing is read until a
// load asks for a team.
TeamStatisticsCache::TeamStatisticsCache(int32_t seasonID, bool isPlayoffs, uint32_t teamCount)
    : mSeasonID(seasonID), mIsPlayoffs(isPlayoffs), mEntries(teamCount)
{
}

// Tells the caller how many load steps to run: 0 for a team already loaded, and 0 with
// PE_OUT_OF_RANGE for an ID outside the cache.
Plinth::PResult TeamStatisticsCache::beginLoad(int32_t teamID, uint32_t& steps)
{
    steps = 0;
    Entry* entry = entryOf(teamID);
    if (!entry)
        return Plinth::PE_OUT_OF_RANGE;
    if (entry->mLoaded)
        return Plinth::PE_OK;
    // Starts from an empty batch and sets the team ID first, because the readers of the later
    // answers use it.
    entry->mBatch = CumulativeStatistics();
    entry->mBatch.mTeamID = teamID;
    // Set before any answer has arrived, so a second request for the same team runs no steps and
    // cannot wipe a batch that is being filled.
    entry->mLoaded = true;
    steps = kLoadSteps;
    return Plinth::PE_OK;
}

// The step numbers have to match those in onLoadAnswer, which picks the reader by the same number:
// 0 batting, 1 pitching, anything else the roster.
Game::DbQuery TeamStatisticsCache::loadQuery(int32_t teamID, uint32_t step) const
{
    switch (step) {
    case 0:
        return buildTeamBattingStatsQuery(mSeasonID, mIsPlayoffs, teamID);
    case 1:
        return buildTeamPitchingStatsQuery(mSeasonID, mIsPlayoffs, teamID);
    default:
        return teamRosterQuery(teamID);
    }
}

// An answer for a team outside the cache is ignored. The entry has to have gone through beginLoad,
// which sets the team ID the readers rely on.
void TeamStatisticsCache::onLoadAnswer(int32_t teamID, uint32_t step, const Game::DbQueryResult& result)
{
    Entry* entry = entryOf(teamID);
    if (!entry)
        return;
    if (step == 0)
        readTeamBattingStats(result, entry->mBatch);
    else if (step == 1)
        readTeamPitchingStats(result, entry->mBatch);
    else
        readTeamRoster(result, entry->mBatch);
}

// Runs the whole load of one team over the connection. A team ID out of range returns its error
// before any query is made.
Plinth::PResult TeamStatisticsCache::load(Game::DbConnection& connection, int32_t teamID)
{
    uint32_t steps = 0;
    const Plinth::PResult result = beginLoad(teamID, steps);
    if (result != Plinth::PE_OK)
        return result;
    return runSteps(
        connection, steps, [&](uint32_t step) { return loadQuery(teamID, step); },
        [&](uint32_t step, const Game::DbQueryResult& answer) { onLoadAnswer(teamID, step, answer); });
}

// Loads at most one team per call, so the caller can spread a list over several calls by keeping
// index between them. For teams 3, 3, 5 the first call loads 3, the second skips the repeated 3
// and loads 5, and the third returns false and leaves result unchanged.
bool TeamStatisticsCache::loadNext(Game::DbConnection& connection, std::span<const int32_t> teams, uint32_t& index,
                                   Plinth::PResult& result)
{
    for (; index < teams.size(); ++index) {
        const Entry* entry = find(teams[index]);
        // A team ID outside the cache has no entry and is not skipped: load then reports it
        // through result.
        if (entry && entry->mLoaded)
            continue;
        // The index moves on whether or not the load succeeds, so a failing team is not tried
        // again by the next call.
        result = load(connection, teams[index++]);
        return true;
    }
    return false;
}

// Team n is kept at index n - 1: with 12 teams, IDs 1 to 12 map to 0 to 11, and any other ID gives
// null. The test for at least 1 comes first, so a negative ID never reaches the unsigned
// conversion.
const TeamStatisticsCache::Entry* TeamStatisticsCache::find(int32_t teamID) const
{
    return teamID >= 1 && size_t(teamID) <= mEntries.size() ? &mEntries[size_t(teamID - 1)] : nullptr;
}

// The cast is sound because this method is not const, so the entries it reaches are not const
// either.
TeamStatisticsCache::Entry* TeamStatisticsCache::entryOf(int32_t teamID)
{
    return const_cast<Entry*>(find(teamID));
}

} // namespace Vornak::dov
