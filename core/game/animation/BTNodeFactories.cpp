#include "game/animation/BTNodeFactories.h"

#include <new>

#include "base/ClusterObjectFactory.h"
#include "engine/animation/PAnimationEventList.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/world/PCluster.h"
#include "game/animation/BTAnimationNode.h"

namespace Vornak::Animation {

using Plinth::PAnimation::PAnimationEventList;

namespace {

constexpr const char* kAnimationNodeFailure = "Failed to allocate memory for BTAnimationNode\n";

void reportFailure(const char* message) { Plinth::PError::report(Plinth::PChannel::Error, "%s", message); }

void setUpAnimationNode(BTAnimationNode& node, const char* clipName, bool looping)
{
    node.setAnimationName(clipName);
    node.mIsLooping = looping;
}

} // namespace

BTAnimationNode* createBTAnimationNode(ClusterObjectFactory& factory, const char* clipName, bool looping,
                                       int32_t userID, PAnimationEventList* eventList)
{
    BTAnimationNode* node = factory.create<BTAnimationNode>();
    if (!node) {
        reportFailure(kAnimationNodeFailure);
        return nullptr;
    }
    setUpAnimationNode(*node, clipName, looping);
    node->mEventList = eventList;
    node->mUserID = userID;
    return node;
}

PAnimationEventList* createEventList(ClusterObjectFactory& factory, std::span<const ClipEventSpec> events)
{
    PAnimationEventList* list = factory.create<PAnimationEventList>();
    if (!list || list->resizeEvents(static_cast<uint32_t>(events.size())) != Plinth::PE_OK) {
        reportFailure("Failed to allocate memory for PAnimation::PAnimationEventList\n");
        return nullptr;
    }
    for (uint32_t i = 0; i < events.size(); ++i)
        list->setEvent(i, {events[i].mTime_s, events[i].mCodeA | events[i].mCodeB});
    return list;
}

BTAnimationNode* createClusterAnimationNode(Plinth::PCluster& cluster, const char* clipName, bool looping)
{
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
