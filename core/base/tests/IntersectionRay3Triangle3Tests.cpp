/*
 * Checks where a ray meets a triangle: hits from both sides with their barycentrics, misses, and
 * the tolerance for parallel rays. The query keeps pointers to the ray and the triangle, so
 * several tests run a first hit, overwrite the ray and query again. This shows that a miss leaves
 * the stored hit alone and that test() updates the intersection type but not the hit values.
 * Queries with velocities are expected to report nothing.
 */
#include <gtest/gtest.h>

#include "base/testsupport/GeometryTestSupport.h"
#include "base/IntersectionRay3Triangle3.h"

using namespace Vornak;
using namespace Vornak::Testing;
using namespace Vectormath::Scalar::Aos;

namespace {

// In the plane z = 0 with legs of 2 along x and y, so the weights can be read off a point: b1 = x
// / 2, b2 = y / 2 and b0 the rest. The point (0.5, 0.5, 0) gives 0.25, 0.25 and 0.5.
const Triangle3 kTriangle(Point3(0, 0, 0), Point3(2, 0, 0), Point3(0, 2, 0));

struct HitCase {
    const char* name;
    Point3 origin;
    Vector3 direction;
    // The ray parameter is a length along the normalized direction. "slanted" goes from (0.5, 3.5,
    // 4) to (0.5, 0.5, 0), a 3-4-5 path, and so expects 5.
    float rayParameter, b0, b1, b2;
};

} // namespace

TEST(IntersectionRay3Triangle3, HitsEitherFaceWithBarycentricsOfThePoint)
{
    const HitCase cases[] = {
        {"front face", Point3(0.5f, 0.5f, 2), Vector3(0, 0, -1), 2, 0.5f, 0.25f, 0.25f},
        {"back face, long direction", Point3(0.5f, 1, -3), Vector3(0, 0, 7), 3, 0.25f, 0.25f, 0.5f},
        {"slanted", Point3(0.5f, 3.5f, 4), Vector3(0, -3, -4), 5, 0.5f, 0.25f, 0.25f},
        {"on an edge", Point3(1, 1, 1), Vector3(0, 0, -1), 1, 0, 0.5f, 0.5f},
    };
    for (const HitCase& c : cases) {
        const Ray3 ray(c.origin, c.direction);
        IntersectionRay3Triangle3 query(&ray, &kTriangle);
        // ASSERT and not EXPECT, because the getters below describe a hit only after find() has
        // succeeded.
        ASSERT_TRUE(query.find()) << c.name;
        EXPECT_EQ(query.getIntersectionType(), IntersectionType::Point) << c.name;
        EXPECT_NEAR(query.getRayParameter(), c.rayParameter, kTolerance) << c.name;
        EXPECT_NEAR(query.getBarycentric0(), c.b0, kTolerance) << c.name;
        EXPECT_NEAR(query.getBarycentric1(), c.b1, kTolerance) << c.name;
        EXPECT_NEAR(query.getBarycentric2(), c.b2, kTolerance) << c.name;
        EXPECT_NEAR(query.getBarycentric0() + query.getBarycentric1() + query.getBarycentric2(), 1.0f, kTolerance);
        const Point3 onRay = ray.mOrigin + ray.mDirection * query.getRayParameter();
        const Point3 weighted(Vector3(kTriangle.mVertex[0]) * query.getBarycentric0() +
                              Vector3(kTriangle.mVertex[1]) * query.getBarycentric1() +
                              Vector3(kTriangle.mVertex[2]) * query.getBarycentric2());
        // Ties the results together: walking along the ray and weighting the corners have to reach
        // the same point.
        expectNear(onRay, weighted);
    }
}

TEST(IntersectionRay3Triangle3, MissesKeepThePreviousHit)
{
    struct MissCase {
        const char* name;
        Point3 origin;
        Vector3 direction;
    };
    // The ray lying in the plane does cross the triangle, yet it is expected to miss: being
    // parallel decides before any overlap is looked at.
    const MissCase cases[] = {
        {"past edge V0-V2", Point3(-0.5f, 0.5f, 2), Vector3(0, 0, -1)},
        {"past edge V0-V1", Point3(0.5f, -0.5f, 2), Vector3(0, 0, -1)},
        {"past edge V1-V2", Point3(1.5f, 1.5f, 2), Vector3(0, 0, -1)},
        {"triangle behind the origin", Point3(0.5f, 0.5f, 2), Vector3(0, 0, 1)},
        {"in the plane, through the triangle", Point3(-1, 0.5f, 0), Vector3(1, 0, 0)},
        {"parallel above the plane", Point3(-1, 0.5f, 1), Vector3(1, 0, 0)},
    };
    for (const MissCase& c : cases) {
        Ray3 ray(Point3(0.5f, 0.5f, 2), Vector3(0, 0, -1));
        IntersectionRay3Triangle3 query(&ray, &kTriangle);
        // Stores the hit that the misses must preserve: parameter 2 and weights 0.5, 0.25, 0.25.
        ASSERT_TRUE(query.find()) << c.name;

        // Assigns to the object the query points at, so the same query sees the new ray.
        ray = Ray3(c.origin, c.direction);
        EXPECT_FALSE(query.find()) << c.name;
        EXPECT_EQ(query.getIntersectionType(), IntersectionType::None) << c.name;
        EXPECT_FALSE(query.test()) << c.name;
        // Exact comparison, since the earlier values are kept and not computed again.
        EXPECT_EQ(query.getRayParameter(), 2.0f) << c.name;
        EXPECT_EQ(query.getBarycentric0(), 0.5f) << c.name;
        EXPECT_EQ(query.getBarycentric1(), 0.25f) << c.name;
        EXPECT_EQ(query.getBarycentric2(), 0.25f) << c.name;
    }
}

TEST(IntersectionRay3Triangle3, TestSetsOnlyTheIntersectionType)
{
    Ray3 ray(Point3(0.5f, 0.5f, 2), Vector3(0, 0, -1));
    IntersectionRay3Triangle3 query(&ray, &kTriangle);
    ASSERT_TRUE(query.find());

    // A find() on this ray would give parameter 5 and b1 = 0.5, so the old 2 and 0.25 below prove
    // that test() did not write them.
    ray = Ray3(Point3(1, 0.5f, 5), Vector3(0, 0, -1));
    EXPECT_TRUE(query.test());
    EXPECT_EQ(query.getIntersectionType(), IntersectionType::Point);
    EXPECT_EQ(query.getRayParameter(), 2.0f);
    EXPECT_EQ(query.getBarycentric1(), 0.25f);
}

TEST(IntersectionRay3Triangle3, ParallelToleranceIsAbsolute)
{
    // A head-on ray at a triangle this small has |R.N| = 1e-8 and counts as parallel.
    const Triangle3 tiny(Point3(0, 0, 0), Point3(1e-4f, 0, 0), Point3(0, 1e-4f, 0));
    // Aims inside the triangle, as 2e-5 + 2e-5 is less than 1e-4, so it is the tolerance and not
    // an edge that turns the hit into a miss.
    const Ray3 ray(Point3(2e-5f, 2e-5f, 1), Vector3(0, 0, -1));
    IntersectionRay3Triangle3 query(&ray, &tiny);
    EXPECT_FALSE(query.find());
    EXPECT_EQ(query.getIntersectionType(), IntersectionType::None);
}

TEST(IntersectionRay3Triangle3, MovingQueriesAreNotOffered)
{
    const Ray3 ray(Point3(0.5f, 0.5f, 2), Vector3(0, 0, -1));
    IntersectionRay3Triangle3 query(&ray, &kTriangle);
    const Vector3 still(0, 0, 0);
    // The same ray hits the triangle in a static query, so the false results come from the moving
    // form and not from the geometry.
    EXPECT_FALSE(query.testMoving(1.0f, still, still));
    EXPECT_FALSE(query.findMoving(1.0f, still, still));
    EXPECT_EQ(query.getIntersectionType(), IntersectionType::None);
    EXPECT_EQ(query.getContactTime(), 0.0f);
}
