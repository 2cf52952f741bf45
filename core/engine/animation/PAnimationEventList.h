#pragma once
// Time-stamped markers on an animation's timeline. Each frame an event controller asks its list for
// the events its time crossed since the last frame; the ids belong to the game, which the events
// reach untouched.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Plinth::PAnimation {

class PAnimationEvent : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PAnimationEvent);
    static void reflectRegister();

    PAnimationEvent() = default;
    PAnimationEvent(float time, uint32_t id) : m_time(time), m_id(id) {}

    float m_time = 0.0f;
    uint32_t m_id = 0;
};

// The events in ascending time order (equal times allowed); lists built out of order are sorted
// before use.
class PAnimationEventList : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PAnimationEventList);
    static void reflectRegister();

    using Callback = void (*)(const PAnimationEvent* event, void* user);

    // Calls back, in order, every event from `from` to `to`, both included. A window with from > to
    // has wrapped: the events at or after `from`, then those at or before `to`. PE_NULL_POINTER
    // without a callback.
    PResult fireEvents(float from, float to, Callback callback, void* user) const;
    // After every event of an equal time; PE_OUT_OF_MEMORY leaves the list unchanged.
    PResult addEvent(const PAnimationEvent& event);
    // By ascending time; events of equal times may change places.
    PResult sortEvents();
    // Added events are (0, 0).
    PResult resizeEvents(uint32_t count) { return m_events.resize(count); }
    // PE_OUT_OF_RANGE when `index` is not below the count.
    PResult setEvent(uint32_t index, const PAnimationEvent& event);

    PArray<PAnimationEvent> m_events;
};

} // namespace Plinth::PAnimation
