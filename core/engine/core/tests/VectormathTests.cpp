/*
 * Checks the vector, point, quaternion, matrix and transform types against values worked out by
 * hand. Computed results mostly go through the expectNear overloads, component by component, while
 * stored values that need no rounding are compared exactly. Rotations are checked both against
 * known quarter turns and against a second way of computing the same rotation, so an error in sign
 * or in order shows up. The tests share constants only and do not depend on each other's order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <numbers>

#include "engine/core/maths/Vectormath.h"

using namespace Vectormath::Scalar::Aos;

namespace {

// An absolute bound, which suits the values here, about 10 at most. It would be too tight for
// large ones: near 100, neighbouring floats are already about 7.6e-6 apart.
constexpr float kTolerance = 1e-5f;

void expectNear(const Vector3& actual, const Vector3& expected)
{
    // Stops at z: the fourth float of the 16 bytes is not part of the comparison.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], kTolerance) << "component " << i;
}

} // namespace

TEST(Vectormath, LayoutsKeepTheStoredSizes)
{
    // Checked while compiling, so a changed size or alignment stops the build before a test can
    // run.
    static_assert(sizeof(Vector2) == 8);
    static_assert(sizeof(Vector3) == 16 && alignof(Vector3) == 16);
    static_assert(sizeof(Point3) == 16 && alignof(Point3) == 16);
    static_assert(sizeof(Vector4) == 16 && alignof(Vector4) == 16);
    static_assert(sizeof(Quat) == 16 && alignof(Quat) == 16);
    static_assert(sizeof(Matrix3) == 48 && alignof(Matrix3) == 16);
    static_assert(sizeof(Matrix4) == 64 && alignof(Matrix4) == 16);
    static_assert(sizeof(Transform3) == 64 && alignof(Transform3) == 16);
    static_assert(offsetof(Vector3, m_elements) == 0 && offsetof(Matrix3, m_elements) == 0);

    // Matrix3 columns sit at floats 0, 4 and 8, each laid out as a Vector3.
    const Matrix3 m(Vector3(1, 2, 3), Vector3(4, 5, 6), Vector3(7, 8, 9));
    // The zeros at 3, 7 and 11 are the fourth floats of the columns, so the constructor has to
    // clear them too.
    const float expected[12] = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(m.m_elements[i], expected[i]) << i;
}

TEST(Vectormath, SettersWriteTheirFloatAndChain)
{
    Point3 p(0, 0, 0);
    // Comparing addresses proves that each setter returns the object itself, so the chained calls
    // all write to p and not to a copy.
    EXPECT_EQ(&p.setX(1).setY(2).setZ(3), &p);
    EXPECT_EQ(p.m_elements[0], 1.0f);
    EXPECT_EQ(p.m_elements[2], 3.0f);

    Quat q = Quat::identity();
    // The scalar part w is stored last, at index 3, after x, y and z.
    q.setW(0.5f).setX(4);
    EXPECT_EQ(q.m_elements[3], 0.5f);
    EXPECT_EQ(q.m_elements[0], 4.0f);

    Vector2 v(0, 0);
    v.setY(7);
    EXPECT_EQ(v.m_elements[1], 7.0f);
}

TEST(Vectormath, PointsAndVectorsCombine)
{
    const Point3 a(1, 2, 3);
    const Point3 b(4, 6, 3);
    const Vector3 ab = b - a;
    expectNear(ab, Vector3(3, 4, 0));
    // sqrt(3*3 + 4*4 + 0) = 5, which also gives the unit vector (3/5, 4/5, 0) below.
    EXPECT_FLOAT_EQ(length(ab), 5.0f);
    expectNear(Vector3(a + ab), Vector3(b));
    expectNear(normalize(ab), Vector3(0.6f, 0.8f, 0));
    EXPECT_FLOAT_EQ(dot(ab, Vector3(1, 1, 1)), 7.0f);
    expectNear(cross(Vector3(1, 0, 0), Vector3(0, 1, 0)), Vector3(0, 0, 1));
    // Worked out: (2*6 - 3*5, 3*4 - 1*6, 1*5 - 2*4) = (-3, 6, -3). Swapping the operands would
    // flip every sign.
    expectNear(cross(Vector3(1, 2, 3), Vector3(4, 5, 6)), Vector3(-3, 6, -3));
}

TEST(Vectormath, NormalizingAZeroVectorIsNotFinite)
{
    // Pins down that normalize has no special result for zero length: a caller that may hold a
    // zero vector must test for it first.
    EXPECT_FALSE(std::isfinite(normalize(Vector3(0, 0, 0)).getX()));
}

TEST(Vectormath, QuaternionRotationAgreesWithItsMatrix)
{
    const float quarter = std::numbers::pi_v<float> / 2;
    const Quat aboutZ = Quat::rotation(quarter, Vector3(0, 0, 1));
    const Quat aboutX = Quat::rotation(quarter, Vector3(1, 0, 0));

    // Fixes the direction of turn: a positive angle about z takes x to y.
    expectNear(rotate(aboutZ, Vector3(1, 0, 0)), Vector3(0, 1, 0));
    // The product rotates by its right factor first.
    const Quat both = aboutZ * aboutX;
    // aboutX takes z to -y, then aboutZ takes -y to x. In the other order z would stay put under
    // aboutZ and end at -y.
    expectNear(rotate(both, Vector3(0, 0, 1)), Vector3(1, 0, 0));
    expectNear(rotate(both, Vector3(0, 0, 1)), rotate(aboutZ, rotate(aboutX, Vector3(0, 0, 1))));

    const Vector3 v(0.3f, -2, 5);
    expectNear(Matrix3(both) * v, rotate(both, v));
    // For a unit quaternion the conjugate is the inverse, as the transpose is for a rotation
    // matrix, so both round trips must return v.
    expectNear(rotate(conj(both), rotate(both, v)), v);
    expectNear(transpose(Matrix3(both)) * (Matrix3(both) * v), v);
    const Quat unit = normalize(Quat(1, 2, 3, 4));
    // The squared length is 1 + 4 + 9 + 16 = 30, so w becomes 4 / sqrt(30).
    EXPECT_NEAR(unit.getW(), 4 / std::sqrt(30.0f), kTolerance);
}

TEST(Vectormath, MatrixProductsComposeColumnMajor)
{
    // Translate after scaling: the translation is not scaled.
    const Matrix4 scale(Vector4(2, 0, 0, 0), Vector4(0, 2, 0, 0), Vector4(0, 0, 2, 0), Vector4(0, 0, 0, 1));
    // Each Vector4 is a column, so the translation is the fourth one.
    const Matrix4 move(Vector4(1, 0, 0, 0), Vector4(0, 1, 0, 0), Vector4(0, 0, 1, 0), Vector4(1, 2, 3, 1));
    const Matrix4 m = move * scale;

    // (1, 1, 1) scales to (2, 2, 2) and then moves to (3, 4, 5); scale * move would give (4, 6,
    // 8).
    const Point3 p = m * Point3(1, 1, 1);
    expectNear(Vector3(p), Vector3(3, 4, 5));
    // A Vector3 is a direction: the translation column does not reach it.
    expectNear(m * Vector3(1, 1, 1), Vector3(2, 2, 2));
    const Vector4 h = m * Vector4(1, 1, 1, 1);
    EXPECT_FLOAT_EQ(h.getW(), 1.0f);
    expectNear(h.getXYZ(), Vector3(3, 4, 5));
    expectNear(m.getTranslation(), Vector3(1, 2, 3));

    // A quarter turn about z with a translation that getUpper3x3 must drop. Applied twice it takes
    // x to y and then to -x.
    const Matrix3 basis = Matrix4(Matrix3(Vector3(0, 1, 0), Vector3(-1, 0, 0), Vector3(0, 0, 1)), Vector3(9, 9, 9))
                              .getUpper3x3();
    expectNear((basis * basis) * Vector3(1, 0, 0), Vector3(-1, 0, 0));
}

namespace {

constexpr float kHalfPi = std::numbers::pi_v<float> / 2;

// Sensitive to sign: q and -q do not match here, so use expectSameRotation where either may come
// back.
void expectNear(const Quat& actual, const Quat& expected)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(actual[i], expected[i], kTolerance) << "component " << i;
}

// Quaternions q and -q are the same rotation.
void expectSameRotation(const Quat& actual, const Quat& expected)
{
    // A negative dot product means the two lie on opposite sides, so actual is negated before
    // comparing. For (0, 0, -1, 0) against (0, 0, 1, 0) it is -1, and the flip makes them equal.
    const float sign = dot(Vector4(actual.getX(), actual.getY(), actual.getZ(), actual.getW()),
                           Vector4(expected.getX(), expected.getY(), expected.getZ(), expected.getW())) < 0
                           ? -1.0f
                           : 1.0f;
    expectNear(Quat(actual.getXYZ() * sign, actual.getW() * sign), expected);
}

// Scaling by 1 stands in for the identity matrix, so this transform only translates.
const Transform3 kTranslation(Matrix3::scale(Vector3(1.0f)), Vector3(5, -6, 7));

} // namespace

TEST(Vectormath, RotationsScalesAndTransformsMoveVectorsAsDocumented)
{
    const Vector3 axis = normalize(Vector3(1, 2, 2));
    // Both sides are computed while the table is built; the loop only compares them.
    struct Case {
        const char* what;
        Vector3 actual;
        Vector3 expected;
    };
    const Case cases[] = {
        {"Matrix3::rotation by 0 is the identity", Matrix3::rotation(0, axis) * Vector3(3, -1, 2), Vector3(3, -1, 2)},
        {"Matrix3::rotation quarter turn about z", Matrix3::rotation(kHalfPi, Vector3(0, 0, 1)) * Vector3(1, 0, 0),
         Vector3(0, 1, 0)},
        {"Matrix3::rotation keeps its axis", Matrix3::rotation(1.1f, axis) * axis, axis},
        {"Matrix3::rotation agrees with the quaternion", Matrix3::rotation(0.7f, axis) * Vector3(0.3f, -2, 5),
         rotate(Quat::rotation(0.7f, axis), Vector3(0.3f, -2, 5))},
        {"Matrix4::rotationZ quarter turn", Matrix4::rotationZ(kHalfPi) * Vector3(1, 0, 0), Vector3(0, 1, 0)},
        {"Matrix4::rotationY quarter turn", Matrix4::rotationY(kHalfPi) * Vector3(0, 0, 1), Vector3(1, 0, 0)},
        {"Matrix4::rotationY agrees with the axis form", Matrix4::rotationY(0.4f) * Vector3(1, 2, 3),
         Matrix3::rotation(0.4f, Vector3(0, 1, 0)) * Vector3(1, 2, 3)},
        {"Matrix4::scale", Matrix4::scale(Vector3(2, 3, 4)) * Vector3(1, 1, -1), Vector3(2, 3, -4)},
        {"Matrix3::scale", Matrix3::scale(Vector3(2, 3, 4)) * Vector3(1, -1, 1), Vector3(2, -3, 4)},
        {"Transform3 * Vector3 ignores the translation", kTranslation * Vector3(1, 2, 3), Vector3(1, 2, 3)},
        {"Transform3 * Point3 moves the point", Vector3(kTranslation * Point3(1, 2, 3)), Vector3(6, -4, 10)},
    };
    for (const Case& c : cases) {
        // Names the row in a failure, since the failing line itself is inside expectNear and the
        // same for all rows.
        SCOPED_TRACE(c.what);
        expectNear(c.actual, c.expected);
    }

    // Matrix4::scale keeps w and has no translation.
    const Vector4 h = Matrix4::scale(Vector3(2, 3, 4)) * Vector4(1, 1, 1, 1);
    EXPECT_FLOAT_EQ(h.getW(), 1.0f);
    expectNear(Matrix4::scale(Vector3(2, 3, 4)).getTranslation(), Vector3(0, 0, 0));
}

TEST(Vectormath, QuaternionOfARotationMatrixInEveryBranch)
{
    // Compared with its sign: the identity matrix must give w = 1, not -1.
    expectNear(Quat(Matrix3::scale(Vector3(1.0f))), Quat::identity());
    // A half turn has w = cos(pi / 2), about 0, so rounding may decide the sign and either one is
    // accepted.
    expectSameRotation(Quat(Matrix3::rotation(2 * kHalfPi, Vector3(0, 0, 1))), Quat(0, 0, 1, 0));

    // A positive trace, then half turns that make x, y and z the largest component in turn.
    const Quat rotations[] = {
        Quat::rotation(0.5f, normalize(Vector3(1, -2, 3))), Quat::rotation(3.0f, normalize(Vector3(5, 1, 1))),
        Quat::rotation(3.0f, normalize(Vector3(1, 5, -1))), Quat::rotation(3.0f, normalize(Vector3(-1, 1, 5)))};
    // At 3 radians w is cos(1.5), about 0.07, and the trace, 4*w*w - 1, is about -0.98, so the
    // last three cannot be solved through the trace. Their axes include negative components, which
    // tests the signs as well.
    for (const Quat& q : rotations) {
        SCOPED_TRACE(testing::Message() << q.getX() << ' ' << q.getY() << ' ' << q.getZ() << ' ' << q.getW());
        expectSameRotation(Quat(Matrix3(q)), q);
    }
}

TEST(Vectormath, TransformProductsApplyTheRightOperandFirst)
{
    const Transform3 turn(Matrix3::rotation(kHalfPi, Vector3(0, 0, 1)), Vector3(1, 0, 0));
    // For p = (1, 1, 1): kTranslation gives (6, -5, 8), the quarter turn (5, 6, 8), and the
    // translation of turn (6, 6, 8).
    const Transform3 both = turn * kTranslation;
    const Point3 p(1, 1, 1);
    expectNear(Vector3(both * p), Vector3(turn * (kTranslation * p)));
    // The right operand's translation passes through the left transform as a point: (5, -6, 7)
    // turns to (6, 5, 7) and moves to (7, 5, 7).
    expectNear(both.getTranslation(), Vector3(turn * Point3(kTranslation.getTranslation())));
    expectNear(both * Vector3(1, 0, 0), Vector3(0, 1, 0));
    expectNear(Vector3(Transform3::identity() * p), Vector3(p));
}

TEST(Vectormath, ConstructorsFillTheirComponents)
{
    const Vector2 product = Vector2::mulPerElem(Vector2(2, -3), Vector2(4, 5));
    EXPECT_EQ(product.getX(), 8.0f);
    EXPECT_EQ(product.getY(), -15.0f);
    EXPECT_EQ(Vector2(7).getY(), 7.0f);

    expectNear(Vector3(Vector2(1, 2), 3), Vector3(1, 2, 3));
    expectNear(Vector3(4), Vector3(4, 4, 4));
    struct Case {
        const char* what;
        Vector4 actual;
        Vector4 expected;
    };
    // The w values decide whether a Matrix4 translation applies: 1 lets it through, 0 cancels it.
    const Case cases[] = {
        {"splat", Vector4(2), Vector4(2, 2, 2, 2)},
        {"a point has w = 1", Vector4(Point3(1, 2, 3)), Vector4(1, 2, 3, 1)},
        {"a direction has w = 0", Vector4(Vector3(1, 2, 3)), Vector4(1, 2, 3, 0)},
    };
    for (const Case& c : cases)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(c.actual[i], c.expected[i]) << c.what << ", component " << i;
}
