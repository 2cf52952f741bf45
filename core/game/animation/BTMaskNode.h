#pragma once
// Wraps one child and gives every clip below it a per-channel mask, unless a mask node further
// down gave it one already. The mask fades in and out; once it has faded out it is dropped. The
// child's end is not passed on: the child is not told its parent.
#include <cstdint>

#include "game/animation/BTContainerNode.h"

namespace Vornak::Animation {

class TargetMaskInstance;

class BTMaskNode : public BTContainerNode<BTMaskNode> {
public:
    PLINTH_REFLECTED_CLASS(BTMaskNode);

    BTMaskNode();

    void setChildNode(BTNode* node) { mChildNode = node; }
    // Attaches the mask and ramps its strength from where it is to 1.
    void fadeIn(TargetMaskInstance* mask, float duration_s);
    // Ramps the attached mask's strength to 0; nothing without a mask.
    void fadeOut(float duration_s);

    Children children() const { return {&mChildNode, 1}; }
    void collectPlaybackPhases(PlaybackPhase*& list) override { collectPlaybackPhasesOf(children(), list); }
    // Drops the mask after the update in which its fade-out has ended.
    void update(float dt, BTBlendableClip*& list) override;
    void start(float phase) override;
    // The mask is the owner's.
    void forgetOwner() override
    {
        mMask = nullptr;
        BTContainerNode::forgetOwner();
    }

    BTNode* mChildNode = nullptr;
    TargetMaskInstance* mMask = nullptr;
};

} // namespace Vornak::Animation
