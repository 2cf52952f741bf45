/*
 * Keeps a mesh instance's local box as a minimum corner plus a size and turns it into an
 * axis-aligned world box on request. The box comes either from two corners or from the record that
 * the instance had before.
 */
#include "engine/rendering/PMeshInstanceBounds.h"

#include <cmath>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/rendering/PMeshInstance.h"

namespace Plinth::PRendering {

using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;

PLINTH_CLASS_DESCRIPTOR(s_boundsDescriptor, PCompiledClassDescriptor<PMeshInstanceBounds>("PMeshInstanceBounds"));

void PMeshInstanceBounds::getWorldBox(Vector3& minimum, Vector3& maximum, const Matrix4& matrix) const
{
    // Centre and half extent under the absolute basis give the box without visiting the corners.
    const Vector3 halfSize(m_size[0] * 0.5f, m_size[1] * 0.5f, m_size[2] * 0.5f);
    // For example, a minimum of -1 and a size of 4 on one axis give a half size of 2 and a centre
    // of 1.
    const Vector3 localCentre(m_min[0] + halfSize[0], m_min[1] + halfSize[1], m_min[2] + halfSize[2]);
    // The product applies only the basis, so the translation is added separately.
    const Vector3 centre = matrix * localCentre + matrix.getTranslation();
    Vector3 reach(0.0f, 0.0f, 0.0f);
    // Each world axis sums what the three local axes contribute. A half size of 1 on x and y,
    // turned 45 degrees about z, reaches about 0.707 + 0.707 = 1.414 on both. The absolute half
    // size keeps minimum at or below maximum even for a negative m_size.
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            reach[row] += std::abs(matrix.getElem(column, row)) * std::abs(halfSize[column]);
    }
    minimum = centre - reach;
    maximum = centre + reach;
}

void PMeshInstanceBounds::setFromMeshInstance(PMeshInstance& instance)
{
    m_worldMatrix = instance.m_localToWorldMatrix;
    m_meshInstance = &instance;
    // The old record must be read before the last line replaces it; if it is this very record, the
    // box is copied onto itself.
    const PMeshInstanceBounds* old = instance.m_bounds;
    for (int axis = 0; axis < 3; ++axis) {
        m_min[axis] = old ? old->m_min[axis] : 0.0f;
        m_size[axis] = old ? old->m_size[axis] : 0.0f;
    }
    instance.m_bounds = this;
}

void PMeshInstanceBounds::setFromMinMax(const Vector3& minimum, const Vector3& maximum)
{
    for (int axis = 0; axis < 3; ++axis) {
        m_min[axis] = minimum[axis];
        // Corners 1 and 4 are stored as minimum 1 and size 3. The instance and matrix pointers are
        // left alone.
        m_size[axis] = maximum[axis] - minimum[axis];
    }
}

void PMeshInstanceBounds::reflectRegister()
{
    PClassDescriptor& d = s_boundsDescriptor;
    PType::registerType(&d);
    bindMember<"m_meshInstance", &PMeshInstanceBounds::m_meshInstance>(d);
    bindMember<"m_worldMatrix", &PMeshInstanceBounds::m_worldMatrix>(d);
    bindMember<"m_min", &PMeshInstanceBounds::m_min>(d);
    bindMember<"m_size", &PMeshInstanceBounds::m_size>(d);
    d.addToNamespace();
}

} // namespace Plinth::PRendering
