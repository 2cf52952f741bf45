#pragma once
// One named piece of animation: keyed channels by pointer (shared with the clip's copies), constant
// channels by value with the time range over which they hold, and the binding its set's last
// compile made. Removing channels or resizing either array drops the binding; replacing a channel
// or editing one leaves it stale until the next compile.
#include <cstdint>

#include "engine/animation/PAnimationChannel.h"
#include "engine/core/containers/PArray.h"
#include "engine/core/containers/PString.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Plinth {
class PCluster;
class PInstanceList;
}

namespace Plinth::PAnimation {

class PAnimationChannelSlots;
class PAnimationClipBinding;

class PAnimationClip : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PAnimationClip);
    static void reflectRegister();

    void setName(const char* name) { m_name.set(name); }
    const PString& getName() const { return m_name; }
    // Gives the binding's memory back to the cluster when there is one; the clip has no binding after.
    void purgeBinding(PCluster* cluster);

    uint32_t getAnimationChannelCount() const { return m_channels.getCount(); }
    uint32_t getAnimationConstantChannelCount() const { return m_constantChannels.getCount(); }
    // Null from the count on.
    const PAnimationChannel* getAnimationChannel(uint32_t index) const;
    const PAnimationConstantChannel* getAnimationConstantChannel(uint32_t index) const;
    // The last channel takes the removed one's place. PE_OUT_OF_RANGE for an index not below the
    // count; PE_OUT_OF_MEMORY keeps the binding, with the last channel already moved.
    PResult removeAnimationChannel(uint32_t index);
    PResult removeAnimationConstantChannel(uint32_t index);
    // New keyed channels are null, new constant channels default ones.
    PResult setAnimationChannelCount(uint32_t count);
    PResult setAnimationConstantChannelCount(uint32_t count);
    // PE_OUT_OF_RANGE for an index not below the count.
    PResult setAnimationChannel(uint32_t index, PAnimationChannel* channel);

    // PE_NOT_INITIALISED while the range is unset (start after end).
    PResult getConstantChannelTimeRange(float& start, float& end) const;
    // PE_OUT_OF_RANGE for start after end.
    PResult setConstantChannelTimeRange(float start, float end);
    // The keyed channels' key times, merged with a set constant range; PE_INSUFFICIENT_INFORMATION
    // for a keyed channel without key times (the ranges of the channels before it stay written), or
    // without keyed channels and constant range.
    PResult getTimeRange(float& start, float& end) const;
    // End minus start of the time range; 0 when it has none.
    float getDuration() const;

    // The distinct (key data type, mode) groups among the keyed channels.
    uint32_t countInterpGroups() const;
    // Whether a binding can describe the clip: every keyed channel has a key data type, a mode of
    // 0 to 3 and key times, and neither count exceeds 65535.
    bool isBindable() const;
    // Refreshes a binding laid out for the clip's counts in place; otherwise the cluster deletes
    // the old one and makes a new one. The clip's binding, null when none could be made or the
    // clip is not bindable.
    PAnimationClipBinding* bind(PCluster* cluster, const PAnimationChannelSlots& slots);
    // After loading: the bindings' caches point at the loaded channels' keys.
    static PResult reflectFixupInstance(PInstanceList& instanceList);

    // Not owned: it lives in the cluster it was made in.
    PAnimationClipBinding* m_binding = nullptr;
    PArray<PAnimationChannel*> m_channels;
    PArray<PAnimationConstantChannel> m_constantChannels;
    float m_constantChannelStartTime = 1.0f;
    float m_constantChannelEndTime = -1.0f;
    PString m_name;
    bool m_isRebased = false;
};

} // namespace Plinth::PAnimation
