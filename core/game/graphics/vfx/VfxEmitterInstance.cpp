/*
 * Places an emitter instance relative to its effect. The offset becomes a local matrix once, while
 * the world matrix is computed again from the parent whenever updateWorldMatrix runs.
 */
#include "game/graphics/vfx/VfxEmitterInstance.h"

#include "engine/core/reflection/PClassDescriptorForType.h"

using Vectormath::Scalar::Aos::Matrix4;

namespace Vornak::Graphics {

PLINTH_CLASS_DESCRIPTOR(sEmitterInstanceClass, Plinth::PCompiledClassDescriptor<VfxEmitterInstance>("VfxEmitterInstance"));

void VfxEmitterInstance::reflectRegister() {}

void VfxEmitterInstance::initializeTransform(const Vectormath::Scalar::Aos::Vector3& localOffset,
                                             const Plinth::PMatrix4x3& parent)
{
    Matrix4 local;
    mLocalMatrix = Plinth::PMatrix4(Plinth::makeTranslationMatrix4(local, localOffset));
    // Only the address is kept, so the parent must outlive this object; later changes to it are
    // picked up by the next updateWorldMatrix.
    mParentMatrix = &parent;
    updateWorldMatrix();
}

void VfxEmitterInstance::updateWorldMatrix()
{
    const Matrix4 parent = mParentMatrix ? mParentMatrix->toMatrix4() : Matrix4::identity();
    // The parent stands on the left, so its rotation turns the offset too: a parent at (10, 0, 0)
    // turned 90 degrees about z takes the offset (0, 2, 0) to (8, 0, 0).
    mWorldMatrix.setMatrix(parent * mLocalMatrix.toMatrix4());
}

} // namespace Vornak::Graphics
