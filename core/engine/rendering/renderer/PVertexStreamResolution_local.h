#pragma once
// Which vertex data feeds each vertex stream a shader pass reads: the segment context's explicit
// stream bindings first, then by default the first stream of the segment (or, for per-instance
// streams, of the instance segment) that carries the stream's element type. Each resolved stream
// gets its capture record in the draw's per-draw block, where the pass's stream locations lead.
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"

namespace Plinth::PGeometry {
class PDataBlock;
class PDynamicMesh;
class PIndexDataBlock;
class PMeshSegment;
class PRenderDataType;
class PVertexStream;
} // namespace Plinth::PGeometry

namespace Plinth::PRendering {

class PMeshInstanceSegmentContext;
class PParameterBufferBase;
class PShader;

// What stream resolution reads of one segment draw.
struct PStreamDraw {
    const PGeometry::PMeshSegment* m_segment = nullptr;
    // Null when the draw has none.
    const PGeometry::PMeshSegment* m_instanceSegment = nullptr;
    const PMeshInstanceSegmentContext* m_segmentContext = nullptr;
    // Its stream definitions are resolved.
    const PShader* m_shader = nullptr;
    const char* m_shaderName = "";
    uint32_t m_segmentIndex = 0;
};

// Where a draw of a dynamic mesh keeps its laid-out blocks in its per-draw block: after the values,
// on a 16-byte boundary. `extraBytes` is what the per-draw block takes beyond its values for them.
uint32_t getDynamicBlockOffset(uint32_t parameterBufferSize);
uint32_t getDynamicBlockExtraBytes(const PGeometry::PDynamicMesh& mesh, uint32_t segment, uint32_t parameterBufferSize);

// The dynamic streams of a draw of `mesh` (null: none): lays the segment's blocks out in `block`
// after its values (room for getDynamicBlockExtraBytes), writes the capture record of every stream
// definition one of them feeds (bit i of the answer for definition i) and, when the segment has an
// index count, constructs its index block after them. A per-instance stream sets `instanceCount` to
// UINT32_MAX: the draw is instanced, with the count its geometry gives. `blocks` receives the first
// laid-out block, `indices` the index block (both null when there are none).
uint32_t bindDynamicStreams(PParameterBufferBase& block, const PStreamDraw& draw, uint32_t& instanceCount,
                            const PGeometry::PDynamicMesh* mesh, PGeometry::PDataBlock** blocks,
                            PGeometry::PIndexDataBlock** indices);

// The stream that feeds a stream of `type` unless a binding says otherwise: the first of its type
// in the segment, or in the instance segment for a per-instance type when the draw has one; null
// for none. `block` receives the stream's data block.
const PGeometry::PVertexStream* findDefaultStream(const PStreamDraw& draw, const PGeometry::PRenderDataType& type,
                                                  PGeometry::PDataBlock** block);

// Writes the capture record of every definition not in `boundMask` (bit i for definition i, set by
// dynamic streams) into `block`, a record that would not lie whole inside the block aside. A
// per-instance stream reports its block's element count in `instanceCount`. PE_NOT_FOUND at the
// first definition nothing feeds (records written before stay), reported on the warning channel
// unless the definition names no element type.
PResult bindVertexStreams(PParameterBufferBase& block, const PStreamDraw& draw, uint32_t& instanceCount,
                          uint32_t boundMask);

} // namespace Plinth::PRendering
