/*
 * Keeps timed events in a list and reports those that a time window crosses. addEvent inserts each
 * event at its sorted place, while resizeEvents followed by setEvent writes by index and leaves
 * the order to a later sortEvents. fireEvents relies on ascending times, because its scans stop at
 * the first event that fails their test.
 */
#include "engine/animation/PAnimationEventList.h"

#include <algorithm>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PMemberBinding.h"

namespace Plinth::PAnimation {

PLINTH_CLASS_DESCRIPTOR(s_eventDescriptor, PCompiledClassDescriptor<PAnimationEvent>("PAnimationEvent"));
PLINTH_CLASS_DESCRIPTOR(s_eventListDescriptor, PCompiledClassDescriptor<PAnimationEventList>("PAnimationEventList"));

PResult PAnimationEventList::fireEvents(float from, float to, Callback callback, void* user) const
{
    if (!callback)
        return PE_NULL_POINTER;
    const PAnimationEvent* events = m_events.getElements();
    const uint32_t count = m_events.getCount();
    uint32_t index = 0;
    while (index < count && events[index].m_time < from)
        ++index;
    // A wrapped window plays the tail first, then restarts at index 0 for the loop below. With
    // events at 0.1, 0.5 and 0.9, a window from 0.8 to 0.2 fires 0.9, then 0.1.
    if (from > to) {
        for (; index < count; ++index)
            callback(&events[index], user);
        index = 0;
    }
    for (; index < count && events[index].m_time <= to; ++index)
        callback(&events[index], user);
    return PE_OK;
}

PResult PAnimationEventList::addEvent(const PAnimationEvent& event)
{
    const uint32_t count = m_events.getCount();
    // Growing comes first, so a failed resize returns before any event has moved.
    if (const PResult result = m_events.resize(count + 1); result != PE_OK)
        return result;
    uint32_t index = count;
    // The strict comparison stops behind equal times: adding 2 to times 1, 2, 3 moves 3 to index 3
    // and puts the new event at index 2.
    for (; index > 0 && m_events[index - 1].m_time > event.m_time; --index)
        m_events[index] = m_events[index - 1];
    m_events[index] = event;
    return PE_OK;
}

PResult PAnimationEventList::sortEvents()
{
    std::sort(m_events.getElements(), m_events.getElements() + m_events.getCount(),
              [](const PAnimationEvent& a, const PAnimationEvent& b) { return a.m_time < b.m_time; });
    return PE_OK;
}

PResult PAnimationEventList::setEvent(uint32_t index, const PAnimationEvent& event)
{
    if (index >= m_events.getCount())
        return PE_OUT_OF_RANGE;
    // A changed time is not moved to its sorted place here; sortEvents has to run before the next
    // fireEvents.
    m_events[index] = event;
    return PE_OK;
}

void PAnimationEvent::reflectRegister()
{
    PClassDescriptor& descriptor = s_eventDescriptor;
    bindMember<"m_time", &PAnimationEvent::m_time>(descriptor);
    bindMember<"m_id", &PAnimationEvent::m_id>(descriptor);
}

void PAnimationEventList::reflectRegister()
{
    PClassDescriptor& descriptor = s_eventListDescriptor;
    getClassDescriptorFor<PAnimationEvent>().registerClass();
    getClassDescriptorFor<PArray<PAnimationEvent>>("PArray<PAnimationEvent>");
    bindMember<"m_events", &PAnimationEventList::m_events>(descriptor);
}

} // namespace Plinth::PAnimation
