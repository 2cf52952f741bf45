/*
 * Binds the four fields of a vertex stream to its class descriptor by name, flagged so that
 * scripts can read them but not write them.
 */
#include "engine/geometry/PVertexStream.h"

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/vocabulary/PRenderDataType.h"

namespace Plinth::PGeometry {

PLINTH_CLASS_DESCRIPTOR(s_vertexStreamDescriptor, PCompiledClassDescriptor<PVertexStream>("PVertexStream"));

void PVertexStream::reflectRegister()
{
    PClassDescriptor& descriptor = s_vertexStreamDescriptor;
    constexpr uint32_t readOnly = PClassDataMember::ReadOnlyForScripts;
    // The binding order is not the declaration order: m_type comes first here, while the class
    // declares m_offset first.
    bindMember<"m_type", &PVertexStream::m_type>(descriptor, readOnly);
    bindMember<"m_offset", &PVertexStream::m_offset>(descriptor, readOnly);
    bindMember<"m_renderDataType", &PVertexStream::m_renderDataType>(descriptor, readOnly);
    bindMember<"m_streamSet", &PVertexStream::m_streamSet>(descriptor, readOnly);
}

} // namespace Plinth::PGeometry
