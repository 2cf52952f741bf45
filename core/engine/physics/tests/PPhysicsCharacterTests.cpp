/*
 * Drives a character controller over static and dynamic bodies and checks where it ends up, what
 * it reports and how it copes with failed allocations. A moving test enters the model, adds the
 * character to the world, warps it to m_target and then alternates stepController with one world
 * step through walk. The character reads its start from m_target and writes its position back
 * there, so the matrix is both input and output.
 */
#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/world/PWorldMatrix.h"
#include "engine/physics/PPhysicsCharacterController.h"
#include "engine/testsupport/FailingAllocations.h"
#include "engine/testsupport/PhysicsTestSupport.h"

namespace Plinth::Testing {
namespace {

using namespace PPhysics;
using Vectormath::Scalar::Aos::Matrix3;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Point3;
using Vectormath::Scalar::Aos::Vector3;

// A character standing on a large static floor whose top is y = 0.
class CharacterTest : public PhysicsWorldTest {
protected:
    void SetUp() override
    {
        addBody(box(Vector3(50.0f, 0.5f, 50.0f)), PE_RIGIDBODYTYPE_STATIC, Vector3(0.0f, -0.5f, 0.0f));
        m_target.setMatrix(Matrix4(Matrix3(Vector3(1.0f, 0.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f), Vector3(0.0f, 0.0f, 1.0f)),
                                   Vector3(0.0f, 2.0f, 0.0f)));
        m_character.m_targetWorldMatrix = &m_target;
    }
    void TearDown() override
    {
        // The character is a member of this fixture and is destroyed before the inherited m_world,
        // so the world must let go of it first. This also runs for tests that never added the
        // character or whose add failed.
        m_world.removeCharacterController(m_character);
        PhysicsWorldTest::TearDown();
    }

    // Frames of 1/60 s with one sub-step each, the character's input given before every step.
    void walk(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            ASSERT_EQ(m_character.stepController(1.0f / 60.0f), PE_OK);
            stepFrames(1);
        }
    }
    Vector3 feet() const { return m_character.getGhostPosition() - Vector3(0.0f, kCentreAboveFeet, 0.0f); }

    // Half the cylinder (0.4) and the radius (0.6).
    static constexpr float kCentreAboveFeet = 1.0f;
    PWorldMatrix m_target;
    PPhysicsCharacterController m_character;
};

TEST_F(CharacterTest, ACharacterFallsToTheGroundThenWalksAlongItsTargetsZAxis)
{
    ASSERT_EQ(enterModel(), PE_OK);
    ASSERT_EQ(m_world.addCharacterController(m_character), PE_OK);
    ASSERT_EQ(m_character.warpToTarget(), PE_OK);
    EXPECT_NEAR(feet().getY(), 2.0f, 1e-4f);

    walk(90);
    EXPECT_NEAR(feet().getY(), 0.0f, 0.05f);
    EXPECT_TRUE(m_character.m_isOnGround);

    m_character.m_forward = 1.0f;
    // One second of full forward input with m_velocity untouched should cover about 10 units.
    walk(60);
    EXPECT_NEAR(feet().getZ(), 10.0f, 0.3f);
    EXPECT_NEAR(feet().getX(), 0.0f, 1e-3f);
    // The target shows the character where it stands.
    EXPECT_NEAR(m_target.m_matrix.getTranslation().getZ(), m_character.getGhostPosition().getZ(), 1e-4f);
}

TEST_F(CharacterTest, ScalingGivesTheCharacterANewCapsuleItStandsOn)
{
    m_character.setScale(1.0f, 2.0f, 1.0f); // no capsule yet: nothing
    EXPECT_FALSE(m_character.m_capsuleShape);
    ASSERT_EQ(enterModel(), PE_OK);
    ASSERT_EQ(m_world.addCharacterController(m_character), PE_OK);
    m_character.warpToTarget();

    // Twice the cylinder: the centre rests 0.8 + 0.6 above the floor.
    m_character.setScale(1.0f, 2.0f, 0.5f);
    // Fetched after the scaling, because setScale replaces the capsule. The y factor stretches the
    // half height from 0.4 to 0.8, while the z factor of 0.5 leaves the radius at 0.6 and m_scale
    // keeps its old value.
    const btCapsuleShape* capsule = m_character.m_capsuleShape.get();
    ASSERT_NE(capsule, nullptr);
    EXPECT_EQ(m_character.m_ghostObject->getCollisionShape(), capsule);
    EXPECT_FLOAT_EQ(capsule->getRadius(), 0.6f);
    EXPECT_FLOAT_EQ(capsule->getHalfHeight(), 0.8f);
    EXPECT_EQ(m_character.m_scale.getY(), 1.0f);
    walk(90);
    EXPECT_NEAR(m_character.getGhostPosition().getY(), 1.4f, 0.05f);
}

TEST_F(CharacterTest, ACharacterStepsUpOntoALowStep)
{
    // The step's top is at y = 0.03 and it runs from z = 3 to z = 13. Two seconds at speed 3 bring
    // the character to about z = 6, past the edge and still on the step.
    addBody(box(Vector3(5.0f, 0.015f, 5.0f)), PE_RIGIDBODYTYPE_STATIC, Vector3(0.0f, 0.015f, 8.0f));
    ASSERT_EQ(enterModel(), PE_OK);
    ASSERT_EQ(m_world.addCharacterController(m_character), PE_OK);
    m_character.warpToTarget();
    walk(60);
    // Measured rather than taken as 0, so that any small gap or overlap at rest cancels out of the
    // height gained.
    const float groundLevel = feet().getY();
    m_character.m_forward = 1.0f;
    m_character.m_velocity = 3.0f;
    walk(120);
    EXPECT_GT(feet().getZ(), 5.0f);
    EXPECT_NEAR(feet().getY() - groundLevel, 0.03f, 0.01f);
}

TEST_F(CharacterTest, ACharacterPushesADynamicBodyAndReportsTheImpulse)
{
    // The crate's near face is at z = 2.5, so a capsule of radius 0.6 meets it at about z = 1.9.
    // One second at speed 4 would carry the character to z = 4, which it reaches only by pushing
    // the crate along.
    PPhysicsRigidBody& crate = addBody(box(Vector3(0.5f, 0.5f, 0.5f)), PE_RIGIDBODYTYPE_DYNAMIC, Vector3(0.0f, 0.5f, 3.0f));
    ASSERT_EQ(enterModel(), PE_OK);
    struct Pushes {
        int count = 0;
        float largest = 0.0f;
        PBase* pushed = nullptr;
    } pushes;
    m_character.m_contactCallback = [](PPhysicsCallbackData* data, uintptr_t user) {
        auto& p = *reinterpret_cast<Pushes*>(user);
        ++p.count;
        p.largest = std::max(p.largest, data->m_amount);
        // Keeps the last object reported, so a later report about the floor would fail the check
        // against the crate.
        p.pushed = data->m_collisionObjectB.m_object;
    };
    m_character.m_contactCallbackUserData = reinterpret_cast<uintptr_t>(&pushes);
    ASSERT_EQ(m_world.addCharacterController(m_character), PE_OK);
    m_character.warpToTarget();
    walk(60);
    m_character.m_forward = 1.0f;
    m_character.m_velocity = 4.0f;
    walk(60);

    EXPECT_GT(pushes.count, 0);
    EXPECT_GT(pushes.largest, 0.0f);
    EXPECT_EQ(pushes.pushed, &crate);
    EXPECT_GT(positionOf(crate).getZ(), 3.5f);
}

TEST_F(CharacterTest, ACharacterWhoseBulletObjectsCannotBeMadeAnswers13AndStaysUnusable)
{
    ASSERT_EQ(enterModel(), PE_OK);
    {
        // Allocations fail for this inner scope, so the add fails while the calls after it run
        // with memory available again.
        FailingAllocations failing;
        EXPECT_EQ(m_world.addCharacterController(m_character), PE_OUT_OF_MEMORY);
    }
    EXPECT_EQ(m_character.m_ghostObject.get(), nullptr);
    EXPECT_EQ(m_character.m_capsuleShape.get(), nullptr);
    EXPECT_EQ(m_character.stepController(1.0f / 60.0f), PE_NOT_INITIALISED);
    EXPECT_EQ(m_character.warpToTarget(), PE_OK);
    EXPECT_EQ(m_world.step(1.0f / 60.0f, 1.0f / 60.0f), PE_OK);
    EXPECT_EQ(m_world.dispatchResults(), PE_OK);
    // A later attempt with memory to spare builds it.
    m_world.removeCharacterController(m_character);
    EXPECT_EQ(m_world.addCharacterController(m_character), PE_OK);
    EXPECT_EQ(m_character.stepController(1.0f / 60.0f), PE_OK);
}

TEST_F(CharacterTest, TurningTowardsABackwardDirectionGoesAboutYAtTheTurnRate)
{
    float factor = 0.0f;
    const Vector3 facing(0.0f, 0.0f, -1.0f);
    // The two directions are exactly opposite, so their cross product is zero and gives no turning
    // axis; the turn has to fall back on y. In 0.1 s it covers 0.5 radians, a rate of 5 radians a
    // second.
    const Vector3 turned = m_character.turnTowards(facing, Vector3(0.0f, 0.0f, 1.0f), 0.1f, &factor);
    EXPECT_NEAR(std::acos(dot(turned, facing)), 0.5f, 1e-4f);
    EXPECT_NEAR(turned.getY(), 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(factor, 0.2f);
    // Nearly aligned: no turn and full speed.
    const Vector3 kept = m_character.turnTowards(facing, normalize(Vector3(0.05f, 0.0f, -1.0f)), 0.1f, &factor);
    EXPECT_EQ(kept.getX(), facing.getX());
    EXPECT_FLOAT_EQ(factor, 1.0f);
}

} // namespace
} // namespace Plinth::Testing
