#pragma once
// A walking character as one dynamic Bullet body, an upright cylinder that floats `stepHeight`
// above its feet. It is steered by velocity: every physics sub-step it probes the ground under
// itself, eases (or snaps) onto it, accelerates towards a desired velocity, turns towards a
// desired facing and can follow a path. Its forward direction is the body's local -y axis.
// The sub-step runs on the thread that steps the world; everything else belongs to the main
// thread, between the scheduling thread's dispatch and its kick.
#include <cstdint>

#include "engine/core/containers/PSimpleList.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/maths/Vectormath.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/physics/PPhysicsModel.h"
#include "engine/physics/PPhysicsRigidBody.h"
#include "engine/physics/PPhysicsShape.h"
#include "game/physics/MotionParameters.h"
#include "game/physics/MotionState.h"
#include "game/physics/PathProvider.h"

namespace Plinth::PPhysics {
class PPhysicsMaterial;
class PPhysicsWorld;
} // namespace Plinth::PPhysics

namespace Vornak::Physics {

class PhysicsWorldHook;

class CharacterController : public Plinth::PBase, public Plinth::PSimpleListElement<CharacterController> {
public:
    PLINTH_REFLECTED_CLASS(CharacterController);
    // Clusters build a controller in its full default state.
    static CharacterController* reflectConstruct(void* place);

    using Vector2 = Vectormath::Scalar::Aos::Vector2;
    using Vector3 = Vectormath::Scalar::Aos::Vector3;

    CharacterController();
    // Leaves the hook that steps it and the world its body is in.
    virtual ~CharacterController();
    CharacterController(const CharacterController&) = delete;
    CharacterController& operator=(const CharacterController&) = delete;

    // Reshapes the body; a body already in a world is rebuilt there with its pose and velocity.
    Plinth::PResult setDimensions(float radius, float height, float stepHeight);
    // Puts the body into the hook's world, upright and without world gravity. PE_NOT_INITIALISED
    // when the body has no physics material. The hook is not told: see `PhysicsWorldHook::addController`.
    Plinth::PResult addToWorld(PhysicsWorldHook& hook);
    // Takes the body out of the world it was added to; nothing when it is in none.
    void removeFromWorld();
    void setEnabled(bool enabled);
    void setCollisionGroup(uint8_t group);
    void setMaterial(Plinth::PPhysics::PPhysicsMaterial* material);
    void setAnimator(CharacterAnimator* animator) { mAnimator = animator; }

    // Places the feet at `foot` facing `facing` ((1, 0) for a zero facing) with the given
    // velocities (only the angular z is used); answers the animator's result, PE_OK without one.
    Plinth::PResult setTransformAndVelocity(const Vector3& foot, const Vector2& facing, bool snap,
                                            const Vector3& linearVelocity, const Vector3& angularVelocity,
                                            bool keepDesiredFacing);
    // Stops path following and motion and places the feet.
    void warp(const Vector3& foot, const Vector2& facing, bool snap);
    // Moves by (dx, dy) in the body's own frame and turns by dYaw radians, then stands still
    // facing the new forward.
    void moveLocal(float dx, float dy, float dYaw);

    void followPath(PathProvider* provider, bool placeAtStart);
    void clearPath() { mPathProvider = nullptr; }
    bool isFollowingPath() const { return mPathProvider != nullptr; }
    // True once the provider is exhausted and the feet are within `tolerance` of the last point
    // horizontally and within `stepHeight` vertically.
    bool hasReachedEndOfPath(float tolerance) const;
    bool isInWorld() const;

    // As a fraction of the active maximum speed: length 1 is full speed.
    void setDesiredVelocity(const Vector2& velocity) { mDesiredVelocity = velocity; }
    void clearDesiredVelocity() { mDesiredVelocity = Vector2(0.0f, 0.0f); }
    // Ignored for a zero vector.
    void setDesiredFacing(const Vector2& facing);
    void moveTowards(float targetX, float targetY, float speedFraction, bool alsoFace);

    Vector2 getPosition2d() const;
    Vector3 getFootPosition() const;
    Vector2 getForward2d() const;
    Vector3 getForward3d() const;
    // The body's orientation.
    Vectormath::Scalar::Aos::Quat getRotation() const;
    float getSpeed2d() const;
    // The horizontal speed over the nominal maximum, clamped to [0, 1].
    float getSpeedFraction() const;
    // Unsigned angle between the reference (velocity or forward) and the direction to the target.
    float getHeadingToTarget(float targetX, float targetY, bool useVelocity) const;
    // 0.5 straight ahead, towards 0 to the left and 1 to the right, reaching them at `maxAngle`.
    float getTurnFraction(float targetX, float targetY, float maxAngle, bool invert, bool useVelocity) const;

    void setProfiles(const MotionParameters& nominal, const MotionParameters& active);
    void restoreSpeedProfile();
    void restoreFacingBlend();
    MotionParameters& getActiveProfile() { return mActiveProfile; }
    const MotionParameters& getNominalProfile() const { return mNominalProfile; }

    // Travel estimates from the nominal profile with its maximum speed scaled by k; c is the
    // current speed on the same scale as k.
    float timeAtCruiseSpeed(float distance, float k) const;
    float timeToCover(float distance, float k) const;
    float timeToCover(float distance, float k, float c) const;
    float distanceCovered(float time_s, float k) const;
    float distanceCovered(float time_s, float k, float c) const;

    // One physics sub-step of length h, on the stepping thread.
    void step(float h, Plinth::PPhysics::PPhysicsWorld& world);

    // Ground probes per frame beyond the forced ones; 0 is unlimited. The count is reset by the
    // world at the start of every frame.
    static void setGroundProbeLimit(uint32_t limit);
    static void resetGroundProbeCount();
    static uint32_t getGroundProbeCount();

    float getRadius() const { return mRadius; }
    float getHeight() const { return mHeight; }
    float getStepHeight() const { return mStepHeight; }
    Vector2 getDesiredVelocity() const { return mDesiredVelocity; }
    Vector2 getDesiredFacing() const { return mDesiredFacing; }
    Vector3 getVelocity() const { return mVelocity; }
    float getAngularVelocity() const { return mAngularVelocity; }
    float getGroundHeight() const { return mGroundHeight; }
    const PathPoint& getSegmentEnd() const { return mSegmentEnd; }
    Plinth::PPhysics::PPhysicsRigidBody& getBody() { return mBody; }
    const MotionState& getMotionState() const { return mMotionState; }

private:
    friend class PhysicsWorldHook;

    float footOffset() const { return 0.5f * mStepHeight + 0.5f * mHeight; }
    // Upright, no world gravity: what the body needs each time Bullet builds it anew.
    void prepareBulletBody();
    void writeTransform(const btTransform& transform);
    void probeGround(Plinth::PPhysics::PPhysicsWorld& world);
    // Bullet's pose of the body once it is built, else the last placement.
    const btTransform& bodyTransform() const;
    void followPathStep(float h);
    Vector2 accelerate(float h) const;
    float turn(const Vector2& newVelocity, float h) const;
    void interpolateCarrot(PathPoint& carrot) const;

    PhysicsWorldHook* mHook = nullptr;
    float mRadius = 1.0f;
    float mHeight = 2.0f;
    float mStepHeight = 0.5f;
    MotionParameters mNominalProfile;
    MotionParameters mActiveProfile;
    CharacterAnimator* mAnimator = nullptr;
    Plinth::PPhysics::PPhysicsModel mPhysicsNode;
    Plinth::PPhysics::PPhysicsSphere mProbeSphere;
    Plinth::PPhysics::PPhysicsCylinder mBodyShape;
    Plinth::PPhysics::PPhysicsRigidBody mBody;
    MotionState mMotionState;
    PathProvider* mPathProvider = nullptr;
    PathPoint mSegmentStart;
    PathPoint mSegmentEnd;
    float mSegmentLength = 0.0f;
    float mSegmentProgress = 0.0f;
    Vector2 mDesiredVelocity{0.0f, 0.0f};
    Vector2 mDesiredFacing{1.0f, 0.0f};
    Vector3 mVelocity{0.0f, 0.0f, 0.0f};
    float mAngularVelocity = 0.0f;
    Vector2 mLastProbePosition{3.4028235e38f, 3.4028235e38f};
    float mGroundHeight = 0.0f;
    bool mSnapToGround = true;
};

} // namespace Vornak::Physics
