#include "engine/animation/PAnimationClipBinding.h"

namespace Plinth::PAnimation {

namespace {

constexpr uint32_t alignUp(uint32_t value, uint32_t alignment) { return (value + alignment - 1) & ~(alignment - 1); }

} // namespace

uint32_t PAnimationClipBinding::dataBlockCacheOffset(uint32_t groups, uint32_t keyed, uint32_t constant)
{
    const uint32_t maps = uint32_t(sizeof(PAnimationClipBinding)) + 2 * roundedGroupCount(groups) +
                          uint32_t(sizeof(PAnimationClipBindingChannelMap)) * (keyed + constant);
    return alignUp(maps, uint32_t(alignof(PAnimationClipBindingDataBlockCache)));
}

uint32_t PAnimationClipBinding::getTrailingSize(uint32_t groups, uint32_t keyed, uint32_t constant)
{
    const uint32_t end =
        dataBlockCacheOffset(groups, keyed, constant) + uint32_t(sizeof(PAnimationClipBindingDataBlockCache)) * keyed;
    return alignUp(end - uint32_t(sizeof(PAnimationClipBinding)), 16);
}

const PAnimationClipBinding::PAnimationClipBindingChannelMap* PAnimationClipBinding::getKeyedChannelMaps() const
{
    return reinterpret_cast<const PAnimationClipBindingChannelMap*>(bytes() + sizeof(*this) +
                                                                    2 * roundedGroupCount(m_interpCountLength));
}

const PAnimationClipBinding::PAnimationClipBindingDataBlockCache* PAnimationClipBinding::getDataBlockCaches() const
{
    return reinterpret_cast<const PAnimationClipBindingDataBlockCache*>(
        bytes() + dataBlockCacheOffset(m_interpCountLength, m_channelCount, m_constantChannelCount));
}

} // namespace Plinth::PAnimation
