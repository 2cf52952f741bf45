#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <numbers>

#include "engine/core/maths/Vectormath.h"

using namespace Vectormath::Scalar::Aos;

namespace {

constexpr float kTolerance = 1e-5f;

void expectNear(const Vector3& actual, const Vector3& expected)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], kTolerance) << "component " << i;
}

} // namespace

TEST(Vectormath, LayoutsKeepTheStoredSizes)
{
    static_assert(sizeof(Vector2) == 8);
    static_assert(sizeof(Vector3) == 16 && alignof(Vector3) == 16);
    static_assert(sizeof(Point3) == 16 && alignof(Point3) == 16);
    static_assert(sizeof(Vector4) == 16 && alignof(Vector4) == 16);
    static_assert(sizeof(Quat) == 16 && alignof(Quat) == 16);
    static_assert(sizeof(Matrix3) == 48 && alignof(Matrix3) == 16);
    static_assert(sizeof(Matrix4) == 64 && alignof(Matrix4) == 16);
    static_assert(offsetof(Vector3, m_elements) == 0 && offsetof(Matrix3, m_elements) == 0);

    // Matrix3 columns sit at floats 0, 4 and 8, each laid out as a Vector3.
    const Matrix3 m(Vector3(1, 2, 3), Vector3(4, 5, 6), Vector3(7, 8, 9));
    const float expected[12] = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(m.m_elements[i], expected[i]) << i;
}

TEST(Vectormath, SettersWriteTheirFloatAndChain)
{
    Point3 p(0, 0, 0);
    EXPECT_EQ(&p.setX(1).setY(2).setZ(3), &p);
    EXPECT_EQ(p.m_elements[0], 1.0f);
    EXPECT_EQ(p.m_elements[2], 3.0f);

    Quat q = Quat::identity();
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
    EXPECT_FLOAT_EQ(length(ab), 5.0f);
    expectNear(Vector3(a + ab), Vector3(b));
    expectNear(normalize(ab), Vector3(0.6f, 0.8f, 0));
    EXPECT_FLOAT_EQ(dot(ab, Vector3(1, 1, 1)), 7.0f);
    expectNear(cross(Vector3(1, 0, 0), Vector3(0, 1, 0)), Vector3(0, 0, 1));
    expectNear(cross(Vector3(1, 2, 3), Vector3(4, 5, 6)), Vector3(-3, 6, -3));
}

TEST(Vectormath, NormalizingAZeroVectorIsNotFinite)
{
    EXPECT_FALSE(std::isfinite(normalize(Vector3(0, 0, 0)).getX()));
}

TEST(Vectormath, QuaternionRotationAgreesWithItsMatrix)
{
    const float quarter = std::numbers::pi_v<float> / 2;
    const Quat aboutZ = Quat::rotation(quarter, Vector3(0, 0, 1));
    const Quat aboutX = Quat::rotation(quarter, Vector3(1, 0, 0));

    expectNear(rotate(aboutZ, Vector3(1, 0, 0)), Vector3(0, 1, 0));
    // The product rotates by its right factor first.
    const Quat both = aboutZ * aboutX;
    expectNear(rotate(both, Vector3(0, 0, 1)), Vector3(1, 0, 0));
    expectNear(rotate(both, Vector3(0, 0, 1)), rotate(aboutZ, rotate(aboutX, Vector3(0, 0, 1))));

    const Vector3 v(0.3f, -2, 5);
    expectNear(Matrix3(both) * v, rotate(both, v));
    expectNear(rotate(conj(both), rotate(both, v)), v);
    expectNear(transpose(Matrix3(both)) * (Matrix3(both) * v), v);
    const Quat unit = normalize(Quat(1, 2, 3, 4));
    EXPECT_NEAR(unit.getW(), 4 / std::sqrt(30.0f), kTolerance);
}

TEST(Vectormath, MatrixProductsComposeColumnMajor)
{
    // Translate after scaling: the translation is not scaled.
    const Matrix4 scale(Vector4(2, 0, 0, 0), Vector4(0, 2, 0, 0), Vector4(0, 0, 2, 0), Vector4(0, 0, 0, 1));
    const Matrix4 move(Vector4(1, 0, 0, 0), Vector4(0, 1, 0, 0), Vector4(0, 0, 1, 0), Vector4(1, 2, 3, 1));
    const Matrix4 m = move * scale;

    const Point3 p = m * Point3(1, 1, 1);
    expectNear(Vector3(p), Vector3(3, 4, 5));
    expectNear(m * Vector3(1, 1, 1), Vector3(2, 2, 2));
    const Vector4 h = m * Vector4(1, 1, 1, 1);
    EXPECT_FLOAT_EQ(h.getW(), 1.0f);
    expectNear(h.getXYZ(), Vector3(3, 4, 5));
    expectNear(m.getTranslation(), Vector3(1, 2, 3));

    const Matrix3 basis = Matrix4(Matrix3(Vector3(0, 1, 0), Vector3(-1, 0, 0), Vector3(0, 0, 1)), Vector3(9, 9, 9))
                              .getUpper3x3();
    expectNear((basis * basis) * Vector3(1, 0, 0), Vector3(-1, 0, 0));
}
