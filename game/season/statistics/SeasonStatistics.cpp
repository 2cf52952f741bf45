/*
 * Builds the SQL that reads and writes players' season totals, and fills a team's batch from the
 * answers. Two templates make the batting and pitching statements from a table name and a column
 * array, and the same array drives the row reader, so that names, parameters and counters stay in
 * step. TeamStatisticsCache takes a team through three reads: beginLoad resets its entry,
 * loadQuery gives the statement of a step and onLoadAnswer reads the answer into the entry's
 * batch. The store functions only build queries; running them is left to the caller.
 */
#include "game/season/statistics/SeasonStatistics.h"

#include "engine/core/containers/PStringBuilder.h"
#include "game/db/StatisticsRowReader.h"

namespace Vornak::dov {

namespace {

constexpr const char* kBattingTable = "season_stats_batting";
constexpr const char* kPitchingTable = "season_stats_pitching";
// Refers to the alias p that buildTeamStatsQuery gives baseball_players, so it only works inside
// that statement.
constexpr const char* kPitchersOnly = "p.[primaryPositionID] = 1 or p.[secondaryPositionID] = 1";
constexpr const char* kInsertPitchCount =
    "insert into season_game_pitching (gameResultID, pitcherID, pitchCount) values (:1, :2, :3);";

constexpr const char* kSelectTeamRoster = "select p.[ID] as playerID from baseball_players p where p.[teamID] = :1;";
// There is no condition on isPlayoffs, so the rows of both phases come back.
constexpr const char* kSelectTeamBattingRows =
    "SELECT b.* FROM season_stats_batting b JOIN baseball_players p ON p.[ID] = b.[playerID] WHERE b.[seasonID] = :1 "
    "AND p.[teamID] = :2;";
constexpr const char* kStatisticsListPlayerColumns =
    "select playerID,       firstName,       lastName,       primaryPositionID,       lineupPosition,       "
    "battingOrder,       pitcherRole,       rotationIndex";
// Both list sources number their parameters alike, team first, then season and phase, so
// buildTeamStatsListQuery can bind either one with the same code. The leading space parts the text
// from the last column name.
constexpr const char* kStatisticsListBattingSource =
    " from v_season_stats_batting stats where stats.[teamID] = :1 and stats.[seasonID] = :2 and stats.[isPlayoffs] = "
    ":3;";
constexpr const char* kStatisticsListPitchingSource =
    " from v_season_stats_pitching stats where stats.[teamID] = :1 and stats.[seasonID] = :2 and stats.[isPlayoffs] = "
    ":3;";
constexpr uint32_t kRosterSize = 18;

// Selects one row per player of the team, with the counters under the names in `columns`. The
// table and column names are pasted in as text, and only the three values are bound, so the names
// must come from constants.
template <typename Record, size_t Count>
Game::DbQuery buildTeamStatsQuery(const char* table, const std::array<StatisticsColumn<Record>, Count>& columns,
                                  const char* filter, int32_t seasonID, bool isPlayoffs, int32_t teamID)
{
    Plinth::PStringBuilder text;
    text.append("select p.ID as playerID");
    // A player without a stored row gets nulls from the left join, which coalesce turns into
    // zeros.
    for (const auto& column : columns)
        text.appendFormatted(", coalesce(s.%s, 0) as %s", column.mName, column.mName);
    text.append(" from baseball_players p");
    // Season and phase are tested in the join and not in the where clause, which would drop the
    // players who have no row yet.
    text.appendFormatted(" left join %s s on s.[playerID] = p.[ID] and s.[seasonID] = :1 and s.[isPlayoffs] = :2",
                         table);
    text.append(" where p.[teamID] = :3");
    // The brackets matter: `and` binds tighter than `or`, so without them the second half of
    // kPitchersOnly would let in players of other teams.
    if (filter)
        text.appendFormatted(" and (%s)", filter);
    text.append(";");
    return Game::DbQuery(text.getText(), seasonID, isPlayoffs ? 1 : 0, teamID);
}

// Makes one query per record, or none for an empty array. The text is built once, since only the
// bound values differ between records.
template <typename Record, size_t Count>
std::vector<Game::DbQuery> buildStoreStatsQuery(const char* table,
                                                  const std::array<StatisticsColumn<Record>, Count>& columns,
                                                  const std::vector<Record>& records, int32_t seasonID, bool isPlayoffs)
{
    Plinth::PStringBuilder text;
    text.appendFormatted("insert or replace into %s", table);
    text.append(" (ID, seasonID, playerID, isPlayoffs");
    for (const auto& column : columns)
        text.appendFormatted(", %s", column.mName);
    text.append(" )");
    // old.[ID] is the ID of the stored row with the same season, player and phase, so the replace
    // keeps it. Without such a row the left join gives null, and a new row is created.
    text.append(" select old.[ID], new.[seasonID], new.[playerID], new.[isPlayoffs]");
    for (const auto& column : columns)
        text.appendFormatted(", new.[%s]", column.mName);
    text.append(" from ( select :1 as seasonID, :2 as playerID, :3 as isPlayoffs");
    // Parameters 1 to 3 are the season, player and phase, so counter k takes :k+3. The first
    // counter is :4, and the 15 batting counters end at :18.
    for (size_t k = 1; k <= Count; ++k)
        text.appendFormatted(", :%d as %s", int32_t(k + 3), columns[k - 1].mName);
    text.appendFormatted(" ) as new left join %s old  on old.[seasonID] = new.[seasonID]  and old.[playerID] = "
                         "new.[playerID]  and old.[isPlayoffs] = new.[isPlayoffs];",
                         table);
    std::vector<Game::DbQuery> queries;
    for (const Record& record : records) {
        Game::DbQuery& query =
            queries.emplace_back(text.getText(), seasonID, record.mIdentity.mPlayerID, isPlayoffs ? 1 : 0);
        // Appends the counters in the order of `columns`, the same order that numbered the
        // parameters from :4 on.
        for (const auto& column : columns)
            query.addValue(record.*column.mCounter);
    }
    return queries;
}

} // namespace

Game::DbQuery teamBattingStatsQuery(int32_t seasonID, bool isPlayoffs, int32_t teamID)
{
    return buildTeamStatsQuery(kBattingTable, battingStatisticsColumns, nullptr, seasonID, isPlayoffs, teamID);
}

Game::DbQuery teamPitchingStatsQuery(int32_t seasonID, bool isPlayoffs, int32_t teamID)
{
    return buildTeamStatsQuery(kPitchingTable, pitchingStatisticsColumns, kPitchersOnly, seasonID, isPlayoffs, teamID);
}

// The batch's team ID and any-team flag must be set before this call, as they go into the identity
// of the records read. beginLoad sets the team ID for the cache.
void readTeamBattingStats(const Game::DbQueryResult& result, CumulativeStatistics& batch)
{
    statisticsRowReader(result, battingStatisticsColumns, batch.mTeamID, batch.mAnyTeam, batch.mBatting);
}

void readTeamPitchingStats(const Game::DbQueryResult& result, CumulativeStatistics& batch)
{
    statisticsRowReader(result, pitchingStatisticsColumns, batch.mTeamID, batch.mAnyTeam, batch.mPitching);
}

std::vector<Game::DbQuery> storeBattingQueries(const CumulativeStatistics& batch, int32_t seasonID,
                                               bool isPlayoffs)
{
    return buildStoreStatsQuery(kBattingTable, battingStatisticsColumns, batch.mBatting, seasonID, isPlayoffs);
}

std::vector<Game::DbQuery> storePitchingQueries(const CumulativeStatistics& batch, int32_t seasonID,
                                                bool isPlayoffs)
{
    return buildStoreStatsQuery(kPitchingTable, pitchingStatisticsColumns, batch.mPitching, seasonID, isPlayoffs);
}

void storeTeamStatistics(const CumulativeStatistics& batch, int32_t seasonID, bool isPlayoffs,
                         std::vector<Game::DbQuery>& queries)
{
    // Appends to `queries` and keeps what is there, so a caller can gather several batches in one
    // list.
    for (auto& query : storeBattingQueries(batch, seasonID, isPlayoffs))
        queries.push_back(query);
    for (auto& query : storePitchingQueries(batch, seasonID, isPlayoffs))
        queries.push_back(query);
}

Game::DbQuery teamRosterQuery(int32_t teamID)
{
    return Game::DbQuery(kSelectTeamRoster, teamID);
}

bool readTeamRoster(const Game::DbQueryResult& result, CumulativeStatistics& batch)
{
    // Checked before the clear, so that a short answer leaves the old keys whole. Of a longer
    // answer only the first eighteen rows are used.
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
    return Game::DbQuery(kSelectTeamBattingRows, seasonID, teamID);
}

Game::DbQuery buildTeamStatsListQuery(StatisticsList list, std::span<const StatColumn> columns, int32_t teamID,
                                      int32_t seasonID, bool isPlayoffs)
{
    Plinth::PStringBuilder text;
    text.append(kStatisticsListPlayerColumns);
    for (const StatColumn& column : columns)
        text.appendFormatted(", %s", column.mColumnName);
    text.append(list == StatisticsList::Batting ? kStatisticsListBattingSource : kStatisticsListPitchingSource);
    // The values are added in the order of the source's parameters, which here begins with the
    // team, unlike teamBattingStatsQuery, where the season comes first.
    Game::DbQuery query(text.getText());
    query.addValue(teamID);
    query.addValue(seasonID);
    query.addValue(isPlayoffs ? 1 : 0);
    return query;
}

void storePitchCounts(const CumulativeStatistics& batch, int32_t gameResultID,
                      std::vector<Game::DbQuery>& queries)
{
    for (const PitchingStatistics& record : batch.mPitching) {
        // A pitcher in the batch who threw nothing gets no row.
        if (record.mTotalPitches == 0)
            continue;
        Game::DbQuery& query = queries.emplace_back(kInsertPitchCount);
        query.addValue(gameResultID);
        query.addValue(record.mIdentity.mPlayerID);
        query.addValue(record.mTotalPitches);
    }
}

// The entries are all made here and their number stays fixed, so pointers from find stay valid
// while the cache lives in place.
TeamStatisticsCache::TeamStatisticsCache(int32_t seasonID, bool isPlayoffs, uint32_t teamCount)
    : mSeasonID(seasonID), mIsPlayoffs(isPlayoffs), mEntries(teamCount)
{
}

// `steps` is zeroed first, so a caller that ignores the result still issues no reads for a refused
// team. A team already loaded gives PE_OK with zero steps.
Plinth::PResult TeamStatisticsCache::beginLoad(int32_t teamID, uint32_t& steps)
{
    steps = 0;
    Entry* entry = entryOf(teamID);
    if (!entry)
        return Plinth::PE_OUT_OF_RANGE;
    if (entry->mLoaded)
        return Plinth::PE_OK;
    entry->mBatch = CumulativeStatistics();
    entry->mBatch.mTeamID = teamID;
    // Set before any answer arrives: the flag tells that the load was begun, and a second
    // beginLoad in the meantime issues nothing.
    entry->mLoaded = true;
    steps = kLoadSteps;
    return Plinth::PE_OK;
}

// The step numbers must match those in onLoadAnswer, or an answer would go to the wrong reader.
Game::DbQuery TeamStatisticsCache::loadQuery(int32_t teamID, uint32_t step) const
{
    switch (step) {
    case 0:
        return teamBattingStatsQuery(mSeasonID, mIsPlayoffs, teamID);
    case 1:
        return teamPitchingStatsQuery(mSeasonID, mIsPlayoffs, teamID);
    default:
        return teamRosterQuery(teamID);
    }
}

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

Plinth::PResult TeamStatisticsCache::load(Game::DbConnection& connection, int32_t teamID)
{
    uint32_t steps = 0;
    const Plinth::PResult result = beginLoad(teamID, steps);
    if (result != Plinth::PE_OK)
        return result;
    // Both callbacks capture locals by reference and so are only good during this call.
    return runSteps(
        connection, steps, [&](uint32_t step) { return loadQuery(teamID, step); },
        [&](uint32_t step, const Game::DbQueryResult& answer) { onLoadAnswer(teamID, step, answer); });
}

bool TeamStatisticsCache::loadNext(Game::DbConnection& connection, std::span<const int32_t> teams, uint32_t& index,
                                   Plinth::PResult& result)
{
    for (; index < teams.size(); ++index) {
        const Entry* entry = find(teams[index]);
        if (entry && entry->mLoaded)
            continue;
        // The index moves on before load returns, so a failing team is not tried again by the next
        // call. A team outside the cache is not skipped: load reports it through `result`, which
        // stays untouched when the function returns false.
        result = load(connection, teams[index++]);
        return true;
    }
    return false;
}

const TeamStatisticsCache::Entry* TeamStatisticsCache::find(int32_t teamID) const
{
    // Team IDs start at 1, so team 1 is entry 0. The test against 1 comes first, as a negative ID
    // cast to size_t would turn into a huge number.
    return teamID >= 1 && size_t(teamID) <= mEntries.size() ? &mEntries[size_t(teamID - 1)] : nullptr;
}

TeamStatisticsCache::Entry* TeamStatisticsCache::entryOf(int32_t teamID)
{
    // Casting away const is allowed because this method is not const, so the entries it reaches
    // are not either.
    return const_cast<Entry*>(find(teamID));
}

} // namespace Vornak::dov
