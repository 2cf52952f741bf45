#pragma once
// The only leaf of a blend tree: plays one named clip of the bound animation set, looping or
// once, normal or mirrored (the set's clip of the same name followed by "_m"), with the events
// the game listens for. A clip played once reports its end up the tree once per start.
#include "engine/animation/PTimeController.h"
#include "engine/core/containers/PString.h"
#include "game/animation/BTNode.h"

namespace Vornak::Animation {

class BTAnimationNode : public BTNode {
public:
    PLINTH_REFLECTED_CLASS(BTAnimationNode);

    BTAnimationNode();

    void setAnimationName(const char* name) { mAnimationName.set(name); }
    void setLooping(bool looping) { mIsLooping = looping; }

    void collectPlaybackPhases(PlaybackPhase*& list) override;
    void collectClips(BTBlendableClip*& list) override;
    void setMirrored(bool mirrored, Plinth::PCluster* cluster, Plinth::PAnimation::PAnimationSet* set) override;
    void update(float dt, BTBlendableClip*& list) override;
    void start(float phase) override;
    // PE_NOT_FOUND when the set has no clip of the name, the clip's time-range failure when it
    // has no keys.
    Plinth::PResult bind(Plinth::PAnimation::PAnimationSet* set, Plinth::PCluster* cluster) override;
    BTNode* findNode(int32_t) override { return nullptr; }
    // The record's mask came from a mask node above.
    void forgetOwner() override { mBlendableClip.mMask = nullptr; }

    Plinth::PString mAnimationName;
    // Read by bind: set it before.
    bool mIsLooping = false;
    bool mFinishReported = true;
    Plinth::PAnimation::PTimeIntervalController mTimeIntervalController;
    PlaybackPhase mPlaybackPhase;
    BTBlendableClip mBlendableClip;
    Plinth::PAnimation::PAnimationClip* mNormalClip = nullptr;
    Plinth::PAnimation::PAnimationClip* mMirroredClip = nullptr;
    Plinth::PAnimation::PAnimationEventList* mEventList = nullptr;

private:
    // The clip's time now; only meaningful once bound.
    float getClipTime() const;
};

} // namespace Vornak::Animation
