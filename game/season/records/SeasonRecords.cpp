/*
 * Builds the queries that create a season, average its egos and store them, reads their answers,
 * and holds small rules used around starting or joining a season. The query builders run nothing
 * themselves: the caller executes them and passes the answer to the matching reader. Egos are
 * handled by index throughout, so their order must match the column order in the SQL texts.
 */
#include "game/season/records/SeasonRecords.h"

#include <algorithm>

#include "engine/core/containers/PStringBuilder.h"
#include "game/season/records/ScheduleGenerator.h"

namespace Vornak::dov {

namespace {

constexpr const char* kInsertSeason = " insert into seasons (teamID, playoffSeriesLength, battingEgo, baserunningEgo, "
                                      "pitchingEgo, fieldingEgo) values (%d, %d, %d, %d, %d, %d);";
// Joins results to scheduled games by ID, so a game without a stored result doesn't count. The
// team may be home or away, which is why its ID is bound twice.
constexpr const char* kSeasonAverageEgo =
    " select avg(season_game_results.minEgo) as ego from season_game_results, season_scheduled_games  WHERE "
    "season_game_results.ID = season_scheduled_games.ID AND  (season_scheduled_games.[awayTeamID] = :1 OR "
    "season_scheduled_games.[homeTeamID] = :2) AND  season_scheduled_games.seasonID = :3";
constexpr const char* kUpdateSeasonEgos =
    "update seasons set battingEgo=:1, baserunningEgo=:2, pitchingEgo=:3, fieldingEgo=:4 where ID=:5";

constexpr const char* kJoinWarning =
    "warning: season is currently being played at ego %d. Joining at ego %d will lower the season average ego and "
    "may prevent the unlocking of the DOV Master Trophy!";
// Below this average the trophy is out of reach anyway.
constexpr uint32_t kLargestUnguardedAverage = 79;

} // namespace

bool coopJoinWarning(uint32_t averageEgo, uint32_t joiningMinEgo, std::string& warning)
{
    // Both limits are strict. At an average of 80, joining at 79 warns and joining at 80 doesn't;
    // at an average of 79 no joining ego warns. The warning text is left untouched when the result
    // is false.
    if (joiningMinEgo >= averageEgo || averageEgo <= kLargestUnguardedAverage)
        return false;
    Plinth::PString text;
    warning = Plinth::PString::format(text, kJoinWarning, int32_t(averageEgo), int32_t(joiningMinEgo)).getText();
    return true;
}

bool confirmNewSeason(bool hasCurrentSeason, const std::function<bool(const char* question)>& ask)
{
    // The question is asked only when a season exists; otherwise the answer is true straight away.
    return !hasCurrentSeason || ask(kDeleteSeasonQuestion);
}

// Preselects each team's stored configuration. With listed IDs 4 and 9, a row naming 9 selects
// index 1. If several rows name one team, the last listed match wins.
void loadSeasonConfigurations(const Game::DbQueryResult& answer, std::span<ConfigurationSelector> selectors)
{
    const int32_t teamColumn = answer.getColumnIndex("teamID");
    const int32_t configurationColumn = answer.getColumnIndex("teamConfigurationID");
    for (uint32_t row = 0; row < answer.getRowCount(); ++row) {
        const int64_t teamID = answer.getValueAt(row, teamColumn).getInt64();
        const int64_t configurationID = answer.getValueAt(row, configurationColumn).getInt64();
        const auto selector = std::find_if(selectors.begin(), selectors.end(),
                                           [teamID](const ConfigurationSelector& s) { return s.mTeamID == teamID; });
        // Rows of teams without a selector are passed over.
        if (selector == selectors.end())
            continue;
        const auto& listed = selector->mConfigurationIDs;
        const auto found = std::find(listed.begin(), listed.end(), configurationID);
        // A configuration that is no longer listed leaves the selection as it was.
        if (found != listed.end())
            selector->mSelected = size_t(found - listed.begin());
    }
}

uint32_t smallestEgo(const Egos& egos) { return *std::min_element(egos.begin(), egos.end()); }

Plinth::PString writeNewSeason(int32_t teamID, uint32_t lengthIndex, const Egos& egos)
{
    const auto lengths = getSeasonLengths();
    // An index past the end takes the last length: with three lengths, index 7 becomes 2. The list
    // needs at least one entry for this to hold.
    const uint32_t seriesLength = lengths[std::min<size_t>(lengthIndex, lengths.size() - 1)].mPlayoffSeriesLength;
    Plinth::PStringBuilder text;
    Plinth::PString insert;
    text.append(" BEGIN TRANSACTION;");
    // Every season is deleted, not just the team's, so the table holds one row after the insert.
    // Delete and insert share a transaction, so that other readers don't see the table between the
    // two.
    text.append(" delete from seasons;");
    text.append(Plinth::PString::format(insert, kInsertSeason, teamID, int32_t(seriesLength), int32_t(egos[0]),
                                        int32_t(egos[1]), int32_t(egos[2]), int32_t(egos[3]))
                    .getText());
    text.append(" COMMIT TRANSACTION;");
    // Needs no WHERE, since the new season is the only row left. readNewSeasonID takes its answer.
    text.append(" SELECT ID from seasons;");
    Plinth::PString script;
    script.set(text.getText());
    return script;
}

bool readNewSeasonID(const Game::DbQueryResult& answer, int32_t& seasonID)
{
    // No row means no new season; seasonID then keeps its value.
    if (answer.getRowCount() == 0)
        return false;
    seasonID = int32_t(answer.getValue(0, "ID").getInt64());
    return true;
}

Game::DbQuery seasonAverageEgoQuery(int32_t teamID, int32_t seasonID)
{
    return Game::DbQuery(kSeasonAverageEgo, teamID, teamID, seasonID);
}

uint32_t onSeasonAverageEgo(const Game::DbQueryResult& answer, const Egos& egos)
{
    const Game::DbValue& ego = answer.getValue(0, "ego");
    // SQL's avg over no games gives one row holding null, so a null counts like a missing row: a
    // season without results starts from the smallest current ego.
    if (answer.getRowCount() == 0 || ego.isNull())
        return smallestEgo(egos);
    // The fraction is cut off, not rounded: 82.7 becomes 82.
    return uint32_t(float(ego.getReal()));
}

Game::DbQuery updateSeasonEgos(const Egos& egos, int32_t seasonID)
{
    Game::DbQuery query(kUpdateSeasonEgos);
    // Values bind in the order they are added: the four egos fill :1 to :4, so the season ID has
    // to come last as :5.
    for (const uint32_t ego : egos)
        query.addValue(ego);
    query.addValue(seasonID);
    return query;
}

} // namespace Vornak::dov
