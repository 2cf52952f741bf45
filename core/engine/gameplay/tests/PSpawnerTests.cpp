// The spawner on a started engine: a template "Post" (a root node with a mesh instance whose
// material set holds a registered and an unregistered material, a child "lamp" node with a light
// and an entity of its own) in one cluster, spawned, queried and deleted.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/cloning/PCloneRecords.h"
#include "engine/cloning/PInstanceCloner.h"
#include "engine/cloning/PInstanceListing.h"
#include "engine/core/PEngine.h"
#include "engine/core/vocabulary/PRenderDataType.h"
#include "engine/core/world/PCloneHistory.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PClusterDeletion.h"
#include "engine/core/world/PEntity.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/gameplay/PLightCollection.h"
#include "engine/gameplay/PSpawner.h"
#include "engine/gameplay/PSpawner_local.h"
#include "engine/geometry/PMaterialSet.h"
#include "engine/geometry/PMesh.h"
#include "engine/particles/model/PEmitter.h"
#include "engine/particles/model/PEmitterInstance.h"
#include "engine/particles/model/PStateObjects.h"
#include "engine/physics/PPhysicsRigidBody.h"
#include "engine/rendering/instances/PDynamicMeshInstance.h"
#include "engine/rendering/instances/PLight.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "engine/rendering/instances/POccluderGeometryInstance.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/scene/PInstancesComponent.h"
#include "engine/scene/PNameComponent.h"
#include "engine/scene/PNode.h"
#include "engine/scene/gameplay/PAttachableComponent.h"
#include "engine/scene/gameplay/PSplineFollowerComponent.h"
#include "engine/testsupport/ClusterTestSupport.h"
#include "engine/testsupport/DynamicMeshFixtures.h"
#include "engine/testsupport/FailingAllocations.h"
#include "engine/testsupport/MaterialTestSupport.h"
#include "engine/testsupport/SpawnerTestSupport.h"

using namespace Plinth;
using namespace Plinth::Testing;
using Plinth::PGameplay::PSpawner;
using Plinth::PGameplay::PSpawnRangeCache;
using Plinth::PParticle::PEmitter;
using Plinth::PParticle::PEmitterInstance;
using Plinth::PRendering::PLight;
using Plinth::PRendering::PMaterial;
using Plinth::PRendering::PMeshInstance;
using Plinth::PScene::PNode;
using Vectormath::Scalar::Aos::Matrix3;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;

namespace {

// Starts the engine before the first test of the program and stops it after the last. The ASSERT
// in SetUp matters: when an environment's SetUp fails fatally, gtest runs none of the tests, so no
// test meets an engine that did not start.
class EngineEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_EQ(initialiseEngine(), PE_OK); }
    void TearDown() override { terminateEngine(); }
};

// Registering in a namespace-scope initialiser puts the environment in place before main calls
// RUN_ALL_TESTS. The framework takes ownership and deletes the object, so nothing here may delete
// it. The variable exists to hold the call, hence maybe_unused.
[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new EngineEnvironment);

// Builds an unrotated, unscaled matrix from three unit columns and the offset. An offset of (0, 0,
// 2) ends up as element 14 of the stored PMatrix4, with x in element 12, which the reset test
// reads back.
Matrix4 translation(const Vector3& offset)
{
    return Matrix4(Matrix3(Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)), offset);
}

// An unchecked cast: the caller must have asked for the object with T's own descriptor. A null
// object stays null, so callers can test the result instead of the typed object.
template <class T>
T* object(const PTypedObject& typed)
{
    return static_cast<T*>(typed.m_object);
}

// Makes a named entity that refers to the given world matrix; SetUp passes a node's matrix, and
// that shared pointer is what ties entity and node together. Failures are reported with EXPECT
// because ASSERT cannot be used in a function that returns a value.
PEntity* makeEntity(PCluster& cluster, const char* name, PWorldMatrix* matrix)
{
    PEntity* entity = object<PEntity>(cluster.create(getClassDescriptorFor<PEntity>()));
    entity->setWorldMatrix(matrix);
    PInstanceList* list = cluster.allocateInstanceList(1, getClassDescriptorFor<PNameComponent>(), 0);
    // The list supplies raw storage for one component, so the object is constructed in place
    // there. It belongs to the cluster from then on and must not be deleted on its own.
    auto* named = new (list->m_firstObject) PNameComponent(getClassDescriptorFor<PNameComponent>());
    EXPECT_EQ(named->setName(name), PE_OK);
    EXPECT_EQ(entity->addComponent(*named), PE_OK);
    return entity;
}

// Gives the node a local matrix from the offset and a world matrix object of its own, which is not
// computed here. A caller that needs the world position must join the tree first and then call
// updateWorldMatrix.
PNode* makeNode(PCluster& cluster, const char* name, const Vector3& offset)
{
    PNode* node = object<PNode>(cluster.create(getClassDescriptorFor<PNode>()));
    node->setName(name);
    node->setLocalMatrix(PMatrix4(translation(offset)));
    node->m_worldMatrix = object<PWorldMatrix>(cluster.create(getClassDescriptorFor<PWorldMatrix>()));
    return node;
}

// Sub-entities leave out the root entity, so index 0 in a copy of "Post" is the copy of "Lamp".
PEntity* childEntity(PEntity* root) { return PSpawner::GetInstanceSubEntity(root, 0); }

// Gives null for an entity without a name component. EXPECT_STREQ then reports a mismatch against
// the expected text instead of reading through a null pointer.
const char* nameOf(const PEntity* entity)
{
    const auto* named = object<PNameComponent>(entity->getComponent(getClassDescriptorFor<PNameComponent>()));
    return named ? named->m_name.getText() : nullptr;
}

// The ways a set's copies can go: one by one, all together, and all together watched by a
// destruction callback (which has them go one at a time, each at once).
struct DeletionWay {
    // Goes into SCOPED_TRACE, so a failure tells which way was in use.
    const char* m_name;
    // Null where the way is unwatched. prepare installs it even then, which clears the callback of
    // the way tried before.
    PSpawner::DestructionCallback m_callback;
    // True when the caller's own loop deletes the copies; otherwise the whole set is handed to the
    // spawner in one call.
    bool m_oneByOne;

    // Sets the callback the way needs; the caller spawns after this.
    void prepare() const { PSpawner::setCallbacks(nullptr, m_callback); }
    // Empties the named set in the way described, under the callback that prepare has set.
    void deleteAll(const char* setName) const
    {
        if (!m_oneByOne) {
            PSpawner::DeleteAllInstances(setName);
            return;
        }
        // Takes the last index each time, so the newest copy goes first: three copies go as 2, 1,
        // 0. Deleting an earlier index would move the last copy into the gap. The count is read
        // again on each turn, so the loop ends when the set is empty.
        while (const uint32_t count = PSpawner::GetInstancesCount(setName))
            PSpawner::DeleteInstance(setName, PSpawner::GetInstance(setName, count - 1));
    }
};
const DeletionWay kDeletionWays[] = {
    {"one by one", nullptr, true},
    {"all together", nullptr, false},
    {"all, watched by a callback", [](PCloning::PCloneSet&) {}, false},
};

// Builds the "Post" template in a fresh cluster and starts the spawner on it for each test. The
// spawner is given the addresses of m_cluster and m_lights, so TearDown terminates it while both
// members still exist.
class PSpawnerTest : public ::testing::Test {
protected:
    // Builds from the inside out: node tree, entities on the nodes' matrices, mesh instances and
    // light, and last the spawner. Apart from the tree and the one listed root node, the parts are
    // joined by sharing a world matrix pointer.
    void SetUp() override
    {
        m_root = makeNode(m_cluster, "post", Vector3(0, 0, 0));
        m_lamp = makeNode(m_cluster, "lamp", Vector3(0, 0, 2));
        ASSERT_EQ(m_root->addChild(*m_lamp), PE_OK);
        // Parent before child, because the lamp's world matrix builds on the root's. With the root
        // at the origin and the lamp at (0, 0, 2), the lamp ends at z = 2.
        m_root->updateWorldMatrix();
        m_lamp->updateWorldMatrix();

        m_post = makeEntity(m_cluster, "Post", m_root->m_worldMatrix);
        auto* instances = object<PInstancesComponent>(m_cluster.create(PInstancesComponent::getInstancesClass()));
        // The template lists just its root node. A copy's own list is longer: the lamp node, the
        // mesh instances and the light are found from the root and listed as well.
        ASSERT_EQ(instances->append(PTypedObject(m_root, &getClassDescriptorFor<PNode>())), PE_OK);
        ASSERT_EQ(m_post->addComponent(*instances), PE_OK);
        m_follower =
            object<PGameplay::PSplineFollowerComponent>(m_cluster.create(getClassDescriptorFor<PGameplay::PSplineFollowerComponent>()));
        // A plain member with a recognisable value: copies must start with it, and the reset test
        // changes it to 7 and expects 2 again.
        m_follower->m_speed = 2.0f;
        ASSERT_EQ(m_post->addComponent(*m_follower), PE_OK);
        // Neither m_post nor the instances component mentions this entity. Its use of the lamp
        // node's world matrix is all that makes it part of the template, and is why a copy gets an
        // "@Lamp" sub-entity.
        makeEntity(m_cluster, "Lamp", m_lamp->m_worldMatrix);

        // Two mesh instances on the root share the registered material.
        PRendering::PEffectVariant* variant = makeVariant(m_cluster, {});
        // Both materials come from the same variant, so the two slots of the set differ in
        // identity and in registration alone.
        m_registered = PRendering::createMaterial(*variant, m_cluster);
        m_shared = PRendering::createMaterial(*variant, m_cluster);
        ASSERT_NE(m_registered, nullptr);
        // Both mesh instances below use this one set. A copy must therefore make one copy of the
        // registered material and show it through both, not one for each mesh instance.
        auto* set = object<PGeometry::PMaterialSet>(m_cluster.create(getClassDescriptorFor<PGeometry::PMaterialSet>()));
        ASSERT_EQ(set->m_materials.resize(2), PE_OK);
        set->m_materials[0] = m_registered;
        set->m_materials[1] = m_shared;
        auto* mesh = object<PGeometry::PMesh>(m_cluster.create(getClassDescriptorFor<PGeometry::PMesh>()));
        for (int i = 0; i < 2; ++i) {
            PInstanceList* list = m_cluster.allocateInstanceList(1, getClassDescriptorFor<PMeshInstance>(), 0);
            // The mesh is a constructor argument, so the instance is built in place in a list of
            // capacity one. The loop thus leaves two separate lists of mesh instances in the
            // cluster.
            auto* instance = new (list->m_firstObject) PMeshInstance(*mesh);
            instance->m_localToWorldMatrix = m_root->m_worldMatrix;
            instance->m_materialSet = set;
        }
        // The light belongs to the template through the lamp's matrix. It is not put into
        // m_lights, so that collection starts empty and its count follows the copies.
        m_light = object<PLight>(m_cluster.create(getClassDescriptorFor<PLight>()));
        m_light->m_localToWorldMatrix = m_lamp->m_worldMatrix;

        // The third argument is the clone history, which this start goes without; the history test
        // starts the spawner again with one. Lights of copies are added to m_lights.
        ASSERT_NE(PSpawner::initialise(m_cluster, nullptr, nullptr, &m_lights), nullptr);
        // Slot 0 of the set is copied for each instance from here on, while slot 1 stays
        // unregistered and is shared.
        PSpawner::RegisterMaterialForInstantiation(m_registered);
    }
    // The callbacks are cleared first, so whatever terminate destroys no longer reaches a callback
    // that the finished test wrote around its own statics. Some tests have already called
    // terminate, so it has to bear a second call.
    void TearDown() override
    {
        PSpawner::setCallbacks(nullptr, nullptr);
        PSpawner::terminate();
    }

    // The root's world position of an instance.
    static PNode* rootNodeOf(PEntity* instance)
    {
        // The root is the first node of a copy; the lamp follows it at index 1.
        return object<PNode>(PSpawner::GetInstanceSubObject(instance, getClassDescriptorFor<PNode>(), 0));
    }
    // Writes the world matrix directly and leaves the local matrix alone. That is enough for range
    // queries, but a later updateWorldMatrix on the node would compute the position from the
    // unchanged local matrix.
    static void moveTo(PEntity* instance, const Vector3& position)
    {
        rootNodeOf(instance)->m_worldMatrix->setMatrix(translation(position));
    }
    // The material of the instance's mesh instance `index` in slot `slot`.
    static PMaterial* materialOf(PEntity* instance, uint32_t index, uint32_t slot)
    {
        // For a copy of "Post" both index and slot must be 0 or 1. An index past the last mesh
        // instance would yield a null object here, which the next line would read through.
        auto* mesh = object<PMeshInstance>(PSpawner::GetInstanceSubObject(instance, getClassDescriptorFor<PMeshInstance>(), index));
        return mesh->m_materialSet->m_materials[slot];
    }

    PCluster m_cluster;
    // Holds the lights of the live copies, plus whatever a test appends itself.
    PGameplay::PLightCollection m_lights;
    // The pointers from here down refer to the template's own objects, which m_cluster owns. Tests
    // compare copies against them to tell a clone from its source.
    PNode* m_root = nullptr;
    PNode* m_lamp = nullptr;
    PEntity* m_post = nullptr;
    PGameplay::PSplineFollowerComponent* m_follower = nullptr;
    PMaterial* m_registered = nullptr;
    PMaterial* m_shared = nullptr;
    PLight* m_light = nullptr;
};

// Uses TEST and not the fixture, so no spawner has been started. It holds in any test order
// because the fixture's TearDown terminates the spawner each time.
TEST(PSpawnerUninitialised, EveryFunctionTakesItsInertPath)
{
    ASSERT_FALSE(PSpawner::isInitialised());
    EXPECT_EQ(PSpawner::InstantiateHierarchy("Set", "Post"), nullptr);
    EXPECT_EQ(PSpawner::GetInstancesCount("Set"), 0u);
    EXPECT_EQ(PSpawner::GetInstance("Set", 0), nullptr);
    EXPECT_FALSE(PSpawner::ResetTransformsAndComponents(nullptr));
    EXPECT_EQ(PSpawner::getTotalInstanceCount(), 0u);
    // The two calls without a result pass by returning: with no spawner there is no set to look up
    // and nothing to free.
    PSpawner::DeleteAllInstances("Set");
    PSpawner::Clear();
}

TEST_F(PSpawnerTest, AnInstanceCopiesTheTemplateWithAnEntityPerTemplateEntity)
{
    // Live object counts taken with the template alone in the cluster. The last line compares
    // against them, so anything the copy made and left behind would show.
    const auto before = liveCounts(m_cluster);
    PEntity* post = PSpawner::InstantiateHierarchy("Posts", "Post");
    ASSERT_NE(post, nullptr);

    // The root entity sits on the cloned root node, named after the template with "@".
    PNode* root = rootNodeOf(post);
    ASSERT_NE(root, nullptr);
    EXPECT_NE(root, m_root);
    EXPECT_STREQ(root->getName().getText(), "post");
    // The same matrix object, not merely an equal one: moving the cloned root node moves the
    // entity with it.
    EXPECT_EQ(post->getWorldMatrix(), root->m_worldMatrix);
    EXPECT_STREQ(nameOf(post), "@Post");
    ASSERT_EQ(PSpawner::GetInstanceSubEntitiesCount(post), 1u);
    EXPECT_STREQ(nameOf(childEntity(post)), "@Lamp");
    // One past the last sub-entity answers null, so a caller can walk the indices without asking
    // for the count.
    EXPECT_EQ(PSpawner::GetInstanceSubEntity(post, 1), nullptr);

    // Its instances component lists the clones; the other components are copies.
    const auto* instances = object<PInstancesComponent>(post->getComponent(PInstancesComponent::getInstancesClass()));
    ASSERT_NE(instances, nullptr);
    EXPECT_EQ(instances->getInstance(0).m_object, root);
    EXPECT_EQ(instances->getInstanceOfType(&getClassDescriptorFor<PLight>()).m_object,
              PSpawner::GetInstanceSubObject(post, getClassDescriptorFor<PLight>(), 0).m_object);
    const auto* follower = object<PGameplay::PSplineFollowerComponent>(
        post->getComponent(getClassDescriptorFor<PGameplay::PSplineFollowerComponent>()));
    ASSERT_NE(follower, nullptr);
    // Different objects with the same speed: the component was copied and is not shared with the
    // template.
    EXPECT_NE(follower, m_follower);
    EXPECT_EQ(follower->m_speed, 2.0f);

    // Sub-objects by class kind; occluders are not among them.
    const struct {
        const PClassDescriptor* descriptor;
        // Objects of this kind in one copy of "Post". Entities give 0 although the copy has two,
        // since they are reached through GetInstanceSubEntity instead.
        uint32_t count;
    } kinds[] = {
        {&getClassDescriptorFor<PNode>(), 2},
        {&getClassDescriptorFor<PMeshInstance>(), 2},
        {&getClassDescriptorFor<PLight>(), 1},
        {&getClassDescriptorFor<POccluderGeometry::POccluderGeometryInstance>(), 0},
        {&getClassDescriptorFor<PEntity>(), 0},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.descriptor->getName());
        EXPECT_EQ(PSpawner::GetInstanceSubObjectsCount(post, *kind.descriptor), kind.count);
        // The index equal to the count is the first one past the end, and for kinds with no
        // objects it is index 0. The answer has a null object but the descriptor of PBase, so the
        // descriptor can be read even for a miss.
        const PTypedObject last = PSpawner::GetInstanceSubObject(post, *kind.descriptor, kind.count);
        EXPECT_EQ(last.m_object, nullptr);
        EXPECT_EQ(last.m_classDescriptor, &getClassDescriptorFor<PBase>());
        // Kinds with a count of 0 have no index 0 to check.
        if (kind.count) {
            EXPECT_EQ(PSpawner::GetInstanceSubObject(post, *kind.descriptor, 0).m_classDescriptor, kind.descriptor);
        }
    }

    // The light joined the collection; deleting the instance gives the cluster back as it was.
    ASSERT_EQ(m_lights.m_lights.getCount(), 1u);
    EXPECT_EQ(m_lights.m_lights[0], PSpawner::GetInstanceSubObject(post, getClassDescriptorFor<PLight>(), 0).m_object);
    // Shows that the counts do react to a spawn. Without this, the equality after the deletion
    // could hold for counts that never change.
    EXPECT_NE(liveCounts(m_cluster), before);
    PSpawner::DeleteInstance("Posts", post);
    EXPECT_EQ(m_lights.m_lights.getCount(), 0u);
    EXPECT_EQ(PSpawner::GetInstancesCount("Posts"), 0u);
    EXPECT_EQ(liveCounts(m_cluster), before);
}

TEST_F(PSpawnerTest, UnknownTemplatesAndNamesGiveNothing)
{
    EXPECT_EQ(PSpawner::InstantiateHierarchy("Posts", nullptr), nullptr);
    // "post" is the name of the root node. Templates are looked up by entity name, which is
    // "Post", so the node's name finds nothing.
    EXPECT_EQ(PSpawner::InstantiateHierarchy("Posts", "post"), nullptr);
    EXPECT_EQ(PSpawner::InstantiateHierarchy("Posts", "Missing"), nullptr);
    EXPECT_EQ(PSpawner::getTotalInstanceCount(), 0u);
    // m_post is a template and not a spawned instance. The instance queries know it under no
    // record and answer 0, null or false.
    EXPECT_EQ(PSpawner::GetInstanceSubEntitiesCount(m_post), 0u);
    EXPECT_EQ(PSpawner::GetInstanceSubEntity(nullptr, 0), nullptr);
    EXPECT_EQ(PSpawner::GetInstanceSubObjectsCount(m_post, getClassDescriptorFor<PNode>()), 0u);
    EXPECT_FALSE(PSpawner::ResetTransformsAndComponents(m_post));
}

TEST_F(PSpawnerTest, NullAndEmptySetNamesFileUnderDefault)
{
    PEntity* first = PSpawner::InstantiateHierarchy(nullptr, "Post");
    PEntity* second = PSpawner::InstantiateHierarchy("", "Post");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The three spellings must reach one set holding both copies in spawn order. The cast gives
    // the list a single element type; a bare nullptr beside string literals would not compile.
    for (const char* name : {(const char*)nullptr, "", "Default"}) {
        EXPECT_EQ(PSpawner::GetInstancesCount(name), 2u);
        EXPECT_EQ(PSpawner::GetInstance(name, 1), second);
    }
    EXPECT_EQ(PSpawner::GetInstance("Default", 2), nullptr);
    // Set names are case sensitive: "default" is another set, and one that does not exist.
    EXPECT_EQ(PSpawner::GetInstancesCount("default"), 0u);
    PArray<PString> names;
    ASSERT_EQ(PSpawner::getInstanceSetNames(names), 1u);
    EXPECT_STREQ(names[0].getText(), "Default");
}

TEST_F(PSpawnerTest, EachInstanceHasItsOwnCopyOfARegisteredMaterialSharedByItsMeshInstances)
{
    // SetUp has registered this material already. The second registration must change nothing:
    // there is still one copy per instance.
    PSpawner::RegisterMaterialForInstantiation(m_registered);
    PEntity* first = PSpawner::InstantiateHierarchy("Posts", "Post");
    PEntity* second = PSpawner::InstantiateHierarchy("Posts", "Post");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    PMaterial* copy = materialOf(first, 0, 0);
    EXPECT_NE(copy, m_registered);
    // Mesh instance 1 of the same copy shows the same material copy, while the second instance
    // below has a different one.
    EXPECT_EQ(materialOf(first, 1, 0), copy);
    EXPECT_NE(materialOf(second, 0, 0), copy);
    EXPECT_NE(materialOf(second, 0, 0), m_registered);
    // The unregistered slot 1 holds the template's own material in both copies.
    EXPECT_EQ(materialOf(first, 0, 1), m_shared);
    EXPECT_EQ(materialOf(second, 1, 1), m_shared);

    // Unregistered, the material is shared again.
    PSpawner::UnregisterAllMaterials();
    PEntity* third = PSpawner::InstantiateHierarchy("Posts", "Post");
    EXPECT_EQ(materialOf(third, 0, 0), m_registered);
}

TEST_F(PSpawnerTest, ACopyOfATemplateEditedAfterItsFirstSpawnHoldsWhatTheTemplateNowHolds)
{
    // A shed outside the template, with a lamp of its own.
    PNode* shed = makeNode(m_cluster, "shed", Vector3(3, 0, 0));
    // The light hangs on the shed's matrix. As the shed is not yet under the root, the first copy
    // still has one light.
    object<PLight>(m_cluster.create(getClassDescriptorFor<PLight>()))->m_localToWorldMatrix = shed->m_worldMatrix;
    // Spawns one more copy and counts its lights. A failed spawn answers 99, a number no row
    // expects, because ASSERT cannot be used in a lambda that returns a value.
    const auto lightsOfNextCopy = [] {
        PEntity* copy = PSpawner::InstantiateHierarchy("Posts", "Post");
        return copy ? PSpawner::GetInstanceSubObjectsCount(copy, getClassDescriptorFor<PLight>()) : 99u;
    };
    // The first spawn, before any edit. What the spawner learnt about the template here must not
    // be used once the template has changed.
    EXPECT_EQ(lightsOfNextCopy(), 1u);

    // The edits add up, as each row works on the template the previous one left. Lights go from 1
    // to 2 with the shed's, back to 1 when the lamp's own is detached, and to 2 again with the one
    // on the root.
    const struct {
        const char* edit;
        std::function<void()> make;
        uint32_t lights;
    } edits[] = {
        {"the shed joins the tree", [&] { ASSERT_EQ(m_root->addChild(*shed), PE_OK); }, 2},
        {"the lamp's light leaves it", [&] { m_light->m_localToWorldMatrix = nullptr; }, 1},
        {"a light is made on the root",
         [&] { object<PLight>(m_cluster.create(getClassDescriptorFor<PLight>()))->m_localToWorldMatrix = m_root->m_worldMatrix; },
         2},
    };
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.edit);
        edit.make();
        EXPECT_EQ(lightsOfNextCopy(), edit.lights);
        // No edit lies between the two spawns, so this one checks the template's refreshed state
        // as used a second time.
        EXPECT_EQ(lightsOfNextCopy(), edit.lights) << "and the copy after it";
    }
}

// A copy spawned from goes with its index, however its set is deleted: a copy made later in its
// place, and given a light since, must not be spawned from that index.
TEST_F(PSpawnerTest, ACopyServingAsATemplateTakesItsIndexWithIt)
{
    // Belongs to no node until it is put on a copy's root further down.
    PLight* spare = object<PLight>(m_cluster.create(getClassDescriptorFor<PLight>()));
    // Both rows call DeleteAllInstances. The presence of a callback, even one that does nothing,
    // makes the spawner delete the copies one at a time.
    const struct {
        const char* how;
        PSpawner::DestructionCallback callback;
    } deletions[] = {
        {"one by one", [](PCloning::PCloneSet&) {}},
        {"together", nullptr},
    };
    for (const auto& deletion : deletions) {
        SCOPED_TRACE(deletion.how);
        // The previous round left this light on the matrix of a copy that Clear has since deleted.
        // Detaching it first gives both rounds the same start.
        spare->m_localToWorldMatrix = nullptr;
        ASSERT_NE(PSpawner::InstantiateHierarchy("Posts", "Post"), nullptr);
        // The name "@Post" belongs to the copy just made, so this spawn uses that copy as its
        // template.
        ASSERT_NE(PSpawner::InstantiateHierarchy("Copies", "@Post"), nullptr);
        PSpawner::setCallbacks(nullptr, deletion.callback);
        PSpawner::DeleteAllInstances("Posts");
        PSpawner::setCallbacks(nullptr, nullptr);
        PEntity* again = PSpawner::InstantiateHierarchy("Posts", "Post");
        ASSERT_NE(again, nullptr);
        // The new "@Post" now has two lights, the copied lamp's and this one. An index kept from
        // the deleted copy would know of one.
        spare->m_localToWorldMatrix = rootNodeOf(again)->m_worldMatrix;
        PEntity* copy = PSpawner::InstantiateHierarchy("Copies", "@Post");
        ASSERT_NE(copy, nullptr);
        // Two lights prove that the new copy was looked at afresh; one would mean that the old
        // index was used.
        EXPECT_EQ(PSpawner::GetInstanceSubObjectsCount(copy, getClassDescriptorFor<PLight>()), 2u);
        // Removes both sets, so in the next round "@Post" can name nothing but the copy made
        // there.
        PSpawner::Clear();
    }
}

TEST_F(PSpawnerTest, AnInstanceListsWhatAWalkOfTheWholeClusterFinds)
{
    // The body is tied to the template through its target node and not through a world matrix, so
    // the listing has to follow that link as well.
    object<PPhysics::PPhysicsRigidBody>(m_cluster.create(getClassDescriptorFor<PPhysics::PPhysicsRigidBody>()))
        ->m_targetNode = m_root;
    using POccluderGeometry::POccluderGeometryInstance;
    // Occluders cannot be asked for through GetInstanceSubObject, yet the instances component must
    // list them. This gives the lamp one.
    PInstanceList* list = m_cluster.allocateInstanceList(1, getClassDescriptorFor<POccluderGeometryInstance>(), 0);
    (new (list->m_firstObject) POccluderGeometryInstance(nullptr))->m_localToWorldMatrix = m_lamp->m_worldMatrix;
    // The last copy reuses the slots of a deleted one.
    PEntity* first = PSpawner::InstantiateHierarchy("Posts", "Post");
    ASSERT_NE(PSpawner::InstantiateHierarchy("Posts", "Post"), nullptr);
    PSpawner::DeleteInstance("Posts", first);
    PEntity* post = PSpawner::InstantiateHierarchy("Posts", "Post");
    ASSERT_NE(post, nullptr);

    const auto* listed = object<PInstancesComponent>(post->getComponent(PInstancesComponent::getInstancesClass()));
    auto* walked = object<PInstancesComponent>(m_cluster.create(PInstancesComponent::getInstancesClass()));
    ASSERT_NE(listed, nullptr);
    const PTypedObject root(rootNodeOf(post), &getClassDescriptorFor<PNode>());
    // Appended by hand first, because the copy's own list starts with its root node too. The walk
    // then adds the rest after it.
    ASSERT_EQ(walked->append(root), PE_OK);
    ASSERT_EQ(PCloning::listInstanceObjects(*walked, m_cluster, root.m_object, *root.m_classDescriptor), PE_OK);
    ASSERT_EQ(listed->getInstanceCount(), walked->getInstanceCount());
    // Two nodes, two mesh instances, one light, one body and one occluder make 7. The lower bound
    // keeps the comparison from passing on two short lists.
    EXPECT_GE(listed->getInstanceCount(), 7u) << "nodes, mesh instances, light, body, occluders";
    // Compared index by index, so the order must agree as well as the contents.
    for (uint32_t i = 0; i < walked->getInstanceCount(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(listed->getInstance(i).m_object, walked->getInstance(i).m_object);
        EXPECT_EQ(listed->getInstance(i).m_classDescriptor, walked->getInstance(i).m_classDescriptor);
    }
}

// A copy's name text and instances list lie in storage that goes with the copy, borrowed as a
// loaded cluster's are; changing them moves them into blocks of their own, other copies untouched.
TEST_F(PSpawnerTest, ACopysNameAndInstancesAreBorrowedUntilChanged)
{
    const auto before = liveCounts(m_cluster);
    PEntity* changed = PSpawner::InstantiateHierarchy("Posts", "Post");
    PEntity* other = PSpawner::InstantiateHierarchy("Posts", "Post");
    ASSERT_NE(changed, nullptr);
    ASSERT_NE(other, nullptr);
    const auto instancesOf = [](PEntity* entity) {
        return object<PInstancesComponent>(entity->getComponent(PInstancesComponent::getInstancesClass()));
    };
    const auto nameComponentOf = [](PEntity* entity) {
        return object<PNameComponent>(entity->getComponent(getClassDescriptorFor<PNameComponent>()));
    };
    PInstancesComponent* instances = instancesOf(changed);
    PNameComponent* name = nameComponentOf(changed);
    ASSERT_NE(instances, nullptr);
    ASSERT_NE(name, nullptr);
    // Borrowed means that the array refers to storage it does not own, here the storage that goes
    // with the copy.
    EXPECT_TRUE(instances->m_instances.isBorrowed());
    EXPECT_TRUE(name->m_name.isBorrowed());
    EXPECT_TRUE(nameComponentOf(childEntity(changed))->m_name.isBorrowed());

    // A snapshot of the entries, because the append below moves the array into a new block and the
    // old element pointer must not be used after that.
    const std::vector<PTypedObject> listed(instances->m_instances.getElements(),
                                           instances->m_instances.getElements() + instances->getInstanceCount());
    // The template's light, which the copy does not list, so its presence at the end shows that
    // the append took effect.
    const PTypedObject extra(m_light, &getClassDescriptorFor<PLight>());
    ASSERT_EQ(instances->append(extra), PE_OK);
    ASSERT_EQ(name->setName("Renamed"), PE_OK);
    EXPECT_FALSE(instances->m_instances.isBorrowed());
    EXPECT_FALSE(name->m_name.isBorrowed());
    ASSERT_EQ(instances->getInstanceCount(), listed.size() + 1);
    for (uint32_t i = 0; i < listed.size(); ++i)
        EXPECT_EQ(instances->getInstance(i).m_object, listed[i].m_object) << i;
    EXPECT_EQ(instances->getInstance(uint32_t(listed.size())).m_object, m_light);
    // The renamed component is still the same object, found under its new text. Only the storage
    // of the text has moved.
    EXPECT_EQ(PNameComponent::FindFirstWithName("Renamed"), name);
    EXPECT_STREQ(nameOf(other), "@Post");
    EXPECT_EQ(instancesOf(other)->getInstanceCount(), listed.size());
    // The sub-entities are known from the copy's record, so neither the rename nor the longer list
    // disturbs them.
    EXPECT_EQ(PSpawner::GetInstanceSubEntitiesCount(changed), 1u);

    PSpawner::DeleteAllInstances("Posts");
    // Searching the names after the deletion walks the remaining components. The renamed one must
    // be gone although its text no longer lay in the copy's storage.
    EXPECT_EQ(PNameComponent::FindFirstWithName("Renamed"), nullptr);
    EXPECT_EQ(PNameComponent::FindFirstWithName("@Post"), nullptr);
    EXPECT_EQ(liveCounts(m_cluster), before);
}

// A script may take a copy's name or instances component off its entity, or move it to another:
// it still goes with the copy, as everything the copy made does, and never outlives the storage it
// borrows (walking the names afterwards would read it).
TEST_F(PSpawnerTest, ACopysComponentsTakenOffItsEntityGoWithIt)
{
    // Made before the counts are taken, so it belongs to the expected state. It outlives the
    // copies and receives a component of each.
    PEntity* keeper = object<PEntity>(m_cluster.create(getClassDescriptorFor<PEntity>()));
    const auto before = liveCounts(m_cluster);
    const auto componentOf = [](PEntity* entity, const PClassDescriptor& descriptor) {
        return object<PComponent>(entity->getComponent(descriptor));
    };
    for (const DeletionWay& way : kDeletionWays) {
        SCOPED_TRACE(way.m_name);
        way.prepare();
        PEntity* copy = PSpawner::InstantiateHierarchy("Posts", "Post");
        ASSERT_NE(copy, nullptr);
        PComponent* name = componentOf(copy, getClassDescriptorFor<PNameComponent>());
        PComponent* instances = componentOf(copy, PInstancesComponent::getInstancesClass());
        PComponent* childName = componentOf(childEntity(copy), getClassDescriptorFor<PNameComponent>());
        ASSERT_NE(name, nullptr);
        ASSERT_NE(instances, nullptr);
        ASSERT_NE(childName, nullptr);
        // Covers three situations: the root's name ends on no entity, the instances component ends
        // on a foreign one, and the child's name is taken off a sub-entity.
        ASSERT_EQ(copy->removeComponent(*name), PE_OK);
        ASSERT_EQ(copy->removeComponent(*instances), PE_OK);
        ASSERT_EQ(keeper->addComponent(*instances), PE_OK);
        ASSERT_EQ(childEntity(copy)->removeComponent(*childName), PE_OK);

        way.deleteAll("Posts");
        EXPECT_EQ(liveCounts(m_cluster), before);
        // The moved component was still linked into the keeper. Its deletion has to unlink it
        // there, or the keeper would point at freed storage.
        EXPECT_EQ(keeper->m_firstComponent, nullptr);
        EXPECT_EQ(PNameComponent::FindFirstWithName("@Post"), nullptr);
        EXPECT_EQ(PNameComponent::FindFirstWithName("@Lamp"), nullptr);
        // The template's own name component is untouched.
        EXPECT_NE(PNameComponent::FindFirstWithName("Post"), nullptr);
    }
}

TEST_F(PSpawnerTest, TheRangeCacheAnswersForEverySetWhileActive)
{
    PEntity* posts[3];
    // The query below has its centre at x = 1 and radius 3. These positions lie 5, 1 and 3 away,
    // so the first is out, the second is in, and the third is in because the limit is inclusive.
    const float xs[3] = {-4, 0, 4};
    for (int i = 0; i < 3; ++i) {
        posts[i] = PSpawner::InstantiateHierarchy("Posts", "Post");
        ASSERT_NE(posts[i], nullptr);
        moveTo(posts[i], Vector3(xs[i], 0, 0));
    }
    // x = 4 lies exactly at the radius.
    PSpawner::PrepareCacheOfInstancesInRange("Posts", 1, 0, 0, 3);
    // No set has this name. While the cache is active the name is not consulted, and the answer
    // comes from the cached range.
    EXPECT_EQ(PSpawner::GetInstancesCount("Elsewhere"), 2u);
    EXPECT_EQ(PSpawner::GetInstance("Elsewhere", 0), posts[1]);
    EXPECT_EQ(PSpawner::GetInstance("Elsewhere", 1), posts[2]);
    EXPECT_EQ(PSpawner::GetInstance("Elsewhere", 2), nullptr);
    // A deleted instance leaves the cache.
    PSpawner::DeleteInstance("Posts", posts[1]);
    // Of the two cached copies the one at x = 4 is left. The copy at x = -4 is still in the set
    // but was out of range.
    EXPECT_EQ(PSpawner::GetInstancesCount("Posts"), 1u);
    PSpawner::ClearCacheOfInstancesInRange();
    // With the cache cleared the name counts again: three copies less the deleted one.
    EXPECT_EQ(PSpawner::GetInstancesCount("Posts"), 2u);
    EXPECT_EQ(PSpawner::GetInstancesCount("Elsewhere"), 0u);

    // A set that does not exist activates an empty cache.
    PSpawner::PrepareCacheOfInstancesInRange("Missing", 0, 0, 0, 100);
    // The set still holds two copies; 0 comes from the empty cache, which answers until it is
    // cleared.
    EXPECT_EQ(PSpawner::GetInstancesCount("Posts"), 0u);
    PSpawner::ClearCacheOfInstancesInRange();
}

// A query made every frame must not allocate: the cache answers from the block the spawner made
// for it, and only an answer larger than that block grows it.
TEST_F(PSpawnerTest, TheRangeCacheAnswersFromItsOwnBlockAndGrowsOnlyPastIt)
{
    std::vector<PEntity*> posts;
    // The bound is inclusive, so this makes one copy more than the first block can hold. They all
    // stand at the origin, within reach of the query.
    for (uint32_t i = 0; i <= PSpawnRangeCache::kFirstCapacity; ++i) {
        posts.push_back(PSpawner::InstantiateHierarchy("Posts", "Post"));
        ASSERT_NE(posts.back(), nullptr);
        moveTo(posts.back(), Vector3(0, 0, 0));
    }
    {
        // Refuses allocations until the end of this scope, so the query has to manage with the
        // block it already has.
        FailingAllocations failing;
        PSpawner::PrepareCacheOfInstancesInRange("Posts", 0, 0, 0, 1);
        // All but the one past the block, which would have grown it.
        EXPECT_EQ(PSpawner::GetInstancesCount("Posts"), PSpawnRangeCache::kFirstCapacity);
        // A single refusal: filling the block asked for no memory, and one attempt to grow came
        // with the copy that did not fit.
        EXPECT_EQ(failing.getRefused(), 1);
    }
    // With memory available again the same query grows the block and finds the last copy too, at
    // the index just past the first capacity.
    PSpawner::PrepareCacheOfInstancesInRange("Posts", 0, 0, 0, 1);
    EXPECT_EQ(PSpawner::GetInstancesCount("Posts"), posts.size());
    EXPECT_EQ(PSpawner::GetInstance("Posts", PSpawnRangeCache::kFirstCapacity), posts.back());
    PSpawner::ClearCacheOfInstancesInRange();
}

TEST_F(PSpawnerTest, ReferencesGoFirstAndMemoryLater)
{
    PEntity* posts[3];
    for (PEntity*& post : posts)
        post = PSpawner::InstantiateHierarchy("Posts", "Post");
    ASSERT_EQ(m_lights.m_lights.getCount(), 3u);
    // The first half of a deletion: the copy leaves its set and its light leaves the collection,
    // while its objects and its record stay.
    PSpawner::DeleteInstanceReferences("Posts", posts[0]);
    // The former last instance takes the freed index; the record stays until its memory goes.
    EXPECT_EQ(PSpawner::GetInstance("Posts", 0), posts[2]);
    EXPECT_EQ(PSpawner::GetInstancesCount("Posts"), 2u);
    EXPECT_EQ(m_lights.m_lights.getCount(), 2u);
    EXPECT_EQ(PSpawner::GetInstanceSubEntitiesCount(posts[0]), 1u);
    // Clear leaves it alone; its memory goes by itself.
    const auto withOne = [&] {
        PSpawner::Clear();
        return liveCounts(m_cluster);
    }();
    // The total counts copies that are in a set. The detached one no longer counts, though its
    // record still answers on the next line.
    EXPECT_EQ(PSpawner::getTotalInstanceCount(), 0u);
    EXPECT_EQ(PSpawner::GetInstanceSubEntitiesCount(posts[0]), 1u);
    // The second half: frees the objects and the record of a copy whose references have gone
    // before.
    PSpawner::DeleteInstanceMemory(posts[0]);
    EXPECT_EQ(PSpawner::GetInstanceSubEntitiesCount(posts[0]), 0u);
    EXPECT_NE(liveCounts(m_cluster), withOne);
    PArray<PString> names;
    EXPECT_EQ(PSpawner::getInstanceSetNames(names), 0u);
}

TEST_F(PSpawnerTest, CallbacksSeeTheSetAndTheRecord)
{
    // The callbacks capture nothing and so write to a static. It is cleared first because it
    // outlives the test, which may be repeated in one process.
    static std::vector<std::string> s_calls;
    s_calls.clear();
    PSpawner::setCallbacks(
        [](const char* set, PCloning::PCloneSet& record) {
            s_calls.push_back(std::string("made ") + set + " " + std::to_string(record.m_cloneNodes.getCount()));
        },
        [](PCloning::PCloneSet& record) {
            s_calls.push_back("freed " + std::to_string(record.m_cloneNodes.getCount()));
        });
    PEntity* post = PSpawner::InstantiateHierarchy(nullptr, "Post");
    PSpawner::DeleteAllInstances(nullptr);
    EXPECT_EQ(PSpawner::GetInstanceSubEntitiesCount(post), 0u);
    // The 2 is the number of cloned nodes, root and lamp. The null set name reaches the callback
    // as "Default", and the record still lists its nodes when the destruction callback runs.
    EXPECT_EQ(s_calls, (std::vector<std::string>{"made Default 2", "freed 2"}));
}

// Deleting a whole set in one pass ends where deleting its instances one by one, newest first,
// ends: the same lists in the cluster with the same free slots, the same live objects and lights
// in the same order, as many changes; a destruction callback meets the cluster with as many lists
// each time. Without a callback the copies go together, and must end the same. Copies of a second
// set keep the pools, whose free slots are then compared.
TEST_F(PSpawnerTest, DeletingAllInstancesEndsAsDeletingThemOneByOne)
{
    // What one run leaves behind, in a form that can be compared between runs although the objects
    // lie at different addresses.
    struct Outcome {
        // One text per list in the cluster: class name, capacity, live count and the free slots in
        // the order of the free chain.
        std::vector<std::string> m_lists;
        std::map<std::string, uint32_t> m_live;
        // "other", or the index of the kept copy the light is of.
        std::vector<std::string> m_lights;
        // Object changes during the deletion alone, without those of spawning.
        uint32_t m_changes;
        // How many lists the cluster had at each destruction callback; empty for a run without
        // one.
        std::vector<size_t> m_listsSeen;
    };
    static PCluster* s_cluster;
    static std::vector<size_t> s_listsSeen;
    s_cluster = &m_cluster;
    const PSpawner::DestructionCallback noteLists = [](PCloning::PCloneSet&) {
        s_listsSeen.push_back(instanceLists(*s_cluster).size());
    };
    // Placed on no matrix, so it is part of no copy and is expected to stay in the collection.
    PLight* other = object<PLight>(m_cluster.create(getClassDescriptorFor<PLight>()));
    // Spawns the same mix each time, lets the given function empty "Posts", and records the
    // result. "Kept" gets its copies after the second and fourth of "Posts", so the freed slots
    // lie among slots still in use.
    const auto spawnAndDelete = [&](const std::function<void()>& deleteAll) {
        s_listsSeen.clear();
        std::map<const PLight*, std::string> lightNames{{other, "other"}};
        // A light of the scene between the copies' moves as theirs go.
        for (int i = 0; i < 5; ++i) {
            EXPECT_NE(PSpawner::InstantiateHierarchy("Posts", "Post"), nullptr);
            if (i == 1) {
                EXPECT_EQ(m_lights.m_lights.append(other), PE_OK);
            }
            if (i % 2) {
                PEntity* kept = PSpawner::InstantiateHierarchy("Kept", "Post");
                EXPECT_NE(kept, nullptr);
                // Named after the loop index, 1 or 3, so the final order of the lights can be
                // written down without addresses.
                lightNames[object<PLight>(PSpawner::GetInstanceSubObject(kept, getClassDescriptorFor<PLight>(), 0))] =
                    std::to_string(i);
            }
        }
        const uint32_t start = m_cluster.getObjectChangeCount();
        deleteAll();
        Outcome outcome{{}, liveCounts(m_cluster), {}, m_cluster.getObjectChangeCount() - start, s_listsSeen};
        for (PInstanceList* list : instanceLists(m_cluster)) {
            std::string described = std::string(list->m_classDescriptor->getName()) + " " +
                                    std::to_string(list->m_capacity) + " " + std::to_string(list->m_liveCount) + " free";
            // Follows the free chain from its head and notes offsets from the storage. Two lists
            // agree only if their next allocations would take the same slots in the same order.
            for (unsigned char* slot = list->m_freeHead; slot; slot = list->getNextFreeSlot(slot))
                described += " " + std::to_string(slot - list->m_storage);
            outcome.m_lists.push_back(described);
        }
        for (uint32_t i = 0; i < m_lights.m_lights.getCount(); ++i)
            outcome.m_lights.push_back(lightNames[m_lights.m_lights[i]]);
        // Restores the start for the next run. The appended light belongs to no copy, so the
        // collection has to be emptied by hand.
        PSpawner::DeleteAllInstances("Kept");
        m_lights.m_lights.resize(0);
        return outcome;
    };
    // Leaves out m_listsSeen, because the run without a callback records none; the watched run is
    // compared on it separately.
    const auto expectSame = [](const Outcome& outcome, const Outcome& expected) {
        EXPECT_EQ(outcome.m_lists, expected.m_lists);
        EXPECT_EQ(outcome.m_live, expected.m_live);
        EXPECT_EQ(outcome.m_lights, expected.m_lights);
        EXPECT_EQ(outcome.m_changes, expected.m_changes);
    };
    const auto deleteAll = [] { PSpawner::DeleteAllInstances("Posts"); };
    PSpawner::setCallbacks(nullptr, noteLists);
    const Outcome oneByOne = spawnAndDelete([] {
        // Counts down from 4 to 0, so each deletion takes the newest copy left.
        for (uint32_t count = PSpawner::GetInstancesCount("Posts"); count-- > 0;)
            PSpawner::DeleteInstance("Posts", PSpawner::GetInstance("Posts", count));
    });
    // The lights start as P0 P1 other K1 P2 P3 K3 P4, with P from "Posts" and K kept. Removal
    // fills the gap with the last light: after P4, P3 and P2 go, P0 P1 other K1 K3 is left; P1's
    // place goes to K3, then P0's to K1, giving K1 K3 other.
    EXPECT_EQ(oneByOne.m_lights, (std::vector<std::string>{"1", "3", "other"}));
    EXPECT_EQ(oneByOne.m_listsSeen.size(), 5u);
    const Outcome watched = spawnAndDelete(deleteAll);
    expectSame(watched, oneByOne);
    EXPECT_EQ(watched.m_listsSeen, oneByOne.m_listsSeen);

    PSpawner::setCallbacks(nullptr, nullptr);
    expectSame(spawnAndDelete(deleteAll), oneByOne);
    EXPECT_EQ(PSpawner::getTotalInstanceCount(), 0u);
}

// Whatever the destruction callback does to the set being emptied, each of its copies goes once,
// the set goes with them and takes no new copy meanwhile.
TEST_F(PSpawnerTest, DeletingAllInstancesSurvivesACallbackThatChangesTheSet)
{
    // Holds the action of the row under test. The destruction callback runs it once, in the middle
    // of the deletion.
    static std::function<void()> s_duringFirst;
    static std::vector<PNode*> s_freed;
    PSpawner::setCallbacks(nullptr, [](PCloning::PCloneSet& record) {
        // The address of the root node identifies the copy. It is noted before the action runs, so
        // copies deleted inside the action come later in the list.
        s_freed.push_back(record.m_cloneNodes[0]);
        // The action itself can cause further callbacks. Those find more than one entry and merely
        // note their copy, so the action is not started again from within.
        if (s_freed.size() == 1)
            s_duringFirst();
    });
    const auto before = liveCounts(m_cluster);
    // Twelve copies have the indices 0 to 11 and deletion starts at the newest. Index 6 is
    // therefore five places below the copy in hand when the action runs.
    const struct {
        const char* callback;
        std::function<void()> act;
    } callbacks[] = {
        {"deletes the oldest copy", [] { PSpawner::DeleteInstance("Posts", PSpawner::GetInstance("Posts", 0)); }},
        {"deletes the oldest copy's memory alone", [] { PSpawner::DeleteInstanceMemory(PSpawner::GetInstance("Posts", 0)); }},
        // Looked up ahead of its turn when the callback comes.
        {"deletes a copy five places down", [] { PSpawner::DeleteInstance("Posts", PSpawner::GetInstance("Posts", 6)); }},
        {"deletes the memory of a copy five places down",
         [] { PSpawner::DeleteInstanceMemory(PSpawner::GetInstance("Posts", 6)); }},
        // The last record going gives the record pool's blocks back meanwhile.
        {"deletes the memory of every other copy",
         [] {
             for (uint32_t i = 0; i < PSpawner::GetInstancesCount("Posts"); ++i)
                 PSpawner::DeleteInstanceMemory(PSpawner::GetInstance("Posts", i));
         }},
        {"deletes the set", [] { PSpawner::DeleteAllInstances("Posts"); }},
        {"clears every set", [] { PSpawner::Clear(); }},
        {"spawns into the set", [] { EXPECT_EQ(PSpawner::InstantiateHierarchy("Posts", "Post"), nullptr); }},
    };
    for (const auto& callback : callbacks) {
        SCOPED_TRACE(callback.callback);
        std::vector<PNode*> roots;
        for (int i = 0; i < 12; ++i) {
            PEntity* copy = PSpawner::InstantiateHierarchy("Posts", "Post");
            ASSERT_NE(copy, nullptr);
            roots.push_back(rootNodeOf(copy));
        }
        // Must come after the spawns and before the deletion, since a size of 1 is how the
        // callback recognises its first call.
        s_freed.clear();
        s_duringFirst = callback.act;
        PSpawner::DeleteAllInstances("Posts");
        // The order of the callbacks depends on the action, so both lists are sorted. Equal lists
        // then mean that no copy was missed and none was reported twice.
        std::sort(roots.begin(), roots.end());
        std::sort(s_freed.begin(), s_freed.end());
        EXPECT_EQ(s_freed, roots);
        EXPECT_EQ(PSpawner::getTotalInstanceCount(), 0u);
        PArray<PString> names;
        EXPECT_EQ(PSpawner::getInstanceSetNames(names), 0u);
        EXPECT_EQ(liveCounts(m_cluster), before);
        EXPECT_EQ(m_lights.m_lights.getCount(), 0u);
    }
    // Emptied, the set takes copies again.
    EXPECT_NE(PSpawner::InstantiateHierarchy("Posts", "Post"), nullptr);
}

// Records live in the spawner's pool; its blocks go back as the copies in them go, and never
// under a record still being destroyed.
TEST_F(PSpawnerTest, TheRecordPoolGivesBackTheBlocksItsCopiesLeave)
{
    // The pool belongs to the spawner's module and is still read after terminate at the end of the
    // test.
    const PFreelist& pool = PGameplay::spawnerModule().m_recordPool;
    const auto spawn = [](const char* set, int32_t copies) {
        for (int32_t i = 0; i < copies; ++i)
            ASSERT_NE(PSpawner::InstantiateHierarchy(set, "Post"), nullptr);
    };
    constexpr int32_t kBlock = PGameplay::PSpawnerModule::kRecordsPerBlock;
    // Fills two blocks exactly, so the single copy in "Late" needs a third. Deleting "Early"
    // empties the first two, and the third stays for "Late".
    spawn("Early", 2 * kBlock);
    spawn("Late", 1);
    ASSERT_EQ(pool.countBlocks(), 3u);
    PSpawner::DeleteAllInstances("Early");
    EXPECT_EQ(pool.countBlocks(), 1u);

    // Emptying a set from the destruction callback keeps the block of the record in hand.
    static uint32_t s_blocksSeen;
    static const PFreelist* s_pool;
    s_pool = &pool;
    s_blocksSeen = 0;
    PSpawner::setCallbacks(nullptr, [](PCloning::PCloneSet&) {
        // First called for the record of "Late", and then again from inside while "Other" is
        // emptied. The outermost call writes s_blocksSeen last, when the record of "Late" is still
        // being destroyed and must keep its block.
        if (PSpawner::GetInstancesCount("Other")) {
            PSpawner::DeleteAllInstances("Other");
            s_blocksSeen = s_pool->countBlocks();
        }
    });
    spawn("Other", kBlock);
    PSpawner::DeleteAllInstances("Late");
    EXPECT_GE(s_blocksSeen, 1u);
    EXPECT_EQ(pool.countBlocks(), 0u);

    // A copy out of its set keeps its block until terminate frees it.
    PEntity* loose = PSpawner::InstantiateHierarchy("Late", "Post");
    PSpawner::DeleteInstanceReferences("Late", loose);
    // The loose copy is in no set, so Clear passes it over and its block stays in the pool.
    PSpawner::Clear();
    EXPECT_EQ(pool.countBlocks(), 1u);
    PSpawner::terminate();
    EXPECT_EQ(pool.countBlocks(), 0u);
}

// A dynamic mesh whose instances, made on the heap for each copy, are counted.
struct CountingDynamicMesh : PGeometry::Testing::RecordingDynamicMesh {
    struct Instance : PRendering::PDynamicMeshInstance {
        // Counts itself into its mesh, and out again in the destructor. The mesh must outlive its
        // instances, because the destructor writes to it.
        explicit Instance(CountingDynamicMesh* mesh) : PDynamicMeshInstance(mesh), m_mesh(mesh) { ++m_mesh->m_live; }
        ~Instance() override { --m_mesh->m_live; }
        CountingDynamicMesh* m_mesh;
    };
    // Gives the caller a heap object to own. If a deletion did not destroy it, m_live would stay
    // too high.
    PRendering::PDynamicMeshInstance* createInstance() override { return new Instance(this); }
    // Instances alive now, including a template's source instance.
    int m_live = 0;
};

// Whatever a copy holds, each way of deleting it leaves the cluster, the lights and the heap as
// they were: a copy making a heap object of its dynamic mesh, and one whose bookkeeping outgrows
// its record (many nodes, each with a light and a mesh instance of the registered material).
TEST_F(PSpawnerTest, EveryWayOfDeletingTakesAllACopyMade)
{
    auto* mesh = object<PGeometry::PMesh>(m_cluster.create(getClassDescriptorFor<PGeometry::PMesh>()));
    auto* materials = object<PGeometry::PMaterialSet>(m_cluster.create(getClassDescriptorFor<PGeometry::PMaterialSet>()));
    ASSERT_EQ(materials->m_materials.resize(1), PE_OK);
    materials->m_materials[0] = m_registered;
    // Puts a mesh instance on the node's matrix, drawn with the set that holds just the registered
    // material.
    const auto addMeshInstance = [&](PNode* node) {
        PInstanceList* list = m_cluster.allocateInstanceList(1, getClassDescriptorFor<PMeshInstance>(), 0);
        auto* instance = new (list->m_firstObject) PMeshInstance(*mesh);
        instance->m_localToWorldMatrix = node->m_worldMatrix;
        instance->m_materialSet = materials;
        return instance;
    };
    // Makes an entity and an instances component listing the root, as SetUp does for "Post", so
    // that the name can be spawned.
    const auto makeTemplate = [&](const char* name, PNode* root) {
        PEntity* entity = makeEntity(m_cluster, name, root->m_worldMatrix);
        auto* instances = object<PInstancesComponent>(m_cluster.create(PInstancesComponent::getInstancesClass()));
        ASSERT_EQ(instances->append(PTypedObject(root, &getClassDescriptorFor<PNode>())), PE_OK);
        ASSERT_EQ(entity->addComponent(*instances), PE_OK);
    };

    CountingDynamicMesh dynamicMesh;
    // The source lies on the stack, after its mesh so that it is destroyed before it. It counts as
    // one live instance for the whole test.
    CountingDynamicMesh::Instance dynamicSource(&dynamicMesh);
    PNode* dynamicRoot = makeNode(m_cluster, "dynamic", Vector3(0, 0, 0));
    addMeshInstance(dynamicRoot)->m_dynamicMeshInstance = &dynamicSource;
    makeTemplate("Dynamic", dynamicRoot);

    PNode* rowRoot = makeNode(m_cluster, "row", Vector3(0, 0, 0));
    // With its root a copy of this template has 41 nodes, 40 mesh instances and 40 lights, against
    // 2, 2 and 1 for "Post".
    for (int i = 0; i < 40; ++i) {
        PNode* child = makeNode(m_cluster, "lamp", Vector3(float(i), 0, 0));
        ASSERT_EQ(rowRoot->addChild(*child), PE_OK);
        addMeshInstance(child);
        object<PLight>(m_cluster.create(getClassDescriptorFor<PLight>()))->m_localToWorldMatrix = child->m_worldMatrix;
    }
    makeTemplate("Row", rowRoot);

    const auto before = liveCounts(m_cluster);
    for (const char* templateName : {"Dynamic", "Row", "Post"}) {
        for (const DeletionWay& way : kDeletionWays) {
            SCOPED_TRACE(std::string(templateName) + ", " + way.m_name);
            way.prepare();
            for (int i = 0; i < 3; ++i)
                ASSERT_NE(PSpawner::InstantiateHierarchy("Copies", templateName), nullptr);
            // Three copies and the source make 4. Copies of the other templates make no dynamic
            // mesh instance, so the source's 1 remains.
            EXPECT_EQ(dynamicMesh.m_live, templateName == std::string("Dynamic") ? 4 : 1);
            way.deleteAll("Copies");
            EXPECT_EQ(liveCounts(m_cluster), before);
            EXPECT_EQ(m_lights.m_lights.getCount(), 0u);
            EXPECT_EQ(dynamicMesh.m_live, 1);
        }
    }
}

TEST_F(PSpawnerTest, DeletingWithoutMemoryStillTakesTheInstancesLightsAway)
{
    PEntity* gone = PSpawner::InstantiateHierarchy("Posts", "Post");
    PEntity* kept = PSpawner::InstantiateHierarchy("Posts", "Post");
    ASSERT_TRUE(gone && kept);
    const PBase* keptLight = PSpawner::GetInstanceSubObject(kept, getClassDescriptorFor<PLight>(), 0).m_object;
    {
        // Deletion has to take the light out of the collection without being given any memory.
        FailingAllocations failing;
        PSpawner::DeleteInstance("Posts", gone);
    }
    ASSERT_EQ(m_lights.m_lights.getCount(), 1u);
    // The light that stays must be the one of the living copy; a count of 1 alone would not show
    // which was removed.
    EXPECT_EQ(m_lights.m_lights[0], keptLight);
}

TEST_F(PSpawnerTest, DeletingWithoutMemoryLeavesTheSetListingEachOtherInstanceOnce)
{
    PEntity* posts[3];
    for (PEntity*& post : posts)
        ASSERT_NE(post = PSpawner::InstantiateHierarchy("Posts", "Post"), nullptr);
    {
        FailingAllocations failing;
        PSpawner::DeleteInstance("Posts", posts[0]);
    }
    ASSERT_EQ(PSpawner::GetInstancesCount("Posts"), 2u);
    // The last copy moves into the freed index 0 and the middle one keeps index 1. The order is
    // that of a deletion with memory.
    EXPECT_EQ(PSpawner::GetInstance("Posts", 0), posts[2]);
    EXPECT_EQ(PSpawner::GetInstance("Posts", 1), posts[1]);
}

TEST_F(PSpawnerTest, ResetRestoresMovedNodesAndChangedMembers)
{
    PEntity* post = PSpawner::InstantiateHierarchy("Posts", "Post");
    ASSERT_NE(post, nullptr);
    PNode* lamp = object<PNode>(PSpawner::GetInstanceSubObject(post, getClassDescriptorFor<PNode>(), 1));
    // Moves the lamp node of the copy, which stands at (0, 0, 2) in the template, so both the x
    // and the z read below have something to restore.
    lamp->setLocalMatrix(PMatrix4(translation(Vector3(5, 5, 5))));
    auto* follower = object<PGameplay::PSplineFollowerComponent>(
        post->getComponent(getClassDescriptorFor<PGameplay::PSplineFollowerComponent>()));
    follower->m_speed = 7.0f;

    EXPECT_TRUE(PSpawner::ResetTransformsAndComponents(post));
    // Elements 12 to 14 hold the translation: z is back to the template's 2 and x to 0.
    EXPECT_EQ(lamp->getLocalMatrix().m_elements[14], 2.0f);
    EXPECT_EQ(lamp->getLocalMatrix().m_elements[12], 0.0f);
    EXPECT_EQ(follower->m_speed, 2.0f);
    // The values were restored in place. It is the same component object, so pointers to it stay
    // valid across a reset.
    EXPECT_EQ(post->getComponent(getClassDescriptorFor<PGameplay::PSplineFollowerComponent>()).m_object, follower);

    // A component the instance lost has nothing to reset: the rest is reset and the answer is false.
    ASSERT_EQ(post->removeComponent(*follower), PE_OK);
    lamp->setLocalMatrix(PMatrix4(translation(Vector3(5, 5, 5))));
    EXPECT_FALSE(PSpawner::ResetTransformsAndComponents(post));
    // The missing component makes the answer false but does not stop the rest: the moved lamp is
    // reset all the same.
    EXPECT_EQ(lamp->getLocalMatrix().m_elements[12], 0.0f);
    // Put back on its entity before the fixture ends.
    ASSERT_EQ(post->addComponent(*follower), PE_OK);
}

TEST_F(PSpawnerTest, DeletingAnInstanceDetachesWhatFollowsIt)
{
    PEntity* post = PSpawner::InstantiateHierarchy("Posts", "Post");
    ASSERT_NE(post, nullptr);
    PWorldMatrix* destination = object<PWorldMatrix>(m_cluster.create(getClassDescriptorFor<PWorldMatrix>()));
    // This entity is not part of the copy. It has a matrix of its own, which its attachable
    // component writes from the node it follows.
    PEntity* follower = object<PEntity>(m_cluster.create(getClassDescriptorFor<PEntity>()));
    follower->setWorldMatrix(destination);
    auto* attachable = object<PGameplay::PAttachableComponent>(m_cluster.create(getClassDescriptorFor<PGameplay::PAttachableComponent>()));
    ASSERT_EQ(follower->addComponent(*attachable), PE_OK);
    ASSERT_EQ(attachable->attachToNode(*rootNodeOf(post), "lamp"), PE_OK);

    moveTo(post, Vector3(3, 0, 0));
    // The local matrix is set along with the world matrix, so the root stands at x = 3 by either.
    // The lamp is then at (3, 0, 2), as the follower's matrix shows after the update.
    rootNodeOf(post)->setLocalMatrix(PMatrix4(translation(Vector3(3, 0, 0))));
    attachable->update();
    EXPECT_EQ(destination->getMatrix4().getTranslation().getX(), 3.0f);
    EXPECT_EQ(destination->getMatrix4().getTranslation().getZ(), 2.0f);

    PSpawner::DeleteInstance("Posts", post);
    // Deleting the copy has to clear the link, or the update below would read a freed node.
    EXPECT_EQ(attachable->m_attachedObject.m_object, nullptr);
    attachable->update();
    // Without a node to follow, the update leaves the matrix at its last position.
    EXPECT_EQ(destination->getMatrix4().getTranslation().getX(), 3.0f);
}

// The copies deleted before have left a cluster without attachables; one made and attached by the
// destruction callback must still be let go.
TEST_F(PSpawnerTest, AnAttachableMadeDuringDeletionLetsGoOfTheNextCopy)
{
    static PCluster* s_cluster;
    static PGameplay::PAttachableComponent* s_attachable;
    s_cluster = &m_cluster;
    s_attachable = nullptr;
    PSpawner::setCallbacks(nullptr, [](PCloning::PCloneSet&) {
        // The first callbacks find more copies and return. The attachable is made when the set is
        // down to one copy, and is attached to that copy.
        const uint32_t left = PSpawner::GetInstancesCount("Posts");
        if (s_attachable || left != 1)
            return;
        PEntity* follower = object<PEntity>(s_cluster->create(getClassDescriptorFor<PEntity>()));
        follower->setWorldMatrix(object<PWorldMatrix>(s_cluster->create(getClassDescriptorFor<PWorldMatrix>())));
        s_attachable = object<PGameplay::PAttachableComponent>(s_cluster->create(getClassDescriptorFor<PGameplay::PAttachableComponent>()));
        ASSERT_EQ(follower->addComponent(*s_attachable), PE_OK);
        ASSERT_EQ(s_attachable->attachToNode(*rootNodeOf(PSpawner::GetInstance("Posts", 0)), "lamp"), PE_OK);
    });
    for (int i = 0; i < 4; ++i)
        ASSERT_NE(PSpawner::InstantiateHierarchy("Posts", "Post"), nullptr);
    PSpawner::DeleteAllInstances("Posts");
    // Makes sure that the callback did its work; otherwise the next check would have nothing to
    // look at.
    ASSERT_NE(s_attachable, nullptr);
    EXPECT_EQ(s_attachable->m_attachedObject.m_object, nullptr);
}

TEST_F(PSpawnerTest, ADeletedInstanceLeavesTheCloneHistory)
{
    // A history that still named a deleted copy would hand it to the next spawn.
    PCloning::PCloneHistory history;
    // Starts the spawner a second time, now with a history. The material is registered again for
    // this start.
    ASSERT_NE(PSpawner::initialise(m_cluster, nullptr, &history, &m_lights), nullptr);
    PSpawner::RegisterMaterialForInstantiation(m_registered);
    PEntity* post = PSpawner::InstantiateHierarchy("Posts", "Post");
    ASSERT_NE(post, nullptr);
    PBase* lamp = PSpawner::GetInstanceSubObject(post, getClassDescriptorFor<PLight>(), 0).m_object;
    ASSERT_NE(lamp, nullptr);
    // The history leads from a copied object back to the template object it was made from.
    EXPECT_EQ(history.findSource(lamp), m_light);

    PSpawner::DeleteInstance("Posts", post);
    // The address serves just as a key here, as the object itself is gone.
    EXPECT_EQ(history.findSource(lamp), nullptr);
    PEntity* again = PSpawner::InstantiateHierarchy("Posts", "Post");
    ASSERT_NE(again, nullptr);
    // The new light may lie where the deleted one lay. Its source must be the template's light and
    // not an entry left from the first copy.
    EXPECT_EQ(history.findSource(PSpawner::GetInstanceSubObject(again, getClassDescriptorFor<PLight>(), 0).m_object),
              m_light);
    // The history is a local of this test and the spawner holds its address. Terminating in
    // TearDown would come after the history's end, with a copy still alive.
    PSpawner::terminate();
}

TEST_F(PSpawnerTest, AFailedSpawnAtAnyAllocationLeavesTheClusterAsItWas)
{
    expectEveryFailedSpawnLeavesTheClusterAsItWas(m_cluster, m_lights, "Posts", "Post", m_registered);
}

// A process of each kind an emitter's instances need: an emission with a state block to copy,
// and a generator writing per-instance data, so that its emitter draws a mesh per particle.
struct QuietEmission final : PParticle::PParticleEmissionType {
    QuietEmission() : PParticleEmissionType("QuietEmission") {}
};
struct InstancingGenerator final : PParticle::PParticleGeomGenType {
    InstancingGenerator() : PParticleGeomGenType("InstancingGenerator")
    {
        // Render data in the first slot makes an emitter using this generator require a mesh. The
        // type is looked up by name when the fixture is built, which is after the engine has
        // started.
        m_renderDataTypes[0] = PGeometry::PRenderDataType::findStaticType("InstanceTransform0");
    }
};

// The template's lamp also carries an emitter instance, drawn through a material or, for an
// emitter that asks for one, through a mesh of the given number of segments.
class PSpawnerEmitterTest : public PSpawnerTest {
protected:
    // Adds an emitter and one instance of it on the lamp's matrix and returns that instance as the
    // source. It becomes part of the template, so a test placing another must delete this one
    // first. The segments count matters only when a mesh is used.
    PEmitterInstance* placeEmitter(bool instanced, uint32_t segments)
    {
        const PParticle::PParticleEmissionType* emissions[] = {&m_emission};
        const PParticle::PParticleGeomGenType* generators[] = {&m_generator};
        auto* emitter = object<PEmitter>(m_cluster.create(getClassDescriptorFor<PEmitter>()));
        // The generator list is given as an array and a length. Length 0 leaves the generator out,
        // and the emitter then draws through a material.
        EXPECT_EQ(emitter->initialize(&m_cluster, 8, emissions, {}, {generators, instanced ? 1u : 0u}), PE_OK);
        EXPECT_EQ(emitter->requiresMesh(), instanced);
        PEmitterInstance* source = emitter->createInstance(&m_cluster, nullptr);
        auto* mesh = object<PGeometry::PMesh>(m_cluster.create(getClassDescriptorFor<PGeometry::PMesh>()));
        EXPECT_EQ(mesh->m_meshSegments.resize(segments), PE_OK);
        const PResult attached = instanced ? source->attachMeshInstance(&m_cluster, *mesh, m_lamp->m_worldMatrix, nullptr)
                                           : source->attachMeshInstance(&m_cluster, m_shared, m_lamp->m_worldMatrix, nullptr);
        EXPECT_EQ(attached, PE_OK);
        // The rate and the two flags are set to recognisable values that a copy must repeat.
        source->m_emissionRate = 37;
        source->setWorldSpace(true);
        source->m_inheritParentVelocity = true;
        return source;
    }
    // The cluster's emitter instances other than the source.
    std::vector<PEmitterInstance*> copiesOf(const PEmitterInstance* source) const
    {
        std::vector<PEmitterInstance*> copies;
        // Walks the emitter instances of the whole cluster, not those of one spawn, so a copy left
        // behind by a deletion would be found too. Both sides are compared as PBase pointers, so
        // they give the address of the same base.
        for (PCluster::ObjectIteratorBase it(m_cluster, getClassDescriptorFor<PEmitterInstance>()); it.getObject(); it.next())
            if (it.getObject() != static_cast<const PBase*>(source))
                copies.push_back(static_cast<PEmitterInstance*>(static_cast<PBase*>(it.getObject())));
        return copies;
    }

    QuietEmission m_emission;
    InstancingGenerator m_generator;
};

TEST_F(PSpawnerEmitterTest, AnEmitterInstanceIsCopiedOntoItsNodesCopyDrawingWhatItsSourceDraws)
{
    for (const bool instanced : {false, true}) {
        SCOPED_TRACE(instanced ? "mesh" : "material");
        PEmitterInstance* source = placeEmitter(instanced, 1);
        // Taken after the source is placed, so it and its emitter belong to the expected state.
        const auto before = liveCounts(m_cluster);
        PEntity* post = PSpawner::InstantiateHierarchy("Posts", "Post");
        ASSERT_NE(post, nullptr);
        const std::vector<PEmitterInstance*> copies = copiesOf(source);
        ASSERT_EQ(copies.size(), 1u);
        const PEmitterInstance& copy = *copies[0];

        // On the copied lamp's matrix, with the source's rate, state values and flags.
        PWorldMatrix* lamp = childEntity(post)->getWorldMatrix();
        EXPECT_NE(lamp, m_lamp->m_worldMatrix);
        EXPECT_EQ(copy.getLocalToWorldMatrix(), lamp);
        // The emitter is shared between source and copy, while the state block and the bounds
        // below must be the copy's own.
        EXPECT_EQ(copy.getEmitter(), source->getEmitter());
        EXPECT_EQ(copy.m_emissionRate, 37u);
        ASSERT_NE(copy.m_emissionState, nullptr);
        EXPECT_NE(copy.m_emissionState, source->m_emissionState);
        EXPECT_TRUE(copy.m_inheritParentVelocity);
        EXPECT_NE(copy.m_meshInstance.m_flags & PEmitterInstance::kWorldSpace, 0u);
        ASSERT_NE(copy.m_meshInstanceBounds, nullptr);
        EXPECT_NE(copy.m_meshInstanceBounds, source->m_meshInstanceBounds);
        EXPECT_EQ(copy.m_meshInstanceBounds->m_worldMatrix, nullptr);
        if (instanced) {
            EXPECT_EQ(copy.m_meshInstance.m_mesh, source->m_meshInstance.m_mesh);
        } else {
            EXPECT_EQ(copy.m_materialSet.getMaterial(0), m_shared);
            // The embedded mesh instance has to point at the material set inside the same copy. A
            // plain copy of the members would leave it pointing into the source.
            EXPECT_EQ(copy.m_meshInstance.m_materialSet, &copy.m_materialSet);
        }

        // Among the spawn's cloned objects of its kind.
        EXPECT_EQ(PSpawner::GetInstanceSubObjectsCount(post, getClassDescriptorFor<PEmitterInstance>()), 1u);
        EXPECT_EQ(PSpawner::GetInstanceSubObject(post, getClassDescriptorFor<PEmitterInstance>(), 0).m_object,
                  static_cast<const PBase*>(&copy));

        // The copy's own records go with it.
        PSpawner::DeleteInstance("Posts", post);
        EXPECT_EQ(liveCounts(m_cluster), before);
        EXPECT_TRUE(copiesOf(source).empty());
        // Without this the next round's template would carry two emitter instances, and copiesOf
        // would count the old source as a copy.
        PClusterDeletion(m_cluster).deleteObject(source);
    }
}

TEST_F(PSpawnerEmitterTest, AnEmitterInstanceWithNothingToDrawThroughFailsTheSpawn)
{
    const struct {
        const char* name;
        bool instanced;
        uint32_t segments;
        // What the cloner is expected to return when called directly.
        PResult code;
    } cases[] = {
        {"no first material", false, 1, PE_NOT_FOUND},
        {"a mesh of two segments", true, 2, PE_INVALID_ARGUMENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PEmitterInstance* source = placeEmitter(c.instanced, c.segments);
        // The source was attached with a material, as attaching needs one. Taking it away
        // afterwards leaves an instance that cannot be copied.
        if (!c.instanced)
            source->m_materialSet.setMaterial(0, nullptr);
        const auto before = liveCounts(m_cluster);
        EXPECT_EQ(PSpawner::InstantiateHierarchy("Posts", "Post"), nullptr);
        EXPECT_EQ(liveCounts(m_cluster), before);

        // A failed spawn answers with null and no reason. Calling the cloner directly shows the
        // code of each case and that the record names no clone.
        PCloning::PInstanceCloner cloner(m_cluster);
        PCloning::PSmallCloneRecord record;
        EXPECT_EQ(cloner.cloneEmitterInstance(*source, m_cluster, record), c.code);
        EXPECT_EQ(record.m_clone, nullptr);
        EXPECT_EQ(liveCounts(m_cluster), before);
        PClusterDeletion(m_cluster).deleteObject(source);
    }
}

TEST_F(PSpawnerEmitterTest, AFailedSpawnAtAnyAllocationTakesTheEmitterCopysRecordsToo)
{
    // The emitter instance joins the template before the helper runs, so its copying is among the
    // steps at which an allocation can fail.
    placeEmitter(false, 1);
    expectEveryFailedSpawnLeavesTheClusterAsItWas(m_cluster, m_lights, "Posts", "Post", m_registered);
}

} // namespace
