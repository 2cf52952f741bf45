/*
 * Creates blend tree nodes in a cluster and sets them up from plain arguments. Containers take
 * nodes that already exist, so a tree is built from its leaves upwards. Each creator returns null
 * when its node can't be allocated, and the two blend creators also do so when their setter
 * refuses the list. Missing pose meshes and bones do not stop creation. Nodes made through a
 * factory get their user id last, once the rest is set up.
 */
#include "game/animation/BTNodeFactories.h"

#include <mutex>
#include <new>
#include <set>
#include <string>

#include "base/ClusterObjectFactory.h"
#include "engine/animation/PAnimationEventList.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/world/PCluster.h"
#include "game/animation/BTAnimationNode.h"
#include "game/animation/BTFSMNode.h"
#include "game/animation/BTMaskNode.h"
#include "game/animation/BTMixNode.h"
#include "game/animation/BTRandNode.h"
#include "game/animation/BTLinearBlendNode.h"
#include "game/animation/BTLocomotionBlendNode.h"
#include "game/animation/BTLookAtNode.h"

namespace Vornak::Animation {

using Plinth::PAnimation::PAnimationEventList;

namespace {

constexpr const char* kAnimationNodeFailure = "Failed to allocate memory for BTAnimationNode\n";

// The message goes through "%s", so a percent sign in it would be printed and not read as a
// format.
void reportFailure(const char* message) { Plinth::PError::report(Plinth::PChannel::Error, "%s", message); }

// A new node of the factory's cluster; null after the kind's message when there is none.
template <class Node>
Node* createNode(ClusterObjectFactory& factory, const char* failure)
{
    Node* node = factory.create<Node>();
    if (!node)
        reportFailure(failure);
    return node;
}

// A container of the nodes, added in order; null entries are reported and left out.
template <class Node>
Node* createContainer(ClusterObjectFactory& factory, NodeList nodes, int32_t userID, const char* failure,
                      const char* nullChild)
{
    Node* node = createNode<Node>(factory, failure);
    if (!node)
        return nullptr;
    // A null entry takes up no index: from A, null, B, the child B is added second, and a caller
    // that addresses children by index has to count it that way.
    for (BTNode* child : nodes) {
        if (child)
            node->addChild(*child);
        else
            reportFailure(nullChild);
    }
    node->mUserID = userID;
    return node;
}

// The setters copy the list they are given; a view of the caller's entries serves them without
// an allocation of its own.
template <class T>
class BorrowedArray {
public:
    explicit BorrowedArray(std::span<const T> entries)
    {
        // The const_cast is only there because the array type holds non-const entries. The view
        // must never be written through, which is why get returns it as const.
        mView.setBorrowedStorage(const_cast<T*>(entries.data()), static_cast<int32_t>(entries.size()));
    }
    // Valid only while this object lives. In the calls below the temporary lasts until the setter
    // returns, so a setter that kept the reference would be left with a dangling one.
    const Plinth::PArray<T, 4>& get() const { return mView; }

private:
    Plinth::PArray<T, 4> mView;
};

// Sets up the pose mesh, the poses and the callback; their results are not the factory's.
// Every character's tree asks for the same meshes: each missing one is told once.
void reportMissingPoseMesh(const char* poseMeshName)
{
    // The mutex and the set are shared by all calls for the life of the program, and the lock lets
    // several threads report at once.
    static std::mutex mutex;
    static std::set<std::string> reported;
    const std::lock_guard lock(mutex);
    // insert tells whether the name was new, so a second tree with the same missing mesh stays
    // silent. A null name is replaced first, because a std::string must not be built from a null
    // pointer.
    if (reported.insert(poseMeshName ? poseMeshName : "").second)
        Plinth::PError::report(Plinth::PChannel::Warning, "Pose mesh %s not loaded; its node holds its first pose\n",
                               poseMeshName ? poseMeshName : "(none)");
}

void setUpIKNode(BTIKNode& node, const char* poseMeshName, NodeList poseNodes, BTIKNode::AttachmentCallback* callback)
{
    // A failed load is only reported; the poses and the callback are set regardless, so the caller
    // still gets a node.
    if (node.loadSampleMesh(poseMeshName) != Plinth::PE_OK)
        reportMissingPoseMesh(poseMeshName);
    node.setSampleNodes(BorrowedArray(poseNodes).get());
    node.setAttachmentCallback(callback);
}

void setUpAnimationNode(BTAnimationNode& node, const char* clipName, bool looping)
{
    // No animation set is at hand here: the clip is given by name and resolved when the tree is
    // bound.
    node.setAnimationName(clipName);
    node.mIsLooping = looping;
}

} // namespace

BTAnimationNode* createBTAnimationNode(ClusterObjectFactory& factory, const char* clipName, bool looping,
                                       int32_t userID, PAnimationEventList* eventList)
{
    BTAnimationNode* node = createNode<BTAnimationNode>(factory, kAnimationNodeFailure);
    if (!node)
        return nullptr;
    setUpAnimationNode(*node, clipName, looping);
    node->mEventList = eventList;
    node->mUserID = userID;
    return node;
}

BTFSMNode* createBTFSMNode(ClusterObjectFactory& factory, NodeList nodes, int32_t userID)
{
    return createContainer<BTFSMNode>(factory, nodes, userID, "Failed to allocate memory for BTFSMNode!\n",
                                      "Attempting to add NULL child node to BTFSMNode!\n");
}

BTMixNode* createBTMixNode(ClusterObjectFactory& factory, NodeList nodes, int32_t userID)
{
    return createContainer<BTMixNode>(factory, nodes, userID, "Failed to allocate memory for BTMixNode!\n",
                                      "Attempting to add NULL child node to BTMixNode!\n");
}

BTRandNode* createBTRandNode(ClusterObjectFactory& factory, NodeList nodes, int32_t userID)
{
    return createContainer<BTRandNode>(factory, nodes, userID, "Failed to allocate memory for BTRandNode!\n",
                                       "Attempting to add NULL child node to BTRandNode!\n");
}

BTMaskNode* createBTMaskNode(ClusterObjectFactory& factory, BTNode* child, int32_t userID)
{
    auto* node = createNode<BTMaskNode>(factory, "Failed to allocate memory for BTMaskNode!\n");
    if (!node)
        return nullptr;
    // A null child is accepted, and the node's update and start then do nothing. No mask is
    // attached yet; that takes a call to fadeIn.
    node->setChildNode(child);
    node->mUserID = userID;
    return node;
}

BTLinearBlendNode* createBTLinearBlendNode(ClusterObjectFactory& factory, NodeList nodes, int32_t userID)
{
    auto* node = createNode<BTLinearBlendNode>(factory, "Failed to allocate memory for BTLinearBlendNode!\n");
    // Null means either that allocation failed, which has been reported, or that the setter
    // refused the nodes, about which nothing is reported here. The node list is not filtered for
    // null entries as in createContainer.
    if (!node || node->setBlendNodes(BorrowedArray(nodes).get()) != Plinth::PE_OK)
        return nullptr;
    node->mUserID = userID;
    return node;
}

BTLocomotionBlendNode* createBTLocomotionBlendNode(ClusterObjectFactory& factory, NodeList nodes,
                                                   std::span<const float> thresholds, int32_t userID)
{
    auto* node = createNode<BTLocomotionBlendNode>(factory, "Failed to allocate memory for BTLocomotionBlendNode!\n");
    // Nodes and thresholds go in through one call, and a refusal of either gives null, again
    // without a message from here.
    if (!node || node->setLocomotionNodes(BorrowedArray(nodes).get(), BorrowedArray(thresholds).get()) != Plinth::PE_OK)
        return nullptr;
    node->mUserID = userID;
    return node;
}

BTIKNode* createBTIKNode(ClusterObjectFactory& factory, const char* poseMeshName, NodeList poseNodes,
                         BTIKNode::AttachmentCallback* callback, int32_t userID)
{
    auto* node = createNode<BTIKNode>(factory, "Failed to allocate memory for BTIKNode\n");
    if (!node)
        return nullptr;
    setUpIKNode(*node, poseMeshName, poseNodes, callback);
    node->mUserID = userID;
    return node;
}

BTLookAtNode* createBTLookAtNode(ClusterObjectFactory& factory, const char* poseMeshName, NodeList poseNodes,
                                 BTIKNode::AttachmentCallback* callback, float headTurnSpeed, float gazeTurnSpeed,
                                 float maxHeadAngle, const char* bone1, const char* bone2,
                                 Plinth::PRendering::PMeshInstance* skeleton, int32_t userID)
{
    auto* node = createNode<BTLookAtNode>(factory, "Failed to allocate memory for BTLookAtNode\n");
    if (!node)
        return nullptr;
    setUpIKNode(*node, poseMeshName, poseNodes, callback);
    node->setLimits(headTurnSpeed, gazeTurnSpeed, maxHeadAngle);
    // The result is not passed on. If a name is null or not found, the new node has no skeleton
    // and its update returns at once, though the caller still receives it. Even with both bones
    // found it stays idle until setActive switches it on.
    node->setBones(bone1, bone2, skeleton);
    node->mUserID = userID;
    return node;
}

PAnimationEventList* createEventList(ClusterObjectFactory& factory, std::span<const ClipEventSpec> events)
{
    PAnimationEventList* list = factory.create<PAnimationEventList>();
    // The list gets its full size first, because the loop below sets events by index. An empty
    // span gives a list without events, not null.
    if (!list || list->resizeEvents(static_cast<uint32_t>(events.size())) != Plinth::PE_OK) {
        reportFailure("Failed to allocate memory for PAnimation::PAnimationEventList\n");
        return nullptr;
    }
    // The two codes are merged bit by bit into one value: 1 and 4 give 5, and a bit present in
    // both appears once.
    for (uint32_t i = 0; i < events.size(); ++i)
        list->setEvent(i, {events[i].mTime_s, events[i].mCodeA | events[i].mCodeB});
    return list;
}

BTAnimationNode* createClusterAnimationNode(Plinth::PCluster& cluster, const char* clipName, bool looping)
{
    // Unlike the creators above, this one works on a cluster without a factory, so it gets bare
    // memory and has to run the constructor itself with placement new. It sets neither a user id
    // nor an event list; a caller that needs them must add them.
    void* place = cluster.allocateObject(Plinth::getClassDescriptorFor<BTAnimationNode>(), 1);
    if (!place) {
        reportFailure(kAnimationNodeFailure);
        return nullptr;
    }
    BTAnimationNode* node = new (place) BTAnimationNode();
    setUpAnimationNode(*node, clipName, looping);
    return node;
}

} // namespace Vornak::Animation
