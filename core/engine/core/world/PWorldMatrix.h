#pragma once
// One placement in the world, kept packed. Entities, cameras and scene nodes point at world
// matrices rather than embed them, so that a transform can be shared and traced back to its
// entity.
#include "engine/core/maths/PMatrix.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Plinth {

class PWorldMatrix : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PWorldMatrix);

    // The packed identity.
    PWorldMatrix();
    explicit PWorldMatrix(const Vectormath::Scalar::Aos::Matrix4& matrix) : m_matrix(matrix) {}

    const PMatrix4x3& getMatrix() const { return m_matrix; }
    Vectormath::Scalar::Aos::Matrix4 getMatrix4() const { return m_matrix.toMatrix4(); }
    void setMatrix(const PMatrix4& matrix);
    void setMatrix(const Vectormath::Scalar::Aos::Matrix4& matrix) { m_matrix = PMatrix4x3(matrix); }
    void setMatrix4x3(const PMatrix4x3& matrix) { m_matrix = matrix; }
    // Turns this transform, in place, to look down its -Z at the other's position, keeping its
    // own position and taking its own Y axis as the up hint.
    void lookAtWorldMatrix(const PWorldMatrix& target);

    // The transform of a record that points at a world matrix: the identity when it points at none.
    static Vectormath::Scalar::Aos::Matrix4 expand(const PWorldMatrix* worldMatrix);

    static void reflectRegister();

    PMatrix4x3 m_matrix;
};

} // namespace Plinth
