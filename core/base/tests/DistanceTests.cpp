/*
 * Tests what the distance base class derives from a single distance function: the central
 * difference, its squared form and the minimum over a time interval. Most tests replace geometry
 * with a curve of time that logs the times it is asked for, so the order and number of evaluations
 * can be checked too. The last two tests run the same interval search on moving segments and on a
 * ray and a segment, where the two velocities come into play.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <functional>
#include <vector>

#include "base/DistLineSeg3LineSeg3.h"
#include "base/DistRay3Segment3.h"
#include "base/testsupport/GeometryTestSupport.h"

using namespace Vornak;
using namespace Vornak::Testing;
using namespace Vectormath::Scalar::Aos;

namespace {

// A distance that follows a given curve of time and records when it was asked.
class CurveDistance : public Distance3 {
public:
    explicit CurveDistance(std::function<float(float)> curve) : mCurve(std::move(curve)) {}

    // Ignores the velocities, so tests can pass kStill and let the curve alone decide the
    // distance.
    float getDistanceAt(float t, const Vector3&, const Vector3&) override
    {
        mTimes.push_back(t);
        return mCurve(t);
    }
    // Reads the curve at time 0 without logging, so static queries leave mTimes unchanged.
    float getDistance() override { return mCurve(0.0f); }
    float getSquaredDistanceAt(float t, const Vector3& v0, const Vector3& v1) override
    {
        // Goes through getDistanceAt, so a squared query is logged as well.
        const float d = getDistanceAt(t, v0, v1);
        return d * d;
    }
    float getSquaredDistance() override { return getDistance() * getDistance(); }

    // Public so that a test can swap the curve while the object keeps its difference step and
    // contact time.
    std::function<float(float)> mCurve;
    std::vector<float> mTimes;
};

const Vector3 kStill(0, 0, 0);
// 0.5 / 0.001 in float.
const float kInverseTwoSteps = std::bit_cast<float>(0x43F9FFFFu);

} // namespace

TEST(Distance, StartsWithTheDefaultStepAndNoContact)
{
    CurveDistance distance([](float t) { return t; });
    EXPECT_EQ(distance.getDifferenceStep(), 0.001f);
    EXPECT_EQ(distance.getContactTime(), FLT_MAX);
}

TEST(Distance, DerivativeIsACentralDifferenceWithTheFloatFactor)
{
    CurveDistance distance([](float t) { return 1000.0f * t; });
    // The curve gives 1 and -1 at the two sampled times; their difference 2 times 499.99997 is the
    // expected result.
    const float derivative = distance.getDistanceDerivative(0.0f, kStill, kStill);

    // 2 x 499.99997 is not 1000: the factor is 0.5 / 0.001 rounded in float.
    EXPECT_EQ(derivative, 2.0f * kInverseTwoSteps);
    EXPECT_NE(derivative, 1000.0f);
    ASSERT_EQ(distance.mTimes.size(), 2u);
    EXPECT_EQ(distance.mTimes[0], 0.001f);
    EXPECT_EQ(distance.mTimes[1], -0.001f);
}

TEST(Distance, DifferenceStepMustBePositive)
{
    CurveDistance distance([](float t) { return t; });
    distance.setDifferenceStep(0.25f);
    EXPECT_EQ(distance.getDifferenceStep(), 0.25f);
    // Samples at 1.25 and 0.75 differ by 0.5, and the factor for this step is 0.5 / 0.25 = 2.
    // These numbers are exact in binary, so the result is exactly 1.
    EXPECT_EQ(distance.getDistanceDerivative(1.0f, kStill, kStill), 1.0f);

    // A steep curve makes the default factor visible in the derivative, which shows that the
    // factor is restored together with the step.
    distance.mCurve = [](float t) { return 1000.0f * t; };
    // Zero comes right after 0.25 was set, so the check tells a return to the default from keeping
    // the previous step.
    for (float step : {0.0f, -1.0f}) {
        distance.setDifferenceStep(step);
        EXPECT_EQ(distance.getDifferenceStep(), 0.001f) << step;
        EXPECT_EQ(distance.getDistanceDerivative(0.0f, kStill, kStill), 2.0f * kInverseTwoSteps) << step;
    }
}

TEST(Distance, SquaredDerivativeAsksForTheDistanceFirst)
{
    CurveDistance distance([](float t) { return 3.0f * t; });
    const float squared = distance.getSquaredDistanceDerivative(2.0f, kStill, kStill);
    const std::vector<float> expectedTimes = {2.0f, 2.001f, 1.999f};
    EXPECT_EQ(distance.mTimes, expectedTimes);
    // Product rule: 2 x distance x derivative = 2 x 6 x 3 = 36. The difference of two nearby
    // floats is noisy, hence the wider tolerance.
    EXPECT_NEAR(squared, 2.0f * 6.0f * 3.0f, 1e-2f);
}

struct MinimumCase {
    const char* name;
    std::function<float(float)> curve;
    float tmin, tmax;
    float distance, contactTime;
    // Applies to the contact time; 0 demands the exact time, for the cases settled at an end of
    // the interval.
    float tolerance;
};

TEST(Distance, IntervalMinimumTreatsTheDistanceAsConvex)
{
    // In the last case the added t - 50 makes the curve about 50 and growing at tmax = 100.
    // Without it the distance would still be shrinking there, and that end would settle the search
    // before Newton starts.
    const MinimumCase cases[] = {
        {"touching at tmin", [](float t) { return std::fabs(t - 1.0f); }, 1, 4, 0, 1, 0},
        {"growing at tmin", [](float t) { return 2.0f + t; }, 0, 1, 2, 0, 0},
        {"touching at tmax", [](float t) { return 1.0f - t; }, 0, 1, 0, 1, 0},
        {"still shrinking at tmax", [](float t) { return 3.0f - t; }, 0, 1, 2, 1, 0},
        {"contact found by Newton", [](float t) { return std::fabs(t - 0.5f); }, 0, 1, 0, 0.5f, 1e-4f},
        {"minimum found by bisection", [](float t) { return std::sqrt((t - 0.4f) * (t - 0.4f) + 1.0f); }, 0, 1, 1,
         0.4f, 4e-3f},
        // Each Newton step advances by one; after eight the search stops where it is.
        {"Newton runs out of steps", [](float t) { return std::exp(-t) + std::max(0.0f, t - 50.0f); }, 0, 100,
         std::exp(-8.0f), 8, 1e-3f},
    };
    for (const MinimumCase& c : cases) {
        CurveDistance distance(c.curve);
        // Has to run before the contact time is read, because a new object holds FLT_MAX there.
        EXPECT_NEAR(distance.getMinimumDistance(c.tmin, c.tmax, kStill, kStill), c.distance, 1e-4f) << c.name;
        EXPECT_NEAR(distance.getContactTime(), c.contactTime, c.tolerance) << c.name;
    }
}

TEST(Distance, SquaredIntervalMinimumUsesTheSquaredOperations)
{
    CurveDistance distance([](float t) { return std::sqrt((t - 0.4f) * (t - 0.4f) + 4.0f); });
    EXPECT_NEAR(distance.getMinimumSquaredDistance(0, 1, kStill, kStill), 4.0f, 1e-4f);
    EXPECT_NEAR(distance.getContactTime(), 0.4f, 4e-3f);

    // A touch at tmax within the zero threshold counts as contact.
    distance.mCurve = [](float t) { return 1.0f - t + 5e-4f; };
    // At t = 1 the distance is 5e-4 and its square 2.5e-7, yet the result is exactly 0.
    EXPECT_EQ(distance.getMinimumSquaredDistance(0, 1, kStill, kStill), 0.0f);
    EXPECT_EQ(distance.getContactTime(), 1.0f);
}

TEST(Distance, MovingSegmentsPassOrTouch)
{
    const LineSeg3 still(Point3(-1, 0, 0), Point3(1, 0, 0));
    const Vector3 down(0, -1, 0);

    // Passing three units above the still segment at t = 5.
    const LineSeg3 above(Point3(0, 5, 3), Point3(0, 5, 4));
    DistLineSeg3LineSeg3 passing(&still, &above);
    passing.getSquaredDistance();
    const float s1 = passing.getSegment1Parameter();
    EXPECT_NEAR(passing.getDistanceAt(5.0f, kStill, down), 3.0f, kTolerance);
    // After one second the gap is 4 along y and 3 along z, so the square is 16 + 9.
    EXPECT_NEAR(passing.getSquaredDistanceAt(1.0f, kStill, down), 16.0f + 9.0f, 1e-4f);
    EXPECT_NEAR(passing.getMinimumDistance(0.0f, 10.0f, kStill, down), 3.0f, 1e-3f);
    // The time of the minimum is reported although the segments stay 3 apart. The distance is flat
    // there: 0.05 s away it has grown by only about 0.0004, hence the loose tolerance.
    EXPECT_NEAR(passing.getContactTime(), 5.0f, 0.05f);
    // Moved queries leave the static results alone.
    EXPECT_EQ(passing.getSegment1Parameter(), s1);

    const LineSeg3 crossing(Point3(0, 5, -1), Point3(0, 5, 1));
    DistLineSeg3LineSeg3 touching(&still, &crossing);
    EXPECT_EQ(touching.getMinimumDistance(0.0f, 10.0f, kStill, down), 0.0f);
    EXPECT_NEAR(touching.getContactTime(), 5.0f, 1e-3f);
}

TEST(Distance, MovingRayAndSegmentEachTakeTheirVelocity)
{
    const Ray3 ray(Point3(0, 0, 0), Vector3(1, 0, 0));
    const LineSeg3 segment(Point3(3, -1, 2), Point3(3, 1, 2));
    DistRay3Segment3 distance(&ray, &segment);

    // The first velocity moves the ray, the second the segment. They start 2 apart in z, so either
    // one closing at speed 1 meets the other at t = 2; with the velocities swapped the gap would
    // grow to 4.
    EXPECT_NEAR(distance.getDistanceAt(2.0f, kStill, Vector3(0, 0, -1)), 0.0f, kTolerance);
    EXPECT_NEAR(distance.getDistanceAt(2.0f, Vector3(0, 0, 1), kStill), 0.0f, kTolerance);
    EXPECT_NEAR(distance.getSquaredDistanceAt(1.0f, Vector3(0, 0, 1), kStill), 1.0f, kTolerance);
    EXPECT_NEAR(distance.getMinimumDistance(0.0f, 4.0f, kStill, Vector3(0, 0, -1)), 0.0f, kTolerance);
    EXPECT_NEAR(distance.getContactTime(), 2.0f, 1e-3f);
}
