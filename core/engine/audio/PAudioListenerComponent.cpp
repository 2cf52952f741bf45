/*
 * Turns an entity's world matrix into the placement of one FMOD listener. update reads the up
 * axis, forward axis and position from the packed matrix, brings both axes to unit length and
 * passes them to the audio interface under m_listenerID. It works on copies, so the entity's
 * matrix is not changed.
 */
#include "engine/audio/PAudioListenerComponent.h"

#include <cmath>

#include "engine/audio/PAudioInterface.h"
#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PMethodBinding.h"
#include "engine/core/world/PComponentClassDescriptor.h"
#include "engine/core/world/PEntity.h"
#include "engine/core/world/PWorldMatrix.h"

namespace Plinth::PAudio {

using Vectormath::Scalar::Aos::Vector3;

PLINTH_CLASS_DESCRIPTOR(s_listenerDescriptor,
                        PComponentClassDescriptor<PAudioListenerComponent, PComponent>("PAudioListenerComponent"));

namespace {

// The x, y, z of a quad of the packed matrix: quad i holds column i + 1.
Vector3 quad(const PMatrix4x3& matrix, int index)
{
    // Quad 1 starts at element 4, so it reads elements 4, 5 and 6; the fourth float of a quad is
    // skipped.
    const float* q = matrix.m_elements + 4 * index;
    return Vector3(q[0], q[1], q[2]);
}

// False for an axis without length, which has no direction to give.
bool normalise(Vector3& axis)
{
    const float length = std::sqrt(axis.getX() * axis.getX() + axis.getY() * axis.getY() + axis.getZ() * axis.getZ());
    // Written as a negated comparison so that a NaN length fails too; isfinite then rejects an
    // infinite one. An axis (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8).
    if (!(length > 0.0f) || !std::isfinite(length))
        return false;
    axis *= 1.0f / length;
    return true;
}

} // namespace

PAudioListenerComponent::PAudioListenerComponent() { initialiseBase(s_listenerDescriptor); }

PResult PAudioListenerComponent::update()
{
    if (!m_entity || !m_entity->getWorldMatrix())
        return PE_NULL_POINTER;
    const PMatrix4x3& matrix = m_entity->getWorldMatrix()->getMatrix();
    Vector3 up = quad(matrix, 0);
    Vector3 forward = quad(matrix, 1);
    const Vector3 position = quad(matrix, 2);
    // A scaled entity has axes longer or shorter than 1, while the library expects unit vectors.
    if (!normalise(up) || !normalise(forward))
        return PE_INVALID_ARGUMENT;
    // The velocity stays whatever was last set.
    return PAudioInterface::GetInstance().setListener3DAttributes(&position, nullptr, &forward, &up, m_listenerID);
}

void PAudioListenerComponent::reflectRegister()
{
    PClassDescriptor& descriptor = s_listenerDescriptor;
    // The parent class is registered first, as PComponent is not in the audio module's own class
    // table.
    getClassDescriptorFor<PComponent>().registerClass();
    bindMember<"m_listenerID", &PAudioListenerComponent::m_listenerID>(descriptor, PClassDataMember::ReadOnlyForScripts);
    bindMethod<"setListenerID", &PAudioListenerComponent::setListenerID>(descriptor);
}

} // namespace Plinth::PAudio
