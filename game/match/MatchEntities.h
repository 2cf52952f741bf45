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

// An entity with one simulation component whose logic is made by its class name, wired into the
// world; null when a step fails.
Game::SimulationLogic* createLogicEntity(ClusterObjectFactory& factory, Game::World& world, const char* className);
GameStateRoot* createGameStateRootEntity(ClusterObjectFactory& factory, Game::World& world);
// The flight path knows its ball and the game world before it is wired.
BallFlightPath* createFlightPathEntity(ClusterObjectFactory& factory, Game::World& world, Ball& ball);

} // namespace Vornak::dov
