/*
 * Turns one finished game into an SQL batch on account_stats, and turns that table back into
 * display rows. On the write side, accountStatIncrements lays the game out as one increment per
 * statistic ID, winsChampionship decides whether awards are tried, and buildAccountStatsUpdate
 * joins the statement text with its bound values. On the read side, load sends the query, onAnswer
 * checks the result, read fills the array by ID and accountStatisticRows formats it. Both sides
 * share the statistic IDs, which are table keys and array indexes at once.
 */
#include "game/season/statistics/AccountStatistics.h"

#include <cstdio>
#include <string>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"

namespace Vornak::dov {

namespace {

// These numbers are the ID values stored in account_stats, so renumbering one would attach saved
// totals to another statistic. They also index arrays of kAccountStatCount entries and must stay
// below it. The gap from 7 to 15 belongs to the championship awards.
enum StatID : uint32_t {
    kSeasonGamesPlayed = 0,
    kSeasonGamesWon = 1,
    kExhibitionGamesPlayed = 2,
    kHomeRuns = 3,
    kBasesStolen = 4,
    kPitchesThrown = 5,
    kBeanBalls = 6,
    kDoublePlays = 16,
    kTriplePlays = 17,
    kSwingsTaken = 18,
    kSwingsAgainst = 19,
    kDivingCatches = 20,
    kBallsHitFoul = 21,
    kBallsPitched = 22,
    kStrikesPitched = 23,
    kSwingingStrikes = 24,
    kHits = 25,
    kRunsBattedIn = 26,
    kCaughtStealing = 27,
};

// How a listed row shows its statistic.
enum class RowKind : uint32_t { Plain, StealAttempts, ShareOfSeasonGames, ShareOfAttempts, WhiffRate };

struct ListedStatistic {
    const char* mLabel;
    uint32_t mStatID;
    RowKind mKind;
};

// The array order is the display order. kBasesStolen appears twice, once for the attempts and once
// for the successes. kCaughtStealing and kSwingsAgainst have no row of their own and only feed the
// computed ones.
constexpr ListedStatistic kListedStatistics[] = {
    {"Season Games Played", kSeasonGamesPlayed, RowKind::Plain},
    {"Season Games Won", kSeasonGamesWon, RowKind::ShareOfSeasonGames},
    {"Exhibition Games Played", kExhibitionGamesPlayed, RowKind::Plain},
    {"Hits", kHits, RowKind::Plain},
    {"Home Runs Hit", kHomeRuns, RowKind::Plain},
    {"Runs Batted In", kRunsBattedIn, RowKind::Plain},
    {"Steal Attempts", kBasesStolen, RowKind::StealAttempts},
    {"Bases Stolen", kBasesStolen, RowKind::ShareOfAttempts},
    {"Pitches Thrown", kPitchesThrown, RowKind::Plain},
    {"Bean Balls Thrown", kBeanBalls, RowKind::Plain},
    {"Double Plays Fielded", kDoublePlays, RowKind::Plain},
    {"Triple Plays Fielded", kTriplePlays, RowKind::Plain},
    {"Swings Taken", kSwingsTaken, RowKind::Plain},
    {"Diving Catches", kDivingCatches, RowKind::Plain},
    {"Balls Hit Foul", kBallsHitFoul, RowKind::Plain},
    {"Balls Pitched", kBallsPitched, RowKind::Plain},
    {"Strikes Pitched", kStrikesPitched, RowKind::Plain},
    {"Whiff Rate", kSwingingStrikes, RowKind::WhiffRate},
};

std::string countText(int32_t value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

// "0" when there is nothing to share.
std::string countWithShare(int32_t value, int32_t of)
{
    // Without this check the division below would print an infinity or a NaN. The count itself is
    // dropped too: a value of 3 out of 0 still shows "0".
    if (of == 0)
        return "0";
    char text[48];
    std::snprintf(text, sizeof text, "%d  (%.0f%%)", value, 100.0 * double(value) / double(of));
    return text;
}

// Pairs a statistic ID with an index into GameCounterSums. The entry {3, 2} adds sums[2] to
// statistic 3, the home runs.
struct CounterStat {
    uint32_t mStatID;
    uint32_t mCounter;
};

// The statistics fed by the gatherer's counters, in the order the batch adds them.
constexpr CounterStat kCounterStats[] = {
    {3, 2},   {4, 5},   {5, 9},   {6, 8},   {16, 10}, {17, 11}, {18, 12}, {19, 13},
    {20, 4},  {21, 14}, {22, 15}, {23, 16}, {24, 17}, {25, 1},  {26, 3},  {27, 6},
};

// The order in which the batch adds the statistics.
constexpr uint32_t kUpdateOrder[] = {0, 1, 2, 3, 4, 5, 6, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27};

// A season must have exactly mRequiredGames regular games, while mRequiredEgo is a minimum for its
// average.
struct ChampionshipAward {
    uint32_t mStatID;
    uint32_t mRequiredGames;
    uint32_t mRequiredEgo;
};

// Three season lengths with three ego steps each. One title can earn several awards: 16 games at
// an average of 45 meet 7 and 8, but not 9, which needs 70.
constexpr ChampionshipAward kChampionshipAwards[] = {
    {7, 16, 10}, {8, 16, 40}, {9, 16, 70}, {10, 32, 20}, {11, 32, 50},
    {12, 32, 80}, {13, 48, 30}, {14, 48, 60}, {15, 48, 90},
};

// A temp table lasts as long as its connection, so the drop lets a later title on the same
// connection create it again and start with no old rows.
constexpr const char* kAwardsTable =
    " drop table if exists temp.[championship_season_awards]; create temp table championship_season_awards "
    "(accountStatID INTEGER, requiredGames INTEGER, requiredEgo INTEGER);";
constexpr const char* kAwardRow = " insert into temp.[championship_season_awards] values(%u, %u, %u);";
// The inner select has aggregates and no grouping, so it yields one row even when no game matches;
// its count of 0 then equals no award's length. Playoff games are excluded, so the final just won
// does not count, and neither does a scheduled game without a result. The cast cuts decimals off:
// an average of 39.9 becomes 39 and misses a threshold of 40. The closing "not exists" keeps the
// team that earned an award first.
constexpr const char* kAwardsEarned =
    " insert into account_stats (ID, value) select awards.[accountStatID], eligible_season.[teamID] from "
    "temp.championship_season_awards awards join (     select count(*) as regularSeasonGames, "
    "coalesce(cast(avg(r.[minEgo]) as INTEGER), 0) as averageEgo, s.[teamID]     from season_scheduled_games g     "
    "join seasons s on s.[ID] = g.[seasonID]     join season_game_results r on r.[ID] = g.[ID]     where "
    "g.[playoffSeriesNumber] is NULL       and (g.[awayTeamID] = s.[teamID] or g.[homeTeamID] = s.[teamID])       "
    "and s.[ID] = :1 ) as eligible_season on eligible_season.[regularSeasonGames] = awards.requiredGames and "
    "eligible_season.[averageEgo] >= awards.requiredEgo where not exists (select * from account_stats stats where "
    "stats.[ID] = awards.accountStatID);";
// Gives a statistic its first row at 0 so that the update after it has something to change. "or
// ignore" leaves an existing total alone, which relies on ID being unique in the table.
constexpr const char* kMakeRow = " insert or ignore into account_stats (ID, value) values (:1, 0);";
constexpr const char* kAddIncrement = " update account_stats set value = value + :1 where ID = :2;";

} // namespace

// Either the season or the exhibition count is 1, so every game yields at least one increment. The
// award slots 7 to 15 stay 0 because they hold team IDs, not sums.
std::array<uint32_t, kAccountStatCount> accountStatIncrements(const GameCounterSums& sums, bool isSeasonGame,
                                                              bool humanSideWon)
{
    std::array<uint32_t, kAccountStatCount> increments{};
    increments[kSeasonGamesPlayed] = isSeasonGame ? 1 : 0;
    increments[kSeasonGamesWon] = isSeasonGame && humanSideWon ? 1 : 0;
    increments[kExhibitionGamesPlayed] = isSeasonGame ? 0 : 1;
    for (const CounterStat& stat : kCounterStats)
        increments[stat.mStatID] = sums[stat.mCounter];
    return increments;
}

// mPlayerWins does not yet include this game, hence the + 1. In a series of 7, 7 / 2 + 1 gives 4
// wins needed, so the title falls when the player already had 3.
bool winsChampionship(const SeasonGameContext& context, bool humanSideWon)
{
    const SeriesStanding& series = context.mSeries;
    return context.mIsSeasonGame && context.mIsPlayoffs && series.mIsFinal && humanSideWon &&
           series.mPlayerWins + 1 >= series.mSeriesLength / 2 + 1;
}

// The statements' placeholders are filled by position in the batch, so values must be added in the
// order the statements were written. An exhibition game with 2 home runs makes four statements and
// the values 2, 1, 2, 3, 2, 3.
Game::DbQuery buildAccountStatsUpdate(const GameCounterSums& sums, const SeasonGameContext& context,
                                      bool humanSideWon)
{
    std::string sql;
    const bool championship = winsChampionship(context, humanSideWon);
    if (championship) {
        sql += kAwardsTable;
        for (const ChampionshipAward& award : kChampionshipAwards) {
            // The row text with three ten-digit numbers would still fit in 96 bytes.
            char row[96];
            std::snprintf(row, sizeof row, kAwardRow, award.mStatID, award.mRequiredGames, award.mRequiredEgo);
            sql += row;
        }
        sql += kAwardsEarned;
    }
    const std::array<uint32_t, kAccountStatCount> increments =
        accountStatIncrements(sums, context.mIsSeasonGame, humanSideWon);
    // kUpdateOrder leaves out 7 to 15, so the awards are written by their own statement alone.
    for (const uint32_t statID : kUpdateOrder) {
        if (increments[statID] != 0)
            sql += std::string(kMakeRow) + kAddIncrement;
    }
    Game::DbQuery query(sql.c_str());
    // The season ID comes first because the awards statement precedes the others and is the only
    // one that takes it; the table and its rows are plain text without placeholders.
    if (championship)
        query.addValue(context.mSeasonID);
    // Must walk the same order and skip the same zeros as the loop that wrote the SQL, or every
    // later value would land on the wrong placeholder. Per statistic, the first value is for the
    // insert, the other two for the update.
    for (const uint32_t statID : kUpdateOrder) {
        if (increments[statID] == 0)
            continue;
        query.addValue(statID);
        query.addValue(increments[statID]);
        query.addValue(statID);
    }
    return query;
}

void AccountStatistics::load(Game::DbComponent& database, const Game::DbDescriptor& save, Input::InputOwner* user)
{
    // Stored before the query goes out, so onAnswer finds the user however soon it runs. A second
    // load before the answer replaces the user of the first.
    mRequestingUser = user;
    database.query(save, Game::DbQuery(kLoadQuery), &AccountStatistics::onAnswer, this);
}

Plinth::PResult AccountStatistics::read(const Game::DbQueryResult& result)
{
    // Rows exist only for statistics that were once written, so old values must go first or they
    // would survive where the new table has no row.
    clear();
    Plinth::PResult read = Plinth::PE_OK;
    const int32_t idColumn = result.getColumnIndex("ID");
    const int32_t valueColumn = result.getColumnIndex("value");
    for (uint32_t row = 0; row < result.getRowCount(); ++row) {
        const int64_t id = result.getValueAt(row, idColumn).getInt64();
        // Tested on the signed 64-bit value, before the cast to size_t could turn a negative ID
        // into a huge index.
        if (id < 0 || id >= int64_t(kAccountStatCount)) {
            Plinth::PError::report(Plinth::PChannel::Error, kSkippedRow, static_cast<long long>(id));
            read = Plinth::PE_OUT_OF_RANGE;
            continue;
        }
        // If an ID came twice, the later row would win.
        mValues[size_t(id)] = int32_t(result.getValueAt(row, valueColumn).getInt64());
    }
    return read;
}

void AccountStatistics::onAnswer(const Game::DbQueryResult* result)
{
    if (result->mResult != Plinth::PE_OK) {
        Plinth::PError::report(Plinth::PChannel::Error, kFailedRead, int(result->mResult));
        clear();
        return;
    }
    // The result code is not needed here, as read has already reported each skipped row. The
    // source is raised even if some rows were skipped, but not for an empty table.
    read(*result);
    if (result->getRowCount() > 0)
        mLoaded.raise(mRequestingUser);
}

std::vector<AccountStatisticRow> accountStatisticRows(const AccountStatistics& statistics)
{
    std::vector<AccountStatisticRow> rows;
    for (const ListedStatistic& listed : kListedStatistics) {
        const int32_t value = statistics.value(listed.mStatID);
        // Attempts are not stored but summed: 7 stolen and 3 caught show as "10" attempts and "7
        // (70%)" stolen.
        const int32_t attempts = statistics.value(kBasesStolen) + statistics.value(kCaughtStealing);
        std::string text;
        switch (listed.mKind) {
        case RowKind::Plain:
            text = countText(value);
            break;
        case RowKind::StealAttempts:
            text = countText(attempts);
            break;
        case RowKind::ShareOfSeasonGames:
            text = countWithShare(value, statistics.value(kSeasonGamesPlayed));
            break;
        case RowKind::ShareOfAttempts:
            text = countWithShare(value, attempts);
            break;
        case RowKind::WhiffRate: {
            const int32_t against = statistics.value(kSwingsAgainst);
            char rate[32];
            // Swinging strikes over swings against: 3 of 12 gives "25%". The zero test keeps the
            // division from running, and the next line then replaces the text with a dash.
            std::snprintf(rate, sizeof rate, "%.0f%%", against == 0 ? 0.0 : 100.0 * double(value) / double(against));
            text = against == 0 ? "-" : rate;
            break;
        }
        }
        rows.push_back({listed.mLabel, text});
    }
    return rows;
}

} // namespace Vornak::dov
