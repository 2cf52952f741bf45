/*
 * Builds the match's entities, each through the createLogicEntity template, which takes a class
 * name, a callback preparing the logic and a callback adding further components. A component
 * callback answers false on failure. Balls, bats and the plain and named logic entities go through
 * joinWorldPhysics, while players and umpires receive the services' save, scheduler and world.
 * Umpires, crews and bats are constructed first and handed to the template ready made.
 * spawnTeamPlayers drives createPlayerEntity row by row, which needs a PlayerSetup installed
 * beforehand.
 */
#include "game/match/setup/MatchEntities.h"

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PEntity.h"
#include "engine/physics/PCameraControllerComponent.h"
#include "engine/scene/PNameComponent.h"
#include "game/ActivateableComponent.h"
#include "game/CharacterComponent.h"
#include "game/SimulationComponent.h"
#include "game/input/InputComponent.h"
#include "game/physics/CharacterController.h"
#include "game/match/ball/Ball.h"
#include "game/match/camera/GameCamera.h"
#include "game/match/flight/BallFlightPath.h"
#include "game/characters/BaseballCharacter.h"
#include "game/characters/ClusterObjects.h"
#include "game/match/ball/Bat.h"
#include "engine/scene/gameplay/PAttachableComponent.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateTeams.h"
#include "game/match/ball/MatchPhysics.h"
#include "game/match/setup/LogicEntityBuilder.h"
#include "game/match/ball/Strikezone.h"
#include "game/match/umpires/UmpireCrew.h"
#include "game/match/umpires/UmpireSim.h"
#include "game/sql/DbComponent.h"
#include "game/sql/DbQueryResult.h"

namespace Vornak::dov {

namespace {

// While this is null, createPlayerEntity builds nothing and spawnTeamPlayers only counts the
// players it finds.
PlayerSetup sPlayerSetup = nullptr;
constexpr uint8_t kCharacterCollisionGroup = 7;
// Characters slide over the ground with the default surface's material.
constexpr int32_t kCharacterSurface = 0;

// For entities that need nothing beside their simulation component. It answers true because false
// from a component callback means a failed step.
bool noFurtherComponents(ClusterObjectFactory&, Plinth::PEntity&) { return true; }

// The match's bodies join the physics of the world they are wired into, not the application's, and
// its models are drawn in that world's engine world.
void joinWorldPhysics(Game::SimulationLogic& logic, Game::World& world)
{
    Physics::PhysicsWorldHook* hook = &world.getPhysicsHook();
    // This test stands apart from the chain below, so a logic that is both a BallPhysics and a
    // Ball gets the physics hook here and its draw world there.
    if (auto* ball = dynamic_cast<BallPhysics*>(&logic))
        ball->setHost(hook);
    // At most one branch of this chain runs. A logic of none of these types passes through
    // unchanged, which lets createLogicEntity hand over a logic of whatever class was named.
    if (auto* ball = dynamic_cast<Ball*>(&logic))
        ball->setDrawWorld(&world.getEngineWorld());
    else if (auto* zone = dynamic_cast<Strikezone*>(&logic))
        zone->setHost(hook);
    else if (auto* bat = dynamic_cast<Bat*>(&logic)) {
        bat->setHost(hook);
        bat->setDrawWorld(&world.getEngineWorld());
    }
}

// A controller's input and its switch: off until its role's play switches it on.
bool addControllerComponents(ClusterObjectFactory& factory, Plinth::PEntity& entity)
{
    auto* input = factory.create<Game::InputComponent>();
    auto* activateable = factory.create<Game::ActivateableComponent>();
    // The order of the tests matters: both pointers are checked before either is dereferenced, and
    // the activateable component is added only once the input component has joined.
    return input && activateable && entity.addComponent(*input) == Plinth::PE_OK &&
           entity.addComponent(*activateable) == Plinth::PE_OK;
}

} // namespace

bool addDatabaseComponent(ClusterObjectFactory& factory, Plinth::PEntity& entity)
{
    auto* database = factory.create<Game::DbComponent>();
    return database && entity.addComponent(*database) == Plinth::PE_OK;
}

bool addAttachableComponent(ClusterObjectFactory& factory, Plinth::PEntity& entity)
{
    auto* attachable = factory.create<Plinth::PGameplay::PAttachableComponent>();
    return attachable && entity.addComponent(*attachable) == Plinth::PE_OK;
}

// Gives an entity a character component that owns the link to its physics: the controller is
// configured first, then handed to the component together with the world's hook. Players and
// umpires share this step, so both get the same surface material and collision group.
bool addCharacterComponent(ClusterObjectFactory& factory, Game::World& world, Plinth::PEntity& entity)
{
    auto* character = factory.create<Game::CharacterComponent>();
    auto* controller = factory.create<Physics::CharacterController>();
    // Both objects are made before anything is added, so a failed creation answers false with the
    // entity still untouched.
    if (!character || !controller || entity.addComponent(*character) != Plinth::PE_OK)
        return false;
    controller->setMaterial(findPhysicsMaterial(kCharacterSurface));
    controller->setCollisionGroup(kCharacterCollisionGroup);
    character->setController(controller);
    character->setPhysicsWorldHook(&world.getPhysicsHook());
    return true;
}

// Replaces whatever set-up was installed before; passing null takes it away again, after which
// hasPlayerSetup answers false.
void installPlayerSetup(PlayerSetup setup) { sPlayerSetup = setup; }

bool hasPlayerSetup() { return sPlayerSetup != nullptr; }

// The class is known only by name here, so the result is typed as the common base and
// joinWorldPhysics finds out by casts what the new logic needs.
Game::SimulationLogic* createLogicEntity(ClusterObjectFactory& factory, Game::World& world, const char* className)
{
    return createLogicEntity<Game::SimulationLogic>(
        factory, world, className, [&world](Game::SimulationLogic& logic) { joinWorldPhysics(logic, world); },
        noFurtherComponents);
}

Game::SimulationLogic* createNamedLogicEntity(ClusterObjectFactory& factory, Game::World& world, const char* className)
{
    // Same steps as createLogicEntity; the difference is the component callback, which names the
    // entity before the name component joins it. A refused name fails the callback just as a
    // failed creation does.
    return createLogicEntity<Game::SimulationLogic>(
        factory, world, className, [&world](Game::SimulationLogic& logic) { joinWorldPhysics(logic, world); },
        [className](ClusterObjectFactory& entityFactory, Plinth::PEntity& entity) {
            auto* name =
                entityFactory.create<Plinth::PNameComponent>(Plinth::getClassDescriptorFor<Plinth::PNameComponent>());
            return name && name->setName(className) == Plinth::PE_OK && entity.addComponent(*name) == Plinth::PE_OK;
        });
}

Game::SimulationLogic* createControllerEntity(ClusterObjectFactory& factory, Game::World& world, const char* className)
{
    // The logic callback is empty on purpose of its role: a controller takes no physics hook and
    // no draw world, only the two components from addControllerComponents.
    return createLogicEntity<Game::SimulationLogic>(
        factory, world, className, [](Game::SimulationLogic&) {}, addControllerComponents);
}

GameStateRoot* createGameStateRootEntity(ClusterObjectFactory& factory, Game::World& world)
{
    return createLogicEntity<GameStateRoot>(factory, world, "GameStateRoot", [](GameStateRoot&) {},
                                            noFurtherComponents);
}

Game::SimulationLogic* createPlayerEntity(const MatchServices& services, LineupEntry& entry, GameStateTeamRecord& team)
{
    // Checked before anything is created, so the callbacks below can call sPlayerSetup and the
    // template can dereference the factory and world.
    if (!sPlayerSetup || !services.mFactory || !services.mWorld)
        return nullptr;
    Game::World& world = *services.mWorld;
    BaseballCharacter* player = createLogicEntity<BaseballCharacter>(
        *services.mFactory, world, "BaseballPlayerSim",
        [&services, &entry, &team](BaseballCharacter& player) {
            // The installed set-up runs first, so the save, animation and world given afterwards
            // reach a logic that already has its entry and team.
            sPlayerSetup(player, entry, team);
            // The player's looks are his rows of the save.
            player.setDatabase(services.mSave);
            player.setAnimationServices(services.mFactory, services.mAnimation);
            player.setGameWorld(services.mWorld);
        },
        [&world, &services](ClusterObjectFactory& objects, Plinth::PEntity& entity) {
            // Without a save there are no rows to read, and nothing waits for them.
            return addCharacterComponent(objects, world, entity) &&
                   (!services.mSave || addDatabaseComponent(objects, entity));
        });
    // Only a finished player is listed. The record keeps the entry's address, not a copy, so the
    // roster entry must stay in place for as long as the record lists him.
    if (player)
        team.mPlayers.push_back({&entry, player});
    return player;
}

// Walks the rows in order and stops at the first failure; players made by earlier rows stay in
// place. With rows of IDs 12, 99 and 15 and no 99 in the roster, the 99 is skipped and mFound ends
// at 2.
SpawnedPlayers spawnTeamPlayers(const MatchServices& services, Game::SimulationComponent& teamComponent,
                                GameStateTeamRecord& team, const Game::DbQueryResult& rows)
{
    SpawnedPlayers spawned;
    // A record without a team has no roster to search, which counts as nothing found rather than
    // as a failure.
    if (!team.mTeam)
        return spawned;
    Lineup& roster = team.mTeam->mLineup;
    for (uint32_t row = 0; row < rows.getRowCount(); ++row) {
        LineupEntry* entry = roster.findPlayer(int32_t(rows.getValue(row, "ID").getInt64()));
        if (!entry)
            continue;
        // Counted before the set-up test and before creation, so the count means roster matches,
        // not entities. If the third match cannot be made, mFound is 3 although two players
        // joined.
        ++spawned.mFound;
        if (!hasPlayerSetup())
            continue;
        Game::SimulationLogic* player = createPlayerEntity(services, *entry, team);
        if (!player) {
            // createPlayerEntity answers a bare null whatever went wrong, so this one code stands
            // for each of its failures.
            spawned.mResult = Plinth::PE_OUT_OF_MEMORY;
            return spawned;
        }
        // PE_OK converts to false, so the branch is taken only for a failure code, which is passed
        // on as it is.
        if (const Plinth::PResult result = teamComponent.addChild(*player->getOwner())) {
            spawned.mResult = result;
            return spawned;
        }
    }
    return spawned;
}

UmpireSim* createUmpireEntity(const MatchServices& services, uint32_t voiceSet, uint32_t umpireId,
                              Plinth::PRendering::PMaterial* hatMaterial, Plinth::PRendering::PMaterial* maskMaterial)
{
    // An umpire takes constructor arguments that creation by class name could not supply, so he is
    // constructed here and given to the template as its last argument. The test of both pointers
    // guards the dereferences here and below.
    UmpireSim* umpire = services.mFactory && services.mWorld
                            ? constructInFactory<UmpireSim>(*services.mFactory, voiceSet, umpireId, hatMaterial,
                                                            maskMaterial)
                            : nullptr;
    if (!umpire)
        return nullptr;
    Game::World& world = *services.mWorld;
    return createLogicEntity<UmpireSim>(
        *services.mFactory, world, "UmpireSim",
        [&services](UmpireSim& made) {
            made.setDatabase(services.mSave);
            made.setAnimationServices(services.mFactory, services.mAnimation);
            made.setGameWorld(services.mWorld);
        },
        [&world](ClusterObjectFactory& objects, Plinth::PEntity& entity) {
            // The database component is added whether or not there is a save, unlike a player's,
            // which is left out without one.
            return addCharacterComponent(objects, world, entity) && addDatabaseComponent(objects, entity);
        },
        umpire);
}

Bat* createBatActor(ClusterObjectFactory& factory, Game::World& world)
{
    // Constructed directly and passed in below; a null must be caught here, before the template is
    // called with it.
    Bat* bat = constructInFactory<Bat>(factory);
    if (!bat)
        return nullptr;
    return createLogicEntity<Bat>(
        factory, world, "Bat", [&world](Bat& made) { joinWorldPhysics(made, world); }, addAttachableComponent, bat);
}

Ball* createBallEntity(ClusterObjectFactory& factory, Game::World& world)
{
    // No ready-made object is passed, so the ball is created by its class name. joinWorldPhysics
    // then gives it the engine world to be drawn in.
    return createLogicEntity<Ball>(
        factory, world, "Ball", [&world](Ball& made) { joinWorldPhysics(made, world); }, addAttachableComponent);
}

UmpireCrew* createUmpireCrewEntity(const MatchServices& services, uint32_t crewNumber)
{
    // The crew's number goes in through the constructor, so the crew already has it when
    // setServices runs.
    UmpireCrew* crew = services.mFactory && services.mWorld
                           ? constructInFactory<UmpireCrew>(*services.mFactory, crewNumber)
                           : nullptr;
    if (!crew)
        return nullptr;
    return createLogicEntity<UmpireCrew>(
        *services.mFactory, *services.mWorld, "UmpireCrew",
        [&services](UmpireCrew& made) { made.setServices(services); }, addDatabaseComponent, crew);
}

BallFlightPath* createFlightPathEntity(ClusterObjectFactory& factory, Game::World& world, Ball& ball)
{
    return createLogicEntity<BallFlightPath>(factory, world, "BallFlightPath",
                                             [&ball, &world](BallFlightPath& path) {
                                                 // The path is given the address of the caller's
                                                 // ball, so it follows that very ball and not a
                                                 // snapshot of it.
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
            // The camera gets a controller component and no physics hook; a failed creation or a
            // refused component fails the whole entity.
            auto* controller = objects.create<Plinth::PGameplay::PCameraControllerComponent>();
            return controller && entity.addComponent(*controller) == Plinth::PE_OK;
        });
}

} // namespace Vornak::dov
