/*
 * Stores a transform packed as a 4x3 matrix, widens it to a Matrix4 for arithmetic and packs the
 * result again, and exposes the operations to reflection.
 */
#include "engine/core/world/PWorldMatrix.h"

#include "engine/core/maths/PVectormathReflection.h"
#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PMethodBinding.h"

namespace Plinth {

using namespace Vectormath::Scalar::Aos;

PLINTH_CLASS_DESCRIPTOR(s_worldMatrixDescriptor, PCompiledClassDescriptor<PWorldMatrix>("PWorldMatrix"));

PWorldMatrix::PWorldMatrix() : m_matrix(PMatrix4x3::identity()) {}

void PWorldMatrix::setMatrix(const PMatrix4& matrix) { m_matrix = PMatrix4x3(matrix.toMatrix4()); }

Matrix4 PWorldMatrix::expand(const PWorldMatrix* worldMatrix)
{
    Matrix4 identity;
    return worldMatrix ? worldMatrix->getMatrix4() : makeIdentityMatrix4(identity);
}

void PWorldMatrix::lookAtWorldMatrix(const PWorldMatrix& target)
{
    // The axes are rebuilt from normalised cross products, so any scale in the old matrix is lost.
    // From the identity with a target at (0, 0, -5), forward is (0, 0, -1), x is (1, 0, 0) and y
    // is (0, 1, 0), which gives the identity back. The target must lie off the line through the
    // eye along the Y axis, or a zero vector is normalised.
    const Matrix4 own = getMatrix4();
    const Vector3 eye = own.getTranslation();
    const Vector3 forward = normalize(target.m_matrix.getTranslation() - eye);
    const Vector4 upColumn = own.getCol(1);
    const Vector3 up = normalize(Vector3(upColumn.getX(), upColumn.getY(), upColumn.getZ()));
    const Vector3 x = normalize(cross(forward, up));
    const Vector3 y = normalize(cross(x, forward));
    setMatrix(Matrix4(Matrix3(x, y, -forward), eye));
}

void PWorldMatrix::reflectRegister()
{
    PClassDescriptor& descriptor = s_worldMatrixDescriptor;
    bindMethod<"getMatrix", &PWorldMatrix::getMatrix>(descriptor);
    // The cast picks one of the two setMatrix overloads, whose bare name would be ambiguous.
    bindMethod<"setMatrix", static_cast<void (PWorldMatrix::*)(const PMatrix4&)>(&PWorldMatrix::setMatrix)>(descriptor);
    bindMethod<"setMatrix4x3", &PWorldMatrix::setMatrix4x3>(descriptor);
    bindMember<"m_matrix", &PWorldMatrix::m_matrix>(descriptor, PClassDataMember::ReadOnlyForScripts);
    bindMethod<"lookAtWorldMatrix", &PWorldMatrix::lookAtWorldMatrix>(descriptor);
}

} // namespace Plinth
