/*
 * Passes the id of each animation event to a source that is created on first request; before that,
 * or when the event is null, nothing is raised. Both time arguments are ignored.
 */
#include "game/animation/EventNetworkInstance.h"

#include "engine/animation/PAnimationEventList.h"

namespace Vornak::Animation {

EventNetworkInstance::EventNetworkInstance() = default;
EventNetworkInstance::~EventNetworkInstance() = default;

void EventNetworkInstance::onAnimationEvent(const Plinth::PAnimation::PAnimationEvent* event, float, float)
{
    if (mEventSource && event)
        mEventSource->raise(event->m_id);
}

Event::ImmediateSource<uint32_t>* EventNetworkInstance::getOrCreateEventSource()
{
    if (!mEventSource)
        mEventSource.reset(new Event::ImmediateSource<uint32_t>());
    return mEventSource.get();
}

} // namespace Vornak::Animation
