/*
 * Couples a physics character controller to an animated character in two directions. In update the
 * controller leads, and the scene node and the speed parameter follow it; in followPelvis the
 * animated pelvis leads and the controller is moved to it. update records the pelvis matrix and
 * the time step in two parallel rings, from which followPelvis estimates velocities. The rings are
 * sized by prepareController, and both methods leave them alone until their size is right.
 */
#include "game/CharacterComponent.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world/PWorldMatrix.h"
#include "engine/physics/PPhysicsWorld.h"
#include "engine/scene/PNode.h"
#include "game/ComponentClassDescriptor.h"
#include "game/physics/CharacterController.h"
#include "game/physics/PhysicsWorldHook.h"

using Plinth::PMatrix4x3;
using Plinth::PResult;
using Vectormath::Scalar::Aos::Matrix3;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Quat;
using Vectormath::Scalar::Aos::Vector2;
using Vectormath::Scalar::Aos::Vector3;

namespace Vornak::Game {

PLINTH_CLASS_DESCRIPTOR(sCharacterComponentClass,
                        ComponentClassDescriptor<CharacterComponent, PauseableComponent,
                                                 Plinth::PClassDescriptorWithoutDefaultConstructor, 16>(
                            "CharacterComponent"));

namespace {

// The frames over which followPelvis estimates the pelvis velocity.
constexpr uint32_t kFollowFrames = 3;
// Below this time difference the estimate gives no velocity.
constexpr float kMinimumSpan_s = 1e-4f;
// Where the controller's body stands relative to the animated pelvis.
constexpr float kPelvisBackOffset = 0.0535f;
constexpr float kPelvisHeight = 0.6836f;
constexpr float kMaximumFollowSpeed01 = 10.0f;

// The velocities that carry one pose into a later one over the span.
void estimateVelocities(const PositionRotation& from, const PositionRotation& to, float span_s, Vector3& velocity,
                        Vector3& angularVelocity)
{
    // A span near zero would make the divisions below explode, so both velocities become zero
    // instead.
    if (span_s < kMinimumSpan_s) {
        velocity = Vector3(0.0f, 0.0f, 0.0f);
        angularVelocity = Vector3(0.0f, 0.0f, 0.0f);
        return;
    }
    velocity = (to.mPosition - from.mPosition) * (1.0f / span_s);
    // The rotation that takes `from` to `to`. The conjugate stands in for the inverse, which holds
    // for unit quaternions only.
    Quat delta = to.mRotation * conj(from.mRotation);
    // The shorter way round.
    if (delta.getW() < 0.0f)
        delta = Quat(-delta.getX(), -delta.getY(), -delta.getZ(), -delta.getW());
    const Vector3 axis(delta.getX(), delta.getY(), delta.getZ());
    const float sine = length(axis);
    // With almost no rotation there is no usable axis, and the division by sine below must not see
    // zero.
    if (sine < 1e-6f) {
        angularVelocity = Vector3(0.0f, 0.0f, 0.0f);
        return;
    }
    // A unit quaternion holds the sine and cosine of half the angle, hence the factor 2: for a
    // quarter turn both are 0.7071, atan2 gives 0.7854 and the angle is 1.5708.
    const float angle = 2.0f * std::atan2(sine, std::min(delta.getW(), 1.0f));
    // The axis has length sine, so dividing by sine normalises it. A quarter turn over 0.05 s
    // gives about 31.4 rad/s.
    angularVelocity = axis * (angle / (sine * span_s));
}

} // namespace

CharacterComponent::CharacterComponent() : mSpeed01Param(&mSpeed01) { initialiseBase(sCharacterComponentClass); }

CharacterComponent::~CharacterComponent() = default;

PResult CharacterComponent::prepareController()
{
    if (!mCharacterController || !mPhysicsWorldHook)
        return Plinth::PE_NOT_INITIALISED;
    // Both rings are sized before the controller enters the world, so a failed resize leaves it
    // outside.
    if (const PResult result = mPelvisHistory.resize(kHistorySize))
        return result;
    if (const PResult result = mStepHistory.resize(kHistorySize))
        return result;
    return mCharacterController->addToWorld(*mPhysicsWorldHook);
}

void CharacterComponent::update(float dt)
{
    if (isPaused() || !mCharacterController)
        return;
    placeNode();
    // Advanced before the write, so between updates the index names the newest slot, as
    // followPelvis expects.
    ++mHistoryIndex;
    if (mPelvisHistory.getCount() == kHistorySize) {
        const uint32_t slot = mHistoryIndex % kHistorySize;
        // Without a pelvis the slot still gets a matrix, which keeps the two rings in step.
        mPelvisHistory[slot] = mPelvis ? mPelvis->getMatrix() : PMatrix4x3::identity();
        mStepHistory[slot] = dt;
    }
    ++mSamples;
    const Vector3 velocity = mCharacterController->getVelocity();
    // Only horizontal speed counts; z is left out, so falling or rising does not raise the ratio.
    const float ratio = std::sqrt(velocity.getX() * velocity.getX() + velocity.getY() * velocity.getY()) /
                        mReferenceSpeed;
    // Limits how fast the parameter moves: if the rise rate were 5 per second, a step of 0.02 s
    // could add at most 0.1.
    const float change = std::clamp(ratio - mSpeed01, -kSpeedFallPerSecond * dt, kSpeedRisePerSecond * dt);
    mSpeed01Param.set(mSpeed01 + change);
}

PResult CharacterComponent::onPlaced()
{
    // Old ring entries stay but go unused until enough new ones exist, so no velocity is estimated
    // across the jump to the new place.
    mSamples = 0;
    placeNode();
    return Plinth::PE_OK;
}

void CharacterComponent::placeNode()
{
    if (!mSceneNode || !mCharacterController)
        return;
    const Matrix4 world(Matrix3(mCharacterController->getRotation()), mCharacterController->getFootPosition());
    mSceneNode->setMatricesForWorldMatrix(Plinth::PMatrix4(world));
}

void CharacterComponent::followPelvis(Vector3& velocity, Vector3& angularVelocity)
{
    if (!mCharacterController)
        return;
    const Matrix4 pelvis = mPelvis ? mPelvis->getMatrix4() : Matrix4::identity();
    // More than three samples are needed: the newest slot and the three before it. Until then the
    // caller's velocities pass through unchanged.
    if (mSamples > kFollowFrames && mPelvisHistory.getCount() == kHistorySize) {
        // Adding kHistorySize first keeps the unsigned subtraction from wrapping: with a size of 8
        // and index 1, (1 + 8 - 3) % 8 is slot 6.
        const uint32_t back = (mHistoryIndex + kHistorySize - kFollowFrames) % kHistorySize;
        float span_s = 0.0f;
        // Each slot's step leads up to that slot, so the newest three steps span the time from
        // slot `back` to the newest.
        for (uint32_t i = 0; i < kFollowFrames; ++i)
            span_s += mStepHistory[(mHistoryIndex + kHistorySize - i) % kHistorySize];
        TransformToPositionRotation(mVelocityEstimator, 0, mPelvisHistory[back].toMatrix4());
        PositionRotation now;
        TransformToPositionRotation(now, 0, pelvis);
        estimateVelocities(mVelocityEstimator, now, span_s, velocity, angularVelocity);
    }
    const Vector2 facing = mCharacterController->getForward2d();
    const Vector3 at = pelvis.getTranslation();
    // Facing (0, 1) with the pelvis at (2, 5, 1) gives the target (2, 4.9465, 0.3164).
    const Vector3 target(at.getX() - kPelvisBackOffset * facing.getX(), at.getY() - kPelvisBackOffset * facing.getY(),
                         at.getZ() - kPelvisHeight);
    mCharacterController->setTransformAndVelocity(target, facing * -1.0f, false, velocity, angularVelocity, false);
    // Set directly, without the rate limits that update applies.
    mSpeed01Param.set(std::clamp(mCharacterController->getSpeed2d() / mReferenceSpeed, 0.0f, kMaximumFollowSpeed01));
}

void CharacterComponent::release()
{
    if (!mCharacterController || !mPhysicsWorldHook)
        return;
    // Undoes registerController, and the next line undoes prepareController's addToWorld.
    mPhysicsWorldHook->removeController(*mCharacterController);
    mCharacterController->removeFromWorld();
}

void CharacterComponent::setSpeedParameter(const FloatParam& parameter, float referenceSpeed)
{
    mSpeed01Param.mValue = parameter.mValue;
    mSpeed01Param.mMinBounds = parameter.mMinBounds;
    mSpeed01Param.mMaxBounds = parameter.mMaxBounds;
    // Divides the speed in update and followPelvis, so it must not be zero.
    mReferenceSpeed = referenceSpeed;
}

PResult CharacterComponent::registerController()
{
    if (!mCharacterController || !mPhysicsWorldHook)
        return Plinth::PE_NOT_INITIALISED;
    mPhysicsWorldHook->addController(*mCharacterController);
    return Plinth::PE_OK;
}

Vector3 CharacterComponent::getMotionPosition() const
{
    // The live pelvis wins; the stored position is only the fallback.
    return mPelvis ? mPelvis->getMatrix().getTranslation() : mMotionPosition;
}

Vector3 CharacterComponent::getControllerPosition() const
{
    return mCharacterController ? mCharacterController->getFootPosition() : mControllerPosition;
}

} // namespace Vornak::Game
