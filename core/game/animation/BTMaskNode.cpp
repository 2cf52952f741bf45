/*
 * Evaluates the child into a separate list, marks the records that have no mask yet, and merges
 * them into the caller's list. Callers must pass an empty list, because the node's own weight and
 * rate are then applied to everything in it.
 */
#include "game/animation/BTMaskNode.h"

#include "game/animation/TargetMask.h"

namespace Vornak::Animation {

namespace {
constexpr float kFadedOut = 0.0001f;
}

BTMaskNode::BTMaskNode() : BTContainerNode(Plinth::getClassDescriptorFor<BTMaskNode>()) {}

void BTMaskNode::fadeIn(TargetMaskInstance* mask, float duration_s)
{
    mMask = mask;
    if (mask)
        mask->fadeIn(duration_s);
}

void BTMaskNode::fadeOut(float duration_s)
{
    if (mMask)
        mMask->fadeOut(duration_s);
}

void BTMaskNode::update(float dt, BTBlendableClip*& list)
{
    if (!mChildNode)
        return;
    BTBlendableClip* childList = nullptr;
    mChildNode->update(dt, childList);
    if (mMask) {
        for (BTBlendableClip* record = childList; record; record = record->m_next) {
            if (!record->mMask)
                record->mMask = mMask;
        }
    }
    mergeClipList(list, childList);
    applyOwnWeightAndRate(list);
    // Checked after the records have been marked, so the last update of a fade-out still carries
    // the mask. A mask without a ramp stays attached.
    const TimedLinearFloatParam* ramp = mMask ? mMask->mTimedFloatParam : nullptr;
    if (ramp && ramp->isFinished() && *ramp->mParam.mValue <= kFadedOut)
        mMask = nullptr;
}

void BTMaskNode::start(float phase)
{
    if (mChildNode)
        mChildNode->start(childStartPhase(phase));
}

} // namespace Vornak::Animation
