#pragma once
// A mesh segment, the part of a mesh drawn with one material: its bone table, primitive type,
// vertex data blocks and index data block, with the lookups of its streams by render data type.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/geometry/PDataBlock.h"

namespace Plinth {
class PInstanceList;
}

namespace Plinth::PGeometry {

// How a segment's indices are drawn; the default draws nothing.
enum PPrimitiveType : uint32_t {
    PE_PRIMITIVE_POINTLIST = 0,
    PE_PRIMITIVE_LINELIST = 1,
    PE_PRIMITIVE_TRIANGLELIST = 2,
    PE_PRIMITIVE_TRIANGLESTRIP = 3,
    PE_PRIMITIVE_TRIANGLEFAN = 4,
    PE_PRIMITIVE_POINTS = 5,
    PE_PRIMITIVE_NONE = 6,
};

// Pairs a joint with the skeleton matrix that skins it.
class PSkinBoneRemap : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PSkinBoneRemap);
    static void reflectRegister();

    uint16_t m_hierarchyMatrixIndex;
    uint16_t m_skeletonMatrixIndex;
};

class PMeshSegmentBase : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PMeshSegmentBase);
    static void reflectRegister();

    uint32_t m_materialIndex = 0;
    // A joint index; -1 draws with the instance's world matrix.
    int32_t m_matrixIndex = -1;
    PArray<PSkinBoneRemap, 2> m_skinBones;
    uint32_t m_primitiveType = PE_PRIMITIVE_NONE;
};

class PMeshSegmentD3D11 : public PMeshSegmentBase {
public:
    PLINTH_REFLECTED_CLASS(PMeshSegmentD3D11);
    static void reflectRegister();
    static PResult reflectFixupInstance(PInstanceList& instanceList);

    // The first stream, over the blocks in order and each block's streams in order, that carries
    // `type`, with its block in `block`; null (and `block` null) when none does.
    const PVertexStream* findVertexStream(const PRenderDataType* type, const PDataBlockD3D11** block) const;
    bool hasVertexStream(const PRenderDataType* type) const;
    // Unchecked: the caller keeps `index` below the block count.
    PDataBlockD3D11* getVertexDataBlock(uint32_t index) const { return m_vertexData.getElements() + index; }
    // PE_OK when every block's layout holds.
    PResult checkLayout() const;

    PArray<PDataBlockD3D11> m_vertexData;
    PIndexDataBlockD3D11 m_indexData;
};

class PMeshSegment : public PMeshSegmentD3D11 {
public:
    PLINTH_REFLECTED_CLASS(PMeshSegment);
};

} // namespace Plinth::PGeometry
