#pragma once
// The match's standard entities: each is made in the factory's cluster with a simulation component
// whose logic is created by its class name, then wired into the world. Each answers its logic, or
// null when the entity or its logic could not be made.
#include "base/ClusterObjectFactory.h"
#include "engine/core/diagnostics/PResult.h"
#include "game/SimulationLogic.h"
#include "game/world/World.h"

namespace Vornak::Animation {
class StateMachineScheduler;
}
namespace Vornak::Game {
class DbDescriptor;
class DbQueryResult;
class SimulationComponent;
} // namespace Vornak::Game
namespace Plinth::PRendering {
class PMaterial;
}

namespace Vornak::dov {

class Ball;
class BallFlightPath;
class Bat;
class GameCamera;
class GameStateRoot;
class UmpireCrew;
class UmpireSim;
struct GameStateTeamRecord;
struct LineupEntry;

// What a match is built with: the world its entities are wired into, the factory whose cluster
// holds them, the save the team queries read, and the scheduler that runs the characters' trees
// (none: the characters have no trees).
struct MatchServices {
    Game::World* mWorld = nullptr;
    ClusterObjectFactory* mFactory = nullptr;
    const Game::DbDescriptor* mSave = nullptr;
    Animation::StateMachineScheduler* mAnimation = nullptr;
};

// How the players' module sets up a new player logic with his line-up entry and team, before his
// entity is wired. The match knows players only through it.
using PlayerSetup = void (*)(Game::SimulationLogic& player, LineupEntry& entry, GameStateTeamRecord& team);
void installPlayerSetup(PlayerSetup setup);
bool hasPlayerSetup();

// An entity with one simulation component whose logic is made by its class name, wired into the
// world; a ball, strike zone or bat joins the world's physics hook. Null when a step fails.
Game::SimulationLogic* createLogicEntity(ClusterObjectFactory& factory, Game::World& world, const char* className);
// The same entity, named by its class name so that code outside the match finds it by that name.
Game::SimulationLogic* createNamedLogicEntity(ClusterObjectFactory& factory, Game::World& world, const char* className);
GameStateRoot* createGameStateRootEntity(ClusterObjectFactory& factory, Game::World& world);
// A controller's entity: its logic made by the class name, beside an input component and an
// activateable component (off until the controller's role switches it on), wired into the world.
Game::SimulationLogic* createControllerEntity(ClusterObjectFactory& factory, Game::World& world, const char* className);
// A player's entity: his logic of the class "BaseballPlayerSim", set up by the installed set-up and
// given the services' animation and world, and a character component with its controller; the
// team's record lists him with his entry. Null when no set-up is installed or a step fails.
Game::SimulationLogic* createPlayerEntity(const MatchServices& services, LineupEntry& entry, GameStateTeamRecord& team);
// The players of a players-of-a-team answer: each row's "ID" looked up in the team's roster (the
// roster's own team, or any team for an entry that matches any), and, once the players' module
// takes part, made a player's entity (createPlayerEntity) and added below the team's component.
// Rows without a roster entry are skipped. The count found, or a failure's code when an entity
// could not be made or joined.
struct SpawnedPlayers {
    uint32_t mFound = 0;
    Plinth::PResult mResult = Plinth::PE_OK;
};
SpawnedPlayers spawnTeamPlayers(const MatchServices& services, Game::SimulationComponent& teamComponent,
                                GameStateTeamRecord& team, const Game::DbQueryResult& rows);
// An umpire's entity: an umpire of the crew's voice set and his row of the umpires table, wearing
// the crew's hat and mask materials, with the services' save (his attribute query) and animation,
// a character component with its controller, and a database component. Null when a step fails.
UmpireSim* createUmpireEntity(const MatchServices& services, uint32_t voiceSet, uint32_t umpireId,
                              Plinth::PRendering::PMaterial* hatMaterial = nullptr,
                              Plinth::PRendering::PMaterial* maskMaterial = nullptr);
// The match's ball: its entity with an attachable component (which carries the model in a
// holder's hand), in the world's physics and drawn in its engine world. Null when a step fails.
Ball* createBallEntity(ClusterObjectFactory& factory, Game::World& world);
// A batter's bat: its entity with an attachable component (which carries the model at the hand),
// in the world's physics and drawn in its engine world. Null when a step fails.
Bat* createBatActor(ClusterObjectFactory& factory, Game::World& world);
// The crew of that number with a database component for its query; it makes its umpires with the
// services as the query answers. Null when a step fails.
UmpireCrew* createUmpireCrewEntity(const MatchServices& services, uint32_t crewNumber);
// The game camera's entity: the camera's controller component beside its simulation component,
// and the services' animation for its cinematic shots.
GameCamera* createGameCameraEntity(const MatchServices& services);
// The flight path knows its ball and the game world before it is wired.
BallFlightPath* createFlightPathEntity(ClusterObjectFactory& factory, Game::World& world, Ball& ball);

} // namespace Vornak::dov
