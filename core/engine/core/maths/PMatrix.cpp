/*
 * Converts between the full matrix and the two stored layouts, and builds the identity,
 * translation, inverse, camera and projection matrices. Functions with an `out` parameter fill it,
 * and those with a result answer the same reference, so calls can be nested. The packed 4x3 layout
 * starts with column 1 and spreads column 0 over the fourth floats, so its elements cannot be
 * indexed like those of a Matrix4.
 */
#include "engine/core/maths/PMatrix.h"

#include <cmath>

namespace Plinth {

using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Point3;
using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;

PMatrix4::PMatrix4(const Matrix4& m)
{
    for (int i = 0; i < 16; ++i)
        m_elements[i] = m.m_elements[i];
}

Matrix4 PMatrix4::toMatrix4() const
{
    Matrix4 m;
    for (int i = 0; i < 16; ++i)
        m.m_elements[i] = m_elements[i];
    return m;
}

PMatrix4x3::PMatrix4x3(const Matrix4& m)
{
    for (int quad = 0; quad < 3; ++quad) {
        for (int row = 0; row < 3; ++row)
            m_elements[4 * quad + row] = m.getElem(quad + 1, row);
        // Column 0 fills the gaps: its x, y and z land in floats 3, 7 and 11.
        m_elements[4 * quad + 3] = m.getElem(0, quad);
    }
}

Matrix4 PMatrix4x3::toMatrix4() const
{
    const float* f = m_elements;
    return Matrix4(Vector4(f[3], f[7], f[11], 0.0f), Vector4(f[0], f[1], f[2], 0.0f),
                   Vector4(f[4], f[5], f[6], 0.0f), Vector4(f[8], f[9], f[10], 1.0f));
}

Vector3 PMatrix4x3::getTranslation() const
{
    // The third quad holds column 3, hence 8 to 10 and not the 12 to 14 of a full matrix.
    return {m_elements[8], m_elements[9], m_elements[10]};
}

PMatrix4x3& PMatrix4x3::setTranslation(const Vector3& v)
{
    m_elements[8] = v.getX();
    m_elements[9] = v.getY();
    m_elements[10] = v.getZ();
    return *this;
}

PMatrix4x3 PMatrix4x3::identity()
{
    Matrix4 matrix;
    return PMatrix4x3(makeIdentityMatrix4(matrix));
}

Matrix4& makeIdentityMatrix4(Matrix4& out)
{
    out = Matrix4(Vector4(1.0f, 0.0f, 0.0f, 0.0f), Vector4(0.0f, 1.0f, 0.0f, 0.0f), Vector4(0.0f, 0.0f, 1.0f, 0.0f),
                  Vector4(0.0f, 0.0f, 0.0f, 1.0f));
    return out;
}

Matrix4& makeTranslationMatrix4(Matrix4& out, const Vector3& v)
{
    makeIdentityMatrix4(out);
    out.setCol(3, Vector4(v, 1.0f));
    return out;
}

void inverseAffine3x4(Matrix4& out, const Matrix4& m)
{
    // All inputs are copied before the first write, which is what allows `out` to be `m`.
    const Vector3 c0 = m.getCol(0).getXYZ();
    const Vector3 c1 = m.getCol(1).getXYZ();
    const Vector3 c2 = m.getCol(2).getXYZ();
    const Vector3 t = m.getCol(3).getXYZ();

    // Rows of the inverse basis are the cofactor vectors over the determinant.
    const float inv = 1.0f / dot(c2, cross(c0, c1));
    // Each row is perpendicular to the two columns it is built from, and the scale makes its
    // product with the remaining column 1.
    const Vector3 row0 = cross(c1, c2) * inv;
    const Vector3 row1 = cross(c2, c0) * inv;
    const Vector3 row2 = cross(c0, c1) * inv;
    // With a uniform scale of 2 and a translation of (4, 0, 0), row0 is (0.5, 0, 0) and the new x
    // translation is -2.
    const Vector3 translation(-dot(row0, t), -dot(row1, t), -dot(row2, t));

    // The rows are transposed here because the output is stored by column.
    const Vector3 columns[4] = {Vector3(row0.getX(), row1.getX(), row2.getX()),
                                Vector3(row0.getY(), row1.getY(), row2.getY()),
                                Vector3(row0.getZ(), row1.getZ(), row2.getZ()), translation};
    // Skips elements 3, 7, 11 and 15, so a caller that needs a full matrix must set the bottom row
    // itself.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 3; ++r)
            out.m_elements[4 * c + r] = columns[c][r];
}

Matrix4& inverseAffineMatrix4(Matrix4& out, const Matrix4& m)
{
    inverseAffine3x4(out, m);
    out.m_elements[3] = 0.0f;
    out.m_elements[7] = 0.0f;
    out.m_elements[11] = 0.0f;
    out.m_elements[15] = 1.0f;
    return out;
}

Matrix4& makeLookAtMatrix4(Matrix4& out, const Point3& eye, const Point3& target, const Vector3& up)
{
    const Vector3 forward = normalize(target - eye);
    const Vector3 right = normalize(cross(forward, normalize(up)));
    // Derived again because the given `up` need not be perpendicular to the view direction; the
    // result is an orthonormal basis.
    const Vector3 trueUp = normalize(cross(right, forward));
    out = Matrix4(Vector4(right, 0.0f), Vector4(trueUp, 0.0f), Vector4(-forward, 0.0f), Vector4(Vector3(eye), 1.0f));
    return out;
}

Matrix4& buildPerspectiveProjection(Matrix4& out, float fov, float aspect, float nearPlane, float farPlane)
{
    // A field of view of 90 degrees gives 1; a smaller angle gives a larger factor and so
    // magnifies.
    const float c = 1.0f / std::tan(fov * 0.5f);
    const float n = nearPlane;
    const float z = farPlane;
    // The -1 puts the distance in front of the camera into w. With planes 1 and 3 both depth terms
    // are -1.5: a point at z = -1 gets 1.5 - 1.5 = 0, and one at z = -3 gets (4.5 - 1.5) / 3 = 1.
    // The planes must differ and the aspect must not be 0, since both are divided by.
    out = Matrix4(Vector4(c / aspect, 0.0f, 0.0f, 0.0f), Vector4(0.0f, c, 0.0f, 0.0f),
                  Vector4(0.0f, 0.0f, z / (n - z), -1.0f), Vector4(0.0f, 0.0f, n * z / (n - z), 0.0f));
    return out;
}

} // namespace Plinth
