#pragma once
// The season progress screen's logic: it loads its season through its entity's database component,
// each read in the screen's order, and hands every answer to the season's picture as it arrives.
#include <cstdint>

#include "game/SimulationLogic.h"
#include "game/db/DbComponent.h"
#include "game/season/SeasonProgress.h"

namespace Vornak::dov {

class SeasonProgressLogic : public Game::SimulationLogic {
public:
    // The entity's database component and the save of the local user who plays the season; an
    // unbound logic issues nothing.
    void bind(Game::DbComponent& database, const Game::DbDescriptor& save);
    // Stores the season and the holder and issues the load; the picture is whole once the
    // entity's queries are all answered.
    void openSeason(int32_t seasonID, const MatchTeamRef& holder);

    const SeasonProgress& getProgress() const { return mProgress; }

private:
    template <SeasonProgress::LoadRead read>
    void onLoadAnswer(const Game::DbQueryResult* answer);
    void issue(const SeasonProgress::PendingRead& read);

    Game::DbComponent* mDatabase = nullptr;
    const Game::DbDescriptor* mSave = nullptr;
    SeasonProgress mProgress;
};

} // namespace Vornak::dov
