#include "game/match/MatchEntities.h"

#include "engine/core/world/PEntity.h"
#include "game/SimulationComponent.h"
#include "game/match/Ball.h"
#include "game/match/BallFlightPath.h"
#include "game/match/GameStateRoot.h"

namespace Vornak::dov {

namespace {

// An entity with one simulation component whose logic is of class `Logic`; `prepare` sees the
// logic after it is created and before the world wires it (and so before it loads and initialises).
template <class Logic, class Prepare>
Logic* createLogicEntity(ClusterObjectFactory& factory, Game::World& world, const char* className, Prepare prepare)
{
    Plinth::PCluster* cluster = factory.getCluster();
    if (!cluster)
        return nullptr;
    Plinth::PEntity* entity = factory.create<Plinth::PEntity>();
    Game::SimulationComponent* simulation = factory.create<Game::SimulationComponent>();
    if (!entity || !simulation || entity->addComponent(*simulation) != Plinth::PE_OK)
        return nullptr;
    simulation->mLogicClassDescName.set(className);
    simulation->attachLogic(*cluster, &world.getGameEventQueue());
    Logic* logic = static_cast<Logic*>(simulation->getLogic());
    if (!logic)
        return nullptr;
    prepare(*logic);
    if (world.wireEntity(*entity, *cluster) != Plinth::PE_OK)
        return nullptr;
    return logic;
}

} // namespace

Game::SimulationLogic* createLogicEntity(ClusterObjectFactory& factory, Game::World& world, const char* className)
{
    return createLogicEntity<Game::SimulationLogic>(factory, world, className, [](Game::SimulationLogic&) {});
}

GameStateRoot* createGameStateRootEntity(ClusterObjectFactory& factory, Game::World& world)
{
    return createLogicEntity<GameStateRoot>(factory, world, "GameStateRoot", [](GameStateRoot&) {});
}

BallFlightPath* createFlightPathEntity(ClusterObjectFactory& factory, Game::World& world, Ball& ball)
{
    return createLogicEntity<BallFlightPath>(factory, world, "BallFlightPath",
                                             [&ball, &world](BallFlightPath& path) {
                                                 path.setSourceBall(&ball);
                                                 path.setGameWorld(&world);
                                             });
}

} // namespace Vornak::dov
