/*
 * Builds the match's entities through one template: entity and simulation component, further
 * components, logic by class name, set-up of that logic, then wiring into the world. The public
 * functions differ only in the class name and in the two callables they hand to the template.
 * Set-up has to fall between creating the logic and wiring it, because wiring is what leads to
 * loading and initialising. Players additionally need a set-up function installed beforehand,
 * which is shared by all worlds.
 */
#include "game/match/MatchEntities.h"

#include "engine/core/world/PEntity.h"
#include "game/CharacterComponent.h"
#include "game/SimulationComponent.h"
#include "game/physics/CharacterController.h"
#include "game/match/Ball.h"
#include "game/match/BallFlightPath.h"
#include "game/match/GameStateRoot.h"

namespace Vornak::dov {

namespace {

// Null until installPlayerSetup is called; a later install replaces it, and installing null stops
// players from being made.
PlayerSetup sPlayerSetup = nullptr;
constexpr uint8_t kCharacterCollisionGroup = 7;

// An entity with one simulation component whose logic is of class `Logic`; `prepareEntity` adds
// further components first, and `prepare` sees the logic after it is created and before the world
// wires it (and so before it loads and initialises).
template <class Logic, class Prepare, class PrepareEntity>
Logic* createLogicEntity(ClusterObjectFactory& factory, Game::World& world, const char* className, Prepare prepare,
                         PrepareEntity prepareEntity)
{
    Plinth::PCluster* cluster = factory.getCluster();
    if (!cluster)
        return nullptr;
    Plinth::PEntity* entity = factory.create<Plinth::PEntity>();
    Game::SimulationComponent* simulation = factory.create<Game::SimulationComponent>();
    if (!entity || !simulation || entity->addComponent(*simulation) != Plinth::PE_OK)
        return nullptr;
    // Further components join before the logic exists, so the logic finds a complete entity when
    // it is created and wired.
    if (!prepareEntity(factory, *entity))
        return nullptr;
    // The name must be set before attachLogic, which creates the logic from it.
    simulation->mLogicClassDescName.set(className);
    simulation->attachLogic(*cluster, &world.getGameEventQueue());
    // The cast is unchecked: className has to name a class that is or derives from Logic.
    Logic* logic = static_cast<Logic*>(simulation->getLogic());
    if (!logic)
        return nullptr;
    prepare(*logic);
    if (world.wireEntity(*entity, *cluster) != Plinth::PE_OK)
        return nullptr;
    return logic;
}

bool noFurtherComponents(ClusterObjectFactory&, Plinth::PEntity&) { return true; }

// A character component with its controller, stepped in the game world's physics.
bool addCharacterComponent(ClusterObjectFactory& factory, Game::World& world, Plinth::PEntity& entity)
{
    // Both objects are made before either is used, so a failure of one leaves the entity without a
    // character component.
    auto* character = factory.create<Game::CharacterComponent>();
    auto* controller = factory.create<Physics::CharacterController>();
    if (!character || !controller || entity.addComponent(*character) != Plinth::PE_OK)
        return false;
    controller->setCollisionGroup(kCharacterCollisionGroup);
    character->setController(controller);
    character->setPhysicsWorldHook(&world.getPhysicsHook());
    return true;
}

} // namespace

void installPlayerSetup(PlayerSetup setup) { sPlayerSetup = setup; }

bool hasPlayerSetup() { return sPlayerSetup != nullptr; }

Game::SimulationLogic* createLogicEntity(ClusterObjectFactory& factory, Game::World& world, const char* className)
{
    return createLogicEntity<Game::SimulationLogic>(factory, world, className, [](Game::SimulationLogic&) {},
                                                    noFurtherComponents);
}

GameStateRoot* createGameStateRootEntity(ClusterObjectFactory& factory, Game::World& world)
{
    return createLogicEntity<GameStateRoot>(factory, world, "GameStateRoot", [](GameStateRoot&) {},
                                            noFurtherComponents);
}

Game::SimulationLogic* createPlayerEntity(ClusterObjectFactory& factory, Game::World& world, LineupEntry& entry,
                                          GameStateTeamRecord& team)
{
    // Tested before anything is created, so a call without a set-up leaves no half-made player
    // behind.
    if (!sPlayerSetup)
        return nullptr;
    // The lambdas capture by reference, which holds because the template calls them before it
    // returns.
    return createLogicEntity<Game::SimulationLogic>(
        factory, world, "BaseballPlayerSim",
        [&entry, &team](Game::SimulationLogic& player) { sPlayerSetup(player, entry, team); },
        [&world](ClusterObjectFactory& objects, Plinth::PEntity& entity) {
            return addCharacterComponent(objects, world, entity);
        });
}

BallFlightPath* createFlightPathEntity(ClusterObjectFactory& factory, Game::World& world, Ball& ball)
{
    return createLogicEntity<BallFlightPath>(factory, world, "BallFlightPath",
                                             [&ball, &world](BallFlightPath& path) {
                                                 // Ball and world are handed over here because the
                                                 // path may need them as soon as wiring initialises
                                                 // it.
                                                 path.setSourceBall(&ball);
                                                 path.setGameWorld(&world);
                                             },
                                             noFurtherComponents);
}

} // namespace Vornak::dov
