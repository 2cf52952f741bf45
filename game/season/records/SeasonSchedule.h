#pragma once
// The season progress screen's in-memory picture of the schedule: one record per scheduled game,
// read from the schedule view, and the standings rule that every result applies.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/diagnostics/PResult.h"
#include "game/season/records/Standings.h"
#include "game/sql/DbQuery.h"
#include "game/sql/DbQueryResult.h"

namespace Vornak::dov {

// The series number of a regular-season game, whose column is null.
constexpr int32_t kRegularSeasonSeries = int32_t(0xBAD5E415u);

struct SeasonGameRecord {
    int32_t mGameID = 0;
    int32_t mHomeTeamID = 0;
    int32_t mAwayTeamID = 0;
    // Earlier games of the season of each team, played or not.
    int32_t mHomeGameNumber = 0;
    int32_t mAwayGameNumber = 0;
    bool mPlayed = false;
    int32_t mHomeRuns = 0;
    int32_t mAwayRuns = 0;
    std::string mProbableHomePitcherLastName;
    std::string mProbableHomePitcherFirstName;
    std::string mProbableAwayPitcherLastName;
    std::string mProbableAwayPitcherFirstName;
    int32_t mPlayoffSeriesNumber = kRegularSeasonSeries;
};

// :1 the season; the regular season in game order, or the playoffs by series then game.
Game::DbQuery scheduleQuery(int32_t seasonID, bool playoffs);

// Keeps the regular-season rows (no series given) or the rows of one series and replaces `games`
// with them; results of regular-season rows go into the standings. A row naming a team outside
// the standings is refused ("schedule names team <n>" reported): PE_OUT_OF_RANGE, games and
// standings unchanged.
Plinth::PResult readScheduleRows(const Game::DbQueryResult& result, std::vector<StandingsRecord>& standings,
                                 std::vector<SeasonGameRecord>& games, std::optional<int32_t> seriesNumber = {});

// The winner is the home team when it scored more, else the away team: a tie counts for the away
// team. PE_OUT_OF_RANGE (nothing changed) when a team of the game is outside the standings.
Plinth::PResult recordResult(SeasonGameRecord& game, std::vector<StandingsRecord>& standings, int32_t homeRuns,
                             int32_t awayRuns);

// The first game, in schedule order, that has not been played; null when the season is done.
const SeasonGameRecord* firstUnplayedGame(const std::vector<SeasonGameRecord>& games);

} // namespace Vornak::dov
