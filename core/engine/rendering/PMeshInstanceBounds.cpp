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
    const Vector3 localCentre(m_min[0] + halfSize[0], m_min[1] + halfSize[1], m_min[2] + halfSize[2]);
    const Vector3 centre = matrix * localCentre + matrix.getTranslation();
    Vector3 reach(0.0f, 0.0f, 0.0f);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            reach[row] += std::abs(matrix.getElem(column, row)) * std::abs(halfSize[column]);
    }
    minimum = centre - reach;
    maximum = centre + reach;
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
