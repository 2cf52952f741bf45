/*
 * Builds the top-ten query for a chosen leader category and copies its answer into rows. One
 * constant table drives both halves: leaderStatement takes the view, column, qualifier and sort
 * direction from it, and onLeadersLoaded uses the same entry to find the value column. LeaderGrid
 * links them through mCategory, so an answer must belong to the latest request.
 */
#include "game/season/statistics/LeagueLeaders.h"

#include "engine/core/diagnostics/PResult.h"

namespace Vornak::dov {

namespace {

constexpr const char* kBatting = "v_season_stats_batting";
constexpr const char* kPitching = "v_season_stats_pitching";
// The qualifiers are spliced in right after the column name, so each must read on from it:
// "homeruns > 0", or "ERA NOT NULL and inningsPitchedPerGame >= 1.0". The per-game minimums keep
// players with little playing time out of the rate categories.
constexpr const char* kCounted = "> 0";
constexpr const char* kRegularBatter = "NOT NULL and plateAppearancesPerGame >= 3.1";
constexpr const char* kRegularPitcher = "NOT NULL and inningsPitchedPerGame >= 1.0";
constexpr const char* kSeason = "seasonID";

// The position in this array is the category number callers pass, so reordering entries changes
// what a number selects. The ascending flag marks the columns where a lower figure ranks higher,
// such as ERA.
constexpr LeaderCategory kCategories[] = {
    {kBatting, "battingAverage", LeaderFormat::Average, kRegularBatter, false, kSeason},
    {kBatting, "homeruns", LeaderFormat::Integer, kCounted, false, kSeason},
    {kBatting, "rbi", LeaderFormat::Integer, kCounted, false, kSeason},
    {kBatting, "onBasePct", LeaderFormat::Average, kRegularBatter, false, kSeason},
    {kBatting, "sluggingPct", LeaderFormat::Average, kRegularBatter, false, kSeason},
    {kBatting, "onBasePlusSlugging", LeaderFormat::Average, kRegularBatter, false, "stats.[seasonID]"},
    {kBatting, "hits", LeaderFormat::Integer, kCounted, false, kSeason},
    {kBatting, "extraBaseHits", LeaderFormat::Integer, kCounted, false, kSeason},
    {kBatting, "strikeOuts", LeaderFormat::Integer, kCounted, false, kSeason},
    {kBatting, "runs", LeaderFormat::Integer, kCounted, false, kSeason},
    {kBatting, "stolenBases", LeaderFormat::Integer, kCounted, false, kSeason},
    {kBatting, "caughtStealing", LeaderFormat::Integer, kCounted, false, kSeason},
    {kPitching, "wins", LeaderFormat::Integer, kCounted, false, kSeason},
    {kPitching, "ERA", LeaderFormat::TwoDecimal, kRegularPitcher, true, kSeason},
    {kPitching, "saves", LeaderFormat::Integer, kCounted, false, kSeason},
    {kPitching, "WHIP", LeaderFormat::TwoDecimal, kRegularPitcher, true, kSeason},
    {kPitching, "opponent_AVG", LeaderFormat::Average, kRegularPitcher, true, kSeason},
    {kPitching, "strikeOuts", LeaderFormat::Integer, kCounted, false, kSeason},
    {kPitching, "strikeouts_9", LeaderFormat::TwoDecimal, kRegularPitcher, false, kSeason},
    {kPitching, "baseOnBalls_9", LeaderFormat::TwoDecimal, kRegularPitcher, true, kSeason},
    {kPitching, "strikeoutsPerWalk", LeaderFormat::TwoDecimal, kRegularPitcher, false, kSeason},
};

} // namespace

std::span<const LeaderCategory> getLeaderCategories() { return kCategories; }

std::string leaderStatement(uint32_t category)
{
    if (category >= std::size(kCategories))
        return {};
    const LeaderCategory& c = kCategories[category];
    const std::string column = c.mColumn;
    // Column and view names cannot be bound as parameters, so they are joined in as text from the
    // constant table; only season and phase are bound. The alias "stats" is what the one qualified
    // season column refers to. Names are sorted before the limit applies, so they also decide
    // which tied players make the ten.
    return "select      " + column + ",      teamID, firstName, lastName from " + c.mView + " stats where " +
           c.mSeasonColumn + " = :1 and isPlayoffs = :2 and " + column + " " + c.mQualifier + " order by " + column +
           (c.mAscending ? " asc" : " desc") + ", lastName collate NOCASE asc, firstName collate NOCASE asc limit 10;";
}

Game::DbQuery LeaderGrid::request(uint32_t category, int32_t seasonID, bool isPlayoffs)
{
    // Kept even when out of range; the statement is then empty and onLeadersLoaded ignores the
    // answer.
    mCategory = category;
    return Game::DbQuery(leaderStatement(category).c_str(), seasonID, isPlayoffs ? 1 : 0);
}

void LeaderGrid::onLeadersLoaded(const Game::DbQueryResult& answer)
{
    // The range test protects the table lookup below, since request stores the category unchecked.
    if (answer.mResult != Plinth::PE_OK || mCategory >= std::size(kCategories))
        return;
    const int32_t value = answer.getColumnIndex(kCategories[mCategory].mColumn);
    const int32_t team = answer.getColumnIndex("teamID");
    const int32_t first = answer.getColumnIndex("firstName");
    const int32_t last = answer.getColumnIndex("lastName");
    // Resets every row to its defaults, so nothing of the previous category remains; a successful
    // answer without rows empties the list.
    mRows.assign(answer.getRowCount(), LeaderRow());
    for (uint32_t row = 0; row < answer.getRowCount(); ++row) {
        LeaderRow& leader = mRows[row];
        leader.mTeamID = int32_t(answer.getValueAt(row, team).getInt64());
        leader.mFirstName = answer.getValueAt(row, first).getText();
        leader.mLastName = answer.getValueAt(row, last).getText();
        // Kept as a database value, not text, so a null stays distinguishable; the category's
        // format is not applied here.
        leader.mValue = answer.getValueAt(row, value);
    }
}

} // namespace Vornak::dov
