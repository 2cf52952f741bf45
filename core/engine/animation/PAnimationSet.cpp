#include "engine/animation/PAnimationSet.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/animation/PAnimationClip.h"
#include "engine/animation/PAnimationClipBinding.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/world/PCluster.h"

namespace Plinth::PAnimation {

PLINTH_CLASS_DESCRIPTOR(s_slotListIndexDescriptor,
                        PCompiledClassDescriptor<PAnimationSlotListIndex>("PAnimationSlotListIndex"));
PLINTH_CLASS_DESCRIPTOR(s_setDescriptor, PCompiledClassDescriptor<PAnimationSet>("PAnimationSet"));

namespace {

template <class T>
int32_t compareValues(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// One channel met while compiling, in visit order.
struct MetChannel {
    const PAnimationChannelBase* channel = nullptr;
    uint32_t order = 0;
};

// What compiling learns of one target: the key data types met for it, the mode of the last
// channel of each, and where its slots start in node-centric order.
struct TargetRecord {
    uint32_t mask = 0;
    int32_t modes[PAnimationKeyDataType::kCount] = {};
    uint32_t nodeCentricBase = 0;
    uint32_t met = 0;
};

// The slot of a channel: its target's entry in the table of its key data type.
class CompiledSlots final : public PAnimationChannelSlots {
public:
    CompiledSlots(const PAnimationSet& set, const int32_t* tableStarts, const PArray<int16_t>& tables)
        : m_set(set), m_tableStarts(tableStarts), m_tables(tables)
    {
    }

    int16_t getSlot(const PAnimationChannelBase& channel) const override
    {
        if (!channel.m_keyType || m_tableStarts[channel.m_keyType->getIndex()] < 0)
            return -1;
        const PAnimationChannelTarget* targets = m_set.m_targets.getElements();
        const uint32_t count = m_set.m_targets.getCount();
        const PAnimationChannelTarget* found = std::lower_bound(
            targets, targets + count, channel,
            [](const PAnimationChannelTarget& a, const PAnimationChannelTarget& b) {
                return PAnimationSet::compareTargets(a, b) < 0;
            });
        if (found == targets + count || PAnimationSet::compareTargets(*found, channel) != 0)
            return -1;
        return m_tables[uint32_t(m_tableStarts[channel.m_keyType->getIndex()]) + uint32_t(found - targets)];
    }

private:
    const PAnimationSet& m_set;
    const int32_t* m_tableStarts;
    const PArray<int16_t>& m_tables;
};

template <class Visit>
void forEachChannel(const PSharray<PAnimationClip*>& clips, Visit visit)
{
    for (uint32_t c = 0; c < clips.getCount(); ++c) {
        const PAnimationClip* clip = clips[c];
        if (!clip)
            continue;
        for (uint32_t i = 0; i < clip->getAnimationChannelCount(); ++i) {
            if (const PAnimationChannel* channel = clip->getAnimationChannel(i))
                visit(*channel);
        }
        for (uint32_t i = 0; i < clip->getAnimationConstantChannelCount(); ++i)
            visit(*clip->getAnimationConstantChannel(i));
    }
}

} // namespace

int32_t PAnimationSet::compareTargets(const PAnimationChannelTarget& a, const PAnimationChannelTarget& b)
{
    if (const int32_t d = compareValues(a.m_index, b.m_index))
        return d;
    if (const int32_t d = compareValues(a.m_type, b.m_type))
        return d;
    if (const int32_t d = compareValues<const void*>(a.m_instanceObject, b.m_instanceObject))
        return d;
    if (const int32_t d = compareValues<const void*>(a.m_instanceObjectType, b.m_instanceObjectType))
        return d;
    if (const int32_t d = compareValues<const void*>(a.m_baseObject, b.m_baseObject))
        return d;
    if (const int32_t d = compareValues<const void*>(a.m_baseObjectType, b.m_baseObjectType))
        return d;
    const char* nameA = a.getTargetName();
    const char* nameB = b.getTargetName();
    if (!nameA || !nameB)
        return compareValues(nameA != nullptr, nameB != nullptr);
    const int32_t d = strcmp(nameA, nameB);
    return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

PResult PAnimationSet::compile(PCluster& cluster)
{
    m_targets.destroy();

    // Every channel in visit order, then grouped by target with the visit order kept inside a group.
    uint32_t channelCount = 0;
    forEachChannel(m_animationClips, [&channelCount](const PAnimationChannelBase&) { ++channelCount; });
    PArray<MetChannel> met;
    if (met.resize(channelCount) != PE_OK)
        return PE_OUT_OF_MEMORY;
    uint32_t order = 0;
    forEachChannel(m_animationClips, [&met, &order](const PAnimationChannelBase& channel) {
        met[order] = {&channel, order};
        ++order;
    });
    MetChannel* first = met.getElements();
    std::sort(first, first + channelCount, [](const MetChannel& a, const MetChannel& b) {
        const int32_t d = compareTargets(*a.channel, *b.channel);
        return d != 0 ? d < 0 : a.order < b.order;
    });

    uint32_t targetCount = 0;
    for (uint32_t i = 0; i < channelCount; ++i)
        targetCount += (i == 0 || compareTargets(*met[i - 1].channel, *met[i].channel) != 0) ? 1 : 0;
    PArray<TargetRecord> records;
    if (m_targets.resize(targetCount) != PE_OK || records.resize(targetCount) != PE_OK) {
        m_targets.destroy();
        return PE_OUT_OF_MEMORY;
    }
    uint32_t target = 0;
    for (uint32_t i = 0; i < channelCount; ++i) {
        const PAnimationChannelBase& channel = *met[i].channel;
        if (i == 0 || compareTargets(*met[i - 1].channel, channel) != 0) {
            target = i == 0 ? 0 : target + 1;
            m_targets[target] = channel;
        }
        if (channel.m_keyType) {
            records[target].mask |= 1u << channel.m_keyType->getIndex();
            records[target].modes[channel.m_keyType->getIndex()] = channel.m_interp;
        }
    }

    // Node-centric bases, then the slots in node-centric order.
    uint32_t slotCount = 0;
    uint32_t typesMet = 0;
    for (uint32_t t = 0; t < targetCount; ++t) {
        records[t].nodeCentricBase = slotCount;
        slotCount += uint32_t(std::popcount(records[t].mask));
        typesMet |= records[t].mask;
    }
    PArray<int16_t> tables;
    if (m_slotArrayIndices.resize(slotCount) != PE_OK ||
        tables.resize(targetCount * uint32_t(std::popcount(typesMet))) != PE_OK)
        return PE_OUT_OF_MEMORY;
    uint32_t slot = 0;
    for (uint32_t t = 0; t < targetCount; ++t) {
        for (uint32_t k = 0; k < PAnimationKeyDataType::kCount; ++k) {
            if (records[t].mask & (1u << k))
                m_slotArrayIndices[slot++] = PAnimationSlotListIndex(PAnimationKeyDataType::getByIndex(k),
                                                                     records[t].modes[k], t);
        }
    }
    PAnimationSlotListIndex* slots = m_slotArrayIndices.getElements();
    std::sort(slots, slots + slotCount,
              [](const PAnimationSlotListIndex& a, const PAnimationSlotListIndex& b) { return a.getKey() < b.getKey(); });

    // Each slot's place in node-centric order, and per key data type the slot of each target.
    int32_t tableStarts[PAnimationKeyDataType::kCount];
    std::fill_n(tableStarts, PAnimationKeyDataType::kCount, -1);
    int32_t nextTable = 0;
    for (uint32_t i = 0; i < slotCount; ++i) {
        TargetRecord& record = records[slots[i].m_targetIndex];
        slots[record.nodeCentricBase + record.met++].m_nodeCentricReIndex = i;
        const uint32_t k = slots[i].m_animKeyType->getIndex();
        if (tableStarts[k] < 0) {
            tableStarts[k] = nextTable;
            nextTable += int32_t(targetCount);
        }
        tables[uint32_t(tableStarts[k]) + slots[i].m_targetIndex] = int16_t(i);
    }

    const CompiledSlots compiled(*this, tableStarts, tables);
    for (uint32_t c = 0; c < m_animationClips.getCount(); ++c) {
        if (PAnimationClip* clip = m_animationClips[c])
            clip->bind(&cluster, compiled);
    }
    return PE_OK;
}

PResult PAnimationSet::appendAnimation(PAnimationClip* clip)
{
    if (!clip)
        return PE_NULL_POINTER;
    const uint32_t count = m_animationClips.getCount();
    if (const PResult result = m_animationClips.resize(count + 1); result != PE_OK)
        return result;
    m_animationClips[count] = clip;
    return PE_OK;
}

PAnimationClip* PAnimationSet::getAnimationClip(uint32_t index) const
{
    return index < m_animationClips.getCount() ? m_animationClips[index] : nullptr;
}

PResult PAnimationSet::setAnimationClip(uint32_t index, PAnimationClip* clip)
{
    if (!clip)
        return PE_NULL_POINTER;
    if (index >= m_animationClips.getCount())
        return PE_OUT_OF_RANGE;
    m_animationClips[index] = clip;
    return PE_OK;
}

int32_t PAnimationSet::indexOfAnimationClip(const PAnimationClip* clip, uint32_t first) const
{
    for (uint32_t i = first; i < m_animationClips.getCount(); ++i) {
        if (m_animationClips[i] == clip)
            return int32_t(i);
    }
    return -1;
}

PAnimationClip* PAnimationSet::containsAnimationClip(const PAnimationClip* clip) const
{
    const int32_t index = indexOfAnimationClip(clip);
    return index < 0 ? nullptr : m_animationClips[uint32_t(index)];
}

PResult PAnimationSet::removeAnimationClip(const PAnimationClip* clip)
{
    const int32_t index = indexOfAnimationClip(clip);
    if (index < 0)
        return PE_NOT_FOUND;
    const uint32_t last = m_animationClips.getCount() - 1;
    std::swap(m_animationClips[uint32_t(index)], m_animationClips[last]);
    return m_animationClips.resize(last);
}

PAnimationClip* PAnimationSet::findAnimationClip(const char* name) const
{
    if (!name)
        return nullptr;
    for (bool exact : {true, false}) {
        for (uint32_t i = 0; i < m_animationClips.getCount(); ++i) {
            PAnimationClip* clip = m_animationClips[i];
            const char* clipName = clip ? clip->getName().getText() : nullptr;
            if (clipName && (exact ? strcmp(clipName, name) == 0 : strstr(clipName, name) != nullptr))
                return clip;
        }
    }
    return nullptr;
}

int32_t PAnimationSet::findSlotListIndex(const PAnimationKeyDataType* keyType, uint32_t targetIndex) const
{
    const uint32_t key = PAnimationSlotListIndex(keyType, 0, targetIndex).getKey();
    for (uint32_t i = 0; i < m_slotArrayIndices.getCount(); ++i) {
        if (m_slotArrayIndices[i].getKey() == key)
            return int32_t(i);
    }
    return -1;
}

void PAnimationSlotListIndex::reflectRegister()
{
    PClassDescriptor& descriptor = s_slotListIndexDescriptor;
    PType::registerType(&descriptor);
    using S = PAnimationSlotListIndex;
    bindMember<"m_animKeyType", &S::m_animKeyType>(descriptor);
    bindMember<"m_interp", &S::m_interp>(descriptor);
    bindMember<"m_targetIndex", &S::m_targetIndex>(descriptor);
    bindMember<"m_nodeCentricReIndex", &S::m_nodeCentricReIndex>(descriptor);
    descriptor.addToNamespace();
}

void PAnimationSet::reflectRegister()
{
    PClassDescriptor& descriptor = s_setDescriptor;
    PType::registerType(&descriptor);
    using S = PAnimationSet;
    getClassDescriptorFor<PAnimationClip>().registerClass();
    getClassDescriptorFor<PAnimationChannelTarget>().registerClass();
    getClassDescriptorFor<PAnimationSlotListIndex>().registerClass();
    getClassDescriptorFor<PSharray<PAnimationClip*>>("PSharray<PAnimationClip *>");
    getClassDescriptorFor<PArray<PAnimationChannelTarget>>("PArray<PAnimationChannelTarget>");
    getClassDescriptorFor<PArray<PAnimationSlotListIndex>>("PArray<PAnimationSlotListIndex>");
    bindMember<"m_animationClips", &S::m_animationClips>(descriptor);
    bindMember<"m_targets", &S::m_targets>(descriptor);
    bindMember<"m_slotArrayIndices", &S::m_slotArrayIndices>(descriptor);
    bindMethod<"appendAnimation", &S::appendAnimation>(descriptor);
    bindMethod<"compile", &S::compile>(descriptor);
    bindMethod<"getAnimationClip", &S::getAnimationClip>(descriptor);
    bindMethod<"getAnimationClipCount", &S::getAnimationClipCount>(descriptor);
    descriptor.addToNamespace();
}

} // namespace Plinth::PAnimation
