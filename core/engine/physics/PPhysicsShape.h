#pragma once
// Collision shapes: reflected descriptions of one primitive placed in a rigid body's frame. When the
// body builds its Bullet objects every shape builds its Bullet shape once and adds it as a child of
// the body's compound. Each kind comes in three layers: Base (reflected data), Bullet (the Bullet
// objects) and the final class that assets and code create.
#include <cstdint>

#include "engine/core/maths/PMatrix.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/physics/PBulletPointer.h"

class btCollisionShape;
class btBoxShape;
class btSphereShape;
class btCylinderShape;
class btCapsuleShape;
class btStaticPlaneShape;

namespace Plinth::PPhysics {

class PPhysicsMaterial;
class PPhysicsRigidBody;

// The kind code every shape constructor stores in m_type.
enum PPhysicsShapeType : int32_t {
    PE_PHYSICSSHAPE_BOX = 0,
    PE_PHYSICSSHAPE_CAPSULE = 1,
    PE_PHYSICSSHAPE_CYLINDER = 2,
    PE_PHYSICSSHAPE_PLANE = 3,
    PE_PHYSICSSHAPE_SPHERE = 4,
    PE_PHYSICSSHAPE_TAPEREDCAPSULE = 5,
    PE_PHYSICSSHAPE_TAPEREDCYLINDER = 6,
    PE_PHYSICSSHAPE_MESH = 7,
    PE_PHYSICSSHAPE_NONE = 8,
};

class alignas(16) PPhysicsShapeBase : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PPhysicsShapeBase);
    static void reflectRegister();

    PPhysicsShapeBase() = default;
    PPhysicsShapeBase(const PPhysicsShapeBase&) = default;
    // The destination drops its Bullet objects first: they were built from its old members.
    PPhysicsShapeBase& operator=(const PPhysicsShapeBase& other);
    virtual ~PPhysicsShapeBase() = default;

    // Builds the kind's Bullet shape when missing. Kinds without one report that they are not
    // supported and answer PE_UNSUPPORTED.
    virtual PResult createShape();
    // Adds exactly one compound child to the body on PE_OK.
    virtual PResult addToRigidBody(PPhysicsRigidBody& body);
    // Deletes the Bullet objects; the next build uses the members as they are then.
    virtual void releaseShape() {}

    bool m_hollow = false;
    float m_mass = 0.0f;
    float m_density = 0.0f;
    PPhysicsMaterial* m_material = nullptr;
    PMatrix4x3 m_transform = PMatrix4x3::identity();
    Vectormath::Scalar::Aos::Vector3 m_scale{1.0f, 1.0f, 1.0f};
    int32_t m_type = PE_PHYSICSSHAPE_NONE;
};

class PPhysicsShapeBullet : public PPhysicsShapeBase {
public:
    PLINTH_REFLECTED_CLASS(PPhysicsShapeBullet);

    PPhysicsShapeBullet() = default;
    // A copy selects no Bullet shape until it has built its own.
    PPhysicsShapeBullet(const PPhysicsShapeBullet& other) : PPhysicsShapeBase(other) {}
    PPhysicsShapeBullet& operator=(const PPhysicsShapeBullet& other)
    {
        PPhysicsShapeBase::operator=(other);
        return *this;
    }

    btCollisionShape* getBulletShape() const { return m_bulletShape; }

    // The shape selected by the last successful build; not owned here.
    btCollisionShape* m_bulletShape = nullptr;

protected:
    // Builds the shape, then adds it scaled by m_scale as a child placed by m_transform.
    PResult addConvexChild(PPhysicsRigidBody& body);
};

class PPhysicsShape : public PPhysicsShapeBullet {
public:
    PLINTH_REFLECTED_CLASS(PPhysicsShape);
};

class PPhysicsBoxBase : public PPhysicsShape {
public:
    PLINTH_REFLECTED_CLASS(PPhysicsBoxBase);
    static void reflectRegister();
    PPhysicsBoxBase() { m_type = PE_PHYSICSSHAPE_BOX; }

    Vectormath::Scalar::Aos::Vector3 m_halfExtents{1.0f, 1.0f, 1.0f};
};

class PPhysicsBoxBullet : public PPhysicsBoxBase {
public:
    PLINTH_REFLECTED_CLASS(PPhysicsBoxBullet);
    ~PPhysicsBoxBullet() override;

    PResult createShape() override;
    PResult addToRigidBody(PPhysicsRigidBody& body) override { return addConvexChild(body); }
    void releaseShape() override;

    PBulletPointer<btBoxShape> m_bulletBox;
};

class PPhysicsBox : public PPhysicsBoxBullet {
public:
    PLINTH_REFLECTED_CLASS(PPhysicsBox);
};

class PPhysicsSphereBase : public PPhysicsShape {
public:
    PLINTH_REFLECTED_CLASS(PPhysicsSphereBase);
    static void reflectRegister();
    PPhysicsSphereBase() { m_type = PE_PHYSICSSHAPE_SPHERE; }

    float m_radius = 1.0f;
};

class PPhysicsSphereBullet : public PPhysicsSphereBase {
public:
    PLINTH_REFLECTED_CLASS(PPhysicsSphereBullet);
    ~PPhysicsSphereBullet() override;

    PResult createShape() override;
    PResult addToRigidBody(PPhysicsRigidBody& body) override { return addConvexChild(body); }
    void releaseShape() override;

    PBulletPointer<btSphereShape> m_bulletSphere;
};

class PPhysicsSphere : public PPhysicsSphereBullet {
public:
    PLINTH_REFLECTED_CLASS(PPhysicsSphere);
};

class PPhysicsCylinderBase : public PPhysicsShape {
public:
    PLINTH_REFLECTED_CLASS(PPhysicsCylinderBase);
    static void reflectRegister();
    PPhysicsCylinderBase() { m_type = PE_PHYSICSSHAPE_CYLINDER; }

    // Element 0 is the radius; element 1 is carried along and read by nothing.
    float m_radiusArray[2] = {1.0f, 1.0f};
    float m_height = 2.0f;
};

class PPhysicsCylinderBullet : public PPhysicsCylinderBase {
public:
    PLINTH_REFLECTED_CLASS(PPhysicsCylinderBullet);
    ~PPhysicsCylinderBullet() override;

    PResult createShape() override;
    PResult addToRigidBody(PPhysicsRigidBody& body) override { return addConvexChild(body); }
    void releaseShape() override;
    // The next build stands the cylinder along z instead of y.
    void useZAxis() { m_alongZAxis = true; }

    PBulletPointer<btCylinderShape> m_bulletCylinder;
    bool m_alongZAxis = false;
};

class PPhysicsCylinder : public PPhysicsCylinderBullet {
public:
    PLINTH_REFLECTED_CLASS(PPhysicsCylinder);
};

// A capsule is a cylinder whose height is the distance between its two hemisphere centres.
class PPhysicsCapsuleBase : public PPhysicsCylinder {
public:
    PLINTH_REFLECTED_CLASS(PPhysicsCapsuleBase);
    static void reflectRegister();
    PPhysicsCapsuleBase() { m_type = PE_PHYSICSSHAPE_CAPSULE; }
};

class PPhysicsCapsuleBullet : public PPhysicsCapsuleBase {
public:
    PLINTH_REFLECTED_CLASS(PPhysicsCapsuleBullet);
    ~PPhysicsCapsuleBullet() override;

    PResult createShape() override;
    void releaseShape() override;

    PBulletPointer<btCapsuleShape> m_bulletCapsule;
};

class PPhysicsCapsule : public PPhysicsCapsuleBullet {
public:
    PLINTH_REFLECTED_CLASS(PPhysicsCapsule);
};

class PPhysicsPlaneBase : public PPhysicsShape {
public:
    PLINTH_REFLECTED_CLASS(PPhysicsPlaneBase);
    static void reflectRegister();
    PPhysicsPlaneBase() { m_type = PE_PHYSICSSHAPE_PLANE; }

    // a*x + b*y + c*z = d as (a, b, c, d).
    Vectormath::Scalar::Aos::Vector4 m_equationCoefficient{1.0f, 1.0f, 1.0f, 1.0f};
};

// A plane can only be a child of a static or kinematic body; it builds its Bullet shape when added.
class PPhysicsPlaneBullet : public PPhysicsPlaneBase {
public:
    PLINTH_REFLECTED_CLASS(PPhysicsPlaneBullet);
    ~PPhysicsPlaneBullet() override;

    PResult createShape() override { return PE_UNSUPPORTED; }
    PResult addToRigidBody(PPhysicsRigidBody& body) override;
    void releaseShape() override;

    PBulletPointer<btStaticPlaneShape> m_bulletPlane;
};

class PPhysicsPlane : public PPhysicsPlaneBullet {
public:
    PLINTH_REFLECTED_CLASS(PPhysicsPlane);
};

// Data only: no Bullet shape is built for the tapered kinds.
class PPhysicsTaperedCylinder : public PPhysicsShape {
public:
    PLINTH_REFLECTED_CLASS(PPhysicsTaperedCylinder);
    static void reflectRegister();
    PPhysicsTaperedCylinder() { m_type = PE_PHYSICSSHAPE_TAPEREDCYLINDER; }

    float m_upperRadiusArray[2] = {1.0f, 1.0f};
    float m_lowerRadiusArray[2] = {2.0f, 2.0f};
    float m_height = 3.0f;
};

class PPhysicsTaperedCapsule : public PPhysicsTaperedCylinder {
public:
    PLINTH_REFLECTED_CLASS(PPhysicsTaperedCapsule);
    static void reflectRegister();
    PPhysicsTaperedCapsule() { m_type = PE_PHYSICSSHAPE_TAPEREDCAPSULE; }
};

} // namespace Plinth::PPhysics
