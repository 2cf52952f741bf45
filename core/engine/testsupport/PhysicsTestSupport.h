#pragma once
// The physics tests' world: the interface started once for the program (Bullet routed to the
// engine allocator, the physics thread running), and small builders for bodies and shapes.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/PPhysicsMaterial.h"
#include "engine/physics/PPhysicsMesh.h"
#include "engine/physics/PPhysicsModel.h"
#include "engine/physics/PPhysicsRigidBody.h"
#include "engine/physics/PPhysicsShape.h"
#include "engine/physics/PPhysicsWorld.h"

namespace Plinth::Testing {

// A world with one model; bodies and shapes live as long as the fixture.
class PhysicsWorldTest : public ::testing::Test {
protected:
    using Vector3 = Vectormath::Scalar::Aos::Vector3;

    void TearDown() override;

    // A body of the given type at `position` with one shape, in the world's model.
    PPhysics::PPhysicsRigidBody& addBody(PPhysics::PPhysicsShape& shape, PPhysics::PRigidBodyType type,
                                         const Vector3& position, float mass = 1.0f);
    PPhysics::PPhysicsShape& sphere(float radius);
    PPhysics::PPhysicsShape& box(const Vector3& halfExtents);
    PPhysics::PPhysicsShape& capsule(float radius, float height);
    // The plane y = 0, facing up.
    PPhysics::PPhysicsShape& ground();
    // Enters the model in the world (again) after bodies were added.
    PResult enterModel();
    // `count` frames: a step of 1/60 s with the same fixed sub-step on the physics thread, then
    // its results dispatched to the targets.
    void stepFrames(int count);
    static Vector3 positionOf(const PPhysics::PPhysicsRigidBody& body);

    PPhysics::PPhysicsWorld m_world;
    PPhysics::PPhysicsModel m_model;
    PPhysics::PPhysicsMaterial m_material;
    std::vector<std::unique_ptr<PPhysics::PPhysicsShape>> m_shapes;
    std::vector<std::unique_ptr<PPhysics::PPhysicsRigidBody>> m_bodies;
};

} // namespace Plinth::Testing
