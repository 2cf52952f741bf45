/*
 * Turns one blend value into a pair of neighbouring children and their weights. setBlendNodes
 * fixes the spacing that update divides by, and update remembers the chosen pair, which is what
 * collectPlaybackPhases reports until the next update.
 */
#include "game/animation/BTLinearBlendNode.h"

#include <algorithm>
#include <array>

#include "game/animation/BTNodeArrays.h"

namespace Vornak::Animation {

using Plinth::PResult;

BTLinearBlendNode::BTLinearBlendNode() : BTContainerNode(Plinth::getClassDescriptorFor<BTLinearBlendNode>()) {}

PResult BTLinearBlendNode::setBlendNodes(const Plinth::PArray<BTNode*, 4>& nodes)
{
    if (nodes.getCount() < 2 || !isDistinctNodeList({nodes.getElements(), nodes.getCount()}))
        return Plinth::PE_INVALID_ARGUMENT;
    // The old pair is dropped before the list changes, so a failed copy cannot leave
    // collectPlaybackPhases reporting children that are no longer held.
    mActiveAnimationA = nullptr;
    mActiveAnimationB = nullptr;
    mBlendingNodes = nodes;
    if (mBlendingNodes.getCount() != nodes.getCount())
        return Plinth::PE_OUT_OF_MEMORY;
    mIntervalSize = 1.0f / float(nodes.getCount() - 1);
    return Plinth::PE_OK;
}

void BTLinearBlendNode::update(float dt, BTBlendableClip*& list)
{
    const uint32_t count = mBlendingNodes.getCount();
    if (count < 2)
        return;
    // With three children the interval is 0.5, so a value of 0.75 gives position 1.5: children 1
    // and 2 at half weight each.
    const float position = std::clamp(mBlendValue, 0.0f, 1.0f) / mIntervalSize;
    const uint32_t last = count - 1;
    // Rounding may put the top of the range a hair past the last child.
    const uint32_t lower = std::min(uint32_t(position), last);
    const float fraction = position - float(lower);
    BTNode* a = mBlendingNodes[lower];
    BTNode* b;
    if (lower == last) {
        b = mBlendingNodes[0];
        a->setWeight(1.0f);
        b->setWeight(0.0f);
    } else {
        b = mBlendingNodes[lower + 1];
        a->setWeight(1.0f - fraction);
        b->setWeight(fraction);
    }
    mActiveAnimationA = a;
    mActiveAnimationB = b;
    updateChild(*a, dt, list);
    updateChild(*b, dt, list);
    applyOwnWeightAndRate(list);
}

void BTLinearBlendNode::start(float phase)
{
    const float childPhase = childStartPhase(phase);
    // Children outside the current pair start too, since a later update may pick them and does not
    // start them itself.
    for (BTNode* child : children()) {
        if (child)
            child->start(childPhase);
    }
}

void BTLinearBlendNode::collectPlaybackPhases(PlaybackPhase*& list)
{
    const std::array<BTNode*, 2> active = {mActiveAnimationA, mActiveAnimationB};
    collectPlaybackPhasesOf(active, list);
}

} // namespace Vornak::Animation
