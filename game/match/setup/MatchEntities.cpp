#include "game/match/setup/MatchEntities.h"

#include <new>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PEntity.h"
#include "engine/physics/PCameraControllerComponent.h"
#include "game/CharacterComponent.h"
#include "game/SimulationComponent.h"
#include "game/physics/CharacterController.h"
#include "game/match/ball/Ball.h"
#include "game/match/camera/GameCamera.h"
#include "game/match/flight/BallFlightPath.h"
#include "game/characters/BaseballCharacter.h"
#include "game/match/ball/Bat.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/ball/MatchPhysics.h"
#include "game/match/ball/Strikezone.h"
#include "game/match/umpires/UmpireSim.h"

namespace Vornak::dov {

namespace {

PlayerSetup sPlayerSetup = nullptr;
constexpr uint8_t kCharacterCollisionGroup = 7;
// Characters slide over the ground with the default surface's material.
constexpr int32_t kCharacterSurface = 0;

// An entity with one simulation component whose logic is of class `Logic` (made by name, or `made`
// by the caller); `prepareEntity` adds further components first, and `prepare` sees the logic after
// it is created and before the world wires it (and so before it loads and initialises).
template <class Logic, class Prepare, class PrepareEntity>
Logic* createLogicEntity(ClusterObjectFactory& factory, Game::World& world, const char* className, Prepare prepare,
                         PrepareEntity prepareEntity, Game::SimulationLogic* made = nullptr)
{
    Plinth::PCluster* cluster = factory.getCluster();
    if (!cluster)
        return nullptr;
    Plinth::PEntity* entity = factory.create<Plinth::PEntity>();
    Game::SimulationComponent* simulation = factory.create<Game::SimulationComponent>();
    if (!entity || !simulation || entity->addComponent(*simulation) != Plinth::PE_OK)
        return nullptr;
    if (!prepareEntity(factory, *entity))
        return nullptr;
    simulation->mLogicClassDescName.set(className);
    if (made)
        simulation->setLogic(*made);
    simulation->attachLogic(*cluster, &world.getGameEventQueue());
    Logic* logic = static_cast<Logic*>(simulation->getLogic());
    if (!logic)
        return nullptr;
    prepare(*logic);
    if (world.wireEntity(*entity, *cluster) != Plinth::PE_OK)
        return nullptr;
    return logic;
}

bool noFurtherComponents(ClusterObjectFactory&, Plinth::PEntity&) { return true; }

// The match's bodies join the physics of the world they are wired into, not the application's.
void joinWorldPhysics(Game::SimulationLogic& logic, Game::World& world)
{
    Physics::PhysicsWorldHook* hook = &world.getPhysicsHook();
    if (auto* ball = dynamic_cast<BallPhysics*>(&logic))
        ball->setHost(hook);
    else if (auto* zone = dynamic_cast<Strikezone*>(&logic))
        zone->setHost(hook);
    else if (auto* bat = dynamic_cast<Bat*>(&logic))
        bat->setHost(hook);
}

// A character component with its controller, stepped in the game world's physics.
bool addCharacterComponent(ClusterObjectFactory& factory, Game::World& world, Plinth::PEntity& entity)
{
    auto* character = factory.create<Game::CharacterComponent>();
    auto* controller = factory.create<Physics::CharacterController>();
    if (!character || !controller || entity.addComponent(*character) != Plinth::PE_OK)
        return false;
    controller->setMaterial(findPhysicsMaterial(kCharacterSurface));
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
    return createLogicEntity<Game::SimulationLogic>(
        factory, world, className, [&world](Game::SimulationLogic& logic) { joinWorldPhysics(logic, world); },
        noFurtherComponents);
}

GameStateRoot* createGameStateRootEntity(ClusterObjectFactory& factory, Game::World& world)
{
    return createLogicEntity<GameStateRoot>(factory, world, "GameStateRoot", [](GameStateRoot&) {},
                                            noFurtherComponents);
}

Game::SimulationLogic* createPlayerEntity(const MatchServices& services, LineupEntry& entry, GameStateTeamRecord& team)
{
    if (!sPlayerSetup || !services.mFactory || !services.mWorld)
        return nullptr;
    Game::World& world = *services.mWorld;
    return createLogicEntity<BaseballCharacter>(
        *services.mFactory, world, "BaseballPlayerSim",
        [&services, &entry, &team](BaseballCharacter& player) {
            sPlayerSetup(player, entry, team);
            player.setAnimationServices(services.mFactory, services.mAnimation);
        },
        [&world](ClusterObjectFactory& objects, Plinth::PEntity& entity) {
            return addCharacterComponent(objects, world, entity);
        });
}

UmpireSim* createUmpireEntity(const MatchServices& services, uint32_t voiceSet, uint32_t umpireId)
{
    Plinth::PCluster* cluster = services.mFactory ? services.mFactory->getCluster() : nullptr;
    if (!cluster || !services.mWorld)
        return nullptr;
    void* place = cluster->allocateObject(Plinth::getClassDescriptorFor<UmpireSim>(), 1);
    if (!place)
        return nullptr;
    auto* umpire = new (place) UmpireSim(voiceSet, umpireId);
    Game::World& world = *services.mWorld;
    return createLogicEntity<UmpireSim>(
        *services.mFactory, world, "UmpireSim",
        [&services](UmpireSim& made) {
            made.setDatabase(services.mSave);
            made.setAnimationServices(services.mFactory, services.mAnimation);
        },
        [&world](ClusterObjectFactory& objects, Plinth::PEntity& entity) {
            return addCharacterComponent(objects, world, entity);
        },
        umpire);
}

BallFlightPath* createFlightPathEntity(ClusterObjectFactory& factory, Game::World& world, Ball& ball)
{
    return createLogicEntity<BallFlightPath>(factory, world, "BallFlightPath",
                                             [&ball, &world](BallFlightPath& path) {
                                                 path.setSourceBall(&ball);
                                                 path.setGameWorld(&world);
                                             },
                                             noFurtherComponents);
}

GameCamera* createGameCameraEntity(const MatchServices& services)
{
    if (!services.mFactory || !services.mWorld)
        return nullptr;
    return createLogicEntity<GameCamera>(
        *services.mFactory, *services.mWorld, "GameCamera",
        [&services](GameCamera& camera) { camera.setAnimationServices(services.mFactory, services.mAnimation); },
        [](ClusterObjectFactory& objects, Plinth::PEntity& entity) {
            auto* controller = objects.create<Plinth::PGameplay::PCameraControllerComponent>();
            return controller && entity.addComponent(*controller) == Plinth::PE_OK;
        });
}

} // namespace Vornak::dov
