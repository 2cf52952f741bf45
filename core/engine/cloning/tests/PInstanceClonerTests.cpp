/*
 * Runs the instance cloner on small templates built in the fixture's cluster. Most tests take the
 * live counts, copy the tree into a PCloneSet and then follow the set's parallel lists, where
 * entry k of a clone list belongs to entry k of its source list, to check that links lead to
 * clones and not back to the template. Several then delete the created objects and expect the
 * earlier counts again. The counts must be taken after the template is complete and before the
 * copy. Later tests add histories, content on a single matrix and refused allocations.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "engine/cloning/PInstanceCloner.h"
#include "engine/cloning/tests/ClonerFixture.h"
#include "engine/core/world/PCloneHistory.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/scene/gameplay/PTrigger.h"
#include "engine/scene/gameplay/PTriggerReceiver.h"
#include "engine/scene/hierarchy/PLODGroup.h"
#include "engine/testsupport/ClusterBytes.h"
#include "engine/testsupport/FailingAllocations.h"

using namespace Plinth;
using namespace Plinth::PCloning;
using Plinth::PRendering::PLight;
using Plinth::PRendering::PMeshInstance;
using Plinth::PScene::PNode;

namespace {

class InstanceClonerTest : public Testing::ClonerTest {
protected:
    // Only x varies, with y and z fixed at 2 and 3, so a matrix placed this way is never the
    // identity and different x values tell two of them apart.
    PWorldMatrix* placed(float x)
    {
        auto* matrix = make<PWorldMatrix>();
        matrix->m_matrix = PMatrix4x3::identity();
        matrix->m_matrix.setTranslation(Vectormath::Scalar::Aos::Vector3(x, 2.0f, 3.0f));
        return matrix;
    }
    // Compares bits, which suits copied matrices but not computed ones: 0 and -0 would count as
    // different. A null on either side gives false, even when both are null.
    static bool sameMatrix(const PWorldMatrix* a, const PWorldMatrix* b)
    {
        return a && b && std::memcmp(&a->m_matrix, &b->m_matrix, sizeof a->m_matrix) == 0;
    }

    // The cluster is a base class member, so it exists before the cloner is built on it and
    // outlives it.
    PInstanceCloner m_cloner{m_cluster};
};

TEST_F(InstanceClonerTest, ARootWithoutChildrenBecomesOneUnlinkedNodeWithAMatrixOfItsOwn)
{
    PNode* root = node("root");
    const auto before = liveCounts();
    PCloneSet set;
    ASSERT_EQ(m_cloner.instantiateHierarchy(*root, m_cluster, set), PE_OK);
    ASSERT_EQ(set.m_cloneNodes.getCount(), 1u);
    PNode* clone = set.m_cloneNodes[0];
    EXPECT_NE(clone, root);
    EXPECT_EQ(clone->m_parent, nullptr);
    EXPECT_STREQ(clone->m_name.getText(), "root");
    ASSERT_NE(clone->m_worldMatrix, nullptr);
    EXPECT_NE(clone->m_worldMatrix, root->m_worldMatrix);
    EXPECT_EQ(set.m_sourcePairs.getCount(), 1u);
    EXPECT_EQ(set.m_clonePairs[0].m_object, static_cast<PBase*>(clone));
    // Both counts are unsigned, so a sum of zero means that neither list has an entry.
    EXPECT_EQ(set.m_sourceMeshInstances.getCount() + set.m_sourceLODGroups.getCount(), 0u);
    // Not const, because operator[] adds a zero for a class that has no live object; the const map
    // taken before must use at, which throws for a class it lacks.
    auto after = liveCounts();
    EXPECT_EQ(after["PNode"], before.at("PNode") + 1);
    EXPECT_EQ(after["PWorldMatrix"], before.at("PWorldMatrix") + 1);
    // The node and its world matrix: objects made along the way count as created too, not only
    // those listed as clones.
    EXPECT_EQ(set.m_createdObjects.getCount(), 2u);
}

TEST_F(InstanceClonerTest, TheTreeKeepsItsOrderNamesAndLocalMatrices)
{
    PNode* root = node("root");
    PNode* a = node("a", root);
    node("a1", a);
    node("b", root);
    node("c", root);
    // An otherwise untouched element serves as a marker, to show that the local matrix was copied
    // and not reset.
    a->m_localMatrix.m_elements[12] = 5.0f;
    PCloneSet set;
    ASSERT_EQ(m_cloner.instantiateHierarchy(*root, m_cluster, set), PE_OK);
    ASSERT_EQ(set.m_cloneNodes.getCount(), 5u);
    // Parents come before their children and siblings keep their order, so a1 directly follows a
    // and precedes b. The lists of source and clone nodes run in step.
    const char* preOrder[] = {"root", "a", "a1", "b", "c"};
    for (uint32_t i = 0; i < 5; ++i) {
        EXPECT_STREQ(set.m_cloneNodes[i]->m_name.getText(), preOrder[i]);
        EXPECT_STREQ(set.m_sourceNodes[i]->m_name.getText(), preOrder[i]);
    }
    PNode* clone = set.m_cloneNodes[0];
    std::vector<std::string> children;
    // Follows the clone's own links rather than the set's list: the list could be right while the
    // sibling chain is not.
    for (PNode* child = clone->m_firstChild; child; child = child->m_next) {
        children.emplace_back(child->m_name.getText());
        EXPECT_EQ(child->m_parent, clone);
    }
    EXPECT_EQ(children, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(set.m_cloneNodes[1]->m_localMatrix.m_elements[12], 5.0f);
    EXPECT_EQ(set.m_cloneNodes[2]->m_parent, set.m_cloneNodes[1]);
}

// A template loaded from saved bytes: its node names are text inside the loaded cluster's data.
class LoadedTemplateTest : public InstanceClonerTest {
protected:
    // The loaded cluster is emptied first, since the base teardown ends the asset lock and the
    // rendering module, just as it empties its own cluster before those.
    void TearDown() override
    {
        m_loaded.deleteAllInstances();
        InstanceClonerTest::TearDown();
    }
    // Saves the small tree and loads it into m_loaded, leaving the original in m_cluster. The root
    // is found as the node without a parent, so the order in which the cluster lists its nodes
    // does not matter. Returns null when loading fails.
    PNode* loadedRoot()
    {
        PNode* root = node("root");
        node("child", root);
        if (Testing::loadFromBytes(Testing::saveToBytes(m_cluster), m_loaded) != PE_OK)
            return nullptr;
        for (PCluster::ObjectIteratorBase it(m_loaded, getClassDescriptorFor<PNode>()); it.getObject(); it.next())
            if (auto* loaded = static_cast<PNode*>(static_cast<PBase*>(it.getObject())); !loaded->m_parent)
                return loaded;
        return nullptr;
    }

    PCluster m_loaded;
};

// Only a clone in the cluster whose data holds the text may borrow it; whatever later renames or
// deletes the clone leaves the loaded text alone.
TEST_F(LoadedTemplateTest, AClonesNameBorrowsLoadedTextOnlyInsideTheLoadedCluster)
{
    PNode* root = loadedRoot();
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(root->m_name.isBorrowed());
    const char* loadedText = root->m_name.getText();
    const char* childText = root->m_firstChild->m_name.getText();
    // Both passes clone the same loaded root, so the first must leave its text intact for the
    // second.
    for (const bool intoLoaded : {true, false}) {
        SCOPED_TRACE(intoLoaded ? "into the loaded cluster" : "into another cluster");
        PCluster& target = intoLoaded ? m_loaded : m_cluster;
        PCloneSet set;
        // Target and source cluster are passed separately; comparing them is what tells whether a
        // name may be borrowed.
        ASSERT_EQ(m_cloner.cloneHierarchy(*root, target, m_loaded, set, nullptr), PE_OK);
        ASSERT_EQ(set.m_cloneNodes.getCount(), 2u);
        PNode& clone = *set.m_cloneNodes[0];
        EXPECT_STREQ(clone.m_name.getText(), "root");
        EXPECT_STREQ(set.m_cloneNodes[1]->m_name.getText(), "child");
        EXPECT_EQ(clone.m_name.isBorrowed(), intoLoaded);
        EXPECT_EQ(clone.m_name.getText() == loadedText, intoLoaded);
        EXPECT_EQ(set.m_cloneNodes[1]->m_name.getText() == childText, intoLoaded);

        // A copied string may outlive the cluster whose data it came from, so it takes its own
        // text even when the clone's name is borrowed.
        const PString copy(clone.m_name);
        EXPECT_FALSE(copy.isBorrowed());
        EXPECT_STREQ(copy.getText(), "root");
        // Renaming must replace the pointer to the text; writing through it would rename the
        // template as well.
        clone.setName("renamed");
        EXPECT_FALSE(clone.m_name.isBorrowed());
        EXPECT_STREQ(clone.m_name.getText(), "renamed");
        // Borrows again, now over a name with text of its own, so that in both passes the deletion
        // below meets a clone with a borrowed name.
        EXPECT_EQ(clone.m_name.borrow(loadedText), PE_OK);
        EXPECT_EQ(clone.m_name.getText(), loadedText);
        set.deleteCreatedObjects(target);
        EXPECT_EQ(root->m_name.getText(), loadedText);
        EXPECT_STREQ(loadedText, "root");
    }
}

TEST_F(InstanceClonerTest, ContentOnTheNodesMatricesIsClonedOntoTheClonesMatrices)
{
    PNode* root = node("root");
    PNode* lamp = node("lamp", root);
    // Copies the values only, so the root keeps its own matrix object. Without them the comparison
    // with the clone's matrix further down would say little.
    root->m_worldMatrix->m_matrix = placed(4.0f)->m_matrix;
    PMeshInstance* first = instance(root->m_worldMatrix);
    PMeshInstance* second = instance(root->m_worldMatrix);
    PLight* onNode = light(lamp->m_worldMatrix);
    onNode->m_intensity = 7.0f;
    light(placed(9.0f)); // off the hierarchy
    const auto before = liveCounts();

    PCloneSet set;
    ASSERT_EQ(m_cloner.instantiateHierarchy(*root, m_cluster, set), PE_OK);
    ASSERT_EQ(set.m_meshInstanceRecords.getCount(), 2u);
    auto* firstClone = static_cast<PMeshInstance*>(set.m_meshInstanceRecords[0].m_clone);
    auto* secondClone = static_cast<PMeshInstance*>(set.m_meshInstanceRecords[1].m_clone);
    ASSERT_NE(firstClone, nullptr);
    EXPECT_NE(firstClone, first);
    EXPECT_NE(secondClone, second);
    EXPECT_EQ(firstClone->m_localToWorldMatrix, set.m_cloneNodes[0]->m_worldMatrix);
    // Two instances on one source matrix share one clone matrix as well; moving the cloned node
    // moves both.
    EXPECT_EQ(secondClone->m_localToWorldMatrix, firstClone->m_localToWorldMatrix);
    EXPECT_TRUE(sameMatrix(firstClone->m_localToWorldMatrix, root->m_worldMatrix));
    // The bounds point back at their instance, a link that must be turned to the clone or it would
    // still lead to the template's instance.
    EXPECT_EQ(firstClone->m_bounds->m_meshInstance, firstClone);

    ASSERT_EQ(set.recordsOf(PSmallCloneClass::Light).getCount(), 1u);
    auto* lightClone = static_cast<PLight*>(set.recordsOf(PSmallCloneClass::Light)[0].m_clone);
    EXPECT_EQ(lightClone->m_intensity, 7.0f);
    EXPECT_EQ(lightClone->m_localToWorldMatrix, set.m_cloneNodes[1]->m_worldMatrix);

    // Pairs: two nodes, then the instances and the light, clone k the copy of source k.
    ASSERT_EQ(set.m_sourcePairs.getCount(), 5u);
    ASSERT_EQ(set.m_clonePairs.getCount(), 5u);
    EXPECT_EQ(set.m_sourcePairs[2].m_object, static_cast<PBase*>(first));
    EXPECT_EQ(set.m_clonePairs[2].m_object, static_cast<PBase*>(firstClone));
    EXPECT_EQ(set.m_clonePairs[4].m_object, static_cast<PBase*>(lightClone));

    auto after = liveCounts();
    EXPECT_EQ(after["PLight"], before.at("PLight") + 1) << "the light off the hierarchy is not cloned";
    EXPECT_EQ(after["PMeshInstance"], before.at("PMeshInstance") + 2);
    EXPECT_EQ(after["PWorldMatrix"], before.at("PWorldMatrix") + 2) << "one matrix per node";

    // Deleting the copy leaves the cluster as it was.
    set.deleteCreatedObjects(m_cluster);
    EXPECT_EQ(liveCounts(), before);
}

TEST_F(InstanceClonerTest, AnOccluderUnderInstancesIsClonedOnceAndFollowsTheInstanceThatTookIt)
{
    // Both instances' node walks reach the wall's occluder, and each occluder is also content of
    // its own node.
    PNode* root = node("root");
    PNode* wall = node("wall", root);
    instance(root->m_worldMatrix);
    instance(wall->m_worldMatrix);
    occluder(root->m_worldMatrix);
    occluder(wall->m_worldMatrix);
    const auto before = liveCounts();

    PCloneSet set;
    ASSERT_EQ(m_cloner.instantiateHierarchy(*root, m_cluster, set), PE_OK);
    EXPECT_EQ(liveCounts()["POccluderGeometryInstance"], before.at("POccluderGeometryInstance") + 2);

    const auto& records = set.recordsOf(PSmallCloneClass::Occluder);
    ASSERT_EQ(records.getCount(), 2u);
    EXPECT_NE(records[0].m_clone, records[1].m_clone);
    for (uint32_t k = 0; k < records.getCount(); ++k) {
        SCOPED_TRACE(k);
        auto* clone = static_cast<POccluderGeometry::POccluderGeometryInstance*>(records[k].m_clone);
        ASSERT_NE(clone, nullptr);
        // Counts the instance records that list this occluder. Two holders would mean that both
        // walks took it, none that it was cloned only as content of its node.
        uint32_t holders = 0;
        for (uint32_t i = 0; i < set.m_meshInstanceRecords.getCount(); ++i) {
            const PCloneMap& record = set.m_meshInstanceRecords[i];
            if (findInList(record.m_occluders, static_cast<PBase*>(clone), 0) < 0)
                continue;
            ++holders;
            EXPECT_EQ(clone->m_localToWorldMatrix, static_cast<PMeshInstance*>(record.m_clone)->m_localToWorldMatrix);
        }
        EXPECT_EQ(holders, 1u) << "one instance takes each occluder";
        EXPECT_EQ(records[k].m_worldMatrix, clone->m_localToWorldMatrix);
        // Stops at the end of the list when the clone is in no pair; the assertion then fails
        // before the index is used.
        uint32_t pair = 0;
        while (pair < set.m_clonePairs.getCount() && set.m_clonePairs[pair].m_object != clone)
            ++pair;
        ASSERT_LT(pair, set.m_sourcePairs.getCount());
        // Entry k of the occluder records matches entry k of the occluder sources, even though the
        // occluders were reached through the instances.
        EXPECT_EQ(set.m_sourcePairs[pair].m_object, set.sourcesOf(PSmallCloneClass::Occluder)[k]);
    }

    set.deleteCreatedObjects(m_cluster);
    EXPECT_EQ(liveCounts(), before);
}

TEST_F(InstanceClonerTest, ALODMemberIsClonedOnceThroughItsGroupAroundOneMatrix)
{
    PNode* root = node("root");
    PMeshInstance* near = instance(root->m_worldMatrix);
    PMeshInstance* far = instance(root->m_worldMatrix);
    PLOD::PLODGroup* group = PLOD::createLODGroup(m_cluster, 2);
    ASSERT_NE(group, nullptr);
    group->m_blendRange = 3.0f;
    PMeshInstance* members[2] = {near, far};
    for (uint32_t i = 0; i < 2; ++i) {
        PLOD::PLODLevel& level = group->m_levels[i];
        ASSERT_EQ(level.m_meshInstances.resize(2), PE_OK);
        level.m_meshInstances[0] = members[i];
        // The empty second slot checks that the clone's level keeps its length and positions
        // instead of closing gaps.
        level.m_meshInstances[1] = nullptr;
        level.m_maximumThreshold = 10.0f * float(i + 1);
        // Level and instance refer to each other, so the template is complete only with this link
        // back to the level.
        members[i]->m_lodLevel = &level;
    }
    const auto before = liveCounts();

    PCloneSet set;
    ASSERT_EQ(m_cloner.instantiateHierarchy(*root, m_cluster, set), PE_OK);
    // An instance that belongs to a group is left out of the loose instances; listed in both
    // places it would be cloned twice.
    EXPECT_EQ(set.m_sourceMeshInstances.getCount(), 0u);
    ASSERT_EQ(set.m_lodRecords.getCount(), 1u);
    const PLODCloneRecord& record = set.m_lodRecords[0];
    auto* clone = static_cast<PLOD::PLODGroup*>(record.m_group);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->m_blendRange, 3.0f);
    for (uint32_t i = 0; i < 2; ++i) {
        const PLOD::PLODLevel& level = clone->m_levels[i];
        ASSERT_EQ(level.m_meshInstances.getCount(), 2u);
        PMeshInstance* member = level.m_meshInstances[0];
        ASSERT_NE(member, nullptr);
        EXPECT_NE(member, members[i]);
        // The address of the clone's own level: a pointer copied from the source would still lead
        // into the template's group.
        EXPECT_EQ(member->m_lodLevel, &level);
        EXPECT_EQ(member->m_localToWorldMatrix, set.m_cloneNodes[0]->m_worldMatrix);
        EXPECT_EQ(level.m_meshInstances[1], nullptr) << "a null entry stays null";
        EXPECT_EQ(level.m_maximumThreshold, 10.0f * float(i + 1));
    }
    EXPECT_EQ(record.m_referenceMeshInstance, clone->m_levels[0].m_meshInstances[0]);
    EXPECT_EQ(record.m_sharedWorldMatrix, set.m_cloneNodes[0]->m_worldMatrix);
    auto after = liveCounts();
    EXPECT_EQ(after["PMeshInstance"], before.at("PMeshInstance") + 2);
    // The node's matrix is the only new one, as both members of the group use it too.
    EXPECT_EQ(after["PWorldMatrix"], before.at("PWorldMatrix") + 1);
    set.deleteCreatedObjects(m_cluster);
    EXPECT_EQ(liveCounts(), before);
}

TEST_F(InstanceClonerTest, TheDefaultFilterSharesMaterialsAndNamedAssets)
{
    auto* named = make<PWorldMatrix>();
    auto* plain = make<PWorldMatrix>();
    // Only the asset reference sets this matrix apart from the plain one, which has the same class
    // but is expected to be copied.
    ASSERT_NE(PAssetReference::create("level#named", named, getClassDescriptorFor<PWorldMatrix>(), m_cluster), nullptr);
    const struct {
        PTypedObject object;
        bool copied;
    } cases[] = {
        {PTypedObject(nullptr, &getClassDescriptorFor<PRendering::PMaterial>()), false},
        {PTypedObject(nullptr, &getClassDescriptorFor<PWorldMatrix>()), true},
        {PTypedObject(named, &getClassDescriptorFor<PWorldMatrix>()), false},
        {PTypedObject(plain, &getClassDescriptorFor<PWorldMatrix>()), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(defaultCloneFilter(c.object), c.copied) << &c - cases;
}

// The receivers {r, null, r} become {r}: the null and the repetition are dropped, so the clone's
// list can be shorter than the source's and indices do not carry over. The receiver itself is not
// cloned; source and clone both hold the original.
TEST_F(InstanceClonerTest, ATriggerHoldsAReceiverListedTwiceOnce)
{
    auto* receiver = make<PGameplay::PTriggerReceiver>();
    auto* trigger = make<PGameplay::PTrigger>();
    trigger->m_localToWorldMatrix = placed(1.0f);
    ASSERT_EQ(trigger->m_triggerReceivers.resize(3), PE_OK);
    trigger->m_triggerReceivers[0] = receiver;
    trigger->m_triggerReceivers[1] = nullptr;
    trigger->m_triggerReceivers[2] = receiver;
    PSmallCloneRecord record;
    ASSERT_EQ(m_cloner.cloneTrigger(*trigger, m_cluster, record), PE_OK);
    auto* clone = static_cast<PGameplay::PTrigger*>(record.m_clone);
    ASSERT_NE(clone, nullptr);
    ASSERT_EQ(clone->m_triggerReceivers.getCount(), 1u);
    EXPECT_EQ(clone->m_triggerReceivers[0], receiver);
    EXPECT_TRUE(sameMatrix(clone->m_localToWorldMatrix, trigger->m_localToWorldMatrix));
    EXPECT_NE(clone->m_localToWorldMatrix, trigger->m_localToWorldMatrix);
    EXPECT_EQ(record.m_sourceWorldMatrix, trigger->m_localToWorldMatrix);
}

TEST_F(InstanceClonerTest, AnEarlierCloneInTheHistoryIsReusedAndNoPreMadeObjectStays)
{
    PNode* root = node("root");
    PLight* lamp = light(root->m_worldMatrix);
    PCloneHistory history;
    PSmallCloneRecord first;
    ASSERT_EQ(m_cloner.cloneLight(*lamp, m_cluster, first, &history), PE_OK);
    // Taken after the first clone, so the unchanged counts below mean that the second call left
    // nothing new behind, neither a light nor a matrix.
    const auto before = liveCounts();

    PSmallCloneRecord again;
    ASSERT_EQ(m_cloner.cloneLight(*lamp, m_cluster, again, &history), PE_OK);
    EXPECT_EQ(again.m_clone, first.m_clone);
    // The record is filled in even when the clone is reused, so callers need not tell the two
    // cases apart.
    EXPECT_EQ(again.m_worldMatrix, static_cast<PLight*>(first.m_clone)->m_localToWorldMatrix);
    EXPECT_EQ(again.m_sourceWorldMatrix, root->m_worldMatrix);
    EXPECT_EQ(liveCounts(), before);

    // Through a hierarchy: the light's pooled default object is given back, so no grey default
    // light joins the cluster.
    PCloneSet set;
    ASSERT_EQ(m_cloner.instantiateHierarchy(*root, m_cluster, set, &history), PE_OK);
    EXPECT_EQ(set.recordsOf(PSmallCloneClass::Light)[0].m_clone, first.m_clone);
    // Only the lights are compared, since the copied root adds a node of its own to the cluster.
    EXPECT_EQ(liveCounts()["PLight"], before.at("PLight"));
}

TEST_F(InstanceClonerTest, ContentOnOneMatrixIsPreparedAsANodesContentWould)
{
    PWorldMatrix* matrix = placed(5.0f);
    light(matrix);
    instance(matrix);
    PCloneSet set;
    PWorldMatrix* target = nullptr;
    // Passes the target matrix back through the last argument, and the records carry it before any
    // call to cloneContents. That call comes second and clones the content onto this matrix.
    ASSERT_EQ(m_cloner.collectAttachedContentForMatrix(matrix, m_cluster, m_cluster, set, target), PE_OK);
    ASSERT_NE(target, nullptr);
    ASSERT_EQ(set.m_meshInstanceRecords.getCount(), 1u);
    EXPECT_EQ(set.m_meshInstanceRecords[0].m_worldMatrix, target);
    ASSERT_EQ(set.cloneContents(m_cloner, m_cluster, &m_cluster, nullptr, nullptr), PE_OK);
    auto* lightClone = static_cast<PLight*>(set.recordsOf(PSmallCloneClass::Light)[0].m_clone);
    EXPECT_EQ(lightClone->m_localToWorldMatrix, target);
    EXPECT_TRUE(sameMatrix(target, matrix));
}

// The template of the spawn benchmark in small: nodes, instances with bounds and their own
// material sets, a light and a dynamic body with a box.
class FailingCloneTest : public InstanceClonerTest {
protected:
    // The node named cap carries no content, and the body hangs on the root through
    // m_targetWorldMatrix, unlike the light and the instances. Together they make the copy
    // allocate for many kinds of object, which gives the failure test many places to stop at.
    PNode* buildPost()
    {
        PNode* root = node("post");
        PNode* top = node("top", root);
        node("cap", top);
        for (PNode* placedNode : {root, top}) {
            PMeshInstance* box = instance(placedNode->m_worldMatrix);
            box->m_bounds = make<PRendering::PMeshInstanceBounds>();
            box->m_bounds->m_meshInstance = box;
            box->m_materialSet = make<PGeometry::PMaterialSet>();
        }
        light(top->m_worldMatrix);
        auto* body = make<PPhysics::PPhysicsRigidBody>();
        body->m_targetWorldMatrix = root->m_worldMatrix;
        body->m_rigidBodyType = PPhysics::PE_RIGIDBODYTYPE_DYNAMIC;
        body->m_mass = 2.0f;
        body->m_material = make<PPhysics::PPhysicsMaterial>();
        EXPECT_EQ(body->m_shapes.resize(1), PE_OK);
        body->m_shapes[0] = make<PPhysics::PPhysicsBox>();
        return root;
    }

    // Shared by all attempts of a test, so an entry left by a failed copy would be met by the next
    // attempt.
    PCloneHistory m_history;
};

// A history outlives the copies made with it: it must not hand out what a failure deleted.
TEST_F(FailingCloneTest, AnAllocationFailureAtAnyStepLeavesTheClusterAsItWas)
{
    PNode* root = buildPost();
    const auto before = liveCounts();
    for (PCloneHistoryBase* history : {static_cast<PCloneHistoryBase*>(nullptr), static_cast<PCloneHistoryBase*>(&m_history)}) {
        SCOPED_TRACE(history ? "with a history" : "without a history");
        int32_t allowed = 0;
        // Each round lets one more allocation through than the last: with 0 allowed the first is
        // refused, with 1 the second, until the copy succeeds. The limit of 500 ends the loop if
        // it never does.
        for (;; ++allowed) {
            ASSERT_LT(allowed, 500) << "the copy never succeeded";
            PCloneSet set;
            PResult result;
            {
                // The inner scope lifts the refusal before the checks, which allocate themselves
                // when they build the map of counts.
                Testing::FailingAllocations failing(allowed);
                result = m_cloner.instantiateHierarchy(*root, m_cluster, set, history);
            }
            if (result == PE_OK) {
                // Three nodes, three matrices, two instances, a light and a body make 10, so
                // exceeding that takes some of the objects they depend on as well.
                EXPECT_GT(set.m_createdObjects.getCount(), 10u);
                // Passes the history along so that it can forget the deleted clones; otherwise it
                // would keep pointers to them.
                set.deleteCreatedObjects(m_cluster, history);
                EXPECT_EQ(liveCounts(), before);
                break;
            }
            EXPECT_EQ(result, PE_OUT_OF_MEMORY) << allowed;
            EXPECT_EQ(set.m_cloneNodes.getCount(), 0u) << allowed;
            EXPECT_EQ(set.m_createdObjects.getCount(), 0u) << allowed;
            // Stops the test at once, because leftovers would stay in the cluster and upset the
            // counts of later rounds.
            ASSERT_EQ(liveCounts(), before) << "after a failure at allocation " << allowed;
            // The root and its matrix stand for the other sources. In the pass without a history
            // these lookups pass trivially, as nothing has been added to m_history yet.
            ASSERT_EQ(m_history.findClone(root), nullptr) << allowed;
            ASSERT_EQ(m_history.findClone(root->m_worldMatrix), nullptr) << allowed;
        }
        // The loop breaks with the number of allocations that a whole copy needs, so more than 10
        // means that at least 11 different points of failure were tried.
        EXPECT_GT(allowed, 10);
    }
}

} // namespace
