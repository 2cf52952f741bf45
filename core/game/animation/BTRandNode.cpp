/*
 * Hands start, update and phase collection to one child drawn at random. Candidates are linked
 * through the nodes' own m_next: start unlinks the chosen child and lists the previous one again,
 * which keeps the playing child out of the next draw when there were several candidates. A timer
 * started with the child may set mFinished, which update reads after the child has run to tell the
 * parent and, when looping, choose again.
 */
#include "game/animation/BTRandNode.h"

#include <algorithm>

#include "base/GlobalRandomState.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "game/animation/BTNodeList.h"

namespace Vornak::Animation {

BTRandNode::BTRandNode()
    : BTContainerNode(Plinth::getClassDescriptorFor<BTRandNode>()), mForceFinishParam(BoolParam(&mFinished), 0.0f, false)
{
}

void BTRandNode::addChild(BTNode& node)
{
    // The flag goes first, so that every child has one.
    if (mChoiceEnabled.append(1) != Plinth::PE_OK || mAvailableNodes.append(&node) != Plinth::PE_OK)
        return;
    node.mParent = this;
    pushUnlisted(mPossibleNodes, node);
}

void BTRandNode::setChoiceEnabled(uint32_t index, bool enabled)
{
    const uint32_t count = mAvailableNodes.getCount();
    if (index >= count) {
        Plinth::PError::report(Plinth::PChannel::Error,
                               "BTRandNode attempting to modify choice at index %d, which is out range\n",
                               int32_t(index));
        return;
    }
    // Children past the end of the flag array count as enabled, so the gap is filled with 1 before
    // one flag is written: with 2 flags and 5 children, entries 2 to 4 become 1.
    if (index >= mChoiceEnabled.getCount()) {
        const uint32_t flagged = mChoiceEnabled.getCount();
        if (mChoiceEnabled.resize(count) != Plinth::PE_OK)
            return;
        std::fill(mChoiceEnabled.getElements() + flagged, mChoiceEnabled.getElements() + count, uint8_t(1));
    }
    mChoiceEnabled[index] = enabled;
    // Dropping the head is enough, as each push overwrites the m_next of the node it links.
    mPossibleNodes = nullptr;
    for (uint32_t child = 0; child < count; ++child) {
        BTNode* node = mAvailableNodes[child];
        if (node && node != mActiveNode && isChoiceEnabled(child))
            pushUnlisted(mPossibleNodes, *node);
    }
}

void BTRandNode::start(float phase)
{
    mFinished = false;
    const uint32_t candidates = countListed(mPossibleNodes);
    if (!candidates)
        return;
    RandomState& random = getGlobalRandomState();
    // A single candidate is taken without drawing from the shared sequence.
    uint32_t pick = candidates == 1 ? 0 : randomUint32(random) % candidates;
    BTNode* chosen = mPossibleNodes;
    while (pick--)
        chosen = chosen->m_next;
    // The unlink must precede the push, which overwrites m_next. With two children, A playing and
    // B listed, this takes B out and lists A, so they alternate.
    unlink(mPossibleNodes, *chosen);
    if (mActiveNode)
        pushUnlisted(mPossibleNodes, *mActiveNode);
    else if (candidates == 1)
        pushUnlisted(mPossibleNodes, *chosen);
    mActiveNode = chosen;
    chosen->start(childStartPhase(phase));
    if (mMaxForceFinishTime_s > 0.0f) {
        // With a range of 2 to 5 seconds, a draw of 0.5 gives 0.5 * 3 + 2 = 3.5 seconds.
        const float delay_s =
            randomFloat01(random) * (mMaxForceFinishTime_s - mMinForceFinishTime_s) + mMinForceFinishTime_s;
        mForceFinishParam.set(delay_s, true);
        mForceFinishParam.start();
    }
}

void BTRandNode::update(float dt, BTBlendableClip*& list)
{
    if (!mActiveNode)
        return;
    updateChild(*mActiveNode, dt, list);
    applyOwnWeightAndRate(list);
    mForceFinishParam.update(dt);
    if (!mFinished)
        return;
    // Cleared before the parent is told, so one expiry is reported once even when no restart
    // follows.
    mFinished = false;
    if (mParent)
        mParent->onChildFinished(mLoopAfterFinished);
    if (mLoopAfterFinished)
        start(0.0f);
}

void BTRandNode::onChildFinished(bool) { BTNode::onChildFinished(true); }

void BTRandNode::collectPlaybackPhases(PlaybackPhase*& list)
{
    if (mActiveNode)
        mActiveNode->collectPlaybackPhases(list);
}

} // namespace Vornak::Animation
