/*
 * Reads the schedule view into game records and keeps the standings in step with the results. A
 * query from scheduleQuery gives the rows, readScheduleRows turns them into records, and the
 * regular-season results among them go through recordResult, the same rule a newly played game
 * uses. Team IDs start at 1 and serve as positions in the standings, so they are checked before
 * use. Results are added to whatever the standings already hold, so reading the same schedule
 * twice into the same standings counts each result twice.
 */
#include "game/season/records/SeasonSchedule.h"

#include <algorithm>

#include "engine/core/containers/PString.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"

namespace Vornak::dov {

namespace {

// The text ends without a semicolon because one of the two filters below is appended to it. The
// column names must match those ScheduleColumns looks up.
constexpr const char* kScheduleSelect =
    "select gameID,       homeTeamID,       awayTeamID,       homeRunsScored,       awayRunsScored,       "
    "probableHomePitcherFirstName,       probableHomePitcherLastName,       probableAwayPitcherFirstName,       "
    "probableAwayPitcherLastName,       homeGameNumber,       awayGameNumber,       playoffSeriesNumber from "
    "v_season_schedule schedule";
constexpr const char* kRegularSeasonFilter = " where playoffSeriesNumber is null and seasonID = :1 order by gameID;";
constexpr const char* kPlayoffsFilter =
    " where playoffSeriesNumber is not null and seasonID = :1 order by playoffSeriesNumber, gameID;";

// With 30 records, IDs 1 to 30 pass while 0 and 31 fail. The lower bound is tested first because a
// negative ID would wrap to a huge number in the cast.
bool isTeamOf(const std::vector<StandingsRecord>& standings, int32_t teamID)
{
    return teamID >= 1 && size_t(teamID) <= standings.size();
}

// Finds the column positions by name once per answer, so the row loop does not repeat the search
// and the order of the select list does not matter.
struct ScheduleColumns {
    explicit ScheduleColumns(const Game::DbQueryResult& result)
        : gameID(result.getColumnIndex("gameID")), homeTeamID(result.getColumnIndex("homeTeamID")),
          awayTeamID(result.getColumnIndex("awayTeamID")), homeRuns(result.getColumnIndex("homeRunsScored")),
          awayRuns(result.getColumnIndex("awayRunsScored")),
          homeFirst(result.getColumnIndex("probableHomePitcherFirstName")),
          homeLast(result.getColumnIndex("probableHomePitcherLastName")),
          awayFirst(result.getColumnIndex("probableAwayPitcherFirstName")),
          awayLast(result.getColumnIndex("probableAwayPitcherLastName")),
          homeGameNumber(result.getColumnIndex("homeGameNumber")),
          awayGameNumber(result.getColumnIndex("awayGameNumber")),
          series(result.getColumnIndex("playoffSeriesNumber"))
    {
    }
    int32_t gameID, homeTeamID, awayTeamID, homeRuns, awayRuns, homeFirst, homeLast, awayFirst, awayLast,
        homeGameNumber, awayGameNumber, series;
};

} // namespace

Game::DbQuery scheduleQuery(int32_t seasonID, bool playoffs)
{
    Plinth::PString sql;
    return Game::DbQuery(
        Plinth::PString::format(sql, "%s%s", kScheduleSelect, playoffs ? kPlayoffsFilter : kRegularSeasonFilter)
            .getText(),
        seasonID);
}

Plinth::PResult readScheduleRows(const Game::DbQueryResult& result, std::vector<StandingsRecord>& standings,
                                 std::vector<SeasonGameRecord>& games, std::optional<int32_t> seriesNumber)
{
    const ScheduleColumns columns(result);
    const auto cell = [&result](uint32_t row, int32_t column) -> const Game::DbValue& {
        return result.getValueAt(row, column);
    };
    // Rows collect here first, so a refusal halfway through leaves the caller's games as they
    // were.
    std::vector<SeasonGameRecord> kept;
    for (uint32_t row = 0; row < result.getRowCount(); ++row) {
        const Game::DbValue& series = cell(row, columns.series);
        // An absent series number asks for the regular season, which is why it is optional: 0
        // stays usable as a series. Skipped rows are not checked for valid teams.
        if (seriesNumber ? (series.isNull() || series.getInt64() != *seriesNumber) : !series.isNull())
            continue;
        SeasonGameRecord game;
        game.mGameID = int32_t(cell(row, columns.gameID).getInt64());
        game.mHomeTeamID = int32_t(cell(row, columns.homeTeamID).getInt64());
        game.mAwayTeamID = int32_t(cell(row, columns.awayTeamID).getInt64());
        for (const int32_t team : {game.mHomeTeamID, game.mAwayTeamID}) {
            if (!isTeamOf(standings, team)) {
                Plinth::PError::report(Plinth::PChannel::Error, "schedule names team %d\n", int(team));
                return Plinth::PE_OUT_OF_RANGE;
            }
        }
        game.mHomeGameNumber = int32_t(cell(row, columns.homeGameNumber).getInt64());
        game.mAwayGameNumber = int32_t(cell(row, columns.awayGameNumber).getInt64());
        game.mPlayoffSeriesNumber = series.isNull() ? kRegularSeasonSeries : int32_t(series.getInt64());
        // Null home runs mark a game without a result. Only such a game gets its probable
        // pitchers, and only a game with a result gets runs, so the fields of the other kind keep
        // their defaults.
        if (cell(row, columns.homeRuns).isNull()) {
            game.mProbableHomePitcherFirstName = cell(row, columns.homeFirst).getText();
            game.mProbableHomePitcherLastName = cell(row, columns.homeLast).getText();
            game.mProbableAwayPitcherFirstName = cell(row, columns.awayFirst).getText();
            game.mProbableAwayPitcherLastName = cell(row, columns.awayLast).getText();
        } else {
            game.mHomeRuns = int32_t(cell(row, columns.homeRuns).getInt64());
            game.mAwayRuns = int32_t(cell(row, columns.awayRuns).getInt64());
            game.mPlayed = true;
        }
        kept.push_back(std::move(game));
    }
    // Results are applied only after every kept row has passed the team check, which keeps the
    // standings unchanged on a refusal. Playoff results never enter them.
    if (!seriesNumber) {
        for (SeasonGameRecord& game : kept) {
            if (game.mPlayed)
                recordResult(game, standings, game.mHomeRuns, game.mAwayRuns);
        }
    }
    games = std::move(kept);
    return Plinth::PE_OK;
}

// A 5-3 home win adds 5 scored and 3 allowed to the home team and the reverse to the away team.
// There is no check that the game is still unplayed, so a second call for the same game counts it
// again.
Plinth::PResult recordResult(SeasonGameRecord& game, std::vector<StandingsRecord>& standings, int32_t homeRuns,
                             int32_t awayRuns)
{
    if (!isTeamOf(standings, game.mHomeTeamID) || !isTeamOf(standings, game.mAwayTeamID))
        return Plinth::PE_OUT_OF_RANGE;
    StandingsRecord& home = standings[size_t(game.mHomeTeamID - 1)];
    StandingsRecord& away = standings[size_t(game.mAwayTeamID - 1)];
    home.mRunsScored += homeRuns;
    home.mRunsAllowed += awayRuns;
    away.mRunsScored += awayRuns;
    away.mRunsAllowed += homeRuns;
    const bool homeWon = awayRuns < homeRuns;
    StandingsRecord& winner = homeWon ? home : away;
    StandingsRecord& loser = homeWon ? away : home;
    ++winner.mWins;
    ++loser.mLosses;
    // Head-to-head wins are indexed by the loser's own mTeamID, which must agree with its place in
    // the standings. A list too short for that opponent is left alone.
    const size_t opponent = size_t(loser.mTeamID - 1);
    if (opponent < winner.mHeadToHeadWins.size())
        ++winner.mHeadToHeadWins[opponent];
    game.mHomeRuns = homeRuns;
    game.mAwayRuns = awayRuns;
    game.mPlayed = true;
    return Plinth::PE_OK;
}

// The pointer refers into the vector and is lost when the games are replaced or the vector grows.
const SeasonGameRecord* firstUnplayedGame(const std::vector<SeasonGameRecord>& games)
{
    const auto found = std::find_if(games.begin(), games.end(), [](const SeasonGameRecord& game) { return !game.mPlayed; });
    return found == games.end() ? nullptr : &*found;
}

} // namespace Vornak::dov
