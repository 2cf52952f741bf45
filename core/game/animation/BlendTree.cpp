/*
 * Turns a node tree's walk into clips, clocks and weights on a chain of slot controller, slot
 * filter, blender, target blender and network. A bind prepares the nodes, starts the root, wires
 * the chain and only then stores mAnimationSet, which update and setSlotCount test to tell a bound
 * tree. Each update walks the root into a linked list of clip records, which may grow the pool
 * through the virtual setSlotCount and rebuild the wiring, and then spreads the records over the
 * slots. The skeletal tree tries to keep a record on its slot between updates; the generic one
 * assigns slots by list position.
 */
#include "game/animation/BlendTree.h"

#include <algorithm>

#include "engine/animation/PAnimationChannelTargetBinds.h"
#include "engine/animation/PAnimationSet.h"
#include "engine/animation/PTimeController.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "game/animation/BTAnimationNode.h"
#include "game/animation/BTNode.h"
#include "game/animation/BTNodeFactories.h"
#include "game/animation/StateMachineScheduler.h"

namespace Vornak::Animation {

using Plinth::PResult;
using Plinth::PAnimation::PAnimationChannelTargetBind;
using Plinth::PAnimation::PAnimationSet;

BlendTree::BlendTree(bool requiresDeterministicUpdates, StateMachineScheduler* scheduler)
    : StateMachine(requiresDeterministicUpdates, scheduler)
{
    mSuspended = true;
}

BlendTree::~BlendTree() = default;

BTNode* BlendTree::findNode(int32_t id) const
{
    if (!mRootNode)
        return nullptr;
    return mRootNode->mUserID == id ? mRootNode : mRootNode->findNode(id);
}

void BlendTree::forgetOwner()
{
    mSuspended = true;
    if (mRootNode)
        mRootNode->forgetOwner();
    for (uint32_t slot = 0; slot < mSlotCount; ++slot)
        mSlotFilters[slot].setMask(nullptr);
}

PResult BlendTree::recreateSlots(uint32_t count)
{
    // The new arrays stay in locals until the blender has accepted the count, so an early return
    // frees them and leaves the slot members as they were. A count of 0 gives null arrays.
    std::unique_ptr<WeightedSlotFilter[]> filters(count ? new WeightedSlotFilter[count] : nullptr);
    std::unique_ptr<HybridAnimationEventController[]> controllers(count ? new HybridAnimationEventController[count]
                                                                        : nullptr);
    if (count && (!filters || !controllers))
        return Plinth::PE_OUT_OF_MEMORY;
    Plinth::PAnimation::PAnimationBlenderController& blender = *getBlender();
    if (const PResult result = blender.setSourceCount(count); result != Plinth::PE_OK)
        return result;
    // The blender lets go of the old filters before they go; building the network wires the new.
    for (uint32_t slot = 0; slot < count; ++slot)
        blender.m_sources[slot] = nullptr;
    // The filters are replaced before the controllers, so an old filter is destroyed while the
    // controller it reads from still exists.
    mSlotFilters = std::move(filters);
    mSlotControllers = std::move(controllers);
    mSlotCount = count;
    return Plinth::PE_OK;
}

PResult BlendTree::buildNetwork(PAnimationSet* set, StateMachineScheduler* scheduler,
                                PAnimationChannelTargetBind* const* binds, uint32_t bindCount)
{
    // The clip count matters because every slot controller is given clip 0 below, as a placeholder
    // until a record plays on it.
    if (!set || set->getAnimationClipCount() == 0)
        return Plinth::PE_INSUFFICIENT_DATA;
    Plinth::PAnimation::PAnimationBlenderController& blender = *getBlender();
    blender.m_animationSet = set;
    for (uint32_t slot = 0; slot < mSlotCount; ++slot) {
        HybridAnimationEventController& controller = mSlotControllers[slot];
        WeightedSlotFilter& filter = mSlotFilters[slot];
        // Controller and filter both get the set before they are joined, and the filter is handed
        // to the blender last, when its own source is in place.
        controller.m_animationSet = set;
        controller.setAnimationClip(set->getAnimationClip(0));
        filter.m_animationSet = set;
        if (filter.m_animationSet == controller.m_animationSet)
            filter.setAnimDataSource(&controller);
        blender.setSource(slot, &filter);
    }
    mTargetBlender.m_animationSet = set;
    if (const PResult result = mTargetBlender.setAnimDataSource(&blender); result != Plinth::PE_OK)
        return result;
    if (const PResult result = mAnimationNetwork.bindTargetBlenderController(&mTargetBlender, binds, bindCount);
        result != Plinth::PE_OK)
        return result;
    // The slot requirement is read after the network has been bound to the new chain. Without a
    // scheduler there is no buffer to grow, and the build still counts as a success.
    return scheduler ? scheduler->growEvaluationBuffer(mAnimationNetwork.m_slotArrayElementsRequired) : Plinth::PE_OK;
}

// Callers must have checked mRootNode. Growth can replace every slot controller and filter and
// resize the blender, so pointers and counts taken from them before this call must not be used
// after it.
bool BlendTree::walk(float dt, BTBlendableClip*& list)
{
    list = nullptr;
    mRootNode->update(dt, list);
    // One slot more than the clips is required: 7 clips fit in 8 slots, while 8 clips ask for 9.
    // An empty list still asks for one, so after a successful walk slot 0 exists.
    uint32_t count = 0;
    for (const BTBlendableClip* record = list; record; record = record->m_next)
        ++count;
    // The pool only grows: a frame with more clips than slots gets them all.
    return count + 1 <= mSlotCount || setSlotCount(count + 1) == Plinth::PE_OK;
}

void BlendTree::playOnSlot(BTBlendableClip& clip, uint32_t slot)
{
    // A new rate from now on, without a jump in the clip's time.
    Plinth::PAnimation::PTimeScaleOffsetController& clock = clip.mTimeScaleOffsetController;
    // The time is read before and after the scale change and the difference goes into the offset.
    // If the clock reads 2.0 before and 3.0 after, the offset moves by -1.0 and the clip continues
    // from 2.0.
    const float before = clock.getTime();
    clock.setScale(clip.mTimeScale);
    clock.m_offset += before - clock.getTime();

    HybridAnimationEventController& controller = mSlotControllers[slot];
    // A clip that is already on the controller is not set again; its clock and events are handed
    // over on every update.
    if (controller.m_animationClip != clip.mAnimationClip)
        controller.setAnimationClip(clip.mAnimationClip);
    controller.setTimeController(clip.mTimeController);
    controller.setEventList(clip.mEventList, clip.mAnimationClipStartTime_s);
}

SkeletalBlendTree::SkeletalBlendTree(bool requiresDeterministicUpdates, StateMachineScheduler* scheduler)
    : BlendTree(requiresDeterministicUpdates, scheduler)
{
}

SkeletalBlendTree::~SkeletalBlendTree() = default;

bool SkeletalBlendTree::isReady(const Vectormath::Scalar::Aos::Matrix4& viewProjection)
{
    return !mVisibility || mVisibility->isVisible(viewProjection);
}

PResult SkeletalBlendTree::setSlotCount(uint32_t count)
{
    // The flags first: slots without flags must never exist.
    const uint32_t capacity = mSlotUse.getCount();
    if (count > capacity) {
        // Doubling from the current size, or from 8: a first request for 20 gives 32, and a
        // request for 9 with 8 flags gives 16. The flags may therefore outnumber the slots, but
        // never the reverse.
        uint32_t grown = capacity ? capacity : 8;
        while (grown < count)
            grown *= 2;
        if (mSlotUse.resize(grown) != Plinth::PE_OK)
            return Plinth::PE_OUT_OF_MEMORY;
        // Only the added flags are cleared; the earlier ones keep the use recorded for their
        // slots, which the records still remember in mSlot.
        std::fill(mSlotUse.getElements() + capacity, mSlotUse.getElements() + grown, uint8_t(0));
    }
    if (const PResult result = recreateSlots(count); result != Plinth::PE_OK)
        return result;
    for (uint32_t slot = 0; slot < count; ++slot)
        mBlender.setInputWeight(slot, 0.0f);
    // A bound network must not keep the old controllers.
    return mAnimationSet ? buildNetwork(mAnimationSet, mScheduler, nullptr, 0) : Plinth::PE_OK;
}

PResult SkeletalBlendTree::bind(PAnimationSet* set, Plinth::PRendering::PMeshInstance* meshInstance,
                                StateMachineScheduler& scheduler, Plinth::PCluster* cluster,
                                const char* referencePoseClip, Plinth::PRendering::PMeshInstanceBounds* visibility)
{
    if (!mRootNode || !set || !cluster)
        return Plinth::PE_INSUFFICIENT_DATA;
    // Every call makes a new leaf in the cluster, so binding again replaces mReferencePose instead
    // of reusing it.
    BTAnimationNode* referencePose = createClusterAnimationNode(*cluster, referencePoseClip, true);
    if (!referencePose)
        return Plinth::PE_INSUFFICIENT_DATA;
    mReferencePose = referencePose;
    mVisibility = visibility;
    mMeshInstance = meshInstance;
    mCluster = cluster;
    Plinth::PAnimation::PAnimationChannelTargetBindDataMember pose(
        &Plinth::getClassDescriptorFor<Plinth::PRendering::PMeshInstance>(), meshInstance);
    // The nodes are bound before the root is started, and the network is built after both. Any
    // failure returns before mAnimationSet and mSuspended change, so a failed first bind leaves a
    // tree whose update does nothing.
    if (const PResult result = mReferencePose->bind(set, cluster); result != Plinth::PE_OK)
        return result;
    if (const PResult result = mRootNode->bind(set, cluster); result != Plinth::PE_OK)
        return result;
    mRootNode->start(0.0f);
    PAnimationChannelTargetBind* binds[] = {&pose};
    if (const PResult result = buildNetwork(set, &scheduler, binds, 1); result != Plinth::PE_OK)
        return result;
    mAnimationSet = set;
    mSuspended = false;
    return Plinth::PE_OK;
}

void SkeletalBlendTree::mirror(BTNode* node, bool mirrored)
{
    // Nodes need the cluster and the set to change their mirroring, and both are known only from
    // bind. A null node on a bound tree is ignored without a report.
    if (!mCluster || !mAnimationSet) {
        Plinth::PError::report(Plinth::PChannel::Error, "Can not mirror nodes on unbound BlendTree, please call bind()\n");
        return;
    }
    if (node)
        node->setMirrored(mirrored, mCluster, mAnimationSet);
}

void SkeletalBlendTree::update(float dt, StateMachineScheduler&)
{
    if (!mRootNode || !mReferencePose || !mAnimationSet)
        return;
    BTBlendableClip* list = nullptr;
    if (!walk(dt, list))
        return;

    constexpr uint8_t kUsedBefore = 1;
    constexpr uint8_t kUsedNow = 2;
    BTBlendableClip* referencePose = nullptr;
    mReferencePose->update(dt, referencePose);
    // The reference pose bypasses playOnSlot: it gets its clip and clock, but no rate change and
    // no event list.
    HybridAnimationEventController& slot0 = mSlotControllers[0];
    if (slot0.m_animationClip != referencePose->mAnimationClip)
        slot0.setAnimationClip(referencePose->mAnimationClip);
    slot0.setTimeController(referencePose->mTimeController);
    mBlender.setInputWeight(0, 1.0f);
    // Read after the walk, which may have grown the blender.
    const uint32_t inputs = mBlender.m_sources.getCount();
    // Marking slot 0 as taken before the records are placed keeps every clip off it.
    mSlotUse[0] |= kUsedNow;

    for (BTBlendableClip* record = list; record; record = record->m_next) {
        uint32_t slot = record->mSlot;
        // A remembered slot is kept only when it is in range and nothing earlier in this update
        // has taken it. Otherwise a search follows, which always finds a slot, because the walk
        // secured one for each record besides slot 0.
        if (slot >= inputs || (mSlotUse[slot] & kUsedNow)) {
            // The lowest slot free in both updates, so that no clip inherits another's state;
            // failing that, the lowest slot free in this one.
            uint32_t freeNow = inputs;
            slot = inputs;
            // For example, with 4 inputs, slot 1 taken now, slot 2 used only before and slot 3
            // unused in both, the clip gets slot 3. Had slot 3 been used before as well, the scan
            // would end without a match and freeNow, 2, would be taken.
            for (uint32_t s = 0; s < inputs && slot == inputs; ++s) {
                if (mSlotUse[s] & kUsedNow)
                    continue;
                if (freeNow == inputs)
                    freeNow = s;
                if (!(mSlotUse[s] & kUsedBefore))
                    slot = s;
            }
            if (slot == inputs)
                slot = freeNow;
        }
        playOnSlot(*record, slot);
        mBlender.setInputWeight(slot, record->mWeight01);
        mSlotFilters[slot].setMask(record->mMask);
        mBlender.setInputMirrored(slot, record->mMirrored);
        mSlotUse[slot] |= kUsedNow;
        // Remembered in the record, so that the next update can find the same slot again.
        record->mSlot = slot;
    }
    for (uint32_t slot = 0; slot < inputs; ++slot) {
        // A slot that no record took is silenced and lets go of its mask, so nothing of the clip
        // that last played there still counts.
        if (!(mSlotUse[slot] & kUsedNow)) {
            mBlender.setInputWeight(slot, 0.0f);
            mSlotFilters[slot].setMask(nullptr);
        }
        // This update's use becomes the previous one's: flags 2 and 3 turn into 1, and a slot used
        // only before, flag 1, turns into 0. Its next new clip can then have it as a first choice.
        mSlotUse[slot] = mSlotUse[slot] & kUsedNow ? kUsedBefore : 0;
    }
}

GenericBlendTree::GenericBlendTree(bool requiresDeterministicUpdates, StateMachineScheduler* scheduler)
    : BlendTree(requiresDeterministicUpdates, scheduler)
{
}

GenericBlendTree::~GenericBlendTree() = default;

// No use flags to grow here, since update fills the slots from 0 upwards every time and remembers
// nothing between updates.
PResult GenericBlendTree::setSlotCount(uint32_t count)
{
    if (const PResult result = recreateSlots(count); result != Plinth::PE_OK)
        return result;
    for (uint32_t slot = 0; slot < count; ++slot)
        mBlender.setSourceWeight(slot, 0.0f);
    return mAnimationSet ? buildNetwork(mAnimationSet, mScheduler, nullptr, 0) : Plinth::PE_OK;
}

PResult GenericBlendTree::bind(PAnimationSet* set, PAnimationChannelTargetBind* const* binds, uint32_t bindCount,
                               StateMachineScheduler& scheduler, Plinth::PCluster* cluster)
{
    if (!mRootNode || !set)
        return Plinth::PE_INSUFFICIENT_DATA;
    // A null cluster is not refused here, unlike in the skeletal tree; it is passed on to the
    // root's bind.
    mCluster = cluster;
    if (const PResult result = mRootNode->bind(set, cluster); result != Plinth::PE_OK)
        return result;
    mRootNode->start(0.0f);
    if (const PResult result = buildNetwork(set, &scheduler, binds, bindCount); result != Plinth::PE_OK)
        return result;
    mAnimationSet = set;
    mSuspended = false;
    return Plinth::PE_OK;
}

void GenericBlendTree::update(float dt, StateMachineScheduler&)
{
    if (!mRootNode || !mAnimationSet)
        return;
    BTBlendableClip* list = nullptr;
    if (!walk(dt, list))
        return;
    // The slot is the record's position in the list, so a clip moves to another slot when one
    // before it appears or ends. The record's mSlot is neither read nor written.
    uint32_t slot = 0;
    for (BTBlendableClip* record = list; record; record = record->m_next, ++slot) {
        playOnSlot(*record, slot);
        mBlender.setSourceWeight(slot, record->mWeight01);
    }
    // The walk secured one slot more than there are records, so at least one slot is set to weight
    // 0 here.
    for (; slot < mSlotCount; ++slot)
        mBlender.setSourceWeight(slot, 0.0f);
}

} // namespace Vornak::Animation
