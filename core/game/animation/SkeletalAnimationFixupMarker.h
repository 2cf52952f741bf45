#pragma once
// Loaded with a character's animation set: once the cluster is in, every clip's mirrored twin (the
// clip's name followed by the tag) drives the normal clip's targets channel for channel, and the
// set binds again.
#include "base/ClusterFixupMarker.h"
#include "engine/core/containers/PString.h"

namespace Plinth::PAnimation {
class PAnimationSet;
}

namespace Vornak::Animation {

class SkeletalAnimationFixupMarker : public ClusterFixupMarker {
public:
    PLINTH_REFLECTED_CLASS(SkeletalAnimationFixupMarker);

    void setAnimationSet(Plinth::PAnimation::PAnimationSet* animationSet) { mAnimationSet = animationSet; }
    // A null text empties the tag.
    void setMirrorClipTag(const char* tag) { mMirroredClipTag.set(tag); }

    // Nothing without a set; otherwise the set's compile result.
    Plinth::PResult fixup(Plinth::PCluster* cluster) override;

    Plinth::PAnimation::PAnimationSet* mAnimationSet = nullptr;
    Plinth::PString mMirroredClipTag;
};

} // namespace Vornak::Animation
