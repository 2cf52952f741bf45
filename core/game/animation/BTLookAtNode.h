#pragma once
// Turns a character's gaze towards a moving target at limited angular speeds, reaches along the
// gaze with the pose blend of the IK node, and keeps a rotation for the head that turns towards
// the target within an angle limit. It fades its own weight in and out.
#include "base/MathConstants.h"
#include "base/TimedParam.h"
#include "game/animation/BTIKNode.h"

namespace Plinth {
class PWorldMatrix;
}
namespace Plinth::PRendering {
class PMeshInstance;
}

namespace Vornak::Animation {

class BTLookAtNode : public BTIKNode {
public:
    PLINTH_REFLECTED_CLASS(BTLookAtNode);

    BTLookAtNode();

    // On: poses are chosen afresh, the gaze starts straight ahead, and the weight ramps from 0 to
    // 1 over the fade (or is 1 at once). Off: the weight ramps to 0 over the fade, unless it
    // heads there already; without a fade the node stops at once.
    void setActive(bool on, float fade_s);
    // Its translation becomes the target position on every update; null keeps the last one.
    void setTarget(const Plinth::PWorldMatrix* target) { mTargetObject = target; }
    void setLimits(float headTurnSpeed, float gazeTurnSpeed, float maxHeadAngle);
    // Stores the skeleton with the joints of both names: PE_NULL_POINTER for a null name or
    // skeleton, PE_NOT_FOUND for a name the skeleton's mesh does not have; nothing changes then.
    Plinth::PResult setBones(const char* bone1, const char* bone2, Plinth::PRendering::PMeshInstance* skeleton);

    // Without release-when-out-of-range the nearest edge blends; with it the poses stay and the
    // weight fades out over 0.3 s.
    bool onTargetOutside() override;
    // Nothing while inactive or without a skeleton.
    void update(float dt, BTBlendableClip*& list) override;
    // The target goes with the attachment.
    void forgetOwner() override
    {
        mTargetObject = nullptr;
        BTIKNode::forgetOwner();
    }

    float mAimWeight = 1.0f;
    Vectormath::Scalar::Aos::Vector3 mTargetPosition{0.0f, 0.0f, 0.0f};
    const Plinth::PWorldMatrix* mTargetObject = nullptr;
    float mHeadTurnSpeed = 1.0f;
    float mGazeTurnSpeed = 1.0f;
    float mMaxHeadAngle = MathConstants<float>::quarterPi;
    int32_t mBoneIndices[2] = {-1, -1};
    Plinth::PRendering::PMeshInstance* mSkeleton = nullptr;
    TimedLinearFloatParam mWeightRamp;
    Vectormath::Scalar::Aos::Quat mHeadRotation = Vectormath::Scalar::Aos::Quat::identity();
    bool mActive = false;
    bool mReleaseWhenOutOfRange = false;
    Vectormath::Scalar::Aos::Vector3 mGazeDirection{0.0f, 0.0f, 0.0f};

private:
    // Ramps the weight from where it is to 0, unless a ramp heads there already.
    void fadeOut(float fade_s);
    // Turns the gaze towards the target (in the character's frame) and aims the target ray along it.
    void aimGaze(float dt, const Vectormath::Scalar::Aos::Matrix4& character,
                 const Vectormath::Scalar::Aos::Vector3& target);
    void turnHead(float dt, const Vectormath::Scalar::Aos::Vector3& target);
};

} // namespace Vornak::Animation
