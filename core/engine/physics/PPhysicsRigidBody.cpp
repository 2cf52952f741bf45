/*
 * Builds a btRigidBody with a compound shape from the engine's description of a body and keeps the
 * two in step afterwards. The fields hold the settings whether or not a Bullet body exists; the
 * setters store a value and pass it on only when there is one. The Bullet world is reached through
 * m_model and its m_world, so entering and leaving it does nothing while either is null. A new
 * pose is written with the body out of the world, after which it is put back and woken. The
 * kinematic list of the world is kept up to date here when the type changes and when a body is
 * destroyed.
 */
#include "engine/physics/PPhysicsRigidBody.h"

#include <cmath>

#include "engine/core/world/PWorldMatrix.h"
#include "engine/physics/PBulletConversions_local.h"
#include "engine/physics/PPhysicsMaterial.h"
#include "engine/physics/PPhysicsModel.h"
#include "engine/physics/PPhysicsShape.h"
#include "engine/physics/PPhysicsWorld.h"
#include "engine/scene/PNode.h"

namespace Plinth::PPhysics {

using namespace Vectormath::Scalar::Aos;

namespace {

constexpr int kIslandSleeping = ISLAND_SLEEPING;

btDiscreteDynamicsWorld* bulletWorldOf(const PPhysicsModel* model)
{
    return model && model->m_world ? model->m_world->getDynamicsWorld() : nullptr;
}

// The scale along one axis: a column of (0, 3, 4) gives 5. The sign of a mirrored axis is lost.
float axisLength(const Matrix4& m, int axis) { return length(m.getCol(axis).getXYZ()); }

} // namespace

PPhysicsRigidBodyBase::PPhysicsRigidBodyBase() : m_massFrameTransform(PMatrix4x3::identity()) {}

bool PPhysicsRigidBodyBase::getTargetMatrix(Matrix4& out) const
{
    // The node wins over the world matrix. Its stored matrix is preferred, and the transform is
    // computed only when none is stored. With neither target, out is left untouched.
    if (m_targetNode) {
        const PWorldMatrix* stored = m_targetNode->getLocalToWorldMatrix();
        out = stored ? stored->getMatrix4() : m_targetNode->computeWorldTransform();
        return true;
    }
    if (m_targetWorldMatrix) {
        out = m_targetWorldMatrix->getMatrix4();
        return true;
    }
    return false;
}

PResult PPhysicsRigidBodyBase::resetWorldMatrixToInitialState()
{
    if (!m_targetWorldMatrix)
        return PE_INSUFFICIENT_INFORMATION;
    // The orientation is normalized because only a unit quaternion converts to a pure rotation.
    // The matrix written has no scale in it.
    m_targetWorldMatrix->setMatrix(Matrix4(Matrix3(normalize(m_initialOrientation)), m_initialPosition));
    return PE_OK;
}

void PPhysicsRigidBodyBase::updateInitialTransformation()
{
    Matrix4 target;
    if (m_targetNode)
        target = m_targetNode->computeWorldTransform();
    else if (m_targetWorldMatrix)
        target = m_targetWorldMatrix->getMatrix4();
    else
        makeIdentityMatrix4(target);
    // Splits the target into scale, rotation and position: each column's length becomes the scale
    // and the column divided by it the axis.
    Vector3 axes[3];
    for (int i = 0; i < 3; ++i) {
        m_scale[i] = axisLength(target, i);
        axes[i] = target.getCol(i).getXYZ() / m_scale[i];
    }
    // A negative determinant means a mirrored matrix, which no quaternion can express. Negating
    // all three axes makes it positive, and negating the scales keeps each product the same: axis
    // (-1, 0, 0) with scale 2 becomes (1, 0, 0) with -2.
    if (dot(cross(axes[0], axes[1]), axes[2]) < 0.0f) {
        for (int i = 0; i < 3; ++i) {
            m_scale[i] = -m_scale[i];
            axes[i] = -axes[i];
        }
    }
    btQuaternion q;
    // btMatrix3x3 takes its elements row by row while the axes are columns, hence all x components
    // first.
    btMatrix3x3(axes[0].getX(), axes[1].getX(), axes[2].getX(), axes[0].getY(), axes[1].getY(), axes[2].getY(),
                axes[0].getZ(), axes[1].getZ(), axes[2].getZ())
        .getRotation(q);
    m_initialOrientation = Quat(q.x(), q.y(), q.z(), q.w());
    m_initialPosition = target.getTranslation();
}

PPhysicsRigidBodyBullet& PPhysicsRigidBodyBullet::operator=(const PPhysicsRigidBodyBullet& other)
{
    if (this != &other) {
        // Released before the base fields are assigned, because removal from the Bullet world goes
        // through the present m_model. The Bullet objects are not taken over; this body needs
        // createBulletBody again.
        releaseBulletObjects();
        PPhysicsRigidBodyBase::operator=(other);
        m_motionState = other.m_motionState;
        m_hasContactResponse = other.m_hasContactResponse;
    }
    return *this;
}

PPhysicsRigidBodyBullet::~PPhysicsRigidBodyBullet()
{
    // The body must leave the Bullet world while m_model is still set, since the world is found
    // through it. Only then is it cut out of the model's chain and the kinematic list.
    if (PPhysicsModel* model = m_model) {
        auto* self = static_cast<PPhysicsRigidBody*>(this);
        removeFromBulletWorld();
        for (PPhysicsRigidBody** link = &model->m_rigidBodies; *link; link = &(*link)->m_next) {
            if (*link == self) {
                *link = m_next;
                m_next = nullptr;
                break;
            }
        }
        if (model->m_world)
            PPhysicsWorldBullet::unlinkKinematicRigidBody(*self, &model->m_world->m_kinematicRigidBodies);
        m_model = nullptr;
    }
    releaseBulletObjects();
}

void PPhysicsRigidBodyBullet::releaseBulletObjects()
{
    removeFromBulletWorld();
    // The body goes before the compound shape that it points at.
    deleteOwned(m_bulletBody);
    deleteOwned(m_compoundShape);
}

void PPhysicsRigidBodyBullet::addToBulletWorld()
{
    btDiscreteDynamicsWorld* world = bulletWorldOf(m_model);
    // A body with a broadphase handle is in a Bullet world already; Bullet must not get it twice.
    if (!world || !m_bulletBody || m_bulletBody->getBroadphaseHandle())
        return;
    // A group number becomes one bit of Bullet's filter: group 3 gives 1 << 3 = 8. The mask for
    // the same group comes from the world, and a number out of range falls back to group 0.
    const int group = m_collisionGroup < kCollisionGroupCount ? m_collisionGroup : 0;
    world->addRigidBody(m_bulletBody.get(), int16_t(1 << group), int16_t(m_model->m_world->m_groupMasks[group]));
}

void PPhysicsRigidBodyBullet::removeFromBulletWorld()
{
    // Only a body that is in a Bullet world may be removed: Bullet finds it by its array index.
    if (btDiscreteDynamicsWorld* world = bulletWorldOf(m_model); world && m_bulletBody && m_bulletBody->getBroadphaseHandle())
        world->removeRigidBody(m_bulletBody.get());
}

// Does nothing when the body exists. Otherwise each shape adds its child to the compound first,
// then scale and mass frame are applied, and the Bullet body is built last from the result. It is
// not put into a world here.
PResult PPhysicsRigidBodyBullet::createBulletBody()
{
    if (m_bulletBody)
        return PE_OK;
    if (!m_compoundShape) {
        btCompoundShape* compound = newBulletObject<btCompoundShape>(false);
        if (!compound)
            return PE_RESOURCE_UNAVAILABLE;
        m_compoundShape.set(compound);
    }
    auto& self = static_cast<PPhysicsRigidBody&>(*this);
    float totalMass = 0.0f;
    const PPhysicsMaterial* firstShapeMaterial = nullptr;
    for (uint32_t i = 0; i < m_shapes.getCount(); ++i) {
        PPhysicsShape* shape = m_shapes[i];
        if (!shape)
            continue;
        if (const PResult result = shape->addToRigidBody(self))
            return result;
        totalMass += shape->m_mass;
        if (!firstShapeMaterial)
            firstShapeMaterial = shape->m_material;
    }
    applyScaleToChildren();
    // Bullet takes the origin of the compound as the centre of mass, so the children move the
    // opposite way: with an offset of (0, 1, 0), a child at the origin goes to (0, -1, 0). The
    // bounds are recalculated once after the loop.
    const btVector3 massFrameOffset = toBullet(m_massFrameTransform.getTranslation());
    for (int i = 0; i < m_compoundShape->getNumChildShapes(); ++i) {
        btTransform child = m_compoundShape->getChildTransform(i);
        child.setOrigin(child.getOrigin() - massFrameOffset);
        m_compoundShape->updateChildTransform(i, child, false);
    }
    m_compoundShape->recalculateLocalAabb();

    float mass = 0.0f;
    btVector3 inertia(0.0f, 0.0f, 0.0f);
    if (m_rigidBodyType == PE_RIGIDBODYTYPE_DYNAMIC) {
        mass = m_mass;
        inertia = toBullet(m_inertiaTensor);
        if (inertia.isZero())
            m_compoundShape->calculateLocalInertia(m_mass, inertia);
        if (mass == 0.0f)
            mass = totalMass;
    }
    // The body's own material comes first, then the first one found among the shapes. With neither
    // there are no friction and restitution values, and no Bullet body is made.
    const PPhysicsMaterial* material = m_material ? m_material : firstShapeMaterial;
    if (!material)
        return PE_UNKNOWN_ERROR;

    // Bullet treats mass 0 as static, which is what static and kinematic bodies pass here;
    // applyRigidBodyType below exchanges the static flag for the kinematic one where needed.
    btRigidBody::btRigidBodyConstructionInfo info(mass, m_motionState, m_compoundShape.get(), inertia);
    info.m_linearDamping = m_linearDamping;
    info.m_angularDamping = m_angularDamping;
    info.m_friction = material->m_staticFriction;
    info.m_restitution = material->m_restitution;
    btRigidBody* body = newBulletObject<btRigidBody>(info);
    if (!body)
        return PE_RESOURCE_UNAVAILABLE;
    m_bulletBody.set(body);
    if (m_rigidBodyType != PE_RIGIDBODYTYPE_DYNAMIC)
        body->setActivationState(kIslandSleeping);
    // Leads from the Bullet object back to the engine's body. It is stored as a void pointer, so
    // it must be read back as PPhysicsRigidBody.
    body->setUserPointer(&self);
    applyRigidBodyType(m_rigidBodyType);
    syncToBullet(false);
    if (!m_hasContactResponse)
        body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    // Bullet calls the contact-added callback only for objects with this flag, and the triangle
    // info map is of use there. Only the first child is looked at.
    if (m_compoundShape->getNumChildShapes() > 0) {
        const btCollisionShape* first = m_compoundShape->getChildShape(0);
        if (first->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE &&
            static_cast<const btBvhTriangleMeshShape*>(first)->getTriangleInfoMap())
            body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    }
    return PE_OK;
}

void PPhysicsRigidBodyBullet::applyScaleToChildren()
{
    // Child i belongs to the i-th shape that added itself.
    int child = 0;
    // The child index advances only on non-null shapes: for shapes A, null, B the children are 0
    // and 1. Scales multiply per axis, so (1, 2, 1) in a body of (3, 3, 3) gives (3, 6, 3).
    for (uint32_t i = 0; i < m_shapes.getCount() && child < m_compoundShape->getNumChildShapes(); ++i) {
        if (const PPhysicsShape* shape = m_shapes[i]) {
            const Vector3& s = shape->m_scale;
            m_compoundShape->getChildShape(child++)->setLocalScaling(
                btVector3(s.getX() * m_scale.getX(), s.getY() * m_scale.getY(), s.getZ() * m_scale.getZ()));
        }
    }
}

PResult PPhysicsRigidBodyBullet::setEnabled(bool enabled, bool current)
{
    // The caller passes the state to compare with. Without a Bullet world or body only the flag is
    // recorded.
    if (enabled == current)
        return PE_OK;
    if (bulletWorldOf(m_model) && m_bulletBody) {
        if (enabled) {
            addToBulletWorld();
            // The argument false leaves static and kinematic bodies as they are; only others are
            // woken.
            m_bulletBody->activate(false);
        } else {
            removeFromBulletWorld();
        }
    }
    m_enabled = enabled;
    return PE_OK;
}

void PPhysicsRigidBodyBullet::reinsertIntoWorld()
{
    // Ends with m_enabled true whatever it was before, so a disabled body is enabled by this call.
    if (m_enabled) {
        removeFromBulletWorld();
        m_enabled = false;
    }
    addToBulletWorld();
    if (m_bulletBody)
        m_bulletBody->activate(false);
    m_enabled = true;
}

// Puts the Bullet body back to the initial pose and velocities. Pass rescale as true after a
// change of m_scale or of a shape's scale, otherwise the children keep the old one.
PResult PPhysicsRigidBodyBullet::syncToBullet(bool rescale)
{
    if (!m_bulletBody)
        return PE_OK;
    const bool wasEnabled = m_enabled;
    if (wasEnabled) {
        removeFromBulletWorld();
        m_enabled = false;
    }
    btRigidBody& body = *m_bulletBody;
    body.setLinearVelocity(toBullet(m_initialLinearVelocity));
    body.setAngularVelocity(toBullet(m_initialAngularVelocity));
    const btMatrix3x3 rotation(toBullet(m_initialOrientation));
    // Undoes the shift of the children: at position (0, 5, 0) with offset (0, 1, 0) and no
    // rotation the body sits at y = 6, and a child shifted to -1 is at 5 again.
    const btVector3 origin =
        toBullet(m_initialPosition) + rotation * toBullet(m_massFrameTransform.getTranslation());
    const btTransform transform(rotation, origin);
    body.setCenterOfMassTransform(transform);
    // The interpolation pose is set as well, so that no motion is interpolated from the old place
    // to the new one.
    body.setInterpolationWorldTransform(transform);
    // The solver's delta velocities are set up afresh by every solve; forces stay as they were.
    body.setPushVelocity(btVector3(0.0f, 0.0f, 0.0f));
    body.setTurnVelocity(btVector3(0.0f, 0.0f, 0.0f));
    if (btMotionState* motionState = body.getMotionState())
        motionState->setWorldTransform(transform);
    if (rescale) {
        applyScaleToChildren();
        m_compoundShape->recalculateLocalAabb();
    }
    if (wasEnabled) {
        addToBulletWorld();
        body.activate(false);
        m_enabled = true;
        body.activate(false);
    }
    return PE_OK;
}

// An unknown type is refused before anything is changed. Called directly by createBulletBody, it
// leaves the kinematic list and m_rigidBodyType to setRigidBodyType.
PResult PPhysicsRigidBodyBullet::applyRigidBodyType(int32_t type)
{
    const int staticFlag = btCollisionObject::CF_STATIC_OBJECT;
    const int kinematicFlag = btCollisionObject::CF_KINEMATIC_OBJECT;
    int set = 0;
    int clear = 0;
    int activation = 0;
    uint8_t group = PE_COLLISIONGROUP_STATIC;
    switch (type) {
    case PE_RIGIDBODYTYPE_STATIC:
        set = staticFlag, clear = kinematicFlag, activation = ISLAND_SLEEPING;
        break;
    case PE_RIGIDBODYTYPE_DYNAMIC:
        clear = staticFlag | kinematicFlag, activation = ACTIVE_TAG, group = PE_COLLISIONGROUP_DYNAMIC;
        break;
    case PE_RIGIDBODYTYPE_KINEMATIC:
        set = kinematicFlag, clear = staticFlag, activation = DISABLE_DEACTIVATION;
        break;
    default:
        return PE_UNKNOWN_ERROR;
    }
    if (m_bulletBody) {
        m_bulletBody->setCollisionFlags((m_bulletBody->getCollisionFlags() & ~clear) | set);
        m_bulletBody->setActivationState(activation);
    }
    // Fills in the group only while none is chosen, so a group set explicitly survives. Kinematic
    // bodies go into the static group.
    if (m_collisionGroup == kCollisionGroupAll)
        m_collisionGroup = group;
    return PE_OK;
}

PResult PPhysicsRigidBodyBullet::setRigidBodyType(int32_t type)
{
    if (const PResult result = applyRigidBodyType(type))
        return result;
    if (m_model && m_model->m_world) {
        auto& self = static_cast<PPhysicsRigidBody&>(*this);
        PPhysicsRigidBody*& head = m_model->m_world->m_kinematicRigidBodies;
        // Unlinked first in every case, so that setting the kinematic type twice cannot enter the
        // body twice.
        PPhysicsWorldBullet::unlinkKinematicRigidBody(self, &head);
        if (type == PE_RIGIDBODYTYPE_KINEMATIC) {
            m_nextKinematicRigidBody = head;
            head = &self;
        }
    }
    m_rigidBodyType = uint8_t(type);
    return PE_OK;
}

PResult PPhysicsRigidBodyBullet::setMass(float mass)
{
    m_mass = mass;
    if (!m_bulletBody)
        return PE_OK;
    // Bullet keeps the inverse inertia, but setMassProps wants the inertia: 0.5 becomes 2. A zero
    // stays zero, which Bullet reads as no rotation about that axis. The inertia thus stays the
    // same under the new mass.
    const btVector3 inverse = m_bulletBody->getInvInertiaDiagLocal();
    const btVector3 inertia(inverse.x() != 0.0f ? 1.0f / inverse.x() : 0.0f,
                            inverse.y() != 0.0f ? 1.0f / inverse.y() : 0.0f,
                            inverse.z() != 0.0f ? 1.0f / inverse.z() : 0.0f);
    m_bulletBody->setMassProps(mass, inertia);
    return PE_OK;
}

void PPhysicsRigidBodyBullet::setMaterial(PPhysicsMaterial* material)
{
    m_material = material;
    // A null material is stored, but the Bullet body keeps its present friction and restitution.
    if (m_bulletBody && material) {
        m_bulletBody->setFriction(material->m_staticFriction);
        m_bulletBody->setRestitution(material->m_restitution);
    }
}

void PPhysicsRigidBodyBullet::setLinearDamping(float damping)
{
    m_linearDamping = damping;
    // Bullet sets both dampings in one call, so the other one is passed along unchanged.
    if (m_bulletBody)
        m_bulletBody->setDamping(m_linearDamping, m_angularDamping);
}

void PPhysicsRigidBodyBullet::setAngularDamping(float damping)
{
    m_angularDamping = damping;
    if (m_bulletBody)
        m_bulletBody->setDamping(m_linearDamping, m_angularDamping);
}

void PPhysicsRigidBodyBullet::setMassFrameTransform(const PMatrix4x3& frame)
{
    if (m_bulletBody) {
        // Old offset minus new: from (0, 1, 0) to (0, 3, 0) the children move by (0, -2, 0), while
        // the body's origin below moves up with the new offset.
        const btVector3 shift = toBullet(m_massFrameTransform.getTranslation() - frame.getTranslation());
        for (int i = 0; i < m_compoundShape->getNumChildShapes(); ++i) {
            btTransform child = m_compoundShape->getChildTransform(i);
            child.setOrigin(child.getOrigin() + shift);
            // The compound's bounds are recalculated only with the last child.
            m_compoundShape->updateChildTransform(i, child, i + 1 == m_compoundShape->getNumChildShapes());
        }
        Matrix4 target;
        if (!getTargetMatrix(target))
            makeIdentityMatrix4(target);
        btTransform transform = rigidTransformOf(target);
        transform.setOrigin(transform.getOrigin() + transform.getBasis() * toBullet(frame.getTranslation()));
        m_bulletBody->setCenterOfMassTransform(transform);
        m_bulletBody->activate(false);
    }
    // Stored last, because the shift above needs the old offset.
    m_massFrameTransform = frame;
}

void PPhysicsRigidBodyBullet::setTargetNode(PScene::PNode* node, const Matrix4* parentMatrix)
{
    m_targetNode = node;
    if (!node)
        return;
    // The scale is the node's own times the parent's: 2 and 3 give 6. The parent counts only if
    // the node has one and its matrix is passed. A null node leaves the scale as it was.
    const Matrix4 local = node->getLocalMatrix().toMatrix4();
    for (int i = 0; i < 3; ++i) {
        m_scale[i] = axisLength(local, i);
        if (node->getParent() && parentMatrix)
            m_scale[i] *= axisLength(*parentMatrix, i);
    }
}

void PPhysicsRigidBodyBullet::applyLinearImpulse(const Vector3& impulse)
{
    if (!m_bulletBody)
        return;
    btRigidBody& body = *m_bulletBody;
    // An impulse of 10 on a mass of 2 adds 5 to the velocity. An inverse mass of 0 or a linear
    // factor of 0 on an axis adds nothing.
    body.setLinearVelocity(body.getLinearVelocity() + body.getInvMass() * (body.getLinearFactor() * toBullet(impulse)));
    body.activate(false);
}

void PPhysicsRigidBodyBullet::applyAngularImpulse(const Vector3& impulse)
{
    if (!m_bulletBody)
        return;
    btRigidBody& body = *m_bulletBody;
    // The impulse is in world space, hence the world inverse inertia tensor.
    body.setAngularVelocity(body.getAngularVelocity() +
                            body.getAngularFactor() * (body.getInvInertiaTensorWorld() * toBullet(impulse)));
    body.activate(false);
}

Vector3 PPhysicsRigidBodyBullet::getLinearVelocity() const
{
    return m_bulletBody ? fromBullet(m_bulletBody->getLinearVelocity()) : Vector3(0.0f, 0.0f, 0.0f);
}

Vector3 PPhysicsRigidBodyBullet::getAngularVelocity() const
{
    return m_bulletBody ? fromBullet(m_bulletBody->getAngularVelocity()) : Vector3(0.0f, 0.0f, 0.0f);
}

// This is the pose of the centre of mass, which includes the mass frame offset and so differs from
// the target's pose when that offset is not zero. Without a Bullet body it is the identity.
Matrix4 PPhysicsRigidBodyBullet::getBulletTransform() const
{
    Matrix4 identity;
    return m_bulletBody ? fromBullet(m_bulletBody->getCenterOfMassTransform()) : makeIdentityMatrix4(identity);
}

} // namespace Plinth::PPhysics
