#pragma once
// Blends children spread evenly over [0, 1] by one position the owner writes: the two children
// around the position play, weighted by where it lies between them (catch poses ordered from one
// side to the other).
#include "engine/core/containers/PArray.h"
#include "game/animation/BTContainerNode.h"

namespace Vornak::Animation {

class BTLinearBlendNode : public BTContainerNode<BTLinearBlendNode> {
public:
    PLINTH_REFLECTED_CLASS(BTLinearBlendNode);

    BTLinearBlendNode();

    // The children become a copy of `nodes`, in order along [0, 1]; their parent is not set.
    // PE_INVALID_ARGUMENT, nothing changed, for fewer than two nodes (a blend needs two ends) or
    // a list that is not distinct nodes (isDistinctNodeList); PE_OUT_OF_MEMORY, the blend left
    // without children, when the copy cannot be had.
    Plinth::PResult setBlendNodes(const Plinth::PArray<BTNode*, 4>& nodes);

    Children children() const { return childrenOf(mBlendingNodes); }
    // The children around the clamped position play, the lower one by 1 - f and the upper by f;
    // at the last child the first one plays along with weight 0. Nothing without children.
    void update(float dt, BTBlendableClip*& list) override;
    void start(float phase) override;
    // The two children of the last update.
    void collectPlaybackPhases(PlaybackPhase*& list) override;

    Plinth::PArray<BTNode*, 4> mBlendingNodes;
    float mBlendValue = 0.0f;
    float mIntervalSize = 0.0f;
    BTNode* mActiveAnimationA = nullptr;
    BTNode* mActiveAnimationB = nullptr;
};

} // namespace Vornak::Animation
