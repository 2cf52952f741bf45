#pragma once
// A clip's channels as the clip kernel reads them: an 8-byte header followed, in the same block, by
// the channel counts of each group (channels of one key data type and mode, in ascending group key
// order), one map per keyed channel in group order and per constant channel in clip order (the slot
// it feeds and its mode), and one cache per keyed channel with its key times, values, width and
// count.
#include <cstdint>
#include <utility>

#include "engine/core/diagnostics/PResult.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Plinth::PAnimation {

class PAnimationChannelBase;
class PAnimationClip;

// Where the set being compiled puts a channel: the slot of its target and key data type, -1 when
// the set keeps no slots of that key data type.
class PAnimationChannelSlots {
public:
    virtual ~PAnimationChannelSlots() = default;
    virtual int16_t getSlot(const PAnimationChannelBase& channel) const = 0;
};

class PAnimationClipBinding : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PAnimationClipBinding);
    static void reflectRegister();

    struct PAnimationClipBindingChannelMap : PBase {
        PLINTH_REFLECTED_CLASS(PAnimationClipBindingChannelMap);
        static void reflectRegister();

        // -1 when the channel feeds no slot.
        int16_t m_destSlotArrayIndex;
        uint16_t m_interp;
    };

    struct PAnimationClipBindingDataBlockCache : PBase {
        PLINTH_REFLECTED_CLASS(PAnimationClipBindingDataBlockCache);
        static void reflectRegister();

        uint32_t getWidth() const { return m_valueWidthAndKeyCount >> 24; }
        uint32_t getKeyCount() const { return m_valueWidthAndKeyCount & 0xFFFFFFu; }

        const float* m_times;
        const float* m_values;
        // Floats per key in the top 8 bits, the key count in the low 24.
        uint32_t m_valueWidthAndKeyCount;
        uint16_t m_sourceChannelIndex;
        uint8_t m_reserved[10];
    };

    // The clip must be bindable (PAnimationClip::isBindable).
    // Writes the header for the clip's counts, then updates.
    PResult initialise(const PAnimationChannelSlots& slots, const PAnimationClip& clip);
    // Rewrites the group counts, maps and caches from the clip's channels.
    PResult update(const PAnimationChannelSlots& slots, const PAnimationClip& clip);
    // Whether the binding was laid out for the clip's channel counts and group count.
    bool isUpToDate(const PAnimationClip& clip) const;
    // After loading: the caches' key time and value addresses from the clip's channels. Refuses a
    // binding that does not describe the clip (counts, channel indices, widths or key counts).
    PResult refreshPointers(const PAnimationClip& clip);

    // Group counts are kept in fours.
    static uint32_t roundedGroupCount(uint32_t groups) { return (groups + 3) & ~3u; }
    // The bytes after the header for these counts, a multiple of 16.
    static uint32_t getTrailingSize(uint32_t groups, uint32_t keyed, uint32_t constant);

    const uint16_t* getGroupCounts() const { return reinterpret_cast<const uint16_t*>(bytes() + sizeof(*this)); }
    const PAnimationClipBindingChannelMap* getKeyedChannelMaps() const;
    const PAnimationClipBindingChannelMap* getConstantChannelMaps() const { return getKeyedChannelMaps() + m_channelCount; }
    const PAnimationClipBindingDataBlockCache* getDataBlockCaches() const;

    uint16_t* getGroupCounts() { return const_cast<uint16_t*>(std::as_const(*this).getGroupCounts()); }
    PAnimationClipBindingChannelMap* getKeyedChannelMaps()
    {
        return const_cast<PAnimationClipBindingChannelMap*>(std::as_const(*this).getKeyedChannelMaps());
    }
    PAnimationClipBindingChannelMap* getConstantChannelMaps() { return getKeyedChannelMaps() + m_channelCount; }
    PAnimationClipBindingDataBlockCache* getDataBlockCaches()
    {
        return const_cast<PAnimationClipBindingDataBlockCache*>(std::as_const(*this).getDataBlockCaches());
    }

    // The header, group counts and all maps, rounded up to 16.
    uint16_t m_spuBindingSize = 0;
    uint16_t m_channelCount = 0;
    uint16_t m_constantChannelCount = 0;
    uint16_t m_interpCountLength = 0;

private:
    void setSizes(uint32_t groups, uint32_t keyed, uint32_t constant);
    const unsigned char* bytes() const { return reinterpret_cast<const unsigned char*>(this); }
    // From the header's start: the caches follow the maps at the caches' alignment.
    static uint32_t dataBlockCacheOffset(uint32_t groups, uint32_t keyed, uint32_t constant);
};

static_assert(sizeof(PAnimationClipBinding) == 8);

} // namespace Plinth::PAnimation
