#pragma once
// Spreads the objects of a class over a fixed number of slots (time slices, say), round robin,
// from the clusters the application has loaded; a second class's objects are gathered alongside
// for the code that walks them with the first. The lists hold plain addresses, so the owner marks
// the assigner dirty whenever clusters come or go and rebuilds it before use.
#include <cstdint>
#include <span>

#include "base/ObjectBatchList.h"
#include "engine/core/diagnostics/PResult.h"

namespace Plinth {
class PBase;
}

namespace Vornak::Game {

class SlotAssigner {
public:
    // How the slotted class keeps its slot: an object with a fixed slot keeps it.
    struct SlotAccess {
        bool (*hasFixedSlot)(const Plinth::PBase& object);
        void (*setSlot)(Plinth::PBase& object, uint32_t slot);
    };

    SlotAssigner(const Plinth::PClassDescriptor& slotted, const Plinth::PClassDescriptor& companion,
                 SlotAccess access, uint32_t slotCount = 1);

    void markDirty() { mDirty = true; }
    bool isDirty() const { return mDirty; }
    // When dirty: refills both lists from the clusters in order (null ones skipped) and assigns
    // the slots from the first on. The first failure is returned at once and leaves the assigner dirty.
    Plinth::PResult rebuild(std::span<Plinth::PCluster* const> clusters);
    // Gives every gathered object without a fixed slot the counter's next number, wrapping at
    // the slot count; a new count restarts the counter.
    void assignSlots();
    void assignSlots(uint32_t slotCount);

    const ObjectBatchList& getSlotted() const { return mSlotted; }
    const ObjectBatchList& getCompanions() const { return mCompanions; }

private:
    ObjectBatchList mSlotted;
    ObjectBatchList mCompanions;
    SlotAccess mAccess;
    uint32_t mSlotCount;
    uint32_t mNextSlot = 0;
    bool mDirty = true;
};

} // namespace Vornak::Game
