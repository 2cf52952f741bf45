/*
 * Keeps two views of its children: an array that fixes their indices in the order they were added,
 * and a linked list of those now playing. Switching a child on or off changes only the linked
 * list, so indices stay valid. As that list runs through the children's own m_next, a child can't
 * be in another such list at the same time.
 */
#include "game/animation/BTMixNode.h"

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "game/animation/BTNodeList.h"

namespace Vornak::Animation {

BTMixNode::BTMixNode()
    : BTContainerNode(Plinth::getClassDescriptorFor<BTMixNode>()), mForceFinishParam(BoolParam(&mFinished), 0.0f, false)
{
}

void BTMixNode::addChild(BTNode& node)
{
    if (mAvailableNodes.append(&node) != Plinth::PE_OK)
        return;
    node.mParent = this;
    pushUnlisted(mActiveNodes, node);
}

void BTMixNode::setSubtreeActive(bool active, uint32_t index)
{
    if (index >= mAvailableNodes.getCount()) {
        Plinth::PError::report(Plinth::PChannel::Error,
                               "BTMixNode attempting to actibate subtree with index %d which is out of range\n",
                               int32_t(index));
        return;
    }
    BTNode* child = mAvailableNodes[index];
    if (!child)
        return;
    if (active)
        pushUnlisted(mActiveNodes, *child);
    else
        unlink(mActiveNodes, *child);
}

void BTMixNode::resetFinished()
{
    // A pending finish is overwritten by false.
    mForceFinishParam.set(0.0f, false);
    mFinished = false;
}

void BTMixNode::collectPlaybackPhases(PlaybackPhase*& list)
{
    for (BTNode* child = mActiveNodes; child; child = child->m_next)
        child->collectPlaybackPhases(list);
}

void BTMixNode::update(float dt, BTBlendableClip*& list)
{
    // The next link is read after the child has updated, so a child must stay linked during its
    // own update. Merging puts the clips of later children ahead of earlier ones, apart from
    // rebased clips.
    for (BTNode* child = mActiveNodes; child; child = child->m_next)
        updateChild(*child, dt, list);
    applyOwnWeightAndRate(list);
    mForceFinishParam.update(dt);
    // Reported on every update until resetFinished.
    if (mFinished && mParent)
        mParent->onChildFinished(false);
}

void BTMixNode::start(float phase)
{
    for (BTNode* child = mActiveNodes; child; child = child->m_next)
        child->start(childStartPhase(phase));
}

} // namespace Vornak::Animation
