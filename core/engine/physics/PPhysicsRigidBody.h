#pragma once
// A moving or fixed object: its shapes combined into one Bullet compound, a mass, a body type, a
// collision group, an initial pose and velocities, damping, a material and the scene object it
// drives (dynamic) or follows (kinematic). The Bullet body is built when the body first enters a
// world and kept in step with these fields.
#include <cstdint>

#include "engine/core/containers/PSharray.h"
#include "engine/core/maths/PMatrix.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/physics/PBulletPointer.h"
#include "engine/physics/PPhysicsTypes.h"
#include "engine/scripting/PScriptCallbackHandler.h"

class btRigidBody;
class btCompoundShape;
class btMotionState;

namespace Plinth {
class PWorldMatrix;
namespace PScene {
class PNode;
}
} // namespace Plinth

namespace Vornak::Physics {
class RigidBodyMetadata;
} // namespace Vornak::Physics

namespace Plinth::PPhysics {

class PPhysicsMaterial;
class PPhysicsModel;
class PPhysicsRigidBody;
class PPhysicsShape;

class PPhysicsRigidBodyBase : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PPhysicsRigidBodyBase);
    static void reflectRegister();

    PPhysicsRigidBodyBase();

    // Writes the initial pose, without scale, into the target world matrix; PE_INSUFFICIENT_INFORMATION
    // without one.
    PResult resetWorldMatrixToInitialState();
    // Takes the initial pose and the scale from the target (node, else world matrix, else identity).
    void updateInitialTransformation();
    void setInitialPosition(const Vectormath::Scalar::Aos::Vector3& position) { m_initialPosition = position; }
    void setInitialOrientation(const Vectormath::Scalar::Aos::Quat& orientation) { m_initialOrientation = orientation; }
    float getMass() const { return m_mass; }
    PScene::PNode* getTargetNode() const { return m_targetNode; }
    PWorldMatrix* getTargetWorldMatrix() const { return m_targetWorldMatrix; }
    int32_t getUserId() const { return m_userId; }
    bool isEnabledField() const { return m_enabled; }
    // Stores the material only; a built Bullet body keeps its friction until it is rebuilt.
    void setMaterialField(PPhysicsMaterial* material) { m_material = material; }
    // The world matrix of the target: the node's world matrix object when it has one, else the
    // product of its local chain; else the target world matrix. False without any target.
    bool getTargetMatrix(Vectormath::Scalar::Aos::Matrix4& out) const;

    PPhysicsRigidBody* m_next = nullptr;
    PMatrix4x3 m_massFrameTransform;
    Vectormath::Scalar::Aos::Vector3 m_initialPosition{0.0f, 0.0f, 0.0f};
    Vectormath::Scalar::Aos::Quat m_initialOrientation{0.0f, 0.0f, 0.0f, 1.0f};
    // All zero: the compound computes the inertia.
    Vectormath::Scalar::Aos::Vector3 m_inertiaTensor{0.0f, 0.0f, 0.0f};
    Vectormath::Scalar::Aos::Vector3 m_initialLinearVelocity{0.0f, 0.0f, 0.0f};
    Vectormath::Scalar::Aos::Vector3 m_initialAngularVelocity{0.0f, 0.0f, 0.0f};
    Vectormath::Scalar::Aos::Vector3 m_scale{1.0f, 1.0f, 1.0f};
    PPhysicsMaterial* m_material = nullptr;
    PScene::PNode* m_targetNode = nullptr;
    PWorldMatrix* m_targetWorldMatrix = nullptr;
    PSharray<PPhysicsShape*> m_shapes;
    float m_linearDamping = 0.5f;
    float m_angularDamping = 0.5f;
    PPhysicsModel* m_model = nullptr;
    PPhysicsRigidBody* m_nextKinematicRigidBody = nullptr;
    // 15 until the first type change picks the group from the type.
    uint8_t m_collisionGroup = kCollisionGroupAll;
    float m_mass = 0.0f;
    uint8_t m_rigidBodyType = PE_RIGIDBODYTYPE_STATIC;
    bool m_enabled = true;
    PContactCallback m_contactCallback = nullptr;
    uintptr_t m_contactCallbackUserData = 0;
    // The script entry point told of the body's new contacts.
    PScripting::PScriptCallbackHandler m_scriptHandler;
    int32_t m_userId = 0;
    // The game's contact sources for this body; null: its contacts raise no collision events. Not owned.
    Vornak::Physics::RigidBodyMetadata* m_metadata = nullptr;
};

class PPhysicsRigidBodyBullet : public PPhysicsRigidBodyBase {
public:
    PLINTH_REFLECTED_CLASS(PPhysicsRigidBodyBullet);

    PPhysicsRigidBodyBullet() = default;
    // A copy has no Bullet objects of its own yet; it builds them when it enters a world.
    PPhysicsRigidBodyBullet(const PPhysicsRigidBodyBullet&) = default;
    // The destination leaves its world and drops its Bullet objects before taking the fields.
    PPhysicsRigidBodyBullet& operator=(const PPhysicsRigidBodyBullet& other);
    ~PPhysicsRigidBodyBullet();

    // Builds the compound and the Bullet body when missing: PE_OK, PE_UNKNOWN_ERROR without a material,
    // PE_RESOURCE_UNAVAILABLE when Bullet storage runs out, or a shape's failure.
    PResult createBulletBody();
    PResult setEnabled(bool enabled, bool current);
    PResult enable() { return setEnabled(true, m_enabled); }
    PResult disable() { return setEnabled(false, m_enabled); }
    bool isEnabled() const { return m_enabled; }
    // Takes the Bullet body out of its world and puts it back with its current group and mask.
    void reinsertIntoWorld();
    // Back to the initial pose and velocities; with rescale the children's scaling is redone too.
    PResult syncToBullet(bool rescale);
    PResult reset() { return syncToBullet(true); }
    // Rewrites the Bullet flags and activation for the type; PE_UNKNOWN_ERROR for an unknown type.
    PResult applyRigidBodyType(int32_t type);
    // applyRigidBodyType, the world's kinematic list and m_rigidBodyType.
    PResult setRigidBodyType(int32_t type);
    PResult changeRigidBodyTypeToStatic() { return setRigidBodyType(PE_RIGIDBODYTYPE_STATIC); }
    PResult changeRigidBodyTypeToDynamic() { return setRigidBodyType(PE_RIGIDBODYTYPE_DYNAMIC); }
    PResult changeRigidBodyTypeToKinematic() { return setRigidBodyType(PE_RIGIDBODYTYPE_KINEMATIC); }
    PResult setMass(float mass);
    // Stores the material and copies its values into a built Bullet body.
    void setMaterial(PPhysicsMaterial* material);
    void setLinearDamping(float damping);
    void setAngularDamping(float damping);
    void setMassFrameTransform(const PMatrix4x3& frame);
    // The node's axis lengths (times the parent matrix's, when the node has a parent) become m_scale.
    void setTargetNode(PScene::PNode* node, const Vectormath::Scalar::Aos::Matrix4* parentMatrix = nullptr);
    void setMotionState(btMotionState* motionState) { m_motionState = motionState; }
    void applyLinearImpulse(const Vectormath::Scalar::Aos::Vector3& impulse);
    void applyAngularImpulse(const Vectormath::Scalar::Aos::Vector3& impulse);
    Vectormath::Scalar::Aos::Vector3 getLinearVelocity() const;
    Vectormath::Scalar::Aos::Vector3 getAngularVelocity() const;
    // The pose Bullet holds (centre of mass); the identity without a Bullet body.
    Vectormath::Scalar::Aos::Matrix4 getBulletTransform() const;

    btRigidBody* getBulletBody() const { return m_bulletBody.get(); }
    btCompoundShape* getCompoundShape() const { return m_compoundShape.get(); }

    PBulletPointer<btRigidBody> m_bulletBody;
    PBulletPointer<btCompoundShape> m_compoundShape;
    // Supplied by the application; not owned.
    btMotionState* m_motionState = nullptr;
    // False makes the Bullet body a trigger without contact response.
    bool m_hasContactResponse = true;

private:
    // Removes the Bullet body from its model's world and deletes the Bullet objects.
    void releaseBulletObjects();
    // Adds the Bullet body to its model's Bullet world with its group bit and that world's mask.
    void addToBulletWorld();
    void removeFromBulletWorld();
    void applyScaleToChildren();
};

class PPhysicsRigidBody : public PPhysicsRigidBodyBullet {
public:
    PLINTH_REFLECTED_CLASS(PPhysicsRigidBody);
    static void reflectRegister();
};

} // namespace Plinth::PPhysics
