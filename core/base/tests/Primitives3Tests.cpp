/*
 * Checks that LineSeg3 keeps two descriptions of a segment, its end points and its centre, unit
 * direction and half length, and that Ray3 normalises its direction. A constructor takes one form
 * and derives the other; after a direct write to a member, the matching update call must be made
 * by hand.
 */
#include <gtest/gtest.h>

#include "base/testsupport/GeometryTestSupport.h"
#include "base/Primitives3.h"

using namespace Vornak;
using namespace Vornak::Testing;
using namespace Vectormath::Scalar::Aos;

TEST(LineSeg3, EndPointsDeriveCentreUnitDirectionAndHalfLength)
{
    const LineSeg3 segment(Point3(1, 2, 3), Point3(5, 2, 3));
    // The centre is ((1 + 5) / 2, 2, 3) and the half length is 4 / 2 = 2.
    expectNear(segment.mCenter, Point3(3, 2, 3));
    expectNear(segment.mDirection, Vector3(1, 0, 0));
    EXPECT_FLOAT_EQ(segment.mExtent, 2.0f);
    expectNear(segment.mEndPoint1, Point3(5, 2, 3));
}

TEST(LineSeg3, CentreFormNormalisesTheDirectionBeforeDerivingEndPoints)
{
    const LineSeg3 segment(Point3(1, 1, 1), Vector3(0, 3, 0), 2.0f);
    expectNear(segment.mDirection, Vector3(0, 1, 0));
    // From y = 1 the unit direction times 2 reaches -1 and 3; the unnormalised 3 would give -5 and
    // 7.
    expectNear(segment.mEndPoint0, Point3(1, -1, 1));
    expectNear(segment.mEndPoint1, Point3(1, 3, 1));
}

TEST(LineSeg3, UpdatesRederiveOneFormFromTheOther)
{
    LineSeg3 segment(Point3(0, 0, 0), Point3(2, 0, 0));
    // Writing a member alone leaves the centre form stale until updateCenterForm runs.
    segment.mEndPoint1 = Point3(0, 0, -6);
    segment.updateCenterForm();
    expectNear(segment.mCenter, Point3(0, 0, -3));
    expectNear(segment.mDirection, Vector3(0, 0, -1));
    EXPECT_FLOAT_EQ(segment.mExtent, 3.0f);

    // The direction is used as stored, not normalised again.
    segment.mDirection = Vector3(0, 2, 0);
    segment.updateEndPoints();
    // A direction of length 2 times the extent 3 moves each end by 6 from the centre.
    expectNear(segment.mEndPoint0, Point3(0, -6, -3));
    expectNear(segment.mEndPoint1, Point3(0, 6, -3));
}

TEST(Ray3, DirectionIsNormalised)
{
    const Ray3 ray(Point3(1, 2, 3), Vector3(0, 0, -4));
    expectNear(ray.mOrigin, Point3(1, 2, 3));
    expectNear(ray.mDirection, Vector3(0, 0, -1));
}
