#pragma once
// The season progress screen's logic: it loads its season, sets up the player's next game, takes
// the playoffs' steps and simulates the computer's games through its entity's database component,
// each read in the screen's order, and hands every answer to the season's picture, the game's
// set-up or the simulation step as it arrives.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "base/GlobalRandomState.h"
#include "game/season/records/SeasonDatabaseLogic.h"
#include "game/season/records/SeasonGameSetup.h"
#include "game/season/records/SeasonProgress.h"
#include "game/season/records/SeasonSimulationStep.h"

namespace Vornak::dov {

class SeasonProgressLogic : public SeasonDatabaseLogic {
public:
    PLINTH_REFLECTED_CLASS(SeasonProgressLogic);

    // Stores the season and the holder and issues the load; the picture is whole once the
    // entity's queries are all answered.
    void openSeason(int32_t seasonID, const MatchTeamRef& holder);

    // Asks for the game's set-up and, once it is answered, both line-ups and their pitch counts;
    // the set-up is whole once the entity's queries are all answered.
    void setUpGame(int32_t gameID, const MatchTeamRef& playerHolder, const std::optional<SeriesStanding>& series,
                   const std::array<OpponentContext, 2>& contexts);

    // Seeds the playoffs or schedules their next round when the step calls for it, and reads the
    // playoff schedule again after those writes; the writes' first failing code is the write result,
    // the read's joins the progress' load result. The decision is taken at once.
    PlayoffStepDecision nextPlayoffStep(RandomState& random);

    // Plays the games one after another as simulateGames does on a connection. The first game's
    // reads are asked alone; once it is played, a regular-season run asks every other game's reads
    // together, while a playoff step asks each game's once the one before is played (a series its
    // games decide skips the rest). The step is whole once the entity's queries are all answered.
    // The cache, the game records, the tournament and the random state must outlive it.
    void simulateGames(TeamStatisticsCache& cache, std::span<const SeasonGameRecord* const> games, RandomState& random,
                       const PlayoffTournament* tournament = nullptr);

    const SeasonProgress& getProgress() const { return mProgress; }
    // For the presentation, which reveals the stored games one by one.
    SeasonProgress& getProgress() { return mProgress; }
    const SeasonGameSetup& getGameSetup() const { return mGameSetup; }
    // The first failing step's code since setUpGame.
    Plinth::PResult getGameSetupResult() const { return mGameSetupResult; }
    // The jobs played since simulateGames, and the first failing step's code.
    const SimulationStepResult& getSimulationStep() const { return mSimulation.mStep; }

private:
    using Answer = void (SeasonProgressLogic::*)(const Game::DbQueryResult*);

    template <SeasonProgress::LoadRead read>
    void onLoadAnswer(const Game::DbQueryResult* answer);
    void issue(const SeasonProgress::PendingRead& read);
    void onGameSetUp(const Game::DbQueryResult* answer);
    // The modifier system, read before the line-ups that resolve their loadouts in it.
    void loadModifiers();
    // Read groups: a side's line-up reads (0 home, 1 away) or a simulated game's reads.
    static constexpr uint32_t kSimulationReads = 2;
    template <uint32_t group, uint32_t step>
    void onStepRead(const Game::DbQueryResult* answer);
    template <uint32_t group, uint32_t... steps>
    static constexpr std::array<Answer, sizeof...(steps)> stepAnswers(std::integer_sequence<uint32_t, steps...>);
    // Asks the reads of up to `count` further games of the run, queued together.
    void askForGames(uint32_t count);

    struct SimulationRun {
        TeamStatisticsCache* mCache = nullptr;
        std::vector<const SeasonGameRecord*> mGames;
        uint32_t mNextGame = 0;
        const PlayoffTournament* mTournament = nullptr;
        RandomState* mRandom = nullptr;
        SimulationStepResult mStep;
    };

    SeasonProgress mProgress;
    SeasonGameSetup mGameSetup;
    std::array<OpponentContext, 2> mContexts{};
    Plinth::PResult mGameSetupResult = Plinth::PE_OK;
    SimulationRun mSimulation;
};

} // namespace Vornak::dov
