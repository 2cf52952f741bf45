/*
 * Splits GUI vertex records into three float streams in two steps joined by one byte layout. When
 * a draw is recorded, the instance reports a size and writes a vertex count followed by the
 * records; updateSegment later reads that copy and spreads each record over the stream blocks. A
 * stream's index means the same in the kind table, in unpack and in the blocks, so the three must
 * change together. configureStreams has to describe the segment before anything is drawn, because
 * the constructor only attaches storage.
 */
#include "game/gui/GuiDynamicMesh.h"

#include <cstring>

#include "engine/core/vocabulary/PRenderDataType.h"
#include "engine/geometry/PDataBlock.h"

namespace Vornak::Gui {
namespace {

using Plinth::PGeometry::PDataBlock;

// Stream order, render data types and element type codes: three, two and four floats.
struct StreamKind {
    const char* mType;
    uint8_t mCode;
};
constexpr StreamKind kStreamKinds[3] = {{"Vertex", 2}, {"ST", 1}, {"Color", 3}};

// The element of stream `stream` for one record.
void unpack(const GuiVertexRecord& record, uint32_t stream, float* out)
{
    switch (stream) {
    case 0:
        out[0] = record.mX;
        out[1] = record.mY;
        out[2] = record.mZ;
        break;
    case 1:
        // The texture rows run bottom-up in the engine's streams; the window shader flips them back.
        out[0] = record.mU;
        out[1] = 1.0f - record.mV;
        break;
    default:
        out[0] = record.mRed;
        out[1] = record.mGreen;
        out[2] = record.mBlue;
        out[3] = record.mAlpha;
        break;
    }
}

} // namespace

GuiDynamicMesh::GuiDynamicMesh()
{
    // Both arrays point into this object's own members, so the mesh has to stay at one address
    // while they are in use.
    m_segments.setBorrowedStorage(&mSegment, 1);
    m_dynamicStreams.setBorrowedStorage(mStreams, 3);
}

GuiDynamicMesh::~GuiDynamicMesh()
{
    // The wait belongs here, while the stream members and this class's overrides still exist; in a
    // base destructor it would come too late.
    waitUntilIdle();
}

void GuiDynamicMesh::configureStreams(uint32_t capacity)
{
    mSegment.m_startStreamIndex = 0;
    mSegment.m_streamCount = 3;
    mSegment.m_elementCount = capacity;
    mSegment.m_indexCount = 0;
    for (uint32_t i = 0; i < 3; ++i) {
        mStreams[i].m_offset = 0;
        mStreams[i].m_renderDataType = Plinth::PGeometry::PRenderDataType::findStaticType(kStreamKinds[i].mType);
        mStreams[i].m_type = kStreamKinds[i].mCode;
    }
}

Plinth::PRendering::PDynamicMeshInstance* GuiDynamicMesh::createInstance()
{
    return new GuiDynamicMeshInstance(this);
}

Plinth::PThreadPoolJob* GuiDynamicMesh::updateSegment(uint32_t, Plinth::PGeometry::PDynamicInstanceData* instanceData,
                                                      std::span<PDataBlock* const> blocks,
                                                      Plinth::PGeometry::PIndexDataBlock*)
{
    // A draw handed no data (a compound whose ring block could not be had) draws nothing.
    const auto* payload = instanceData ? static_cast<const unsigned char*>(instanceData->getVertexData()) : nullptr;
    uint32_t count = 0;
    if (payload)
        std::memcpy(&count, payload, sizeof count);
    const auto* records = payload ? reinterpret_cast<const GuiVertexRecord*>(payload + sizeof count) : nullptr;
    for (uint32_t stream = 0; stream < blocks.size() && stream < 3; ++stream) {
        PDataBlock* block = blocks[stream];
        if (!block || !block->m_cpuData)
            continue;
        auto* out = static_cast<unsigned char*>(const_cast<void*>(block->m_cpuData));
        for (uint32_t i = 0; i < count; ++i) {
            float element[4];
            unpack(records[i], stream, element);
            // Element i starts at i times the stride, so with a stride of 12 record 2 lands at
            // byte 24. The stride must not exceed the 16 bytes of element.
            std::memcpy(out + size_t(i) * block->m_stride, element, block->m_stride);
        }
        block->m_elementCount = count;
    }
    // Cleared only after the last read of the payload, and on the path without vertices too.
    if (instanceData)
        instanceData->clearPending();
    return nullptr;
}

void GuiDynamicMesh::update(uint32_t segmentIndex, Plinth::PGeometry::PDynamicInstanceData* instanceData,
                            std::span<PDataBlock* const> blocks, Plinth::PGeometry::PIndexDataBlock* indices,
                            const Plinth::PGeometry::PDynamicUpdateCompletion& completion)
{
    // The unpacking is finished when this returns, so the completion word is written only after
    // the blocks are filled.
    updateSegment(segmentIndex, instanceData, blocks, indices);
    *completion.m_word = completion.m_value;
}

GuiDynamicMeshInstance::~GuiDynamicMeshInstance()
{
    waitUntilIdle();
}

uint32_t GuiDynamicMeshInstance::getVertexDataSize(const Plinth::PRendering::PDrawContext&) const
{
    // Three vertices need 4 + 3 * 44 = 136 bytes, exactly what fillVertexData writes.
    return uint32_t(sizeof(uint32_t) + sizeof(GuiVertexRecord) * mVertexCount);
}

uint32_t GuiDynamicMeshInstance::fillVertexData(void* destination, const Plinth::PRendering::PDrawContext&) const
{
    auto* out = static_cast<unsigned char*>(destination);
    std::memcpy(out, &mVertexCount, sizeof mVertexCount);
    // With no vertices mVertices may be null, which memcpy does not allow even for zero bytes.
    if (mVertexCount)
        std::memcpy(out + sizeof mVertexCount, mVertices, sizeof(GuiVertexRecord) * mVertexCount);
    return 0;
}

} // namespace Vornak::Gui
