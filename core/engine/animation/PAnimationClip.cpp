/*
 * Keeps a clip's keyed and constant channels, answers time range questions about them and manages
 * the binding compiled from them. Editing the channel arrays through the remove and count methods
 * makes the clip forget its binding, because the binding's layout depends on the counts. bind()
 * ties the parts together: it checks the clip with isBindable, then either updates the present
 * binding in place or has the cluster create one sized from countInterpGroups and the channel
 * counts. After loading, reflectFixupInstance goes through the clips of an instance list and has
 * each existing binding rebuild its pointers.
 */
#include "engine/animation/PAnimationClip.h"

#include <algorithm>
#include <type_traits>

#include "engine/animation/PAnimationClipBinding_local.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PInstanceList.h"

namespace Plinth::PAnimation {

PLINTH_CLASS_DESCRIPTOR(s_clipDescriptor, PCompiledClassDescriptor<PAnimationClip>("PAnimationClip"));

namespace {

// Moves the last element into `index` and drops the last place.
template <class T>
PResult removeSwappingLast(PArray<T>& array, uint32_t index)
{
    // The array must not be empty, or the subtraction wraps; both callers ensure this by checking
    // the index against the count first. Order is not kept: removing index 1 of channels 0, 1, 2,
    // 3 leaves 0, 3, 2.
    const uint32_t last = array.getCount() - 1;
    if (index != last) {
        array[index] = array[last];
        if constexpr (std::is_pointer_v<T>)
            array[last] = nullptr;
    }
    return array.resize(last);
}

} // namespace

void PAnimationClip::purgeBinding(PCluster* cluster)
{
    // Without a cluster the binding is only forgotten, not deleted. The pointer is cleared in both
    // cases, so a second call does nothing.
    if (m_binding && cluster)
        cluster->deleteObjectFromInstanceList(m_binding);
    m_binding = nullptr;
}

const PAnimationChannel* PAnimationClip::getAnimationChannel(uint32_t index) const
{
    return index < m_channels.getCount() ? m_channels[index] : nullptr;
}

const PAnimationConstantChannel* PAnimationClip::getAnimationConstantChannel(uint32_t index) const
{
    return index < m_constantChannels.getCount() ? &m_constantChannels[index] : nullptr;
}

PResult PAnimationClip::removeAnimationChannel(uint32_t index)
{
    if (index >= m_channels.getCount())
        return PE_OUT_OF_RANGE;
    if (const PResult result = removeSwappingLast(m_channels, index); result != PE_OK)
        return result;
    // The binding was laid out for the old count, and its caches name channels by index, which the
    // swap has just changed.
    m_binding = nullptr;
    return PE_OK;
}

PResult PAnimationClip::removeAnimationConstantChannel(uint32_t index)
{
    if (index >= m_constantChannels.getCount())
        return PE_OUT_OF_RANGE;
    if (const PResult result = removeSwappingLast(m_constantChannels, index); result != PE_OK)
        return result;
    // Constant maps are matched to channels by position and counted in the binding's header, so
    // the old binding no longer fits.
    m_binding = nullptr;
    return PE_OK;
}

PResult PAnimationClip::setAnimationChannelCount(uint32_t count)
{
    // New pointers are null.
    if (const PResult result = m_channels.resize(count); result != PE_OK)
        return result;
    // Reached even when the count is unchanged, so the next bind() makes a new binding. Channels
    // added here must be set before the clip is bindable, since isBindable refuses null ones.
    m_binding = nullptr;
    return PE_OK;
}

PResult PAnimationClip::setAnimationConstantChannelCount(uint32_t count)
{
    if (const PResult result = m_constantChannels.resize(count); result != PE_OK)
        return result;
    m_binding = nullptr;
    return PE_OK;
}

PResult PAnimationClip::setAnimationChannel(uint32_t index, PAnimationChannel* channel)
{
    if (index >= m_channels.getCount())
        return PE_OUT_OF_RANGE;
    // Null is accepted, but getTimeRange and isBindable then fail until a channel is put in its
    // place.
    m_channels[index] = channel;
    return PE_OK;
}

PResult PAnimationClip::getConstantChannelTimeRange(float& start, float& end) const
{
    if (m_constantChannelStartTime > m_constantChannelEndTime)
        return PE_NOT_INITIALISED;
    start = m_constantChannelStartTime;
    end = m_constantChannelEndTime;
    return PE_OK;
}

PResult PAnimationClip::setConstantChannelTimeRange(float start, float end)
{
    // Equal times are accepted and give a range of one instant. As start after end marks the unset
    // state, a range once set can be changed here but not unset.
    if (start > end)
        return PE_OUT_OF_RANGE;
    m_constantChannelStartTime = start;
    m_constantChannelEndTime = end;
    return PE_OK;
}

PResult PAnimationClip::getTimeRange(float& start, float& end) const
{
    const uint32_t count = m_channels.getCount();
    for (uint32_t i = 0; i < count; ++i) {
        const PAnimationChannel* channel = m_channels[i];
        float first = 0.0f;
        float last = 0.0f;
        if (!channel || channel->getKeyTimeRange(first, last) != PE_OK)
            return PE_INSUFFICIENT_INFORMATION;
        // The first channel assigns instead of merging, so whatever the caller left in start and
        // end has no influence.
        start = i == 0 ? first : std::min(start, first);
        end = i == 0 ? last : std::max(end, last);
    }
    // The member defaults, 1 and -1, fail this test and so count as unset. For example, keyed
    // ranges 0 to 2 and 1 to 5 with a constant range of 0 to 6 give 0 to 6, and 0 to 5 when the
    // constant range is unset.
    const bool constantRangeSet = m_constantChannelStartTime <= m_constantChannelEndTime;
    if (count == 0) {
        if (!constantRangeSet)
            return PE_INSUFFICIENT_INFORMATION;
        start = m_constantChannelStartTime;
        end = m_constantChannelEndTime;
    } else if (constantRangeSet) {
        start = std::min(start, m_constantChannelStartTime);
        end = std::max(end, m_constantChannelEndTime);
    }
    return PE_OK;
}

uint32_t PAnimationClip::countInterpGroups() const
{
    // Four modes per key data type; the set of seen keys is one bit per key, packed in 32-bit
    // words.
    constexpr uint32_t kGroupKeys = PAnimationKeyDataType::kCount * 4;
    uint32_t seen[(kGroupKeys + 31) / 32] = {};
    uint32_t groups = 0;
    for (uint32_t i = 0; i < m_channels.getCount(); ++i) {
        // A null channel gets the first key outside the range, so the test below skips it.
        // Channels with keys 1, 3, 1 count as 2 groups.
        const uint32_t key = m_channels[i] ? m_channels[i]->getGroupKey() : kGroupKeys;
        if (key >= kGroupKeys || (seen[key / 32] & (1u << (key % 32))))
            continue;
        seen[key / 32] |= 1u << (key % 32);
        ++groups;
    }
    return groups;
}

bool PAnimationClip::isBindable() const
{
    // The binding stores both counts, and each keyed channel's index, in 16 bits.
    if (m_channels.getCount() > 0xFFFF || m_constantChannels.getCount() > 0xFFFF)
        return false;
    for (uint32_t i = 0; i < m_channels.getCount(); ++i) {
        const PAnimationChannel* channel = m_channels[i];
        // The binding's update reads the key times without a null check and indexes a table with
        // four places per key data type, so a missing pointer or a mode outside 0 to 3 must be
        // stopped here.
        if (!channel || !channel->m_keyType || !channel->m_times || channel->m_interp < 0 || channel->m_interp > 3)
            return false;
    }
    return true;
}

PAnimationClipBinding* PAnimationClip::bind(PCluster* cluster, const PAnimationChannelSlots& slots)
{
    const bool bindable = isBindable();
    // isUpToDate compares counts only, so the update must follow: it picks up replaced channels,
    // edited keys and new slots. An unbindable clip skips this path and loses its old binding
    // below.
    if (bindable && m_binding && m_binding->isUpToDate(*this)) {
        m_binding->update(slots, *this);
        return m_binding;
    }
    purgeBinding(cluster);
    if (!bindable || !cluster)
        return nullptr;
    // These must be the counts that initialise writes to the header, since the binding finds its
    // trailing runs from them.
    const uint32_t trailing = PAnimationClipBinding::getTrailingSize(countInterpGroups(), getAnimationChannelCount(),
                                                                     getAnimationConstantChannelCount());
    auto* binding = static_cast<PAnimationClipBinding*>(
        static_cast<PBase*>(cluster->create(1, getClassDescriptorFor<PAnimationClipBinding>(), trailing)));
    if (binding)
        binding->initialise(slots, *this);
    m_binding = binding;
    return m_binding;
}

PResult PAnimationClip::reflectFixupInstance(PInstanceList& instanceList)
{
    return instanceList.forEachLiveObject([](void* object) {
        // The cast goes through PBase because the list hands out untyped addresses of objects,
        // which are taken as PBase first. A clip that has no binding passes as PE_OK.
        const auto& clip = *static_cast<const PAnimationClip*>(static_cast<PBase*>(object));
        return clip.m_binding ? clip.m_binding->refreshPointers(clip) : PE_OK;
    });
}

float PAnimationClip::getDuration() const
{
    // The zeros matter: getTimeRange writes nothing when it fails on the first channel or finds no
    // range at all, and the difference is then 0.
    float start = 0.0f;
    float end = 0.0f;
    getTimeRange(start, end);
    return end - start;
}

void PAnimationClip::reflectRegister()
{
    PClassDescriptor& descriptor = s_clipDescriptor;
    using C = PAnimationClip;
    // The channel and binding types are registered before the members that refer to them are
    // bound. Removal is exposed to reflection, while the count setters, setAnimationChannel and
    // bind are not.
    getClassDescriptorFor<PAnimationChannel>().registerClass();
    getClassDescriptorFor<PAnimationConstantChannel>().registerClass();
    getClassDescriptorFor<PAnimationClipBinding>().registerClass();
    getClassDescriptorFor<PArray<PAnimationChannel*>>("PArray<PAnimationChannel *>");
    getClassDescriptorFor<PArray<PAnimationConstantChannel>>("PArray<PAnimationConstantChannel>");
    bindMember<"m_channels", &C::m_channels>(descriptor);
    bindMember<"m_constantChannels", &C::m_constantChannels>(descriptor);
    bindMember<"m_constantChannelStartTime", &C::m_constantChannelStartTime>(descriptor);
    bindMember<"m_constantChannelEndTime", &C::m_constantChannelEndTime>(descriptor);
    bindMember<"m_binding", &C::m_binding>(descriptor);
    bindMember<"m_name", &C::m_name>(descriptor);
    bindMember<"m_isRebased", &C::m_isRebased>(descriptor);
    bindMethod<"setName", &C::setName>(descriptor);
    bindMethod<"getName", &C::getName>(descriptor);
    bindMethod<"purgeBinding", &C::purgeBinding>(descriptor);
    bindMethod<"getAnimationChannelCount", &C::getAnimationChannelCount>(descriptor);
    bindMethod<"getAnimationConstantChannelCount", &C::getAnimationConstantChannelCount>(descriptor);
    bindMethod<"getDuration", &C::getDuration>(descriptor);
    bindMethod<"getAnimationChannel", &C::getAnimationChannel>(descriptor);
    bindMethod<"getAnimationConstantChannel", &C::getAnimationConstantChannel>(descriptor);
    bindMethod<"removeAnimationChannel", &C::removeAnimationChannel>(descriptor);
    bindMethod<"removeAnimationConstantChannel", &C::removeAnimationConstantChannel>(descriptor);
}

} // namespace Plinth::PAnimation
