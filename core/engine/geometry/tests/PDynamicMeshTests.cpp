/*
 * Checks dynamic meshes from two sides, with a fixture for each. The first fixture describes
 * segments directly and follows them through a draw: laying out blocks in raw storage, asking
 * whether geometry is still pending, and preparing the segment. The second builds a source mesh
 * and derives the dynamic segments and streams from it, including the refusals. Both work on a
 * recording mesh, whose counters and saved arguments show whether an update took place.
 */
#include <gtest/gtest.h>

#include <new>

#include "GeometryFixtures.h"
#include "engine/d3d11/PD3D11Context.h"
#include "engine/geometry/PDynamicMesh.h"
#include "engine/geometry/PMesh.h"
#include "engine/testsupport/DynamicMeshFixtures.h"

namespace Plinth::PGeometry::Testing {
namespace {

// Raw room for laid-out blocks, which a draw's capture never destroys.
struct BlockStorage {
    // Plain bytes run no constructor, so get() points at real blocks only after
    // layOutSegmentBlocks has built them here; the tests lay out before they read.
    alignas(PDataBlock) unsigned char m_bytes[8 * sizeof(PDataBlock)];
    PDataBlock* get() { return reinterpret_cast<PDataBlock*>(m_bytes); }
};

// Segment 0 has one stream; segment 1 interleaves positions, normals and coordinates in one run,
// then colours and per-instance transforms in runs of their own.
class DynamicMeshLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each stream is given as type, offset and element type code, and the 10 is the element
        // count of segment 1. In the mesh's flat stream array, segment 0 owns index 0 and segment
        // 1 owns indices 1 to 5.
        m_mesh.setSegments({{{{"Vertex", 0, 2}}},
                            {{{"Vertex", 0, 2}, {"Normal", 12, 2}, {"ST", 24, 2}, {"Color", 0, 19}, {"InstanceTransform0", 0, 3}},
                             10}});
    }

    RecordingDynamicMesh m_mesh;
    BlockStorage m_storage;
    PDataBlock* m_blocks[8] = {};
};

TEST_F(DynamicMeshLayout, RunsOfNonZeroOffsetsShareABlockAndOnlyNeededRunsAreSized)
{
    // Vertex, Color and InstanceTransform0 have offset 0, and each of them begins a run; Normal at
    // 12 and ST at 24 continue the run of Vertex.
    EXPECT_EQ(m_mesh.countZeroEntriesInSegmentRange(1), 3u);
    const PRenderDataType* needed[] = {renderDataType("Normal"), renderDataType("InstanceTransform0")};
    // Normal brings in the whole first run and InstanceTransform0 the third. The returned count of
    // 3 still includes the colour block that nothing asked for.
    ASSERT_EQ(m_mesh.layOutSegmentBlocks(needed, 1, m_storage.get(), m_blocks), 3u);
    PDataBlock* blocks = m_storage.get();

    ASSERT_EQ(m_blocks[0], &blocks[0]);
    EXPECT_EQ(blocks[0].m_streams.getCount(), 3u);
    EXPECT_EQ(blocks[0].m_streams.getElements(), &m_mesh.m_dynamicStreams[1]) << "a view of the mesh's streams";
    EXPECT_TRUE(blocks[0].m_streams.isBorrowed());
    // The last stream of the run starts at 24 and takes 12 bytes, so the stride is 36, and 10
    // elements make the 360 bytes below.
    EXPECT_EQ(blocks[0].m_stride, 24u + 12u);
    EXPECT_EQ(blocks[0].m_elementCount, 10u);
    EXPECT_EQ(blocks[0].m_dataSize, 360u);
    EXPECT_EQ(blocks[0].m_dataFlags, kDataNotPlaced);
    EXPECT_EQ(blocks[0].m_cpuData, nullptr);

    // The colours are not needed: constructed, but reported as null and left without a size.
    EXPECT_EQ(m_blocks[1], nullptr);
    // Index 4 is the colour stream: one stream of segment 0 and the three of the first run come
    // before it.
    EXPECT_EQ(blocks[1].m_streams.getElements(), &m_mesh.m_dynamicStreams[4]);
    EXPECT_EQ(blocks[1].m_dataSize, 0u);
    EXPECT_EQ(m_blocks[2], &blocks[2]);
    EXPECT_EQ(blocks[2].m_stride, 16u);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(blocks[i].m_memoryType, kTransientMemoryType);
}

TEST_F(DynamicMeshLayout, SegmentsOutsideTheStreamsLayOutNothing)
{
    const PRenderDataType* needed[] = {renderDataType("Vertex")};
    m_mesh.m_segments[0].m_streamCount = 0;
    EXPECT_EQ(m_mesh.layOutSegmentBlocks(needed, 0, m_storage.get(), m_blocks), 0u);
    // The mesh has two segments, so index 2 is the first one out of range.
    EXPECT_EQ(m_mesh.layOutSegmentBlocks(needed, 2, m_storage.get(), m_blocks), 0u);
    // A start past the streams, or a count that runs past them, stays inside them.
    m_mesh.m_segments[0].m_startStreamIndex = 6;
    // Six streams exist in total, so a start of 6 is the first position past the last stream.
    EXPECT_EQ(m_mesh.getSegmentStreams(0), nullptr);
    EXPECT_EQ(m_mesh.countZeroEntriesInSegmentRange(0), 0u);
    m_mesh.m_segments[1].m_streamCount = 50;
    // From start 1 only five streams remain, so the count of 50 is cut to those five and the same
    // three zero offsets are found.
    EXPECT_EQ(m_mesh.countZeroEntriesInSegmentRange(1), 3u);
}

TEST_F(DynamicMeshLayout, ASizePast32BitsCanNeverBePlaced)
{
    // Segments whose source streams had no type count all bits set.
    m_mesh.m_segments[0].m_elementCount = UINT32_MAX;
    const PRenderDataType* needed[] = {renderDataType("Vertex")};
    // 4294967295 elements of 12 bytes need 51539607540 bytes. Wrapped to 32 bits that would be
    // 4294967284, which looks like an ordinary size; the layout is expected to give the largest
    // value instead.
    ASSERT_EQ(m_mesh.layOutSegmentBlocks(needed, 0, m_storage.get(), m_blocks), 1u);
    EXPECT_EQ(m_blocks[0]->m_dataSize, UINT32_MAX);
}

TEST_F(DynamicMeshLayout, GeometryIsPendingUntilItsBlocksArePlaced)
{
    // These two types give blocks 0 and 1 their sizes, so the segment stays pending until both are
    // placed, and placing the first alone changes nothing.
    const PRenderDataType* needed[] = {renderDataType("Vertex"), renderDataType("Color")};
    m_mesh.layOutSegmentBlocks(needed, 1, m_storage.get(), m_blocks);
    PDataBlock* blocks = m_storage.get();
    EXPECT_TRUE(m_mesh.hasPendingGeometry(1, blocks, nullptr));
    blocks[0].setCpuDataPlaced(true);
    EXPECT_TRUE(m_mesh.hasPendingGeometry(1, blocks, nullptr));
    blocks[1].setCpuDataPlaced(true);
    EXPECT_FALSE(m_mesh.hasPendingGeometry(1, blocks, nullptr)) << "the third block has no bytes";

    // The index block counts only for a segment with an index count.
    PIndexDataBlock indices;
    indices.setData(nullptr, 600);
    EXPECT_FALSE(m_mesh.hasPendingGeometry(1, blocks, &indices));
    // A negative index count is enough to bring the index block in, so the segment is pending
    // again until those bytes are placed too.
    m_mesh.m_segments[1].m_indexCount = -300;
    EXPECT_TRUE(m_mesh.hasPendingGeometry(1, blocks, &indices));
    indices.setCpuDataPlaced(true);
    EXPECT_FALSE(m_mesh.hasPendingGeometry(1, blocks, &indices));
}

TEST_F(DynamicMeshLayout, PreparingADrawThatDoesNotFitTheRingFillsNothing)
{
    // Without a device the ring has no room at all.
    PRendering::PD3D11Context& context = PRendering::getD3D11Context();
    const PRenderDataType* needed[] = {renderDataType("Color")};
    // With only Color needed, block 1 is the one block that has bytes to place.
    m_mesh.layOutSegmentBlocks(needed, 1, m_storage.get(), m_blocks);
    PArray<PDataBlock> blocks;
    // The array borrows the storage, so it is a view of the blocks and not their owner.
    ASSERT_EQ(blocks.setBorrowedStorage(m_storage.get(), 3), PE_OK);
    // A non-null start value, which the test never follows, shows that the failing call itself
    // clears the job.
    PThreadPoolJob* job = reinterpret_cast<PThreadPoolJob*>(&job);
    uint32_t instances = 5;
    EXPECT_EQ(m_mesh.prepareSegment(context, nullptr, job, instances, 1, nullptr, blocks, nullptr), PE_OUT_OF_MEMORY);
    EXPECT_EQ(job, nullptr);
    EXPECT_EQ(m_mesh.m_updates, 0u);
    EXPECT_EQ(blocks[1].m_dataFlags, kDataNotPlaced) << "still pending";

    // Blocks of no bytes need no room: each is reported null, and no instance count is written.
    blocks[1].setData(nullptr, 0);
    PDynamicInstanceData data{1, 0, {}};
    EXPECT_EQ(m_mesh.prepareSegment(context, nullptr, job, instances, 1, &data, blocks, nullptr), PE_OK);
    EXPECT_EQ(m_mesh.m_updates, 1u);
    EXPECT_EQ(m_mesh.m_updatedData, &data);
    EXPECT_EQ(m_mesh.m_updatedBlocks, (std::vector<PDataBlock*>{nullptr, nullptr, nullptr}));
    EXPECT_EQ(instances, 5u);
    EXPECT_EQ(data.m_pending, 0u);
}

// ---- Segments from a source mesh

// Segment 0: positions and normals of 8 elements in blocks of their own, coordinates and colours
// interleaved in a third; segment 1: positions of 5 elements.
class DynamicMeshFromMesh : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(m_source.m_meshSegments.resize(2), PE_OK);
        PMeshSegment& first = m_source.m_meshSegments[0];
        ASSERT_EQ(first.m_vertexData.resize(3), PE_OK);
        fillBlock(first.m_vertexData[0], 12, 8, {{"Vertex", 0, 2}});
        fillBlock(first.m_vertexData[1], 12, 8, {{"Normal", 0, 2}});
        fillBlock(first.m_vertexData[2], 12, 8, {{"ST", 0, 1}, {"Color", 8, 19}});
        ASSERT_EQ(m_source.m_meshSegments[1].m_vertexData.resize(1), PE_OK);
        // The different element counts, 8 and 5, let the tests tell which segment a count was
        // taken from.
        fillBlock(m_source.m_meshSegments[1].m_vertexData[0], 12, 5, {{"Vertex", 0, 2}});
    }

    // A null type name makes an untyped stream. The stream set of 1 differs from the class default
    // of 255, so a test can see that it was copied.
    static PVertexStream stream(const char* type, uint32_t offset = 0, uint8_t code = 2)
    {
        PVertexStream s;
        s.m_renderDataType = type ? renderDataType(type) : nullptr;
        s.m_offset = offset;
        s.m_type = code;
        s.m_streamSet = 1;
        return s;
    }

    PResult initialise(const std::vector<PVertexStream>& firstSources)
    {
        // The lists are read anew on each call, so a test may change m_secondSources beforehand to
        // alter segment 1. The output counts must match the sizes of the two output arrays.
        const PVertexStream* sources[] = {firstSources.data(), m_secondSources};
        const uint32_t sourceCounts[] = {uint32_t(firstSources.size()), 1};
        const PVertexStream* outputs[] = {m_firstOutputs, m_secondOutputs};
        const uint32_t outputCounts[] = {2, 1};
        return m_dynamic.initialiseFromMesh(m_source, sources, sourceCounts, outputs, outputCounts);
    }

    PMesh m_source;
    RecordingDynamicMesh m_dynamic;
    // These initialisers look up render data types while the fixture is constructed, which works
    // because the global environment has started the engine by then.
    PVertexStream m_secondSources[1] = {stream("Vertex")};
    PVertexStream m_firstOutputs[2] = {stream("Vertex"), stream("Normal", 12)};
    PVertexStream m_secondOutputs[1] = {stream("Color", 0, 19)};
};

TEST_F(DynamicMeshFromMesh, SegmentsTakeTheirSourceElementCountAndTheirOutputStreams)
{
    // The untyped stream in the middle is passed over; the typed ones on either side match blocks
    // of 8 elements.
    ASSERT_EQ(initialise({stream("Vertex"), stream(nullptr), stream("Normal")}), PE_OK);
    EXPECT_EQ(m_dynamic.m_mesh, &m_source);
    ASSERT_EQ(m_dynamic.m_segments.getCount(), 2u);
    ASSERT_EQ(m_dynamic.m_dynamicStreams.getCount(), 3u);
    EXPECT_EQ(m_dynamic.m_segments[0].m_startStreamIndex, 0u);
    EXPECT_EQ(m_dynamic.getSegmentStreamCount(0), 2u);
    EXPECT_EQ(m_dynamic.getSegmentElementCount(0), 8u);
    // Segment 1 starts after the two output streams of segment 0, which makes three streams in
    // all.
    EXPECT_EQ(m_dynamic.m_segments[1].m_startStreamIndex, 2u);
    EXPECT_EQ(m_dynamic.getSegmentElementCount(1), 5u);
    EXPECT_EQ(m_dynamic.getStreamRenderDataType(0, 1), renderDataType("Normal"));
    const PVertexStream& copied = m_dynamic.m_dynamicStreams[1];
    EXPECT_EQ(copied.m_offset, 12u);
    EXPECT_EQ(copied.m_streamSet, 1u);
    EXPECT_EQ(m_dynamic.getSegmentStreams(1)->m_type, 19u);

    // The same segment count keeps each segment's index count; a source without typed streams gives
    // an element count of all bits set.
    m_dynamic.m_segments[0].m_indexCount = -300;
    ASSERT_EQ(initialise({stream(nullptr)}), PE_OK);
    EXPECT_EQ(m_dynamic.getSegmentIndexCount(0), -300);
    EXPECT_EQ(m_dynamic.getSegmentElementCount(0), UINT32_MAX);
}

TEST_F(DynamicMeshFromMesh, SourceStreamsThatNoSingleStreamBlockMatchesAreRefused)
{
    // Nine normals against eight positions set up the third case; the first two would be refused
    // without this change.
    fillBlock(m_source.m_meshSegments[0].m_vertexData[1], 12, 9, {{"Normal", 0, 2}});
    const std::vector<PVertexStream> cases[] = {
        {stream("Tangent")},                  // no block of the type
        {stream("ST")},                       // its block holds two streams
        {stream("Vertex"), stream("Normal")}, // 8 and 9 elements
    };
    for (const std::vector<PVertexStream>& sources : cases) {
        EXPECT_EQ(initialise(sources), PE_INVALID_ARGUMENT);
        // No call has succeeded on this mesh yet, so it must still have no source.
        EXPECT_EQ(m_dynamic.m_mesh, nullptr);
    }
    // The segments before the refused one stay filled in.
    m_secondSources[0] = stream("Normal");
    EXPECT_EQ(initialise({stream("Vertex")}), PE_INVALID_ARGUMENT);
    EXPECT_EQ(m_dynamic.getSegmentElementCount(0), 8u);
    EXPECT_EQ(m_dynamic.getSegmentStreamCount(0), 2u);

    const PVertexStream* lists[] = {m_firstOutputs, m_secondOutputs};
    const uint32_t counts[] = {1, 1};
    // Each call leaves out one argument: the source lists, the output counts, then the shared
    // output list.
    EXPECT_EQ(m_dynamic.initialiseFromMesh(m_source, nullptr, counts, lists, counts), PE_NULL_POINTER);
    EXPECT_EQ(m_dynamic.initialiseFromMesh(m_source, lists, counts, lists, nullptr), PE_NULL_POINTER);
    EXPECT_EQ(m_dynamic.initialiseFromMesh(m_source, m_secondSources, 1, nullptr, 1), PE_NULL_POINTER);
}

TEST_F(DynamicMeshFromMesh, OneSetOfListsServesEverySegment)
{
    const PVertexStream sources[] = {stream("Vertex")};
    ASSERT_EQ(m_dynamic.initialiseFromMesh(m_source, sources, 1, m_firstOutputs, 2), PE_OK);
    // Both segments get a copy of the two output streams, hence four, while the element count
    // still comes from each segment's own block.
    ASSERT_EQ(m_dynamic.m_dynamicStreams.getCount(), 4u);
    EXPECT_EQ(m_dynamic.m_segments[1].m_startStreamIndex, 2u);
    EXPECT_EQ(m_dynamic.getSegmentElementCount(0), 8u);
    EXPECT_EQ(m_dynamic.getSegmentElementCount(1), 5u);
    // Segment 1 has no normals in the source, yet it gets the output stream: outputs are not
    // matched against the source blocks.
    EXPECT_EQ(m_dynamic.getStreamRenderDataType(1, 1), renderDataType("Normal"));
}

} // namespace
} // namespace Plinth::PGeometry::Testing
