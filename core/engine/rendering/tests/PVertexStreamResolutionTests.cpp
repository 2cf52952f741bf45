/*
 * Checks how the vertex streams a shader asks for are matched to mesh data and written as records
 * into a draw's parameter block. describeStreams sets up the shader's definitions, each with an
 * offset into the block, and the tests then read the records back at those offsets. Static draws
 * take their data from a mesh segment, optionally with an instance segment. Dynamic draws first
 * bind what the dynamic mesh supplies and return a mask of those definitions; the static pass gets
 * that mask and fills in the others.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/geometry/PMeshSegment.h"
#include "engine/rendering/effects/PShader.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/materials/PParameterBuffer.h"
#include "engine/rendering/materials/PShaderParameterCapture.h"
#include "engine/rendering/renderer/PVertexStreamResolution_local.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/DynamicMeshFixtures.h"
#include "engine/testsupport/MeshFixtures.h"

namespace Plinth::Testing {
namespace {

using namespace PRendering;
using PGeometry::Testing::DynamicSegment;
using PGeometry::Testing::fillBlock;
using PGeometry::Testing::renderDataType;

// A per-draw block with room for four stream records from byte 16 on.
struct StreamBlock : PParameterBufferBase {
    // Zeroed, so a record that was never written shows a null data block. Each of the four records
    // has 32 bytes.
    alignas(16) uint8_t m_bytes[4 * 32] = {};

    // Set once and inherited unchanged by DynamicStreamBlock, so there too it gives the end of the
    // records, behind which the dynamic blocks are laid out.
    StreamBlock() { m_parameterBufferSize = sizeof(StreamBlock); }
    // The offset counts from the start of the whole object, base included, and not from m_bytes.
    const PShaderParameterCaptureBufferStream& record(const PShaderStreamDefinition& definition) const
    {
        return *reinterpret_cast<const PShaderParameterCaptureBufferStream*>(reinterpret_cast<const uint8_t*>(this) +
                                                                             definition.m_bufferLoc.m_offset);
    }
};

// What a test says about one shader stream. A null m_type gives a definition without element type.
struct Stream {
    const char* m_name;
    const char* m_type;
    uint8_t m_index;
};

// Replaces the shader's definitions by the given ones; a second call in the same test starts over.
// It returns void because the ASSERT macros need that, and a failed one leaves only this function,
// not the test that called it.
void describeStreams(PShader& shader, std::initializer_list<Stream> streams)
{
    ASSERT_EQ(shader.m_streamDefinitionsForPasses.resize(uint32_t(streams.size())), PE_OK);
    uint32_t i = 0;
    for (const Stream& stream : streams) {
        PShaderStreamDefinition& definition = shader.m_streamDefinitionsForPasses[i];
        ASSERT_EQ(definition.m_name.set(stream.m_name), PE_OK);
        // Name and hash are separate fields, so both have to be set from the same string.
        definition.m_nameHash = computeStreamNameHash(stream.m_name);
        definition.m_renderType = stream.m_type ? renderDataType(stream.m_type) : nullptr;
        definition.m_index = stream.m_index;
        // Offsets 16, 48, 80 and 112: at most four streams fit into StreamBlock.
        definition.m_bufferLoc.m_offset = uint16_t(16 + 32 * i);
        ++i;
    }
}

// Block 0 carries texture coordinates of input set 0 and per-instance data, block 1 texture
// coordinates of input set 1 and positions.
class VertexStreamResolution : public ::testing::Test {
protected:
    // The element counts differ on purpose, 3 in the mesh segment and 7 in the instance segment,
    // so that the instance count tells which of them was used.
    void SetUp() override
    {
        ASSERT_EQ(m_segment.m_vertexData.resize(2), PE_OK);
        fillBlock(m_segment.m_vertexData[0], 32, 3, {{"ST", 0, 1}, {"InstanceUserData0", 8, 3}});
        fillBlock(m_segment.m_vertexData[1], 20, 3, {{"ST", 0, 1}, {"Vertex", 8, 2}});
        // Moves the texture coordinates of block 1 to input set 1. Block 0 has a stream of the
        // same type, so only the set tells the two apart.
        m_segment.m_vertexData[1].m_streams[0].m_streamSet = 1;
        ASSERT_EQ(m_instances.m_vertexData.resize(1), PE_OK);
        fillBlock(m_instances.m_vertexData[0], 16, 7, {{"InstanceUserData0", 0, 3}});
    }

    // Resolves with an empty mask, so no definition counts as bound beforehand. Without an
    // argument the draw has no instance segment.
    PResult resolve(uint32_t& instanceCount, const PGeometry::PMeshSegment* instanceSegment = nullptr)
    {
        const PStreamDraw draw{&m_segment, instanceSegment, &m_context, &m_shader, "opaque"};
        return bindVertexStreams(m_block, draw, instanceCount, 0);
    }

    const PShaderStreamDefinition& definition(uint32_t i) const { return m_shader.m_streamDefinitionsForPasses[i]; }

    PGeometry::PMeshSegment m_segment;
    PGeometry::PMeshSegment m_instances;
    PMeshInstanceSegmentContext m_context;
    PShader m_shader;
    StreamBlock m_block;
};

TEST_F(VertexStreamResolution, AnExplicitBindingFeedsItsStreamFromItsInputSet)
{
    describeStreams(m_shader, {{"POSITION", "Vertex", 0}, {"TEXCOORD1", "ST", 1}, {"TEXCOORD0", "ST", 0}});
    // Matched by name: the second definition, though the first stream of its type is in set 0.
    PMeshInstanceSegmentStreamBinding byName;
    // The index 7 fits none of the definitions, so only the name can make the match. The last
    // argument is the input set to read from.
    ASSERT_EQ(byName.set("TEXCOORD1", renderDataType("ST"), 7, 1), PE_OK);
    ASSERT_EQ(m_context.m_streamBindings.resize(1), PE_OK);
    // The context holds a pointer, so the binding must live until resolve has returned.
    m_context.m_streamBindings[0] = &byName;

    uint32_t instanceCount = 0;
    ASSERT_EQ(resolve(instanceCount), PE_OK);
    // Positions exist only as the second stream of block 1, so no binding is needed to find them.
    EXPECT_EQ(m_block.record(definition(0)).m_vertexStream, &m_segment.m_vertexData[1].m_streams[1]);
    EXPECT_EQ(m_block.record(definition(1)).m_dataBlock, m_segment.getVertexDataBlock(1));
    EXPECT_EQ(m_block.record(definition(1)).m_vertexStream, &m_segment.m_vertexData[1].m_streams[0]);
    // The rest by default: the first stream of the type, whatever its set.
    EXPECT_EQ(m_block.record(definition(2)).m_vertexStream, &m_segment.m_vertexData[0].m_streams[0]);
    // None of the three streams is per-instance, so the count stays 0.
    EXPECT_EQ(instanceCount, 0u);

    // Another name of the type: matched by index instead, the third definition.
    PMeshInstanceSegmentStreamBinding byIndex;
    // The name UV fits no definition. Index 0 together with the type picks the third one; POSITION
    // has index 0 too, but another type.
    ASSERT_EQ(byIndex.set("UV", renderDataType("ST"), 0, 1), PE_OK);
    m_context.m_streamBindings[0] = &byIndex;
    // Clears the records of the first round, which could otherwise pass for results of the second.
    m_block = StreamBlock();
    ASSERT_EQ(resolve(instanceCount), PE_OK);
    // With no binding for it any more, TEXCOORD1 falls back to the first stream of its type, in
    // block 0.
    EXPECT_EQ(m_block.record(definition(1)).m_vertexStream, &m_segment.m_vertexData[0].m_streams[0]);
    EXPECT_EQ(m_block.record(definition(2)).m_vertexStream, &m_segment.m_vertexData[1].m_streams[0]);
}

TEST_F(VertexStreamResolution, PerInstanceStreamsComeFromTheInstanceSegmentWhenTheDrawHasOne)
{
    describeStreams(m_shader, {{"INSTANCE", "InstanceUserData0", 0}});
    uint32_t instanceCount = 0;
    // Both segments carry the type, and the instance segment wins: its block is recorded and its 7
    // elements become the instance count.
    ASSERT_EQ(resolve(instanceCount, &m_instances), PE_OK);
    EXPECT_EQ(m_block.record(definition(0)).m_dataBlock, m_instances.getVertexDataBlock(0));
    EXPECT_EQ(instanceCount, 7u);

    // The same shader without an instance segment: the mesh segment's own stream is taken and the
    // count becomes 3.
    ASSERT_EQ(resolve(instanceCount), PE_OK);
    EXPECT_EQ(m_block.record(definition(0)).m_dataBlock, m_segment.getVertexDataBlock(0));
    EXPECT_EQ(instanceCount, 3u);
}

// The stream that cannot be fed stands in the middle, so the test can see what happens before and
// after it.
TEST_F(VertexStreamResolution, AStreamNothingFeedsStopsTheResolution)
{
    describeStreams(m_shader, {{"POSITION", "Vertex", 0}, {"NORMAL", "Normal", 0}, {"TEXCOORD0", "ST", 0}});
    CapturingSink sink;
    uint32_t instanceCount = 0;
    EXPECT_EQ(resolve(instanceCount), PE_NOT_FOUND);
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].channel, 1);
    // The text says stream 0 although NORMAL is the second definition, so the number is not its
    // place in the list.
    EXPECT_EQ(sink.m_lines[0].text, "Failed to find datablock or vertexstream to satisfy RDT Normal for stream 0 in mesh "
                                    "segment on mesh unknown mesh name.\n   Shader : opaque\n");
    // Records before the failure stay written; none after it is.
    EXPECT_EQ(m_block.record(definition(0)).m_dataBlock, m_segment.getVertexDataBlock(1));
    // Still null from the zeroed block, although block 0 could have fed this stream: the
    // resolution stops at the first failure.
    EXPECT_EQ(m_block.record(definition(2)).m_dataBlock, nullptr);

    // A definition without element type fails as quietly.
    describeStreams(m_shader, {{"UNKNOWN", nullptr, 0}});
    EXPECT_EQ(resolve(instanceCount), PE_NOT_FOUND);
    // The sink still holds only the line from the first failure, so this one reports through its
    // result code alone.
    EXPECT_EQ(sink.m_lines.size(), 1u);
}

// ---- Dynamic streams

// A per-draw block with the room a dynamic draw lays its blocks out in after the values.
struct DynamicStreamBlock : StreamBlock {
    // Room for four data blocks and one index block. It must come right behind the records, where
    // the binding lays them out.
    alignas(16) uint8_t m_room[4 * sizeof(PGeometry::PDataBlock) + sizeof(PGeometry::PIndexDataBlock)] = {};

    PGeometry::PDataBlock* laidOut() { return reinterpret_cast<PGeometry::PDataBlock*>(m_room); }
};

// Segment 0 of the dynamic mesh interleaves positions and normals in one block and carries
// per-instance data in another.
class DynamicStreamResolution : public VertexStreamResolution {
protected:
    void SetUp() override
    {
        VertexStreamResolution::SetUp();
        // Vertex and Normal share the first block at bytes 0 and 12; the per-instance stream
        // starts again at 0 in a second block. Both blocks have six elements.
        m_dynamic.setSegments({{{{"Vertex", 0, 2}, {"Normal", 12, 2}, {"InstanceUserData0", 0, 3}}, 6}});
    }

    // Returns the mask of bound definitions, bit i for definition i. m_blocks and m_indices are
    // set to the laid-out blocks, or to null if there are none.
    uint32_t bindDynamic(uint32_t& instanceCount)
    {
        const PStreamDraw draw{&m_segment, nullptr, &m_context, &m_shader, "opaque", 0};
        return bindDynamicStreams(m_dynamicBlock, draw, instanceCount, &m_dynamic, &m_blocks, &m_indices);
    }
    const PShaderParameterCaptureBufferStream& record(uint32_t i) const { return m_dynamicBlock.record(definition(i)); }

    PGeometry::Testing::RecordingDynamicMesh m_dynamic;
    DynamicStreamBlock m_dynamicBlock;
    PGeometry::PDataBlock* m_blocks = nullptr;
    PGeometry::PIndexDataBlock* m_indices = nullptr;
};

TEST_F(DynamicStreamResolution, TheDynamicMeshFeedsItsStreamsAndTheSegmentTheRest)
{
    describeStreams(m_shader, {{"INSTANCE", "InstanceUserData0", 0}, {"TEXCOORD0", "ST", 0}, {"NORMAL", "Normal", 0}});
    uint32_t instanceCount = 0;
    // Bits 0 and 2 stand for INSTANCE and NORMAL. The dynamic mesh has no texture coordinates, so
    // bit 1 stays clear and no error is raised for it.
    EXPECT_EQ(bindDynamic(instanceCount), 0b101u);
    EXPECT_EQ(instanceCount, UINT32_MAX) << "instanced, with the count the geometry gives";
    ASSERT_EQ(m_blocks, m_dynamicBlock.laidOut());
    EXPECT_EQ(m_indices, nullptr);
    // The per-instance stream is the mesh's third stream and lies in the second block, while
    // NORMAL, its second stream, lies in the first.
    EXPECT_EQ(record(0).m_dataBlock, &m_blocks[1]);
    EXPECT_EQ(record(0).m_vertexStream, &m_dynamic.m_dynamicStreams[2]);
    EXPECT_EQ(record(2).m_dataBlock, &m_blocks[0]);
    EXPECT_EQ(record(2).m_vertexStream, &m_dynamic.m_dynamicStreams[1]);
    EXPECT_EQ(record(2).m_bufferIndex, 0u);
    EXPECT_EQ(m_blocks[0].m_dataSize, 24u * 6u);

    // The bound definitions keep their dynamic records; the segment feeds the others.
    const PStreamDraw draw{&m_segment, nullptr, &m_context, &m_shader, "opaque", 0};
    // Without the mask this call would point INSTANCE at the segment's block 0, which carries that
    // type too, and would then fail on NORMAL, which the segment lacks.
    ASSERT_EQ(bindVertexStreams(m_dynamicBlock, draw, instanceCount, 0b101u), PE_OK);
    EXPECT_EQ(record(0).m_dataBlock, &m_blocks[1]);
    EXPECT_EQ(record(1).m_dataBlock, m_segment.getVertexDataBlock(0));

    // A segment the mesh has no streams for binds nothing.
    m_dynamic.m_segments[0].m_streamCount = 0;
    // Indices alone do not count: with no streams there is neither a vertex nor an index block,
    // and both pointers left from the call before must be reset.
    m_dynamic.m_segments[0].m_indexCount = 30;
    EXPECT_EQ(bindDynamic(instanceCount), 0u);
    EXPECT_EQ(m_blocks, nullptr);
    EXPECT_EQ(m_indices, nullptr);
}

// A negative count means two-byte indices and a positive one four-byte indices; the element count
// is the absolute value. -300 gives 300 elements in 600 bytes, 300 gives 300 elements in 1200
// bytes.
TEST_F(DynamicStreamResolution, TheIndexCountsSignGivesTheIndexSize)
{
    describeStreams(m_shader, {{"POSITION", "Vertex", 0}});
    struct Case {
        int32_t m_count;
        uint8_t m_type;
        uint32_t m_elements;
        uint32_t m_bytes;
    };
    for (const Case& c : {Case{-300, 12, 300, 600}, Case{300, 8, 300, 1200}}) {
        m_dynamic.m_segments[0].m_indexCount = c.m_count;
        uint32_t instanceCount = 0;
        bindDynamic(instanceCount);
        ASSERT_NE(m_indices, nullptr) << c.m_count;
        // The segment has two vertex blocks, so the index block follows at m_blocks + 2.
        EXPECT_EQ(static_cast<void*>(m_indices), static_cast<void*>(m_blocks + 2)) << "after the laid-out blocks";
        EXPECT_EQ(m_indices->m_type, c.m_type);
        EXPECT_EQ(m_indices->m_elementCount, c.m_elements);
        EXPECT_EQ(m_indices->m_dataSize, c.m_bytes);
        EXPECT_EQ(m_indices->m_dataFlags, PGeometry::kDataNotPlaced) << "pending until placed";
        EXPECT_TRUE(m_dynamic.hasPendingGeometry(0, m_blocks, m_indices));
    }
}

} // namespace
} // namespace Plinth::Testing
