#pragma once
// The match's standard entities: each is made in the factory's cluster with a simulation component
// whose logic is created by its class name, then wired into the world. Each answers its logic, or
// null when the entity or its logic could not be made.
#include "base/ClusterObjectFactory.h"
#include "game/SimulationLogic.h"
#include "game/world/World.h"

namespace Vornak::dov {

class Ball;
class BallFlightPath;
class GameStateRoot;
struct GameStateTeamRecord;
struct LineupEntry;

// How the players' module sets up a new player logic with his line-up entry and team, before his
// entity is wired. The match knows players only through it.
using PlayerSetup = void (*)(Game::SimulationLogic& player, LineupEntry& entry, GameStateTeamRecord& team);
void installPlayerSetup(PlayerSetup setup);
bool hasPlayerSetup();

// An entity with one simulation component whose logic is made by its class name, wired into the
// world; null when a step fails.
Game::SimulationLogic* createLogicEntity(ClusterObjectFactory& factory, Game::World& world, const char* className);
GameStateRoot* createGameStateRootEntity(ClusterObjectFactory& factory, Game::World& world);
// A player's entity: his logic of the class "BaseballPlayerSim", set up by the installed set-up,
// and a character component with its controller. Null when no set-up is installed or a step fails.
Game::SimulationLogic* createPlayerEntity(ClusterObjectFactory& factory, Game::World& world, LineupEntry& entry,
                                          GameStateTeamRecord& team);
// The flight path knows its ball and the game world before it is wired.
BallFlightPath* createFlightPathEntity(ClusterObjectFactory& factory, Game::World& world, Ball& ball);

} // namespace Vornak::dov
