/*
 * Builds one Bullet world, steps it on the physics thread and hands the resulting poses back to
 * the scene. requestStep waits for a running step, copies kinematic targets into Bullet and posts
 * the new step; waitForPendingStep collects it, and dispatchResults then moves the targets of
 * dynamic bodies and characters. m_stepPending marks a step in flight, m_resultsPending finished
 * poses not yet handed back. Bodies reach Bullet through their model, whose m_world has to be set
 * first, and the set of bodies must not change while a step runs.
 */
#include "engine/physics/PPhysicsWorld.h"

#include <algorithm>

#include <BulletCollision/CollisionDispatch/btGhostObject.h>

#include "engine/core/world/PCluster.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/physics/PBulletConversions_local.h"
#include "engine/physics/PPhysicsCharacterController.h"
#include "engine/physics/PPhysicsInterface.h"
#include "engine/physics/PPhysicsModel.h"
#include "engine/physics/PPhysicsRigidBody.h"
#include "engine/physics/PPhysicsShape.h"
#include "engine/scene/PNode.h"

namespace Plinth::PPhysics {

using namespace Vectormath::Scalar::Aos;

namespace {

constexpr uint16_t kAllGroups = 0xFFFF;
constexpr uint16_t kStaticMask = 0xFFFD;
// Bits 0 and 1 only: characters meet dynamic and static bodies. Bullet's default filter wants each
// side's mask to hold the other's bit, so with the starting masks characters ignore one another
// and groups 3 to 14, although those groups' own masks include bit 2.
constexpr uint16_t kCharacterMask = 0x0003;
constexpr int kBroadphaseHandles = 16384;

// Names Bullet's protected activation-state field, whose cache line the dispatch reads.
struct ActivationStateField : btCollisionObject {
    // Named through the derived struct, the protected field passes the access check, yet the
    // pointer's type belongs to btCollisionObject, so it can be applied to any Bullet collision
    // object.
    static constexpr int btCollisionObject::*kMember = &ActivationStateField::m_activationState1;
};

// A prefetch for writing: the line arrives owned, so the store that follows does not wait for the
// other core to give it up. Written out, as the compiler drops prefetches whose results nothing uses.
inline void prefetchForWrite(const void* address)
{
    asm volatile("prefetchw %0" : : "m"(*static_cast<const char*>(address)));
}

template <class T>
void deleteAndClear(T*& object)
{
    deleteBulletObject(object);
    object = nullptr;
}

} // namespace

PPhysicsWorldBullet::PPhysicsWorldBullet()
{
    std::fill(std::begin(m_groupMasks), std::end(m_groupMasks), kAllGroups);
    m_groupMasks[PE_COLLISIONGROUP_STATIC] = kStaticMask;
    m_groupMasks[PE_COLLISIONGROUP_CHARACTER] = kCharacterMask;
}

PPhysicsWorldBullet::~PPhysicsWorldBullet()
{
    removeAllModels();
    while (m_characterControllers)
        removeCharacterController(*m_characterControllers);
    destroyBulletWorld();
    releaseShapecastCopies(m_shapecastRequests.getCount());
    m_shapecastRequests.destroy();
    m_shapecastResults.destroy();
}

PResult PPhysicsWorldBullet::createBulletWorld()
{
    if (m_dynamicsWorld || m_broadphase || m_dispatcher)
        return PE_OK;
    PPhysicsInterfaceBullet& physics = PPhysicsInterfaceBullet::getInterface();
    if (!physics.m_collisionConfiguration)
        return PE_NOT_INITIALISED;
    // A dispatcher keeps every manifold it made in one list and a world's islands solve the whole
    // list, so each world has its own, and its own solver: a shared one made the flight prediction's
    // world solve the match world's contacts.
    m_dispatcher = newBulletObject<btCollisionDispatcher>(physics.m_collisionConfiguration);
    m_solver = newBulletObject<btSequentialImpulseConstraintSolver>();
    if (!m_dispatcher || !m_solver)
        return PE_RESOURCE_UNAVAILABLE;
    m_broadphase = newBulletObject<btAxisSweep3>(toBullet(m_worldMin), toBullet(m_worldMax),
                                                 static_cast<unsigned short>(kBroadphaseHandles), nullptr, false);
    if (!m_broadphase)
        return PE_RESOURCE_UNAVAILABLE;
    m_ghostPairCallback = newBulletObject<btGhostPairCallback>();
    if (!m_ghostPairCallback)
        return PE_RESOURCE_UNAVAILABLE;
    // Ghost objects hear of overlapping pairs through this callback; without it their overlap
    // lists would stay empty.
    m_broadphase->getOverlappingPairCache()->setInternalGhostPairCallback(m_ghostPairCallback);
    m_dynamicsWorld = newBulletObject<btDiscreteDynamicsWorld>(m_dispatcher, m_broadphase, m_solver,
                                                               physics.m_collisionConfiguration);
    if (!m_dynamicsWorld)
        return PE_RESOURCE_UNAVAILABLE;
    m_dynamicsWorld->getDispatchInfo().m_enableSPU = false;
    m_dynamicsWorld->setInternalTickCallback(&PPhysicsWorldBullet::onInternalTick, nullptr, false);
    m_dynamicsWorld->setGravity(toBullet(m_gravity));
    m_dynamicsWorld->setForceUpdateAllAabbs(false);
    if (const int32_t slots = physics.m_asyncQuerySlots; slots > 0) {
        // The capacity is only what both arrays really hold.
        if (m_raycastRequests.resize(uint32_t(slots)) == PE_OK && m_raycastResults.resize(uint32_t(slots)) == PE_OK)
            m_raycastCapacity = uint32_t(slots);
        else
            m_raycastCapacity = std::min(m_raycastRequests.getCount(), m_raycastResults.getCount());
    }
    // Has to follow setInternalTickCallback, which overwrites the world's user info with its own
    // argument, null here.
    m_dynamicsWorld->setWorldUserInfo(this);
    return PE_OK;
}

PResult PPhysicsWorldBullet::destroyBulletWorld()
{
    // The dynamics world goes first: its destructor still uses the broadphase and the dispatcher
    // to release the proxies of remaining objects. The broadphase's pair cache refers to the ghost
    // callback, so the callback goes after it.
    deleteAndClear(m_dynamicsWorld);
    deleteAndClear(m_broadphase);
    deleteAndClear(m_ghostPairCallback);
    deleteAndClear(m_solver);
    deleteAndClear(m_dispatcher);
    m_raycastRequests.destroy();
    m_raycastResults.destroy();
    m_raycastCapacity = 0;
    m_pendingRaycasts = 0;
    m_processedRaycasts = 0;
    // Without a Bullet world there are no poses left to hand back.
    m_resultsPending = false;
    return PE_OK;
}

PResult PPhysicsWorldBullet::beginStep(float timeStep, float fixedSubStep)
{
    if (!m_broadphase)
        return PE_NOT_INITIALISED;
    // Kinematic bodies follow their targets, so their poses are written before the step is posted.
    // requestStep has waited for the previous step by then, so the two threads do not meet on
    // these transforms.
    for (PPhysicsRigidBody* body = m_kinematicRigidBodies; body; body = body->m_nextKinematicRigidBody) {
        btRigidBody* bullet = body->getBulletBody();
        if (!bullet || !bullet->getUserPointer() || !bullet->isKinematicObject())
            continue;
        Matrix4 target;
        if (body->getTargetMatrix(target))
            bullet->setWorldTransform(rigidTransformOf(target));
    }
    PPhysicsBulletThread& thread = PPhysicsInterfaceBullet::getInterface().m_thread;
    if (!thread.m_ready)
        return PE_NOT_INITIALISED;
    return thread.requestStep(this, timeStep, fixedSubStep);
}

PResult PPhysicsWorldBullet::updateTargets()
{
    if (!m_dynamicsWorld)
        return PE_NOT_INITIALISED;
    for (PPhysicsCharacterControllerBase* controller = m_characterControllers; controller; controller = controller->m_next)
        static_cast<const PPhysicsCharacterControllerBullet*>(controller)->updateTarget();
    const btCollisionObjectArray& objects = m_dynamicsWorld->getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        // The activation state first: a resting world is mostly sleeping bodies, and the physics
        // thread writes beside that field every step, so each further field read of a sleeping body
        // is one more cache line fetched from the physics thread's core and fetched back by its next step.
        if (objects[i]->getActivationState() == ISLAND_SLEEPING)
            continue;
        // Null for ghosts and other objects that are not rigid bodies. Kinematic bodies are
        // skipped below because they take their pose from the target and must not write it back.
        const btRigidBody* bullet = btRigidBody::upcast(objects[i]);
        if (!bullet || !bullet->getUserPointer() || bullet->isStaticOrKinematicObject())
            continue;
        auto& body = *static_cast<PPhysicsRigidBody*>(bullet->getUserPointer());
        if (!body.m_targetNode && !body.m_targetWorldMatrix)
            continue;
        btTransform transform;
        if (const btMotionState* motionState = bullet->getMotionState())
            motionState->getWorldTransform(transform);
        else
            transform = bullet->getWorldTransform();
        const btCompoundShape* compound = body.getCompoundShape();
        // Bullet's origin is the centre of mass, so the rotated mass frame offset is taken off to
        // get the target's origin. With offset (0, 1, 0), a body at (5, 3, 0) yields (5, 2, 0)
        // unrotated and (6, 3, 0) when turned 90 degrees about z.
        if (compound && compound->getNumChildShapes() > 0)
            transform.setOrigin(transform.getOrigin() -
                                transform.getBasis() * toBullet(body.m_massFrameTransform.getTranslation()));
        // Going through a quaternion removes rounding drift, leaving unit axes for the scale that
        // follows.
        transform.setBasis(btMatrix3x3(transform.getRotation()));
        Matrix4 world = fromBullet(transform);
        // Bullet's pose carries no scale, so it is put back per column: m_scale (2, 1, 1) doubles
        // the length of the x axis only.
        for (int axis = 0; axis < 3; ++axis)
            world.setCol(axis, world.getCol(axis) * body.m_scale[axis]);
        if (body.m_targetNode)
            body.m_targetNode->setMatricesForWorldMatrix(PMatrix4(world));
        else
            body.m_targetWorldMatrix->setMatrix(world);
    }
    return PE_OK;
}

void PPhysicsWorldBullet::claimActivationStates() const
{
    if (!m_dynamicsWorld)
        return;
    const btCollisionObjectArray& objects = m_dynamicsWorld->getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i)
        prefetchForWrite(&(objects[i]->*ActivationStateField::kMember));
}

PResult PPhysicsWorldBullet::waitForPendingStep()
{
    if (m_stepPending != 1)
        return PE_OK;
    // Cleared before the wait, so a failed wait is reported once and not repeated by the next
    // call.
    m_stepPending = 0;
    const PResult result = PPhysicsInterfaceBullet::getInterface().waitForStep();
    if (result == PE_OK)
        m_resultsPending = true;
    return result;
}

PResult PPhysicsWorldBullet::dispatchResults()
{
    if (const PResult result = waitForPendingStep())
        return result;
    if (!m_resultsPending)
        return PE_OK;
    // Cleared before the update, so one finished step moves the targets once; a second call
    // returns PE_OK without touching them.
    m_resultsPending = false;
    return updateTargets();
}

PResult PPhysicsWorldBullet::discardResults()
{
    // Even unwanted results have to be waited for, since the physics thread is still using the
    // Bullet world.
    const PResult result = waitForPendingStep();
    m_resultsPending = false;
    return result;
}

bool PPhysicsWorldBullet::clearPendingStep(int32_t value)
{
    const bool was = m_stepPending == value;
    m_stepPending = 0;
    return was;
}

PResult PPhysicsWorldBullet::requestStep(float timeStep, float fixedSubStep)
{
    if (timeStep == 0.0f)
        return PE_OK;
    if (fixedSubStep == 0.0f)
        fixedSubStep = m_SubTimeStep;
    // One step at a time: beginStep writes kinematic poses that a running step would be reading.
    // After this call m_stepPending is no longer 1.
    waitForPendingStep();
    const int32_t previous = m_stepPending;
    m_stepPending = 1;
    if (const PResult result = beginStep(timeStep, fixedSubStep)) {
        // No step was accepted, and a mark left at 1 would make the next wait expect one.
        m_stepPending = previous;
        return result;
    }
    return PE_OK;
}

PResult PPhysicsWorldBullet::step(float timeStep, float fixedSubStep)
{
    if (const PResult result = requestStep(timeStep, fixedSubStep))
        return result;
    return waitForPendingStep();
}

PResult PPhysicsWorldBullet::addRigidBody(PPhysicsModel& model)
{
    if (model.m_world == this)
        return PE_OK;
    if (model.m_world)
        model.m_world->removeModel(model);
    if (prepareForModel(model) != PE_OK)
        return PE_OK;
    auto* self = static_cast<PPhysicsWorld*>(this);
    // Set before the bodies go in, because enabling a body finds its Bullet world through its
    // model.
    model.m_world = self;
    model.m_next = m_models;
    m_models = &model;
    for (PPhysicsRigidBody* body = model.m_rigidBodies; body; body = body->m_next) {
        if (body->m_rigidBodyType == PE_RIGIDBODYTYPE_KINEMATIC) {
            body->m_nextKinematicRigidBody = m_kinematicRigidBodies;
            m_kinematicRigidBodies = body;
        }
        // A body that already names a model keeps it, which is why the world is written through
        // body->m_model below.
        if (!body->m_model)
            body->m_model = &model;
        if (const PResult result = addBodyToBulletWorld(*body))
            return result;
        body->m_model->m_world = self;
    }
    return PE_OK;
}

PResult PPhysicsWorldBullet::addRigidBodiesFromCluster(const PCluster& cluster)
{
    PCluster::ObjectIteratorBase models(cluster, getClassDescriptorFor<PPhysicsModel>());
    if (!models.getObject())
        return PE_OK;
    // Adding bodies changes Bullet's object lists, which a step in flight is using. An empty
    // cluster has returned above and costs no wait.
    waitForPendingStep();
    PResult last = PE_OK;
    for (; models.getObject(); models.next()) {
        // A failure does not stop the loop: if the first of three models fails and the others
        // succeed, the first one's error is returned.
        if (const PResult result = addRigidBody(*static_cast<PPhysicsModel*>(models.getObject())))
            last = result;
    }
    return last;
}

void PPhysicsWorldBullet::removeModel(PPhysicsModel& model)
{
    if (!model.m_world)
        return;
    // Walking the links rather than the models lets the head be cut out like any other entry. A
    // model missing from this list is left as it was.
    PPhysicsModel** link = &m_models;
    while (*link && *link != &model)
        link = &(*link)->m_next;
    if (!*link)
        return;
    *link = model.m_next;
    model.m_next = nullptr;
    for (PPhysicsRigidBody* body = model.m_rigidBodies; body; body = body->m_next) {
        unlinkKinematicRigidBody(*body, &m_kinematicRigidBodies);
        removeBodyFromBulletWorld(*body);
    }
    // Cleared last, since removeBodyFromBulletWorld takes a body out only while its model still
    // names this world.
    model.m_world = nullptr;
}

void PPhysicsWorldBullet::removeAllModels()
{
    for (PPhysicsModel* model = m_models; model; model = model->m_next) {
        for (PPhysicsRigidBody* body = model->m_rigidBodies; body; body = body->m_next)
            removeBodyFromBulletWorld(*body);
        model->m_world = nullptr;
    }
}

PResult PPhysicsWorldBullet::enableGroupCollision(int32_t groupA, int32_t groupB)
{
    // The unsigned casts turn negative groups into huge numbers, so one comparison rejects both -1
    // and 15. Rejected groups change nothing and still get PE_OK.
    if (uint32_t(groupA) < kCollisionGroupCount && uint32_t(groupB) < kCollisionGroupCount) {
        // Both entries change because Bullet tests both directions. Groups 1 and 1 take the static
        // mask from 0xFFFD to 0xFFFF, letting static bodies pair up.
        m_groupMasks[groupA] |= uint16_t(1u << groupB);
        m_groupMasks[groupB] |= uint16_t(1u << groupA);
    }
    return PE_OK;
}

PResult PPhysicsWorldBullet::disableGroupCollision(int32_t groupA, int32_t groupB)
{
    if (uint32_t(groupA) < kCollisionGroupCount && uint32_t(groupB) < kCollisionGroupCount) {
        // With full masks, groups 0 and 3 end at 0xFFF7 and 0xFFFE. Bodies already in Bullet keep
        // the mask they were inserted with until they are reinserted.
        m_groupMasks[groupA] &= uint16_t(~(1u << groupB));
        m_groupMasks[groupB] &= uint16_t(~(1u << groupA));
    }
    return PE_OK;
}

void PPhysicsWorldBullet::setGravity(const Vector3& gravity)
{
    if (m_dynamicsWorld)
        m_dynamicsWorld->setGravity(toBullet(gravity));
    // Kept even without a Bullet world, because createBulletWorld applies it later.
    m_gravity = gravity;
}

void PPhysicsWorldBullet::getWorldBounds(Vector3& worldMin, Vector3& worldMax) const
{
    worldMin = m_worldMin;
    worldMax = m_worldMax;
}

PResult PPhysicsWorldBullet::addBodyToBulletWorld(PPhysicsRigidBody& body)
{
    const bool wasEnabled = body.m_enabled;
    // The body is out of the world while its Bullet objects are built and goes back at the end
    // only if it was enabled; a disabled one is built but stays out.
    if (wasEnabled)
        body.setEnabled(false, true);
    if (m_dynamicsWorld && body.getBulletBody() && body.getBulletBody()->getBroadphaseHandle())
        m_dynamicsWorld->removeRigidBody(body.getBulletBody());
    if (const PResult result = body.createBulletBody())
        return result;
    if (const PResult result = createBulletWorld())
        return result;
    if (!m_dynamicsWorld)
        return PE_OK;
    if (wasEnabled)
        body.setEnabled(true, false);
    return PE_OK;
}

void PPhysicsWorldBullet::removeBodyFromBulletWorld(PPhysicsRigidBody& body)
{
    btRigidBody* bullet = body.getBulletBody();
    // The broadphase handle is null for a body in no Bullet world, and the model test keeps a body
    // of another world from being removed here.
    if (bullet && m_dynamicsWorld && body.m_model && body.m_model->m_world == this && bullet->getBroadphaseHandle())
        m_dynamicsWorld->removeRigidBody(bullet);
}

PResult PPhysicsWorldBullet::prepareForModel(const PPhysicsModel& model)
{
    if (model.m_world && model.m_world->m_dynamicsWorld && model.m_world->m_dynamicsWorld == m_dynamicsWorld)
        return PE_UNKNOWN_ERROR;
    return createBulletWorld();
}

PResult PPhysicsWorldBullet::addModelsToBulletWorld()
{
    auto* self = static_cast<PPhysicsWorld*>(this);
    for (PPhysicsModel* model = m_models; model; model = model->m_next) {
        for (PPhysicsRigidBody* body = model->m_rigidBodies; body; body = body->m_next) {
            if (!body->m_model)
                body->m_model = model;
            body->m_model->m_world = self;
            if (const PResult result = addBodyToBulletWorld(*body))
                return result;
        }
        model->m_world = self;
    }
    return PE_OK;
}

void PPhysicsWorldBullet::unlinkKinematicRigidBody(PPhysicsRigidBody& body, PPhysicsRigidBody** head)
{
    // The link itself is rewritten, so the head needs no special case, and a body that is not
    // listed changes nothing.
    for (PPhysicsRigidBody** link = head; *link; link = &(*link)->m_nextKinematicRigidBody) {
        if (*link == &body) {
            *link = body.m_nextKinematicRigidBody;
            body.m_nextKinematicRigidBody = nullptr;
            return;
        }
    }
}

PResult PPhysicsWorldBullet::finishLoadedWorlds(PInstanceList& instanceList)
{
    // createBulletWorld needs the interface's collision configuration, so nothing is built before
    // the interface is initialised.
    if (!PPhysicsInterfaceBullet::getInterface().m_initialised)
        return PE_OK;
    instanceList.forEachLiveObject([](void* object) {
        auto& world = *static_cast<PPhysicsWorld*>(object);
        world.createBulletWorld();
        world.addModelsToBulletWorld();
    });
    return PE_OK;
}

} // namespace Plinth::PPhysics
