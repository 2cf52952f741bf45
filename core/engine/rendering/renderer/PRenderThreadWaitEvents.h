#pragma once
// The events that threads sleep on while they wait for the render thread to reach a callback
// queued behind their work: a pool of four held by the render thread object, so that several
// threads can wait at once without making an event per wait. Slots are taken and given back by
// compare-exchange on one mask, so no lock is held; a fifth taker spins until a slot is free.
#include <atomic>
#include <cstdint>

#include "engine/core/threads/PEvent.h"

namespace Plinth::PRendering {

class PRenderThreadWaitEvents {
public:
    static constexpr uint32_t kSlotCount = 4;

    PRenderThreadWaitEvents() = default;
    PRenderThreadWaitEvents(const PRenderThreadWaitEvents&) = delete;
    PRenderThreadWaitEvents& operator=(const PRenderThreadWaitEvents&) = delete;

    // A created, reset, manual-reset event that belongs to the caller until released; never null.
    // The slot's event is created the first time the slot is taken.
    PEvent* acquireWaitEvent();
    // Gives the event's slot back; null, or an event not of this pool, changes nothing.
    void releaseWaitEvent(PEvent* event);

    uint32_t getInUseMask() const { return m_inUseMask.load(); }

private:
    struct Slot {
        PEvent m_event;
        bool m_created = false;
    };

    Slot m_slots[kSlotCount];
    std::atomic<uint32_t> m_inUseMask = 0;
};

} // namespace Plinth::PRendering
