/*
 * Lends and takes back pooled events by setting and clearing bits of one atomic mask, where bit i
 * stands for slot i.
 */
#include "engine/rendering/renderer/PRenderThreadWaitEvents.h"

#include <bit>

namespace Plinth::PRendering {

PEvent* PRenderThreadWaitEvents::acquireWaitEvent()
{
    for (;;) {
        uint32_t mask = m_inUseMask.load();
        // Adding one carries through the set low bits, so this isolates the lowest clear one: mask
        // 0101 gives 0010, slot 1. A full mask, 1111, gives 16, which is past the last slot, so
        // the loop tries again.
        const uint32_t lowestClear = (mask + 1) & ~mask;
        if (lowestClear >= (1u << kSlotCount) || !m_inUseMask.compare_exchange_weak(mask, mask | lowestClear))
            continue;
        // Only the thread that won the slot's bit touches the slot.
        Slot& slot = m_slots[std::countr_zero(lowestClear)];
        if (!slot.m_created) {
            slot.m_event.create(0);
            slot.m_created = true;
        }
        slot.m_event.reset();
        return &slot.m_event;
    }
}

void PRenderThreadWaitEvents::releaseWaitEvent(PEvent* event)
{
    for (uint32_t i = 0; i < kSlotCount; ++i) {
        if (event == &m_slots[i].m_event) {
            m_inUseMask.fetch_and(~(1u << i));
            return;
        }
    }
}

} // namespace Plinth::PRendering
