#pragma once
// The season progress screen's logic: it loads its season, sets up the player's next game and takes
// the playoffs' steps through its entity's database component, each read in the screen's order, and
// hands every answer to the season's picture or the game's set-up as it arrives.
#include <array>
#include <cstdint>
#include <optional>
#include <utility>

#include "game/match/GlobalRandomState.h"
#include "game/season/SeasonDatabaseLogic.h"
#include "game/season/SeasonGameSetup.h"
#include "game/season/SeasonProgress.h"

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

    const SeasonProgress& getProgress() const { return mProgress; }
    const SeasonGameSetup& getGameSetup() const { return mGameSetup; }
    // The first failing step's code since setUpGame.
    Plinth::PResult getGameSetupResult() const { return mGameSetupResult; }

    static void reflectRegister();

private:
    using Answer = void (SeasonProgressLogic::*)(const Game::DbQueryResult*);

    template <SeasonProgress::LoadRead read>
    void onLoadAnswer(const Game::DbQueryResult* answer);
    void issue(const SeasonProgress::PendingRead& read);
    void onGameSetUp(const Game::DbQueryResult* answer);
    template <uint32_t side, uint32_t step>
    void onSideRead(const Game::DbQueryResult* answer);
    template <uint32_t side, uint32_t... steps>
    static constexpr std::array<Answer, sizeof...(steps)> sideAnswers(std::integer_sequence<uint32_t, steps...>);

    SeasonProgress mProgress;
    SeasonGameSetup mGameSetup;
    std::array<OpponentContext, 2> mContexts{};
    Plinth::PResult mGameSetupResult = Plinth::PE_OK;
};

} // namespace Vornak::dov
