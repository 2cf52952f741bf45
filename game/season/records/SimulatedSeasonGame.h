#pragma once
// The quick simulation of a game between computer teams: plate appearance by plate appearance
// from three batting ratings of each batter and three pitching ratings of each pitcher, drawing
// from the shared random state in a fixed order, so one counter value always gives one game. It
// fills the same counters a played game does and writes short texts of the scoring plays.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/GlobalRandomState.h"
#include "engine/core/diagnostics/PResult.h"
#include "game/season/records/SeasonSchedule.h"
#include "game/season/statistics/PerformanceStatistics.h"
#include "game/season/teams/Lineup.h"
#include "game/sql/DbConnection.h"

namespace Vornak::dov {

// Side 0 is the home team, side 1 the away team.
constexpr uint32_t kHomeSide = 0;
constexpr uint32_t kAwaySide = 1;
constexpr uint32_t kRegulationInnings = 9;

struct SimulationEventText {
    std::string mText;
    uint32_t mBattingTeam = 0;
    int32_t mInning = 0;
    bool mTopHalf = false;
    int32_t mHomeRuns = 0;
    int32_t mAwayRuns = 0;
};

struct SimulatedGameState {
    std::array<Lineup*, 2> mLineups{};
    std::array<int32_t, 2> mRuns{};
    std::array<CumulativeStatistics, 2> mStatistics;
    std::vector<SimulationEventText> mEventTexts;
};

// The model's rules for pitching changes and decisions, apart from the draws that apply them.
// The chance that a bench closer comes in as a half begins: from the ninth inning (inning counts
// from 0) with his side ahead by 1 to 3 or behind by 1.
float closerEntryChance(uint32_t inning, int32_t lead);
// The chance that the pitcher is relieved: a starter tires from 60 pitches on, any other from 20.
float reliefChance(uint32_t pitches, bool isStarter);
// One side's decisions at the end: the starter's win or loss by two runs or more; the finisher's
// complete game (and shutout) when he is the starter, else his save for a lead of 1 to 3; and
// his game finished.
void decideSide(PitchingStatistics& starter, PitchingStatistics& finisher, int32_t runsFor, int32_t runsAgainst);

// Plays the game out. A line-up without an entry at the pitcher's position, or one for each
// batting order 1 to 9, or a batch without a record for every entry, is refused before any draw:
// false, nothing changed.
bool simulateGame(SimulatedGameState& state, uint32_t innings, RandomState& random);

class SimulatedSeasonGame {
public:
    // The record is not owned: it must outlive the job.
    explicit SimulatedSeasonGame(const SeasonGameRecord& game) : mGame(&game) {}
    explicit SimulatedSeasonGame(const SeasonGameRecord&&) = delete;
    SimulatedSeasonGame(const SimulatedSeasonGame&) = delete;
    SimulatedSeasonGame& operator=(const SimulatedSeasonGame&) = delete;

    // The line-ups' reads by step: the home line-up's, then the away line-up's, each ending with
    // its barrier. beginLoad gives both teams their built-in configurations and the day's starters
    // (game number mod 3).
    static constexpr uint32_t kLoadSteps = 2 * Lineup::kLoadSteps;
    void beginLoad(uint32_t userIndex);
    Game::DbQuery loadQuery(uint32_t step) const;
    void onLoadAnswer(uint32_t step, const Game::DbQueryResult& result);
    // Every read is answered: plays the game. A failed read is answered with its code and nothing
    // played; stored data the model cannot play with (an edited save) with PE_CORRUPT_DATA.
    Plinth::PResult onLineupsLoaded(RandomState& random);

    // All the reads on one connection, then the game.
    Plinth::PResult start(Game::DbConnection& connection, uint32_t userIndex, RandomState& random);

    const SeasonGameRecord& getGame() const { return *mGame; }
    const SimulatedGameState& getState() const { return mState; }

private:
    const SeasonGameRecord* mGame;
    Lineup mHomeLineup;
    Lineup mAwayLineup;
    SimulatedGameState mState;
    // The first failing read's code since beginLoad.
    Plinth::PResult mLoadResult = Plinth::PE_OK;
};

} // namespace Vornak::dov
