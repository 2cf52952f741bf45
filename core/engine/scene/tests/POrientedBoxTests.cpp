/*
 * Checks how an oriented box is built from a transform and when two boxes count as overlapping,
 * against values worked out by hand. Small builders make transforms column by column, the box
 * constructors turn these into a centre, axes and half extents, and the tests compare those parts
 * within a tolerance or ask for the overlap verdict. Tables of cases carry a text that names the
 * failing row. The tests share constants alone, so their order does not matter.
 */
#include <cmath>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "engine/scene/gameplay/POrientedBox.h"

using namespace Plinth::PGameplay;
using Vectormath::Scalar::Aos::Matrix3;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Point3;
using Vectormath::Scalar::Aos::Vector3;

namespace {

const Point3 kLow(-0.5f, -0.5f, -0.5f), kHigh(0.5f, 0.5f, 0.5f);
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// The columns go in as given, neither normalised nor checked for being perpendicular, which lets
// the tests pass scaled and zero axes.
Matrix4 placed(const Vector3& x, const Vector3& y, const Vector3& z, const Vector3& at = Vector3(0.0f))
{
    return Matrix4(Matrix3(x, y, z), at);
}

Matrix4 movedTo(const Vector3& at) { return placed(Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1), at); }

Matrix4 turnedAboutZ(float radians, const Vector3& at)
{
    const float c = std::cos(radians), s = std::sin(radians);
    return placed(Vector3(c, s, 0), Vector3(-s, c, 0), Vector3(0, 0, 1), at);
}

// The signs of s sit opposite to those of the turn about z: a positive angle takes local z towards
// +x and local x towards -z.
Matrix4 turnedAboutY(float radians, const Vector3& at)
{
    const float c = std::cos(radians), s = std::sin(radians);
    return placed(Vector3(c, 0, -s), Vector3(0, 1, 0), Vector3(s, 0, c), at);
}

POrientedBox cube(const Matrix4& transform) { return POrientedBox(transform, kLow, kHigh); }

// The box keeps its axes as the rows of m_orientation, while the elements lie column by column,
// four floats apart. Three consecutive elements would give a column instead of an axis.
Vector3 rowOf(const POrientedBox& box, int r)
{
    const float* m = box.m_orientation.m_elements;
    return {m[r], m[4 + r], m[8 + r]};
}

void expectVector(const Vector3& actual, const Vector3& expected, const char* what)
{
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(actual[c], expected[c], 1e-6f) << what << " component " << c;
}

} // namespace

TEST(POrientedBox, OverlapFollowsTheSeparatingAxesWithTouchingBoxesOverlapping)
{
    // Along x each turned cube reaches 0.5 * (0.7071 + 0.7071) = 0.7071, so the pair still
    // overlaps at 1.4 and is parted at 1.5.
    const float quarter = 0.78539816f;
    // Unit cubes turned 45 degrees about z and about y, their edges crossing the x axis: apart along
    // x no face axis parts them before 1.914, the edge pair (z of the first, y of the second) at 1.414.
    const struct Case {
        const char* what;
        POrientedBox a;
        POrientedBox b;
        bool overlaps;
    } cases[] = {
        {"a copy of itself", cube(turnedAboutZ(0.3f, Vector3(1, 2, 3))), cube(turnedAboutZ(0.3f, Vector3(1, 2, 3))), true},
        {"faces touching 1.0 apart", cube(movedTo(Vector3(0.0f))), cube(movedTo(Vector3(1, 0, 0))), true},
        {"1.001 apart", cube(movedTo(Vector3(0.0f))), cube(movedTo(Vector3(1.001f, 0, 0))), false},
        {"1.001 apart, the other way round", cube(movedTo(Vector3(1.001f, 0, 0))), cube(movedTo(Vector3(0.0f))), false},
        {"touching, orientations nearly equal", cube(turnedAboutZ(0.7f, Vector3(0.0f))),
         cube(turnedAboutZ(0.7f + 1e-6f, Vector3(std::cos(0.7f), std::sin(0.7f), 0))), true},
        {"edges crossing", cube(turnedAboutZ(quarter, Vector3(0.0f))), cube(turnedAboutY(quarter, Vector3(1.4f, 0, 0))),
         true},
        {"parted by the edge axes alone", cube(turnedAboutZ(quarter, Vector3(0.0f))),
         cube(turnedAboutY(quarter, Vector3(1.5f, 0, 0))), false},
        {"parted by the edge axes alone, the other way round", cube(turnedAboutY(quarter, Vector3(1.5f, 0, 0))),
         cube(turnedAboutZ(quarter, Vector3(0.0f))), false},
        {"reversed corners: a negative half extent shrinks the box", POrientedBox(movedTo(Vector3(0.0f)),
         Point3(0.5f, -0.5f, -0.5f), Point3(-0.5f, 0.5f, 0.5f)), cube(movedTo(Vector3(0.2f, 0, 0))), false},
        {"the same corners in order", cube(movedTo(Vector3(0.0f))), cube(movedTo(Vector3(0.2f, 0, 0))), true},
    };
    // In the row with reversed corners the half extent along x is -0.5, so the reach is -0.5 + 0.5
    // = 0 and a distance of 0.2 parts the boxes. With the corners in order the reach is 1.0 and
    // they overlap.
    for (const Case& c : cases) {
        // Copied before the call, so that the byte comparisons below show whether overlaps wrote
        // to either operand.
        const POrientedBox a = c.a, b = c.b;
        EXPECT_EQ(c.a.overlaps(c.b), c.overlaps) << c.what;
        EXPECT_EQ(std::memcmp(&a, &c.a, sizeof a), 0) << c.what << ": the test changes neither box";
        EXPECT_EQ(std::memcmp(&b, &c.b, sizeof b), 0) << c.what;
    }
}

TEST(POrientedBox, CornersGiveUnitAxesWithTheScaleInTheHalfExtents)
{
    // x scaled by 2, then a quarter turn about z: axis 0 is world +y.
    const POrientedBox box = cube(placed(Vector3(0, 2, 0), Vector3(-1, 0, 0), Vector3(0, 0, 1), Vector3(5, 6, 7)));
    expectVector(box.m_halfExtents, Vector3(1.0f, 0.5f, 0.5f), "half extents");
    expectVector(rowOf(box, 0), Vector3(0, 1, 0), "axis 0");
    expectVector(rowOf(box, 1), Vector3(-1, 0, 0), "axis 1");
    expectVector(Vector3(box.m_center), Vector3(5, 6, 7), "centre");

    // Off-centre corners: the local midpoint is carried by the whole transform.
    const POrientedBox offset(placed(Vector3(0, 2, 0), Vector3(-1, 0, 0), Vector3(0, 0, 3), Vector3(5, 6, 7)),
                              Point3(0, 0, 0), Point3(1, 2, 4));
    // The midpoint (0.5, 1, 2) is carried to (0, 1, 0) + (-1, 0, 0) + (0, 0, 6), which added to
    // (5, 6, 7) gives (4, 7, 13).
    expectVector(Vector3(offset.m_center), Vector3(4, 7, 13), "offset centre");
    // Half the corner difference, (0.5, 1, 2), is multiplied by the column lengths 2, 1 and 3.
    expectVector(offset.m_halfExtents, Vector3(1, 1, 6), "offset half extents");

    // The half-extents form keeps the transform's axes and the extents as given.
    const POrientedBox kept(placed(Vector3(0, 2, 0), Vector3(-1, 0, 0), Vector3(0, 0, 3), Vector3(5, 6, 7)),
                            Vector3(0.5f, 0.25f, 1.0f));
    // The lengths 2 and 3 stay in the rows here, so a caller of this constructor gets unit axes
    // only by passing unit columns.
    expectVector(rowOf(kept, 0), Vector3(0, 2, 0), "kept axis 0");
    expectVector(rowOf(kept, 2), Vector3(0, 0, 3), "kept axis 2");
    expectVector(kept.m_halfExtents, Vector3(0.5f, 0.25f, 1.0f), "kept half extents");
    expectVector(Vector3(kept.m_center), Vector3(5, 6, 7), "kept centre");
    EXPECT_TRUE(orientedBoxesOverlap(movedTo(Vector3(0.0f)), movedTo(Vector3(1.0f, 0, 0)), Vector3(0.5f),
                                     Vector3(0.5f)));
    EXPECT_FALSE(orientedBoxesOverlap(movedTo(Vector3(0.0f)), movedTo(Vector3(1.001f, 0, 0)), Vector3(0.5f),
                                      Vector3(0.5f)));
}

// A volume scaled to nothing along an axis is the plane (or line, or point) it was squashed to:
// it detects what crosses it and nothing beyond, whichever side of the test it is on.
TEST(POrientedBox, AFlatVolumeTakesAUnitAxisAcrossItAndReachesOnlyWhatCrossesIt)
{
    const struct Case {
        const char* what;
        Matrix4 flat;
        // For a single zero column the expected axis equals the cross product of the other two, as
        // in (-1, 0, 0) x (0, 0, 1) = (0, 1, 0). For the line and the point the world axes fill
        // the gaps.
        Vector3 axis0, axis1, axis2;
        Vector3 across; // a way it has no extent
    } cases[] = {
        {"flat along z", placed(Vector3(2, 0, 0), Vector3(0, 2, 0), Vector3(0, 0, 0)), {1, 0, 0}, {0, 1, 0}, {0, 0, 1},
         {0, 0, 1}},
        {"flat along its first axis, turned a quarter about z",
         placed(Vector3(0, 0, 0), Vector3(-2, 0, 0), Vector3(0, 0, 2)), {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {"a line along y", placed(Vector3(0, 0, 0), Vector3(0, 2, 0), Vector3(0, 0, 0)), {1, 0, 0}, {0, 1, 0}, {0, 0, 1},
         {1, 0, 0}},
        {"a point", placed(Vector3(0, 0, 0), Vector3(0, 0, 0), Vector3(0, 0, 0)), {1, 0, 0}, {0, 1, 0}, {0, 0, 1},
         {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const POrientedBox volume = cube(c.flat);
        expectVector(rowOf(volume, 0), c.axis0, "axis 0");
        expectVector(rowOf(volume, 1), c.axis1, "axis 1");
        expectVector(rowOf(volume, 2), c.axis2, "axis 2");
        for (int k = 0; k < 3; ++k) {
            // Dividing a zero column by its own length would give 0 / 0, a NaN, so the constructor
            // has to treat such a column apart.
            EXPECT_FALSE(std::isnan(volume.m_halfExtents[k])) << k;
            if (lengthSqr(c.flat.getCol(k).getXYZ()) == 0.0f) {
                EXPECT_EQ(volume.m_halfExtents[k], 0.0f) << k;
            }
        }
        // A small cube through the origin meets every one of them; moved off along a way the
        // volume has no extent, it meets none.
        const POrientedBox through = POrientedBox(movedTo(Vector3(0.05f, 0.05f, 0.05f)), Point3(-0.1f, -0.1f, -0.1f),
                                                  Point3(0.1f, 0.1f, 0.1f));
        // Along the way across, the volume reaches 0 and this cube 0.1, so a distance of 0.5 parts
        // them. The cube above is only 0.05 from the origin on each axis, within its own reach of
        // 0.1.
        const POrientedBox beside = POrientedBox(movedTo(c.across * 0.5f), Point3(-0.1f, -0.1f, -0.1f),
                                                 Point3(0.1f, 0.1f, 0.1f));
        EXPECT_TRUE(volume.overlaps(through));
        EXPECT_TRUE(through.overlaps(volume));
        EXPECT_FALSE(volume.overlaps(beside));
        EXPECT_FALSE(beside.overlaps(volume));
    }
}

TEST(POrientedBox, VectorHelpersPairComponentsAndLetANaNPass)
{
    // Each component adds the two products that an ordinary cross product subtracts, which gives
    // (27, 18, 13) here.
    expectVector(symmetricCross(Vector3(1, 2, 3), Vector3(4, 5, 6)), Vector3(2 * 6 + 3 * 5, 3 * 4 + 1 * 6, 1 * 5 + 2 * 4),
                 "symmetric cross");
    // A component fails only when a is greater than b, and that comparison is false if either is
    // NaN. So 5 against NaN passes in x, but a NaN in y does not excuse 5 against 1 in x.
    const struct {
        Vector3 a, b;
        bool lessOrEqual;
    } cases[] = {
        {{1, 2, 3}, {1, 2, 3}, true},
        {{0, 0, 0}, {1, 2, 3}, true},
        {{0, 2.5f, 0}, {1, 2, 3}, false},
        {{0, 0, 3.5f}, {1, 2, 3}, false},
        {{kNaN, kNaN, kNaN}, {1, 2, 3}, true},
        {{5, 0, 0}, {kNaN, 2, 3}, true},
        {{5, 0, 0}, {1, kNaN, 3}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(allLessOrEqual(c.a, c.b), c.lessOrEqual) << c.a[0] << " " << c.a[1] << " " << c.a[2];
}
