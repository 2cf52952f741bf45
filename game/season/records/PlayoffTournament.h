#pragma once
// The playoffs: the two best teams of each division meet in series 1 and 2, their winners in the
// final, series 0. Series are rebuilt from the playoff schedule at every load; this class decides
// when a series is decided, what the current round is, and writes the next round's games.
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "base/GlobalRandomState.h"
#include "engine/core/diagnostics/PResult.h"
#include "game/season/records/SeasonSchedule.h"
#include "game/season/records/Standings.h"
#include "game/sql/DbQuery.h"
#include "game/sql/DbQueryResult.h"

namespace Vornak::dov {

struct PlayoffSeries {
    // Team A is the home team of the first game, the better seed.
    int32_t teamA() const { return mGames.empty() ? 0 : mGames.front().mHomeTeamID; }
    int32_t teamB() const { return mGames.empty() ? 0 : mGames.front().mAwayTeamID; }
    // Wins of A and B over the played games, taken in order while they are played.
    std::pair<uint32_t, uint32_t> getWins() const;
    uint32_t needed() const { return mSeriesLength / 2 + 1; }
    bool isDecided() const;
    // 0 while undecided.
    int32_t winner() const;
    uint32_t played() const;
    // Played games won by the team, and by the series' other team.
    uint32_t countWins(int32_t teamID) const;
    uint32_t countOpponentWins(int32_t teamID) const;

    int32_t mSeriesNumber = 0;
    uint32_t mSeriesLength = 0;
    std::vector<SeasonGameRecord> mGames;
};

// The home team of each game seen from team A, for series of 3, 5 and 7.
bool isTeamAAtHome(uint32_t seriesLength, uint32_t gameIndex);

class PlayoffTournament {
public:
    static constexpr uint32_t kSeriesCount = 3;

    // Rebuilds the series from the playoff schedule answer. A row of a series outside the bracket
    // is reported and left out: PE_OUT_OF_RANGE, the other series read.
    Plinth::PResult read(const Game::DbQueryResult& playoffSchedule, std::vector<StandingsRecord>& standings,
                         uint32_t seriesLength);

    // The series of the current round: the lowest-numbered series with games and its round mates.
    std::vector<const PlayoffSeries*> currentRound() const;
    // The first series with games whose first game has the team; null for none.
    const PlayoffSeries* findSeriesOfTeam(int32_t teamID) const;
    const PlayoffSeries& getSeries(uint32_t seriesNumber) const { return mSeries[seriesNumber % kSeriesCount]; }
    bool hasGames() const;
    // A stored game of a series shown played with its runs, and a series it decides without its
    // unplayed games, as the store leaves it; PE_NOT_FOUND for a game of no series.
    Plinth::PResult revealResult(const SeasonGameRecord& game, int32_t homeRuns, int32_t awayRuns);
    // The final's winner once it is decided, else 0.
    int32_t champion() const;

    // The games of one series at once, one insert each, stadiums from a fresh bag.
    static std::vector<Game::DbQuery> scheduleSeries(int32_t seasonID, int32_t seriesNumber,
                                                     const std::array<int32_t, 2>& teams, uint32_t seriesLength,
                                                     RandomState& random);
    // Series 1 and 2 from the standings; madePlayoffs tells whether the player's team is in.
    static std::vector<Game::DbQuery> seedPlayoffs(int32_t seasonID, std::span<const StandingsRecord> standings,
                                                   int32_t playerTeamID, uint32_t seriesLength, RandomState& random,
                                                   bool& madePlayoffs);
    // The next round once every series of the current one is decided; nothing otherwise. The
    // better of two winners by the standings order is team A. PE_OUT_OF_RANGE (nothing) when a
    // winner is outside the standings.
    Plinth::PResult advanceBracket(int32_t seasonID, uint32_t seriesLength, std::span<const StandingsRecord> standings,
                                   RandomState& random, std::vector<Game::DbQuery>& queries) const;

private:
    static Plinth::PResult checkSeriesNumbers(const Game::DbQueryResult& playoffSchedule);

    std::array<PlayoffSeries, kSeriesCount> mSeries;
};

Game::DbQuery deleteUnplayedSeriesGames(int32_t seasonID, int32_t seriesNumber);

} // namespace Vornak::dov
