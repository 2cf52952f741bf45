#include "engine/geometry/PShape.h"

#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/vocabulary/PRenderDataType.h"
#include "engine/geometry/PVertexElementConversion.h"

namespace Plinth::PGeometry {

PLINTH_CLASS_DESCRIPTOR(s_shapeDescriptor, PCompiledClassDescriptor<PShape>("PShape"));

const float* PShape::getVertexPositions(PArray<float>* scratch) const
{
    if (m_vertexFormat == kFloat3Format) {
        if (uint64_t(12) * m_vertexCount > m_vertexData.getCount())
            return nullptr;
        return reinterpret_cast<const float*>(m_vertexData.getElements());
    }
    const uint32_t size = getRenderDataTypeSize(m_vertexFormat);
    if (size == 0 || uint64_t(size) * m_vertexCount > m_vertexData.getCount())
        return nullptr;
    if (!scratch || scratch->resize(3 * m_vertexCount) != PE_OK)
        return nullptr;
    convertElementsToFloat3(scratch->getElements(), m_vertexData.getElements(), m_vertexFormat, m_vertexCount);
    return scratch->getElements();
}

const uint16_t* PShape::getIndices16() const
{
    return m_indexFormat == kUInt16Format ? reinterpret_cast<const uint16_t*>(m_indices.getElements()) : nullptr;
}

const uint32_t* PShape::getIndices32() const
{
    return m_indexFormat == kUInt32Format ? reinterpret_cast<const uint32_t*>(m_indices.getElements()) : nullptr;
}

void PShape::reflectRegister()
{
    PClassDescriptor& descriptor = s_shapeDescriptor;
    PType::registerType(&descriptor);
    constexpr uint32_t hidden = PClassDataMember::HiddenFromScripts;
    // The array class is named here, at every registration.
    getClassDescriptorFor<PArray<uint8_t, 4>>("PArray<PUInt8,4>");
    bindMember<"m_indices", &PShape::m_indices>(descriptor, hidden);
    bindMember<"m_indexFormat", &PShape::m_indexFormat>(descriptor, hidden);
    bindMember<"m_indexCount", &PShape::m_indexCount>(descriptor, hidden);
    bindMember<"m_vertexData", &PShape::m_vertexData>(descriptor, hidden);
    bindMember<"m_vertexFormat", &PShape::m_vertexFormat>(descriptor, hidden);
    bindMember<"m_vertexCount", &PShape::m_vertexCount>(descriptor, hidden);
    descriptor.addToNamespace();
}

} // namespace Plinth::PGeometry
