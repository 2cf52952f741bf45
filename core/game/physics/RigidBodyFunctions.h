#pragma once
// What game code does to an engine rigid body's Bullet body: pushes, velocities and the rest test
// for the ball, the bat and the characters. Each does nothing for a body not yet built in Bullet.
#include "engine/core/maths/Vectormath.h"

class btRigidBody;

namespace Plinth::PPhysics {
class PPhysicsRigidBody;
}

namespace Vornak::Physics {

using Plinth::PPhysics::PPhysicsRigidBody;
using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;

// The forces and torques below wake the body and accumulate until the next sub-step.
void applyCentralForce(PPhysicsRigidBody& body, const Vector3& force);
void applyForce(PPhysicsRigidBody& body, const Vector3& force, const Vector3& relativePosition);
void applyTorque(PPhysicsRigidBody& body, const Vector3& torque);
void applyCentralImpulse(PPhysicsRigidBody& body, const Vector3& impulse);
void applyTorqueImpulse(PPhysicsRigidBody& body, const Vector3& impulse);
void applyImpulse(PPhysicsRigidBody& body, const Vector3& impulse, const Vector3& relativePosition);
void clearForces(PPhysicsRigidBody& body);
void setLinearVelocity(PPhysicsRigidBody& body, const Vector3& velocity);
void setAngularVelocity(PPhysicsRigidBody& body, const Vector3& velocity);
void setAngularFactor(btRigidBody& body, const Vector4& factor);
// Both the squared linear and the squared angular speed below 0.01.
bool isAtRest(const PPhysicsRigidBody& body);
Vector3 getLinearVelocity(const PPhysicsRigidBody& body);

} // namespace Vornak::Physics
