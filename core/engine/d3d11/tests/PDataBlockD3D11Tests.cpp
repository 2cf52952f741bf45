/*
 * Takes vertex and index data blocks through the life of their D3D11 buffers: creation, mapping,
 * resizing and unbinding. createPlatformData makes an immutable buffer from cluster bytes, while
 * resizeBuffers followed by bind makes one dynamic buffer per entry, to be filled through
 * mappings. A mapping has to be ended by the unmap call of its kind before the buffer is read
 * back. Contents are checked through readBuffer as well as through the block's own mappings, so an
 * error in one path does not hide in the other.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/d3d11/tests/ResourceTestCalls.h"
#include "engine/d3d11/testsupport/D3D11TestEnvironment.h"
#include "engine/device/PD3D11ContextLock.h"
#include "engine/geometry/PDataBlock.h"
#include "engine/testsupport/CapturingSink.h"

namespace Plinth::Testing {
namespace {

using namespace PGeometry;

// Direct3D's numbers that the checks read.
constexpr uint32_t kUsageImmutable = 1;
constexpr uint32_t kUsageDynamic = 2;
constexpr uint32_t kBindVertexBuffer = 0x1;
constexpr uint32_t kBindIndexBuffer = 0x2;
constexpr uint32_t kBindShaderResource = 0x8;
constexpr uint32_t kCpuWrite = 0x10000;
// Direct3D creates a raw view, which addresses a buffer as plain bytes, only on a buffer made with
// this flag.
constexpr uint32_t kAllowRawViews = 0x20;
// Raw views use the extended buffer dimension rather than the ordinary buffer one.
constexpr uint32_t kSrvBufferEx = 11;

// Bytes rise by 5 and wrap at 256: seed 200 gives 200, 205 and so on to 255, then 4. As 5 is odd,
// values repeat only after 256 bytes, so data read from a wrong offset does not match.
std::vector<uint8_t> pattern(size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(seed + i * 5);
    return bytes;
}

// Copies the bytes out, so the result stays usable after the unmap; the call itself must come
// while the mapping is open.
std::vector<uint8_t> bytesOf(const PDataBlockMapping& mapping)
{
    const auto* data = static_cast<const uint8_t*>(mapping.m_data);
    return {data, data + mapping.m_size};
}

class DataBlockD3D11Test : public ::testing::Test {
protected:
    // Held for the whole test. The blocks are locals of the test body, so they are destroyed
    // before the lock is released.
    PRendering::PD3D11ContextLock m_lock;
};

TEST_F(DataBlockD3D11Test, ClusterDataBecomesImmutableBuffersWithRawViews)
{
    // The block's bytes lie 8 bytes into the cluster's data area.
    const std::vector<uint8_t> cluster = pattern(8 + 48, 1);
    PDataBlock block;
    block.m_dataSize = 48;
    block.m_offsetInVertexBuffer = 8;
    // Takes m_dataSize bytes starting at the offset, here cluster bytes 8 to 55, so the source
    // must reach at least offset plus size.
    ASSERT_EQ(block.createPlatformData(cluster.data()), PE_OK);
    EXPECT_TRUE(block.isBound());
    // The loader then makes the offset that of the bytes inside the block's own buffer.
    block.m_offsetInVertexBuffer = 0;
    ID3D11Buffer* buffer = block.m_buffers[0].m_buffer;
    const BufferDesc desc = describeBuffer(buffer);
    EXPECT_EQ(desc.m_byteWidth, 48u);
    EXPECT_EQ(desc.m_usage, kUsageImmutable);
    // The shader resource flag is what allows the view checked below; the dynamic buffers made by
    // bind lack it.
    EXPECT_EQ(desc.m_bindFlags, kBindVertexBuffer | kBindShaderResource);
    EXPECT_EQ(desc.m_miscFlags, kAllowRawViews);
    ASSERT_NE(block.getView(0), nullptr);
    EXPECT_EQ(describeView(block.getView(0)).m_dimension, kSrvBufferEx);
    EXPECT_EQ(block.getView(1), nullptr);

    std::vector<uint8_t> read;
    ASSERT_EQ(readBuffer(buffer, read), PE_OK);
    EXPECT_EQ(read, std::vector<uint8_t>(cluster.begin() + 8, cluster.end()));

    // The processor reads it through a staging copy, made once.
    PDataBlockMapping mapping;
    ASSERT_EQ(block.mapBufferForRead(0, mapping), PE_OK);
    EXPECT_EQ(bytesOf(mapping), read);
    EXPECT_EQ(block.unmapBuffer(0), PE_OK);
    // The staging buffer outlives the unmap. Its address is kept to show that the second read
    // reuses it instead of making another.
    ID3D11Buffer* staging = block.m_buffers[0].m_stagingBuffer;
    ASSERT_NE(staging, nullptr);
    ASSERT_EQ(block.mapBufferForRead(0, mapping), PE_OK);
    EXPECT_EQ(bytesOf(mapping), read);
    EXPECT_EQ(block.unmapBuffer(0), PE_OK);
    EXPECT_EQ(block.m_buffers[0].m_stagingBuffer, staging);

    // Through staging a write replaces the buffer's bytes.
    const std::vector<uint8_t> written = pattern(48, 99);
    ASSERT_EQ(block.mapBufferForWrite(0, mapping), PE_OK);
    memcpy(mapping.m_data, written.data(), written.size());
    EXPECT_EQ(block.unmapWrittenBuffer(0), PE_OK);
    ASSERT_EQ(readBuffer(buffer, read), PE_OK);
    EXPECT_EQ(read, written);

    // Unbinding drops the buffer, its staging copy and the view together, so the raw pointers
    // taken above must not be used after this.
    EXPECT_EQ(block.unbind(), PE_OK);
    EXPECT_FALSE(block.isBound());
    EXPECT_EQ(block.m_buffers[0].m_buffer, nullptr);
    EXPECT_EQ(block.m_buffers[0].m_stagingBuffer, nullptr);
    EXPECT_EQ(block.getView(0), nullptr);
}

TEST_F(DataBlockD3D11Test, IndexBlocksTakeTheirOwnBindFlagsAndOffset)
{
    const std::vector<uint8_t> cluster = pattern(4 + 12, 7);
    PIndexDataBlock block;
    block.m_dataSize = 12;
    block.m_offsetInIndexBuffer = 4;
    ASSERT_EQ(block.createPlatformData(cluster.data()), PE_OK);
    const BufferDesc desc = describeBuffer(block.m_buffers[0].m_buffer);
    EXPECT_EQ(desc.m_bindFlags, kBindIndexBuffer | kBindShaderResource);
    // Before the loader resets it, a mapping starts at the offset.
    PDataBlockMapping mapping;
    ASSERT_EQ(block.mapBufferForRead(0, mapping), PE_OK);
    EXPECT_EQ(mapping.m_size, 12u);
    // The buffer holds cluster bytes 4 to 15 and the mapping starts 4 bytes into it, at cluster
    // byte 8, which leaves 8 bytes to compare.
    EXPECT_EQ(memcmp(mapping.m_data, cluster.data() + 8, 8), 0);
    EXPECT_EQ(block.unmapBuffer(0), PE_OK);
}

TEST_F(DataBlockD3D11Test, BindMakesOneDynamicBufferPerEntry)
{
    PDataBlock vertices;
    vertices.m_stride = 16;
    vertices.m_dataSize = 64;
    // The entry count is set before bind, because bind makes a buffer for each entry that exists
    // at that time.
    ASSERT_EQ(vertices.resizeBuffers(3), PE_OK);
    ASSERT_EQ(vertices.bind(), PE_OK);
    PIndexDataBlock indices;
    indices.m_dataSize = 24;
    ASSERT_EQ(indices.resizeBuffers(3), PE_OK);
    ASSERT_EQ(indices.bind(), PE_OK);
    for (uint32_t i = 0; i < 3; ++i) {
        const BufferDesc vertexDesc = describeBuffer(vertices.m_buffers[i].m_buffer);
        // One element more than the data.
        EXPECT_EQ(vertexDesc.m_byteWidth, 80u);
        EXPECT_EQ(vertexDesc.m_usage, kUsageDynamic);
        EXPECT_EQ(vertexDesc.m_bindFlags, kBindVertexBuffer);
        EXPECT_EQ(vertexDesc.m_cpuAccessFlags, kCpuWrite);
        const BufferDesc indexDesc = describeBuffer(indices.m_buffers[i].m_buffer);
        EXPECT_EQ(indexDesc.m_byteWidth, 24u);
        EXPECT_EQ(indexDesc.m_bindFlags, kBindIndexBuffer);
        // Dynamic buffers have no view.
        EXPECT_EQ(vertices.getView(i), nullptr);
    }

    // The processor writes entry 1 directly; it reads back through staging.
    const std::vector<uint8_t> written = pattern(64, 3);
    PDataBlockMapping mapping;
    ASSERT_EQ(vertices.mapBufferForWrite(1, mapping), PE_OK);
    EXPECT_EQ(mapping.m_size, 64u);
    memcpy(mapping.m_data, written.data(), written.size());
    EXPECT_EQ(vertices.unmapWrittenBuffer(1), PE_OK);
    // Writing a dynamic buffer needs no staging copy, so none exists until the entry is first
    // mapped for reading.
    EXPECT_EQ(vertices.m_buffers[1].m_stagingBuffer, nullptr);
    std::vector<uint8_t> read;
    ASSERT_EQ(readBuffer(vertices.m_buffers[1].m_buffer, read), PE_OK);
    // Only the first 64 of the 80 bytes were written; the contents of the extra element are not
    // compared.
    EXPECT_EQ(std::vector<uint8_t>(read.begin(), read.begin() + 64), written);

    // Read and write of one dynamic entry: its old bytes through staging, the buffer discarded.
    PDataBlockMapping readMapping;
    PDataBlockMapping writeMapping;
    ASSERT_EQ(vertices.mapBuffers(1, readMapping, 1, writeMapping), PE_OK);
    // A dynamic buffer cannot be read by the processor, so the two mappings of entry 1 lie in
    // different memory. The old bytes have to reach staging before the discard, which gives up the
    // buffer's contents.
    EXPECT_NE(readMapping.m_data, writeMapping.m_data);
    EXPECT_EQ(bytesOf(readMapping), written);
    const std::vector<uint8_t> rewritten = pattern(64, 200);
    memcpy(writeMapping.m_data, rewritten.data(), rewritten.size());
    EXPECT_EQ(vertices.unmapBuffers(1, 1), PE_OK);
    ASSERT_EQ(readBuffer(vertices.m_buffers[1].m_buffer, read), PE_OK);
    EXPECT_EQ(std::vector<uint8_t>(read.begin(), read.begin() + 64), rewritten);

    // An index block writes its buffer itself.
    ASSERT_EQ(indices.mapBufferForWrite(2, mapping), PE_OK);
    memset(mapping.m_data, 0x5A, mapping.m_size);
    EXPECT_EQ(indices.unmapWrittenBuffer(2), PE_OK);
    ASSERT_EQ(readBuffer(indices.m_buffers[2].m_buffer, read), PE_OK);
    EXPECT_EQ(read, std::vector<uint8_t>(24, 0x5A));

    // Reading the current entry: the one the block's current buffer names, for either kind.
    vertices.m_currentBuffer = 1;
    ASSERT_EQ(vertices.mapForRead(mapping), PE_OK);
    EXPECT_EQ(bytesOf(mapping), rewritten);
    EXPECT_EQ(vertices.unmapBuffer(1), PE_OK);
    indices.m_currentBuffer = 2;
    ASSERT_EQ(indices.mapForRead(mapping), PE_OK);
    EXPECT_EQ(bytesOf(mapping), std::vector<uint8_t>(24, 0x5A));
    EXPECT_EQ(indices.unmapBuffer(2), PE_OK);
    // Entries run from 0 to 2, so 3 is the first index past the end; it is answered with an error
    // instead of being used.
    indices.m_currentBuffer = 3;
    EXPECT_EQ(indices.mapForRead(mapping), PE_NULL_POINTER);
}

TEST_F(DataBlockD3D11Test, BufferCountsChangeOnUnboundBlocks)
{
    PDataBlock block;
    block.m_dataSize = 16;
    block.m_stride = 4;
    // A count of zero is raised to one, so a block keeps at least one entry.
    ASSERT_EQ(block.resizeBuffers(0), PE_OK);
    EXPECT_EQ(block.getBufferCount(), 1u);
    ASSERT_EQ(block.resizeBuffers(2), PE_OK);
    ASSERT_EQ(block.bind(), PE_OK);
    // A mark that a newly made entry would not carry, used to recognise entry 1 after the resize.
    block.m_buffers[1].m_useCount = -1;
    // Resizing a bound block unbinds it; kept entries stay, new ones are zero.
    ASSERT_EQ(block.resizeBuffers(4), PE_OK);
    EXPECT_FALSE(block.isBound());
    ASSERT_EQ(block.getBufferCount(), 4u);
    EXPECT_EQ(block.m_buffers[0].m_buffer, nullptr);
    EXPECT_EQ(block.m_buffers[1].m_useCount, -1);
    EXPECT_EQ(block.m_buffers[3].m_useCount, 0);
    ASSERT_EQ(block.resizeBuffers(1), PE_OK);
    EXPECT_EQ(block.getBufferCount(), 1u);
}

TEST_F(DataBlockD3D11Test, EmptyAndUnboundBlocksWarnAndChangeNothing)
{
    // Created before the first call so that it receives all the lines reported from there on.
    CapturingSink sink;
    PDataBlock vertices;
    PIndexDataBlock indices;
    // A size of zero is no error: bind warns, returns OK and leaves the block unbound, which is
    // why the unbind calls below warn as well.
    EXPECT_EQ(vertices.bind(), PE_OK);
    EXPECT_EQ(indices.bind(), PE_OK);
    EXPECT_FALSE(vertices.isBound());
    EXPECT_EQ(vertices.m_buffers[0].m_buffer, nullptr);
    EXPECT_EQ(vertices.unbind(), PE_OK);
    EXPECT_EQ(indices.unbind(), PE_OK);
    EXPECT_EQ(vertices.unbindIfBound(), PE_OK);
    // Cluster data of no bytes makes nothing either, silently.
    EXPECT_EQ(vertices.createPlatformData(nullptr), PE_OK);
    EXPECT_FALSE(vertices.isBound());
    // Lines come in call order: two binds, then two unbinds. unbindIfBound and createPlatformData
    // add none, so the exact count also proves them silent.
    const std::vector<ReportedLine> expected = {
        {1, "Binding 0-sized data block has no effect. No D3D11 buffers were created."},
        {1, "Binding 0-sized index data block has no effect. No D3D11 buffers were created."},
        {1, "Trying to unbind a data block which is not currently bound. Operation has no effect."},
        {1, "Trying to unbind an index data block which is not currently bound. Operation has no effect."},
    };
    // ASSERT, because the loop indexes the captured lines by the expected count and would read
    // past the end of a shorter list.
    ASSERT_EQ(sink.m_lines.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(sink.m_lines[i].channel, expected[i].channel);
        EXPECT_EQ(sink.m_lines[i].text, expected[i].text);
    }

    // An entry without buffer cannot be mapped; ending its access is harmless.
    PDataBlockMapping mapping;
    EXPECT_EQ(vertices.mapBufferForRead(0, mapping), PE_NULL_POINTER);
    EXPECT_EQ(vertices.mapForRead(mapping), PE_NULL_POINTER);
    EXPECT_EQ(vertices.mapBufferForWrite(0, mapping), PE_NULL_POINTER);
    EXPECT_EQ(vertices.unmapBuffer(0), PE_OK);
    EXPECT_EQ(vertices.unmapWrittenBuffer(0), PE_OK);
    void* out = &mapping;
    // The free function answers a null buffer with the same code that the block's mapping methods
    // give for an entry without one.
    EXPECT_EQ(mapD3D11Buffer(&out, nullptr, 2), PE_NULL_POINTER);
}

} // namespace
} // namespace Plinth::Testing
