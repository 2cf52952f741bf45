#include "engine/geometry/PShape.h"

#include "engine/core/reflection/PClassDataMemberArray.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/vocabulary/PRenderDataType.h"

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
    const uint32_t components = getRenderDataTypeComponentCount(m_vertexFormat);
    const uint32_t componentType = getRenderDataTypeComponentType(m_vertexFormat);
    const uint32_t componentSize = components ? size / components : 0;
    if (size == 0 || uint64_t(size) * m_vertexCount > m_vertexData.getCount())
        return nullptr;
    if (!scratch || scratch->resize(3 * m_vertexCount) != PE_OK)
        return nullptr;
    float* out = scratch->getElements();
    for (uint32_t v = 0; v < m_vertexCount; ++v) {
        const uint8_t* vertex = m_vertexData.getElements() + size_t(v) * size;
        for (uint32_t c = 0; c < 3; ++c) {
            float value = 0.0f;
            if (c < components)
                readRenderDataComponentAsFloat(componentType, vertex + c * componentSize, value);
            out[3 * v + c] = value;
        }
    }
    return out;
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
    const PClassDescriptor& bytesClass = getClassDescriptorFor<PArray<uint8_t, 4>>("PArray<PUInt8,4>");
    static PClassDataMemberPlinthArray<uint8_t> indices(&descriptor, &bytesClass, "m_indices",
                                                        memberOffsetOf(&PShape::m_indices), 4);
    static PClassDataMember indexFormat(&descriptor, getTypeFor<uint8_t>(), "m_indexFormat",
                                        memberOffsetOf(&PShape::m_indexFormat), hidden);
    static PClassDataMember indexCount(&descriptor, getTypeFor<uint32_t>(), "m_indexCount",
                                       memberOffsetOf(&PShape::m_indexCount), hidden);
    static PClassDataMemberPlinthArray<uint8_t> vertexData(&descriptor, &bytesClass, "m_vertexData",
                                                           memberOffsetOf(&PShape::m_vertexData), 4);
    static PClassDataMember vertexFormat(&descriptor, getTypeFor<uint8_t>(), "m_vertexFormat",
                                         memberOffsetOf(&PShape::m_vertexFormat), hidden);
    static PClassDataMember vertexCount(&descriptor, getTypeFor<uint32_t>(), "m_vertexCount",
                                        memberOffsetOf(&PShape::m_vertexCount), hidden);
    indices.m_flags |= hidden;
    vertexData.m_flags |= hidden;
    descriptor.addToNamespace();
}

} // namespace Plinth::PGeometry
