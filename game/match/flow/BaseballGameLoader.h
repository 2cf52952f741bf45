#pragma once
// Placed in the match level: when it initialises it creates the game's entity ("BaseballGame")
// once, and tells its listeners through the game-ready notification when the game's logic has
// finished initialising, which happens once both teams have been read.
#include "base/Connection.h"
#include "base/OnDemandSource.h"
#include "game/SimulationLogic.h"
#include "game/match/flow/BaseballGameBase.h"

namespace Vornak::dov {

class BaseballGameSim;

class BaseballGameLoader : public Game::SimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(BaseballGameLoader);

    // Given before the loader initialises; the game is built with them.
    void setServices(const MatchServices& services) { mServices = services; }

    // Creates the game's entity, unless it exists already; without it nothing is set, so the next
    // initialisation tries again.
    void initialise() override;
    // The game-ready notification goes.
    void release() override;

    // Raised once with true when the game's logic has initialised; created on first connection.
    template <typename Owner, typename Result, typename Declarer>
    Event::ConnectionHandle onGameReady(Result (Declarer::*handler)(bool), Owner* owner)
    {
        return mGameReady.connect(handler, owner);
    }

    BaseballGameSim* getGame() const { return mGame; }

private:
    void onGameInitialised(bool initialised);

    MatchServices mServices;
    BaseballGameSim* mGame = nullptr;
    bool mGameCreated = false;
    Event::ConnectionHandle mGameInitialised;
    Event::OnDemandSource<bool> mGameReady;
};

} // namespace Vornak::dov
