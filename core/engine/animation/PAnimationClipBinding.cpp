/*
 * Lays out and fills the block in which a clip's channels are stored for the kernel. The header's
 * counts determine where each trailing run starts, so initialise writes them before update fills
 * the runs, and the accessors are only meaningful once they are set. update sorts the keyed
 * channels by group key and records for each place the channel it came from. After loading,
 * refreshPointers follows that record back to the clip's channels to restore the key addresses,
 * refusing a binding that disagrees with the clip.
 */
#include "engine/animation/PAnimationClipBinding_local.h"

#include <algorithm>

#include "engine/animation/PAnimationClip.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PIChildClassVisitor.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PTypeDefault.h"

namespace Plinth::PAnimation {

namespace {

using ChannelMap = PAnimationClipBinding::PAnimationClipBindingChannelMap;
using DataBlockCache = PAnimationClipBinding::PAnimationClipBindingDataBlockCache;

// The alignment must be a power of two for the mask to work: 20 aligned to 16 gives 35 & ~15,
// which is 32.
constexpr uint32_t alignUp(uint32_t value, uint32_t alignment) { return (value + alignment - 1) & ~(alignment - 1); }

// The trailing runs belong to the binding's own block: there is nothing to destroy one by one.
void visitBindingChildren(PAnimationClipBinding& binding, PIChildClassVisitor& visitor)
{
    if (visitor.deletesChildren())
        return;
    // The padding counts that round the run up to a multiple of four are visited too; update sets
    // them to zero.
    visitor.visitChild(binding.getGroupCounts(), PAnimationClipBinding::roundedGroupCount(binding.m_interpCountLength),
                       getTypeFor<uint16_t>(), 0);
    // Keyed and constant maps lie back to back, so one visit covers both.
    visitor.visitChild(binding.getKeyedChannelMaps(), uint32_t(binding.m_channelCount) + binding.m_constantChannelCount,
                       &getClassDescriptorFor<ChannelMap>(), 0);
    visitor.visitChild(binding.getDataBlockCaches(), binding.m_channelCount, &getClassDescriptorFor<DataBlockCache>(), 0);
}

} // namespace

PLINTH_CLASS_DESCRIPTOR(s_channelMapDescriptor,
                        PCompiledClassDescriptor<ChannelMap>("PAnimationClipBindingChannelMap"));
PLINTH_CLASS_DESCRIPTOR(s_dataBlockCacheDescriptor,
                        PCompiledClassDescriptor<DataBlockCache>("PAnimationClipBindingDataBlockCache"));
// The trailing runs are not members, so the descriptor needs the visitor to reach them.
PLINTH_CLASS_DESCRIPTOR(s_bindingDescriptor,
                        PCompiledClassDescriptor<PAnimationClipBinding, PBase, PClassDescriptorHeader>(
                            "PAnimationClipBinding", visitBindingChildren));

// With 3 groups, 5 keyed and 2 constant channels: 8 bytes of header, 2 * 4 of group counts and 4 *
// 7 of maps end at 44, and caches aligned to 8 start at 48.
uint32_t PAnimationClipBinding::dataBlockCacheOffset(uint32_t groups, uint32_t keyed, uint32_t constant)
{
    const uint32_t maps = uint32_t(sizeof(PAnimationClipBinding)) + 2 * roundedGroupCount(groups) +
                          uint32_t(sizeof(ChannelMap)) * (keyed + constant);
    return alignUp(maps, uint32_t(alignof(DataBlockCache)));
}

uint32_t PAnimationClipBinding::getTrailingSize(uint32_t groups, uint32_t keyed, uint32_t constant)
{
    // Uses the same offset as getDataBlockCaches, so the size asked for and the addresses used
    // agree. Continuing the example with 32-byte caches, where pointers take 8 bytes: 48 + 5 * 32
    // is 208, less the header 200, rounded up to 208.
    const uint32_t end = dataBlockCacheOffset(groups, keyed, constant) + uint32_t(sizeof(DataBlockCache)) * keyed;
    return alignUp(end - uint32_t(sizeof(PAnimationClipBinding)), 16);
}

const ChannelMap* PAnimationClipBinding::getKeyedChannelMaps() const
{
    // Depends on m_interpCountLength; changing that field moves the maps and may move the caches.
    return reinterpret_cast<const ChannelMap*>(bytes() + sizeof(*this) + 2 * roundedGroupCount(m_interpCountLength));
}

const DataBlockCache* PAnimationClipBinding::getDataBlockCaches() const
{
    return reinterpret_cast<const DataBlockCache*>(
        bytes() + dataBlockCacheOffset(m_interpCountLength, m_channelCount, m_constantChannelCount));
}

void PAnimationClipBinding::setSizes(uint32_t groups, uint32_t keyed, uint32_t constant)
{
    // The caches are left out of this size. In the example of 3 groups and 7 maps, 44 bytes round
    // up to 48.
    m_spuBindingSize = uint16_t(alignUp(uint32_t(sizeof(PAnimationClipBinding)) + 2 * roundedGroupCount(groups) +
                                            uint32_t(sizeof(ChannelMap)) * (keyed + constant),
                                        16));
}

PResult PAnimationClipBinding::initialise(const PAnimationChannelSlots& slots, const PAnimationClip& clip)
{
    // The casts lose nothing for a bindable clip, whose channel counts isBindable limits to 65535.
    m_channelCount = uint16_t(clip.getAnimationChannelCount());
    m_constantChannelCount = uint16_t(clip.getAnimationConstantChannelCount());
    m_interpCountLength = uint16_t(clip.countInterpGroups());
    setSizes(m_interpCountLength, m_channelCount, m_constantChannelCount);
    return update(slots, clip);
}

PResult PAnimationClipBinding::update(const PAnimationChannelSlots& slots, const PAnimationClip& clip)
{
    // Per group key, the channel count, then the group's first position.
    uint16_t positions[PAnimationKeyDataType::kCount * 4] = {};
    // A counting sort: this pass counts the channels per group key, the next turns counts into
    // start positions, and the last places the channels. Keys 3, 1, 3 give group counts 1, 2 and
    // starts 0 for key 1 and 1 for key 3, so channels 0, 1, 2 go to places 1, 0, 2.
    for (uint32_t j = 0; j < m_channelCount; ++j)
        ++positions[clip.m_channels[j]->getGroupKey()];
    uint16_t* groupCounts = getGroupCounts();
    uint32_t groups = 0;
    uint16_t total = 0;
    for (uint16_t& position : positions) {
        if (position == 0)
            continue;
        // Only groups in use are written, so their number must equal m_interpCountLength, for
        // which the run was sized.
        groupCounts[groups++] = position;
        const uint16_t count = position;
        position = total;
        total = uint16_t(total + count);
    }
    for (; groups % 4 != 0; ++groups)
        groupCounts[groups] = 0;

    ChannelMap* maps = getKeyedChannelMaps();
    DataBlockCache* caches = getDataBlockCaches();
    for (uint32_t j = 0; j < m_channelCount; ++j) {
        const PAnimationChannel& channel = *clip.m_channels[j];
        // Taking the place also advances it, so channels of one group keep their clip order.
        const uint32_t p = positions[channel.getGroupKey()]++;
        maps[p].m_destSlotArrayIndex = slots.getSlot(channel);
        maps[p].m_interp = uint16_t(channel.m_interp);
        // These addresses point into the channel's own key storage. If that storage moves, they
        // are out of date until update or refreshPointers runs again.
        caches[p].m_times = channel.m_times->getTimes();
        caches[p].m_values = channel.m_valueKeys.getElements();
        // A width of 3 with 10 keys packs to 0x0300000A. The key count has to fit in 24 bits, or
        // it would run into the width.
        caches[p].m_valueWidthAndKeyCount = (channel.getFloatsPerKey() << 24) | channel.m_keyCount;
        caches[p].m_sourceChannelIndex = uint16_t(j);
    }
    ChannelMap* constantMaps = getConstantChannelMaps();
    // Constant channels are not grouped and get no cache: map i belongs to channel i.
    for (uint32_t i = 0; i < m_constantChannelCount; ++i) {
        const PAnimationConstantChannel& channel = clip.m_constantChannels[i];
        constantMaps[i].m_destSlotArrayIndex = slots.getSlot(channel);
        constantMaps[i].m_interp = uint16_t(channel.m_interp);
    }
    return PE_OK;
}

bool PAnimationClipBinding::isUpToDate(const PAnimationClip& clip) const
{
    // Slots, keys and channel identity are not compared, so true means only that update can reuse
    // the block. The group count must match exactly, even where 3 and 4 groups take the same room,
    // because update does not rewrite it.
    return m_channelCount == clip.getAnimationChannelCount() &&
           m_constantChannelCount == clip.getAnimationConstantChannelCount() &&
           m_interpCountLength == clip.countInterpGroups();
}

PResult PAnimationClipBinding::refreshPointers(const PAnimationClip& clip)
{
    // The counts are checked before anything else because they determine where the caches lie and
    // which channel indices are valid.
    if (m_channelCount != clip.getAnimationChannelCount() ||
        m_constantChannelCount != clip.getAnimationConstantChannelCount())
        return PE_CORRUPT_DATA;
    const uint16_t* groupCounts = getGroupCounts();
    uint32_t grouped = 0;
    for (uint32_t g = 0; g < m_interpCountLength; ++g)
        grouped += groupCounts[g];
    // The groups have to share out the keyed channels exactly: counts 1 and 2 fit 3 channels,
    // while 1 and 1 would leave one in no group.
    if (grouped != m_channelCount)
        return PE_CORRUPT_DATA;
    // Derived again from the counts, so the loaded value of the size is not relied on.
    setSizes(m_interpCountLength, m_channelCount, m_constantChannelCount);
    DataBlockCache* caches = getDataBlockCaches();
    for (uint32_t p = 0; p < m_channelCount; ++p) {
        DataBlockCache& cache = caches[p];
        // Caches are in group order, so the clip's channel is found through the stored index, not
        // through p. A refusal partway leaves the caches before it already refreshed.
        const PAnimationChannel* channel =
            cache.m_sourceChannelIndex < m_channelCount ? clip.m_channels[cache.m_sourceChannelIndex] : nullptr;
        // The channel's own load check has bounded its keys by its values and times; the kernel
        // reads the cache's keys through the times it names here, so they must hold them too.
        if (!channel || !channel->m_times || cache.getWidth() != channel->getFloatsPerKey() ||
            cache.getKeyCount() > channel->m_keyCount || cache.getKeyCount() > channel->m_times->m_timeKeys.getCount())
            return PE_CORRUPT_DATA;
        cache.m_times = channel->m_times->getTimes();
        cache.m_values = channel->m_valueKeys.getElements();
    }
    return PE_OK;
}

void PAnimationClipBinding::PAnimationClipBindingChannelMap::reflectRegister()
{
    PClassDescriptor& descriptor = s_channelMapDescriptor;
    bindMember<"m_destSlotArrayIndex", &ChannelMap::m_destSlotArrayIndex>(descriptor);
    bindMember<"m_interp", &ChannelMap::m_interp>(descriptor);
}

void PAnimationClipBinding::PAnimationClipBindingDataBlockCache::reflectRegister()
{
    PClassDescriptor& descriptor = s_dataBlockCacheDescriptor;
    // The two key addresses are not bound as members; refreshPointers sets them from the clip's
    // channels after loading.
    bindMember<"m_sourceChannelIndex", &DataBlockCache::m_sourceChannelIndex>(descriptor);
    bindMember<"m_valueWidthAndKeyCount", &DataBlockCache::m_valueWidthAndKeyCount>(descriptor);
}

void PAnimationClipBinding::reflectRegister()
{
    PClassDescriptor& descriptor = s_bindingDescriptor;
    getClassDescriptorFor<ChannelMap>().registerClass();
    getClassDescriptorFor<DataBlockCache>().registerClass();
    using B = PAnimationClipBinding;
    // Only the header's fields are bound here; the trailing runs are reached through
    // visitBindingChildren, which takes their lengths from these counts.
    bindMember<"m_spuBindingSize", &B::m_spuBindingSize>(descriptor);
    bindMember<"m_channelCount", &B::m_channelCount>(descriptor);
    bindMember<"m_constantChannelCount", &B::m_constantChannelCount>(descriptor);
    bindMember<"m_interpCountLength", &B::m_interpCountLength>(descriptor);
}

} // namespace Plinth::PAnimation
