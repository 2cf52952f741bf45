#pragma once
// A quick test game without the menus: the developer tools fill the process-wide match set-up for
// two given teams in a given stadium and load both line-ups through their entity's database component.
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"
#include "engine/core/world/PEntity.h"
#include "game/SimulationComponent.h"
#include "game/sql/DbComponent.h"

namespace Vornak::dov {

// Stores the stadium number as given (0 too) with its level name, draws the umpire crew (1 to 3)
// once from the shared random counter, replaces both sides by new computer sides of the two teams
// and queues their line-up loads on `save` through `database`, home first; then an exhibition game
// of two innings. The line-ups are whole once the component's queries are answered. Returns PE_OK.
Plinth::PResult setUpDebugMatch(uint32_t stadiumNumber, int32_t homeTeamID, int32_t awayTeamID,
                                Game::DbComponent& database, const Game::DbDescriptor& save);

// Queues the line-up reads of the process-wide set-up's sides that hold no players yet, home
// first: a side the menus have read (and perhaps edited) plays as it stands. PE_INVALID_ARGUMENT
// when the set-up lacks a side.
Plinth::PResult readUnreadLineups(Game::DbComponent& database, const Game::DbDescriptor& save);

// The presentation's name for the same set-up.
inline constexpr auto& setUpDebugGame = setUpDebugMatch;

// The developer tools' entity that reads a debug game's line-ups: its database component asks, and
// its simulation component counts the answers still to come. The game's entry and the tests' whole
// games set a debug game up through it alike.
class DebugGameSetup {
public:
    // The set-up above on `save` through the entity's database component on `thread`;
    // PE_OUT_OF_MEMORY when the entity cannot take its components.
    Plinth::PResult begin(uint32_t stadiumNumber, int32_t homeTeamID, int32_t awayTeamID, Game::DatabaseThread& thread,
                          const Game::DbDescriptor& save);
    // The set-up as it stands, its unread line-ups read (readUnreadLineups) the same way.
    Plinth::PResult beginUnreadLineups(Game::DatabaseThread& thread, const Game::DbDescriptor& save);
    // Every line-up read has been answered.
    bool isReady() const { return mSimulation.getPendingWork() == 0; }

private:
    Plinth::PResult assemble(Game::DatabaseThread& thread);

    Plinth::PEntity mEntity;
    Game::SimulationComponent mSimulation;
    Game::DbComponent mDatabase;
    bool mAssembled = false;
};

} // namespace Vornak::dov
