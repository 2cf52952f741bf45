/*
 * Pins down the closest distance between two segments with hand-worked cases and with 500
 * generated pairs. The hand-worked cases put the minimum inside both segments, at an end or in a
 * parallel overlap, and compare distance, parameters and closest points; they are also asked with
 * the segments swapped, so a result that depends on the order shows up. The generated pairs are
 * compared with a reference that combines four end-to-segment distances with one solve for the
 * interior.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "base/DistLineSeg3LineSeg3.h"
#include "base/testsupport/GeometryTestSupport.h"

using namespace Vornak;
using namespace Vornak::Testing;
using namespace Vectormath::Scalar::Aos;

namespace {

struct SegmentCase {
    const char* name;
    Point3 a0, a1, b0, b1;
    float distance;
    // Signed distances from the segment's centre along its unit direction, so they run from
    // -mExtent at end 0 to +mExtent at end 1.
    float parameter0, parameter1;
};

// The same distance whichever segment comes first.
void expectSymmetricDistance(const LineSeg3& a, const LineSeg3& b, float expected, const char* name)
{
    EXPECT_NEAR(DistLineSeg3LineSeg3(&a, &b).getDistance(), expected, kTolerance) << name;
    EXPECT_NEAR(DistLineSeg3LineSeg3(&b, &a).getDistance(), expected, kTolerance) << name << " swapped";
}

// The minimum lies at a pair of interior points of the two lines or at an end of one segment.
double referenceSegmentSegment(const LineSeg3& a, const LineSeg3& b)
{
    // These four cover a minimum with at least one end in it. Parallel segments need nothing more,
    // because some closest pair of theirs includes an end.
    double best = std::min({referencePointSegment(a.mEndPoint0, b.mEndPoint0, b.mEndPoint1),
                            referencePointSegment(a.mEndPoint1, b.mEndPoint0, b.mEndPoint1),
                            referencePointSegment(b.mEndPoint0, a.mEndPoint0, a.mEndPoint1),
                            referencePointSegment(b.mEndPoint1, a.mEndPoint0, a.mEndPoint1)});
    double d0[3], d1[3], w[3];
    for (int k = 0; k < 3; ++k) {
        d0[k] = a.mDirection[k];
        d1[k] = b.mDirection[k];
        // Points from b's centre to a's. The cast widens the first operand, so the subtraction
        // itself is done in double.
        w[k] = double(a.mCenter[k]) - b.mCenter[k];
    }
    const auto dot3 = [](const double* x, const double* y) { return x[0] * y[0] + x[1] * y[1] + x[2] * y[2]; };
    const double bb = dot3(d0, d1), d = dot3(d0, w), e = dot3(d1, w);
    // Relies on unit directions: this is then the squared sine of the angle between the lines. It
    // goes to zero as they become parallel, where the division below would blow up.
    const double denom = 1 - bb * bb;
    if (denom > 1e-9) {
        // Setting both derivatives of |w + s0*d0 - s1*d1|^2 to zero gives these. For "skew, both
        // inside" w = (-0.5, 0, -2), bb = 0, d = -0.5 and e = 0, so s0 = 0.5, s1 = 0 and the
        // remaining vector (0, 0, -2) has length 2.
        const double s0 = (bb * e - d) / denom, s1 = (e - bb * d) / denom;
        // A solution outside either extent belongs to the infinite lines and not to the segments,
        // so the end distances stand.
        if (std::fabs(s0) <= a.mExtent && std::fabs(s1) <= b.mExtent) {
            double sum = 0;
            for (int k = 0; k < 3; ++k)
                sum += (w[k] + s0 * d0[k] - s1 * d1[k]) * (w[k] + s0 * d0[k] - s1 * d1[k]);
            best = std::min(best, std::sqrt(sum));
        }
    }
    return best;
}

} // namespace

TEST(DistLineSeg3LineSeg3, ClassifiesTheClosestPairIntoItsRegion)
{
    // In "parallel, overlapping" a whole stretch is equally near; the expected pair is the middle
    // of the shared range x = 1 to 2, which is 0.5 past one centre and 0.5 before the other.
    const SegmentCase cases[] = {
        {"crossing", Point3(-1, 0, 0), Point3(1, 0, 0), Point3(0, -1, 0), Point3(0, 1, 0), 0, 0, 0},
        {"skew, both inside", Point3(-1, 0, 0), Point3(1, 0, 0), Point3(0.5f, -1, 2), Point3(0.5f, 1, 2), 2, 0.5f, 0},
        {"segment 1 past its start", Point3(-1, 0, 0), Point3(1, 0, 0), Point3(0.5f, 2, 1), Point3(0.5f, 4, 1),
         std::sqrt(5.0f), 0.5f, -1},
        {"segment 0 past its end", Point3(-1, 0, 0), Point3(1, 0, 0), Point3(3, -1, 1), Point3(3, 1, 1),
         std::sqrt(5.0f), 1, 0},
        {"corner", Point3(-1, 0, 0), Point3(1, 0, 0), Point3(3, 2, 1), Point3(3, 4, 1), 3, 1, -1},
        // Along segment 1's end the nearest point lies beyond segment 0's other end.
        {"corner, opposite end", Point3(-1, 0, 0), Point3(1, 0, 0), Point3(-16, 3, 0), Point3(-2, 1, 0),
         std::sqrt(2.0f), -1, std::sqrt(50.0f)},
        {"parallel, overlapping", Point3(0, 0, 0), Point3(2, 0, 0), Point3(1, 2, 0), Point3(3, 2, 0), 2, 0.5f, -0.5f},
        {"parallel, apart along the line", Point3(0, 0, 0), Point3(1, 0, 0), Point3(3, 2, 0), Point3(5, 2, 0),
         std::sqrt(8.0f), 0.5f, -1},
        {"opposite directions, apart", Point3(0, 0, 0), Point3(1, 0, 0), Point3(5, 2, 0), Point3(3, 2, 0),
         std::sqrt(8.0f), 0.5f, 1},
    };
    for (const SegmentCase& c : cases) {
        const LineSeg3 a(c.a0, c.a1);
        const LineSeg3 b(c.b0, c.b1);
        DistLineSeg3LineSeg3 query(&a, &b);
        EXPECT_NEAR(query.getSquaredDistance(), c.distance * c.distance, 1e-4f) << c.name;
        EXPECT_NEAR(query.getSegment0Parameter(), c.parameter0, kTolerance) << c.name;
        EXPECT_NEAR(query.getSegment1Parameter(), c.parameter1, kTolerance) << c.name;
        // The closest points sit at the parameters and are the distance apart.
        expectNear(query.getClosestPoint0(), Vector3(a.mCenter + a.mDirection * c.parameter0));
        expectNear(query.getClosestPoint1(), Vector3(b.mCenter + b.mDirection * c.parameter1));
        EXPECT_NEAR(length(query.getClosestPoint1() - query.getClosestPoint0()), c.distance, kTolerance) << c.name;
        expectSymmetricDistance(a, b, c.distance, c.name);
    }
}

TEST(DistLineSeg3LineSeg3, ParallelDistanceDoesNotDependOnOrder)
{
    // Collinear and overlapping: touching either way round.
    const LineSeg3 a(Point3(0, 0, 0), Point3(2, 0, 0));
    // Runs backwards, from x = 3 to x = 1, so the directions are opposed while the segments share
    // x = 1 to 2.
    const LineSeg3 b(Point3(3, 0, 0), Point3(1, 0, 0));
    expectSymmetricDistance(a, b, 0, "collinear");
    DistLineSeg3LineSeg3 query(&a, &b);
    EXPECT_EQ(query.getSquaredDistance(), 0.0f);
    expectNear(query.getClosestPoint0(), query.getClosestPoint1());

    // Offset sideways by 1.5 and end to end along the line.
    const LineSeg3 c(Point3(-4, 1.5f, 0), Point3(0, 1.5f, 0));
    // c ends at x = 0, just where a begins. The gap along the line is zero, which leaves the
    // sideways 1.5 as the whole distance.
    expectSymmetricDistance(a, c, 1.5f, "touching ends");
}

TEST(DistLineSeg3LineSeg3, AgreesWithAReferenceEverywhere)
{
    CoordinateSource source;
    for (int i = 0; i < 500; ++i) {
        const LineSeg3 a(source.point(), source.point());
        const LineSeg3 b(source.point(), source.point());
        EXPECT_NEAR(DistLineSeg3LineSeg3(&a, &b).getDistance(), referenceSegmentSegment(a, b), 1e-4) << "case " << i;
    }
}
