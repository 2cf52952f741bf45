#pragma once
// Crossfades between two nodes. The plain crossfade blends a base node into a goal node by a value
// in [0, 1] (state-machine transitions run on one); the synchronised crossfade does the same for two
// cyclic motions of different lengths and stretches both so that their cycles stay aligned.
// Owners and embedding nodes write the base, the goal and the value (through the param).
#include <array>

#include "base/TweakableParam.h"
#include "game/animation/BTNode.h"

namespace Vornak::Animation {

// The operations that go to the base, then the goal, shared by both crossfades; absent sides are
// skipped. Holds no data, so that each kind keeps its members in its own order.
template <class Derived>
class BTBaseGoalNode : public BTNode {
public:
    void collectPlaybackPhases(PlaybackPhase*& list) override { collectPlaybackPhasesOf(children(), list); }
    void collectClips(BTBlendableClip*& list) override { collectClipsOf(children(), list); }
    void setMirrored(bool mirrored, Plinth::PCluster* cluster, Plinth::PAnimation::PAnimationSet* set) override
    {
        setMirroredOf(children(), mirrored, cluster, set);
    }
    Plinth::PResult bind(Plinth::PAnimation::PAnimationSet* set, Plinth::PCluster* cluster) override
    {
        return bindAll(children(), set, cluster);
    }
    BTNode* findNode(int32_t id) override { return findNodeIn(children(), id); }

protected:
    using BTNode::BTNode;

private:
    std::array<BTNode*, 2> children() const
    {
        const Derived& self = static_cast<const Derived&>(*this);
        return {self.mBaseNode, self.mGoalNode};
    }
};

class BTCrossfadeNode : public BTBaseGoalNode<BTCrossfadeNode> {
public:
    PLINTH_REFLECTED_CLASS(BTCrossfadeNode);

    BTCrossfadeNode();

    void update(float dt, BTBlendableClip*& list) override;
    // Starts only the goal: the base fades out from where it is.
    void start(float phase) override;

    float mCrossFadeValue = 0.0f;
    FloatParam mCrossFadeParam;
    BTNode* mBaseNode = nullptr;
    BTNode* mGoalNode = nullptr;
};

class BTSynchedCrossfadeNode : public BTBaseGoalNode<BTSynchedCrossfadeNode> {
public:
    PLINTH_REFLECTED_CLASS(BTSynchedCrossfadeNode);

    BTSynchedCrossfadeNode();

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
