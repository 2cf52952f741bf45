#pragma once
// A kinematic character: an upright capsule that walks, strafes, turns, jumps, steps over small
// obstacles, slides along walls and pushes the dynamic bodies it runs into, following a scene
// target when placed and writing a display matrix for it after every step.
#include <cstdint>

#include "engine/core/maths/PMatrix.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/physics/PBulletPointer.h"
#include "engine/physics/PPhysicsTypes.h"
#include "engine/scripting/PScriptCallbackHandler.h"

class btDiscreteDynamicsWorld;
class btPairCachingGhostObject;
class btCapsuleShape;

namespace Plinth {
class PWorldMatrix;
namespace PScene {
class PNode;
}
} // namespace Plinth

namespace Plinth::PPhysics {

class PModifiedBulletKinematicCharacterController;
class PPhysicsWorld;

class PPhysicsCharacterControllerBase : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PPhysicsCharacterControllerBase);
    static void reflectRegister();

    PPhysicsCharacterControllerBase();

    float getVelocity() const { return m_velocity; }
    bool getIsOnGround() const { return m_isOnGround; }
    // The target's world matrix (node, else world matrix, else identity).
    Vectormath::Scalar::Aos::Matrix4 getTargetMatrix() const;

    PPhysicsCharacterControllerBase* m_next = nullptr;
    Vectormath::Scalar::Aos::Point3 m_startPosition{0.0f, 0.0f, 0.0f};
    // Radius by the larger of x and z, height by y, and the display matrix.
    Vectormath::Scalar::Aos::Vector3 m_scale{1.0f, 1.0f, 1.0f};
    // Its length is the gravity, its direction "down".
    Vectormath::Scalar::Aos::Vector3 m_gravity{0.0f, -19.6f, 0.0f};
    Vectormath::Scalar::Aos::Vector3 m_desiredVelocity{0.0f, 0.0f, 0.0f};
    // From the capsule frame to the displayed model, and back.
    PMatrix4 m_graphicsOffset;
    PMatrix4 m_invGraphicsOffset;
    PScene::PNode* m_targetNode = nullptr;
    PWorldMatrix* m_targetWorldMatrix = nullptr;
    PPhysicsWorld* m_world = nullptr;
    // Radians about the up axis, added to the facing.
    float m_rotate = 0.0f;
    float m_right = 0.0f;
    float m_forward = 0.0f;
    float m_velocity = 10.0f;
    // Degrees.
    float m_maxSlopeAngle = 60.0f;
    float m_jumpHeight = 1.5f;
    float m_height = 0.8f;
    float m_radius = 0.6f;
    // Radians per second when following m_desiredVelocity.
    float m_turnRate = 5.0f;
    bool m_jump = false;
    bool m_isOnGround = false;
    bool m_steerByVelocity = false;
    // Told when the character pushes a dynamic body or runs into a fixed one, on the physics thread.
    PContactCallback m_contactCallback = nullptr;
    uintptr_t m_contactCallbackUserData = 0;
    // Its entry point is queued with every hit of the character's sweeps.
    PScripting::PScriptCallbackHandler m_scriptHandler;
};

class PPhysicsCharacterControllerBullet : public PPhysicsCharacterControllerBase {
public:
    PLINTH_REFLECTED_CLASS(PPhysicsCharacterControllerBullet);

    PPhysicsCharacterControllerBullet();
    PPhysicsCharacterControllerBullet(const PPhysicsCharacterControllerBullet&) = delete;
    PPhysicsCharacterControllerBullet& operator=(const PPhysicsCharacterControllerBullet&) = delete;
    ~PPhysicsCharacterControllerBullet();

    // Ghost, capsule and Bullet controller; PE_OUT_OF_MEMORY, with nothing kept, when one cannot be
    // had: the controller then stays without Bullet objects and its steps answer PE_NOT_INITIALISED.
    PResult createBulletController();
    PResult attachToBulletWorld(btDiscreteDynamicsWorld* world);
    // Hands this frame's movement to Bullet; the look-at node defaults to the target node.
    PResult stepController(float timeStep, const PScene::PNode* lookAt = nullptr);
    PResult warpToTarget();
    // Moves the target to the point, keeping its axes, and warps there.
    PResult setPosition(const Vectormath::Scalar::Aos::Point3& position);
    void computeFrame(const PScene::PNode* lookAt, Vectormath::Scalar::Aos::Vector3& up,
                      Vectormath::Scalar::Aos::Vector3& forward) const;
    // Turns `current` towards `wanted` by at most m_turnRate * dt; the speed factor falls to 0.2
    // while the two are more than 60 degrees apart.
    Vectormath::Scalar::Aos::Vector3 turnTowards(const Vectormath::Scalar::Aos::Vector3& current,
                                                 const Vectormath::Scalar::Aos::Vector3& wanted, float timeStep,
                                                 float* speedFactor) const;
    void updateTarget() const;
    void setMaxSlopeAngle(float degrees);
    void setGravity(const Vectormath::Scalar::Aos::Vector3& gravity);
    void setJumpHeight(float height);
    // A new capsule of the controller's radius and height scaled so (the radius by the larger of
    // x and z); m_scale stays. Nothing without a capsule.
    void setScale(float x, float y, float z);
    Vectormath::Scalar::Aos::Vector3 getGhostPosition() const;
    void releaseBulletController();

    btDiscreteDynamicsWorld* m_attachedDynamicsWorld = nullptr;
    PBulletPointer<PModifiedBulletKinematicCharacterController> m_bulletController;
    PBulletPointer<btPairCachingGhostObject> m_ghostObject;
    PBulletPointer<btCapsuleShape> m_capsuleShape;
    Vectormath::Scalar::Aos::Matrix4 m_displayMatrix;

    friend class PModifiedBulletKinematicCharacterController;

private:
    // Look-at (eye, eye + forward, up) times the scale and the graphics offset.
    void setDisplayMatrix(const Vectormath::Scalar::Aos::Vector3& eye, const Vectormath::Scalar::Aos::Vector3& forward,
                          const Vectormath::Scalar::Aos::Vector3& up);
};

class PPhysicsCharacterController : public PPhysicsCharacterControllerBullet {
public:
    PLINTH_REFLECTED_CLASS(PPhysicsCharacterController);
};

} // namespace Plinth::PPhysics
