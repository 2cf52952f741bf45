/*
 * Checks constant, structured and indirect-argument buffers by making them on a Direct3D 11 device
 * and reading the device's memory back. Most processor writes take separate steps: a map hands out
 * a copy in main memory, a commit marks or records it, and an upload moves it to the device
 * buffer, so the tests look at the device's contents between steps. Where a command's effect
 * matters, it is run through the back end's handler table; where the returned code matters, the
 * context is called directly. Expected descriptions are compared with what the device reports
 * about the finished buffers and views.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/d3d11/PD3D11CommandTable.h"
#include "engine/d3d11/PD3D11Context.h"
#include "engine/d3d11/tests/ResourceTestCalls.h"
#include "engine/d3d11/testsupport/D3D11TestEnvironment.h"
#include "engine/device/PD3D11ContextLock.h"
#include "engine/rendering/renderer/PRendererBase.h"
#include "engine/rendering/resources/PConstantBuffer.h"
#include "engine/rendering/resources/PIndirectArgsBuffer.h"
#include "engine/rendering/resources/PStructuredBuffer.h"
#include "engine/testsupport/CapturingSink.h"

namespace Plinth::Testing {
namespace {

using namespace PRendering;

// Direct3D's numbers that the checks read.
constexpr uint32_t kUsageDefault = 0;
constexpr uint32_t kUsageImmutable = 1;
constexpr uint32_t kUsageDynamic = 2;
constexpr uint32_t kBindConstantBuffer = 0x4;
constexpr uint32_t kBindShaderResource = 0x8;
constexpr uint32_t kBindUnorderedAccess = 0x80;
constexpr uint32_t kCpuWrite = 0x10000;
constexpr uint32_t kAllowRawViews = 0x20;
constexpr uint32_t kStructured = 0x40;
constexpr uint32_t kDrawIndirectArgs = 0x10;
constexpr uint32_t kFormatR32Typeless = 39;
constexpr uint32_t kSrvBufferEx = 11;
// This one is compared with a view's dimension and the three below it with a view's flags, so the
// value 1 appearing twice is no clash.
constexpr uint32_t kUavBuffer = 1;
constexpr uint32_t kUavRaw = 1;
constexpr uint32_t kUavAppend = 2;
constexpr uint32_t kUavCounter = 4;

// A failed read is recorded with EXPECT because gtest's ASSERT cannot be used in a function that
// returns a value. The test then goes on with whatever bytes were filled in, so a comparison after
// it may fail as well.
std::vector<uint8_t> read(ID3D11Buffer* buffer)
{
    std::vector<uint8_t> bytes;
    EXPECT_EQ(readBuffer(buffer, bytes), PE_OK);
    return bytes;
}

// The division drops a tail shorter than a word: 20 bytes give 5 values. Copying the bytes instead
// of casting the pointer keeps clear of alignment and aliasing rules.
std::vector<uint32_t> words(ID3D11Buffer* buffer)
{
    const std::vector<uint8_t> bytes = read(buffer);
    std::vector<uint32_t> values(bytes.size() / 4);
    memcpy(values.data(), bytes.data(), values.size() * 4);
    return values;
}

// gtest makes a new fixture for each test and destroys it after the body's locals are gone, also
// when an ASSERT leaves early. Buffers declared in a test are therefore released while the lock
// below is still held.
class BufferD3D11Test : public ::testing::Test {
protected:
    // Runs one command through the back end's handler for it.
    void execute(PRenderCommandId id, PRenderCommand& command)
    {
        // The id is both stored in the command and used as the index of the handler, so the two
        // cannot disagree, whatever the caller left in the command.
        command.m_id = id;
        getD3D11CommandTable().m_handlers[static_cast<uint32_t>(id)](&getD3D11Context(), command);
    }

    // Held for the whole test, so the helpers and the direct calls on the context take no lock of
    // their own.
    PD3D11ContextLock m_lock;
};

// A size of 20 becomes 32, the next multiple of 16, which Direct3D 11 asks of constant buffers.
TEST_F(BufferD3D11Test, ConstantBuffersRoundUpAndGiveEveryEntryTheInitialData)
{
    // As long as the rounded size, not the 20 bytes asked for: the read-back below expects all 32
    // bytes in every entry, so creation takes that many from the source.
    std::vector<uint8_t> initial(32);
    for (size_t i = 0; i < initial.size(); ++i)
        initial[i] = uint8_t(3 + i);
    PConstantBuffer buffer;
    // The count has to be set before creation; afterwards it is refused until the platform data is
    // released.
    ASSERT_EQ(buffer.setBufferCount(3), PE_OK);
    ASSERT_EQ(buffer.createPlatformData(20, initial.data()), PE_OK);
    EXPECT_EQ(buffer.m_size, 32u);
    for (uint32_t n = 0; n < 3; ++n) {
        const BufferDesc desc = describeBuffer(buffer.getBuffer(n));
        EXPECT_EQ(desc.m_byteWidth, 32u);
        EXPECT_EQ(desc.m_usage, kUsageDynamic);
        EXPECT_EQ(desc.m_bindFlags, kBindConstantBuffer);
        EXPECT_EQ(desc.m_cpuAccessFlags, kCpuWrite);
        EXPECT_EQ(read(buffer.getBuffer(n)), initial) << "entry " << n;
        // One shadow copy per entry, side by side.
        void* copy = nullptr;
        ASSERT_EQ(buffer.mapEntry(n, &copy), PE_OK);
        // The stride is the rounded size: entry 2 starts at byte 64 of the shadow, not at 40.
        EXPECT_EQ(copy, buffer.m_shadow + 32 * n);
    }
    // An index equal to the count gives null, not an error code.
    EXPECT_EQ(buffer.getBuffer(3), nullptr);
}

TEST_F(BufferD3D11Test, AWrittenConstantCopyIsUploadedOnceAfterItsCommit)
{
    PConstantBuffer buffer;
    // The size is set by hand and nothing is created here, which leaves creation to the first map.
    buffer.m_size = 16;
    ASSERT_EQ(buffer.setBufferCount(2), PE_OK);
    void* copy = nullptr;
    // The first map creates the buffer and writes the entry after the one in use.
    ASSERT_EQ(buffer.mapNextBuffer(&copy), PE_OK);
    EXPECT_TRUE(buffer.isCreated());
    EXPECT_EQ(buffer.m_mapped, 1);
    // Entry 0 is in use, so the next one is (0 + 1) % 2 = 1, 16 bytes into the shadow.
    EXPECT_EQ(copy, buffer.m_shadow + 16);
    const std::vector<uint8_t> written = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    memcpy(copy, written.data(), 16);

    // Not committed yet: nothing goes up.
    ASSERT_EQ(buffer.uploadEntry(1), PE_OK);
    // uploadEntry returns PE_OK even when nothing is pending, so only the device's contents tell
    // whether anything was moved.
    EXPECT_NE(read(buffer.getBuffer(1)), written);
    // This commits by entry number what mapNextBuffer handed out; the next test does it through
    // commitNextBuffer.
    ASSERT_EQ(buffer.markBufferUsed(1), PE_OK);
    ASSERT_EQ(buffer.uploadEntry(1), PE_OK);
    EXPECT_EQ(read(buffer.getBuffer(1)), written);
    // Uploaded: a later write of the shadow waits for the next commit.
    memset(copy, 0xee, 16);
    ASSERT_EQ(buffer.uploadEntry(1), PE_OK);
    EXPECT_EQ(read(buffer.getBuffer(1)), written);
}

TEST_F(BufferD3D11Test, ConstantBufferRewritesCycleThroughTheEntriesAfterTheOneInUse)
{
    PConstantBuffer buffer;
    buffer.m_size = 16;
    ASSERT_EQ(buffer.setBufferCount(3), PE_OK);
    // Nothing to commit before creation.
    EXPECT_EQ(buffer.commitNextBuffer(), PE_NOT_INITIALISED);
    EXPECT_EQ(buffer.m_bufferIndex, 0u);
    // Each write goes to (index in use + 1) % 3, starting from 0. The fourth write returns to
    // entry 1, which covers reuse of an entry that has already been uploaded.
    const uint32_t expectedEntries[] = {1, 2, 0, 1};
    for (uint32_t write = 0; write < 4; ++write) {
        void* copy = nullptr;
        ASSERT_EQ(buffer.mapNextBuffer(&copy), PE_OK);
        const uint32_t n = expectedEntries[write];
        EXPECT_EQ(copy, buffer.m_shadow + 16 * n) << "write " << write;
        // Each write has its own fill value. Entry 1 gets 1s on the first write and 4s on the
        // last, so contents left from the earlier round would show.
        const std::vector<uint8_t> bytes(16, uint8_t(write + 1));
        memcpy(copy, bytes.data(), bytes.size());
        ASSERT_EQ(buffer.commitNextBuffer(), PE_OK);
        // The commit moves the index, not the map, and it also ends the mapping. The device buffer
        // is still unchanged here: the entry is only pending until uploadEntry.
        EXPECT_EQ(buffer.m_bufferIndex, n);
        EXPECT_EQ(buffer.m_mapped, 0);
        EXPECT_EQ(buffer.m_platformEntries[n].m_pending, 1);
        ASSERT_EQ(buffer.uploadEntry(n), PE_OK);
        EXPECT_EQ(read(buffer.getBuffer(n)), bytes) << "write " << write;
    }
}

TEST_F(BufferD3D11Test, AStructuredBufferWrittenThroughItsCycleReadsBackItsMatrices)
{
    // One block holds two regions for the renderer: 1,024 bytes first, then room for 16 commands.
    // It must outlive the renderer and the pointer into it below.
    std::vector<uint8_t> block(16 * 64 + 16 * sizeof(PRenderCommand));
    PRendererBase renderer(&getD3D11Context());
    renderer.initializeCommandBuffer(block.data(), 16 * 64, block.data() + 16 * 64, 16 * sizeof(PRenderCommand), 1);
    // Points at the first command slot. Reading the commit's command there works because nothing
    // else is recorded on this renderer before it.
    auto* queued = reinterpret_cast<PRenderCommand*>(block.data() + 16 * 64);

    // Two bone matrices, 64 bytes each.
    PStructuredBuffer bones;
    bones.m_elementCount = 2;
    bones.m_elementSize = 64;
    bones.m_flags = PStructuredBuffer::kCpuWritable;
    void* copy = nullptr;
    ASSERT_EQ(bones.mapNextBuffer(&copy), PE_OK);
    EXPECT_TRUE(bones.isCreated());
    // The state is 2 while mapped for writing and goes back to 0 once a commit has been accepted.
    EXPECT_EQ(bones.m_mappingState, 2u);
    // One entry on this back end: the next entry is entry 0 again.
    EXPECT_EQ(copy, bones.getEntry(0)->m_cpuCopy);
    std::vector<float> matrices(32);
    for (uint32_t i = 0; i < matrices.size(); ++i)
        matrices[i] = 0.5f * float(i) - 3.0f;
    memcpy(copy, matrices.data(), 128);
    ASSERT_EQ(bones.commitNextBuffer(renderer), PE_OK);
    EXPECT_EQ(bones.m_bufferIndex, 0u);
    EXPECT_EQ(bones.m_mappingState, 0u);
    ASSERT_EQ(queued->m_id, PRenderCommandId::CommitStructuredBuffer);
    EXPECT_EQ(queued->m_structuredBuffer.m_buffer, &bones);
    EXPECT_EQ(queued->m_structuredBuffer.m_entry, 0u);
    // The commit only recorded a command, and running it by hand takes the render thread's part.
    // The command names the buffer by address, so the buffer has to live until it is executed.
    execute(PRenderCommandId::CommitStructuredBuffer, *queued);
    const std::vector<uint8_t> bytes = read(bones.getEntry(0)->m_buffer);
    ASSERT_EQ(bytes.size(), 128u);
    std::vector<float> readBack(32);
    memcpy(readBack.data(), bytes.data(), 128);
    EXPECT_EQ(readBack, matrices);

    // A renderer that takes no more commands refuses the upload; the buffer stays mapped.
    renderer.finishRecording();
    // Mapping needs no renderer, so it still succeeds after recording has finished; only the
    // commit, which has to record a command, fails.
    ASSERT_EQ(bones.mapNextBuffer(&copy), PE_OK);
    EXPECT_EQ(bones.commitNextBuffer(renderer), PE_OUT_OF_MEMORY);
    EXPECT_EQ(bones.m_mappingState, 2u);
    EXPECT_EQ(bones.m_bufferIndex, 0u);
}

TEST_F(BufferD3D11Test, AStructuredBufferIsMappedInPlaceOrThroughItsStagingBuffer)
{
    // Six elements of 16 bytes. As 5 is odd, i * 5 + 1 gives 96 different values even after
    // wrapping (i = 51 gives 0), so shifted or swapped bytes would be noticed.
    std::vector<uint8_t> bytes(96);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 5 + 1);
    const std::string warning = "Performance warning: mapping buffer that was not created with "
                                "D3D11_CPU_ACCESS_WRITE flag specified - main memory buffer will be allocated.\n";

    // A buffer shaders write: both ways go through one staging buffer, made on first need.
    PStructuredBuffer shaderWritten;
    ASSERT_EQ(shaderWritten.createPlatformData(6, 16, 0, nullptr), PE_OK);
    // A reference, so that the staging buffer which mapWrite makes later is seen through it.
    PStructuredBufferEntryD3D11& entry = *shaderWritten.getEntry(0);
    void* mapped = nullptr;
    // The buffer exists already, but unmapping before any map is refused all the same.
    EXPECT_EQ(shaderWritten.unmapWrite(0), PE_NOT_INITIALISED);
    EXPECT_EQ(shaderWritten.unmapRead(0), PE_NOT_INITIALISED);
    {
        // The sink lives only in this block, so the second half of the test starts with one that
        // has no lines.
        CapturingSink sink;
        ASSERT_EQ(shaderWritten.mapWrite(0, &mapped), PE_OK);
        ASSERT_EQ(sink.m_lines.size(), 1u);
        EXPECT_EQ(sink.m_lines[0].text, warning);
    }
    // Kept to compare after mapRead: the same pointer there shows that reading reuses the staging
    // buffer made for writing.
    ID3D11Buffer* staging = entry.m_stagingBuffer;
    ASSERT_NE(staging, nullptr);
    memcpy(mapped, bytes.data(), bytes.size());
    // The bytes written to the staging buffer reach the real buffer with the unmap, so the
    // read-back comes after it.
    ASSERT_EQ(shaderWritten.unmapWrite(0), PE_OK);
    EXPECT_EQ(read(entry.m_buffer), bytes);
    ASSERT_EQ(shaderWritten.mapRead(0, &mapped), PE_OK);
    EXPECT_EQ(entry.m_stagingBuffer, staging);
    EXPECT_EQ(std::vector<uint8_t>(static_cast<uint8_t*>(mapped), static_cast<uint8_t*>(mapped) + 96), bytes);
    EXPECT_EQ(shaderWritten.unmapRead(0), PE_OK);

    // A processor-written buffer is written in place, without warning or staging buffer.
    PStructuredBuffer dynamic;
    ASSERT_EQ(dynamic.createPlatformData(6, 16, PStructuredBuffer::kCpuWritable, nullptr), PE_OK);
    CapturingSink sink;
    ASSERT_EQ(dynamic.mapWrite(0, &mapped), PE_OK);
    memcpy(mapped, bytes.data(), bytes.size());
    ASSERT_EQ(dynamic.unmapWrite(0), PE_OK);
    EXPECT_TRUE(sink.m_lines.empty());
    EXPECT_EQ(dynamic.getEntry(0)->m_stagingBuffer, nullptr);
    EXPECT_EQ(read(dynamic.getEntry(0)->m_buffer), bytes);

    // Entries are checked first.
    PStructuredBuffer uncreated;
    // There is one entry, so 1 is the first index out of range. A buffer not yet created answers
    // PE_NOT_INITIALISED even for entry 0.
    EXPECT_EQ(dynamic.mapWrite(1, &mapped), PE_OUT_OF_RANGE);
    EXPECT_EQ(dynamic.mapRead(1, &mapped), PE_OUT_OF_RANGE);
    EXPECT_EQ(uncreated.mapWrite(0, &mapped), PE_NOT_INITIALISED);
    EXPECT_EQ(uncreated.mapRead(0, &mapped), PE_NOT_INITIALISED);
}

TEST_F(BufferD3D11Test, ConstantBufferEntriesAreCheckedAndCountsOnlyChangeBeforeCreation)
{
    PConstantBuffer buffer;
    void* copy = nullptr;
    EXPECT_EQ(buffer.mapEntry(0, &copy), PE_NOT_INITIALISED);
    EXPECT_EQ(buffer.markBufferUsed(0), PE_NOT_INITIALISED);
    buffer.m_size = 48;
    // No count was set, so one entry is made and index 1 is already out of range below.
    ASSERT_EQ(buffer.ensureCreated(), PE_OK);
    EXPECT_EQ(buffer.mapEntry(1, &copy), PE_OUT_OF_RANGE);
    EXPECT_EQ(buffer.markBufferUsed(1), PE_OUT_OF_RANGE);
    EXPECT_EQ(buffer.uploadEntry(1), PE_OUT_OF_RANGE);
    EXPECT_EQ(buffer.setBufferCount(2), PE_ALREADY_SET);
    // With a single entry the next copy is the one in use.
    ASSERT_EQ(buffer.mapNextBuffer(&copy), PE_OK);
    EXPECT_EQ(copy, buffer.m_shadow);

    // Releasing drops the buffers and the shadow but keeps the size, and it opens the count to
    // change again. That is why recreate can then make two entries without being told the size.
    ASSERT_EQ(buffer.releasePlatformData(), PE_OK);
    EXPECT_FALSE(buffer.isCreated());
    EXPECT_EQ(buffer.getBuffer(0), nullptr);
    EXPECT_EQ(buffer.m_shadow, nullptr);
    ASSERT_EQ(buffer.setBufferCount(2), PE_OK);
    ASSERT_EQ(buffer.recreate(), PE_OK);
    EXPECT_NE(buffer.getBuffer(1), nullptr);
}

TEST_F(BufferD3D11Test, MappingABufferWithoutProcessorWritesWarns)
{
    PConstantBuffer buffer;
    buffer.m_size = 16;
    ASSERT_EQ(buffer.ensureCreated(), PE_OK);
    CapturingSink sink;
    void* copy = nullptr;
    ASSERT_EQ(buffer.mapEntry(0, &copy), PE_OK);
    EXPECT_TRUE(sink.m_lines.empty());
    // The mapping check looks at this stored description, so changing it by hand is enough to
    // reach the warning; the device's buffer stays as it was made. The map still succeeds, as the
    // warning is not an error.
    buffer.m_d3dDesc.CPUAccessFlags = 0;
    ASSERT_EQ(buffer.mapEntry(0, &copy), PE_OK);
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].channel, 1);
    EXPECT_EQ(sink.m_lines[0].text, "Performance warning: mapping buffer that was not created with D3D11_CPU_ACCESS_WRITE "
                               "flag specified - main memory buffer will be allocated.\n");
}

TEST_F(BufferD3D11Test, StructuredBuffersAreMadeForHowTheyAreWritten)
{
    const std::vector<uint8_t> data(64, 0x5a);
    // The flags and withData are what goes into creation; the four fields after them are what is
    // expected of the result.
    struct Case {
        const char* name;
        uint32_t flags;
        bool withData;
        uint32_t usage;
        uint32_t bindFlags;
        uint32_t cpuAccess;
        // Compared only in cases that have an unordered view; elsewhere the 0 is a filler.
        uint32_t unorderedFlags;
    };
    // Flags 0 give a default buffer without data but an immutable one with it, which shaders
    // cannot write. Adding 8 to the data keeps default usage and the unordered view, so the buffer
    // can still be cleared or copied into.
    const Case cases[] = {
        {"written by shaders", 0, false, kUsageDefault, kBindShaderResource | kBindUnorderedAccess, 0, 0},
        {"hidden counter", 2, false, kUsageDefault, kBindShaderResource | kBindUnorderedAccess, 0, kUavCounter},
        {"append", 4, false, kUsageDefault, kBindShaderResource | kBindUnorderedAccess, 0, kUavAppend},
        {"from data", 0, true, kUsageImmutable, kBindShaderResource, 0, 0},
        {"clearable from data", 8, true, kUsageDefault, kBindShaderResource | kBindUnorderedAccess, 0, 0},
        {"processor-written", 1, false, kUsageDynamic, kBindShaderResource, kCpuWrite, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PStructuredBuffer buffer;
        ASSERT_EQ(buffer.createPlatformData(4, 16, c.flags, c.withData ? data.data() : nullptr), PE_OK);
        const PStructuredBufferEntryD3D11& entry = *buffer.getEntry(0);
        const BufferDesc desc = describeBuffer(entry.m_buffer);
        // Four elements of 16 bytes, the same 64 bytes that the source data holds.
        EXPECT_EQ(desc.m_byteWidth, 64u);
        EXPECT_EQ(desc.m_usage, c.usage);
        EXPECT_EQ(desc.m_bindFlags, c.bindFlags);
        EXPECT_EQ(desc.m_cpuAccessFlags, c.cpuAccess);
        EXPECT_EQ(desc.m_miscFlags, kStructured);
        EXPECT_EQ(buffer.m_d3dDesc.StructureByteStride, 16u);
        ASSERT_NE(entry.m_shaderView, nullptr);
        // Bit 1 of the flags alone decides whether an entry has a processor copy.
        EXPECT_EQ(entry.m_cpuCopy != nullptr, (c.flags & 1) != 0);
        ASSERT_EQ(entry.m_unorderedView != nullptr, (c.bindFlags & kBindUnorderedAccess) != 0);
        if (entry.m_unorderedView) {
            const BufferViewDesc view = describeBufferView(entry.m_unorderedView);
            EXPECT_EQ(view.m_elementCount, 4u);
            EXPECT_EQ(view.m_flags, c.unorderedFlags);
        }
        if (c.withData) {
            EXPECT_EQ(read(entry.m_buffer), data);
        }
    }
}

TEST_F(BufferD3D11Test, RawStructuredBuffersAreSeenAsWords)
{
    PStructuredBuffer buffer;
    ASSERT_EQ(buffer.createPlatformData(10, 16, 0x10, nullptr), PE_OK);
    const PStructuredBufferEntryD3D11& entry = *buffer.getEntry(0);
    // The raw flag replaces the structured one: Direct3D 11 does not allow both on one buffer. Raw
    // views must use the R32 typeless format, so they count 4-byte words: 10 elements of 16 bytes
    // are 40 words.
    EXPECT_EQ(describeBuffer(entry.m_buffer).m_miscFlags, kAllowRawViews);
    const BufferViewDesc shader = describeBufferView(entry.m_shaderView);
    EXPECT_EQ(shader.m_dimension, kSrvBufferEx);
    EXPECT_EQ(shader.m_format, kFormatR32Typeless);
    EXPECT_EQ(shader.m_elementCount, 40u);
    const BufferViewDesc unordered = describeBufferView(entry.m_unorderedView);
    EXPECT_EQ(unordered.m_dimension, kUavBuffer);
    EXPECT_EQ(unordered.m_format, kFormatR32Typeless);
    EXPECT_EQ(unordered.m_elementCount, 40u);
    EXPECT_EQ(unordered.m_flags, kUavRaw);

    ASSERT_EQ(buffer.releasePlatformData(), PE_OK);
    // The entry itself outlasts the release with its pointers cleared, so the reference taken
    // above can be used again after the buffer is remade.
    EXPECT_EQ(entry.m_buffer, nullptr);
    EXPECT_EQ(entry.m_unorderedView, nullptr);
    // Made again from the fields it keeps.
    ASSERT_EQ(buffer.ensureCreated(), PE_OK);
    EXPECT_EQ(describeBufferView(entry.m_shaderView).m_elementCount, 40u);
}

TEST_F(BufferD3D11Test, StructuredBufferCommandsClearCountAndUpload)
{
    PStructuredBuffer counted;
    ASSERT_EQ(counted.createPlatformData(8, 4, 2, nullptr), PE_OK);
    // Five words, one more than the copy moves, so that the last shows where it stops.
    const std::vector<uint32_t> start = {9, 9, 9, 9, 9};
    PStructuredBuffer arguments;
    // Flag 8 keeps the buffer from becoming immutable although it is made from data; an immutable
    // buffer could not be copied into.
    ASSERT_EQ(arguments.createPlatformData(5, 4, 8, start.data()), PE_OK);

    PRenderCommand command = {};
    // The fields are the buffer, a value and the entry. The value is the fill word for a clear and
    // the new count for the counter command.
    command.m_structuredBuffer = {&counted, 0xabcd, 0};
    execute(PRenderCommandId::ClearStructuredBuffer, command);
    EXPECT_EQ(words(counted.getEntry(0)->m_buffer), std::vector<uint32_t>(8, 0xabcd));

    command.m_structuredBuffer = {&counted, 7, 0};
    execute(PRenderCommandId::SetStructuredBufferCounter, command);
    // The command names the counted source first and the destination second, the reverse of the
    // context's copyStructureCount, which takes the destination first.
    command.m_copyStructureCount = {&counted, &arguments};
    execute(PRenderCommandId::CopyStructureCount, command);
    const std::vector<uint32_t> copied = words(arguments.getEntry(0)->m_buffer);
    ASSERT_EQ(copied.size(), 5u);
    EXPECT_EQ(copied[0], 7u);
    // Only the argument buffer's 16 bytes are copied.
    EXPECT_EQ(copied[4], 9u);

    PStructuredBuffer written;
    ASSERT_EQ(written.createPlatformData(2, 8, 1, nullptr), PE_OK);
    void* copy = nullptr;
    // Fetches the copy without mapping or committing, so the upload below is tested by the command
    // alone.
    ASSERT_EQ(written.getCpuCopy(0, &copy), PE_OK);
    const std::vector<uint8_t> bytes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    memcpy(copy, bytes.data(), bytes.size());
    command.m_structuredBuffer = {&written, 0, 0};
    execute(PRenderCommandId::CommitStructuredBuffer, command);
    EXPECT_EQ(read(written.getEntry(0)->m_buffer), bytes);
}

TEST_F(BufferD3D11Test, StructuredBufferCommandsRefuseWhatTheyCannotUse)
{
    // Called directly, since the tests need the result code of each refusal.
    PD3D11Context& context = getD3D11Context();
    PStructuredBuffer counted;
    ASSERT_EQ(counted.createPlatformData(8, 4, 2, nullptr), PE_OK);
    PStructuredBuffer plain;
    ASSERT_EQ(plain.createPlatformData(8, 4, 0, nullptr), PE_OK);
    PStructuredBuffer readOnly;
    const std::vector<uint32_t> data(8);
    ASSERT_EQ(readOnly.createPlatformData(8, 4, 0, data.data()), PE_OK);
    PStructuredBuffer arguments;
    ASSERT_EQ(arguments.createPlatformData(4, 4, 8, data.data()), PE_OK);
    PStructuredBuffer shortArguments;
    ASSERT_EQ(shortArguments.createPlatformData(3, 4, 8, data.data()), PE_OK);
    PStructuredBuffer wideArguments;
    ASSERT_EQ(wideArguments.createPlatformData(4, 8, 8, data.data()), PE_OK);

    // Made from data without flag 8, this buffer has no unordered view, and both clearing and
    // setting a counter need one.
    EXPECT_EQ(context.clearStructuredBuffer(readOnly, 1, 0), PE_INVALID_ARGUMENT);
    EXPECT_EQ(context.clearStructuredBuffer(counted, 1, 1), PE_INVALID_ARGUMENT);
    EXPECT_EQ(context.setStructuredBufferCounter(readOnly, 1, 0), PE_INVALID_ARGUMENT);
    // A buffer without a processor copy has nothing to upload.
    EXPECT_EQ(context.uploadStructuredBuffer(plain, 0), PE_INVALID_ARGUMENT);
    EXPECT_EQ(context.uploadStructuredBuffer(counted, 1), PE_INVALID_ARGUMENT);
    // The source has no hidden counter to copy from.
    EXPECT_EQ(context.copyStructureCount(arguments, plain), PE_INVALID_ARGUMENT);
    EXPECT_EQ(context.copyStructureCount(counted, counted), PE_INVALID_ARGUMENT);
    // Three words are 12 bytes, short of the 16 that are copied. The wide buffer has 32 bytes but
    // is refused for its 8-byte elements.
    EXPECT_EQ(context.copyStructureCount(shortArguments, counted), PE_INVALID_ARGUMENT);
    EXPECT_EQ(context.copyStructureCount(wideArguments, counted), PE_INVALID_ARGUMENT);
    // The same destination and source succeed together, so the refusals above come from the part
    // that was swapped in.
    EXPECT_EQ(context.copyStructureCount(arguments, counted), PE_OK);
}

TEST_F(BufferD3D11Test, IndirectArgumentsReachTheArgumentBufferOnceAfterAWrite)
{
    PIndirectArgsBuffer buffer;
    const std::vector<uint32_t> values = {36, 2, 0, 0, 1};
    // Kind 2 has five values, hence 20 bytes in both buffers and five words in the raw view.
    ASSERT_EQ(buffer.createPlatformData(2, values.data()), PE_OK);
    EXPECT_EQ(buffer.m_argumentKind, 2u);
    const BufferDesc arguments = describeBuffer(buffer.m_argsBuffer);
    EXPECT_EQ(arguments.m_byteWidth, 20u);
    EXPECT_EQ(arguments.m_bindFlags, kBindShaderResource);
    EXPECT_EQ(arguments.m_miscFlags, kDrawIndirectArgs | kAllowRawViews);
    const BufferDesc write = describeBuffer(buffer.m_writeBuffer);
    EXPECT_EQ(write.m_byteWidth, 20u);
    EXPECT_EQ(write.m_bindFlags, kBindShaderResource | kBindUnorderedAccess);
    const BufferViewDesc view = describeBufferView(buffer.m_unorderedView);
    EXPECT_EQ(view.m_elementCount, 5u);
    EXPECT_EQ(view.m_flags, kUavRaw);

    // Creation fills only the buffer that shaders can write and leaves the argument buffer behind,
    // marked dirty.
    EXPECT_EQ(words(buffer.m_writeBuffer), values);
    EXPECT_NE(words(buffer.m_argsBuffer), values);
    // The getter does work: while the buffer is dirty it copies the written values across and
    // clears the mark. The checks before it read the members directly so as not to set off that
    // copy.
    ASSERT_EQ(buffer.getArgsBuffer(), buffer.m_argsBuffer);
    EXPECT_EQ(words(buffer.m_argsBuffer), values);
    EXPECT_EQ(buffer.m_dirty, 0);
}

TEST_F(BufferD3D11Test, AnIndirectDispatchReadsTheLastWrittenArguments)
{
    PD3D11Context& context = getD3D11Context();
    // Zero groups: the dispatch runs no shader, only the argument hand-over is seen.
    PIndirectArgsBuffer buffer;
    const std::vector<uint32_t> values = {0, 0, 0};
    ASSERT_EQ(buffer.createPlatformData(3, values.data()), PE_OK);
    // The mark has to be set beforehand, or finding it 0 after the dispatch would prove nothing.
    ASSERT_NE(buffer.m_dirty, 0);
    EXPECT_EQ(context.dispatchIndirect(buffer), PE_OK);
    EXPECT_EQ(buffer.m_dirty, 0);
    EXPECT_EQ(words(buffer.m_argsBuffer), values);

    PIndirectArgsBuffer none;
    EXPECT_EQ(context.dispatchIndirect(none), PE_INVALID_ARGUMENT);
}

TEST_F(BufferD3D11Test, IndirectArgumentKindsGiveTheirValueCounts)
{
    // Indexed by kind. 4, 5 and 3 are the numbers of words Direct3D reads for an instanced draw,
    // an indexed instanced draw and a dispatch; kinds 0 and 4, on either side of them, have none.
    const uint32_t expected[] = {0, 4, 5, 3, 0};
    for (uint32_t kind = 0; kind < 5; ++kind)
        EXPECT_EQ(PIndirectArgsBufferD3D11::getValueCount(kind), expected[kind]) << kind;
    PIndirectArgsBuffer dispatch;
    ASSERT_EQ(dispatch.createPlatformData(3, nullptr), PE_OK);
    EXPECT_EQ(describeBuffer(dispatch.m_argsBuffer).m_byteWidth, 12u);
    // Made without values, there is nothing to hand over, so the buffer does not start dirty.
    EXPECT_EQ(dispatch.m_dirty, 0);
    // A kind without values has no buffer to make.
    PIndirectArgsBuffer none;
    EXPECT_EQ(none.createPlatformData(7, nullptr), PE_UNKNOWN_ERROR);
}

} // namespace
} // namespace Plinth::Testing
