/*
 * Carries out the heavier arithmetic of the vector, quaternion, matrix and transform types:
 * conversions between rotation forms, products, transposes, the 4x4 inverse and normalisation.
 * Matrices are column-major with four floats to a column, so a matrix times a vector is a sum of
 * columns weighted by the vector's components. A matrix product applies the left matrix to the
 * columns of the right one, which makes the right operand act first. Angles are in radians, and
 * nothing here tests that an axis or quaternion has unit length or that a column index is in
 * range.
 */
#include "engine/core/maths/Vectormath.h"

#include <cmath>

namespace Vectormath::Scalar::Aos {

// Uses the half angle because a quaternion acts on a vector twice, once from each side. A quarter
// turn about z has half = pi/4 and gives (0, 0, 0.7071, 0.7071). An axis that is not of unit
// length gives a quaternion that is not either.
Quat Quat::rotation(float radians, const Vector3& unitAxis)
{
    const float half = radians * 0.5f;
    return Quat(unitAxis * std::sin(half), std::cos(half));
}

// The cross product makes the order matter: (1, 0, 0, 0) times (0, 1, 0, 0) gives (0, 0, 1, 0),
// and the swapped product gives z = -1.
Quat Quat::operator*(const Quat& q) const
{
    const Vector3 a = getXYZ();
    const Vector3 b = q.getXYZ();
    return Quat(b * getW() + a * q.getW() + cross(a, b), getW() * q.getW() - dot(a, b));
}

Quat::Quat(const Matrix3& m)
{
    // The largest of the four squared components is found first, so no root is taken of a small,
    // imprecise value.
    const Vector3 c0 = m.getCol(0), c1 = m.getCol(1), c2 = m.getCol(2);
    // For a rotation matrix the trace equals 4w^2 - 1, and each diagonal element exceeds the
    // others by an amount that depends on x, y and z.
    const float m00 = c0.getX(), m11 = c1.getY(), m22 = c2.getZ();
    const float trace = m00 + m11 + m22;
    // A trace of 0 or more means w^2 is at least 1/4, so r = 2w is at least 1 and the division by
    // r is well conditioned. The differences of mirrored elements are 4wx, 4wy and 4wz, which s =
    // 1/(4w) reduces to x, y and z. Identity has trace 3, so r = 2 and w = 1.
    if (trace >= 0.0f) {
        const float r = std::sqrt(trace + 1.0f);
        const float s = 0.5f / r;
        *this = Quat((c1.getZ() - c2.getY()) * s, (c2.getX() - c0.getZ()) * s, (c0.getY() - c1.getX()) * s, 0.5f * r);
    } else if (m00 >= m11 && m00 >= m22) {
        // The radicand is 1 + m00 - m11 - m22 = 4x^2, so r = 2x. A half turn about x has the
        // diagonal (1, -1, -1) and trace -1, giving r = 2 and the quaternion (1, 0, 0, 0). Sums of
        // mirrored elements give y and z, and a difference gives w.
        const float r = std::sqrt(1.0f + 2.0f * m00 - trace);
        const float s = 0.5f / r;
        *this = Quat(0.5f * r, (c0.getY() + c1.getX()) * s, (c2.getX() + c0.getZ()) * s, (c1.getZ() - c2.getY()) * s);
    } else if (m11 >= m22) {
        // The same with y as the pivot: r = 2y.
        const float r = std::sqrt(1.0f + 2.0f * m11 - trace);
        const float s = 0.5f / r;
        *this = Quat((c0.getY() + c1.getX()) * s, 0.5f * r, (c1.getZ() + c2.getY()) * s, (c2.getX() - c0.getZ()) * s);
    } else {
        // The same with z as the pivot: a diagonal of (-1, -1, 1) gives r = 2 and z = 1.
        const float r = std::sqrt(1.0f + 2.0f * m22 - trace);
        const float s = 0.5f / r;
        *this = Quat((c2.getX() + c0.getZ()) * s, (c1.getZ() + c2.getY()) * s, 0.5f * r, (c0.getY() - c1.getX()) * s);
    }
}

// Going through setCol also zeroes the padding floats, which the default constructor leaves unset.
Matrix3::Matrix3(const Vector3& col0, const Vector3& col1, const Vector3& col2)
{
    setCol(0, col0);
    setCol(1, col1);
    setCol(2, col2);
}

Matrix3::Matrix3(const Quat& q)
{
    const float x = q.getX(), y = q.getY(), z = q.getZ(), w = q.getW();
    // Doubling one factor up front puts the 2 of terms such as 1 - 2y^2 - 2z^2 into the products.
    // For (0, 0, 0.7071, 0.7071), zz and wz are both 1, so column 0 becomes (0, 1, 0) and column 1
    // (-1, 0, 0): a quarter turn about z. The formula holds for unit length only.
    const float x2 = x + x, y2 = y + y, z2 = z + z;
    const float xx = x * x2, yy = y * y2, zz = z * z2;
    const float xy = x * y2, xz = x * z2, yz = y * z2;
    const float wx = w * x2, wy = w * y2, wz = w * z2;
    setCol(0, Vector3(1.0f - yy - zz, xy + wz, xz - wy));
    setCol(1, Vector3(xy - wz, 1.0f - xx - zz, yz + wx));
    setCol(2, Vector3(xz + wy, yz - wx, 1.0f - xx - yy));
}

// The axis-angle (Rodrigues) formula, written by column. With the axis (0, 0, 1) and a quarter
// turn, s = 1, c = 0 and t = 1, so column 0 is (0, 1, 0).
Matrix3 Matrix3::rotation(float radians, const Vector3& a)
{
    const float s = std::sin(radians), c = std::cos(radians), t = 1.0f - c;
    const float x = a.getX(), y = a.getY(), z = a.getZ();
    return Matrix3(Vector3(t * x * x + c, t * x * y + s * z, t * x * z - s * y),
                   Vector3(t * x * y - s * z, t * y * y + c, t * y * z + s * x),
                   Vector3(t * x * z + s * y, t * y * z - s * x, t * z * z + c));
}

Matrix3 Matrix3::scale(const Vector3& f)
{
    return Matrix3(Vector3(f.getX(), 0.0f, 0.0f), Vector3(0.0f, f.getY(), 0.0f), Vector3(0.0f, 0.0f, f.getZ()));
}

Matrix3& Matrix3::setCol(int c, const Vector3& v)
{
    m_elements[4 * c] = v.getX();
    m_elements[4 * c + 1] = v.getY();
    m_elements[4 * c + 2] = v.getZ();
    // The padding is part of m_elements and so of what reflection describes; writing 0 keeps it
    // from holding a stray value.
    m_elements[4 * c + 3] = 0.0f;
    return *this;
}

Vector3 Matrix3::operator*(const Vector3& v) const
{
    return getCol(0) * v.getX() + getCol(1) * v.getY() + getCol(2) * v.getZ();
}

// Each result column is the right matrix's column carried through this matrix.
Matrix3 Matrix3::operator*(const Matrix3& m) const
{
    return Matrix3(*this * m.getCol(0), *this * m.getCol(1), *this * m.getCol(2));
}

Matrix4::Matrix4(const Vector4& col0, const Vector4& col1, const Vector4& col2, const Vector4& col3)
{
    setCol(0, col0);
    setCol(1, col1);
    setCol(2, col2);
    setCol(3, col3);
}

// These w values keep products affine: multiplying two such matrices gives the bottom row 0, 0, 0,
// 1 again.
Matrix4::Matrix4(const Matrix3& basis, const Vector3& translation)
    : Matrix4(Vector4(basis.getCol(0), 0.0f), Vector4(basis.getCol(1), 0.0f), Vector4(basis.getCol(2), 0.0f),
              Vector4(translation, 1.0f))
{
}

Vector4 Matrix4::getCol(int c) const
{
    return {m_elements[4 * c], m_elements[4 * c + 1], m_elements[4 * c + 2], m_elements[4 * c + 3]};
}

Matrix4& Matrix4::setCol(int c, const Vector4& v)
{
    for (int r = 0; r < 4; ++r)
        m_elements[4 * c + r] = v[r];
    return *this;
}

// Drops the bottom row and the translation; the result's padding floats are 0.
Matrix3 Matrix4::getUpper3x3() const
{
    return Matrix3(getCol(0).getXYZ(), getCol(1).getXYZ(), getCol(2).getXYZ());
}

// Leaves float 15 alone, so an affine matrix stays affine.
Matrix4& Matrix4::setTranslation(const Vector3& v)
{
    m_elements[12] = v.getX();
    m_elements[13] = v.getY();
    m_elements[14] = v.getZ();
    return *this;
}

// The translation is added in full, as if the point had w = 1.
Point3 Matrix4::operator*(const Point3& p) const
{
    const float* m = m_elements;
    return Point3(m[12] + p.getZ() * m[8] + p.getY() * m[4] + p.getX() * m[0],
                  m[13] + p.getZ() * m[9] + p.getY() * m[5] + p.getX() * m[1],
                  m[14] + p.getZ() * m[10] + p.getY() * m[6] + p.getX() * m[2]);
}

Vector3 Matrix4::operator*(const Vector3& v) const
{
    return getUpper3x3() * v;
}

// Here w counts: 0 leaves the translation out, 1 adds it once, and the bottom row does reach the
// result.
Vector4 Matrix4::operator*(const Vector4& v) const
{
    return getCol(0) * v.getX() + getCol(1) * v.getY() + getCol(2) * v.getZ() + getCol(3) * v.getW();
}

Matrix4 Matrix4::operator*(const Matrix4& m) const
{
    return Matrix4(*this * m.getCol(0), *this * m.getCol(1), *this * m.getCol(2), *this * m.getCol(3));
}

Matrix4 Matrix4::identity()
{
    return Matrix4(Vector4(1.0f, 0.0f, 0.0f, 0.0f), Vector4(0.0f, 1.0f, 0.0f, 0.0f), Vector4(0.0f, 0.0f, 1.0f, 0.0f),
                   Vector4(0.0f, 0.0f, 0.0f, 1.0f));
}

// A positive quarter turn takes z to x and x to -z.
Matrix4 Matrix4::rotationY(float radians)
{
    const float s = std::sin(radians), c = std::cos(radians);
    return Matrix4(Vector4(c, 0.0f, -s, 0.0f), Vector4(0.0f, 1.0f, 0.0f, 0.0f), Vector4(s, 0.0f, c, 0.0f),
                   Vector4(0.0f, 0.0f, 0.0f, 1.0f));
}

// A positive quarter turn takes x to y and y to -x.
Matrix4 Matrix4::rotationZ(float radians)
{
    const float s = std::sin(radians), c = std::cos(radians);
    return Matrix4(Vector4(c, s, 0.0f, 0.0f), Vector4(-s, c, 0.0f, 0.0f), Vector4(0.0f, 0.0f, 1.0f, 0.0f),
                   Vector4(0.0f, 0.0f, 0.0f, 1.0f));
}

Matrix4 Matrix4::scale(const Vector3& f)
{
    return Matrix4(Matrix3::scale(f), Vector3(0.0f));
}

Transform3::Transform3(const Vector3& col0, const Vector3& col1, const Vector3& col2, const Vector3& col3)
{
    setCol(0, col0);
    setCol(1, col1);
    setCol(2, col2);
    setCol(3, col3);
}

Transform3::Transform3(const Matrix3& basis, const Vector3& translation)
    : Transform3(basis.getCol(0), basis.getCol(1), basis.getCol(2), translation)
{
}

Transform3 Transform3::identity()
{
    // Scaling by 1 on each axis is the identity basis.
    return Transform3(Matrix3::scale(Vector3(1.0f)), Vector3(0.0f));
}

Transform3& Transform3::setCol(int c, const Vector3& v)
{
    m_elements[4 * c] = v.getX();
    m_elements[4 * c + 1] = v.getY();
    m_elements[4 * c + 2] = v.getZ();
    m_elements[4 * c + 3] = 0.0f;
    return *this;
}

// Column 3 is left out on purpose; the point overload builds on this one and adds it.
Vector3 Transform3::operator*(const Vector3& v) const
{
    return getCol(0) * v.getX() + getCol(1) * v.getY() + getCol(2) * v.getZ();
}

Point3 Transform3::operator*(const Point3& p) const
{
    return Point3(*this * Vector3(p) + getTranslation());
}

// The basis columns are directions and take the vector overload, while the right translation is a
// position and takes the point overload. If the left side is a quarter turn about z and the right
// side moves by (1, 0, 0), the result's translation is (0, 1, 0) plus the left one.
Transform3 Transform3::operator*(const Transform3& t) const
{
    return Transform3(*this * t.getCol(0), *this * t.getCol(1), *this * t.getCol(2),
                      Vector3(*this * Point3(t.getTranslation())));
}

Matrix4 transpose(const Matrix4& m)
{
    // Starts uninitialised; the loops write all sixteen floats. A separate result is needed
    // because writing in place would overwrite elements still to be read.
    Matrix4 result;
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            result.m_elements[4 * column + row] = m.m_elements[4 * row + column];
    return result;
}

Matrix4 inverse(const Matrix4& m)
{
    const float* a = m.m_elements;
    // Holds the adjugate, that is, the cofactors already transposed, in the same column-major
    // order as the input, so dividing by the determinant is all that remains.
    float c[16];
    c[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    c[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    c[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    c[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    c[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    c[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    c[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    c[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    c[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    c[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    c[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    c[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    c[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    c[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    c[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    c[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Expands along column 0, whose cofactors sit in row 0 of the adjugate: c[0], c[4], c[8] and
    // c[12]. For a scale by 2 on x, y and z, c[0] is 4 and the determinant 8, so element 0 of the
    // inverse is 0.5.
    const float determinant = a[0] * c[0] + a[1] * c[4] + a[2] * c[8] + a[3] * c[12];
    Matrix4 result;
    // Dividing each element rounds once; multiplying by a stored reciprocal would round twice and
    // change results slightly.
    for (int i = 0; i < 16; ++i)
        result.m_elements[i] = c[i] / determinant;
    return result;
}

// Right-handed: x cross y gives z. Swapping the arguments flips the sign, and parallel vectors
// give zero.
Vector3 cross(const Vector3& a, const Vector3& b)
{
    return {a.getY() * b.getZ() - a.getZ() * b.getY(), a.getZ() * b.getX() - a.getX() * b.getZ(),
            a.getX() * b.getY() - a.getY() * b.getX()};
}

float length(const Vector2& v) { return std::sqrt(lengthSqr(v)); }
// The squares are summed in float, so a component beyond about 1.8e19 makes the length infinite.
float length(const Vector3& v) { return std::sqrt(lengthSqr(v)); }
float length(const Vector4& v) { return std::sqrt(lengthSqr(v)); }

Vector2 normalize(const Vector2& v) { return v * (1.0f / length(v)); }
// An infinite length has the reciprocal 0, so finite but huge input comes out as zero.
Vector3 normalize(const Vector3& v) { return v * (1.0f / length(v)); }
Vector4 normalize(const Vector4& v) { return v * (1.0f / length(v)); }

// Goes through Vector4 so that all four components, w included, count towards the length.
Quat normalize(const Quat& q)
{
    const Vector4 n = normalize(Vector4(q.getX(), q.getY(), q.getZ(), q.getW()));
    return {n.getX(), n.getY(), n.getZ(), n.getW()};
}

// Equals the inverse rotation for a unit quaternion only; otherwise the length squared would have
// to be divided out.
Quat conj(const Quat& q)
{
    return {-q.getX(), -q.getY(), -q.getZ(), q.getW()};
}

Vector3 rotate(const Quat& q, const Vector3& v)
{
    // v' = v + 2w(u x v) + 2u x (u x v), u the vector part.
    const Vector3 u = q.getXYZ();
    // With t = 2(u x v), the two remaining terms are w t and u x t, so two cross products suffice.
    // For a quarter turn about z and v = (1, 0, 0), t is (0, 1.4142, 0), w t is (0, 1, 0) and u x
    // t is (-1, 0, 0), which sum with v to (0, 1, 0).
    const Vector3 t = cross(u, v) * 2.0f;
    return v + t * q.getW() + cross(u, t);
}

// For a pure rotation this is also the inverse; with scale in the matrix it is not.
Matrix3 transpose(const Matrix3& m)
{
    const Vector3 c0 = m.getCol(0), c1 = m.getCol(1), c2 = m.getCol(2);
    return Matrix3(Vector3(c0.getX(), c1.getX(), c2.getX()), Vector3(c0.getY(), c1.getY(), c2.getY()),
                   Vector3(c0.getZ(), c1.getZ(), c2.getZ()));
}

} // namespace Vectormath::Scalar::Aos
