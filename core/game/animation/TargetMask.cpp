#include "game/animation/TargetMask.h"

#include <algorithm>
#include <new>

#include "engine/animation/PAnimationSet.h"
#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/core/world/PCluster.h"

namespace Vornak::Animation {

Plinth::PResult TargetMask::initialize(Plinth::PAnimation::PAnimationSet* set)
{
    const uint32_t slots = set ? set->m_slotArrayIndices.getCount() : 0;
    if (mSlotWeights.getCount() != slots && mSlotWeights.resizeDiscardingContents(slots) != Plinth::PE_OK)
        return Plinth::PE_OUT_OF_MEMORY;
    mAnimationSet = set;
    std::fill(mSlotWeights.getElements(), mSlotWeights.getElements() + slots, 1.0f);
    return Plinth::PE_OK;
}

Plinth::PResult TargetMaskInstance::initialize(TargetMask* mask, Plinth::PCluster* cluster)
{
    if (!mask || !cluster)
        return Plinth::PE_INVALID_ARGUMENT;
    Plinth::PInstanceList* list =
        cluster->allocateInstanceList(1, Plinth::getClassDescriptorFor<TimedLinearFloatParam>(), 0);
    if (!list)
        return Plinth::PE_OUT_OF_MEMORY;
    auto* ramp = new (list->m_firstObject) TimedLinearFloatParam(FloatParam(&mMaskWeight));
    if (mOutputSlotWeights.resizeDiscardingContents(mask->mSlotWeights.getCount()) != Plinth::PE_OK) {
        cluster->deleteObjectFromInstanceList(ramp);
        return Plinth::PE_OUT_OF_MEMORY;
    }
    // Stopped: the strength stays where it is until a fade starts the ramp.
    ramp->mEnabled = false;
    mTargetMask = mask;
    mCluster = cluster;
    mTimedFloatParam = ramp;
    return Plinth::PE_OK;
}

void TargetMaskInstance::update()
{
    if (!mTargetMask)
        return;
    const uint32_t count = std::min(mTargetMask->mSlotWeights.getCount(), mOutputSlotWeights.getCount());
    for (uint32_t slot = 0; slot < count; ++slot)
        mOutputSlotWeights[slot] = 1.0f - (1.0f - mTargetMask->mSlotWeights[slot]) * mMaskWeight;
}

void TargetMaskInstance::fadeTo(float strength, float duration_s)
{
    if (!mTimedFloatParam)
        return;
    mTimedFloatParam->set(mMaskWeight, strength, duration_s);
    mTimedFloatParam->start();
}

} // namespace Vornak::Animation
