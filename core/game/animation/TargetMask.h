#pragma once
// Per-channel masks. A target mask gives each controller slot of an animation set a weight in
// [0, 1]; an instance is one use of a mask with a strength that fades in and out, and turns the
// mask's weights into the effective ones: 1 - (1 - weight) x strength, so that strength 0 masks
// nothing and strength 1 applies the mask as it is. Masks are shared; each character uses its own
// instances.
#include <cstdint>

#include "base/TimedParam.h"
#include "engine/core/containers/PArray.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Plinth {
class PCluster;
}

namespace Plinth::PAnimation {
class PAnimationSet;
}

namespace Vornak::Animation {

class TargetMask : public Plinth::PBase {
public:
    PLINTH_REFLECTED_CLASS(TargetMask);

    // One weight of 1.0 per slot of the set (its compiled slot list). PE_OUT_OF_MEMORY leaves the
    // mask as it was.
    Plinth::PResult initialize(Plinth::PAnimation::PAnimationSet* set);
    // Which slots setBoneWeight touches, by the kind of their channel: rotations, or every other kind.
    static constexpr uint32_t kOtherKinds = 1;
    static constexpr uint32_t kRotationKind = 2;
    static constexpr uint32_t kAllKinds = kOtherKinds | kRotationKind;
    // Weighs every slot of a selected kind whose target is the bone (a joint of the skeleton the
    // set's clips animate); a bone no slot targets changes nothing. PE_NOT_INITIALISED without a set.
    Plinth::PResult setBoneWeight(int32_t boneIndex, float weight, uint32_t kinds);

    Plinth::PAnimation::PAnimationSet* mAnimationSet = nullptr;
    Plinth::PArray<float, 4> mSlotWeights;
};

class TargetMaskInstance : public Plinth::PBase {
public:
    PLINTH_REFLECTED_CLASS(TargetMaskInstance);

    // Uses the mask at strength 0: sizes the output weights to the mask's and makes, in the cluster,
    // the stopped ramp that moves the strength. PE_OUT_OF_MEMORY when either cannot be had; the
    // instance is then left as it was.
    Plinth::PResult initialize(TargetMask* mask, Plinth::PCluster* cluster);
    // Recomputes the output weights from the mask's weights and the strength (as many as both
    // arrays hold).
    void update();
    // Ramp the strength from its current value to 1 or to 0 over the duration; the ramp is
    // advanced with the cluster's other timed parameters. Nothing without a ramp.
    void fadeIn(float duration_s) { fadeTo(1.0f, duration_s); }
    void fadeOut(float duration_s) { fadeTo(0.0f, duration_s); }
    // The ramp, which writes the strength, leaves its cluster: for an instance that goes before
    // the cluster. The strength then stays where it is.
    void releaseRamp();

    Plinth::PCluster* mCluster = nullptr;
    TargetMask* mTargetMask = nullptr;
    float mMaskWeight = 0.0f;
    Plinth::PArray<float, 4> mOutputSlotWeights;
    TimedLinearFloatParam* mTimedFloatParam = nullptr;

private:
    void fadeTo(float strength, float duration_s);
};

} // namespace Vornak::Animation
