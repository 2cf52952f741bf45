// The spawner test level as the tools write it, read back after the clusters it depends on as the
// game reads it: the template post (a named entity whose instances component leads with the root of
// a hierarchy placed in its parents' frames, with its mesh, body, lamp and occluder), the ground's
// body and the materials published for the spawner; one spawn of the template from that cluster, and
// spawns that run out of memory part-way.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PEntity.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/gameplay/PLightCollection.h"
#include "engine/gameplay/PSpawner.h"
#include "engine/gameplay/PSpawnerLevelNames.h"
#include "engine/geometry/PMaterialSet.h"
#include "engine/physics/PPhysicsMaterial.h"
#include "engine/physics/PPhysicsRigidBody.h"
#include "engine/physics/PPhysicsShape.h"
#include "engine/rendering/instances/PLight.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/instances/POccluderGeometryInstance.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/scene/PInstancesComponent.h"
#include "engine/scene/PNameComponent.h"
#include "engine/scene/PNode.h"
#include "engine/testsupport/SpawnerTestSupport.h"
#include "BuiltMedia.h"

using namespace Plinth;
using Plinth::PGameplay::PSpawner;
using Plinth::PPhysics::PPhysicsRigidBody;
using Plinth::PScene::PNode;
using Vectormath::Scalar::Aos::Vector3;
using Vornak::Media::allOf;
using Vornak::Media::loadBuiltMedia;

namespace {

// Finds an entity's instance of class T through its instances component, or returns null when the
// entity has no such component. The static cast is sound because the lookup is made with T's own
// class descriptor.
template <class T>
T* instanceOf(const PEntity& entity)
{
    const auto* instances =
        static_cast<const PInstancesComponent*>(entity.getComponent(PInstancesComponent::getInstancesClass()).m_object);
    return instances ? static_cast<T*>(instances->getInstanceOfType(&getClassDescriptorFor<T>()).m_object) : nullptr;
}

// Compares by component with an absolute tolerance. Neighbouring floats near 7, the largest
// coordinate used here, lie about 5e-7 apart, so 1e-5 lets through some rounding but no visible
// shift.
void expectNear(const Vector3& actual, const Vector3& expected)
{
    EXPECT_NEAR(actual.getX(), expected.getX(), 1e-5f);
    EXPECT_NEAR(actual.getY(), expected.getY(), 1e-5f);
    EXPECT_NEAR(actual.getZ(), expected.getZ(), 1e-5f);
}

// Loads the level with its dependencies and finds the template post and its root node, which the
// tests then examine or spawn. The spawner is shared through static calls, so a test that starts
// it relies on TearDown to end it before the next one.
class SpawnerLevelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The level must be the last in the list, after the clusters it refers to, because level()
        // takes the last cluster.
        ASSERT_EQ(loadBuiltMedia({"effects/Ground.qz", "textures/Grass.qz", "textures/Plain.qz", "materials/Grass.qz",
                                  "materials/PolePaint.qz", "meshes/GroundQuad.qz", "meshes/PostBox.qz",
                                  "tests/Spawner.plv.qz"},
                                 m_clusters),
                  "");
        // The template is found by its name component, and its entity is reached from there.
        for (PNameComponent* named : allOf<PNameComponent>(level()))
            if (named->m_name == "Post")
                m_template = named->getEntity();
        ASSERT_NE(m_template, nullptr);
        m_root = instanceOf<PNode>(*m_template);
        ASSERT_NE(m_root, nullptr);
    }
    // Runs before the fixture's members are destroyed, so the clusters and the lights are still
    // there for the spawner to let go of. It also runs after the test that never starts the
    // spawner.
    void TearDown() override { PSpawner::terminate(); }

    PCluster& level() const { return *m_clusters.back(); }

    // The material set is found by its asset name at each call, and the result is null if nothing
    // is registered under that name. The cast relies on that name standing for a material set.
    static const PGeometry::PMaterialSet* spawnerMaterials()
    {
        const PAssetReference* reference = PAssetReference::find(PGameplay::kSpawnerMaterialsName);
        return reference ? static_cast<const PGeometry::PMaterialSet*>(reference->getAsset().m_object) : nullptr;
    }

    // Declared first and so destroyed last, after the light collection and the two pointers that
    // lead into the level.
    std::vector<std::unique_ptr<PCluster>> m_clusters;
    // Borrowed from the level, like the root below; the clusters own both.
    PEntity* m_template = nullptr;
    PNode* m_root = nullptr;
    // Outlives TearDown: terminating the spawner takes its copies' lights out of this collection.
    PGameplay::PLightCollection m_lights;
};

TEST_F(SpawnerLevelTest, TheTemplateLeadsWithTheRootOfItsHierarchyPlacedInItsParentsFrames)
{
    EXPECT_STREQ(m_root->getName().getText(), "Post");
    // The entity and its root node share one matrix object, so a move of either is seen by both.
    EXPECT_EQ(m_template->getWorldMatrix(), m_root->m_worldMatrix);
    std::vector<PNode*> children;
    // Siblings are walked in their stored order, which the checks by index below depend on: the
    // lamp first, then the occluder.
    for (PNode* child = m_root->getFirstChild(); child; child = child->getNextSibling()) {
        EXPECT_EQ(child->getParent(), m_root);
        children.push_back(child);
    }
    ASSERT_EQ(children.size(), 2u);
    EXPECT_STREQ(children[0]->getName().getText(), "Lamp");
    EXPECT_STREQ(children[1]->getName().getText(), "PostOccluder");
    expectNear(children[0]->getLocalMatrix().toMatrix4().getTranslation(), Vector3(0, 0, 2.5f));
    // The post stands at (7, 6, 0), so the lamp's local (0, 0, 2.5) becomes (7, 6, 2.5) in the
    // world.
    expectNear(children[0]->m_worldMatrix->getMatrix4().getTranslation(), Vector3(7, 6, 2.5f));

    // The content sits on its node's world matrix.
    std::vector<const PRendering::PLight*> lamps;
    // A light names no node; what ties it to the lamp is that both point at the same world matrix.
    // Matching on that also passes over other lights the level may hold.
    for (const PRendering::PLight* light : allOf<PRendering::PLight>(level()))
        if (light->m_localToWorldMatrix == children[0]->m_worldMatrix)
            lamps.push_back(light);
    EXPECT_EQ(lamps.size(), 1u);
    const auto occluders = allOf<POccluderGeometry::POccluderGeometryInstance>(level());
    ASSERT_EQ(occluders.size(), 1u);
    EXPECT_EQ(occluders[0]->m_localToWorldMatrix, children[1]->m_worldMatrix);
    const auto meshes = allOf<PRendering::PMeshInstance>(level());
    // A missing material set becomes a null paint, so the assertion below reports it before the
    // set is used again further down.
    const PRendering::PMaterial* paint = spawnerMaterials() ? spawnerMaterials()->m_materials[0] : nullptr;
    ASSERT_NE(paint, nullptr);
    bool paintedPost = false;
    // One matching mesh is enough, as the ground has a mesh too. The material set is tested for
    // null before its first material is read.
    for (const PRendering::PMeshInstance* mesh : meshes)
        paintedPost |= mesh->m_localToWorldMatrix == m_root->m_worldMatrix && mesh->m_materialSet &&
                       mesh->m_materialSet->m_materials[0] == paint;
    EXPECT_TRUE(paintedPost) << "the post is drawn with the material the spawner registers";
    EXPECT_EQ(spawnerMaterials()->m_materials.getCount(), 1u);

    // The post's body drives its node from where the node stands; the ground's slab stays.
    const auto bodies = allOf<PPhysicsRigidBody>(level());
    ASSERT_EQ(bodies.size(), 2u);
    // No order is assumed between the two bodies. If neither drives the root, post falls to
    // bodies[1] and the check of its target below fails.
    const PPhysicsRigidBody* post = bodies[0]->m_targetNode == m_root ? bodies[0] : bodies[1];
    const PPhysicsRigidBody* slab = post == bodies[0] ? bodies[1] : bodies[0];
    EXPECT_EQ(post->m_targetNode, m_root);
    EXPECT_EQ(post->m_rigidBodyType, PPhysics::PE_RIGIDBODYTYPE_DYNAMIC);
    EXPECT_FLOAT_EQ(post->m_mass, 20.0f);
    expectNear(post->m_initialPosition, Vector3(7, 6, 0));
    expectNear(post->m_massFrameTransform.getTranslation(), Vector3(0, 0, 1));
    ASSERT_EQ(post->m_shapes.getCount(), 1u);
    // These are half extents, so the box measures 0.5 by 0.5 by 2, and the centre of mass checked
    // above lies half its height over the node.
    expectNear(static_cast<const PPhysics::PPhysicsBox*>(post->m_shapes[0])->m_halfExtents, Vector3(0.25f, 0.25f, 1));
    ASSERT_NE(post->m_material, nullptr);
    EXPECT_FLOAT_EQ(post->m_material->m_staticFriction, 0.8f);
    EXPECT_NE(post->m_model, nullptr);
    EXPECT_EQ(slab->m_rigidBodyType, PPhysics::PE_RIGIDBODYTYPE_STATIC);
    expectNear(slab->m_initialPosition, Vector3(0, 0, -0.5f));
}

TEST_F(SpawnerLevelTest, ASpawnCopiesTheWholeTemplateWithItsOwnCopyOfTheRegisteredPaint)
{
    // The spawner must be started on the level before a material is registered or a post is
    // spawned. It's given the fixture's light collection, which starts empty.
    ASSERT_NE(PSpawner::initialise(level(), nullptr, nullptr, &m_lights), nullptr);
    PRendering::PMaterial* paint = spawnerMaterials()->m_materials[0];
    // Registered before the spawn, so that the new post gets its own copy of this paint instead of
    // sharing it.
    PSpawner::RegisterMaterialForInstantiation(paint);
    PEntity* post = PSpawner::InstantiateHierarchy("Posts", "Post");
    ASSERT_NE(post, nullptr);

    // The post, its lamp and its occluder: the root counts along with its two children.
    EXPECT_EQ(PSpawner::GetInstanceSubObjectsCount(post, getClassDescriptorFor<PNode>()), 3u);
    auto* root = static_cast<PNode*>(PSpawner::GetInstanceSubObject(post, getClassDescriptorFor<PNode>(), 0).m_object);
    ASSERT_NE(root, nullptr);
    EXPECT_NE(root, m_root);
    // A count of one shows that the copy's lamp was filed and that the template's own lamp was
    // not.
    ASSERT_EQ(m_lights.m_lights.getCount(), 1u);
    EXPECT_EQ(m_lights.m_lights[0]->m_localToWorldMatrix, root->getFirstChild()->m_worldMatrix);

    auto* mesh = static_cast<PRendering::PMeshInstance*>(
        PSpawner::GetInstanceSubObject(post, getClassDescriptorFor<PRendering::PMeshInstance>(), 0).m_object);
    ASSERT_NE(mesh, nullptr);
    ASSERT_NE(mesh->m_materialSet, nullptr);
    // The copy is a different material object but keeps the same effect variant, so a change to
    // one post's paint can stay its own while the effect is shared.
    const PRendering::PMaterial* copy = mesh->m_materialSet->m_materials[0];
    EXPECT_NE(copy, paint);
    EXPECT_EQ(copy->m_effectVariant, paint->m_effectVariant);

    const PPhysicsRigidBody* body = instanceOf<PPhysicsRigidBody>(*post);
    ASSERT_NE(body, nullptr);
    // The copy's body is tied to the root by its world matrix, where the template's was checked by
    // its target node.
    EXPECT_EQ(body->m_targetWorldMatrix, root->m_worldMatrix);
    EXPECT_EQ(body->m_rigidBodyType, PPhysics::PE_RIGIDBODYTYPE_DYNAMIC);
    EXPECT_FLOAT_EQ(body->m_mass, 20.0f);
    const auto* occluder = instanceOf<POccluderGeometry::POccluderGeometryInstance>(*post);
    ASSERT_NE(occluder, nullptr);
    // This differs from the template, where the occluder sits on its own child node's matrix.
    EXPECT_EQ(occluder->m_localToWorldMatrix, root->m_worldMatrix) << "it follows the post's mesh";
}

// Every allocation of the whole template's copy may be the one that fails: its nodes, mesh, paint,
// body, lamp and occluder, its entities and its filing.
TEST_F(SpawnerLevelTest, AFailedSpawnAtAnyAllocationLeavesTheLevelAsItWas)
{
    ASSERT_NE(PSpawner::initialise(level(), nullptr, nullptr, &m_lights), nullptr);
    PRendering::PMaterial* paint = spawnerMaterials()->m_materials[0];
    // Registering the paint first puts its copying among the allocations that are made to fail.
    PSpawner::RegisterMaterialForInstantiation(paint);
    // The helper gets the level and the lights, the two places a spawn adds to, so that both can
    // be compared after a failure.
    Testing::expectEveryFailedSpawnLeavesTheClusterAsItWas(level(), m_lights, "Posts", "Post", paint);
}

} // namespace
