#include "engine/animation/PAnimationSet.h"

#include <cstring>

#include "engine/animation/PAnimationClip.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PMemberBinding.h"

namespace Plinth::PAnimation {

PLINTH_CLASS_DESCRIPTOR(s_slotListIndexDescriptor,
                        PCompiledClassDescriptor<PAnimationSlotListIndex>("PAnimationSlotListIndex"));
PLINTH_CLASS_DESCRIPTOR(s_setDescriptor, PCompiledClassDescriptor<PAnimationSet>("PAnimationSet"));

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
    bindMethod<"getAnimationClip", &S::getAnimationClip>(descriptor);
    bindMethod<"getAnimationClipCount", &S::getAnimationClipCount>(descriptor);
    descriptor.addToNamespace();
}

} // namespace Plinth::PAnimation
