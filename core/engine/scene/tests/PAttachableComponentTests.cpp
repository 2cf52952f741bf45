/*
 * Tests the component that makes an entity or a node follow another object: a world matrix, a
 * joint of a mesh instance, a node of a tree or the first mesh instance of an LOD group. An attach
 * call resolves a name to the object to follow and, for a skeleton, a joint index; update then
 * reads that object's transform, applies the offset and writes the destination. The fixtures place
 * their parts at distinct offsets, so the expected translation shows which object was followed.
 * Changes to a source reach the destination at the next update.
 */
#include <gtest/gtest.h>

#include "engine/core/world/PCluster.h"
#include "engine/core/world/PEntity.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/scene/gameplay/PAttachableComponent.h"
#include "engine/scene/hierarchy/PLODGroup.h"
#include "engine/scene/PNode.h"

using namespace Plinth;
using Plinth::PGameplay::PAttachableComponent;
using Plinth::PRendering::PMeshInstance;
using Plinth::PScene::PNode;
using Vectormath::Scalar::Aos::Matrix3;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;

namespace {

Matrix4 translation(const Vector3& offset) { return Matrix4(Matrix3(Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)), offset); }
// x to y, y to -x.
Matrix4 quarterTurnZ() { return Matrix4(Matrix3(Vector3(0, 1, 0), Vector3(-1, 0, 0), Vector3(0, 0, 1)), Vector3(0, 0, 0)); }

// Compares element by element with a small tolerance, since products of matrices carry rounding; a
// failure prints the column and row.
void expectNear(const Matrix4& actual, const Matrix4& expected)
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(actual.getElem(c, r), expected.getElem(c, r), 1e-5f) << c << "," << r;
}

Matrix4 worldOf(const PWorldMatrix& matrix) { return matrix.getMatrix4(); }

// Joints "root", "hand", "hand" (each the parent of the next, each one unit up y from its parent)
// on an instance placed at x = 5.
struct Skinned {
    Skinned()
    {
        const char* names[] = {"root", "hand", "hand"};
        EXPECT_EQ(m_mesh.m_defaultPose.resize(3), PE_OK);
        EXPECT_EQ(m_mesh.m_matrixNames.resize(3), PE_OK);
        EXPECT_EQ(m_mesh.m_matrixParents.resize(3), PE_OK);
        // The root's parent index comes out as -1, the others' as the joint before them. With the
        // instance at x = 5 the joints stand at (5, 0, 0), (5, 1, 0) and (5, 2, 0), so the y of a
        // result tells which "hand" was taken.
        for (uint32_t i = 0; i < 3; ++i) {
            m_mesh.m_defaultPose[i] = PMatrix4(translation(Vector3(0, i ? 1.0f : 0.0f, 0)));
            EXPECT_EQ(m_mesh.m_matrixNames[i].set(names[i]), PE_OK);
            m_mesh.m_matrixParents[i] = int32_t(i) - 1;
        }
        // The instance was constructed while the mesh was still empty, so the mesh is set again
        // now that its joints are filled in.
        EXPECT_EQ(m_instance.setMesh(m_mesh), PE_OK);
        m_world.setMatrix(translation(Vector3(5, 0, 0)));
        m_instance.m_localToWorldMatrix = &m_world;
    }

    // Declared before the instance, which is constructed from it.
    PGeometry::PMesh m_mesh;
    PMeshInstance m_instance{m_mesh};
    PWorldMatrix m_world;
};

// root ("post") -> arm ("lamp") -> bulb ("lamp"); each child one unit up z from its parent.
struct Tree {
    Tree()
    {
        m_root.setName("post");
        m_arm.setName("lamp");
        m_bulb.setName("lamp");
        m_root.setLocalMatrix(PMatrix4(translation(Vector3(2, 0, 0))));
        // With the root at x = 2 the arm stands at (2, 0, 1) and the bulb at (2, 0, 2).
        for (PNode* node : {&m_arm, &m_bulb})
            node->setLocalMatrix(PMatrix4(translation(Vector3(0, 0, 1))));
        EXPECT_EQ(m_root.addChild(m_arm), PE_OK);
        EXPECT_EQ(m_arm.addChild(m_bulb), PE_OK);
    }

    PNode m_root;
    PNode m_arm;
    PNode m_bulb;
};

// A component on an entity placed by its own world matrix.
struct Attached {
    Attached()
    {
        m_entity.setWorldMatrix(&m_destination);
        EXPECT_EQ(m_entity.addComponent(m_component), PE_OK);
    }
    // Members are destroyed in reverse order, the component before the entity, so it has to leave
    // the entity first.
    ~Attached() { m_entity.removeComponent(m_component); }

    PWorldMatrix m_destination;
    PEntity m_entity;
    PAttachableComponent m_component;
};

} // namespace

TEST(PAttachableComponent, StartsDetachedEnabledWithTheIdentityOffset)
{
    PAttachableComponent component;
    expectNear(component.getOffsetMatrix().toMatrix4(), Matrix4::identity());
    EXPECT_TRUE(component.getIsEnabled());
    EXPECT_EQ(component.m_boneIndex, -1);
    EXPECT_EQ(component.getTargetObject().m_object, nullptr);
    EXPECT_EQ(component.getTargetName(), nullptr);
    PMatrix4 attached;
    // With nothing attached, the matrix handed out is the identity.
    component.getAttachedObjectMatrix(attached);
    expectNear(attached.toMatrix4(), Matrix4::identity());
}

TEST(PAttachableComponent, AJointNameAttachesToItsLowestIndexAndAnEmptyOneToTheWorldMatrix)
{
    Skinned skinned;
    Attached a;
    PAttachableComponent& component = a.m_component;

    ASSERT_EQ(component.attachToBoneInMeshInstance(skinned.m_instance, "hand"), PE_OK);
    // Joints 1 and 2 are both named "hand"; the lower index wins, hence y = 1 and not 2 after the
    // update. Nodes resolve duplicates the other way, to the last match.
    EXPECT_EQ(component.m_boneIndex, 1);
    EXPECT_STREQ(component.getTargetName(), "hand");
    EXPECT_EQ(component.getTargetObject().m_object, &skinned.m_instance);
    EXPECT_EQ(component.m_attachedObject.m_object, &skinned.m_instance);
    component.update();
    expectNear(worldOf(a.m_destination), translation(Vector3(5, 1, 0)));

    // Unknown names and an instance without world matrix keep the attachment.
    EXPECT_EQ(component.attachToBoneInMeshInstance(skinned.m_instance, "Hand"), PE_NOT_FOUND);
    PMeshInstance unplaced(skinned.m_mesh);
    EXPECT_EQ(component.attachToBoneInMeshInstance(unplaced, ""), PE_NOT_FOUND);
    EXPECT_EQ(component.m_boneIndex, 1);
    EXPECT_STREQ(component.getTargetName(), "hand");

    ASSERT_EQ(component.attachToBoneInMeshInstance(skinned.m_instance, ""), PE_OK);
    EXPECT_EQ(component.m_boneIndex, -1);
    EXPECT_EQ(component.getTargetName(), nullptr);
    // The followed object is now the instance's world matrix, while the target object stays the
    // instance that was asked for.
    EXPECT_EQ(component.m_attachedObject.m_object, &skinned.m_world);
    EXPECT_EQ(component.getTargetObject().m_object, &skinned.m_instance);
    component.update();
    expectNear(worldOf(a.m_destination), translation(Vector3(5, 0, 0)));

    // A joint index written past the skeleton reads the identity: the offset alone.
    ASSERT_EQ(component.attachToBoneInMeshInstance(skinned.m_instance, "root"), PE_OK);
    // The skeleton has three joints. The identity stands in for the joint's whole world transform,
    // so the instance's x = 5 drops out as well and the result is (0, 0, 3), not (5, 0, 3).
    component.m_boneIndex = 7;
    PMatrix4 offset(translation(Vector3(0, 0, 3)));
    component.setOffsetMatrix(offset);
    component.update();
    expectNear(worldOf(a.m_destination), translation(Vector3(0, 0, 3)));
}

// The search includes the start node itself. From the root, "lamp" matches the arm first and then
// the bulb, which replaces it; the target object remains the node the search started from.
TEST(PAttachableComponent, NodesAreFoundByNameInPreOrderWithTheLastMatchWinning)
{
    Tree tree;
    const struct {
        PNode* node;
        const char* name;
        PNode* followed;
        const char* targetName;
    } cases[] = {
        {&tree.m_root, nullptr, &tree.m_root, nullptr},
        {&tree.m_root, "", &tree.m_root, nullptr},
        {&tree.m_root, "post", &tree.m_root, "post"},
        {&tree.m_root, "lamp", &tree.m_bulb, "lamp"},
        {&tree.m_arm, "lamp", &tree.m_bulb, "lamp"},
        {&tree.m_bulb, "lamp", &tree.m_bulb, "lamp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        PAttachableComponent component;
        ASSERT_EQ(component.attachToNode(*c.node, c.name), PE_OK);
        EXPECT_EQ(component.getTargetObject().m_object, c.node);
        EXPECT_EQ(component.m_attachedObject.m_object, c.followed);
        EXPECT_STREQ(component.getTargetName(), c.targetName);
        EXPECT_EQ(component.m_boneIndex, -1);
    }
    // An empty name is stored as an owned empty text.
    PAttachableComponent component;
    ASSERT_EQ(component.attachToNode(tree.m_root, ""), PE_OK);
    // The stored text is empty but present, although getTargetName answers null for it, as the
    // second case above shows.
    ASSERT_NE(component.m_targetName.getText(), nullptr);
    EXPECT_FALSE(component.m_targetName.isBorrowed());

    ASSERT_EQ(component.attachToNode(tree.m_root, "lamp"), PE_OK);
    // A failed search leaves the earlier attachment in place.
    EXPECT_EQ(component.attachToNode(tree.m_root, "missing"), PE_NOT_FOUND);
    EXPECT_EQ(component.m_attachedObject.m_object, &tree.m_bulb);
}

TEST(PAttachableComponent, TheOffsetIsAppliedInTheSourceFrame)
{
    PWorldMatrix source;
    source.setMatrix(translation(Vector3(1, 2, 3)) * quarterTurnZ());
    Attached a;
    a.m_component.attachToWorldMatrix(&source);

    a.m_component.update();
    expectNear(worldOf(a.m_destination), source.getMatrix4());

    // One unit along the source's own y axis, which the rotation turns to -x.
    PMatrix4 offset(translation(Vector3(0, 1, 0)));
    a.m_component.setOffsetMatrix(offset);
    a.m_component.update();
    // The offset (0, 1, 0) turns into (-1, 0, 0) and moves the source position (1, 2, 3) to (0, 2,
    // 3). Applied along the world axes it would have given (1, 3, 3).
    expectNear(worldOf(a.m_destination), translation(Vector3(0, 2, 3)) * quarterTurnZ());
}

TEST(PAttachableComponent, UpdateWritesTheNodeToUpdateInsteadOfTheEntityAndNeedsADestination)
{
    Tree tree;
    PWorldMatrix source;
    source.setMatrix(translation(Vector3(4, 5, 6)));

    // The node under its parent at x = 2 gets the local matrix that puts it at the source.
    Attached a;
    a.m_destination.setMatrix(translation(Vector3(9, 9, 9)));
    a.m_component.attachToWorldMatrix(&source);
    // A node to update takes precedence over the entity's world matrix, which therefore keeps its
    // (9, 9, 9). The arm's parent adds x = 2, so its local translation must become (2, 5, 6) for
    // it to reach (4, 5, 6).
    a.m_component.m_nodeToUpdate = &tree.m_arm;
    a.m_component.update();
    expectNear(tree.m_arm.computeWorldTransform(), source.getMatrix4());
    expectNear(worldOf(a.m_destination), translation(Vector3(9, 9, 9)));

    // Neither a node nor an entity: nothing to write.
    PAttachableComponent lone;
    lone.attachToWorldMatrix(&source);
    lone.update();
    // An entity without a world matrix is no destination either, and update does not give it one.
    PEntity unplaced;
    ASSERT_EQ(unplaced.addComponent(lone), PE_OK);
    lone.update();
    EXPECT_EQ(unplaced.getWorldMatrix(), nullptr);
    unplaced.removeComponent(lone);
}

// The bulb is followed through its parents: moving the root from x = 2 to x = -3 moves the
// destination from (2, 0, 2) to (-3, 0, 2).
TEST(PAttachableComponent, AnAttachedNodeIsFollowedUntilDisabledOrDetached)
{
    Tree tree;
    Attached a;
    ASSERT_EQ(a.m_component.attachToNode(tree.m_root, "lamp"), PE_OK);
    a.m_component.update();
    expectNear(worldOf(a.m_destination), translation(Vector3(2, 0, 2)));

    tree.m_root.setLocalMatrix(PMatrix4(translation(Vector3(-3, 0, 0))));
    a.m_component.update();
    expectNear(worldOf(a.m_destination), translation(Vector3(-3, 0, 2)));

    // Disabled: frozen at the last written transform, still attached.
    a.m_component.setIsEnabled(false);
    tree.m_root.setLocalMatrix(PMatrix4(translation(Vector3(7, 0, 0))));
    a.m_component.update();
    expectNear(worldOf(a.m_destination), translation(Vector3(-3, 0, 2)));
    EXPECT_EQ(a.m_component.m_attachedObject.m_object, &tree.m_bulb);

    a.m_component.setIsEnabled(true);
    PMatrix4 offset(translation(Vector3(0, 0, 1)));
    a.m_component.setOffsetMatrix(offset);
    a.m_component.m_nodeToUpdate = &tree.m_root;
    // Detaching resets what was followed, its name and the joint index. The enabled flag, the
    // offset and the node to update are settings of the component and survive it.
    a.m_component.detach();
    EXPECT_EQ(a.m_component.m_attachedObject.m_object, nullptr);
    EXPECT_EQ(a.m_component.getTargetName(), nullptr);
    EXPECT_EQ(a.m_component.m_boneIndex, -1);
    EXPECT_TRUE(a.m_component.getIsEnabled());
    EXPECT_EQ(a.m_component.m_nodeToUpdate, &tree.m_root);
    expectNear(a.m_component.getOffsetMatrix().toMatrix4(), translation(Vector3(0, 0, 1)));
    a.m_component.update();
    expectNear(worldOf(a.m_destination), translation(Vector3(-3, 0, 2)));
}

// The search for an instance passes over empty levels; the joint name is then looked up in the
// instance found. The target object stays the group.
TEST(PAttachableComponent, ALODGroupLeadsToItsFirstMeshInstance)
{
    Skinned skinned;
    PLOD::PLODGroup group;
    PAttachableComponent component;
    EXPECT_EQ(component.attachToLODGroup(group, "hand"), PE_NOT_FOUND);
    EXPECT_EQ(component.attachToLODGroup(group, nullptr), PE_NOT_FOUND);

    // The first level has no instance: the second level's is the first one.
    ASSERT_EQ(group.m_levels.resize(2), PE_OK);
    // Levels without instances count as nothing found, just like a group without levels.
    EXPECT_EQ(component.attachToLODGroup(group, "hand"), PE_NOT_FOUND);
    ASSERT_EQ(group.m_levels[1].m_meshInstances.resize(1), PE_OK);
    group.m_levels[1].m_meshInstances[0] = &skinned.m_instance;

    ASSERT_EQ(component.attachToLODGroup(group, "hand"), PE_OK);
    EXPECT_EQ(component.getTargetObject().m_object, &group);
    EXPECT_EQ(component.m_attachedObject.m_object, &skinned.m_instance);
    EXPECT_EQ(component.m_boneIndex, 1);
    // The instance exists but has no such joint; the failure keeps the previous attachment.
    EXPECT_EQ(component.attachToLODGroup(group, "foot"), PE_NOT_FOUND);
    EXPECT_EQ(component.getTargetObject().m_object, &group);

    // As with an instance attached directly, an empty name follows its world matrix instead of a
    // joint.
    ASSERT_EQ(component.attachToLODGroup(group, ""), PE_OK);
    EXPECT_EQ(component.m_attachedObject.m_object, &skinned.m_world);
    EXPECT_EQ(component.m_boneIndex, -1);
    EXPECT_EQ(component.getTargetName(), nullptr);
}

TEST(PAttachableComponent, WhatGoesAwayIsDetachedAndTheDestinationKeepsItsLastTransform)
{
    PCluster cluster;
    auto* going = static_cast<PWorldMatrix*>(cluster.create(getClassDescriptorFor<PWorldMatrix>()).m_object);
    auto* goingNode = static_cast<PNode*>(cluster.create(getClassDescriptorFor<PNode>()).m_object);
    ASSERT_NE(going, nullptr);
    ASSERT_NE(goingNode, nullptr);
    going->setMatrix(translation(Vector3(1, 1, 1)));
    PWorldMatrix staying;

    Attached followsGoing;
    followsGoing.m_component.attachToWorldMatrix(going);
    followsGoing.m_component.update();
    Attached writesGoingNode;
    writesGoingNode.m_component.attachToWorldMatrix(&staying);
    writesGoingNode.m_component.m_nodeToUpdate = goingNode;

    // One component follows an object of the cluster, the other writes to one. Each loses just the
    // reference into the cluster, so the second still follows its source.
    for (PAttachableComponent* component : {&followsGoing.m_component, &writesGoingNode.m_component})
        component->detachFrom(cluster);
    EXPECT_EQ(followsGoing.m_component.m_attachedObject.m_object, nullptr);
    EXPECT_EQ(writesGoingNode.m_component.m_attachedObject.m_object, &staying);
    EXPECT_EQ(writesGoingNode.m_component.m_nodeToUpdate, nullptr);
    // With nothing followed any more, update leaves the destination at (1, 1, 1).
    followsGoing.m_component.update();
    expectNear(worldOf(followsGoing.m_destination), translation(Vector3(1, 1, 1)));

    // The same by a list of objects.
    Tree tree;
    ASSERT_EQ(followsGoing.m_component.attachToNode(tree.m_root, "lamp"), PE_OK);
    const PTypedObject others[] = {PTypedObject(&staying, &getClassDescriptorFor<PWorldMatrix>())};
    // The list names an object this component has no tie to, so the attachment stays.
    followsGoing.m_component.detachFrom(others);
    EXPECT_EQ(followsGoing.m_component.m_attachedObject.m_object, &tree.m_bulb);
    const PTypedObject bulb[] = {PTypedObject(&tree.m_bulb, &getClassDescriptorFor<PNode>())};
    // The target object is the tree's root, which is not in the list, yet it is cleared too:
    // losing the followed bulb ends the whole attachment.
    followsGoing.m_component.detachFrom(bulb);
    EXPECT_EQ(followsGoing.m_component.m_attachedObject.m_object, nullptr);
    EXPECT_EQ(followsGoing.m_component.getTargetObject().m_object, nullptr);
}
