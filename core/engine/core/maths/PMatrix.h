#pragma once
// The engine's stored matrices and the matrix functions shared by the renderer, cameras,
// physics, animation and the game. Every matrix is column-major, column 3 the translation.
#include "engine/core/memory/PMemory.h"
#include "engine/core/maths/Vectormath.h"

namespace Plinth {

// The same 16 floats in the same order as Matrix4.
class alignas(16) PMatrix4 : public PMemoryBase {
public:
    PMatrix4() = default;
    explicit PMatrix4(const Vectormath::Scalar::Aos::Matrix4& m);

    Vectormath::Scalar::Aos::Matrix4 toMatrix4() const;

    float m_elements[16];
};

// An affine matrix in three quads: quad i holds x, y, z of column i + 1 and, in its fourth
// float, component i of column 0; the bottom row is implied to be (0, 0, 0, 1). The
// translation is thus floats 8 to 10 and the first basis axis floats 3, 7 and 11.
class alignas(16) PMatrix4x3 : public PMemoryBase {
public:
    PMatrix4x3() = default;
    // Keeps x, y, z of every column; the bottom row is dropped.
    explicit PMatrix4x3(const Vectormath::Scalar::Aos::Matrix4& m);
    static PMatrix4x3 identity();

    // Columns (f3, f7, f11, 0), (f0, f1, f2, 0), (f4, f5, f6, 0), (f8, f9, f10, 1).
    Vectormath::Scalar::Aos::Matrix4 toMatrix4() const;

    Vectormath::Scalar::Aos::Vector3 getTranslation() const;
    // Writes floats 8 to 10 and leaves float 11 (a basis component) alone.
    PMatrix4x3& setTranslation(const Vectormath::Scalar::Aos::Vector3& v);

    float m_elements[12];
};

Vectormath::Scalar::Aos::Matrix4& makeIdentityMatrix4(Vectormath::Scalar::Aos::Matrix4& out);
// The identity with column 3 = (v, 1).
Vectormath::Scalar::Aos::Matrix4& makeTranslationMatrix4(Vectormath::Scalar::Aos::Matrix4& out,
                                                         const Vectormath::Scalar::Aos::Vector3& v);

// The inverse of the affine transform held in x, y, z of the four columns of `m` (basis by
// cofactors over det = c2 . (c0 x c1), not tested for zero; translation -(inverse basis x t)).
// Writes x, y, z of each column of `out` only; `out` may be `m`.
void inverseAffine3x4(Vectormath::Scalar::Aos::Matrix4& out, const Vectormath::Scalar::Aos::Matrix4& m);
// inverseAffine3x4 completed with the bottom row (0, 0, 0, 1); the input's bottom row is ignored.
Vectormath::Scalar::Aos::Matrix4& inverseAffineMatrix4(Vectormath::Scalar::Aos::Matrix4& out,
                                                       const Vectormath::Scalar::Aos::Matrix4& m);

// The world transform of a camera at `eye` looking at `target`: right-handed, looking along its
// local -Z. Coincident eye and target, or `up` along the view direction, give NaNs.
Vectormath::Scalar::Aos::Matrix4& makeLookAtMatrix4(Vectormath::Scalar::Aos::Matrix4& out,
                                                    const Vectormath::Scalar::Aos::Point3& eye,
                                                    const Vectormath::Scalar::Aos::Point3& target,
                                                    const Vectormath::Scalar::Aos::Vector3& up);

// The right-handed perspective projection onto a depth range of 0 to 1 for a vertical field of view
// (radians), an aspect (width / height) and the near and far planes, written into `out`.
Vectormath::Scalar::Aos::Matrix4& buildPerspectiveProjection(Vectormath::Scalar::Aos::Matrix4& out, float fov,
                                                             float aspect, float nearPlane, float farPlane);

} // namespace Plinth
