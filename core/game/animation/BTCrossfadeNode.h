#pragma once
// Crossfades between two nodes. The plain crossfade blends a base node into a goal node by a value
// in [0, 1] (state-machine transitions run on one); the synchronised crossfade does the same for two
// cyclic motions of different lengths and stretches both so that their cycles stay aligned.
// Owners and embedding nodes write the base, the goal and the value (through the param).
#include <array>

#include "base/TweakableParam.h"
#include "game/animation/BTContainerNode.h"

namespace Vornak::Animation {

class BTCrossfadeNode : public BTContainerNode<BTCrossfadeNode> {
public:
    PLINTH_REFLECTED_CLASS(BTCrossfadeNode);

    BTCrossfadeNode();

    // The base, then the goal.
    std::array<BTNode*, 2> children() const { return {mBaseNode, mGoalNode}; }
    void collectPlaybackPhases(PlaybackPhase*& list) override { collectPlaybackPhasesOf(children(), list); }

    void update(float dt, BTBlendableClip*& list) override;
    // Starts only the goal: the base fades out from where it is.
    void start(float phase) override;

    float mCrossFadeValue = 0.0f;
    FloatParam mCrossFadeParam;
    BTNode* mBaseNode = nullptr;
    BTNode* mGoalNode = nullptr;
};

class BTSynchedCrossfadeNode : public BTContainerNode<BTSynchedCrossfadeNode> {
public:
    PLINTH_REFLECTED_CLASS(BTSynchedCrossfadeNode);

    BTSynchedCrossfadeNode();

    // The base, then the goal.
    std::array<BTNode*, 2> children() const { return {mBaseNode, mGoalNode}; }
    void collectPlaybackPhases(PlaybackPhase*& list) override { collectPlaybackPhasesOf(children(), list); }

    // Nothing without both a base and a goal.
    void update(float dt, BTBlendableClip*& list) override;
    // Samples both cycle lengths and starts both children at the base's current phase; the
    // argument is not used. Without a playing clip on either side it reports and keeps the lengths.
    void start(float phase) override;

    float mCrossFadeAmount = 0.0f;
    FloatParam mCrossFadeParam;
    BTNode* mBaseNode = nullptr;
    BTNode* mGoalNode = nullptr;
    float mBaseLength_s = 0.0f;
    float mGoalLength_s = 0.0f;
};

} // namespace Vornak::Animation
