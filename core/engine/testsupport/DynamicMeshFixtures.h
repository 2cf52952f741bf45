/*
 * The test describes its segments first, and setSegments flattens them into the base class's
 * segment and stream arrays. Code that uses the mesh then calls updateSegment or update, which do
 * their work at once on the calling thread, and update also signals completion. The m_updated
 * fields hold the arguments of the latest call, while m_updates counts the calls. The recorded
 * pointers are not owned, so the objects must still live when a test looks through them.
 */
#pragma once
// A dynamic mesh for tests: its segments described directly, and an update that records what it was
// handed, writes a chosen element count into every block it gets and clears the instance data's
// pending mark, as a real mesh would once its data is written.
#include <vector>

#include "engine/geometry/PDynamicMesh.h"
#include "engine/testsupport/MeshFixtures.h"

namespace Plinth::PGeometry::Testing {

struct DynamicStream {
    const char* m_type;
    uint32_t m_offset;
    uint8_t m_code;
};

struct DynamicSegment {
    std::vector<DynamicStream> m_streams;
    uint32_t m_elementCount = 10;
    int32_t m_indexCount = 0;
};

class RecordingDynamicMesh : public PDynamicMesh {
public:
    void setSegments(const std::vector<DynamicSegment>& segments)
    {
        // The streams of all segments share one array, so their total is needed before it can be
        // sized.
        uint32_t total = 0;
        for (const DynamicSegment& segment : segments)
            total += uint32_t(segment.m_streams.size());
        // A failed ASSERT_EQ returns from this function at once, leaving the segments unfilled.
        ASSERT_EQ(m_segments.resize(uint32_t(segments.size())), PE_OK);
        ASSERT_EQ(m_dynamicStreams.resize(total), PE_OK);
        uint32_t next = 0;
        for (uint32_t i = 0; i < segments.size(); ++i) {
            m_segments[i] = PDynamicSegmentDesc();
            // Segments with 2 and 3 streams start at 0 and 2, and next ends at 5, the total.
            m_segments[i].m_startStreamIndex = next;
            m_segments[i].m_streamCount = uint32_t(segments[i].m_streams.size());
            m_segments[i].m_elementCount = segments[i].m_elementCount;
            m_segments[i].m_indexCount = segments[i].m_indexCount;
            for (const DynamicStream& stream : segments[i].m_streams) {
                PVertexStream& to = m_dynamicStreams[next++];
                to.m_renderDataType = renderDataType(stream.m_type);
                to.m_offset = stream.m_offset;
                to.m_type = stream.m_code;
            }
        }
    }

    PRendering::PDynamicMeshInstance* createInstance() override { return nullptr; }
    PThreadPoolJob* updateSegment(uint32_t segment, PDynamicInstanceData* instanceData,
                                  std::span<PDataBlock* const> blocks, PIndexDataBlock* indices) override
    {
        ++m_updates;
        m_updatedSegment = segment;
        m_updatedData = instanceData;
        m_updatedBlocks.assign(blocks.begin(), blocks.end());
        m_updatedIndices = indices;
        // A null entry keeps its place in the record but gets no count.
        for (PDataBlock* block : blocks) {
            if (block)
                block->m_elementCount = m_writtenElements;
        }
        if (instanceData)
            instanceData->clearPending();
        // No job is handed back, since the work is already done.
        return nullptr;
    }
    void update(uint32_t segment, PDynamicInstanceData* instanceData, std::span<PDataBlock* const> blocks,
                PIndexDataBlock* indices, const PDynamicUpdateCompletion& completion) override
    {
        // The blocks are written before the completion word, so whoever sees the value finds the
        // update finished.
        updateSegment(segment, instanceData, blocks, indices);
        *completion.m_word = completion.m_value;
    }
    void completeUpdate(PThreadPoolJob*) override {}

    uint32_t m_writtenElements = 0;
    uint32_t m_updates = 0;
    uint32_t m_updatedSegment = 0;
    PDynamicInstanceData* m_updatedData = nullptr;
    std::vector<PDataBlock*> m_updatedBlocks;
    PIndexDataBlock* m_updatedIndices = nullptr;
};

} // namespace Plinth::PGeometry::Testing
