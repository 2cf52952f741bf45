#pragma once
// How the match's entities are made, for the other makers of characters and props outside a match
// (the menus' previews): one pattern for an entity whose simulation component hosts a logic, and
// the components its entity may carry beside it.
#include "base/ClusterObjectFactory.h"
#include "engine/core/world/PEntity.h"
#include "game/SimulationComponent.h"
#include "game/characters/ClusterObjects.h"
#include "game/world/World.h"

namespace Vornak::dov {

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

// A logic constructed by the caller in the factory's cluster: reflection makes only default ones.
template <class Logic, class... Arguments>
Logic* constructInFactory(ClusterObjectFactory& factory, Arguments... arguments)
{
    Plinth::PCluster* cluster = factory.getCluster();
    return cluster ? constructInCluster<Logic>(*cluster, arguments...) : nullptr;
}

// Each false when the component cannot be made or joined.
bool addDatabaseComponent(ClusterObjectFactory& factory, Plinth::PEntity& entity);
// The component that carries the entity's model at another's joint.
bool addAttachableComponent(ClusterObjectFactory& factory, Plinth::PEntity& entity);
// A character component with its controller, stepped in the game world's physics.
bool addCharacterComponent(ClusterObjectFactory& factory, Game::World& world, Plinth::PEntity& entity);

} // namespace Vornak::dov
