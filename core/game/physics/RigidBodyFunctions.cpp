/*
 * Passes game-side pushes and velocities on to Bullet, converting the vector type on the way. Most
 * calls go through bulletOf, which yields null for an unbuilt body and wakes the body on request;
 * the central and torque impulses use the engine body's own methods instead.
 */
#include "game/physics/RigidBodyFunctions.h"

#include <btBulletDynamicsCommon.h>

#include "engine/physics/PPhysicsRigidBody.h"

namespace Vornak::Physics {

namespace {

btVector3 toBullet(const Vector3& v) { return btVector3(v.getX(), v.getY(), v.getZ()); }

// The built Bullet body, woken when `wake` is set; null before it is built.
btRigidBody* bulletOf(const PPhysicsRigidBody& body, bool wake = false)
{
    // activate(false) does not force the wake-up, so static and kinematic bodies keep their state.
    btRigidBody* bullet = body.getBulletBody();
    if (bullet && wake)
        bullet->activate(false);
    return bullet;
}

} // namespace

void applyCentralForce(PPhysicsRigidBody& body, const Vector3& force)
{
    if (btRigidBody* bullet = bulletOf(body, true))
        bullet->applyCentralForce(toBullet(force));
}

void applyForce(PPhysicsRigidBody& body, const Vector3& force, const Vector3& relativePosition)
{
    // The position is an offset from the centre of mass in world axes; off centre, the force also
    // adds a torque.
    if (btRigidBody* bullet = bulletOf(body, true))
        bullet->applyForce(toBullet(force), toBullet(relativePosition));
}

void applyTorque(PPhysicsRigidBody& body, const Vector3& torque)
{
    if (btRigidBody* bullet = bulletOf(body, true))
        bullet->applyTorque(toBullet(torque));
}

void applyCentralImpulse(PPhysicsRigidBody& body, const Vector3& impulse)
{
    body.applyLinearImpulse(impulse);
}

void applyTorqueImpulse(PPhysicsRigidBody& body, const Vector3& impulse)
{
    body.applyAngularImpulse(impulse);
}

void applyImpulse(PPhysicsRigidBody& body, const Vector3& impulse, const Vector3& relativePosition)
{
    if (btRigidBody* bullet = bulletOf(body, true))
        bullet->applyImpulse(toBullet(impulse), toBullet(relativePosition));
}

void clearForces(PPhysicsRigidBody& body)
{
    // Drops the force and torque gathered so far; the velocity stays.
    if (btRigidBody* bullet = bulletOf(body, true))
        bullet->clearForces();
}

void setLinearVelocity(PPhysicsRigidBody& body, const Vector3& velocity)
{
    // Asks for no wake-up, so this call leaves a sleeping body asleep.
    if (btRigidBody* bullet = bulletOf(body))
        bullet->setLinearVelocity(toBullet(velocity));
}

void setAngularVelocity(PPhysicsRigidBody& body, const Vector3& velocity)
{
    if (btRigidBody* bullet = bulletOf(body))
        bullet->setAngularVelocity(toBullet(velocity));
}

void setAngularFactor(btRigidBody& body, const Vector4& factor)
{
    // Scales the turning about each axis, 0 locking it; the fourth component is ignored.
    body.setAngularFactor(btVector3(factor.getX(), factor.getY(), factor.getZ()));
}

bool isAtRest(const PPhysicsRigidBody& body)
{
    // An unbuilt body counts as at rest. The limits are on squares: a speed of 0.09 gives 0.0081
    // and passes, 0.12 gives 0.0144 and fails.
    const btRigidBody* bullet = bulletOf(body);
    return !bullet ||
           (bullet->getLinearVelocity().length2() < 0.01f && bullet->getAngularVelocity().length2() < 0.01f);
}

Vector3 getLinearVelocity(const PPhysicsRigidBody& body)
{
    return body.getLinearVelocity();
}

} // namespace Vornak::Physics
