#pragma once
// The clips that may play on one kind of object, and the slot layout networks built on them follow:
// the distinct targets of all its clips' channels and one slot per target and key data type, both
// made by compiling the set. The set owns neither its clips nor their channels.
#include <cstdint>

#include "engine/animation/PAnimationChannelTarget.h"
#include "engine/animation/PAnimationSlot.h"
#include "engine/core/containers/PArray.h"
#include "engine/core/containers/PSharray.h"
#include "engine/core/diagnostics/PResult.h"

namespace Plinth {
class PCluster;
}

namespace Plinth::PAnimation {

class PAnimationClip;
class PAnimationKeyDataType;

class PAnimationSet : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PAnimationSet);
    static void reflectRegister();

    // Appended last, duplicates too; PE_NULL_POINTER for no clip.
    PResult appendAnimation(PAnimationClip* clip);
    // Null from the count on.
    PAnimationClip* getAnimationClip(uint32_t index) const;
    uint32_t getAnimationClipCount() const { return m_animationClips.getCount(); }
    // PE_NULL_POINTER for no clip, PE_OUT_OF_RANGE for an index not below the count.
    PResult setAnimationClip(uint32_t index, PAnimationClip* clip);
    // The first place at or after `first` that holds the clip; -1 when none does.
    int32_t indexOfAnimationClip(const PAnimationClip* clip, uint32_t first = 0) const;
    PAnimationClip* containsAnimationClip(const PAnimationClip* clip) const;
    // The last clip takes its place; PE_NOT_FOUND when the set does not hold it.
    PResult removeAnimationClip(const PAnimationClip* clip);
    // The first clip named exactly so, else the first whose name contains the text; clips without
    // a name take no part. Null for no name or no match.
    PAnimationClip* findAnimationClip(const char* name) const;
    // Rebuilds the targets (the distinct targets of every channel of every clip, in target order)
    // and the slots (one per target and key data type met, the slots of one key data type together
    // and in target order), then binds every clip, making new bindings in the cluster.
    // PE_OUT_OF_MEMORY when the targets or slots cannot be allocated.
    PResult compile(PCluster& cluster);
    // Target order: index, kind, object, class, base object, base class, then the name's bytes
    // (a missing name first).
    static int32_t compareTargets(const PAnimationChannelTarget& a, const PAnimationChannelTarget& b);
    // The first slot of that key data type and target; -1 when none is.
    int32_t findSlotListIndex(const PAnimationKeyDataType* keyType, uint32_t targetIndex) const;

    PSharray<PAnimationClip*> m_animationClips;
    PArray<PAnimationChannelTarget> m_targets;
    PArray<PAnimationSlotListIndex> m_slotArrayIndices;
};

} // namespace Plinth::PAnimation
