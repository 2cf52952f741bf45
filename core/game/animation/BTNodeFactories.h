#pragma once
// Builds a character's tree in code: each function creates one node in the factory's cluster, so
// the cluster owns it, and sets it up in one call. A cluster that cannot supply the object is
// reported and answered with null; the container factories report null children they are given.
#include <cstdint>
#include <span>

namespace Plinth {
class PCluster;
}

namespace Plinth::PAnimation {
class PAnimationEventList;
}

namespace Vornak {
class ClusterObjectFactory;
}

namespace Vornak::Animation {

class BTAnimationNode;

// One event of a clip: its time and its code, made by OR-ing a kind bit and an event number.
struct ClipEventSpec {
    float mTime_s;
    uint32_t mCodeA;
    uint32_t mCodeB;
};

BTAnimationNode* createBTAnimationNode(ClusterObjectFactory& factory, const char* clipName, bool looping,
                                       int32_t userID = -1,
                                       Plinth::PAnimation::PAnimationEventList* eventList = nullptr);
// The events in the order given, which is the order they fire in: pass them by ascending time.
Plinth::PAnimation::PAnimationEventList* createEventList(ClusterObjectFactory& factory,
                                                         std::span<const ClipEventSpec> events);
// A leaf straight in a cluster, for trees that own no factory.
BTAnimationNode* createClusterAnimationNode(Plinth::PCluster& cluster, const char* clipName, bool looping);

} // namespace Vornak::Animation
