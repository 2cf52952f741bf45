#pragma once
// A stadium level for a test's game world: a level cluster beside a copy of a built stadium's
// collision cluster, naming it, loaded as the game loads levels (the world initialised with its
// statics, the level requested and delivered from the cluster-loading thread). The physics world
// takes the match's settings as the game gives them. The level goes, with the loading thread,
// before the classes its clusters hold: call `unloadStadiumLevel` first in the tear-down.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "base/ClusterLoadingThread.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PClusterDependencyList.h"
#include "engine/testsupport/ClusterBytes.h"
#include "engine/testsupport/FileTestHelpers.h"
#include "game/match/ball/MatchPhysics.h"
#include "game/world/World.h"

namespace Vornak::dov::Testing {

// `stadiumPhysics` is the built cluster's path ("...Stadium01_Physics_1.qz"); the level is written
// into `folder` as "<stadium>.plv". The physics module's classes and the dependency list's must
// be registered.
inline void loadStadiumLevel(Game::World& world, const Plinth::Testing::TemporaryFolder& folder,
                             const std::string& stadium, const std::string& stadiumPhysics)
{
    const std::string physicsName = stadium + "_Physics_1.qz";
    Plinth::Testing::writeWholeFile(folder / physicsName, Plinth::Testing::readWholeFile(stadiumPhysics));
    Plinth::PCluster level;
    auto& list = *static_cast<Plinth::PClusterDependencyList*>(static_cast<Plinth::PBase*>(
        level.create(1, Plinth::getClassDescriptorFor<Plinth::PClusterDependencyList>())));
    ASSERT_EQ(list.m_dependencyList.resize(1), Plinth::PE_OK);
    list.m_dependencyList[0].set(physicsName.c_str());
    const std::string levelPath = folder / (stadium + ".plv");
    Plinth::Testing::writeWholeFile(levelPath, Plinth::Testing::saveToBytes(level));

    Game::World::InitialiseParameters parameters;
    parameters.mLoadStaticsNow = true;
    ASSERT_EQ(world.initialise(parameters), Plinth::PE_OK);
    ASSERT_EQ(setupMatchPhysicsWorld(*world.getPhysicsWorld()), Plinth::PE_OK);
    world.setPendingLevel(levelPath.c_str());
    world.startLevelLoad();
    while (ClusterLoadingThread::instance().deliverResults())
        std::this_thread::yield();
    ASSERT_EQ(world.getLevelClusters().getCount(), 2u);
}

inline void unloadStadiumLevel(Game::World& world)
{
    ClusterLoadingThread::instance().shutdown();
    world.unloadLevel();
}

} // namespace Vornak::dov::Testing
