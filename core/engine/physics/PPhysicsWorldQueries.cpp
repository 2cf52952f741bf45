/*
 * Performs ray and shape casts against the Bullet world, either at once or queued, and passes new
 * contacts on to callbacks and scripts. Queued casts take slots in a request array and a result
 * array that grow together; runAsyncQueries sends them through the same castRay and sweepSphere
 * that immediate callers use, and readers then fetch results by index. The order matters: queue,
 * run, then release, which restarts the indices at 0 and frees the shape copies but leaves the
 * results readable. Hits from casts and contacts alike are turned from Bullet objects into typed
 * engine objects through the user pointer.
 */
#include <BulletCollision/CollisionDispatch/btGhostObject.h>

#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/physics/PBulletConversions_local.h"
#include "engine/physics/PPhysicsCharacterController.h"
#include "engine/physics/PPhysicsCollisionScripts.h"
#include "engine/physics/PPhysicsMesh.h"
#include "engine/physics/PPhysicsRigidBody.h"
#include "engine/physics/PPhysicsShape.h"
#include "engine/physics/PPhysicsWorld.h"

namespace Plinth::PPhysics {

using namespace Vectormath::Scalar::Aos;

namespace {

struct GroupFilter {
    int group;
    int mask;
};

// A query of group g hits what a body of group g would collide with; 15 hits everything.
GroupFilter filterOf(const uint16_t* masks, int32_t group)
{
    // The unsigned cast sends negative groups here too, since -1 becomes a huge value. The -1
    // filters have all their bits set.
    if (uint32_t(group) >= kCollisionGroupCount)
        return {-1, -1};
    // A group index becomes one bit, so group 3 gives 8. The mask is sign-extended from 16 bits:
    // 0x0005 stays 5, while 0xFFFF becomes -1 and so matches the higher bits as well.
    return {int(int16_t(1 << group)), int(int16_t(masks[group]))};
}

// The engine object behind a Bullet object: a rigid body's or a character's, else none.
PTypedObject typedObjectOf(const btCollisionObject* object)
{
    // The casts below start from a void pointer, so the user pointer must have been stored as
    // exactly the type that the object's internal type selects; a pointer to another base would
    // come out shifted.
    void* user = object ? object->getUserPointer() : nullptr;
    if (user && object->getInternalType() == btCollisionObject::CO_RIGID_BODY)
        return {static_cast<PPhysicsRigidBody*>(user), &getClassDescriptorFor<PPhysicsRigidBody>()};
    if (user && object->getInternalType() == btCollisionObject::CO_GHOST_OBJECT)
        return {static_cast<PPhysicsCharacterController*>(user), &getClassDescriptorFor<PPhysicsCharacterController>()};
    return {nullptr, nullptr};
}

// A w of 1 in the point marks the hit. It is set even when the Bullet object has no engine object
// behind it, so a hit can carry a null object.
void fillHit(PRaycastResult& result, const btVector3& point, const btVector3& normal, const btCollisionObject* object)
{
    const PTypedObject hit = typedObjectOf(object);
    result.m_collisionObject = hit.m_object;
    result.m_collisionObjectClassDescriptor = hit.m_object ? hit.m_classDescriptor : nullptr;
    result.m_contactPoint = fromBullet(point, 1.0f);
    result.m_contactNormal = fromBullet(normal.normalized(), 0.0f);
}

// A faithful copy of a queued shape; null for kinds that cannot be swept or when memory runs out.
PPhysicsShapeBase* copyShape(const PPhysicsShapeBase& shape)
{
    // The casts trust m_type to name the real class of the shape. The caller owns the copy.
    switch (shape.m_type) {
    case PE_PHYSICSSHAPE_BOX:
        return new PPhysicsBox(static_cast<const PPhysicsBox&>(shape));
    case PE_PHYSICSSHAPE_CAPSULE:
        return new PPhysicsCapsule(static_cast<const PPhysicsCapsule&>(shape));
    case PE_PHYSICSSHAPE_CYLINDER:
        return new PPhysicsCylinder(static_cast<const PPhysicsCylinder&>(shape));
    case PE_PHYSICSSHAPE_SPHERE:
        return new PPhysicsSphere(static_cast<const PPhysicsSphere&>(shape));
    case PE_PHYSICSSHAPE_MESH:
        return new PPhysicsMesh(static_cast<const PPhysicsMesh&>(shape));
    default:
        return nullptr;
    }
}

// Grows a request array and its result array together to 2n + 1; the capacity follows only what
// both really hold.
template <class Request>
PResult growQueue(PArray<Request>& requests, PArray<PRaycastResult>& results, uint32_t& capacity)
{
    // Capacities run 0, 1, 3, 7, 15. If the second resize fails the capacity stays put, so the
    // next attempt asks for the same size again and the arrays end up matching.
    const uint32_t grown = 2 * capacity + 1;
    if (requests.resize(grown) != PE_OK || results.resize(grown) != PE_OK)
        return PE_OUT_OF_MEMORY;
    capacity = grown;
    return PE_OK;
}

} // namespace

bool PPhysicsWorldBullet::castRay(const Vector3& from, const Vector3& to, PRaycastResult& result, int32_t group) const
{
    if (!m_dynamicsWorld)
        return false;
    const btVector3 start = toBullet(from);
    const btVector3 end = toBullet(to);
    btCollisionWorld::ClosestRayResultCallback callback(start, end);
    const GroupFilter filter = filterOf(m_groupMasks, group);
    callback.m_collisionFilterGroup = filter.group;
    callback.m_collisionFilterMask = filter.mask;
    m_dynamicsWorld->rayTest(start, end, callback);
    // Cleared before the hit test because a reused result slot may still hold the w of 1 from an
    // earlier hit. The object and normal keep their old values on a miss.
    result.m_contactPoint.setW(0.0f);
    if (!callback.hasHit())
        return false;
    fillHit(result, callback.m_hitPointWorld, callback.m_hitNormalWorld, callback.m_collisionObject);
    return true;
}

bool PPhysicsWorldBullet::sweepSphere(PPhysicsShapeBase& shape, const Vector3& from, const Vector3& to,
                                      PRaycastResult& result, int32_t group) const
{
    if (!m_dynamicsWorld)
        return false;
    if (shape.createShape() != PE_OK)
        return false;
    const btCollisionShape* bulletShape = static_cast<PPhysicsShapeBullet&>(shape).getBulletShape();
    // Rejecting other shapes here is what makes the cast to btConvexShape below valid. These early
    // exits leave the result untouched, so a caller that reads w must clear it itself, as
    // runAsyncQueries does.
    if (!bulletShape || !bulletShape->isConvex())
        return false;
    const btVector3 start = toBullet(from);
    const btVector3 end = toBullet(to);
    btCollisionWorld::ClosestConvexResultCallback callback(start, end);
    const GroupFilter filter = filterOf(m_groupMasks, group);
    callback.m_collisionFilterGroup = filter.group;
    callback.m_collisionFilterMask = filter.mask;
    const btTransform startTransform(btQuaternion::getIdentity(), start);
    const btTransform endTransform(btQuaternion::getIdentity(), end);
    m_dynamicsWorld->convexSweepTest(static_cast<const btConvexShape*>(bulletShape), startTransform, endTransform,
                                     callback, 0.0f);
    result.m_contactPoint.setW(0.0f);
    // The fraction starts at 1 and shrinks to the closest hit: 0.25 on a sweep of 8 units means
    // contact after 2. Written as a negation, the test also counts a NaN as a miss.
    if (!(callback.m_closestHitFraction < 1.0f))
        return false;
    fillHit(result, callback.m_hitPointWorld, callback.m_hitNormalWorld, callback.m_hitCollisionObject);
    return true;
}

PResult PPhysicsWorldBullet::addAsyncRaycast(const Vector3& from, const Vector3& to, uint32_t& index, int32_t group)
{
    // Growth comes before the count moves, so a failure leaves the queue as it was and index
    // unset.
    if (m_pendingRaycasts >= m_raycastCapacity) {
        if (const PResult result = growQueue(m_raycastRequests, m_raycastResults, m_raycastCapacity))
            return result;
    }
    index = m_pendingRaycasts++;
    m_raycastRequests[index] = {from, to, group};
    return PE_OK;
}

PResult PPhysicsWorldBullet::addAsyncShapecast(const PPhysicsShapeBase& shape, const Vector3& from, const Vector3& to,
                                               uint32_t& index, int32_t group)
{
    if (m_pendingShapecasts >= m_shapecastCapacity) {
        if (growQueue(m_shapecastRequests, m_shapecastResults, m_shapecastCapacity) != PE_OK)
            return PE_UNKNOWN_ERROR;
    }
    // Copying before a slot is taken keeps null shapes out of the queue; runAsyncQueries
    // dereferences the shape unchecked.
    PPhysicsShapeBase* copy = copyShape(shape);
    if (!copy)
        return PE_UNKNOWN_ERROR;
    index = m_pendingShapecasts++;
    PShapecastRequest& request = m_shapecastRequests[index];
    request.m_from = from;
    request.m_to = to;
    request.m_group = group;
    request.m_shape = copy;
    return PE_OK;
}

namespace {

// An index not yet processed leaves out untouched. On a miss out is still filled, with a point w
// of 1 and possibly an older object, so the return value is what tells a hit from a miss.
bool readResult(const PArray<PRaycastResult>& results, uint32_t processed, PRaycastResult& out, uint32_t index)
{
    if (index >= processed || index >= results.getCount())
        return false;
    const PRaycastResult& stored = results[index];
    out.m_contactPoint = Vector4(stored.m_contactPoint.getXYZ(), 1.0f);
    out.m_contactNormal = Vector4(stored.m_contactNormal.getXYZ(), 0.0f);
    out.m_collisionObject = stored.m_collisionObject;
    out.m_collisionObjectClassDescriptor = stored.m_collisionObjectClassDescriptor;
    return stored.isHit();
}

} // namespace

bool PPhysicsWorldBullet::getAsyncRaycastResult(PRaycastResult& out, uint32_t index) const
{
    return readResult(m_raycastResults, m_processedRaycasts, out, index);
}

bool PPhysicsWorldBullet::getAsyncShapecastResult(PRaycastResult& out, uint32_t index) const
{
    return readResult(m_shapecastResults, m_processedShapecasts, out, index);
}

void PPhysicsWorldBullet::runAsyncQueries()
{
    // The processed counts bound what readers may fetch, and they outlast releaseAsyncQueries,
    // which resets just the pending ones.
    m_processedRaycasts = m_pendingRaycasts;
    m_processedShapecasts = m_pendingShapecasts;
    for (uint32_t i = 0; i < m_processedRaycasts; ++i) {
        const PRaycastRequest& request = m_raycastRequests[i];
        castRay(request.m_from, request.m_to, m_raycastResults[i], request.m_group);
    }
    for (uint32_t i = 0; i < m_processedShapecasts; ++i) {
        PShapecastRequest& request = m_shapecastRequests[i];
        // The sweep can fail before it reaches its own clearing of w, for instance on a mesh that
        // is not convex, and the slot would then still show an older hit.
        if (!sweepSphere(*request.m_shape, request.m_from, request.m_to, m_shapecastResults[i], request.m_group))
            m_shapecastResults[i].m_contactPoint.setW(0.0f);
    }
}

// Must follow runAsyncQueries with nothing queued in between: a cast added there would be dropped
// with the pending count, and its copy lies beyond the processed count freed here.
void PPhysicsWorldBullet::releaseAsyncQueries()
{
    m_pendingRaycasts = 0;
    m_pendingShapecasts = 0;
    releaseShapecastCopies(m_processedShapecasts);
}

void PPhysicsWorldBullet::releaseShapecastCopies(uint32_t count)
{
    for (uint32_t i = 0; i < count && i < m_shapecastRequests.getCount(); ++i) {
        delete m_shapecastRequests[i].m_shape;
        // Nulling makes a second release of the same slots harmless.
        m_shapecastRequests[i].m_shape = nullptr;
    }
}

void PPhysicsWorldBullet::onInternalTick(btDynamicsWorld* bulletWorld, float)
{
    auto* world = static_cast<PPhysicsWorldBullet*>(bulletWorld->getWorldUserInfo());
    if (!world)
        return;
    // Read once, so a callback that replaces the world's callback takes effect from the next tick.
    const PContactCallback worldCallback = world->m_contactCallback;
    const uintptr_t worldUserData = world->m_contactCallbackUserData;
    btDispatcher* dispatcher = bulletWorld->getDispatcher();
    const PClassDescriptor& bodyClass = getClassDescriptorFor<PPhysicsRigidBody>();
    for (int m = 0; m < dispatcher->getNumManifolds(); ++m) {
        const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
        for (int p = 0; p < manifold->getNumContacts(); ++p) {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            // Keeps penetrating points in the first tick of their life, so a lasting contact is
            // told once. The test is per point: a box landing flat with four new points gives four
            // reports.
            if (!(point.getDistance() < 0.0f) || point.getLifeTime() != 1)
                continue;
            PPhysicsCallbackData data;
            data.m_collisionObjectA = typedObjectOf(manifold->getBody0());
            data.m_collisionObjectB = typedObjectOf(manifold->getBody1());
            for (PTypedObject* typed : {&data.m_collisionObjectA, &data.m_collisionObjectB}) {
                if (!typed->m_object)
                    *typed = PTypedObject();
            }
            data.m_contactPointA = fromBullet(point.getPositionWorldOnA());
            data.m_contactPointB = fromBullet(point.getPositionWorldOnB());
            data.m_contactNormalB = fromBullet(point.m_normalWorldOnB);
            data.m_amount = point.getAppliedImpulse();
            if (worldCallback)
                worldCallback(&data, worldUserData);
            // Both bodies receive the same data with A and B unswapped, so a body's callback has
            // to check which side it is on. Characters fail the class test, which guards the cast
            // below.
            for (const PTypedObject* typed : {&data.m_collisionObjectA, &data.m_collisionObjectB}) {
                if (!typed->m_object || !typed->m_classDescriptor->isTypeOf(bodyClass))
                    continue;
                const auto* body = static_cast<const PPhysicsRigidBody*>(typed->m_object);
                queueCollisionScript(body->m_scriptHandler, data);
                if (body->m_contactCallback)
                    body->m_contactCallback(&data, body->m_contactCallbackUserData);
            }
        }
    }
}

} // namespace Plinth::PPhysics
