/*
 * Searches a segment's vertex blocks for a stream by its render data type and checks the layout of
 * the segment's data blocks after loading. Registration follows the class chain, with the base's
 * members and the D3D11 level's members bound to separate descriptors. Both the search and the
 * check walk m_vertexData in order and stop at the first match or failure.
 */
#include "engine/geometry/PMeshSegment.h"

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/geometry/PLoadedLayout_local.h"

namespace Plinth::PGeometry {

PLINTH_CLASS_DESCRIPTOR(s_skinBoneRemapDescriptor, PCompiledClassDescriptor<PSkinBoneRemap>("PSkinBoneRemap"));
PLINTH_CLASS_DESCRIPTOR(s_meshSegmentBaseDescriptor, PCompiledClassDescriptor<PMeshSegmentBase>("PMeshSegmentBase"));
PLINTH_CLASS_DESCRIPTOR(s_meshSegmentD3D11Descriptor,
                        PCompiledClassDescriptor<PMeshSegmentD3D11, PMeshSegmentBase>("PMeshSegmentD3D11"));
PLINTH_CLASS_DESCRIPTOR(s_meshSegmentDescriptor, PCompiledClassDescriptor<PMeshSegment, PMeshSegmentD3D11>("PMeshSegment"));

namespace {
// Scripts may read these members but not write them, so a script cannot alter an index that has
// passed the load check.
constexpr uint32_t kReadOnly = PClassDataMember::ReadOnlyForScripts;
} // namespace

// Types are compared by address, so only the same type object matches. The results point into
// m_vertexData and last only as long as its arrays do. `block` is written unconditionally and must
// not be null.
const PVertexStream* PMeshSegmentD3D11::findVertexStream(const PRenderDataType* type, const PDataBlockD3D11** block) const
{
    *block = nullptr;
    for (uint32_t b = 0; b < m_vertexData.getCount(); ++b) {
        const PArray<PVertexStream>& streams = m_vertexData[b].m_streams;
        for (uint32_t s = 0; s < streams.getCount(); ++s) {
            // The first match wins: a type held by block 0 stream 2 and block 1 stream 0 gives the
            // one in block 0.
            if (streams[s].m_renderDataType == type) {
                *block = &m_vertexData[b];
                return &streams[s];
            }
        }
    }
    return nullptr;
}

bool PMeshSegmentD3D11::hasVertexStream(const PRenderDataType* type) const
{
    // Needs no initial value, as findVertexStream sets it to null before searching.
    const PDataBlockD3D11* block;
    return findVertexStream(type, &block) != nullptr;
}

// Covers only what the segment can judge alone. m_matrixIndex and the skin bones need the mesh's
// arrays, so PMesh::checkLayout tests those.
PResult PMeshSegmentD3D11::checkLayout() const
{
    for (uint32_t b = 0; b < m_vertexData.getCount(); ++b) {
        if (const PResult result = m_vertexData[b].checkLayout())
            return result;
    }
    return m_indexData.checkLayout();
}

PResult PMeshSegmentD3D11::reflectFixupInstance(PInstanceList& instanceList)
{
    return checkLoadedLayouts<PMeshSegmentD3D11>(instanceList);
}

void PSkinBoneRemap::reflectRegister()
{
    PClassDescriptor& descriptor = s_skinBoneRemapDescriptor;
    bindMember<"m_hierarchyMatrixIndex", &PSkinBoneRemap::m_hierarchyMatrixIndex>(descriptor, kReadOnly);
    bindMember<"m_skeletonMatrixIndex", &PSkinBoneRemap::m_skeletonMatrixIndex>(descriptor, kReadOnly);
}

void PMeshSegmentBase::reflectRegister()
{
    PClassDescriptor& descriptor = s_meshSegmentBaseDescriptor;
    // The array's second template argument, 2, is left out of the registered name.
    getClassDescriptorFor<PArray<PSkinBoneRemap, 2>>("PArray<PSkinBoneRemap>");
    bindMember<"m_materialIndex", &PMeshSegmentBase::m_materialIndex>(descriptor, kReadOnly);
    bindMember<"m_matrixIndex", &PMeshSegmentBase::m_matrixIndex>(descriptor, kReadOnly);
    bindMember<"m_skinBones", &PMeshSegmentBase::m_skinBones>(descriptor, kReadOnly);
    bindMember<"m_primitiveType", &PMeshSegmentBase::m_primitiveType>(descriptor, kReadOnly);
}

void PMeshSegmentD3D11::reflectRegister()
{
    PClassDescriptor& descriptor = s_meshSegmentD3D11Descriptor;
    getClassDescriptorFor<PArray<PDataBlockD3D11>>("PArray<PDataBlockD3D11>");
    bindMember<"m_vertexData", &PMeshSegmentD3D11::m_vertexData>(descriptor, kReadOnly);
    bindMember<"m_indexData", &PMeshSegmentD3D11::m_indexData>(descriptor, kReadOnly);
}

} // namespace Plinth::PGeometry
