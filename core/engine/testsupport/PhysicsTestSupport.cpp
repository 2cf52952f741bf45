/*
 * Builds small physics scenes for tests and steps them. The shape builders and addBody return
 * references to heap objects the fixture owns, which stay valid while its vectors grow. A body
 * joins the model at once, but the model is handed to the world only by enterModel, which belongs
 * before stepFrames.
 */
#include "engine/testsupport/PhysicsTestSupport.h"

#include "engine/testsupport/PhysicsInterfaceSupport.h"

namespace Plinth::Testing {

using namespace PPhysics;

namespace {

class PhysicsEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_EQ(startPhysicsInterface(), PE_OK); }
    void TearDown() override { stopPhysicsInterface(); }
};

// Registered during static initialisation, before the tests run; googletest owns the object and
// deletes it.
[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new PhysicsEnvironment);

} // namespace

void PhysicsWorldTest::TearDown()
{
    // Bodies go before the model and the world that list them.
    m_world.removeModel(m_model);
    m_bodies.clear();
}

PPhysicsRigidBody& PhysicsWorldTest::addBody(PPhysicsShape& shape, PRigidBodyType type, const Vector3& position,
                                             float mass)
{
    auto body = std::make_unique<PPhysicsRigidBody>();
    body->m_shapes.resize(1);
    // A bare pointer: the shape must outlive the body, as those held in m_shapes do.
    body->m_shapes[0] = &shape;
    body->m_material = &m_material;
    body->m_mass = mass;
    body->m_initialPosition = position;
    body->setRigidBodyType(type);
    m_model.addRigidBody(*body);
    m_bodies.push_back(std::move(body));
    return *m_bodies.back();
}

PPhysicsShape& PhysicsWorldTest::sphere(float radius)
{
    auto shape = std::make_unique<PPhysicsSphere>();
    shape->m_radius = radius;
    m_shapes.push_back(std::move(shape));
    return *m_shapes.back();
}

PPhysicsShape& PhysicsWorldTest::box(const Vector3& halfExtents)
{
    auto shape = std::make_unique<PPhysicsBox>();
    shape->m_halfExtents = halfExtents;
    m_shapes.push_back(std::move(shape));
    return *m_shapes.back();
}

PPhysicsShape& PhysicsWorldTest::capsule(float radius, float height)
{
    auto shape = std::make_unique<PPhysicsCapsule>();
    shape->m_radiusArray[0] = radius;
    shape->m_height = height;
    m_shapes.push_back(std::move(shape));
    return *m_shapes.back();
}

PPhysicsShape& PhysicsWorldTest::ground()
{
    auto shape = std::make_unique<PPhysicsPlane>();
    // Normal (0, 1, 0) and constant 0, which puts the plane through the origin.
    shape->m_equationCoefficient = Vectormath::Scalar::Aos::Vector4(0.0f, 1.0f, 0.0f, 0.0f);
    m_shapes.push_back(std::move(shape));
    return *m_shapes.back();
}

PResult PhysicsWorldTest::enterModel()
{
    // Taken out first so that a repeated call does not enter the model twice.
    m_world.removeModel(m_model);
    return m_world.addRigidBody(m_model);
}

void PhysicsWorldTest::stepFrames(int count)
{
    for (int i = 0; i < count; ++i) {
        // A failed assertion leaves only this function, and the calling test carries on. A count
        // of 60 simulates one second.
        ASSERT_EQ(m_world.step(1.0f / 60.0f, 1.0f / 60.0f), PE_OK);
        ASSERT_EQ(m_world.dispatchResults(), PE_OK);
    }
}

Vectormath::Scalar::Aos::Vector3 PhysicsWorldTest::positionOf(const PPhysicsRigidBody& body)
{
    return body.getBulletTransform().getTranslation();
}

} // namespace Plinth::Testing
