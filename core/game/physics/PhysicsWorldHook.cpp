/*
 * Joins one physics world to the game: attach installs two static callbacks that find the hook
 * again through the world's contact user data. While the world steps, onPreTick drives the
 * controllers and advances the tick, and onContact files touching pairs in the recorder under that
 * tick. dispatchCollisions later compares those ticks with the mark of the last dispatch and
 * raises the events. Both phases share the recorder without a lock here, so a started step must
 * finish before the records are read.
 */
#include "game/physics/PhysicsWorldHook.h"

#include <btBulletDynamicsCommon.h>

#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/physics/PPhysicsModel.h"
#include "engine/physics/PPhysicsRigidBody.h"
#include "engine/physics/PPhysicsWorld.h"
#include "game/physics/CharacterController.h"

namespace Vornak::Physics {

using namespace Plinth;
using namespace Plinth::PPhysics;
using Vectormath::Scalar::Aos::Vector4;

PhysicsWorldHook::~PhysicsWorldHook()
{
    dispatchCollisions();
    mRecorder.release();
    while (mControllers)
        removeController(*mControllers);
}

PResult PhysicsWorldHook::attach(PPhysicsWorld& world)
{
    if (mWorld)
        return PE_ALREADY_SET;
    btDiscreteDynamicsWorld* bulletWorld = world.getDynamicsWorld();
    if (!bulletWorld)
        return PE_NOT_INITIALISED;
    mWorld = &world;
    world.m_contactCallback = &PhysicsWorldHook::onContact;
    world.m_contactCallbackUserData = reinterpret_cast<uintptr_t>(this);
    // The world goes in as user data, which onPreTick reads back through getWorldUserInfo; true
    // asks for the call before each sub-step rather than after it.
    bulletWorld->setInternalTickCallback(&PhysicsWorldHook::onPreTick, &world, true);
    // Bullet then refreshes the bounding boxes of active objects only, not of sleeping ones.
    bulletWorld->setForceUpdateAllAabbs(false);
    return PE_OK;
}

PResult PhysicsWorldHook::detach()
{
    if (!mWorld)
        return PE_NOT_INITIALISED;
    // A world that leaves moves no node any more: its scene may be on its way out already.
    mWorld->discardResults();
    // Needs mWorld still set: without a world dispatchCollisions returns early and raises nothing.
    dispatchCollisions();
    mRecorder.release();
    mWorld->m_contactCallback = nullptr;
    mWorld->m_contactCallbackUserData = 0;
    // A later step must not call into a hook that may be gone.
    if (btDiscreteDynamicsWorld* bulletWorld = mWorld->getDynamicsWorld())
        bulletWorld->setInternalTickCallback(nullptr, mWorld, true);
    mWorld = nullptr;
    return PE_OK;
}

void PhysicsWorldHook::addController(CharacterController& controller)
{
    // A controller is in one list once: linked twice, the list would loop.
    if (controller.mHook)
        controller.mHook->removeController(controller);
    controller.m_next = mControllers;
    controller.mHook = this;
    mControllers = &controller;
}

void PhysicsWorldHook::removeController(CharacterController& controller)
{
    // Walks the links rather than the controllers, so the head and a later entry are unlinked the
    // same way; a controller not in the list is left untouched.
    for (CharacterController** link = &mControllers; *link; link = &(*link)->m_next) {
        if (*link == &controller) {
            *link = controller.m_next;
            controller.m_next = nullptr;
            controller.mHook = nullptr;
            return;
        }
    }
}

PResult PhysicsWorldHook::simulate(float timeStep_s)
{
    if (!mWorld)
        return PE_NOT_INITIALISED;
    return mWorld->step(timeStep_s, mWorld->m_SubTimeStep);
}

PResult PhysicsWorldHook::startSimulation(float timeStep_s)
{
    if (!mWorld)
        return PE_NOT_INITIALISED;
    return mWorld->requestStep(timeStep_s, mWorld->m_SubTimeStep);
}

PResult PhysicsWorldHook::finishSimulation()
{
    if (!mWorld)
        return PE_NOT_INITIALISED;
    return mWorld->waitForPendingStep();
}

PResult PhysicsWorldHook::dispatchCollisions()
{
    if (!mWorld)
        return PE_NOT_INITIALISED;
    // On failure the records and the mark stay as they are, so the events wait for a later
    // dispatch.
    if (const PResult result = mWorld->dispatchResults())
        return result;
    // With the mark at 4 and the tick now 7, a pair first seen at 5 and last at 6 raises began (5
    // > 4) and ended (6 < 7) in this one pass, then is dropped.
    for (uint32_t i = 0; i < mRecorder.getCount();) {
        const CollisionRecord& record = mRecorder.getRecord(i);
        if (mRecorder.hasBegun(record)) {
            for (PPhysicsRigidBody* body : {record.bodyA, record.bodyB})
                if (body->m_metadata)
                    body->m_metadata->getBeganSource().raise(&record);
        }
        if (mRecorder.hasEnded(record)) {
            for (PPhysicsRigidBody* body : {record.bodyA, record.bodyB})
                if (body->m_metadata)
                    body->m_metadata->getEndedSource().raise(&record);
            // The next record slides into place i, so i must not advance.
            mRecorder.remove(i);
        } else {
            ++i;
        }
    }
    mRecorder.markDispatched();
    mStepDoneSource.raise(true);
    return PE_OK;
}

void PhysicsWorldHook::onPreTick(btDynamicsWorld* bulletWorld, float subStep_s)
{
    auto* world = static_cast<PPhysicsWorld*>(bulletWorld->getWorldUserInfo());
    // The user data is known to be a hook only while this contact callback is installed, so the
    // test comes before the cast.
    if (!world || world->m_contactCallback != &PhysicsWorldHook::onContact)
        return;
    auto& hook = *reinterpret_cast<PhysicsWorldHook*>(world->m_contactCallbackUserData);
    hook.mTickSource.raise(subStep_s);
    for (CharacterController* controller = hook.mControllers; controller; controller = controller->m_next)
        controller->step(subStep_s, *world);
    // Contacts reported after this carry the new tick; a pair not reported again falls behind it
    // and counts as ended.
    hook.mRecorder.advanceTick();
}

void PhysicsWorldHook::onContact(PPhysicsCallbackData* data, uintptr_t hookValue)
{
    auto& hook = *reinterpret_cast<PhysicsWorldHook*>(hookValue);
    const PClassDescriptor& bodyClass = getClassDescriptorFor<PPhysicsRigidBody>();
    PPhysicsRigidBody* bodies[2] = {};
    const PTypedObject* objects[2] = {&data->m_collisionObjectA, &data->m_collisionObjectB};
    for (int i = 0; i < 2; ++i) {
        const PTypedObject& object = *objects[i];
        // The type test must pass before the cast below; a contact with anything but a rigid body
        // is dropped.
        if (!object.m_object || !object.m_classDescriptor || !object.m_classDescriptor->isTypeOf(bodyClass))
            return;
        bodies[i] = static_cast<PPhysicsRigidBody*>(object.m_object);
        if (!bodies[i]->m_model || bodies[i]->m_model->m_world != hook.mWorld)
            return;
    }
    hook.recordContact(*data, *bodies[0], *bodies[1]);
}

void PhysicsWorldHook::recordContact(const PPhysicsCallbackData& data, PPhysicsRigidBody& bodyA,
                                     PPhysicsRigidBody& bodyB)
{
    CollisionRecord* record = mRecorder.see(bodyA, bodyB);
    if (!record)
        return;
    record->contactPointA = Vector4(data.m_contactPointA, 0.0f);
    record->contactPointB = Vector4(data.m_contactPointB, 0.0f);
    record->contactNormalB = data.m_contactNormalB;
    record->amount = data.m_amount;
}

} // namespace Vornak::Physics
