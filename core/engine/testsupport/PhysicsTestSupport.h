#pragma once
// The physics tests' world: the interface started once for the program (Bullet routed to the
// engine allocator, the physics thread running), and small builders for bodies and shapes.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/reflection/PNamespace.h"
#include "engine/core/world/PComponent.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/geometry/PShape.h"
#include "engine/physics/PPhysicsMaterial.h"
#include "engine/physics/PPhysicsMesh.h"
#include "engine/physics/PPhysicsModel.h"
#include "engine/physics/PPhysicsRigidBody.h"
#include "engine/physics/PPhysicsShape.h"
#include "engine/physics/PPhysicsWorld.h"
#include "engine/physics/PUtilityPhysics.h"
#include "engine/scene/PNode.h"
#include "engine/scripting/PScheduler.h"
#include "engine/scripting/PScript.h"
#include "engine/scripting/PScriptCallbackHandler.h"
#include "engine/testsupport/ClusterReflectionSupport.h"

namespace Plinth::Testing {

// The reflected types the physics classes name, then the physics module itself, so that physics
// objects are made and collision clusters load without the engine started.
inline void registerPhysicsReflection()
{
    registerClusterReflection({&getClassDescriptorFor<Vectormath::Scalar::Aos::Vector3>(),
                               &getClassDescriptorFor<Vectormath::Scalar::Aos::Vector4>(),
                               &getClassDescriptorFor<Vectormath::Scalar::Aos::Quat>(),
                               &getClassDescriptorFor<Vectormath::Scalar::Aos::Point3>()});
    for (PClassDescriptor* descriptor :
         {&getClassDescriptorFor<PTypedObject>(), &getClassDescriptorFor<PScripting::PScript>(),
          &getClassDescriptorFor<PScripting::PScheduler>(), &getClassDescriptorFor<PScripting::PScriptCallbackHandler>(),
          &getClassDescriptorFor<PWorldMatrix>(), &getClassDescriptorFor<PComponent>(),
          &getClassDescriptorFor<PScene::PNode>(), &getClassDescriptorFor<PGeometry::PShape>()})
        descriptor->registerClass();
    // Stored class pointers name the base class among others.
    PType::registerType(&getClassDescriptorFor<PBase>());
    ASSERT_EQ(PPhysics::PUtilityPhysics::instance().initialize(), PE_OK);
    PNamespace::initialiseClasses();
}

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
