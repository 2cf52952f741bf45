/*
 * Builds small scenes in the fixture's cluster and checks the helpers that list, pair, name and
 * attach objects around the instance cloner. What ties a body, light, occluder or mesh instance to
 * a node here is a shared pointer to a PWorldMatrix, so the tests steer a result by choosing which
 * matrix an object is given. The calls report through a PResult and fill a list, set or record
 * that the caller passes in, and the tests check both. The attachment test instead changes a
 * component that already has an attachment.
 */
#include <gtest/gtest.h>

#include "engine/cloning/PCloneLists.h"
#include "engine/cloning/PInstanceCloner.h"
#include "engine/cloning/PInstanceListing.h"
#include "engine/cloning/tests/ClonerFixture.h"
#include "engine/rendering/instances/POccluderGeometryObject.h"
#include "engine/scene/PInstancesComponent.h"
#include "engine/scene/gameplay/PAttachableComponent.h"
#include "engine/scene/hierarchy/PLODGroup.h"

using namespace Plinth;
using namespace Plinth::PCloning;
using Plinth::PRendering::PMeshInstance;
using Plinth::PScene::PNode;

namespace {

class InstanceListingTest : public Testing::ClonerTest {
protected:
    // Ties the body to the scene by its matrix alone. No target node is set, so a listing has to
    // find it through that pointer.
    PPhysics::PPhysicsRigidBody* body(PWorldMatrix* matrix)
    {
        auto* made = make<PPhysics::PPhysicsRigidBody>();
        made->m_targetWorldMatrix = matrix;
        return made;
    }
    // Keeps the order of the entries and any repeats, so comparing the result also checks the
    // listing's order and that nothing is listed twice.
    static std::vector<std::string> classesOf(const PInstancesComponent& component)
    {
        std::vector<std::string> names;
        for (uint32_t i = 0; i < component.m_instances.getCount(); ++i)
            names.emplace_back(component.m_instances[i].m_classDescriptor->getName());
        return names;
    }
};

TEST_F(InstanceListingTest, ANodeListsItsContentThenTheBodiesAndOccludersOnItsInstancesMatrices)
{
    PNode* root = node("root");
    PNode* arm = node("arm", root);
    PMeshInstance* post = instance(root->m_worldMatrix);
    PMeshInstance* member = instance(arm->m_worldMatrix);
    // Group and member are linked by hand in both directions: the level holds the instance, and
    // the instance points back to its level. The expected list has the group directly before the
    // member, and the member once, although it also stands on arm's matrix.
    PLOD::PLODGroup* group = PLOD::createLODGroup(m_cluster, 1);
    ASSERT_EQ(group->m_levels[0].m_meshInstances.resize(1), PE_OK);
    group->m_levels[0].m_meshInstances[0] = member;
    member->m_lodLevel = &group->m_levels[0];
    light(arm->m_worldMatrix);
    // This body stands on root's matrix yet is expected after arm's light, because bodies and
    // occluders follow the content of the whole hierarchy.
    auto* postBody = body(root->m_worldMatrix);
    occluder(arm->m_worldMatrix);
    body(make<PWorldMatrix>()); // elsewhere

    PInstancesComponent component;
    ASSERT_EQ(listInstanceObjects(component, m_cluster, root, getClassDescriptorFor<PNode>()), PE_OK);
    EXPECT_EQ(classesOf(component),
              (std::vector<std::string>{"PNode", "PMeshInstance", "PLODGroup", "PMeshInstance", "PLight",
                                        "PPhysicsRigidBody", "POccluderGeometryInstance"}));
    // Two entries have the class PMeshInstance, so the pointers tell post, on root, from the
    // group's member on arm.
    EXPECT_EQ(component.m_instances[1].m_object, static_cast<PBase*>(post));
    EXPECT_EQ(component.m_instances[3].m_object, static_cast<PBase*>(member));

    // A mesh instance lists only what is on its matrix, and a body already listed stays once.
    PInstancesComponent single;
    ASSERT_EQ(single.append(PTypedObject(postBody, &getClassDescriptorFor<PPhysics::PPhysicsRigidBody>())), PE_OK);
    // post shares root's matrix with postBody, so the listing meets the body again and must not
    // add it a second time. post itself is not listed either.
    ASSERT_EQ(listInstanceObjects(single, m_cluster, post, getClassDescriptorFor<PMeshInstance>()), PE_OK);
    EXPECT_EQ(classesOf(single), (std::vector<std::string>{"PPhysicsRigidBody"}));
}

TEST_F(InstanceListingTest, MatchingPairsTheCloneWithItsSourceClassByClass)
{
    PNode* root = node("root");
    PNode* lamp = node("lamp", root);
    instance(root->m_worldMatrix);
    light(lamp->m_worldMatrix);
    light(lamp->m_worldMatrix);
    PInstanceCloner cloner(m_cluster);
    PCloneSet copy;
    ASSERT_EQ(cloner.instantiateHierarchy(*root, m_cluster, copy), PE_OK);
    PNode* clone = copy.m_cloneNodes[0];
    node("extra", clone); // without a partner: ignored
    // The clone's first child is the copy of lamp, and the node after it is extra. A light under a
    // node without a partner must not raise the count of 2 below.
    light(clone->m_firstChild->m_next->m_worldMatrix);

    // With itself and no source cluster: only the records and the nodes.
    PCloneSet self;
    ASSERT_EQ(matchHierarchyContent(*root, *root, m_cluster, nullptr, self), PE_OK);
    EXPECT_EQ(self.m_cloneNodes.getCount(), 2u);
    EXPECT_EQ(self.m_meshInstanceRecords.getCount(), 1u);
    EXPECT_EQ(self.recordsOf(PSmallCloneClass::Light).getCount(), 2u);
    EXPECT_EQ(self.m_sourceMeshInstances.getCount() + self.m_sourcePairs.getCount(), 0u);

    PCloneSet matched;
    ASSERT_EQ(matchHierarchyContent(*root, *clone, m_cluster, &m_cluster, matched), PE_OK);
    ASSERT_EQ(matched.m_cloneNodes.getCount(), 2u);
    ASSERT_EQ(matched.recordsOf(PSmallCloneClass::Light).getCount(), 2u);
    EXPECT_EQ(matched.sourcesOf(PSmallCloneClass::Light).getCount(), 2u);
    // Matching finds, from the two hierarchies alone, the same clone that instantiateHierarchy
    // recorded while making it.
    EXPECT_EQ(matched.m_meshInstanceRecords[0].m_clone, copy.m_meshInstanceRecords[0].m_clone);

    // A source light without a counterpart.
    light(lamp->m_worldMatrix);
    // lamp now has three lights and its copy two. The light on extra does not make up the
    // difference, so the match fails instead of leaving a source light out.
    PCloneSet unmatched;
    EXPECT_EQ(matchHierarchyContent(*root, *clone, m_cluster, &m_cluster, unmatched), PE_NOT_FOUND);
}

TEST_F(InstanceListingTest, ReferenceNamesJoinTheAssetsNameAndTheClass)
{
    using POccluderGeometry::POccluderGeometryObject;
    auto* wall = make<POccluderGeometryObject>();
    ASSERT_NE(PAssetReference::create("level#wall", wall, getClassDescriptorFor<POccluderGeometryObject>(), m_cluster),
              nullptr);
    auto* named = occluder(nullptr);
    // The geometry carries the asset name and the instance reaches it through m_occluder. The
    // expected text joins that name, a plus sign and the class of the instance, not of the
    // geometry.
    named->m_occluder = wall;
    PSharray<PBase*> occluders;
    ASSERT_EQ(appendToList(occluders, static_cast<PBase*>(named)), PE_OK);
    PReferenceNameList names;
    ASSERT_EQ(addOccluderReferenceNames(names, occluders), PE_OK);
    ASSERT_EQ(names.getCount(), 1u);
    EXPECT_STREQ(names[0].m_name.getText(), "level#wall+POccluderGeometryInstance");
    EXPECT_EQ(names[0].m_object, static_cast<PBase*>(named));

    // The named occluder is still first in the list, so one nameless entry is enough to fail the
    // call.
    ASSERT_EQ(appendToList(occluders, static_cast<PBase*>(occluder(nullptr))), PE_OK);
    EXPECT_EQ(addOccluderReferenceNames(names, occluders), PE_NOT_FOUND) << "a geometry without a name";
}

TEST_F(InstanceListingTest, ANodeIsMadeForARecordFromTheSourceNodeOnItsMatrix)
{
    PNode* source = node("hinge");
    PNodeRecord record;
    EXPECT_EQ(createNodeForRecord(record, m_cluster, m_cluster), PE_NOT_INITIALISED);
    record.m_sourceWorldMatrix = source->m_worldMatrix;
    // The record brings a matrix of its own, which the new node must use, while the name comes
    // from the node found by m_sourceWorldMatrix.
    record.m_worldMatrix = make<PWorldMatrix>();
    ASSERT_EQ(createNodeForRecord(record, m_cluster, m_cluster), PE_OK);
    ASSERT_NE(record.m_node, nullptr);
    EXPECT_NE(record.m_node, source);
    EXPECT_STREQ(record.m_node->m_name.getText(), "hinge");
    EXPECT_EQ(record.m_node->m_worldMatrix, record.m_worldMatrix);
}

TEST_F(InstanceListingTest, AComponentIsAttachedByTheReferencesClassOrElseDetached)
{
    PNode* root = node("root");
    PNode* lamp = node("lamp", root);
    PMeshInstance* post = instance(root->m_worldMatrix);
    PLOD::PLODGroup* group = PLOD::createLODGroup(m_cluster, 1);
    ASSERT_EQ(group->m_levels[0].m_meshInstances.resize(1), PE_OK);
    group->m_levels[0].m_meshInstances[0] = instance(lamp->m_worldMatrix);
    PWorldMatrix* elsewhere = make<PWorldMatrix>();
    // Takes the class descriptor from the pointer's static type, since the reference itself holds
    // a plain PBase pointer.
    const auto typed = [](auto* object) {
        return PTypedObject(static_cast<PBase*>(object), &getClassDescriptorFor<std::remove_pointer_t<decltype(object)>>());
    };
    const struct {
        const char* what;
        PTypedObject reference;
        const char* name;
        PResult result;
        // Read only when the result is PE_OK, where null means that the component ends up
        // detached.
        PBase* attached;
    } cases[] = {
        {"a mesh instance's world matrix", typed(post), nullptr, PE_OK, elsewhere},
        {"a joint a mesh without skeleton lacks", typed(post), "hand", PE_NOT_FOUND, nullptr},
        {"a node below the node", typed(root), "lamp", PE_OK, lamp},
        {"a LOD group's world matrix", typed(group), nullptr, PE_OK, lamp->m_worldMatrix},
        {"a light: detached", typed(light(root->m_worldMatrix)), nullptr, PE_OK, nullptr},
        {"nothing: detached", PTypedObject(nullptr, &getClassDescriptorFor<PNode>()), nullptr, PE_OK, nullptr},
    };
    // The component starts on root's matrix, so post is moved to another one. Otherwise the first
    // case would pass even if nothing had been attached. The table holds pointers, so it sees this
    // change.
    post->m_localToWorldMatrix = elsewhere;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PGameplay::PAttachableComponent component;
        component.attachToWorldMatrix(root->m_worldMatrix);
        EXPECT_EQ(attachComponentToReference(component, c.reference, c.name), c.result);
        // A refused attachment keeps the previous one.
        PBase* expected = c.result == PE_OK ? c.attached : root->m_worldMatrix;
        EXPECT_EQ(component.m_attachedObject.m_object, expected);
        // The attached object may be just a matrix, as for a mesh instance, but the target object
        // is still the one the reference named.
        if (c.result == PE_OK && c.attached) {
            EXPECT_EQ(component.getTargetObject().m_object, c.reference.m_object);
        }
    }
}

} // namespace
