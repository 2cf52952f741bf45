/*
 * Moves a capsule-shaped character through Bullet's kinematic controller and turns the result into
 * a display matrix. addCharacterController builds the ghost, capsule and controller and joins them
 * to the dynamics world. stepController sets a walk displacement for one step; the world's step
 * then calls updateAction, which reports what stands in the way, moves the ghost and refreshes the
 * display matrix. updateTarget writes that matrix to the target node or world matrix. The facing
 * is read back from the target, so without updateTarget a turn does not add up from step to step.
 */
#include "engine/physics/PPhysicsCharacterController.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletDynamics/Character/btKinematicCharacterController.h>

#include "engine/core/world/PWorldMatrix.h"
#include "engine/physics/PBulletConversions_local.h"
#include "engine/physics/PPhysicsCollisionScripts.h"
#include "engine/physics/PPhysicsRigidBody.h"
#include "engine/physics/PPhysicsWorld.h"
#include "engine/scene/PNode.h"

namespace Plinth::PPhysics {

using namespace Vectormath::Scalar::Aos;

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kStepHeight = 0.035f;
constexpr float kPushRestitution = 1.9f;
// How far a hit's normal must face against the movement to stop it.
constexpr float kLeastOpposition = 0.001f;

Matrix4 identityMatrix()
{
    Matrix4 m;
    return makeIdentityMatrix4(m);
}

Matrix4 scaleMatrix(const Vector3& s)
{
    return Matrix4(Matrix3(Vector3(s.getX(), 0.0f, 0.0f), Vector3(0.0f, s.getY(), 0.0f), Vector3(0.0f, 0.0f, s.getZ())),
                   Vector3(0.0f, 0.0f, 0.0f));
}

Vector3 rotateAbout(const Vector3& v, const Vector3& unitAxis, float radians)
{
    return rotate(Quat::rotation(radians, unitAxis), v);
}

} // namespace

// Bullet's kinematic controller with a hook for what its forward sweep runs into, and the owner's
// display matrix refreshed after every update.
class PModifiedBulletKinematicCharacterController : public btKinematicCharacterController {
public:
    // Copies the owner's gravity, jump height and slope limit as they are now; later changes come
    // through the owner's setters. The owner is cast to PPhysicsCharacterController first, because
    // a void pointer must be cast back to the very type it was made from. For gravity 10 and jump
    // height 0.8 the jump speed is sqrt(2 * 10 * 0.8) = 4 and the fall speed 22.
    PModifiedBulletKinematicCharacterController(btPairCachingGhostObject* ghost, btConvexShape* shape,
                                                PPhysicsCharacterControllerBullet& owner)
        : btKinematicCharacterController(ghost, shape, kStepHeight, btVector3(0.0f, 1.0f, 0.0f)), m_owner(&owner)
    {
        ghost->setUserPointer(static_cast<PPhysicsCharacterController*>(&owner));
        setGravity(toBullet(owner.m_gravity));
        const float g = length(owner.m_gravity);
        const float jumpSpeed = std::sqrt(2.0f * g * owner.m_jumpHeight);
        setJumpSpeed(jumpSpeed);
        setFallSpeed(5.5f * jumpSpeed);
        setMaxSlope(owner.m_maxSlopeAngle * kDegreesToRadians);
    }

    // Bullet's controller keeps its own pointer to the shape it sweeps.
    void setConvexShape(btConvexShape* shape) { m_convexShape = shape; }

    void updateAction(btCollisionWorld* world, btScalar timeStep) override
    {
        // preStep pushes the ghost out of overlaps first, so the sweep starts where playerStep
        // will. A sweep made after playerStep would start from the moved ghost and could miss what
        // the character ran into.
        preStep(world);
        sweepForwardForHits();
        playerStep(world, timeStep);
        // Movement holds for the step it was given to; the next step needs it again.
        m_useWalkDirection = false;
        m_velocityTimeInterval = 0.0f;

        Vector3 position = fromBullet(m_ghostObject->getWorldTransform().getOrigin());
        if (const PPhysicsWorld* physicsWorld = m_owner->m_world) {
            for (int i = 0; i < 3; ++i)
                position[i] = std::clamp(position[i], physicsWorld->m_worldMin[i], physicsWorld->m_worldMax[i]);
        }
        m_owner->setDisplayMatrix(position, m_forwardDirection, m_upDirection);
    }

    // What the character does to a body its sweep ran into along `direction`.
    void onSweepHit(btRigidBody* body, const btVector3& point, const btVector3& normal, const btVector3& direction)
    {
        if (!body)
            return;
        PPhysicsCallbackData data;
        data.m_collisionObjectA = PTypedObject(static_cast<PPhysicsCharacterController*>(m_owner),
                                               &getClassDescriptorFor<PPhysicsCharacterController>());
        if (auto* hit = static_cast<PPhysicsRigidBody*>(body->getUserPointer()))
            data.m_collisionObjectB = PTypedObject(hit, &getClassDescriptorFor<PPhysicsRigidBody>());
        // A direction with no horizontal part is a fall or a rise, where the walk velocity says
        // nothing about the speed of impact.
        const btVector3 characterVelocity = direction.x() != 0.0f || direction.z() != 0.0f
                                                ? toBullet(m_walkVelocity)
                                                : m_verticalVelocity * direction;
        // For a body that cannot be pushed the amount is the character's speed; for a dynamic one
        // it is the size of the impulse, left at its initial value when the two are not
        // approaching. The script is queued in each case, but the contact callback is called only
        // for a push.
        if (body->isStaticOrKinematicObject())
            data.m_amount = characterVelocity.length();
        else
            pushDynamicBody(*body, point, normal, characterVelocity, data);
        queueCollisionScript(m_owner->m_scriptHandler, data);
    }

    Vector3 m_walkVelocity{0.0f, 0.0f, 0.0f};
    Vector3 m_upDirection{0.0f, 1.0f, 0.0f};
    Vector3 m_forwardDirection{0.0f, 0.0f, 1.0f};

private:
    // An impulse that bounces the body off the character when the two approach, told to the owner's
    // contact callback with its size.
    void pushDynamicBody(btRigidBody& body, const btVector3& point, const btVector3& normal,
                         const btVector3& characterVelocity, PPhysicsCallbackData& data)
    {
        const btVector3 r = point - body.getCenterOfMassPosition();
        const btVector3 bodyVelocity = body.getLinearVelocity() + body.getAngularVelocity().cross(r);
        // The normal points from the body towards the character, so a positive value means that
        // the two are closing.
        const float approach = (bodyVelocity - characterVelocity).dot(normal);
        if (approach > 0.0f) {
            const btVector3 torqueArm = (body.getInvInertiaTensorWorld() * r.cross(normal)).cross(r);
            // Hit in line with its centre, a body of mass 2 approached at speed 3 has a zero
            // torqueArm and takes j = -1.9 * 3 / 0.5 = -11.4, which changes its speed by 5.7. The
            // character takes no counter-impulse.
            const float j = -kPushRestitution * approach / (body.getInvMass() + normal.dot(torqueArm));
            const btVector3 impulse = j * normal;
            body.applyImpulse(impulse, r);
            body.activate(true);
            data.m_amount = -impulse.dot(normal);
            if (m_owner->m_contactCallback)
                m_owner->m_contactCallback(&data, m_owner->m_contactCallbackUserData);
        }
    }

    // The closest hit that stands against the movement: the ground the capsule slides over is not one.
    struct BlockingHitCallback : btCollisionWorld::ClosestConvexResultCallback {
        BlockingHitCallback(const btVector3& from, const btVector3& to)
            : ClosestConvexResultCallback(from, to), m_direction((to - from).normalized())
        {
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override
        {
            const btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                                        : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                                              result.m_hitNormalLocal;
            // Returning 1 without calling the base leaves the closest hit as it was, so a wall
            // beyond this contact is still found. A level floor gives a dot product of 0 and is
            // passed over; a wall met head-on gives -1 and counts.
            if (normal.dot(m_direction) > -kLeastOpposition)
                return 1.0f;
            return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
        }
        btVector3 m_direction;
    };

    // Bullet's own sweeps are closed to hooks: the same forward sweep is made here, against what the
    // ghost overlaps, and its hit reported before Bullet moves the character.
    void sweepForwardForHits()
    {
        if (!m_useWalkDirection || m_walkDirection.fuzzyZero())
            return;
        const btVector3 from = m_ghostObject->getWorldTransform().getOrigin();
        const btVector3 to = from + m_walkDirection;
        BlockingHitCallback callback(from, to);
        const btBroadphaseProxy* proxy = m_ghostObject->getBroadphaseHandle();
        if (proxy) {
            callback.m_collisionFilterGroup = proxy->m_collisionFilterGroup;
            callback.m_collisionFilterMask = proxy->m_collisionFilterMask;
        }
        const btQuaternion upright = btQuaternion::getIdentity();
        m_ghostObject->convexSweepTest(m_convexShape, btTransform(upright, from), btTransform(upright, to), callback,
                                       0.0f);
        if (callback.hasHit())
            onSweepHit(const_cast<btRigidBody*>(btRigidBody::upcast(callback.m_hitCollisionObject)),
                       callback.m_hitPointWorld, callback.m_hitNormalWorld, m_walkDirection.normalized());
    }

    PPhysicsCharacterControllerBullet* m_owner;
};

PPhysicsCharacterControllerBase::PPhysicsCharacterControllerBase()
{
    m_graphicsOffset = PMatrix4(identityMatrix());
    m_invGraphicsOffset = PMatrix4(identityMatrix());
}

// The node wins over the world matrix, as in setPosition and updateTarget; with neither, the
// target is the identity.
Matrix4 PPhysicsCharacterControllerBase::getTargetMatrix() const
{
    if (m_targetNode)
        return m_targetNode->computeWorldTransform();
    if (m_targetWorldMatrix)
        return m_targetWorldMatrix->getMatrix4();
    return identityMatrix();
}

PPhysicsCharacterControllerBullet::PPhysicsCharacterControllerBullet() : m_displayMatrix(identityMatrix()) {}

PPhysicsCharacterControllerBullet::~PPhysicsCharacterControllerBullet()
{
    // Unlinks from the world's list, which also detaches the Bullet objects, before they are
    // deleted; otherwise the list would keep a dangling pointer.
    if (m_world)
        m_world->removeCharacterController(*this);
    releaseBulletController();
}

PResult PPhysicsCharacterControllerBullet::createBulletController()
{
    // A second call keeps the existing objects, so a controller removed from a world can be added
    // again without a rebuild.
    if (m_bulletController)
        return PE_OK;
    auto* ghost = newBulletObject<btPairCachingGhostObject>();
    // Bullet's capsule height is the straight part alone: radius 0.5 and height 1 stand 2 units
    // tall. The cross-section is round, so the wider of the x and z scales sets the radius.
    auto* capsule = newBulletObject<btCapsuleShape>(m_radius * std::max(m_scale.getX(), m_scale.getZ()),
                                                    m_height * m_scale.getY());
    auto* controller = ghost && capsule ? newBulletObject<PModifiedBulletKinematicCharacterController>(ghost, capsule, *this)
                                        : nullptr;
    if (!controller) {
        // Nothing half-built is kept: without all three the controller stays unusable, not broken.
        deleteBulletObject(capsule);
        deleteBulletObject(ghost);
        return PE_OUT_OF_MEMORY;
    }
    ghost->setWorldTransform(btTransform(btQuaternion::getIdentity(), toBullet(Vector3(m_startPosition))));
    ghost->setCollisionShape(capsule);
    ghost->setCollisionFlags(btCollisionObject::CF_CHARACTER_OBJECT);
    m_ghostObject.set(ghost);
    m_capsuleShape.set(capsule);
    m_bulletController.set(controller);
    Vector3 up, forward;
    computeFrame(m_targetNode, up, forward);
    setDisplayMatrix(Vector3(m_startPosition), forward, up);
    return PE_OK;
}

void PPhysicsCharacterControllerBullet::setDisplayMatrix(const Vector3& eye, const Vector3& forward, const Vector3& up)
{
    // Looking down its -z at eye + forward: the facing read back from the target is this forward again.
    Matrix4 lookAt;
    makeLookAtMatrix4(lookAt, Point3(eye), Point3(eye + forward), up);
    // computeFrame takes this apart again: m_invGraphicsOffset cancels the offset and normalising
    // removes the scale. The two offsets must therefore stay inverses of each other, or the facing
    // drifts with each trip through the target.
    m_displayMatrix = lookAt * scaleMatrix(m_scale) * m_graphicsOffset.toMatrix4();
}

PResult PPhysicsCharacterControllerBullet::attachToBulletWorld(btDiscreteDynamicsWorld* world)
{
    // Leaves any earlier world first, so a call with the same world adds the objects afresh, and
    // null only detaches.
    if (m_attachedDynamicsWorld) {
        m_attachedDynamicsWorld->removeAction(m_bulletController.get());
        m_attachedDynamicsWorld->removeCollisionObject(m_ghostObject.get());
        m_attachedDynamicsWorld = nullptr;
    }
    if (world && m_ghostObject) {
        m_attachedDynamicsWorld = world;
        const uint16_t mask = m_world ? m_world->m_groupMasks[PE_COLLISIONGROUP_CHARACTER] : 0xFFFF;
        world->addCollisionObject(m_ghostObject.get(), int16_t(1 << PE_COLLISIONGROUP_CHARACTER), int16_t(mask));
        world->addAction(m_bulletController.get());
    }
    return PE_OK;
}

void PPhysicsCharacterControllerBullet::computeFrame(const PScene::PNode* lookAt, Vector3& up, Vector3& forward) const
{
    const Matrix4 w = getTargetMatrix() * m_invGraphicsOffset.toMatrix4();
    up = normalize(w.getCol(1).getXYZ());
    if (lookAt && lookAt != m_targetNode) {
        const Vector3 towards = lookAt->computeWorldTransform().getTranslation() - w.getTranslation();
        // Drops the part along up, so that the facing stays square to it: up (0, 1, 0) and towards
        // (3, 4, 0) leave (3, 0, 0), normalised to (1, 0, 0).
        forward = normalize(towards - up * dot(towards, up));
    } else {
        forward = normalize(-w.getCol(2).getXYZ());
    }
    forward = rotateAbout(forward, up, m_rotate);
}

Vector3 PPhysicsCharacterControllerBullet::turnTowards(const Vector3& current, const Vector3& wanted, float timeStep,
                                                       float* speedFactor) const
{
    if (speedFactor)
        *speedFactor = 1.0f;
    const float c = dot(current, wanted);
    if (c >= 0.99f)
        return current;
    const float maximum = m_turnRate * timeStep;
    Vector3 turned;
    if (c < -0.99f) {
        turned = rotateAbout(current, Vector3(0.0f, 1.0f, 0.0f), maximum);
    } else {
        // The root is the cosine of half the angle: for c = 0 it is 0.707, acos gives 0.785 and
        // the angle is 1.571, a right angle. The min guards acos against rounding above 1. maximum
        // must not be negative, or the bounds of the clamp cross.
        const float angle = 2.0f * std::acos(std::min(std::sqrt(2.0f * (c + 1.0f)) / 2.0f, 1.0f));
        turned = rotateAbout(current, normalize(cross(current, wanted)), std::clamp(angle, -maximum, maximum));
    }
    // The further the character still has to turn, the slower it walks: c = 0.75 gives 0.6, and
    // from c = 0.5 down it is 0.2.
    if (speedFactor)
        *speedFactor = std::max(c - 0.5f, 0.0f) * 2.0f * 0.8f + 0.2f;
    return turned;
}

PResult PPhysicsCharacterControllerBullet::stepController(float timeStep, const PScene::PNode* lookAt)
{
    PModifiedBulletKinematicCharacterController* controller = m_bulletController.get();
    if (!controller)
        return PE_NOT_INITIALISED;
    Vector3 up, forward;
    computeFrame(lookAt ? lookAt : m_targetNode, up, forward);
    const Vector3 right = cross(forward, up);
    Vector3 movement(0.0f, 0.0f, 0.0f);
    if (m_steerByVelocity) {
        const float speed = length(m_desiredVelocity);
        // Guards the division below; a speed that is close to zero, infinite or not a number gives
        // no movement and keeps the facing.
        if (speed > 0.00001f && std::isfinite(speed)) {
            float factor = 1.0f;
            // The frame's forward points against the walk, so it is turned towards the reverse of
            // the wanted velocity and negated again for the movement.
            forward = turnTowards(forward, -m_desiredVelocity / speed, timeStep, &factor);
            movement = -forward * (factor * speed);
        }
    } else {
        movement = -(forward * m_forward + right / length(right) * m_right);
    }
    controller->m_forwardDirection = forward;
    controller->m_upDirection = up;
    if (m_jump) {
        controller->jump();
        m_jump = false;
    }
    m_isOnGround = controller->onGround();
    controller->m_walkVelocity = movement * m_velocity;
    // Bullet takes a displacement per step here: a velocity of 3 and a time step of 0.02 give
    // 0.06. The velocity itself is kept for onSweepHit.
    controller->setWalkDirection(toBullet(controller->m_walkVelocity * timeStep));
    return PE_OK;
}

PResult PPhysicsCharacterControllerBullet::warpToTarget()
{
    if (!m_ghostObject)
        return PE_OK;
    const Vector3 down = normalize(m_gravity);
    // Lifts the centre against gravity by half the capsule's height, so that its lowest point
    // meets the target: at scale 1, height 1 and radius 0.5 lift it by 1. Gravity must not be
    // zero, since its direction gives down.
    const Vector3 position = getTargetMatrix().getTranslation() - m_graphicsOffset.toMatrix4().getTranslation() -
                             down * (m_height * 0.5f + m_radius);
    m_ghostObject->setWorldTransform(btTransform(btQuaternion::getIdentity(), toBullet(position)));
    if (PModifiedBulletKinematicCharacterController* controller = m_bulletController.get()) {
        if (m_attachedDynamicsWorld)
            controller->reset(m_attachedDynamicsWorld);
        computeFrame(m_targetNode, controller->m_upDirection, controller->m_forwardDirection);
        setDisplayMatrix(position, controller->m_forwardDirection, controller->m_upDirection);
    }
    // Removing and adding again gives the ghost a new broadphase entry at the new place. The
    // argument is passed by value, so clearing the member inside does not lose the world; null
    // keeps a detached character detached.
    return attachToBulletWorld(m_attachedDynamicsWorld);
}

PResult PPhysicsCharacterControllerBullet::setPosition(const Point3& position)
{
    // The target is written first because warpToTarget reads the position from it; its rotation is
    // kept.
    Matrix4 target = getTargetMatrix();
    target.setTranslation(Vector3(position));
    if (m_targetNode)
        m_targetNode->setMatricesForWorldMatrix(PMatrix4(target));
    else if (m_targetWorldMatrix)
        m_targetWorldMatrix->setMatrix(target);
    return warpToTarget();
}

void PPhysicsCharacterControllerBullet::updateTarget() const
{
    if (m_targetNode)
        m_targetNode->setMatricesForWorldMatrix(PMatrix4(m_displayMatrix));
    else if (m_targetWorldMatrix)
        m_targetWorldMatrix->setMatrix(m_displayMatrix);
}

void PPhysicsCharacterControllerBullet::setMaxSlopeAngle(float degrees)
{
    // Bullet takes radians, while the member holds degrees. The value is stored without a
    // controller too, and createBulletController picks it up later.
    if (m_bulletController)
        m_bulletController->setMaxSlope(degrees * kDegreesToRadians);
    m_maxSlopeAngle = degrees;
}

void PPhysicsCharacterControllerBullet::setGravity(const Vector3& gravity)
{
    if (m_bulletController)
        m_bulletController->setGravity(toBullet(gravity));
    m_gravity = gravity;
}

void PPhysicsCharacterControllerBullet::setJumpHeight(float height)
{
    if (m_bulletController)
        m_bulletController->setMaxJumpHeight(height);
    m_jumpHeight = height;
}

void PPhysicsCharacterControllerBullet::setScale(float x, float y, float z)
{
    if (!m_capsuleShape)
        return;
    // The new capsule is made before the old one goes, so that a failed allocation leaves the
    // ghost and the Bullet controller with a shape that still exists.
    auto* capsule = newBulletObject<btCapsuleShape>(m_radius * std::max(x, z), m_height * y);
    if (!capsule)
        return;
    if (m_ghostObject)
        m_ghostObject->setCollisionShape(capsule);
    if (m_bulletController)
        m_bulletController->setConvexShape(capsule);
    // Deleted last, once neither the ghost nor the controller points to it.
    deleteOwned(m_capsuleShape);
    m_capsuleShape.set(capsule);
}

Vector3 PPhysicsCharacterControllerBullet::getGhostPosition() const
{
    return m_ghostObject ? fromBullet(m_ghostObject->getWorldTransform().getOrigin()) : Vector3(0.0f, 0.0f, 0.0f);
}

void PPhysicsCharacterControllerBullet::releaseBulletController()
{
    // removeAction and removeCollisionObject need the objects alive, so detaching comes before the
    // deletes.
    if (m_attachedDynamicsWorld)
        attachToBulletWorld(nullptr);
    deleteOwned(m_capsuleShape);
    deleteOwned(m_bulletController);
    deleteOwned(m_ghostObject);
}

PResult PPhysicsWorldBullet::addCharacterController(PPhysicsCharacterControllerBase& base)
{
    auto& controller = static_cast<PPhysicsCharacterControllerBullet&>(base);
    // Adding a listed controller again changes nothing; linking it twice would make the list
    // circular.
    for (PPhysicsCharacterControllerBase* c = m_characterControllers; c; c = c->m_next) {
        if (c == &base)
            return PE_OK;
    }
    base.m_next = m_characterControllers;
    m_characterControllers = &base;
    if (const PResult result = controller.createBulletController())
        return result;
    if (const PResult result = createBulletWorld())
        return result;
    // Set before attaching, which takes the character group's mask from m_world and would
    // otherwise fall back to a mask of all groups.
    controller.m_world = static_cast<PPhysicsWorld*>(this);
    return controller.attachToBulletWorld(m_dynamicsWorld);
}

void PPhysicsWorldBullet::removeCharacterController(PPhysicsCharacterControllerBase& base)
{
    // Walking the links rather than the nodes lets the head be unlinked like any other entry. A
    // controller that is not in the list is left untouched.
    for (PPhysicsCharacterControllerBase** link = &m_characterControllers; *link; link = &(*link)->m_next) {
        if (*link == &base) {
            *link = base.m_next;
            base.m_next = nullptr;
            static_cast<PPhysicsCharacterControllerBullet&>(base).attachToBulletWorld(nullptr);
            base.m_world = nullptr;
            return;
        }
    }
}

} // namespace Plinth::PPhysics
