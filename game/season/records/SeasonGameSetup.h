#pragma once
// The set-up of the player's next season game: the query that describes it, the opponent's side
// made for the computer, the day's starters and the recent pitch counts that tire the pitchers,
// and the program-wide context of the season game being played, which storing its result reads.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/diagnostics/PResult.h"
#include "game/season/records/PlayoffTournament.h"
#include "game/season/teams/MatchTeam.h"
#include "game/sql/DbConnection.h"
#include "game/sql/DbQuery.h"
#include "game/sql/DbQueryResult.h"

namespace Vornak::dov {

// Where a playoff series stands before the player's next game of it.
struct SeriesStanding {
    bool mIsFinal = false;
    uint32_t mPlayerWins = 0;
    uint32_t mOpponentWins = 0;
    uint32_t mSeriesLength = 0;
};

struct SeasonGameContext {
    bool mIsSeasonGame = false;
    int32_t mSeasonID = 0;
    int32_t mGameID = 0;
    MatchTeamRef mPlayerHolder;
    // All zero for a regular-season game.
    bool mIsPlayoffs = false;
    SeriesStanding mSeries;
};

SeasonGameContext& getSeasonGameContext();

// The player's wins and the opponent's in the series so far.
SeriesStanding seriesStandingOf(const PlayoffSeries& series, int32_t playerTeamID);

// Makes the holder the context's player holder and sets the series fields (a playoff game) or
// clears them; answers the set-up query of the game.
Game::DbQuery startSeasonGame(int32_t gameID, const MatchTeamRef& playerHolder,
                              const std::optional<SeriesStanding>& series);

struct SeasonGameSetup {
    MatchTeamRef mHome;
    MatchTeamRef mAway;
    // Earlier scheduled games of each team: the day's starter is rotation slot number mod 3.
    int32_t mHomeGameNumber = 0;
    int32_t mAwayGameNumber = 0;
    int32_t mStadiumID = 0;
    std::string mStadiumScene;
    uint32_t mInnings = 9;
    std::string mSeriesLengthText;
};

// The set-up answer: the opponent gets a new computer side for the player's user, the player's
// holder takes the other side, and the context names the game. PE_NOT_FOUND without a row
// (context untouched, no game); PE_INVALID_ARGUMENT when no holder was given to startSeasonGame.
Plinth::PResult onSeasonGameSetup(const Game::DbQueryResult& result, SeasonGameSetup& setup);

// Every pitcher of the team for each earlier stored game of the team, newest game first, 0
// pitches where he did not pitch.
Game::DbQuery recentPitchCountsQuery(int32_t gameID, int32_t teamID);

// What each side's players face: for mode 0 both sides are rated against each other, for mode 1
// (a season game) only the computer's side, otherwise neither. A side's context carries the level
// of the local user on the other side as levelFraction gives it (0 for none).
std::array<OpponentContext, 2> opponentContexts(uint32_t mode, float difficulty, float homeUserLevel01,
                                                float awayUserLevel01, bool homeIsComputer, bool awayIsComputer);

// What follows the set-up answer, in the queue order the line-ups' loads give it: each side's four
// line-up reads (home first) with its day's starter, each side's recent pitch counts, then each
// side's barrier, so a line-up's skills are computed with its pitchers' fatigue. A read's step is
// the line-up's own (0 to 3 the reads, 4 the barrier); 5 is the pitch counts.
struct SideRead {
    uint32_t mSide = 0;
    uint32_t mStep = 0;
    Game::DbQuery mQuery;
};
constexpr uint32_t kPitchCountsStep = Lineup::kLoadSteps;
constexpr uint32_t kSideReadSteps = kPitchCountsStep + 1;
std::vector<SideRead> beginSideReads(const SeasonGameSetup& setup, const std::array<OpponentContext, 2>& contexts);
// Hands one read's answer to its side; the line-up completes with its barrier. The answer's code.
Plinth::PResult onSideAnswer(const SeasonGameSetup& setup, uint32_t side, uint32_t step,
                             const Game::DbQueryResult& answer);

// The whole road on one connection: the set-up query and its answer, both line-ups loaded with
// their day's starters (home first) and tired by their recent pitch counts. The first failing
// step's code.
Plinth::PResult setUpSeasonGame(Game::DbConnection& connection, int32_t gameID, const MatchTeamRef& playerHolder,
                                const std::optional<SeriesStanding>& series,
                                const std::array<OpponentContext, 2>& contexts, SeasonGameSetup& setup);

} // namespace Vornak::dov
