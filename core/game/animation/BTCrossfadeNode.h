#pragma once
// Crossfades between two nodes. The plain crossfade blends a base node into a goal node by a value
// in [0, 1] (state-machine transitions run on one); the synchronised crossfade does the same for two
// cyclic motions of different lengths and stretches both so that their cycles stay aligned.
// Owners and embedding nodes write the base, the goal and the value (through the param).
#include <array>

#include "base/TweakableParam.h"
#include "game/animation/BTNode.h"

namespace Vornak::Animation {

class BTCrossfadeNode : public BTNode {
public:
    PLINTH_REFLECTED_CLASS(BTCrossfadeNode);

    BTCrossfadeNode();

    void collectPlaybackPhases(PlaybackPhase*& list) override { collectPlaybackPhasesOf(children(), list); }
    void collectClips(BTBlendableClip*& list) override { collectClipsOf(children(), list); }
    void setMirrored(bool mirrored, Plinth::PCluster* cluster, Plinth::PAnimation::PAnimationSet* set) override
    {
        setMirroredOf(children(), mirrored, cluster, set);
    }
    void update(float dt, BTBlendableClip*& list) override;
    // Starts only the goal: the base fades out from where it is.
    void start(float phase) override;
    Plinth::PResult bind(Plinth::PAnimation::PAnimationSet* set, Plinth::PCluster* cluster) override
    {
        return bindAll(children(), set, cluster);
    }
    BTNode* findNode(int32_t id) override { return findNodeIn(children(), id); }

    float mCrossFadeValue = 0.0f;
    FloatParam mCrossFadeParam;
    BTNode* mBaseNode = nullptr;
    BTNode* mGoalNode = nullptr;

private:
    std::array<BTNode*, 2> children() const { return {mBaseNode, mGoalNode}; }
};

class BTSynchedCrossfadeNode : public BTNode {
public:
    PLINTH_REFLECTED_CLASS(BTSynchedCrossfadeNode);

    BTSynchedCrossfadeNode();

    void collectPlaybackPhases(PlaybackPhase*& list) override { collectPlaybackPhasesOf(children(), list); }
    void collectClips(BTBlendableClip*& list) override { collectClipsOf(children(), list); }
    void setMirrored(bool mirrored, Plinth::PCluster* cluster, Plinth::PAnimation::PAnimationSet* set) override
    {
        setMirroredOf(children(), mirrored, cluster, set);
    }
    // Nothing without both a base and a goal.
    void update(float dt, BTBlendableClip*& list) override;
    // Samples both cycle lengths and starts both children at the base's current phase; the
    // argument is not used. Without a playing clip on either side it reports and keeps the lengths.
    void start(float phase) override;
    Plinth::PResult bind(Plinth::PAnimation::PAnimationSet* set, Plinth::PCluster* cluster) override
    {
        return bindAll(children(), set, cluster);
    }
    BTNode* findNode(int32_t id) override { return findNodeIn(children(), id); }

    float mCrossFadeAmount = 0.0f;
    FloatParam mCrossFadeParam;
    BTNode* mBaseNode = nullptr;
    BTNode* mGoalNode = nullptr;
    float mBaseLength_s = 0.0f;
    float mGoalLength_s = 0.0f;

private:
    std::array<BTNode*, 2> children() const { return {mBaseNode, mGoalNode}; }
};

} // namespace Vornak::Animation
