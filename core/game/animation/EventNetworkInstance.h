#pragma once
// The network instance of a blend tree: the events its controllers fire reach the tree's handlers as
// unsigned codes, at once, on the thread that prepares the job.
#include <cstdint>
#include <memory>

#include "base/ImmediateSource.h"
#include "engine/animation/PAnimationNetworkInstance.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Vornak::Animation {

class EventNetworkInstance : public Plinth::PAnimation::PAnimationNetworkInstance {
public:
    PLINTH_REFLECTED_CLASS(EventNetworkInstance);

    EventNetworkInstance();
    ~EventNetworkInstance() override;

    // Raises the event's code; dropped while nobody listens.
    void onAnimationEvent(const Plinth::PAnimation::PAnimationEvent* event, float fromTime, float toTime) override;

    // Made when the first handler connects. Null when it cannot be had.
    Event::ImmediateSource<uint32_t>* getOrCreateEventSource();
    Event::ImmediateSource<uint32_t>* getEventSource() const { return mEventSource.get(); }

private:
    std::unique_ptr<Event::ImmediateSource<uint32_t>> mEventSource;
};

} // namespace Vornak::Animation
