/*
 * Keeps a model's bodies in a singly linked chain threaded through the bodies' own m_next, and on
 * destruction leaves the world before it detaches them one by one.
 */
#include "engine/physics/PPhysicsModel.h"

#include "engine/physics/PPhysicsRigidBody.h"
#include "engine/physics/PPhysicsWorld.h"

namespace Plinth::PPhysics {

PPhysicsModel::~PPhysicsModel()
{
    PPhysicsWorld* world = m_world;
    if (world)
        world->removeModel(*this);
    PPhysicsRigidBody* body = m_rigidBodies;
    while (body) {
        // Read before m_next is cleared below, or the walk would end after the first body.
        PPhysicsRigidBody* next = body->m_next;
        body->m_model = nullptr;
        body->m_next = nullptr;
        if (world)
            PPhysicsWorldBullet::unlinkKinematicRigidBody(*body, &world->m_kinematicRigidBodies);
        body = next;
    }
    m_rigidBodies = nullptr;
}

void PPhysicsModel::addRigidBody(PPhysicsRigidBody& body)
{
    body.m_next = m_rigidBodies;
    m_rigidBodies = &body;
    body.m_model = this;
}

} // namespace Plinth::PPhysics
