/*
 * Assembles one entity from a database and a simulation component, lets the latter host the game's
 * logic, and wires it once the logic has its services. The connection in mGameInitialised then
 * passes the logic's initialisation on to mGameReady.
 */
#include "game/match/flow/BaseballGameLoader.h"

#include "base/ClusterObjectFactory.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PEntity.h"
#include "game/SimulationComponent.h"
#include "game/match/flow/BaseballGameSim.h"
#include "game/sql/DbComponent.h"
#include "game/world/World.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sBaseballGameLoaderClass,
                        Plinth::PCompiledClassDescriptor<BaseballGameLoader, Game::SimulationLogic,
                                                         Plinth::PClassDescriptorConstructedInPlace>(
                            "BaseballGameLoader"));

void BaseballGameLoader::initialise()
{
    if (mGameCreated || !mServices.mFactory || !mServices.mWorld)
        return;
    ClusterObjectFactory& factory = *mServices.mFactory;
    Plinth::PCluster* cluster = factory.getCluster();
    Plinth::PEntity* entity = factory.create<Plinth::PEntity>();
    Game::DbComponent* database = factory.create<Game::DbComponent>();
    Game::SimulationComponent* simulation = factory.create<Game::SimulationComponent>();
    if (!cluster || !entity || !database || !simulation || entity->addComponent(*database) != Plinth::PE_OK ||
        entity->addComponent(*simulation) != Plinth::PE_OK)
        return;
    // Must match the name BaseballGameSim is registered under; the unchecked cast below relies on
    // it.
    simulation->mLogicClassDescName.set("BaseballGameSim");
    simulation->attachLogic(*cluster, &mServices.mWorld->getGameEventQueue());
    mGame = static_cast<BaseballGameSim*>(simulation->getLogic());
    if (!mGame)
        return;
    mGame->setServices(mServices);
    // Connected before the entity is wired, so that an initialisation completed during the wiring
    // is not missed.
    mGameInitialised = simulation->onInitialised(&BaseballGameLoader::onGameInitialised, this);
    mGameCreated = true;
    mServices.mWorld->wireEntity(*entity, *cluster);
}

void BaseballGameLoader::release() { mGameReady.reset(); }

// The argument is ignored: listeners are told true whatever it holds.
void BaseballGameLoader::onGameInitialised(bool) { mGameReady.raise(true); }

} // namespace Vornak::dov
