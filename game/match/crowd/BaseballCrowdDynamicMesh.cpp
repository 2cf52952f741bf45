/*
 * Turns the draw records captured from a BaseballCrowdDynamicMeshInstance into per-instance vertex
 * streams. The constructor lays out the streams and gives every segment of the model the same
 * ones, and createInstance makes the batch that collects records. updateSegment reads the batch's
 * copy, whose layout must match fillVertexData, and writes one entry per record into the blocks;
 * update wraps it and reports completion. drawSegmentInstanced then draws the model with those
 * blocks.
 */
#include "game/match/crowd/BaseballCrowdDynamicMesh.h"

#include <algorithm>
#include <cstring>

#include "engine/core/vocabulary/PRenderDataType.h"
#include "engine/geometry/PDataBlock.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/renderer/PRenderCommand.h"
#include "game/match/crowd/BaseballCrowdDynamicMeshInstance.h"

namespace Vornak::dov {

namespace {

using Plinth::PGeometry::PDataBlock;
using Plinth::PGeometry::PDynamicInstanceData;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector4;

constexpr const char* kStreamTypes[BaseballCrowdDynamicMesh::kStreamCount] = {
    "InstanceTransform0", "InstanceTransform1", "InstanceTransform2", "InstanceUserData0", "InstanceUserData1"};
// Four floats.
constexpr uint8_t kFloat4 = 3;

// Skips a block that is missing or has no CPU memory. The index is the caller's to bound:
// updateSegment keeps it below mMaxInstances.
void writeVector(PDataBlock* block, uint32_t index, const Vector4& value)
{
    if (!block || !block->m_cpuData)
        return;
    const float values[4] = {value.getX(), value.getY(), value.getZ(), value.getW()};
    auto* bytes = static_cast<unsigned char*>(const_cast<void*>(block->m_cpuData));
    std::memcpy(bytes + index * block->m_stride, values, sizeof values);
}

} // namespace

BaseballCrowdDynamicMesh::BaseballCrowdDynamicMesh(Plinth::PGeometry::PMesh& model, uint32_t maxInstances)
    : mMaxInstances(maxInstances)
{
    m_mesh = &model;
    const uint32_t segments = model.m_meshSegments.getCount();
    // If either array cannot be sized, construction stops here and mReady stays false, so isReady
    // must be asked before the mesh is used.
    if (m_dynamicStreams.resize(kStreamCount) != Plinth::PE_OK || m_segments.resize(segments) != Plinth::PE_OK)
        return;
    for (uint32_t s = 0; s < kStreamCount; ++s) {
        Plinth::PGeometry::PVertexStream& stream = m_dynamicStreams[s];
        stream.m_renderDataType = Plinth::PGeometry::PRenderDataType::findStaticType(kStreamTypes[s]);
        stream.m_offset = 0;
        stream.m_type = kFloat4;
    }
    // Every segment of the model reads the same records.
    for (uint32_t s = 0; s < segments; ++s) {
        Plinth::PGeometry::PDynamicSegmentDesc& segment = m_segments[s];
        segment.m_startStreamIndex = 0;
        segment.m_streamCount = kStreamCount;
        segment.m_elementCount = maxInstances;
        segment.m_indexCount = 0;
    }
    mReady = true;
}

// The wait must come while this class's overrides still exist; in a base destructor they would
// already be gone.
BaseballCrowdDynamicMesh::~BaseballCrowdDynamicMesh() { waitUntilIdle(); }

Plinth::PRendering::PDynamicMeshInstance* BaseballCrowdDynamicMesh::createInstance()
{
    // Record room and copy maximum are the same number, so every record that append accepts also
    // fits the copy.
    return new BaseballCrowdDynamicMeshInstance(this, mMaxInstances, mMaxInstances);
}

Plinth::PThreadPoolJob* BaseballCrowdDynamicMesh::updateSegment(uint32_t, PDynamicInstanceData* instanceData,
                                                                std::span<PDataBlock* const> blocks,
                                                                Plinth::PGeometry::PIndexDataBlock*)
{
    uint32_t count = 0;
    if (instanceData) {
        const auto* bytes = static_cast<const unsigned char*>(instanceData->getVertexData());
        CrowdVertexDataHeader header;
        std::memcpy(&header, bytes, sizeof header);
        const unsigned char* records = bytes + sizeof header;
        count = std::min(header.mRecordCount, mMaxInstances);
        Matrix4 matrix;
        // The matrix follows the full room for records, not just the used part: with a maximum of
        // 100 and 3 records it starts 100 records past the header.
        std::memcpy(&matrix, records + mMaxInstances * sizeof(CrowdDrawRecord), sizeof matrix);
        for (uint32_t k = 0; k < count; ++k) {
            CrowdDrawRecord record;
            std::memcpy(&record, records + k * sizeof(CrowdDrawRecord), sizeof record);
            // The rows of the world matrix: the shader takes a point's world position as three dot
            // products.
            const Matrix4 world = record.mTransform * matrix;
            // getElem takes the column first, so each vector gathers one row across the four
            // columns, with the translation in w. Row 3 is not sent, and values without a block
            // are left out.
            for (uint32_t row = 0; row < 3 && row < blocks.size(); ++row)
                writeVector(blocks[row], k,
                            Vector4(world.getElem(0, int(row)), world.getElem(1, int(row)), world.getElem(2, int(row)),
                                    world.getElem(3, int(row))));
            if (blocks.size() > 3)
                writeVector(blocks[3], k, record.mRandom);
            if (blocks.size() > 4)
                writeVector(blocks[4], k, record.mColour);
        }
        instanceData->clearPending();
    }
    // Set even without instance data: the count is then 0, so a block does not keep the count of
    // an earlier update.
    for (PDataBlock* block : blocks)
        if (block)
            block->m_elementCount = count;
    // The work is already done, so there is no job to wait for and completeUpdate can be empty.
    return nullptr;
}

void BaseballCrowdDynamicMesh::update(uint32_t segmentIndex, PDynamicInstanceData* instanceData,
                                      std::span<PDataBlock* const> blocks,
                                      Plinth::PGeometry::PIndexDataBlock* indices,
                                      const Plinth::PGeometry::PDynamicUpdateCompletion& completion)
{
    // The blocks are filled before the completion word is set; the other way round, a reader of
    // the word could take unfinished blocks for finished ones.
    updateSegment(segmentIndex, instanceData, blocks, indices);
    *completion.m_word = completion.m_value;
}

bool BaseballCrowdDynamicMesh::drawSegmentInstanced(Plinth::PGeometry::PDynamicGeometryDevice& context,
                                                    Plinth::PRendering::PRendererBase* renderer, uint32_t commandWord,
                                                    const Plinth::PRendering::PDrawPayload& draw,
                                                    uint32_t primitiveType, const Plinth::PArray<PDataBlock>& blocks,
                                                    const Plinth::PGeometry::PIndexDataBlock* indices,
                                                    uint32_t indexEntry, uint32_t instanceCount)
{
    // Indices passed by the caller win. When the model's own are used instead, indexEntry must
    // change with them, since it selects a buffer of that index data.
    if (!indices && draw.m_indexData) {
        indices = draw.m_indexData;
        indexEntry = indices->m_currentBuffer;
    }
    return PDynamicMesh::drawSegmentInstanced(context, renderer, commandWord, draw, primitiveType, blocks, indices,
                                              indexEntry, instanceCount);
}

} // namespace Vornak::dov
