#pragma once
// Builds one match, the animation clock started from zero: the game state root, whose component
// becomes the top of the match's tree with the game's own component below it, then below the game
// the ball, its flight path, the camera, the strike zone, the monitors of the flow, the computer's
// batting and pitching controllers when the players take part and the statistics gatherers, and
// last the two teams' reads from the save. The game object keeps no match state of its own: all of
// it lives in the root.
#include "engine/core/diagnostics/PResult.h"
#include "game/SimulationLogic.h"
#include "game/match/setup/MatchEntities.h"
#include "game/sql/DbQueryResult.h"

namespace Vornak {
class ClusterObjectFactory;
namespace Game {
class World;
}
} // namespace Vornak

namespace Vornak::dov {

class GameStateRoot;
struct GameStateTeamRecord;

class BaseballGameBase : public Game::SimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(BaseballGameBase);

    // Given before the game's entity is wired.
    void setServices(const MatchServices& services) { mServices = services; }

    void loadResources() override;

    // Set when the match could not be built or a side's players or name could not be read: such
    // a match never starts.
    bool hasFailed() const { return mFailed; }
    GameStateRoot* getRoot() const { return mRoot; }

private:
    // An entity whose simulation component hosts a new logic of the class, wired and placed below
    // the game's component (named by the class name when asked, for those found by name after
    // the game); null when it cannot be made.
    Game::SimulationLogic* createMatchEntity(const char* className, bool named = false);
    // Reported once; the match stays unstarted.
    void fail(const char* what, Plinth::PResult result);

    void onSeasonStatisticsDue(const Game::DbQueryResult* result);
    void onHomePlayers(const Game::DbQueryResult* result) { readPlayers(*result, true); }
    void onAwayPlayers(const Game::DbQueryResult* result) { readPlayers(*result, false); }
    void onHomeName(const Game::DbQueryResult* result) { readName(*result, true); }
    void onAwayName(const Game::DbQueryResult* result) { readName(*result, false); }
    void readPlayers(const Game::DbQueryResult& result, bool home);
    void readName(const Game::DbQueryResult& result, bool home);

    MatchServices mServices;
    GameStateRoot* mRoot = nullptr;
    bool mFailed = false;
};

} // namespace Vornak::dov
