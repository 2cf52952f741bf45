/*
 * Checks where the character camera comes to rest in a small physics world: in the open, against a
 * static wall and behind a dynamic body. A test with an obstacle adds it before calling settle,
 * which enters the model, hands the camera the world and updates it at 30 frames a second. The
 * target stays at the origin while settling, so the resting place can be compared with m_desired.
 */
#include "engine/physics/PPhysicsCharacterCamera.h"
#include "engine/testsupport/PhysicsTestSupport.h"

namespace Plinth::Testing {
namespace {

using namespace PPhysics;
using Vectormath::Scalar::Aos::Vector3;

// A camera following the origin while looking along +z: it wants to be 4 behind and 2.8 above.
class CharacterCameraTest : public PhysicsWorldTest {
protected:
    void SetUp() override
    {
        // The floor's top is at y = -10 (-10.5 + 0.5), well below the camera's resting height of
        // 2.8.
        addBody(box(Vector3(50.0f, 0.5f, 50.0f)), PE_RIGIDBODYTYPE_STATIC, Vector3(0.0f, -10.5f, 0.0f));
    }
    void settle(int frames)
    {
        ASSERT_EQ(enterModel(), PE_OK);
        m_camera.setWorld(&m_world);
        for (int i = 0; i < frames; ++i)
            ASSERT_EQ(m_camera.update(Vector3(0.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 1.0f), 1.0f / 30.0f), PE_OK);
    }

    const Vector3 m_desired{0.0f, 2.8f, -4.0f};
    PPhysicsCharacterCamera m_camera;
};

TEST_F(CharacterCameraTest, InTheOpenTheCameraSettlesBehindAndAboveItsTarget)
{
    PPhysicsCharacterCamera unplaced;
    EXPECT_EQ(unplaced.updateCamera(Vector3(1.0f, 2.0f, 3.0f), 0.1f), PE_NOT_INITIALISED);
    EXPECT_EQ(unplaced.getCameraTarget().getY(), 0.0f);

    settle(300);
    EXPECT_NEAR(length(m_camera.getCameraPosition() - m_desired), 0.0f, 1e-3f);
    EXPECT_NEAR(length(m_camera.getCameraTarget() - Vector3(0.0f, 0.3f, 0.0f)), 0.0f, 1e-6f);
    for (int i = 0; i < PPhysicsCharacterCamera::kProbeCount; ++i) {
        EXPECT_EQ(m_camera.getProbeWeight(i), 0.0f);
        EXPECT_NEAR(length(m_camera.getProbeDirection(i)), 1.0f, 1e-5f);
    }
    EXPECT_EQ(m_camera.getProbeDirection(12).getX(), -m_camera.getProbeDirection(2).getX());

    // A still frame moves the look-at point but not the camera.
    const Vector3 before = m_camera.getCameraPosition();
    ASSERT_EQ(m_camera.update(Vector3(5.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 1.0f), 0.0f), PE_OK);
    EXPECT_EQ(m_camera.getCameraPosition().getX(), before.getX());
    EXPECT_FLOAT_EQ(m_camera.getCameraTarget().getX(), 5.0f);
}

TEST_F(CharacterCameraTest, AWallBehindTheTargetPullsTheCameraToItsNearSide)
{
    // The wall spans z = -2.6 to -2.4, so the wanted place at z = -4 lies behind it and the camera
    // must stop in front of -2.4.
    addBody(box(Vector3(20.0f, 20.0f, 0.1f)), PE_RIGIDBODYTYPE_STATIC, Vector3(0.0f, 0.0f, -2.5f));
    settle(300);
    const Vector3 position = m_camera.getCameraPosition();
    EXPECT_GT(position.getZ(), -2.4f);
    EXPECT_LT(position.getZ(), 0.0f);
    EXPECT_GT(position.getY(), 0.3f);
}

TEST_F(CharacterCameraTest, ProbesIgnoreDynamicBodies)
{
    // Same box and place as the static wall above. settle updates the camera without calling
    // stepFrames, so the crate does not fall out of the way.
    PPhysicsRigidBody& crate = addBody(box(Vector3(20.0f, 20.0f, 0.1f)), PE_RIGIDBODYTYPE_DYNAMIC, Vector3(0.0f, 0.0f, -2.5f));
    crate.m_mass = 1.0f;
    settle(300);
    EXPECT_NEAR(length(m_camera.getCameraPosition() - m_desired), 0.0f, 1e-3f);
}

} // namespace
} // namespace Plinth::Testing
