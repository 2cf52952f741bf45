/*
 * Turns shape descriptions into Bullet collision shapes and adds them to a rigid body's compound.
 * Convex kinds go through addConvexChild, which builds, scales and places the shape, while planes
 * build and add theirs directly. A built Bullet shape is reused until releaseShape deletes it, so
 * a changed size shows only after a release and a new build.
 */
#include "engine/physics/PPhysicsShape.h"

#include <cstring>

#include "engine/core/diagnostics/PError.h"
#include "engine/physics/PBulletConversions_local.h"
#include "engine/physics/PPhysicsRigidBody.h"

namespace Plinth::PPhysics {

using namespace Vectormath::Scalar::Aos;

namespace {

// Where m_transform places a child: its rotation made orthonormal, and its translation.
btTransform childTransformOf(const PMatrix4x3& transform) { return rigidTransformOf(transform.toMatrix4()); }

// Builds the kind's Bullet object once and selects it as the shape's Bullet shape.
template <class T, class... Arguments>
PResult buildOnce(PBulletPointer<T>& pointer, btCollisionShape*& selected, Arguments&&... arguments)
{
    // An existing object is kept whatever the arguments say: a sphere built with radius 1 stays at
    // 1 after m_radius becomes 2, until releaseShape empties the pointer.
    if (!pointer) {
        T* shape = newBulletObject<T>(static_cast<Arguments&&>(arguments)...);
        if (!shape)
            return PE_RESOURCE_UNAVAILABLE;
        pointer.set(shape);
    }
    selected = pointer.get();
    return PE_OK;
}

} // namespace

PPhysicsShapeBase& PPhysicsShapeBase::operator=(const PPhysicsShapeBase& other)
{
    // Without this test, assigning a shape to itself would delete its own Bullet object.
    // releaseShape is virtual, so the override of the actual kind runs.
    if (this != &other) {
        releaseShape();
        m_hollow = other.m_hollow;
        m_mass = other.m_mass;
        m_density = other.m_density;
        m_material = other.m_material;
        m_transform = other.m_transform;
        m_scale = other.m_scale;
        m_type = other.m_type;
    }
    return *this;
}

PResult PPhysicsShapeBase::createShape()
{
    PError::report(3, "WARNING: This shape is currently not supported by the physics engine.\n");
    return PE_UNSUPPORTED;
}

PResult PPhysicsShapeBase::addToRigidBody(PPhysicsRigidBody&)
{
    const PResult result = createShape();
    // Even a successful build ends in PE_UNSUPPORTED here, because no child was added and PE_OK
    // promises one.
    return result != PE_OK ? result : PE_UNSUPPORTED;
}

PResult PPhysicsShapeBullet::addConvexChild(PPhysicsRigidBody& body)
{
    if (const PResult result = createShape())
        return result;
    btCompoundShape* compound = body.getCompoundShape();
    if (!compound)
        return PE_UNKNOWN_ERROR;
    // Scaling comes before addChildShape, which grows the compound's bounds from the child's size
    // at that moment. The compound keeps a plain pointer, so the shape has to outlive its use as a
    // child.
    m_bulletShape->setLocalScaling(toBullet(m_scale));
    compound->addChildShape(childTransformOf(m_transform), m_bulletShape);
    return PE_OK;
}

PPhysicsBoxBullet::~PPhysicsBoxBullet() { deleteOwned(m_bulletBox); }

PResult PPhysicsBoxBullet::createShape() { return buildOnce(m_bulletBox, m_bulletShape, toBullet(m_halfExtents)); }

void PPhysicsBoxBullet::releaseShape()
{
    deleteOwned(m_bulletBox);
    m_bulletShape = nullptr;
}

PPhysicsSphereBullet::~PPhysicsSphereBullet() { deleteOwned(m_bulletSphere); }

PResult PPhysicsSphereBullet::createShape() { return buildOnce(m_bulletSphere, m_bulletShape, m_radius); }

void PPhysicsSphereBullet::releaseShape()
{
    deleteOwned(m_bulletSphere);
    m_bulletShape = nullptr;
}

PPhysicsCylinderBullet::~PPhysicsCylinderBullet() { deleteOwned(m_bulletCylinder); }

PResult PPhysicsCylinderBullet::createShape()
{
    const float radius = m_radiusArray[0];
    const float halfHeight = 0.5f * m_height;
    if (m_bulletCylinder) {
        m_bulletShape = m_bulletCylinder.get();
        return PE_OK;
    }
    // Bullet takes half extents, and the class picks the long axis: radius 0.5 and height 3 give
    // (0.5, 0.5, 1.5) along z and (0.5, 1.5, 0.5) along y.
    btCylinderShape* cylinder = m_alongZAxis ? newBulletObject<btCylinderShapeZ>(btVector3(radius, radius, halfHeight))
                                             : newBulletObject<btCylinderShape>(btVector3(radius, halfHeight, radius));
    if (!cylinder)
        return PE_RESOURCE_UNAVAILABLE;
    m_bulletCylinder.set(cylinder);
    m_bulletShape = cylinder;
    return PE_OK;
}

void PPhysicsCylinderBullet::releaseShape()
{
    deleteOwned(m_bulletCylinder);
    m_bulletShape = nullptr;
}

PPhysicsCapsuleBullet::~PPhysicsCapsuleBullet() { deleteOwned(m_bulletCapsule); }

PResult PPhysicsCapsuleBullet::createShape()
{
    // Bullet adds a hemisphere at each end of the height, so radius 1 and height 2 make a capsule
    // 4 long.
    return buildOnce(m_bulletCapsule, m_bulletShape, m_radiusArray[0], m_height);
}

void PPhysicsCapsuleBullet::releaseShape()
{
    deleteOwned(m_bulletCapsule);
    PPhysicsCylinderBullet::releaseShape();
}

PPhysicsPlaneBullet::~PPhysicsPlaneBullet() { deleteOwned(m_bulletPlane); }

PResult PPhysicsPlaneBullet::addToRigidBody(PPhysicsRigidBody& body)
{
    if (!m_bulletPlane) {
        const Vector4& e = m_equationCoefficient;
        btStaticPlaneShape* plane =
            newBulletObject<btStaticPlaneShape>(btVector3(e.getX(), e.getY(), e.getZ()), e.getW());
        if (!plane)
            return PE_RESOURCE_UNAVAILABLE;
        m_bulletPlane.set(plane);
    }
    btCompoundShape* compound = body.getCompoundShape();
    // An infinite plane has no usable inertia, hence the refusal for dynamic bodies. The plane
    // built above is kept and serves a later attempt.
    if (!compound || body.m_rigidBodyType == PE_RIGIDBODYTYPE_DYNAMIC)
        return PE_UNKNOWN_ERROR;
    compound->addChildShape(childTransformOf(m_transform), m_bulletPlane.get());
    return PE_OK;
}

void PPhysicsPlaneBullet::releaseShape() { deleteOwned(m_bulletPlane); }

} // namespace Plinth::PPhysics
