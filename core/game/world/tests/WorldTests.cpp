#include <gtest/gtest.h>

#include "game/world/World.h"

namespace {

TEST(WorldTest, BuiltEmpty)
{
    Plinth::PWorld engineWorld;
    Vornak::Game::World world(engineWorld);
    Plinth::PCluster* cluster = nullptr;
    EXPECT_EQ(world.findAssetCluster("Physics_1", cluster), Plinth::PE_NOT_FOUND);
    EXPECT_EQ(cluster, nullptr);
}

} // namespace
