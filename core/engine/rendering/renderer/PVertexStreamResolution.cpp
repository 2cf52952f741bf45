/*
 * Decides which vertex stream feeds each of a shader's stream definitions, in three steps that
 * share one bit mask. The caller runs bindDynamicStreams first and passes its mask to
 * bindVertexStreams, which lets explicit bindings claim definitions still free and then searches
 * the segments for the remainder. A set bit means later steps leave that definition alone, so the
 * order of the steps is their priority. The steps write their results through writeRecord, which
 * stores pointers to the data block and stream, so both must outlive the use of the per-draw
 * block.
 */
#include "engine/rendering/renderer/PVertexStreamResolution_local.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/geometry/PDynamicMesh.h"
#include "engine/geometry/PMeshSegment.h"
#include "engine/rendering/effects/PShader.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/materials/PParameterBuffer.h"
#include "engine/rendering/materials/PShaderParameterCapture.h"
#include "engine/rendering/renderer/PRendererBase.h"

namespace Plinth::PRendering {

namespace {

// The bound mask has one bit per definition.
constexpr uint32_t kMaxDefinitions = 32;

// Null equals only null here; strcmp must not be given a null pointer.
bool sameText(const PString& a, const PString& b)
{
    const char* left = a.getText();
    const char* right = b.getText();
    if (!left || !right)
        return left == right;
    return std::strcmp(left, right) == 0;
}

bool hasName(const PString& name) { return name.getText() && name.getText()[0]; }

// The definition an explicit binding feeds: the first unbound one of its element type and name,
// else the first unbound one of its element type and index; -1 for none.
int32_t chooseDefinition(const PArray<PShaderStreamDefinition>& definitions, uint32_t count, uint32_t boundMask,
                         const PMeshInstanceSegmentStreamBinding& binding)
{
    // An index match is only remembered while the scan goes on, so a later name match still wins.
    // If definition 0 matches by index and definition 2 by name, the answer is 2.
    int32_t byIndex = -1;
    for (uint32_t i = 0; i < count; ++i) {
        const PShaderStreamDefinition& definition = definitions[i];
        if ((boundMask >> i) & 1 || definition.m_renderType != binding.m_renderDataType)
            continue;
        // Different names can share a hash, so the texts are compared too; a definition without a
        // name is accepted on the hash alone.
        if (definition.m_nameHash == binding.m_nameHash &&
            (!hasName(definition.m_name) || sameText(definition.m_name, binding.m_name)))
            return int32_t(i);
        if (byIndex < 0 && definition.m_index == binding.m_index)
            byIndex = int32_t(i);
    }
    return byIndex;
}

// The first stream of the element type in one of the segment's blocks, in the input set unless
// any set will do.
const PGeometry::PVertexStream* findStream(const PGeometry::PMeshSegment& segment,
                                           const PGeometry::PRenderDataType* type, int32_t streamSet,
                                           PGeometry::PDataBlock** block)
{
    for (uint32_t b = 0; b < segment.m_vertexData.getCount(); ++b) {
        PGeometry::PDataBlock* candidate = static_cast<PGeometry::PDataBlock*>(segment.getVertexDataBlock(b));
        for (uint32_t s = 0; s < candidate->m_streams.getCount(); ++s) {
            const PGeometry::PVertexStream& stream = candidate->m_streams[s];
            // Element types are compared by address, so both sides must point at the same type
            // object. A negative streamSet accepts any set.
            if (stream.m_renderDataType == type && (streamSet < 0 || stream.m_streamSet == streamSet)) {
                *block = candidate;
                return &stream;
            }
        }
    }
    return nullptr;
}

void writeRecord(PParameterBufferBase& block, const PShaderStreamDefinition& definition, PGeometry::PDataBlock& data,
                 const PGeometry::PVertexStream& stream)
{
    const uint32_t offset = definition.m_bufferLoc.m_offset;
    // The sum is made in 64 bits, since an offset near UINT32_MAX would wrap in 32 and pass the
    // test. The skip is silent: callers still count the definition as bound.
    if (uint64_t(offset) + sizeof(PShaderParameterCaptureBufferStream) > block.m_parameterBufferSize)
        return;
    // The offset counts from the start of the block object itself, not from the end of its header.
    auto* record = reinterpret_cast<PShaderParameterCaptureBufferStream*>(reinterpret_cast<uint8_t*>(&block) + offset);
    record->m_dataBlock = &data;
    record->m_vertexStream = const_cast<PGeometry::PVertexStream*>(&stream);
    // Taken at binding time: if the data block moves to another buffer afterwards, the record does
    // not follow.
    record->m_bufferIndex = data.m_currentBuffer;
}

// The index block of a dynamic segment: `count` 32-bit indices, -`count` 16-bit ones for a negative
// count; its bytes are placed with the rest of the draw's geometry.
PGeometry::PIndexDataBlock* constructIndexBlock(void* place, int32_t count)
{
    // Widened before the negation, because the lowest int32_t has no positive counterpart in 32
    // bits.
    const uint64_t elements = count < 0 ? uint64_t(-int64_t(count)) : uint64_t(count);
    auto* indices = new (place) PGeometry::PIndexDataBlock();
    indices->m_elementCount = uint32_t(elements);
    // The sign picks the index width: 6 gives six 32-bit indices in 24 bytes, -6 gives six 16-bit
    // ones in 12.
    indices->m_type = count > 0 ? PGeometry::kIndex32Type : PGeometry::kIndex16Type;
    indices->setMemoryType(PGeometry::kTransientMemoryType);
    // A size past 32 bits saturates, so that it can never be placed.
    indices->setData(nullptr, uint32_t(std::min<uint64_t>(elements * (count > 0 ? 4 : 2), UINT32_MAX)));
    return indices;
}

} // namespace

uint32_t getDynamicBlockOffset(uint32_t parameterBufferSize) { return uint32_t(roundUp16(parameterBufferSize)); }

uint32_t getDynamicBlockExtraBytes(const PGeometry::PDynamicMesh& mesh, uint32_t segment, uint32_t parameterBufferSize)
{
    const uint32_t bytes = mesh.getDrawBlockBytes(segment);
    // The padding up to the boundary is included. With 100 bytes of values the blocks start at
    // 112, so 40 bytes of blocks need 52 extra; a segment that needs no blocks adds no padding
    // either.
    return bytes ? getDynamicBlockOffset(parameterBufferSize) - parameterBufferSize + bytes : 0;
}

uint32_t bindDynamicStreams(PParameterBufferBase& block, const PStreamDraw& draw, uint32_t& instanceCount,
                            const PGeometry::PDynamicMesh* mesh, PGeometry::PDataBlock** blocks,
                            PGeometry::PIndexDataBlock** indices)
{
    *blocks = nullptr;
    *indices = nullptr;
    const uint32_t segment = draw.m_segmentIndex;
    if (!mesh || mesh->getSegmentStreamRange(segment).empty())
        return 0;
    const PArray<PShaderStreamDefinition>& definitions = draw.m_shader->m_streamDefinitionsForPasses;
    const uint32_t count = std::min(definitions.getCount(), kMaxDefinitions);
    // Kept parallel to the definitions, null types included, so that index i means the same stream
    // in both.
    const PGeometry::PRenderDataType* needed[kMaxDefinitions];
    for (uint32_t i = 0; i < count; ++i)
        needed[i] = definitions[i].m_renderType;

    // Uses the same offset function as the size calculation, so the blocks land in the room
    // reserved for them.
    auto* storage = reinterpret_cast<PGeometry::PDataBlock*>(reinterpret_cast<uint8_t*>(&block) +
                                                             getDynamicBlockOffset(block.m_parameterBufferSize));
    PGeometry::PDataBlock* laidOut[kMaxDefinitions];
    const uint32_t runs = mesh->countZeroEntriesInSegmentRange(segment);
    // laidOut has kMaxDefinitions places, so this test has to come before the layout. Both output
    // pointers are still null on this return.
    if (runs > kMaxDefinitions)
        return 0;
    mesh->layOutSegmentBlocks(std::span(needed, count), segment, storage, laidOut);
    *blocks = storage;

    uint32_t mask = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const PGeometry::PRenderDataType* type = needed[i];
        if (!type)
            continue;
        // The first block that carries the type wins: once bit i is set, the remaining blocks are
        // not searched.
        for (uint32_t b = 0; b < runs && !((mask >> i) & 1); ++b) {
            const PArray<PGeometry::PVertexStream>& streams = storage[b].m_streams;
            for (uint32_t s = 0; s < streams.getCount(); ++s) {
                if (streams[s].m_renderDataType != type)
                    continue;
                writeRecord(block, definitions[i], storage[b], streams[s]);
                mask |= 1u << i;
                if (type->isPerInstance())
                    instanceCount = UINT32_MAX;
                break;
            }
        }
    }
    // The index block goes right behind the last vertex block. A count of zero constructs none and
    // leaves the output null.
    if (const int32_t indexCount = mesh->getSegmentIndexCount(segment))
        *indices = constructIndexBlock(storage + runs, indexCount);
    return mask;
}

const PGeometry::PVertexStream* findDefaultStream(const PStreamDraw& draw, const PGeometry::PRenderDataType& type,
                                                  PGeometry::PDataBlock** block)
{
    // The mesh's own segment stands in only when the draw has no instance segment; an instance
    // segment lacking the type is not backed up by it.
    const PGeometry::PMeshSegment& source =
        type.isPerInstance() && draw.m_instanceSegment ? *draw.m_instanceSegment : *draw.m_segment;
    return findStream(source, &type, -1, block);
}

PResult bindVertexStreams(PParameterBufferBase& block, const PStreamDraw& draw, uint32_t& instanceCount,
                          uint32_t boundMask)
{
    const PArray<PShaderStreamDefinition>& definitions = draw.m_shader->m_streamDefinitionsForPasses;
    const uint32_t count = std::min(definitions.getCount(), kMaxDefinitions);
    if (draw.m_segmentContext) {
        const auto& bindings = draw.m_segmentContext->m_streamBindings;
        for (uint32_t b = 0; b < bindings.getCount(); ++b) {
            const PMeshInstanceSegmentStreamBinding* binding = bindings[b];
            if (!binding)
                continue;
            // The mask grows as bindings are placed, so two bindings with the same type and name
            // feed two successive matching definitions, not the same one twice.
            const int32_t chosen = chooseDefinition(definitions, count, boundMask, *binding);
            if (chosen < 0)
                continue;
            PGeometry::PDataBlock* data = nullptr;
            // When the segment lacks the requested stream, the bit stays clear and the default
            // search below still tries to feed the definition.
            if (const PGeometry::PVertexStream* stream =
                    findStream(*draw.m_segment, binding->m_renderDataType, binding->m_inputSet, &data)) {
                writeRecord(block, definitions[chosen], *data, *stream);
                boundMask |= 1u << chosen;
            }
        }
    }
    for (uint32_t i = 0; i < count; ++i) {
        if ((boundMask >> i) & 1)
            continue;
        const PShaderStreamDefinition& definition = definitions[i];
        const PGeometry::PRenderDataType* type = definition.m_renderType;
        if (!type)
            return PE_NOT_FOUND;
        const bool perInstance = type->isPerInstance();
        PGeometry::PDataBlock* data = nullptr;
        const PGeometry::PVertexStream* stream = findDefaultStream(draw, *type, &data);
        if (!stream) {
            PError::report(PChannel::Warning,
                           "Failed to find %s to satisfy RDT %s for stream %d in %s segment on mesh %s.\n   Shader : %s\n",
                           "datablock or vertexstream", type->getName(), int(definition.m_index),
                           perInstance ? "instanced mesh" : "mesh", "unknown mesh name",
                           draw.m_shaderName ? draw.m_shaderName : "");
            return PE_NOT_FOUND;
        }
        writeRecord(block, definition, *data, *stream);
        // With several per-instance definitions the last one resolved here sets the count,
        // replacing also a UINT32_MAX left by the dynamic streams.
        if (perInstance)
            instanceCount = data->m_elementCount;
    }
    return PE_OK;
}

} // namespace Plinth::PRendering
