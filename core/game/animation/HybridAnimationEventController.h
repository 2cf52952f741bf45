#pragma once
// A blend tree's slot controller: plays one clip like the runtime's clip controller and, while the
// network's packets are written, raises the events of the clip's list that its time passes. The
// event state (instance, previous and current clip time) follows the clip controller's persistent
// key cache, so a clip that keeps its slot keeps its event state.
#include <cstdint>

#include "engine/animation/PAnimationDataSources.h"

namespace Plinth::PAnimation {
class PAnimationEventList;
}

namespace Vornak::Animation {

class HybridAnimationEventController : public Plinth::PAnimation::PAnimationController {
public:
    // A list other than the current one restarts the event window at the clip's next time.
    void setEventList(Plinth::PAnimation::PAnimationEventList* eventList, float clipStartTime_s);
    Plinth::PAnimation::PAnimationEventList* getEventList() const { return mEventList; }

    uint32_t getPersistentSize() const override;
    // The clip's packet, then the events between the previous clip time and this one; a time that
    // stands still raises nothing.
    Plinth::PResult writePacket(Plinth::PAnimation::PAnimationNetworkInstance* instance, void* packet,
                                void* persistent, uint32_t& size) const override;

    // Not owned.
    Plinth::PAnimation::PAnimationEventList* mEventList = nullptr;
    // Written from the packet writer, which the runtime calls through a const interface.
    mutable bool mReset = false;
    // Clip time is the time controller's time minus this.
    float mClipStartTime_s = 0.0f;
};

} // namespace Vornak::Animation
