/*
 * Pins down the float layout of the packed matrix types and the results of the transform helpers
 * built on Matrix4. Expected matrices are written as four columns of four floats, and the two
 * helpers at the top convert and compare in that form. Layout tests use a different value in each
 * float so that a swapped position shows, while the inverse and look-at tests compare against
 * worked results. Degenerate inputs are covered too: they yield non-finite floats, not an error.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>

#include "engine/core/maths/PMatrix.h"

using namespace Plinth;
using namespace Vectormath::Scalar::Aos;

namespace {

constexpr float kTolerance = 1e-5f;

// The outer index is the column, so each inner brace reads as one axis or, for the last, the
// translation.
Matrix4 matrixFromColumns(const float (&columns)[4][4])
{
    Matrix4 m;
    for (int c = 0; c < 4; ++c)
        m.setCol(c, Vector4(columns[c][0], columns[c][1], columns[c][2], columns[c][3]));
    return m;
}

void expectMatrixNear(const Matrix4& actual, const float (&columns)[4][4])
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(actual.getElem(c, r), columns[c][r], kTolerance) << "column " << c << " row " << r;
}

constexpr float kIdentity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

} // namespace

TEST(PMatrix, StorageLayoutsHoldTheirSizes)
{
    static_assert(sizeof(PMatrix4) == 64 && alignof(PMatrix4) == 16);
    static_assert(sizeof(PMatrix4x3) == 48 && alignof(PMatrix4x3) == 16);
    static_assert(offsetof(PMatrix4x3, m_elements) == 0 && offsetof(PMatrix4, m_elements) == 0);
}

TEST(PMatrix, PMatrix4x3ExpandsWithTheFirstAxisInTheFourthFloats)
{
    PMatrix4x3 packed;
    for (int i = 0; i < 12; ++i)
        packed.m_elements[i] = float(i);

    // Column 0 is gathered from floats 3, 7 and 11, while columns 1 to 3 come from the triples
    // starting at 0, 4 and 8. The bottom row 0, 0, 0, 1 is not stored but filled in.
    const float expected[4][4] = {{3, 7, 11, 0}, {0, 1, 2, 0}, {4, 5, 6, 0}, {8, 9, 10, 1}};
    expectMatrixNear(packed.toMatrix4(), expected);

    // Packing only moves floats, so the round trip is compared exactly.
    const PMatrix4x3 repacked(packed.toMatrix4());
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(repacked.m_elements[i], float(i)) << i;
}

TEST(PMatrix, SetTranslationWritesFloats8To10AndKeepsFloat11)
{
    PMatrix4x3 packed;
    for (int i = 0; i < 12; ++i)
        packed.m_elements[i] = float(i);

    PMatrix4x3& result = packed.setTranslation(Vector3(5, 6, 7));

    EXPECT_EQ(&result, &packed);
    // Float 11 is the z part of the first axis, so a four-float write of the translation would
    // damage the basis.
    const float expected[12] = {0, 1, 2, 3, 4, 5, 6, 7, 5, 6, 7, 11};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(packed.m_elements[i], expected[i]) << i;
    EXPECT_EQ(packed.getTranslation()[1], 6.0f);
}

TEST(PMatrix, PMatrix4KeepsTheFloatOrderOfMatrix4)
{
    float columns[4][4];
    // Float 6, for example, goes to column 1, row 2. The halves are exact in binary, which allows
    // the exact comparison below.
    for (int i = 0; i < 16; ++i)
        columns[i / 4][i % 4] = float(i) + 0.5f;
    const PMatrix4 stored(matrixFromColumns(columns));

    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(stored.m_elements[i], float(i) + 0.5f) << i;
    expectMatrixNear(stored.toMatrix4(), columns);
}

TEST(PMatrix, IdentityAndTranslation)
{
    Matrix4 m;
    // Fills the matrix with a value no identity contains, so an element left unwritten is noticed.
    for (float& f : m.m_elements)
        f = 9.0f;
    EXPECT_EQ(&makeIdentityMatrix4(m), &m);
    expectMatrixNear(m, kIdentity);

    EXPECT_EQ(&makeTranslationMatrix4(m, Vector3(1, 2, 3)), &m);
    expectMatrixNear(m, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 2, 3, 1}});
}

TEST(PMatrix, PointTransformIgnoresTheBottomRow)
{
    Matrix4 m;
    makeTranslationMatrix4(m, Vector3(1, 2, 3));
    Point3 p = m * Point3(1, 1, 1);
    EXPECT_FLOAT_EQ(p.getX(), 2.0f);
    EXPECT_FLOAT_EQ(p.getY(), 3.0f);
    EXPECT_FLOAT_EQ(p.getZ(), 4.0f);

    // A projective bottom row would scale the result if it were read.
    m = matrixFromColumns({{2, 0, 0, 7}, {0, 3, 0, 7}, {0, 0, 4, 7}, {1, 2, 3, 7}});
    // Here x is 2 * 1 + 1 = 3, y is 3 + 2 = 5 and z is 4 + 3 = 7; the sevens in the bottom row
    // take no part.
    p = m * Point3(1, 1, 1);
    EXPECT_FLOAT_EQ(p.getX(), 3.0f);
    EXPECT_FLOAT_EQ(p.getY(), 5.0f);
    EXPECT_FLOAT_EQ(p.getZ(), 7.0f);
}

TEST(PMatrix, AffineInverseOfAShearedBasis)
{
    // The last column is the negated translation taken through the inverse basis: 5 * (1, -2, 0) +
    // 6 * (0, 1, 0) + 7 * (-3, 6, 1) = (-16, 38, 7), which negated gives (16, -38, -7).
    const float expected[4][4] = {{1, -2, 0, 0}, {0, 1, 0, 0}, {-3, 6, 1, 0}, {16, -38, -7, 1}};
    // The bottom row of the input has no effect.
    for (float bottom : {0.0f, 5.0f}) {
        const Matrix4 m = matrixFromColumns({{1, 2, 0, bottom}, {0, 1, 0, bottom}, {3, 0, 1, bottom}, {5, 6, 7, 1 + bottom}});
        Matrix4 out;
        EXPECT_EQ(&inverseAffineMatrix4(out, m), &out);
        expectMatrixNear(out, expected);
    }
}

TEST(PMatrix, AffineInverseInPlaceUndoesTheTransform)
{
    const Matrix4 original = matrixFromColumns({{2, 1, 0, 0}, {0.5f, 3, 1, 0}, {1, 0, 4, 0}, {-2, 5, 8, 1}});
    Matrix4 inverse = original;
    // Output and input are the same matrix, so the function must finish reading an element before
    // overwriting it.
    inverseAffineMatrix4(inverse, inverse);

    expectMatrixNear(original * inverse, kIdentity);
    expectMatrixNear(inverse * original, kIdentity);
    const Point3 p(0.25f, -3, 7);
    const Point3 back = inverse * (original * p);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(back[i], p[i], kTolerance) << i;
}

TEST(PMatrix, AffineInverse3x4LeavesTheFourthFloatsToItsCaller)
{
    const Matrix4 m = matrixFromColumns({{1, 2, 0, 0}, {0, 1, 0, 0}, {3, 0, 1, 0}, {5, 6, 7, 1}});
    Matrix4 out;
    // A marker value shows which floats the call leaves alone; a caller needing a full Matrix4 has
    // to set the bottom row itself.
    for (float& f : out.m_elements)
        f = -42.0f;
    inverseAffine3x4(out, m);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(out.getElem(c, 3), -42.0f) << c;
    EXPECT_FLOAT_EQ(out.getElem(3, 1), -38.0f);
}

TEST(PMatrix, AffineInverseOfASingularBasisIsNotFinite)
{
    // The first two columns both lie along x, so the determinant is 0 and dividing by it gives an
    // infinity or NaN.
    const Matrix4 m = matrixFromColumns({{1, 0, 0, 0}, {2, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}});
    Matrix4 out;
    inverseAffineMatrix4(out, m);
    EXPECT_FALSE(std::isfinite(out.getElem(0, 0)));
}

TEST(PMatrix, LookAtBuildsTheCameraWorldTransform)
{
    struct Case {
        Point3 eye, target;
        Vector3 up;
        float expected[4][4];
    };
    // Expected columns are right, up, backwards and eye position. In the last case the view runs
    // along +x, so backwards is (-1, 0, 0), right is (1, 0, 0) x (0, 1, 0) = (0, 0, 1), and the x
    // part of the up vector is dropped.
    const Case cases[] = {
        {Point3(0, 0, 0), Point3(0, 0, -1), Vector3(0, 1, 0), {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}},
        {Point3(1, 2, 3), Point3(1, 2, 0), Vector3(0, 5, 0), {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 2, 3, 1}}},
        // A tilted up vector is re-orthogonalised against the view direction.
        {Point3(0, 0, 0), Point3(4, 0, 0), Vector3(1, 1, 0), {{0, 0, 1, 0}, {0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 0, 1}}},
    };
    for (const Case& c : cases) {
        Matrix4 out;
        EXPECT_EQ(&makeLookAtMatrix4(out, c.eye, c.target, c.up), &out);
        expectMatrixNear(out, c.expected);
    }
}

TEST(PMatrix, LookAtAlongTheUpVectorGivesNaNs)
{
    Matrix4 out;
    // View direction and up are parallel, so their cross product is zero and cannot be normalised.
    makeLookAtMatrix4(out, Point3(0, 0, 0), Point3(0, 3, 0), Vector3(0, 1, 0));
    EXPECT_TRUE(std::isnan(out.getElem(0, 0)));
}
