// GUI vertex records copied with a draw and unpacked into the three engine streams.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/geometry/PDataBlock.h"
#include "engine/rendering/renderer/PDrawContext_local.h"
#include "game/gui/GuiDynamicMesh.h"

namespace Vornak::Gui::Testing {
namespace {

using Plinth::PGeometry::PDataBlock;

// The draw's payload as the renderer keeps it: the instance data header, then what the instance
// wrote.
std::vector<uint32_t> capture(const GuiDynamicMeshInstance& instance)
{
    const Plinth::PRendering::PDrawContext* draw = nullptr;
    const uint32_t size = instance.getVertexDataSize(*draw);
    // Adding 3 before dividing by 4 rounds the byte count up to whole words: 9 bytes would take 3
    // words. A vector of 32-bit words also gives the header suitable alignment, which a byte
    // vector does not promise.
    std::vector<uint32_t> words((sizeof(Plinth::PGeometry::PDynamicInstanceData) + size + 3) / 4);
    auto* data = reinterpret_cast<Plinth::PGeometry::PDynamicInstanceData*>(words.data());
    // Marks the block as still in use. The mesh has to clear this once it has unpacked the data.
    data->m_pending = 1;
    data->m_size = size;
    EXPECT_EQ(instance.fillVertexData(data->getVertexData(), *draw), 0u);
    return words;
}

TEST(GuiDynamicMeshTest, RecordsUnpackIntoPositionTexelAndRgbaStreams)
{
    GuiDynamicMesh mesh;
    // Sets room for 8 elements in each stream. The draw below fills only 2, so the element count
    // of the output blocks must come from the payload and not from this capacity.
    mesh.configureStreams(8);
    ASSERT_EQ(mesh.getSegmentStreamCount(0), 3u);
    EXPECT_EQ(mesh.getSegmentElementCount(0), 8u);
    GuiDynamicMeshInstance instance(&mesh);
    // The order in a record is position, texel u and v, alpha, then red, green and blue. Unpacking
    // moves alpha to the end and flips v: the first record's v of 0.25 becomes 0.75, and its
    // colour becomes {1, 0, 0, 0.5}.
    const GuiVertexRecord records[2] = {{1, 2, 3, 0.5f, 0.25f, 0.5f, 1, 0, 0, {}}, {4, 5, 6, 0, 1, 1, 0, 1, 0.5f, {}}};
    instance.mVertices = records;
    instance.mVertexCount = 2;
    std::vector<uint32_t> payload = capture(instance);
    auto* data = reinterpret_cast<Plinth::PGeometry::PDynamicInstanceData*>(payload.data());
    // The payload is a 4-byte vertex count followed by 44 bytes per record, so two records take 92
    // bytes.
    EXPECT_EQ(data->m_size, 4u + 44u * 2);

    float positions[6] = {}, texels[4] = {}, colours[8] = {};
    PDataBlock blocks[3];
    float* outputs[3] = {positions, texels, colours};
    // Strides in bytes: three floats for a position, two for a texel and four for a colour. Each
    // output array has room for exactly two elements.
    const uint32_t strides[3] = {12, 8, 16};
    PDataBlock* pointers[3];
    for (int i = 0; i < 3; ++i) {
        blocks[i].m_stride = strides[i];
        blocks[i].setData(outputs[i], strides[i] * 2);
        pointers[i] = &blocks[i];
    }
    EXPECT_EQ(mesh.updateSegment(0, data, pointers, nullptr), nullptr);
    EXPECT_EQ(data->m_pending, 0u);
    EXPECT_EQ(std::vector<float>(positions, positions + 6), (std::vector<float>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(std::vector<float>(texels, texels + 4), (std::vector<float>{0.5f, 0.75f, 0, 0}));
    EXPECT_EQ(std::vector<float>(colours, colours + 8), (std::vector<float>{1, 0, 0, 0.5f, 0, 1, 0.5f, 1}));
    for (const PDataBlock& block : blocks)
        EXPECT_EQ(block.m_elementCount, 2u);

    // No vertices: a count of 0 reaches every stream, and the block is still released.
    instance.mVertexCount = 0;
    // The assignment replaces the vector's storage, so the data pointer has to be taken again
    // afterwards. Only the count word is left in the payload.
    payload = capture(instance);
    data = reinterpret_cast<Plinth::PGeometry::PDynamicInstanceData*>(payload.data());
    EXPECT_EQ(data->m_size, 4u);
    uint32_t completed = 0;
    // update() does the same unpacking and then reports completion by storing the given value,
    // here 7, through the given pointer. The report must come even when there was nothing to
    // unpack.
    mesh.update(0, data, pointers, nullptr, {&completed, 7});
    EXPECT_EQ(completed, 7u);
    EXPECT_EQ(data->m_pending, 0u);
    for (const PDataBlock& block : blocks)
        EXPECT_EQ(block.m_elementCount, 0u);
}

} // namespace
} // namespace Vornak::Gui::Testing
