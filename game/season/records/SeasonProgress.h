#pragma once
// The season progress screen's picture of its season: the season row, the standings, the
// regular-season games and the playoff bracket, rebuilt from the save at every load; and the
// decision taken after every load or result: play the player's next game, simulate computer
// games, start the playoffs or show the end.
#include <cstdint>
#include <optional>
#include <vector>

#include "base/GlobalRandomState.h"
#include "engine/core/diagnostics/PResult.h"
#include "events/GameEvents.h"
#include "game/season/records/PlayoffTournament.h"
#include "game/season/records/SeasonGameSetup.h"
#include "game/season/records/SeasonSchedule.h"
#include "game/season/records/Standings.h"
#include "game/season/teams/MatchTeam.h"
#include "game/sql/DbConnection.h"
#include "game/sql/DbQuery.h"

namespace Vornak::dov {

enum class SeasonStep {
    None,
    RegularSeasonProgress,
    RegularSeasonSim,
    PlayoffStart,
    PlayoffSimGames,
    PlayoffProgress,
};

struct PlayoffStepDecision {
    SeasonStep mStep = SeasonStep::None;
    // Each undecided series of the round is simulated up to this many played games.
    uint32_t mTarget = 0;
    // For the trophy logic, when this step started the playoffs.
    std::optional<PlayoffsStarting> mPlayoffsStarting;
    // The first failing write or read of the step; the decision is taken all the same.
    Plinth::PResult mResult = Plinth::PE_OK;
    // The seeding or the next round's games; the playoff schedule is read again after them.
    std::vector<Game::DbQuery> mWrites;
    bool mReloadPlayoffs = false;
};

Game::DbQuery seasonRowQuery(int32_t seasonID);

// The answer to the current-season select: false when the save holds no season. Otherwise the
// season's ID, and the holder takes its egos (remembered for the player), the answering user's
// index, the player's configuration and team.
bool onCurrentSeason(const Game::DbQueryResult& result, uint32_t userIndex, MatchTeam& holder, int32_t& seasonID);

class SeasonProgress {
public:
    // The reads of a load, in the screen's order; the average ego is asked by the season row's answer.
    enum class LoadRead { StadiumReassignment, SeasonRow, Teams, Playoffs, RegularSeason, AverageEgo };
    struct PendingRead {
        LoadRead mRead;
        Game::DbQuery mQuery;
    };

    // Starts a load of the season for the holder: the reads to issue, in order.
    std::vector<PendingRead> beginLoad(int32_t seasonID, const MatchTeamRef& holder);
    // Takes one read's answer, in issue order; a read it asks for follows every read issued before.
    std::optional<PendingRead> onLoadAnswer(LoadRead read, const Game::DbQueryResult& answer);
    // The first failing read's code since beginLoad (the stadium reassignment's is ignored).
    Plinth::PResult getLoadResult() const { return mLoadResult; }

    // In the screen's order: the stadium reassignment (its outcome ignored), the season row, which
    // names the holder's team and configuration, the teams, the playoff schedule, the regular
    // season, then the season average ego. The first failing read's code; a season row that is
    // not exactly one row keeps the previous season values.
    Plinth::PResult loadSeason(Game::DbConnection& connection, int32_t seasonID, const MatchTeamRef& holder);
    Plinth::PResult reloadPlayoffs(Game::DbConnection& connection);

    // Where a load leaves the screen: the playoffs when a series is under way, else the regular
    // season's next step, else the start of the playoffs.
    SeasonStep stepAfterLoad() const;
    // The player's next game, or the computer games before it; None once the regular season is over.
    SeasonStep nextRegularSeasonStep() const;
    // Seeds the playoffs when none are scheduled and advances the bracket when a round is over.
    PlayoffStepDecision nextPlayoffStep(Game::DbConnection& connection, RandomState& random);
    // The same decision with its writes and the reload left to the caller; the event names no connection.
    PlayoffStepDecision planPlayoffStep(RandomState& random);
    // The played games each undecided series of the round catches up to: those of the player's
    // series while it is undecided, else the whole series length.
    uint32_t playoffSimulationTarget() const;
    // A simulated game stored in the save joins the picture: played with its runs and, in the regular
    // season, counted in the standings. PE_NOT_FOUND for a game the picture does not hold.
    Plinth::PResult revealSimulatedResult(const SeasonGameRecord& game, int32_t homeRuns, int32_t awayRuns);
    // The playoff schedule's read, answered through onLoadAnswer.
    PendingRead playoffsRead() const;

    // The player's series as it stands, none when his team has no series.
    std::optional<SeriesStanding> playerSeriesStanding() const;
    // The smallest of the player's four egos now: what simulated games are stored with.
    uint32_t currentMinEgo() const;

    int32_t getSeasonID() const { return mSeasonID; }
    int32_t getTeamID() const { return mTeamID; }
    int32_t getTeamConfigurationID() const { return mTeamConfigurationID; }
    uint32_t getSeriesLength() const { return mSeriesLength; }
    uint32_t getAverageEgo() const { return mAverageEgo; }
    bool madePlayoffs() const { return mMadePlayoffs; }
    const std::vector<StandingsRecord>& getStandings() const { return mStandings; }
    const std::vector<SeasonGameRecord>& getGames() const { return mGames; }
    const PlayoffTournament& getTournament() const { return mTournament; }

private:
    bool readSeasonRow(const Game::DbQueryResult& result);

    int32_t mSeasonID = 0;
    int32_t mTeamID = 0;
    int32_t mTeamConfigurationID = 0;
    uint32_t mSeriesLength = 0;
    uint32_t mAverageEgo = 0;
    bool mMadePlayoffs = false;
    Plinth::PResult mLoadResult = Plinth::PE_OK;
    MatchTeamRef mHolder;
    std::vector<StandingsRecord> mStandings;
    std::vector<SeasonGameRecord> mGames;
    PlayoffTournament mTournament;
};

} // namespace Vornak::dov
