/*
 * Compares the world's ray casts, sphere sweeps, queued casts and contact reports with results
 * worked out independently or by an immediate cast. PhysicsQueryTest places four static balls, and
 * bruteForceRay solves the same rays by formula to give the expected ball and distance. Queued
 * casts take a different path: a request gets an index, the next step runs it, and the result is
 * then read back by that index. The group and contact tests use the plain world fixture and add
 * their own bodies before entering the model.
 */
#include <cmath>
#include <optional>
#include <set>

#include "engine/testsupport/FailingAllocations.h"
#include "engine/testsupport/PhysicsTestSupport.h"

namespace Plinth::Testing {
namespace {

using namespace PPhysics;
using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;

struct Ball {
    Vector3 centre;
    float radius;
};

// Bullet casts against convex shapes iteratively, to within a few hundredths: rays that graze a
// ball that closely have no firm answer.
bool grazesABall(const std::vector<Ball>& balls, const Vector3& from, const Vector3& to)
{
    // Measures the distance from the ball's centre to the endless line through both points, not to
    // the segment, so a few rays that stop short of a ball are skipped as well. For a ball of
    // radius 1, a line passing at 0.97 is skipped because it is 0.03 from the surface. The points
    // must differ, or normalize would divide by zero.
    const Vector3 d = normalize(to - from);
    for (const Ball& ball : balls) {
        const Vector3 m = ball.centre - from;
        const float distance = length(m - d * dot(m, d));
        if (std::abs(distance - ball.radius) < 0.05f)
            return true;
    }
    return false;
}

// The nearest entry of a ray from `from` to `to` into any of the balls, by the quadratic formula.
std::optional<std::pair<size_t, float>> bruteForceRay(const std::vector<Ball>& balls, const Vector3& from, const Vector3& to)
{
    std::optional<std::pair<size_t, float>> nearest;
    const Vector3 d = to - from;
    for (size_t i = 0; i < balls.size(); ++i) {
        const Vector3 m = from - balls[i].centre;
        // Puts from + d * t into the sphere's equation, with t running from 0 at the start to 1 at
        // the end. From (0, 5, 0) to (0, -5, 0) against a unit ball at the origin, a = 100, b =
        // -100 and c = 24, so the discriminant is 400 and t = (100 - 20) / 200 = 0.4, the point y
        // = 1.
        const float a = dot(d, d), b = 2.0f * dot(m, d), c = dot(m, m) - balls[i].radius * balls[i].radius;
        const float discriminant = b * b - 4.0f * a * c;
        if (discriminant < 0.0f)
            continue;
        // The smaller root is where the ray enters. For a start inside the ball it is negative, so
        // the range check below counts that ball as missed. The strict comparison keeps the
        // earlier ball when two are equally near.
        const float t = (-b - std::sqrt(discriminant)) / (2.0f * a);
        if (t >= 0.0f && t <= 1.0f && (!nearest || t < nearest->second))
            nearest = {{i, t}};
    }
    return nearest;
}

class PhysicsQueryTest : public PhysicsWorldTest {
protected:
    void SetUp() override
    {
        // Bodies are added in the order of m_balls, so the same index names a ball and its body in
        // m_bodies. The tests rely on this to check which body was hit.
        for (const Ball& ball : m_balls)
            addBody(sphere(ball.radius), PE_RIGIDBODYTYPE_STATIC, ball.centre);
        ASSERT_EQ(enterModel(), PE_OK);
    }

    std::vector<Ball> m_balls{{Vector3(0.0f, 0.0f, 0.0f), 1.0f},
                              {Vector3(3.0f, 0.5f, 0.0f), 0.75f},
                              {Vector3(-2.5f, -1.0f, 1.0f), 1.25f},
                              {Vector3(0.5f, 3.0f, -2.0f), 0.5f}};
};

TEST_F(PhysicsQueryTest, RaysHitTheNearestBallABruteForceCheckFinds)
{
    int hits = 0;
    for (int i = 0; i < 400; ++i) {
        // A fixed spread of rays through the scene from points on a large sphere.
        const float a = 0.7f * float(i), b = 0.37f * float(i);
        // Starts lie 8 units from the origin while the balls reach little more than 4, so no ray
        // begins inside a ball.
        const Vector3 from(8.0f * std::cos(a) * std::cos(b), 8.0f * std::sin(b), 8.0f * std::sin(a) * std::cos(b));
        const Vector3 to = Vector3(std::sin(1.3f * float(i)), std::cos(0.9f * float(i)), 0.5f * std::sin(0.4f * float(i))) * 2.0f -
                           from * 0.2f;
        if (grazesABall(m_balls, from, to))
            continue;
        PRaycastResult result;
        const bool hit = m_world.castRay(from, to, result, kCollisionGroupAll);
        const auto expected = bruteForceRay(m_balls, from, to);
        ASSERT_EQ(hit, expected.has_value()) << "ray " << i;
        if (!hit)
            continue;
        ++hits;
        const Vector3 point = from + (to - from) * expected->second;
        const Vector3 normal = normalize(point - m_balls[expected->first].centre);
        EXPECT_EQ(result.m_collisionObject, m_bodies[expected->first].get()) << "ray " << i;
        EXPECT_EQ(result.m_collisionObjectClassDescriptor, &getClassDescriptorFor<PPhysicsRigidBody>());
        EXPECT_NEAR(length(result.m_contactPoint.getXYZ() - point), 0.0f, 0.01f) << "ray " << i;
        // Bullet's iterative cast gets the point closely but the normal only to a few degrees.
        EXPECT_NEAR(length(result.m_contactNormal.getXYZ() - normal), 0.0f, 0.12f) << "ray " << i;
        EXPECT_EQ(result.m_contactPoint.getW(), 1.0f);
        EXPECT_EQ(result.m_contactNormal.getW(), 0.0f);
    }
    // Grazing rays and misses skip the detailed checks, so this makes sure that enough rays got as
    // far as them.
    EXPECT_GT(hits, 40);
}

TEST_F(PhysicsQueryTest, SphereSweepsStopWhereTheBallsFirstTouch)
{
    PPhysicsSphere probe;
    probe.m_radius = 0.25f;
    for (int i = 0; i < 120; ++i) {
        const float a = 0.9f * float(i), b = 0.23f * float(i);
        const Vector3 from(7.0f * std::cos(a), 7.0f * std::sin(b), 7.0f * std::sin(a));
        const Vector3 to = from * -0.3f + Vector3(std::sin(float(i)), 0.0f, std::cos(float(i)));
        // Touching a ball of radius r with a probe of radius p is the probe's centre entering r + p.
        std::vector<Ball> grown = m_balls;
        for (Ball& ball : grown)
            ball.radius += probe.m_radius;
        // The fraction found is for the probe's centre. With the unit ball and a probe of radius
        // 0.25, the centre stops 1.25 from the ball's centre.
        const auto expected = bruteForceRay(grown, from, to);
        PRaycastResult result;
        ASSERT_EQ(m_world.sweepSphere(probe, from, to, result, kCollisionGroupAll), expected.has_value()) << i;
        if (!expected)
            continue;
        const Vector3 centre = from + (to - from) * expected->second;
        // Taken from the original balls, not the grown ones, because the contact point lies on the
        // real surface: 1.0 from the unit ball's centre, not 1.25.
        const Ball& ball = m_balls[expected->first];
        const Vector3 normal = normalize(centre - ball.centre);
        EXPECT_EQ(result.m_collisionObject, m_bodies[expected->first].get()) << i;
        EXPECT_NEAR(length(result.m_contactNormal.getXYZ() - normal), 0.0f, 0.02f) << i;
        EXPECT_NEAR(length(result.m_contactPoint.getXYZ() - (ball.centre + normal * ball.radius)), 0.0f, 0.02f) << i;
    }
}

TEST_F(PhysicsQueryTest, AMissOnlyClearsThePointsHitMark)
{
    PRaycastResult result;
    result.m_contactPoint = Vector4(1.0f, 2.0f, 3.0f, 1.0f);
    result.m_contactNormal = Vector4(0.0f, 1.0f, 0.0f, 0.0f);
    result.m_collisionObject = m_bodies[0].get();
    // The ray stays at x = 20 and beyond, far from the balls. After a miss the old point, normal
    // and object are still in the result, so a caller that reuses one must look at the return
    // value or at w, which is 0 for a miss and 1 for a hit.
    EXPECT_FALSE(m_world.castRay(Vector3(20.0f, 20.0f, 20.0f), Vector3(30.0f, 20.0f, 20.0f), result, kCollisionGroupAll));
    EXPECT_EQ(result.m_contactPoint.getW(), 0.0f);
    EXPECT_EQ(result.m_contactPoint.getX(), 1.0f);
    EXPECT_EQ(result.m_contactNormal.getY(), 1.0f);
    EXPECT_EQ(result.m_collisionObject, m_bodies[0].get());
}

TEST_F(PhysicsWorldTest, QueryGroupsHitWhatABodyOfThatGroupWouldCollideWith)
{
    // The group a body is in, the group the ray is cast as, and whether the two should meet.
    struct Case {
        int32_t bodyGroup;
        int32_t queryGroup;
        bool hit;
    };
    const Case cases[] = {
        {PE_COLLISIONGROUP_STATIC, kCollisionGroupAll, true},
        {PE_COLLISIONGROUP_LAYER0 + 2, kCollisionGroupAll, true},
        {PE_COLLISIONGROUP_STATIC, PE_COLLISIONGROUP_CHARACTER, true},
        {PE_COLLISIONGROUP_DYNAMIC, PE_COLLISIONGROUP_CHARACTER, true},
        {PE_COLLISIONGROUP_LAYER0 + 2, PE_COLLISIONGROUP_CHARACTER, false},
        {PE_COLLISIONGROUP_STATIC, PE_COLLISIONGROUP_STATIC, false},
        {PE_COLLISIONGROUP_LAYER0 + 2, PE_COLLISIONGROUP_DYNAMIC, true},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Bodies stand 3 apart and are 1 wide, so the vertical ray at x = 3 * i can meet just the
        // body of its own case.
        PPhysicsRigidBody& body = addBody(box(Vector3(0.5f, 0.5f, 0.5f)), PE_RIGIDBODYTYPE_STATIC,
                                          Vector3(float(3 * i), 0.0f, 0.0f));
        body.m_collisionGroup = uint8_t(cases[i].bodyGroup);
    }
    ASSERT_EQ(enterModel(), PE_OK);
    for (size_t i = 0; i < std::size(cases); ++i) {
        PRaycastResult result;
        const float x = float(3 * i);
        EXPECT_EQ(m_world.castRay(Vector3(x, 5.0f, 0.0f), Vector3(x, -5.0f, 0.0f), result, cases[i].queryGroup), cases[i].hit)
            << "case " << i;
    }
}

TEST_F(PhysicsWorldTest, EnabledGroupCollisionLetsCharacterQueriesHitTheLayer)
{
    PPhysicsRigidBody& layered = addBody(box(Vector3(0.5f, 0.5f, 0.5f)), PE_RIGIDBODYTYPE_STATIC, Vector3(0.0f, 0.0f, 0.0f));
    layered.m_collisionGroup = PE_COLLISIONGROUP_LAYER0 + 2;
    PRaycastResult result;
    ASSERT_EQ(enterModel(), PE_OK);
    EXPECT_FALSE(m_world.castRay(Vector3(0.0f, 5.0f, 0.0f), Vector3(0.0f, -5.0f, 0.0f), result, PE_COLLISIONGROUP_CHARACTER));

    m_world.enableGroupCollision(PE_COLLISIONGROUP_CHARACTER, PE_COLLISIONGROUP_LAYER0 + 2);
    // Enabling the layer adds the bit 0x20 to the character's mask of 0x03, and disabling it below
    // takes that bit away again.
    EXPECT_EQ(m_world.m_groupMasks[PE_COLLISIONGROUP_CHARACTER], 0x0023);
    // Bullet takes a body's filter group and mask when the body is added to a world, so the body
    // goes in again before the new mask is tried.
    layered.reinsertIntoWorld();
    EXPECT_TRUE(m_world.castRay(Vector3(0.0f, 5.0f, 0.0f), Vector3(0.0f, -5.0f, 0.0f), result, PE_COLLISIONGROUP_CHARACTER));

    m_world.disableGroupCollision(PE_COLLISIONGROUP_CHARACTER, PE_COLLISIONGROUP_LAYER0 + 2);
    EXPECT_EQ(m_world.m_groupMasks[PE_COLLISIONGROUP_CHARACTER], 0x0003);
}

TEST_F(PhysicsQueryTest, QueuedRaysGrowTheirArraysAndAnswerAfterTheNextStep)
{
    ASSERT_EQ(m_world.m_raycastCapacity, 16u);
    PRaycastResult result;
    EXPECT_FALSE(m_world.getAsyncRaycastResult(result, 0));
    for (uint32_t i = 0; i < 17; ++i) {
        uint32_t index = 99;
        ASSERT_EQ(m_world.addAsyncRaycast(Vector3(float(i) - 8.0f, 10.0f, 0.0f), Vector3(float(i) - 8.0f, -10.0f, 0.0f),
                                          index, kCollisionGroupAll),
                  PE_OK);
        EXPECT_EQ(index, i);
    }
    // The seventeenth request does not fit in 16 slots, and growth goes to twice the capacity plus
    // one: 2 * 16 + 1 = 33. The request and result arrays must grow together, since one index
    // serves both.
    EXPECT_EQ(m_world.m_raycastCapacity, 33u);
    EXPECT_EQ(m_world.m_raycastRequests.getCount(), 33u);
    EXPECT_EQ(m_world.m_raycastResults.getCount(), 33u);
    EXPECT_FALSE(m_world.getAsyncRaycastResult(result, 0));

    stepFrames(1);

    for (uint32_t i = 0; i < 17; ++i) {
        PRaycastResult immediate;
        // The balls are static, so an immediate cast after the step sees the same scene as the
        // queued one. Both go through Bullet, so grazing rays need no exception and the heights
        // can be compared exactly.
        const bool hit = m_world.castRay(Vector3(float(i) - 8.0f, 10.0f, 0.0f), Vector3(float(i) - 8.0f, -10.0f, 0.0f),
                                         immediate, kCollisionGroupAll);
        ASSERT_EQ(m_world.getAsyncRaycastResult(result, i), hit) << i;
        if (hit) {
            EXPECT_EQ(result.m_collisionObject, immediate.m_collisionObject);
            EXPECT_EQ(result.m_contactPoint.getY(), immediate.m_contactPoint.getY());
        }
    }
    // This slot exists after the growth but was never requested, so it must not report a hit.
    EXPECT_FALSE(m_world.getAsyncRaycastResult(result, 17));
    EXPECT_EQ(m_world.m_pendingRaycasts, 0u);
}

TEST_F(PhysicsQueryTest, AQueueThatCannotGrowKeepsItsCapacityAndRequests)
{
    uint32_t index = 0;
    for (uint32_t i = 0; i < 16; ++i)
        ASSERT_EQ(m_world.addAsyncRaycast(Vector3(0.0f, 10.0f, 0.0f), Vector3(0.0f, -10.0f, 0.0f), index, 15), PE_OK);
    {
        FailingAllocations failing;
        EXPECT_EQ(m_world.addAsyncRaycast(Vector3(0.0f, 10.0f, 0.0f), Vector3(0.0f, -10.0f, 0.0f), index, 15), PE_OUT_OF_MEMORY);
    }
    EXPECT_EQ(m_world.m_raycastCapacity, 16u);
    // Either array may have grown before the failure, so its count may exceed the capacity. It
    // must not be smaller, or an index within the capacity would run past the array's end.
    EXPECT_LE(m_world.m_raycastCapacity, m_world.m_raycastRequests.getCount());
    EXPECT_LE(m_world.m_raycastCapacity, m_world.m_raycastResults.getCount());
    EXPECT_EQ(m_world.m_pendingRaycasts, 16u);
}

TEST_F(PhysicsQueryTest, QueuedShapeCastsCopyTheSweptKindsAndRefuseTheOthers)
{
    EXPECT_EQ(m_world.m_shapecastCapacity, 0u);
    PPhysicsCapsule capsuleProbe;
    capsuleProbe.m_radiusArray[0] = 0.25f;
    capsuleProbe.m_height = 0.5f;
    uint32_t index = 99;
    ASSERT_EQ(m_world.addAsyncShapecast(capsuleProbe, Vector3(0.0f, 10.0f, 0.0f), Vector3(0.0f, -10.0f, 0.0f), index, 15), PE_OK);
    EXPECT_EQ(index, 0u);
    // Unlike the ray queue, this one starts empty; twice 0 plus one gives room for the first
    // request.
    EXPECT_EQ(m_world.m_shapecastCapacity, 1u);
    // The request holds its own copy of the shape, so the caller's probe need not live until the
    // step. The step clears the pointer again, as checked at the end.
    ASSERT_NE(m_world.m_shapecastRequests[0].m_shape, &capsuleProbe);

    PPhysicsPlane plane;
    PPhysicsTaperedCapsule tapered;
    for (const PPhysicsShapeBase* refused : {static_cast<const PPhysicsShapeBase*>(&plane), static_cast<const PPhysicsShapeBase*>(&tapered)})
        EXPECT_EQ(m_world.addAsyncShapecast(*refused, Vector3(0.0f, 0.0f, 0.0f), Vector3(1.0f, 0.0f, 0.0f), index, 15),
                  PE_UNKNOWN_ERROR);
    // The refused shapes must not take a slot, so the capsule is still the one request waiting.
    EXPECT_EQ(m_world.m_pendingShapecasts, 1u);

    stepFrames(1);

    PRaycastResult result;
    ASSERT_TRUE(m_world.getAsyncShapecastResult(result, 0));
    EXPECT_EQ(result.m_collisionObject, m_bodies[0].get());
    // The capsule's lower cap (its centre 0.25 + 0.25 below the capsule's) meets the top of the unit ball.
    EXPECT_NEAR(result.m_contactPoint.getY(), 1.0f, 0.02f);
    EXPECT_EQ(m_world.m_shapecastRequests[0].m_shape, nullptr);
}

TEST_F(PhysicsWorldTest, ANewContactIsReportedOnceForItsPairWhileItPersists)
{
    PPhysicsRigidBody& floor = addBody(ground(), PE_RIGIDBODYTYPE_STATIC, Vector3(0.0f, 0.0f, 0.0f));
    // With radius 0.5 and its centre at 0.49, the ball starts 0.01 below y = 0, so it touches the
    // ground from the first step and stays in contact for the whole second.
    PPhysicsRigidBody& ball = addBody(sphere(0.5f), PE_RIGIDBODYTYPE_DYNAMIC, Vector3(0.0f, 0.49f, 0.0f));
    struct Reports {
        std::vector<PPhysicsCallbackData> world;
        int bodyCalls = 0;
    } reports;
    m_world.m_contactCallback = [](PPhysicsCallbackData* data, uintptr_t user) {
        // Copies the data, because the checks run after the steps are over and the pointer is
        // meant for the call.
        reinterpret_cast<Reports*>(user)->world.push_back(*data);
    };
    m_world.m_contactCallbackUserData = reinterpret_cast<uintptr_t>(&reports);
    ball.m_contactCallback = [](PPhysicsCallbackData*, uintptr_t user) { ++reinterpret_cast<Reports*>(user)->bodyCalls; };
    ball.m_contactCallbackUserData = reinterpret_cast<uintptr_t>(&reports);
    ASSERT_EQ(enterModel(), PE_OK);

    stepFrames(60);

    ASSERT_EQ(reports.world.size(), 1u);
    EXPECT_EQ(reports.bodyCalls, 1);
    const PPhysicsCallbackData& contact = reports.world[0];
    // Which body is reported as A and which as B is left open, so the pair is compared as a set
    // and the normal below by its size without its sign.
    const std::set<PBase*> pair{contact.m_collisionObjectA.m_object, contact.m_collisionObjectB.m_object};
    EXPECT_EQ(pair, (std::set<PBase*>{&floor, &ball}));
    EXPECT_NEAR(std::abs(contact.m_contactNormalB.getY()), 1.0f, 1e-3f);
}

} // namespace
} // namespace Plinth::Testing
