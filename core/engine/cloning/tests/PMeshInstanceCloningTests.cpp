/*
 * Checks what the instance cloner makes new, what it shares and what it leaves behind when it
 * copies mesh instances, LOD groups, whole hierarchies and materials. The tests build a source in
 * the fixture's cluster, run one of the cloner's calls and then read the record or set it filled,
 * often comparing counts of live objects from before and after. A copy made alone gets a matrix of
 * its own to which its bounds, body and occluders are moved, while in a hierarchy copy they refer
 * to the cloned nodes. The later fixtures add a running physics interface and an instance with
 * stream bindings. Several tests empty the cluster themselves, because its objects point to locals
 * of the test or would be met again in the next round.
 */
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "engine/cloning/PInstanceCloner.h"
#include "engine/cloning/tests/ClonerFixture.h"
#include "engine/core/world/PCloneHistory.h"
#include "engine/geometry/PMaterialSet.h"
#include "engine/geometry/PShape.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/effects/PSceneRenderPassType.h"
#include "engine/rendering/instances/PDynamicMeshInstance.h"
#include "engine/rendering/materials/PParameterBuffer.h"
#include "engine/scene/hierarchy/PLODGroup.h"
#include "engine/testsupport/DynamicMeshFixtures.h"
#include "engine/testsupport/FailingAllocations.h"
#include "engine/testsupport/MaterialTestSupport.h"
#include "engine/testsupport/MeshFixtures.h"
#include "engine/testsupport/PhysicsInterfaceSupport.h"

using namespace Plinth;
using namespace Plinth::PCloning;
using Plinth::PPhysics::PPhysicsRigidBody;
using Plinth::PRendering::PMeshInstance;
using Plinth::PRendering::PMeshInstanceAttachPoint;
using Plinth::PRendering::PMeshInstanceBounds;
using Plinth::PRendering::PMeshInstanceSegmentStreamBinding;
using Plinth::PScene::PNode;

namespace {

class MeshInstanceCloningTest : public Testing::ClonerTest {
protected:
    // Links bounds and instance both ways and gives the three axes the same values. The bounds'
    // matrix is not set here, so a clone's bounds cannot end up with the right one by plain
    // copying.
    PMeshInstanceBounds* boundsFor(PMeshInstance& instance, float origin, float extent)
    {
        auto* bounds = make<PMeshInstanceBounds>();
        bounds->m_meshInstance = &instance;
        instance.m_bounds = bounds;
        std::fill_n(bounds->m_min, 3, origin);
        std::fill_n(bounds->m_size, 3, extent);
        return bounds;
    }
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value, so a failure
    // does not stop the test here. Tests about bodies and occluders pass a source cluster, where
    // the cloner can look for them; the others leave it null.
    PMeshInstance* cloneOf(PMeshInstance& source, PCloneMap& record, PCluster* sourceCluster = nullptr)
    {
        EXPECT_EQ(m_cloner.cloneInstance(source, m_cluster, sourceCluster, record, nullptr, nullptr), PE_OK);
        return static_cast<PMeshInstance*>(record.m_clone);
    }

    PInstanceCloner m_cloner{m_cluster};
};

TEST_F(MeshInstanceCloningTest, BoundsAreCopiedOrBorrowedFromAnotherInstanceOfTheMesh)
{
    PMeshInstance* bounded = instance(make<PWorldMatrix>());
    boundsFor(*bounded, 1.0f, 2.0f);
    // bare gets no box here but uses the same mesh as bounded. The loop therefore expects the same
    // values for both, a minimum of 1 and a size of 2.
    PMeshInstance* bare = instance(make<PWorldMatrix>());
    for (PMeshInstance* source : {bounded, bare}) {
        PCloneMap record;
        PMeshInstance* clone = cloneOf(*source, record);
        ASSERT_NE(clone, nullptr);
        ASSERT_NE(clone->m_bounds, nullptr);
        EXPECT_NE(clone->m_bounds, bounded->m_bounds);
        EXPECT_EQ(clone->m_bounds->m_meshInstance, clone);
        EXPECT_EQ(clone->m_bounds->m_worldMatrix, clone->m_localToWorldMatrix);
        EXPECT_EQ(clone->m_bounds->m_min[2], 1.0f);
        EXPECT_EQ(clone->m_bounds->m_size[0], 2.0f);
        EXPECT_EQ(record.m_bounds, clone->m_bounds);
    }

    // Without any bounded instance of its mesh, the new bounds keep their constructed box.
    PGeometry::PMesh other;
    PMeshInstance* alone = instance(make<PWorldMatrix>());
    alone->m_mesh = &other;
    PCloneMap record;
    PMeshInstance* clone = cloneOf(*alone, record);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->m_bounds->m_size[0], 0.0f);
    // other is a local of this test and goes before the fixture is torn down, so the instances
    // that point to it are deleted first.
    m_cluster.deleteAllInstances();
}

TEST_F(MeshInstanceCloningTest, MaterialSetsAreNewAndShareTheirMaterialsUnderTheDefaultFilter)
{
    PInstanceList* list = m_cluster.allocateInstanceList(1, getClassDescriptorFor<PRendering::PMaterial>(), 0);
    // PMaterial's constructor takes arguments, so the object is built in place in storage
    // allocated from the cluster.
    auto* material = new (list->m_firstObject) PRendering::PMaterial(nullptr, nullptr);
    auto* set = make<PGeometry::PMaterialSet>();
    // The second slot stays empty to check that a gap keeps its position: the copy must have two
    // entries, the second of them null.
    ASSERT_EQ(set->m_materials.resize(2), PE_OK);
    set->m_materials[0] = material;
    PMeshInstance* withSet = instance(make<PWorldMatrix>());
    withSet->m_materialSet = set;
    PMeshInstance* withoutSet = instance(make<PWorldMatrix>());
    // With no set on the source, the clone is expected to fall back to the default materials of
    // its mesh instead of keeping the null.
    withoutSet->m_materialSet = nullptr;

    PCloneMap first;
    PMeshInstance* clone = cloneOf(*withSet, first);
    ASSERT_NE(clone->m_materialSet, nullptr);
    EXPECT_NE(clone->m_materialSet, set);
    ASSERT_EQ(clone->m_materialSet->m_materials.getCount(), 2u);
    EXPECT_EQ(clone->m_materialSet->m_materials[0], material);
    EXPECT_EQ(clone->m_materialSet->m_materials[1], nullptr);

    PCloneMap second;
    EXPECT_EQ(cloneOf(*withoutSet, second)->m_materialSet, &m_mesh.m_defaultMaterials);

    // A named set is shared.
    ASSERT_NE(PAssetReference::create("level#set", set, getClassDescriptorFor<PGeometry::PMaterialSet>(), m_cluster),
              nullptr);
    // This is the same source that got a new set in the first clone. The asset reference is what
    // has changed since, so it alone decides between copying and sharing.
    PCloneMap third;
    EXPECT_EQ(cloneOf(*withSet, third)->m_materialSet, set);
}

TEST_F(MeshInstanceCloningTest, OnlyTheFirstAttachPointIsClonedAndDrivesFromTheSetsClone)
{
    PNode* root = node("root");
    PNode* hand = node("hand", root);
    PMeshInstance* body = instance(root->m_worldMatrix);
    PMeshInstance* prop = instance(hand->m_worldMatrix);
    // Both attach points lead from body to hand's matrix, so either could belong to prop. The
    // matrix index 2, set on the first one alone, shows below which of them was copied.
    PInstanceList* list = m_cluster.allocateInstanceList(2, getClassDescriptorFor<PMeshInstanceAttachPoint>(), 0);
    auto* attachPoints = static_cast<PMeshInstanceAttachPoint*>(static_cast<PBase*>(list->m_firstObject));
    new (&attachPoints[0]) PMeshInstanceAttachPoint(hand->m_worldMatrix, body);
    new (&attachPoints[1]) PMeshInstanceAttachPoint(hand->m_worldMatrix, body);
    attachPoints[0].m_sourceMatrixIndex = 2;
    const uint32_t attachCount = liveCounts()["PMeshInstanceAttachPoint"];

    PCloneSet set;
    ASSERT_EQ(m_cloner.instantiateHierarchy(*root, m_cluster, set), PE_OK);
    // One more attach point in the cluster proves that the second was not copied as well.
    EXPECT_EQ(liveCounts()["PMeshInstanceAttachPoint"], attachCount + 1);
    ASSERT_EQ(set.m_sourceMeshInstances.getCount(), 2u);
    // Records and source instances run in parallel, so finding prop at index 1 here is what makes
    // record 1 the one to look at for its attach point.
    ASSERT_EQ(set.m_sourceMeshInstances[1], static_cast<PBase*>(prop));
    auto* copy = static_cast<PMeshInstanceAttachPoint*>(set.m_meshInstanceRecords[1].m_attachPointClone);
    ASSERT_NE(copy, nullptr);
    // Both ends have to move to the copied hierarchy. A copy that kept either pointer would still
    // be tied to the source's hand or body.
    EXPECT_EQ(copy->m_destination, set.m_cloneNodes[1]->m_worldMatrix);
    EXPECT_EQ(copy->m_source, set.m_meshInstanceRecords[0].m_clone) << "the body's clone drives it";
    EXPECT_EQ(copy->m_sourceMatrixIndex, 2u);
}

TEST_F(MeshInstanceCloningTest, OccludersOnTheNodesBelowFollowTheClonesMatrix)
{
    PNode* root = node("root");
    PNode* wall = node("wall", root);
    // A node without an occluder, placed below the one that has it, so that the search passes it
    // and still reports a single occluder.
    node("bare", wall);
    PMeshInstance* source = instance(root->m_worldMatrix);
    auto* wallOccluder = occluder(wall->m_worldMatrix);
    const auto before = liveCounts();

    PCloneMap record;
    // The source stands on root and the occluder on wall, so the cloner must go from the
    // instance's matrix to its node and then down the children. The source cluster is passed for
    // that search.
    PMeshInstance* clone = cloneOf(*source, record, &m_cluster);
    ASSERT_EQ(record.m_occluders.getCount(), 1u);
    auto* copy = static_cast<POccluderGeometry::POccluderGeometryInstance*>(record.m_occluders[0]);
    EXPECT_NE(copy, wallOccluder);
    // The occluder leaves wall's place in the hierarchy and goes on the one matrix of the clone.
    EXPECT_EQ(copy->m_localToWorldMatrix, clone->m_localToWorldMatrix);
    auto after = liveCounts();
    EXPECT_EQ(after["PWorldMatrix"], before.at("PWorldMatrix") + 1) << "the occluder's own matrix went";
}

TEST_F(MeshInstanceCloningTest, InAHierarchyCopyABodyDrivesTheCopyOfItsTargetNode)
{
    // The body drives the node the instance is on, or a node below it.
    for (const uint32_t target : {0u, 1u}) {
        SCOPED_TRACE(target);
        PNode* root = node("root");
        PNode* arm = node("arm", root);
        // Element 13 is the vertical part of the translation, which puts arm 2 above root. The
        // parent's world matrix is updated first because the child's is built on it.
        arm->m_localMatrix.m_elements[13] = 2.0f;
        root->updateWorldMatrix();
        arm->updateWorldMatrix();
        instance(root->m_worldMatrix);
        auto* body = make<PPhysicsRigidBody>();
        // The body is tied to the scene by its node alone; the target matrix is left as
        // constructed.
        body->m_targetNode = target ? arm : root;
        body->m_rigidBodyType = PPhysics::PE_RIGIDBODYTYPE_DYNAMIC;

        PCloneSet set;
        ASSERT_EQ(m_cloner.instantiateHierarchy(*root, m_cluster, set), PE_OK);
        ASSERT_EQ(set.m_meshInstanceRecords.getCount(), 1u);
        const auto* copy = static_cast<PPhysicsRigidBody*>(set.m_meshInstanceRecords[0].m_rigidBody);
        ASSERT_NE(copy, nullptr);
        // Nodes are cloned in the same order as the sources, so index 0 is root's copy and index 1
        // is arm's. The target round picks the expected one.
        EXPECT_EQ(copy->m_targetNode, set.m_cloneNodes[target]) << "its pose outlasts the node's next update";
        // The matrix is that of the instance's node in both rounds, even when the body drives arm.
        // Node and matrix of one copy may thus belong to different nodes.
        EXPECT_EQ(copy->m_targetWorldMatrix, set.m_cloneNodes[0]->m_worldMatrix);
        EXPECT_EQ(float(copy->m_initialPosition.getY()), target ? 2.0f : 0.0f) << "it starts where its node stands";
        // Without this the second round would start with the first round's bodies and nodes still
        // in the cluster.
        m_cluster.deleteAllInstances();
    }
}

TEST_F(MeshInstanceCloningTest, AGroupTakesTheFirstBodyFoundAmongItsInstancesOntoItsSharedMatrix)
{
    PMeshInstance* near = instance(make<PWorldMatrix>());
    PMeshInstance* far = instance(make<PWorldMatrix>());
    auto* body = make<PPhysicsRigidBody>();
    // The body is on the second instance, so a search that stopped after near would find none.
    body->m_targetWorldMatrix = far->m_localToWorldMatrix;
    PLOD::PLODGroup* group = PLOD::createLODGroup(m_cluster, 2);
    PMeshInstance* members[2] = {near, far};
    // Puts one instance in each level, with the link back from the instance to its level set as
    // well.
    for (uint32_t i = 0; i < 2; ++i) {
        ASSERT_EQ(group->m_levels[i].m_meshInstances.resize(1), PE_OK);
        group->m_levels[i].m_meshInstances[0] = members[i];
        members[i]->m_lodLevel = &group->m_levels[i];
    }
    const auto before = liveCounts();

    PLODCloneRecord record;
    ASSERT_EQ(m_cloner.cloneLODGroup(*group, m_cluster, &m_cluster, record, nullptr, nullptr), PE_OK);
    auto* clone = static_cast<PLOD::PLODGroup*>(record.m_group);
    ASSERT_NE(clone, nullptr);
    // The two sources stand on different matrices, but their clones must end on one, along with
    // their bounds and the body. Each instance's clone starts with a matrix of its own, so the net
    // gain in the cluster is one.
    PWorldMatrix* shared = record.m_sharedWorldMatrix;
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(clone->m_levels[0].m_meshInstances[0]->m_localToWorldMatrix, shared);
    EXPECT_EQ(clone->m_levels[1].m_meshInstances[0]->m_localToWorldMatrix, shared);
    EXPECT_EQ(clone->m_levels[1].m_meshInstances[0]->m_bounds->m_worldMatrix, shared);
    auto* bodyClone = static_cast<PPhysicsRigidBody*>(record.m_rigidBody);
    ASSERT_NE(bodyClone, nullptr);
    EXPECT_NE(bodyClone, body);
    EXPECT_EQ(bodyClone->m_targetWorldMatrix, shared);
    auto after = liveCounts();
    EXPECT_EQ(after["PWorldMatrix"], before.at("PWorldMatrix") + 1) << "the second clone's own matrix went";
    EXPECT_EQ(after["PPhysicsRigidBody"], before.at("PPhysicsRigidBody") + 1);
}

// Bodies of each type: every type gets type, mass, material, target and shapes; only a dynamic
// body gets its mass frame, inertia, velocities and damping.
TEST_F(MeshInstanceCloningTest, RigidBodiesAreClonedByType)
{
    PGeometry::PShape geometry;
    for (const uint8_t type : {PPhysics::PE_RIGIDBODYTYPE_STATIC, PPhysics::PE_RIGIDBODYTYPE_DYNAMIC,
                               PPhysics::PE_RIGIDBODYTYPE_KINEMATIC}) {
        SCOPED_TRACE(int(type));
        PNode* root = node("root");
        // The rotation is the identity and the translation is (4, -2, 1), so the copy's initial
        // position can be checked directly as x = 4 and z = 1.
        const Vectormath::Scalar::Aos::Vector3 where(4.0f, -2.0f, 1.0f);
        root->m_worldMatrix->setMatrix(Vectormath::Scalar::Aos::Matrix4(
            Vectormath::Scalar::Aos::Matrix3(Vectormath::Scalar::Aos::Vector3(1.0f, 0.0f, 0.0f),
                                             Vectormath::Scalar::Aos::Vector3(0.0f, 1.0f, 0.0f),
                                             Vectormath::Scalar::Aos::Vector3(0.0f, 0.0f, 1.0f)),
            where));
        PMeshInstance* source = instance(root->m_worldMatrix);
        auto* body = make<PPhysicsRigidBody>();
        // The source body drives a node, but a lone instance is copied without its nodes. The copy
        // must therefore drop the node and take the clone's matrix as its target.
        body->m_targetNode = root;
        body->m_rigidBodyType = type;
        body->m_mass = 3.0f;
        body->m_linearDamping = 0.25f;
        body->m_inertiaTensor = Vectormath::Scalar::Aos::Vector3(1.0f, 2.0f, 3.0f);
        body->m_material = make<PPhysics::PPhysicsMaterial>();
        body->m_material->m_restitution = 0.75f;
        ASSERT_EQ(body->m_shapes.resize(3), PE_OK);
        auto* box = make<PPhysics::PPhysicsBox>();
        box->m_halfExtents = Vectormath::Scalar::Aos::Vector3(1.0f, 2.0f, 3.0f);
        auto* mesh = make<PPhysics::PPhysicsMesh>();
        mesh->m_shape = &geometry;
        auto* odd = make<PPhysics::PPhysicsSphere>();
        // The cloner goes by the stored type and not by the C++ class, so this real sphere counts
        // as unknown. Its slot stays in the copy as null, which keeps the count at 3.
        odd->m_type = 12;
        body->m_shapes[0] = box;
        body->m_shapes[1] = mesh;
        body->m_shapes[2] = odd;

        PCloneMap record;
        PMeshInstance* clone = cloneOf(*source, record, &m_cluster);
        auto* copy = static_cast<PPhysicsRigidBody*>(record.m_rigidBody);
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, body);
        EXPECT_EQ(copy->m_rigidBodyType, type);
        EXPECT_EQ(copy->m_mass, 3.0f);
        EXPECT_EQ(copy->m_targetNode, nullptr);
        EXPECT_EQ(copy->m_targetWorldMatrix, clone->m_localToWorldMatrix);
        EXPECT_EQ(float(copy->m_initialPosition.getX()), 4.0f) << "the copy starts where its matrix stands";
        EXPECT_EQ(float(copy->m_initialPosition.getZ()), 1.0f);
        ASSERT_NE(copy->m_material, nullptr);
        EXPECT_NE(copy->m_material, body->m_material);
        EXPECT_EQ(copy->m_material->m_restitution, 0.75f);
        // The model is made for all three types, even though no physics interface has been started
        // here.
        ASSERT_NE(copy->m_model, nullptr);
        ASSERT_EQ(copy->m_shapes.getCount(), 3u);
        auto* boxCopy = static_cast<PPhysics::PPhysicsBox*>(copy->m_shapes[0]);
        ASSERT_NE(boxCopy, nullptr);
        EXPECT_NE(boxCopy, box);
        EXPECT_EQ(float(boxCopy->m_halfExtents.getZ()), 3.0f);
        auto* meshCopy = static_cast<PPhysics::PPhysicsMesh*>(copy->m_shapes[1]);
        ASSERT_NE(meshCopy, nullptr);
        EXPECT_NE(meshCopy, mesh);
        EXPECT_EQ(meshCopy->m_shape, &geometry) << "a new mesh shape over the same geometry";
        EXPECT_EQ(copy->m_shapes[2], nullptr) << "an unknown kind";
        const bool dynamic = type == PPhysics::PE_RIGIDBODYTYPE_DYNAMIC;
        // Static and kinematic copies keep the values of a newly made body, a damping of 0.5 and
        // an inertia of 0, whatever the source has.
        EXPECT_EQ(copy->m_linearDamping, dynamic ? 0.25f : 0.5f);
        EXPECT_EQ(float(copy->m_inertiaTensor.getY()), dynamic ? 2.0f : 0.0f);
        m_cluster.deleteAllInstances();
    }
}

// With the physics interface running, as the cloner hands its models to a world only then.
class PhysicsCloningTest : public MeshInstanceCloningTest {
protected:
    // The interface starts after the base fixture is set up and stops before it is torn down, so
    // the cluster is there for as long as physics runs.
    void SetUp() override
    {
        MeshInstanceCloningTest::SetUp();
        ASSERT_EQ(Testing::startPhysicsInterface(), PE_OK);
    }
    void TearDown() override
    {
        Testing::stopPhysicsInterface();
        MeshInstanceCloningTest::TearDown();
    }
};

// Only a kinematic copy joins the kinematic list of the world the cloner registers its bodies with.
TEST_F(PhysicsCloningTest, AKinematicCopyJoinsTheKinematicListOfTheClonersWorld)
{
    const struct {
        const char* what;
        uint8_t type;
        bool registered;
        bool listed;
    } cases[] = {
        {"static", PPhysics::PE_RIGIDBODYTYPE_STATIC, true, false},
        {"dynamic", PPhysics::PE_RIGIDBODYTYPE_DYNAMIC, true, false},
        {"kinematic", PPhysics::PE_RIGIDBODYTYPE_KINEMATIC, true, true},
        {"kinematic, kept out of the world", PPhysics::PE_RIGIDBODYTYPE_KINEMATIC, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each case starts with an empty kinematic list, so whatever is found
        // there later came from this round's clone.
        PPhysics::PPhysicsWorld world;
        PInstanceCloner cloner(m_cluster, &world);
        // Turning registration off does not stop the model from being made. The copy still has
        // one, but its world is null.
        cloner.setRegisterPhysics(c.registered);
        PMeshInstance* source = instance(make<PWorldMatrix>());
        auto* body = make<PPhysicsRigidBody>();
        body->m_targetWorldMatrix = source->m_localToWorldMatrix;
        body->m_rigidBodyType = c.type;
        body->m_mass = 1.0f;
        ASSERT_EQ(body->m_shapes.resize(1), PE_OK);
        body->m_shapes[0] = make<PPhysics::PPhysicsSphere>();

        PCloneMap record;
        ASSERT_EQ(cloner.cloneInstance(*source, m_cluster, &m_cluster, record, nullptr, nullptr), PE_OK);
        auto* copy = static_cast<PPhysicsRigidBody*>(record.m_rigidBody);
        ASSERT_NE(copy, nullptr);
        ASSERT_NE(copy->m_model, nullptr);
        // Registration puts the model of a static or dynamic copy in the world too; the kinematic
        // list is a separate step for one type.
        EXPECT_EQ(copy->m_model->m_world, c.registered ? &world : nullptr);
        std::vector<PPhysicsRigidBody*> listed;
        // The bodies are chained through their own next pointers. Collecting the whole chain shows
        // a body listed twice, or the source listed beside its copy, as well as one that is
        // absent.
        for (PPhysicsRigidBody* entry = world.m_kinematicRigidBodies; entry; entry = entry->m_nextKinematicRigidBody)
            listed.push_back(entry);
        EXPECT_EQ(listed, c.listed ? std::vector<PPhysicsRigidBody*>{copy} : std::vector<PPhysicsRigidBody*>{});

        // The world lists the copy's model until it goes; the copy goes with the cluster.
        world.removeModel(*copy->m_model);
        m_cluster.deleteAllInstances();
    }
}

// A mesh of two segments whose instance binds two streams on the first and one on the second.
class StreamBindingCloningTest : public MeshInstanceCloningTest {
protected:
    PMeshInstance* boundInstance()
    {
        // The mesh needs its segments before the instance is made, because the instance takes the
        // size of its segment context from them.
        EXPECT_EQ(m_mesh.m_meshSegments.resize(2), PE_OK);
        PMeshInstance* source = instance(make<PWorldMatrix>());
        EXPECT_EQ(source->m_segmentContext.getCount(), 2u);
        // The three bindings differ in name and in both numbers, so a copy that mixes up two of
        // them is noticed.
        auto* bindings = make<PMeshInstanceSegmentStreamBinding>(3);
        EXPECT_EQ(bindings[0].set("TEXCOORD", PGeometry::Testing::renderDataType("ST"), 1, 2), PE_OK);
        EXPECT_EQ(bindings[1].set("TANGENT", PGeometry::Testing::renderDataType("Normal"), 3, 0), PE_OK);
        EXPECT_EQ(bindings[2].set("COLOR", PGeometry::Testing::renderDataType("ST"), 0, 1), PE_OK);
        // Segment 0 gets 2 - 0 = 2 streams, bindings 0 and 1. Segment 1 gets 2 - 1 = 1 stream,
        // binding 2 * 1 + 0 = 2.
        for (uint32_t segment = 0; segment < 2; ++segment) {
            auto& streams = source->m_segmentContext[segment].m_streamBindings;
            EXPECT_EQ(streams.resize(2 - segment), PE_OK);
            for (uint32_t i = 0; i < streams.getCount(); ++i)
                streams[i] = &bindings[2 * segment + i];
        }
        return source;
    }
};

TEST_F(StreamBindingCloningTest, TheCloneBindsItsSegmentsWithCopiesOfItsOwn)
{
    PMeshInstance* source = boundInstance();
    const auto before = liveCounts();

    PCloneMap record;
    PMeshInstance* clone = cloneOf(*source, record);
    ASSERT_NE(clone, nullptr);
    ASSERT_EQ(clone->m_segmentContext.getCount(), 2u);
    for (uint32_t segment = 0; segment < 2; ++segment) {
        const auto& originals = source->m_segmentContext[segment].m_streamBindings;
        const auto& copies = clone->m_segmentContext[segment].m_streamBindings;
        ASSERT_EQ(copies.getCount(), originals.getCount()) << segment;
        for (uint32_t i = 0; i < copies.getCount(); ++i) {
            SCOPED_TRACE(testing::Message() << "segment " << segment << ", binding " << i);
            const PMeshInstanceSegmentStreamBinding& from = *originals[i];
            const PMeshInstanceSegmentStreamBinding* copy = copies[i];
            ASSERT_NE(copy, nullptr);
            EXPECT_NE(copy, &from);
            EXPECT_STREQ(copy->m_name.getText(), from.m_name.getText());
            // Equal text at a different address means that the characters were copied, so the
            // clone's names do not depend on the source's bindings.
            EXPECT_NE(copy->m_name.getText(), from.m_name.getText()) << "the name is the copy's own";
            EXPECT_EQ(copy->m_nameHash, from.m_nameHash);
            EXPECT_EQ(copy->m_renderDataType, from.m_renderDataType);
            EXPECT_EQ(copy->m_index, from.m_index);
            EXPECT_EQ(copy->m_inputSet, from.m_inputSet);
        }
    }
    // Two bindings for the first segment and one for the second make three new objects, with no
    // spare ones left over.
    EXPECT_EQ(liveCounts()["PMeshInstanceSegmentStreamBinding"], before.at("PMeshInstanceSegmentStreamBinding") + 3);
}

// Every allocation of the clone is refused in turn, the bindings' storage and their names among them.
TEST_F(StreamBindingCloningTest, ACloneWhoseBindingsCannotBeMadeFailsAndLeavesTheClusterAsItWas)
{
    PMeshInstance* source = boundInstance();
    const auto before = liveCounts();
    // Each round lets one more allocation through before the refusal, so the failure moves step by
    // step through the whole clone. The loop ends at the first success, and the limit of 100 keeps
    // a clone that never succeeds from running forever.
    for (int32_t allowed = 0;; ++allowed) {
        ASSERT_LT(allowed, 100) << "the clone never succeeded";
        // A new record for each try, so nothing noted by a failed clone reaches the next one.
        PCloneMap record;
        PResult result;
        {
            // The refusal lasts as long as this object, so the checks after the block run with
            // allocation working again.
            Testing::FailingAllocations failing(allowed);
            result = m_cloner.cloneInstance(*source, m_cluster, nullptr, record, nullptr, nullptr);
        }
        if (result == PE_OK) {
            auto* clone = static_cast<PMeshInstance*>(record.m_clone);
            EXPECT_EQ(clone->m_segmentContext[0].m_streamBindings.getCount(), 2u);
            EXPECT_EQ(clone->m_segmentContext[1].m_streamBindings.getCount(), 1u);
            break;
        }
        EXPECT_EQ(result, PE_OUT_OF_MEMORY) << allowed;
        // The counts cover the cluster's objects of every class, so a half-made clone of any kind
        // shows up. The test stops here on a difference, because later rounds would be compared
        // with a cluster that has already changed.
        ASSERT_EQ(liveCounts(), before) << "after a failure at allocation " << allowed;
    }
}

// A dynamic mesh that makes a counted instance, hands back one it was given, or makes none.
struct CountedInstance : PRendering::PDynamicMeshInstance {
    // Counts itself in a counter that belongs to the mesh, so the mesh must outlive its instances.
    explicit CountedInstance(PGeometry::PDynamicMesh* mesh, int& live) : PDynamicMeshInstance(mesh), m_live(live)
    {
        ++m_live;
    }
    ~CountedInstance() override { --m_live; }
    int& m_live;
};
struct InstancingMesh : PGeometry::Testing::RecordingDynamicMesh {
    enum Answer { New, Given, None };
    // New hands the caller an object it has to delete, while Given hands out one that belongs to
    // somebody else. The caller gets a plain pointer in both cases and has to tell them apart
    // itself.
    PRendering::PDynamicMeshInstance* createInstance() override
    {
        return m_answer == New ? new CountedInstance(this, m_live) : m_answer == Given ? m_given : nullptr;
    }
    Answer m_answer = New;
    PRendering::PDynamicMeshInstance* m_given = nullptr;
    int m_live = 0;
};

TEST_F(MeshInstanceCloningTest, ADynamicInstanceIsMadeByItsMeshAndGoesWithTheCopy)
{
    const struct {
        const char* what;
        InstancingMesh::Answer answer;
        bool own;
    } cases[] = {
        {"a new instance of the copy's own", InstancingMesh::New, true},
        {"the source's instance, shared", InstancingMesh::Given, false},
        {"none: the copy has none", InstancingMesh::None, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        InstancingMesh mesh;
        mesh.m_answer = c.answer;
        // Declared after the mesh so that it is destroyed before it, as its destructor still
        // writes to the mesh's counter. It brings the count to 1 before anything is cloned.
        CountedInstance dynamic(&mesh, mesh.m_live);
        mesh.m_given = &dynamic;
        PNode* root = node("root");
        instance(root->m_worldMatrix)->m_dynamicMeshInstance = &dynamic;

        PCloneSet set;
        PInstanceCloner cloner(m_cluster);
        ASSERT_EQ(cloner.instantiateHierarchy(*root, m_cluster, set), PE_OK);
        const PCloneMap& record = set.m_meshInstanceRecords[0];
        auto* clone = static_cast<PMeshInstance*>(record.m_clone);
        // A mesh that makes no instance leaves the clone with null instead of the source's
        // instance.
        PRendering::PDynamicMeshInstance* expected = c.answer == InstancingMesh::Given ? &dynamic : nullptr;
        if (c.own) {
            ASSERT_EQ(record.m_dynamicInstances.getCount(), 1u);
            expected = static_cast<PRendering::PDynamicMeshInstance*>(record.m_dynamicInstances[0]);
            EXPECT_NE(expected, &dynamic);
            EXPECT_EQ(expected->m_dynamicMesh, &mesh);
        } else {
            // The record lists just the instances made for the copy. The shared one must stay out
            // of it, since deleting the copy would otherwise delete an object on this test's
            // stack.
            EXPECT_EQ(record.m_dynamicInstances.getCount(), 0u);
        }
        EXPECT_EQ(clone->m_dynamicMeshInstance, expected);
        // The source's instance counts as one, and a new one for the copy makes it two.
        EXPECT_EQ(mesh.m_live, c.own ? 2 : 1);

        // Deleting the copy deletes the instance made for it, never the source's.
        set.deleteCreatedObjects(m_cluster, nullptr);
        EXPECT_EQ(mesh.m_live, 1);
        // The source still points to the dynamic instance and through it to the mesh, both locals
        // of this round, so it has to go before they do.
        m_cluster.deleteAllInstances();
    }
}

TEST_F(MeshInstanceCloningTest, AMaterialCopyIsMadeForTheSourcesEffectWithItsValuesAndRemap)
{
    using PRendering::PMaterial;
    PRendering::PEffectVariant* variant = Testing::makeVariant(m_cluster, {{"gloss", 64, 0}});
    PMaterial* source = PRendering::createMaterial(*variant, m_cluster);
    ASSERT_NE(source, nullptr);
    source->setParameterFloat("gloss", 0.75f);
    source->m_remapFrom = PRendering::PSceneRenderPassType::find("Shadow");
    source->m_remapTo = PRendering::PSceneRenderPassType::find("Opaque");
    // Without this check, a failed lookup would let the comparison of the remaps below pass with
    // two nulls.
    ASSERT_NE(source->m_remapFrom, nullptr);
    const auto before = liveCounts();

    PInstanceCloner cloner(m_cluster);
    PCloneHistory history;
    // The material argument is read as well as written: null asks for a new material, and a
    // pointer to an existing one asks for that one to be filled.
    PMaterial* made = nullptr;
    ASSERT_EQ(cloner.cloneMaterial(*source, m_cluster, made, &history), PE_OK);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, source);
    EXPECT_EQ(made->m_effectVariant, variant);
    ASSERT_NE(made->m_parameterBuffer, nullptr);
    // The buffer must be a separate one. The source is changed to 0.25 further down, and this copy
    // is expected to keep 0.75.
    EXPECT_NE(made->m_parameterBuffer, source->m_parameterBuffer);
    EXPECT_EQ(made->m_parameterBuffer->getParameterFloat("gloss", 0), 0.75f);
    EXPECT_EQ(made->m_remapFrom, source->m_remapFrom);
    EXPECT_EQ(made->m_remapTo, source->m_remapTo);
    // The history leads from the copy back to the source it was made from.
    EXPECT_EQ(history.findSource(made), source);
    auto after = liveCounts();
    EXPECT_EQ(after["PMaterial"], before.at("PMaterial") + 1);
    EXPECT_EQ(after["PParameterBuffer"], before.at("PParameterBuffer") + 1);

    // A material brought in is filled, and no earlier copy is reused.
    source->setParameterFloat("gloss", 0.25f);
    // The same source and history are used again, so a cloner that looked up its earlier copy
    // would return made here instead of filling this material.
    PMaterial* brought = PRendering::createMaterial(*variant, m_cluster);
    PMaterial* filled = brought;
    ASSERT_EQ(cloner.cloneMaterial(*source, m_cluster, filled, &history), PE_OK);
    EXPECT_EQ(filled, brought);
    EXPECT_EQ(brought->m_parameterBuffer->getParameterFloat("gloss", 0), 0.25f);
    // Filling the second material leaves the first copy as it was.
    EXPECT_EQ(made->m_parameterBuffer->getParameterFloat("gloss", 0), 0.75f);

    // Without an effect nothing can be made.
    PInstanceList* list = m_cluster.allocateInstanceList(1, getClassDescriptorFor<PMaterial>(), 0);
    // With no effect variant, the material has nothing from which a copy could be made.
    auto* bare = new (list->m_firstObject) PMaterial(nullptr, nullptr);
    const auto withBare = liveCounts();
    PMaterial* none = nullptr;
    // The code is PE_OUT_OF_MEMORY although no allocation is refused here, so callers cannot take
    // it to mean a lack of memory alone. The pointer stays null and the cluster gains nothing.
    EXPECT_EQ(cloner.cloneMaterial(*bare, m_cluster, none, &history), PE_OUT_OF_MEMORY);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(liveCounts(), withBare);
}

} // namespace
