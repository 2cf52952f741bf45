#pragma once
// The writes that store season games: a batch of quick-simulated games with their results, pitch
// counts and the teams' new season totals, and the statements of a game the player leaves or
// finishes. Each builder answers the queries in the order the database must run them.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "base/ImmediateSource.h"
#include "game/season/records/SeasonGameSetup.h"
#include "game/season/records/SimulatedSeasonGame.h"
#include "game/season/statistics/SeasonStatistics.h"
#include "game/season/teams/MatchTeam.h"
#include "game/sql/DbQuery.h"

namespace Vornak::dov {

// Results first, then each game's pitch counts while its batches are added to the totals read
// before the step, then each loaded team's totals once, in team order.
std::vector<Game::DbQuery> storeSimulatedGames(std::span<const std::unique_ptr<SimulatedSeasonGame>> jobs,
                                               const TeamStatisticsCache& cache, uint32_t minEgo);

// A player who leaves a game he is not losing loses it 1-0 (0-1 at home); one who is behind
// keeps the real score. Home runs first.
std::pair<int32_t, int32_t> forfeitScore(int32_t homeRuns, int32_t awayRuns, bool playerIsHome);
Game::DbQuery updateGameResultQuery(int32_t homeRuns, int32_t awayRuns, uint32_t starPoints, uint32_t minEgo,
                                    int32_t gameID);
// The series of the game is decided: its games without a result go.
Game::DbQuery deleteRestOfSeries(int32_t gameID);

// The player's team won the game: a tie counts for the away team, as in the standings.
bool playerWinsGame(bool playerIsHome, int32_t homeRuns, int32_t awayRuns);

// The match as the store reads it: both sides and the scoreboard, and each side's statistics
// with this game's counters added to the season totals the match started from.
struct MatchOutcome {
    MatchTeamRef mHome;
    MatchTeamRef mAway;
    int32_t mHomeRuns = 0;
    int32_t mAwayRuns = 0;
    std::array<CumulativeStatistics, 2> mSeasonTotals;
};

// When a match starts: the game stands as a 1-0 loss of the player's team until it ends, and a
// line-up the player changed before it is saved. Empty when no local player plays either side.
std::vector<Game::DbQuery> recordProvisionalResult(const SeasonGameContext& context, const MatchTeam& home,
                                                   const MatchTeam& away);
// When the player leaves a running game: the forfeit score, the end of a series the opponent
// wins by it, and both sides' statistics, ending with the writes' barrier. When no local player
// plays either side nothing is stored and, with no barrier to answer, the completion is raised
// with true at once.
std::vector<Game::DbQuery> recordForfeit(const SeasonGameContext& context, const MatchOutcome& match,
                                         Event::ImmediateSource<bool>* completion = nullptr);

struct FinishedGameScore {
    uint32_t mMinEgo = 0;
    uint32_t mHighestMinEgo = 0;
    uint32_t mStarPoints = 0;
};
// When humans play one side only: the lowest and highest of the human slots' smallest egos (99
// and 0 without one) and the star points of the human side; otherwise the score stays as given.
void scoreFinishedGame(const MatchTeam& home, const MatchTeam& away,
                       const std::function<uint32_t(const MatchTeam&)>& sideStarPoints, FinishedGameScore& score);
// At the normal end of a season game: the real score, the end of a series this game decides, and
// both sides' statistics. Nothing for another kind of match.
std::vector<Game::DbQuery> recordFinishedGame(const SeasonGameContext& context, const MatchOutcome& match,
                                              const FinishedGameScore& score);

} // namespace Vornak::dov
