/*
 * Gathers the objects of two classes from clusters and deals slot numbers to those of the first
 * class in list order. rebuild fills the lists only when marked dirty; assignSlots can then
 * renumber them without gathering again.
 */
#include "game/SlotAssigner.h"

#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/core/world/PCluster.h"

namespace Vornak::Game {

// A slot count of zero becomes 1, because assignSlots divides by it.
SlotAssigner::SlotAssigner(const Plinth::PClassDescriptor& slotted, const Plinth::PClassDescriptor& companion,
                           SlotAccess access, uint32_t slotCount)
    : mSlotted(slotted), mCompanions(companion), mAccess(access), mSlotCount(slotCount ? slotCount : 1)
{
}

Plinth::PResult SlotAssigner::rebuild(std::span<Plinth::PCluster* const> clusters)
{
    if (!mDirty)
        return Plinth::PE_OK;
    // Emptied first, so a retry after a failed append does not gather objects twice.
    mSlotted.clear();
    mCompanions.clear();
    for (const Plinth::PCluster* cluster : clusters) {
        if (!cluster)
            continue;
        for (ObjectBatchList* list : {&mSlotted, &mCompanions}) {
            if (const Plinth::PResult result = list->append(*cluster))
                return result;
        }
    }
    mNextSlot = 0;
    assignSlots();
    mDirty = false;
    return Plinth::PE_OK;
}

void SlotAssigner::assignSlots(uint32_t slotCount)
{
    mSlotCount = slotCount ? slotCount : 1;
    mNextSlot = 0;
    assignSlots();
}

void SlotAssigner::assignSlots()
{
    for (const ObjectBatchList::Entry& entry : mSlotted.getEntries()) {
        auto* object = static_cast<unsigned char*>(entry.mFirstObject);
        for (uint32_t i = 0; i < entry.mCount; ++i, object += entry.mClass->getSize()) {
            auto& base = *reinterpret_cast<Plinth::PBase*>(object);
            // A fixed slot uses up no number: with three slots and objects A, B (fixed), C, D, E,
            // the others get 0, 1, 2, 0.
            if (mAccess.hasFixedSlot(base))
                continue;
            mAccess.setSlot(base, mNextSlot);
            mNextSlot = (mNextSlot + 1) % mSlotCount;
        }
    }
}

} // namespace Vornak::Game
