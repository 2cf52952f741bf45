/*
 * Weighs the slots of an animation set by the bone they animate, and fades such a weighting in and
 * out for each use of it. Both types need initialize first: the mask sizes its weights to the
 * set's slots, and the instance sizes its output to the mask. After that setBoneWeight changes the
 * shared weights and the ramp moves the strength, but the output shows neither change until update
 * runs again.
 */
#include "game/animation/TargetMask.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/animation/PAnimationSet.h"
#include "game/animation/SlotChannels.h"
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

namespace {

// The skeleton joint a channel target animates: skeletal clips write a joint's pose by its index.
int32_t jointOf(const Plinth::PAnimation::PAnimationChannelTarget& target)
{
    const char* name = target.getTargetName();
    return name && std::strcmp(name, "m_currentPose") == 0 ? int32_t(target.getTargetIndex()) : -1;
}

} // namespace

Plinth::PResult TargetMask::setBoneWeight(int32_t boneIndex, float weight, uint32_t kinds)
{
    if (!mAnimationSet)
        return Plinth::PE_NOT_INITIALISED;
    // jointOf gives -1 for a target that is no joint, so without this test bone -1 would match all
    // of those slots.
    if (boneIndex < 0)
        return Plinth::PE_OK;
    const auto& slots = mAnimationSet->m_slotArrayIndices;
    const auto& targets = mAnimationSet->m_targets;
    const uint32_t count = std::min(slots.getCount(), mSlotWeights.getCount());
    for (uint32_t slot = 0; slot < count; ++slot) {
        const uint32_t kind = uint32_t(slots[slot].m_interp) == kRotationChannel ? kRotationKind : kOtherKinds;
        const uint32_t target = slots[slot].m_targetIndex;
        if ((kinds & kind) && target < targets.getCount() && jointOf(targets[target]) == boneIndex)
            mSlotWeights[slot] = weight;
    }
    return Plinth::PE_OK;
}

Plinth::PResult TargetMaskInstance::initialize(TargetMask* mask, Plinth::PCluster* cluster)
{
    if (!mask || !cluster)
        return Plinth::PE_INVALID_ARGUMENT;
    // The ramp is given the address of mMaskWeight, so the instance must stay where it is in
    // memory while the ramp exists.
    TimedLinearFloatParam* ramp = createTimedLinearFloatParam(*cluster, FloatParam(&mMaskWeight));
    if (!ramp)
        return Plinth::PE_OUT_OF_MEMORY;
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
    // A weight of 0.25 at strength 0.5 gives 1 - 0.75 x 0.5 = 0.625.
    for (uint32_t slot = 0; slot < count; ++slot)
        mOutputSlotWeights[slot] = 1.0f - (1.0f - mTargetMask->mSlotWeights[slot]) * mMaskWeight;
}

void TargetMaskInstance::releaseRamp()
{
    if (mTimedFloatParam && mCluster)
        mCluster->deleteObjectFromInstanceList(mTimedFloatParam);
    // Cleared so that later fades do nothing and a second call deletes nothing.
    mTimedFloatParam = nullptr;
}

void TargetMaskInstance::fadeTo(float strength, float duration_s)
{
    if (!mTimedFloatParam)
        return;
    // Starting from the present strength keeps a reversed fade from jumping: at 0.6, a fade out
    // runs from 0.6 to 0.
    mTimedFloatParam->set(mMaskWeight, strength, duration_s);
    mTimedFloatParam->start();
}

} // namespace Vornak::Animation
