#include <cmath>
#include <cstring>
#include <optional>

#include <btBulletDynamicsCommon.h>

#include "engine/testsupport/PhysicsTestSupport.h"
#include "engine/core/vocabulary/PRenderDataType.h"
#include "engine/geometry/PShape.h"
#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/physics/PPhysicsInterface.h"
#include "engine/testsupport/FailingAllocations.h"

namespace Plinth::Testing {
namespace {

using namespace PPhysics;
using Vectormath::Scalar::Aos::Vector3;

TEST_F(PhysicsWorldTest, DroppedSphereComesToRestOnThePlaneAtItsRadius)
{
    addBody(ground(), PE_RIGIDBODYTYPE_STATIC, Vector3(0.0f, 0.0f, 0.0f));
    PPhysicsRigidBody& ball = addBody(sphere(0.5f), PE_RIGIDBODYTYPE_DYNAMIC, Vector3(1.0f, 3.0f, -2.0f));
    ASSERT_EQ(enterModel(), PE_OK);

    stepFrames(240);

    const Vector3 rest = positionOf(ball);
    EXPECT_NEAR(rest.getY(), 0.5f, 0.02f);
    EXPECT_NEAR(rest.getX(), 1.0f, 1e-3f);
    EXPECT_NEAR(rest.getZ(), -2.0f, 1e-3f);
    EXPECT_NEAR(length(ball.getLinearVelocity()), 0.0f, 0.05f);
}

// A height field of two triangles per cell whose middle is raised: not convex, so only an exact
// triangle mesh holds a body in its dip.
struct TriangleGround {
    static constexpr int kCells = 4;
    explicit TriangleGround(uint8_t vertexFormat);
    PGeometry::PShape m_shape;
};

TriangleGround::TriangleGround(uint8_t vertexFormat)
{
    constexpr int side = kCells + 1;
    std::vector<float> positions;
    for (int z = 0; z < side; ++z) {
        for (int x = 0; x < side; ++x) {
            const bool rim = x == 0 || z == 0 || x == kCells || z == kCells;
            positions.insert(positions.end(), {float(x - kCells / 2) * 4.0f, rim ? 2.0f : 0.0f, float(z - kCells / 2) * 4.0f});
        }
    }
    std::vector<uint16_t> indices;
    for (int z = 0; z < kCells; ++z) {
        for (int x = 0; x < kCells; ++x) {
            const uint16_t a = uint16_t(z * side + x);
            indices.insert(indices.end(), {a, uint16_t(a + side), uint16_t(a + 1), uint16_t(a + 1), uint16_t(a + side),
                                           uint16_t(a + side + 1)});
        }
    }
    m_shape.m_vertexCount = side * side;
    m_shape.m_vertexFormat = vertexFormat;
    const uint32_t componentSize = vertexFormat == PGeometry::PShape::kFloat3Format ? 4 : 2;
    m_shape.m_vertexData.resize(uint32_t(positions.size()) * componentSize);
    for (size_t i = 0; i < positions.size(); ++i) {
        uint8_t* out = m_shape.m_vertexData.getElements() + i * componentSize;
        if (componentSize == 4) {
            memcpy(out, &positions[i], 4);
        } else {
            PGeometry::writeRenderDataComponentFromFloat(4, positions[i], out);
        }
    }
    m_shape.m_indexFormat = PGeometry::PShape::kUInt16Format;
    m_shape.m_indexCount = uint32_t(indices.size());
    m_shape.m_indices.resize(uint32_t(indices.size() * 2));
    memcpy(m_shape.m_indices.getElements(), indices.data(), indices.size() * 2);
}

TEST_F(PhysicsWorldTest, MixedWorldStepsOnThePhysicsThreadAndEverythingSettlesAboveTheGround)
{
    addBody(ground(), PE_RIGIDBODYTYPE_STATIC, Vector3(0.0f, -5.0f, 0.0f));
    TriangleGround terrain(PGeometry::PShape::kFloat3Format);
    auto mesh = std::make_unique<PPhysicsMesh>();
    mesh->m_shape = &terrain.m_shape;
    PPhysicsRigidBody& meshBody = addBody(*mesh, PE_RIGIDBODYTYPE_STATIC, Vector3(0.0f, 0.0f, 0.0f));
    m_shapes.push_back(std::move(mesh));
    PPhysicsRigidBody& boxBody = addBody(box(Vector3(0.5f, 0.5f, 0.5f)), PE_RIGIDBODYTYPE_DYNAMIC, Vector3(-12.0f, 1.0f, 0.0f));
    PPhysicsRigidBody& ball = addBody(sphere(0.5f), PE_RIGIDBODYTYPE_DYNAMIC, Vector3(0.0f, 3.0f, 0.0f));
    PPhysicsRigidBody& pill = addBody(capsule(0.3f, 1.0f), PE_RIGIDBODYTYPE_DYNAMIC, Vector3(1.0f, 4.0f, 1.0f));
    ASSERT_EQ(enterModel(), PE_OK);
    EXPECT_TRUE(meshBody.getBulletBody()->getCollisionFlags() & btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);

    stepFrames(300);

    // The box off the mesh falls to the plane; the ball and the capsule stay in the mesh's dip.
    EXPECT_NEAR(positionOf(boxBody).getY(), -4.5f, 0.05f);
    EXPECT_NEAR(positionOf(ball).getY(), 0.5f, 0.05f);
    EXPECT_GT(positionOf(pill).getY(), 0.25f);
    EXPECT_LT(positionOf(pill).getY(), 1.2f);
}

} // namespace
} // namespace Plinth::Testing

namespace Plinth::Testing {

// Taking a model out of its world leaves its bodies with it, so a body destroyed afterwards still
// leaves the model's list rather than dangling in it.
TEST_F(PhysicsWorldTest, ABodyDestroyedAfterItsModelLeftTheWorldLeavesTheModelsList)
{
    addBody(ground(), PPhysics::PE_RIGIDBODYTYPE_STATIC, Vector3(0.0f, 0.0f, 0.0f));
    addBody(sphere(0.5f), PPhysics::PE_RIGIDBODYTYPE_DYNAMIC, Vector3(0.0f, 3.0f, 0.0f));
    ASSERT_EQ(enterModel(), PE_OK);
    m_world.removeModel(m_model);
    EXPECT_EQ(m_model.m_rigidBodies, m_bodies.back().get());
    m_bodies.pop_back();
    ASSERT_NE(m_model.m_rigidBodies, nullptr);
    EXPECT_EQ(m_model.m_rigidBodies, m_bodies.back().get());
    EXPECT_EQ(m_model.m_rigidBodies->m_next, nullptr);
}

} // namespace Plinth::Testing

namespace Plinth::Testing {

// A stop requested right after a step is answered: the physics thread reads the stop flag only
// after it wakes, never after signalling the step done, when the next request may already be on
// its way. Many rounds, because the window between the two is short.
TEST(PhysicsThread, StoppingTheThreadRightAfterAStepAlwaysReturns)
{
    PPhysics::PPhysicsInterfaceBullet& physics = PPhysics::PPhysicsInterfaceBullet::getInterface();
    for (int round = 0; round < 100; ++round) {
        {
            // The world goes before the shared Bullet objects it was made with.
            PPhysics::PPhysicsWorld world;
            ASSERT_EQ(world.createBulletWorld(), PE_OK);
            ASSERT_EQ(world.step(1.0f / 60.0f, 1.0f / 60.0f), PE_OK);
        }
        ASSERT_EQ(physics.terminate(), PE_OK);
        ASSERT_EQ(physics.initialize(PPhysics::PPhysicsInterfaceParameters{}), PE_OK);
    }
}

} // namespace Plinth::Testing
