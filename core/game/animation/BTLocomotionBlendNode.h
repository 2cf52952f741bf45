#pragma once
// Plays motions ordered by speed (stand, walk, jog, run) from one normalised speed. Each child
// holds an interval of the speed that overlaps its neighbours': where two hold it, the pair plays
// through the embedded synchronised crossfade so that their cycles stay aligned; below the first
// and above the last threshold a single child plays with its rate scaled to the speed.
#include "base/Interval.h"
#include "base/TweakableParam.h"
#include "engine/core/containers/PArray.h"
#include "game/animation/BTContainerNode.h"
#include "game/animation/BTCrossfadeNode.h"

namespace Vornak::Animation {

class BTLocomotionBlendNode : public BTContainerNode<BTLocomotionBlendNode> {
public:
    PLINTH_REFLECTED_CLASS(BTLocomotionBlendNode);

    BTLocomotionBlendNode();

    // The children and one speed threshold per child, ascending; this node becomes every child's
    // parent and the node starts over with the next update. PE_INVALID_ARGUMENT, nothing
    // changed, for fewer than two nodes, a list that is not distinct nodes (isDistinctNodeList),
    // a threshold count that differs from the node count, or thresholds that are not finite,
    // positive and strictly ascending (which keeps every speed in at most two intervals);
    // PE_OUT_OF_MEMORY, the node left without children, when the arrays cannot be had.
    Plinth::PResult setLocomotionNodes(const Plinth::PArray<BTNode*, 4>& nodes,
                                       const Plinth::PArray<float, 4>& thresholds);
    // The threshold of a cycle covering `distance` hundredths of a unit in `frames` frames at 30
    // frames per second.
    static float locomotionSpeed(float frames, float distance) { return distance * 0.01f / (frames / 30.0f); }

    Children children() const { return childrenOf(mAnimationNodes); }
    // A speed that no interval holds (outside (-99, 99], or not a number) changes nothing: what
    // played plays on.
    void update(float dt, BTBlendableClip*& list) override;
    void start(float phase) override;
    void collectPlaybackPhases(PlaybackPhase*& list) override;
    // Binds the embedded crossfade too.
    Plinth::PResult bind(Plinth::PAnimation::PAnimationSet* set, Plinth::PCluster* cluster) override;

    Plinth::PArray<BTNode*, 4> mAnimationNodes;
    Plinth::PArray<Interval, 4> mIntervals;
    BTNode* mActiveNode = nullptr;
    BTSynchedCrossfadeNode mSynchedCrossfade;
    float mLinearBlendValue = 0.0f;
    // The speed is read through it; an owner may point it at a float of its own.
    FloatParam mLinearBlendParam;
    FloatParam mCrossFadeParam;
    float mUpperBoundParamValue = 1.0f;
    float mLowerBoundParamValue = 0.0f;
    // The intervals that held the speed at the last change: how many, the first and, while two
    // did, the second.
    int32_t mMatchCount = 0;
    int32_t mFirstIndex = 0;
    int32_t mSecondIndex = 0;
    // 1 when the lower neighbour is the crossfade's base, 0 when the upper one is.
    float mDirection = 1.0f;

private:
    // Makes the pair, or the single child, that the matching intervals name the playing node.
    void switchTo(int32_t matches, int32_t first, int32_t second);
};

} // namespace Vornak::Animation
