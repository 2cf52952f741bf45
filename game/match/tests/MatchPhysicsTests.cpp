/*
 * Checks what the match gives the physics engine: first the world's gravity, sub-step, bounds and
 * collision masks, then the surface materials that are looked up by name. The world test fills a
 * bare PPhysicsWorld, while the materials test runs on a scene fixture that registers the material
 * class. Materials live in a cluster, and the last step checks that they go with it.
 */
#include <gtest/gtest.h>

#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PCluster.h"
#include "engine/physics/PPhysicsMaterial.h"
#include "engine/physics/PPhysicsWorld.h"
#include "engine/testsupport/SceneTestSupport.h"
#include "game/match/ball/MatchPhysics.h"

namespace Harvo::Testing {
namespace {

using Plinth::PAssetReference;
using Plinth::PPhysics::PPhysicsMaterial;
using Plinth::PPhysics::PPhysicsWorld;

// Reads one direction only: whether the mask of `a` has the bit of `b`. Asking for both orders is
// what reveals a pair set on one side alone.
bool collide(const PPhysicsWorld& world, int32_t a, int32_t b)
{
    return (world.m_groupMasks[a] & (1u << b)) != 0;
}

TEST(MatchPhysicsWorld, OnlyTheMatchsGroupPairsCollideBothWaysUnderItsGravityStepAndBounds)
{
    PPhysicsWorld world;
    ASSERT_EQ(Vornak::dov::setupMatchPhysicsWorld(world), Plinth::PE_OK);
    EXPECT_FLOAT_EQ(world.m_gravity.getZ(), -9.81f);
    EXPECT_FLOAT_EQ(world.m_gravity.getX() + world.m_gravity.getY(), 0.0f);
    EXPECT_FLOAT_EQ(world.m_SubTimeStep, 1.0f / 240.0f);
    EXPECT_FLOAT_EQ(world.m_worldMin.getX(), -1000.0f);
    EXPECT_FLOAT_EQ(world.m_worldMax.getZ(), 1000.0f);

    // Each pair stands here once; the loop below accepts it in either order.
    const int32_t pairs[][2] = {{7, 3}, {7, 6}, {7, 8}, {10, 3}, {10, 4}, {10, 5}, {9, 3}};
    uint32_t colliding = 0;
    for (int32_t a = 0; a < int32_t(Plinth::PPhysics::kCollisionGroupCount); ++a) {
        for (int32_t b = 0; b < int32_t(Plinth::PPhysics::kCollisionGroupCount); ++b) {
            bool listed = false;
            for (const auto& pair : pairs)
                listed = listed || (pair[0] == a && pair[1] == b) || (pair[0] == b && pair[1] == a);
            EXPECT_EQ(collide(world, a, b), listed) << a << " with " << b;
            colliding += collide(world, a, b);
        }
    }
    // Seven pairs of two different groups, counted in both orders, make 14. The count also catches
    // a listed group beyond kCollisionGroupCount, which the loops would not visit.
    EXPECT_EQ(colliding, 14u);
}

class MatchPhysicsMaterials : public Plinth::Testing::SceneTest {
protected:
    void registerModuleClasses() override { Plinth::getClassDescriptorFor<PPhysicsMaterial>().registerClass(); }

    // Null for an unknown name. The cast is unchecked, so the name must be that of a material.
    static const PPhysicsMaterial* find(const char* name)
    {
        const PAssetReference* reference = PAssetReference::find(name);
        return reference ? static_cast<const PPhysicsMaterial*>(reference->getAsset().m_object) : nullptr;
    }
};

TEST_F(MatchPhysicsMaterials, EachSurfaceFindsItsMaterialByNameUntilTheClusterGoes)
{
    Plinth::PCluster cluster;
    ASSERT_EQ(Vornak::dov::createPhysicsMaterials(cluster), Plinth::PE_OK);
    struct Case {
        const char* name;
        float staticFriction;
        float dynamicFriction;
        float restitution;
    };
    const Case cases[] = {
        {"dovPhysMat0", 0.5f, 0.5f, 0.5f},   {"dovPhysMat2", 0.3f, 0.3f, 0.5f}, {"dovPhysMat8", 0.3f, 0.3f, 0.6f},
        {"dovPhysMat13", 0.6f, 0.6f, 0.1f},  {"dovPhysMat18", 1.0f, 1.0f, 0.0f}, {"dovPhysMat37", 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PPhysicsMaterial* material = find(c.name);
        ASSERT_NE(material, nullptr);
        EXPECT_FLOAT_EQ(material->m_staticFriction, c.staticFriction);
        EXPECT_FLOAT_EQ(material->m_dynamicFriction, c.dynamicFriction);
        EXPECT_FLOAT_EQ(material->m_restitution, c.restitution);
    }
    // Identifiers without a role have no material.
    for (const char* missing : {"dovPhysMat5", "dovPhysMat20", "dovPhysMat38"})
        EXPECT_EQ(find(missing), nullptr) << missing;

    // Deleting the instances must also take their names out of the lookup, or a search would hand
    // out a material that is gone.
    cluster.deleteAllInstances();
    EXPECT_EQ(find("dovPhysMat18"), nullptr);
}

} // namespace
} // namespace Harvo::Testing
