/*
 * Steers a gaze and a head rotation towards one target, both worked out in the character's own
 * frame. Each update advances the weight ramp, brings the target into that frame, turns the gaze
 * and sets the target ray before the IK node's update runs, and turns the head last. Fades are
 * only set up by setActive and fadeOut; update carries them out and switches the node off once the
 * weight has come down to 0. Nothing happens until the node has a skeleton and has been switched
 * on.
 */
#include "game/animation/BTLookAtNode.h"

#include <algorithm>
#include <cmath>

#include "base/MathConstants.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/instances/PMeshInstance.h"

namespace Vornak::Animation {

using Plinth::PResult;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Point3;
using Vectormath::Scalar::Aos::Quat;
using Vectormath::Scalar::Aos::Vector3;

namespace {

constexpr float kPi = MathConstants<float>::pi;
constexpr float kTolerance = 0.0001f;
constexpr float kReleaseFade_s = 0.3f;
// The eye in the character's frame, and how far along the gaze the target ray is aimed.
constexpr float kEyeHeight = 2.5f;
constexpr float kGazeReach = 20.0f;
// How far the gaze may tilt from vertical, and turn from straight ahead (-y).
constexpr float kLowestPitch = MathConstants<float>::quarterPi;
// Pitch counts from straight up, so the lowest pitch is the steepest look upwards, 45 degrees
// above level, and this is 45 degrees below level.
constexpr float kHighestPitch = 3.0f * kPi / 4.0f;
constexpr float kWidestYaw = 0.7f * kPi;

// Expects a unit vector. The clamp catches a z that rounding has pushed just past 1, for which
// acos would give NaN.
float pitchOf(const Vector3& direction) { return std::acos(std::clamp(direction.getZ(), -1.0f, 1.0f)); }
float yawOf(const Vector3& direction) { return std::atan2(direction.getX(), -direction.getY()); }

// The angle into (-pi, pi].
float wrapAngle(float angle)
{
    // remainder gives the nearest turn, so 270 degrees becomes -90. It can also return -pi itself,
    // which the next line moves to pi.
    angle = std::remainder(angle, MathConstants<float>::twoPi);
    return angle <= -kPi ? angle + MathConstants<float>::twoPi : angle;
}

// The shortest rotation taking unit vector `from` to unit vector `to`; half a turn about z when
// they are opposite.
Quat shortestRotation(const Vector3& from, const Vector3& to)
{
    const float cosine = dot(from, to);
    // Near opposite vectors both the cross product and 1 + cosine vanish, leaving nothing to
    // normalize. Otherwise they are in the ratio of a half-angle quaternion: at 90 degrees both
    // have length 1, which normalizes to 0.707 and 0.707.
    if (cosine < -1.0f + 1e-6f)
        return Quat(0.0f, 0.0f, 1.0f, 0.0f);
    return normalize(Quat(cross(from, to), 1.0f + cosine));
}

float angleOf(const Quat& rotation) { return 2.0f * std::acos(std::clamp(std::fabs(rotation.getW()), 0.0f, 1.0f)); }

} // namespace

BTLookAtNode::BTLookAtNode()
    : BTIKNode(Plinth::getClassDescriptorFor<BTLookAtNode>()),
      mWeightRamp(FloatParam(&mWeight01, 0.0f, 1.0f), 1.0f, 1.0f, 0.0f)
{
}

void BTLookAtNode::setActive(bool on, float fade_s)
{
    if (on) {
        mPlayingPoses = nullptr;
        mReselect = true;
        mActive = true;
        mGazeDirection = Vector3(0.0f, -1.0f, 0.0f);
        // Without a fade the node shows at once, even after fading out.
        mWeightRamp.set(fade_s > kTolerance ? 0.0f : 1.0f, 1.0f, std::max(fade_s, 0.0f));
        mWeightRamp.start();
    } else if (fade_s > kTolerance) {
        fadeOut(fade_s);
    } else {
        mActive = false;
    }
}

void BTLookAtNode::fadeOut(float fade_s)
{
    // The ramp's end value is its start plus its interval. A fade already under way must not be
    // set again: repeated calls would restart its clock each time and it would never finish.
    const bool headingToZero = mWeightRamp.mStartingValue + mWeightRamp.mInterval <= kTolerance;
    if (!mActive || headingToZero)
        return;
    mWeightRamp.set(mWeight01, 0.0f, fade_s);
    mWeightRamp.start();
}

void BTLookAtNode::setLimits(float headTurnSpeed, float gazeTurnSpeed, float maxHeadAngle)
{
    mHeadTurnSpeed = headTurnSpeed;
    mGazeTurnSpeed = gazeTurnSpeed;
    mMaxHeadAngle = maxHeadAngle;
}

PResult BTLookAtNode::setBones(const char* bone1, const char* bone2, Plinth::PRendering::PMeshInstance* skeleton)
{
    // All checks come before the first write, so a failed call leaves the earlier skeleton and
    // bone indices paired.
    if (!bone1 || !bone2 || !skeleton || !skeleton->m_mesh)
        return Plinth::PE_NULL_POINTER;
    const int32_t first = skeleton->m_mesh->findBoneByName(bone1);
    const int32_t second = skeleton->m_mesh->findBoneByName(bone2);
    if (first < 0 || second < 0)
        return Plinth::PE_NOT_FOUND;
    mSkeleton = skeleton;
    mBoneIndices[0] = first;
    mBoneIndices[1] = second;
    return Plinth::PE_OK;
}

bool BTLookAtNode::onTargetOutside()
{
    if (!mReleaseWhenOutOfRange)
        return true;
    mReselect = false;
    fadeOut(kReleaseFade_s);
    return false;
}

void BTLookAtNode::aimGaze(float dt, const Matrix4& character, const Vector3& target)
{
    const Vector3 eye(0.0f, 0.0f, kEyeHeight);
    const Vector3 toTarget = target - eye;
    if (lengthSqr(toTarget) == 0.0f)
        return;
    const Vector3 wanted = normalize(toTarget);
    const float w = mAimWeight;
    // The aim weight pulls the wanted angles towards level and straight ahead: at 0.5, a pitch of
    // 60 degrees becomes 75 and a yaw of 80 becomes 40.
    const float pitchWanted =
        std::clamp(w * pitchOf(wanted) + (1.0f - w) * MathConstants<float>::halfPi, kLowestPitch, kHighestPitch);
    const float pitchNow = std::clamp(pitchOf(mGazeDirection), kLowestPitch, kHighestPitch);
    const float yawWanted = std::clamp(yawOf(wanted) * w, -kWidestYaw, kWidestYaw);
    const float yawNow = std::clamp(yawOf(mGazeDirection), -kWidestYaw, kWidestYaw);
    const float pitchTurn = pitchWanted - pitchNow;
    const float yawTurn = wrapAngle(yawWanted - yawNow);
    const float turn = std::sqrt(pitchTurn * pitchTurn + yawTurn * yawTurn);
    const float most = mGazeTurnSpeed * dt;
    // One fraction scales both angles, so they arrive together. With turns of 0.3 and 0.4 the
    // whole turn is 0.5; a limit of 0.1 gives the fraction 0.2 and steps of 0.06 and 0.08.
    const float fraction = turn > most ? most / turn : 1.0f;
    const float pitch = pitchNow + pitchTurn * fraction;
    const float yaw = yawNow + yawTurn * fraction;
    mGazeDirection = Vector3(std::sin(pitch) * std::sin(yaw), -std::sin(pitch) * std::cos(yaw), std::cos(pitch));

    const Point3 origin = character * Point3(eye);
    mTargetOrigin = origin;
    // Subtracting the two transformed points cancels the character's position and leaves its
    // rotation and scale in the ray.
    mTargetDirection = character * Point3(eye + mGazeDirection * kGazeReach) - origin;
}

void BTLookAtNode::turnHead(float dt, const Vector3& target)
{
    if (lengthSqr(target) == 0.0f)
        return;
    Quat wanted = shortestRotation(Vector3(0.0f, -1.0f, 0.0f), normalize(target));
    // Keeps the axis and shortens the angle: with a limit of 45 degrees, a target 90 degrees to
    // the side turns the head 45 degrees that way.
    if (angleOf(wanted) > mMaxHeadAngle)
        wanted = Quat::rotation(mMaxHeadAngle, normalize(wanted.getXYZ()));
    // Along the shorter arc.
    float cosine = dot(Vectormath::Scalar::Aos::Vector4(mHeadRotation.getXYZ(), mHeadRotation.getW()),
                       Vectormath::Scalar::Aos::Vector4(wanted.getXYZ(), wanted.getW()));
    // A quaternion and its negative are the same rotation, but blending towards the farther one
    // would take the long way round.
    if (cosine < 0.0f) {
        wanted = Quat(-wanted.getX(), -wanted.getY(), -wanted.getZ(), -wanted.getW());
        cosine = -cosine;
    }
    const float between = 2.0f * std::acos(std::min(cosine, 1.0f));
    if (between <= 0.0f)
        return;
    // At 1 radian per second and a dt of 0.1, a gap of 0.5 radians gives the fraction 0.2. The min
    // stops the head from overshooting.
    const float fraction = std::min(mHeadTurnSpeed * dt, between) / between;
    if (fraction <= kTolerance)
        return;
    const Quat& h = mHeadRotation;
    mHeadRotation = normalize(Quat(h.getX() + (wanted.getX() - h.getX()) * fraction,
                                   h.getY() + (wanted.getY() - h.getY()) * fraction,
                                   h.getZ() + (wanted.getZ() - h.getZ()) * fraction,
                                   h.getW() + (wanted.getW() - h.getW()) * fraction));
}

void BTLookAtNode::update(float dt, BTBlendableClip*& list)
{
    if (!mActive || !mSkeleton)
        return;
    mWeightRamp.update(dt);
    if (mTargetObject)
        mTargetPosition = mTargetObject->getMatrix().getTranslation();
    const Matrix4 character = Plinth::PWorldMatrix::expand(mSkeleton->getLocalToWorldMatrix());
    Matrix4 toCharacter;
    Plinth::inverseAffineMatrix4(toCharacter, character);
    const Vector3 target(toCharacter * Point3(mTargetPosition));
    if (std::fabs(mAimWeight) > kTolerance) {
        aimGaze(dt, character, target);
        BTIKNode::update(dt, list);
    }
    turnHead(dt, target);
    // A fade-in also begins at weight 0, so a low weight alone must not switch the node off; the
    // ramp has to have run its full time as well.
    const bool rampFinished = std::fabs(mWeightRamp.mTimeAccumulator_s - mWeightRamp.mDuration_s) <= kTolerance;
    if (mWeight01 <= kTolerance && rampFinished)
        mActive = false;
}

} // namespace Vornak::Animation
