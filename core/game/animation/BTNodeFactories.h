#pragma once
// Builds a character's tree in code: each function creates one node in the factory's cluster, so
// the cluster owns it, and sets it up in one call. A cluster that cannot supply the object is
// reported and answered with null; the container factories report null children they are given.
#include <cstdint>
#include <span>

#include "game/animation/BTIKNode.h"

namespace Plinth {
class PCluster;
}

namespace Plinth::PRendering {
class PMeshInstance;
}

namespace Plinth::PAnimation {
class PAnimationEventList;
}

namespace Vornak {
class ClusterObjectFactory;
}

namespace Vornak::Animation {

class BTAnimationNode;
class BTFSMNode;
class BTMaskNode;
class BTMixNode;
class BTRandNode;
class BTLinearBlendNode;
class BTLocomotionBlendNode;
class BTLookAtNode;

using NodeList = std::span<BTNode* const>;

// One event of a clip: its time and its code, made by OR-ing a kind bit and an event number.
struct ClipEventSpec {
    float mTime_s;
    uint32_t mCodeA;
    uint32_t mCodeB;
};

BTAnimationNode* createBTAnimationNode(ClusterObjectFactory& factory, const char* clipName, bool looping,
                                       int32_t userID = -1,
                                       Plinth::PAnimation::PAnimationEventList* eventList = nullptr);
// The containers take the nodes in order; a null entry is reported and left out.
BTFSMNode* createBTFSMNode(ClusterObjectFactory& factory, NodeList nodes, int32_t userID = -1);
BTMixNode* createBTMixNode(ClusterObjectFactory& factory, NodeList nodes, int32_t userID = -1);
BTRandNode* createBTRandNode(ClusterObjectFactory& factory, NodeList nodes, int32_t userID = -1);
BTMaskNode* createBTMaskNode(ClusterObjectFactory& factory, BTNode* child, int32_t userID = -1);
// A node that refuses its children (see its setter) is answered with null, which the container
// given it reports.
BTLinearBlendNode* createBTLinearBlendNode(ClusterObjectFactory& factory, NodeList nodes, int32_t userID = -1);
BTLocomotionBlendNode* createBTLocomotionBlendNode(ClusterObjectFactory& factory, NodeList nodes,
                                                   std::span<const float> thresholds, int32_t userID = -1);
// The pose mesh and the poses are set up as far as they can be: their failures leave the node
// without them, as when an owner loads the mesh later.
BTIKNode* createBTIKNode(ClusterObjectFactory& factory, const char* poseMeshName, NodeList poseNodes,
                         BTIKNode::AttachmentCallback* callback, int32_t userID = -1);
BTLookAtNode* createBTLookAtNode(ClusterObjectFactory& factory, const char* poseMeshName, NodeList poseNodes,
                                 BTIKNode::AttachmentCallback* callback, float headTurnSpeed, float gazeTurnSpeed,
                                 float maxHeadAngle, const char* bone1, const char* bone2,
                                 Plinth::PRendering::PMeshInstance* skeleton, int32_t userID = -1);
// The events in the order given, which is the order they fire in: pass them by ascending time.
Plinth::PAnimation::PAnimationEventList* createEventList(ClusterObjectFactory& factory,
                                                         std::span<const ClipEventSpec> events);
// A leaf straight in a cluster, for trees that own no factory.
BTAnimationNode* createClusterAnimationNode(Plinth::PCluster& cluster, const char* clipName, bool looping);

} // namespace Vornak::Animation
