/*
 * Checks how captured shader parameters get from a row of bytes into the constants and slots of a
 * pass. A row holds values and records at known offsets, and a location list says, for each group
 * of parameters, which offset goes to which destination. With such a list, copyUniforms fills a
 * program's constant buffer copy and bindStageResources sets a stage's pending views, samplers and
 * constant buffers; bindPassVertexStreams finds its stream records in the row by offset too. The
 * slot range test covers which run of pending slots a commit sends.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/d3d11/PD3D11Context.h"
#include "engine/d3d11/PD3D11PassOperations_local.h"
#include "engine/d3d11/PShaderParameterBinding_local.h"
#include "engine/d3d11/testsupport/D3D11TestEnvironment.h"
#include "engine/d3d11/testsupport/RedTestPass.h"
#include "engine/device/PD3D11ContextLock.h"
#include "engine/geometry/PDataBlock.h"
#include "engine/rendering/effects/PShaderPass.h"
#include "engine/rendering/effects/PShaderProgram.h"
#include "engine/rendering/materials/PParameterBuffer.h"
#include "engine/rendering/materials/PShaderParameterCapture.h"
#include "engine/rendering/renderer/PPassBindingRecord.h"
#include "engine/rendering/renderer/PRenderCommand.h"
#include "engine/rendering/resources/PConstantBuffer.h"
#include "engine/testsupport/CapturingSink.h"

namespace Plinth::Testing {
namespace {

using namespace PRendering;

// A captured parameter row: the buffer header, then bytes that tests fill at known offsets.
struct TestRow : PParameterBufferBase {
    // Tests construct capture records in place in this array, at multiples of 64, so it needs an
    // alignment that suits them.
    alignas(16) uint8_t m_bytes[512] = {};

    // The size includes the header, because offsets are counted from the start of the row and not
    // from m_bytes.
    TestRow() { m_parameterBufferSize = sizeof(TestRow); }
    // The place must lie inside this row; the offset includes the header in front of m_bytes.
    uint16_t offsetOf(const void* place) const
    {
        return static_cast<uint16_t>(static_cast<const uint8_t*>(place) - reinterpret_cast<const uint8_t*>(this));
    }
};

// For uniforms the destination is a byte offset in the constant buffer, and size and type say how
// much to copy and how. For resources the destination is a slot, and the tests pass zero for size
// and type.
PShaderParameterCaptureBufferLocationTypeConstantBuffer location(uint16_t source, uint32_t destination,
                                                                 uint32_t size, uint8_t type)
{
    PShaderParameterCaptureBufferLocationTypeConstantBuffer made;
    made.m_offset = source;
    made.m_constantBufferLocation = destination;
    made.m_size = size;
    made.m_type = type;
    return made;
}

// The locations given all belong to `row`.
void setLocations(PShaderPassParameterLocationTypesConstantBuffer& locations, uint32_t row,
                  const std::vector<PShaderParameterCaptureBufferLocationTypeConstantBuffer>& records)
{
    locations.m_parameterLocations.resize(static_cast<uint32_t>(records.size()));
    for (uint32_t i = 0; i < records.size(); ++i)
        locations.m_parameterLocations[i] = records[i];
    // A group's records are a run in the shared list, given by start and count. This places the
    // run at 0 and does not touch the entries of the other groups.
    locations.m_parameterStart[row] = 0;
    locations.m_parameterCount[row] = static_cast<uint16_t>(records.size());
}

TEST(PD3D11SlotRange, ACommitSendsTheChangedSlotsBetweenTheFirstAndTheLastThatDiffer)
{
    // These are no real objects, just two distinct non-null values for the range to store and
    // compare.
    auto* a = reinterpret_cast<ID3D11ShaderResourceView*>(0x10);
    auto* b = reinterpret_cast<ID3D11ShaderResourceView*>(0x20);
    struct Case {
        const char* name;
        std::vector<std::pair<uint32_t, ID3D11ShaderResourceView*>> writes;
        bool sent;
        uint32_t first;
        uint32_t count;
    };
    // Slots 2 to 9 are bound to `a` before each case.
    const Case cases[] = {
        {"the same view again in slots 3 and 5", {{3, a}, {5, a}}, false, 0, 0},
        {"only slot 5 changed", {{3, a}, {5, b}}, true, 5, 1},
        {"slots 2 and 9 changed around equal slots", {{2, b}, {5, a}, {9, b}}, true, 2, 8},
        {"nothing written", {}, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PD3D11SlotRange<ID3D11ShaderResourceView, 128> range;
        for (uint32_t slot = 2; slot <= 9; ++slot)
            range.setBound(slot, a);
        for (const auto& [slot, view] : c.writes)
            range.setPending(slot, view);
        // Equal slots at the ends are trimmed but those in the middle are sent along. Writes to 3
        // (same) and 5 (new) give first 5 and count 1; changes at 2 and 9 give first 2 and count 9
        // - 2 + 1 = 8, although slot 5 is unchanged.
        uint32_t first = 0;
        uint32_t count = 0;
        ASSERT_EQ(range.takeChanges(first, count), c.sent);
        if (c.sent) {
            EXPECT_EQ(first, c.first);
            EXPECT_EQ(count, c.count);
        }
        // The range is empty afterwards and the bound slots hold what was sent.
        EXPECT_FALSE(range.takeChanges(first, count));
        // Holds for cases that sent nothing too, since the slots written there already had the
        // same view.
        for (const auto& [slot, view] : c.writes)
            EXPECT_EQ(range.m_bound[slot], view);
    }
}

TEST(PShaderParameterBinding, UniformsAreCopiedTransposedByTheirConversionCode)
{
    TestRow row;
    // The row's bytes are filled back to back: two 4 x 4 matrices in 0 to 127, a 4 x 3 matrix in
    // 128 to 175 and six plain bytes from 176. Each matrix element has its own value, so one that
    // lands in the wrong place is noticed.
    float matrices[2][16];
    for (uint32_t i = 0; i < 32; ++i)
        matrices[i / 16][i % 16] = float(i);
    std::memcpy(row.m_bytes, matrices, sizeof(matrices));
    float fourByThree[12];
    for (uint32_t i = 0; i < 12; ++i)
        fourByThree[i] = float(100 + i);
    std::memcpy(row.m_bytes + 128, fourByThree, sizeof(fourByThree));
    const uint8_t plain[6] = {1, 2, 3, 4, 5, 6};
    std::memcpy(row.m_bytes + 176, plain, sizeof(plain));
    const PParameterRow data{reinterpret_cast<const uint8_t*>(&row), row.m_parameterBufferSize};

    // Builds the expected result: the element in row 0, column 1, at index 1 of the source, moves
    // to index 4.
    auto transposed4x4 = [](const float* m) {
        std::vector<float> out(16);
        for (uint32_t r = 0; r < 4; ++r)
            for (uint32_t c = 0; c < 4; ++c)
                out[c * 4 + r] = m[r * 4 + c];
        return out;
    };
    // Copies out of the program's buffer by byte offset, while the count is in floats.
    auto floatsAt = [](const PShaderProgramD3D11& program, uint32_t offset, uint32_t count) {
        std::vector<float> out(count);
        std::memcpy(out.data(), program.m_constantBufferCopy.getElements() + offset, count * sizeof(float));
        return out;
    };

    PShaderVertexProgram program(nullptr);
    program.m_constantBufferSize = 256;
    program.m_constantBufferCopy.resize(256);
    std::memset(program.m_constantBufferCopy.getElements(), 0, 256);
    PShaderPassParameterLocationTypesConstantBuffer locations;
    // Code '1' transposes 4 x 4 matrices, as many as the size holds: 128 / 64 = 2. Code '0'
    // transposes the 48 bytes of a 4 x 3 matrix, and the bytes given 'x' arrive unchanged. The
    // last record's destination, 256, equals the buffer size, so not one byte of it would fit.
    setLocations(locations, PPassBinding::Instance,
                 {location(row.offsetOf(row.m_bytes), 0, 128, '1'), location(row.offsetOf(row.m_bytes + 128), 128, 48, '0'),
                  location(row.offsetOf(row.m_bytes + 176), 200, 6, 'x'),
                  // Past the program's buffer: skipped.
                  location(row.offsetOf(row.m_bytes), 256, 16, 'x')});
    copyUniforms(program, data, locations, PPassBinding::Instance);

    EXPECT_EQ(floatsAt(program, 0, 16), transposed4x4(matrices[0]));
    EXPECT_EQ(floatsAt(program, 64, 16), transposed4x4(matrices[1]));
    // A 4 x 3 matrix (four rows of three) becomes three rows of four.
    const std::vector<float> threeRows = {100, 103, 106, 109, 101, 104, 107, 110, 102, 105, 108, 111};
    // The first row written is 100, 103, 106, 109: the first column of the source, which is every
    // third float.
    EXPECT_EQ(floatsAt(program, 128, 12), threeRows);
    EXPECT_EQ(std::memcmp(program.m_constantBufferCopy.getElements() + 200, plain, sizeof(plain)), 0);

    // Rows of other groups are not this row's.
    std::memset(program.m_constantBufferCopy.getElements(), 0, 256);
    // The records were filed under Instance, so a call for Material must leave the cleared buffer
    // at zero.
    copyUniforms(program, data, locations, PPassBinding::Material);
    EXPECT_EQ(floatsAt(program, 0, 16), std::vector<float>(16, 0.0f));

    // A run ends at a matrix whose first word is all ones: the first matrix alone is written.
    const uint32_t allOnes = 0xffffffff;
    // Byte 64 is the first word of the second matrix. The buffer is still zero from the clear
    // above, so zeros at 64 after the copy mean that this matrix was not written.
    std::memcpy(row.m_bytes + 64, &allOnes, sizeof(allOnes));
    copyUniforms(program, data, locations, PPassBinding::Instance);
    EXPECT_EQ(floatsAt(program, 0, 16), transposed4x4(matrices[0]));
    EXPECT_EQ(floatsAt(program, 64, 16), std::vector<float>(16, 0.0f));
}

TEST(PShaderParameterBinding, ACopyLongerThanTheProgramsBufferOrTheRowStopsAtTheirEnds)
{
    TestRow row;
    std::memset(row.m_bytes, 0xab, sizeof(row.m_bytes));
    const PParameterRow data{reinterpret_cast<const uint8_t*>(&row), row.m_parameterBufferSize};
    PShaderVertexProgram program(nullptr);
    // The allocation is 8 bytes longer than the declared size, so bytes 32 to 39 would show a
    // write that ran past the declared end.
    program.m_constantBufferSize = 32;
    program.m_constantBufferCopy.resize(40);
    std::memset(program.m_constantBufferCopy.getElements(), 0, 40);
    PShaderPassParameterLocationTypesConstantBuffer locations;
    // Asks for 4096 bytes, more than either side has left. The smaller remainder decides, min(32 -
    // 16, 512 - 500) = 12, so bytes 16 to 27 are written.
    setLocations(locations, PPassBinding::SceneWide,
                 {location(row.offsetOf(row.m_bytes + 500), 16, 4096, 'x')});
    copyUniforms(program, data, locations, PPassBinding::SceneWide);
    const uint8_t* copy = program.m_constantBufferCopy.getElements();
    // The row has 12 bytes from the source on, the buffer 16 from the destination.
    for (uint32_t i = 0; i < 40; ++i)
        EXPECT_EQ(copy[i], (i >= 16 && i < 28) ? 0xab : 0) << i;
}

TEST(PShaderParameterBinding, ResourcesBecomeTheStagesPendingSlotsAndUnbindingEmptiesThem)
{
    TestRow row;
    // The records are built inside the row itself, 64 bytes apart, so that a location can reach
    // each one by its offset.
    auto* texture = new (row.m_bytes) PShaderParameterCaptureBufferTexture2D;
    auto* sampler = new (row.m_bytes + 64) PShaderParameterCaptureBufferSampler;
    auto* constants = new (row.m_bytes + 128) PShaderParameterCaptureConstantBuffer;
    auto* farConstants = new (row.m_bytes + 192) PShaderParameterCaptureConstantBuffer;
    // Type 99 matches no kind of record that the binding knows; it is there to show that such a
    // record is reported and passed over.
    auto* unknown = new (row.m_bytes + 256) PShaderParameterCaptureBufferTextureBase(99);
    PConstantBuffer buffer;
    {
        PD3D11ContextLock lock;
        ASSERT_EQ(buffer.createPlatformData(16, nullptr), PE_OK);
    }
    // Stand-ins for device objects, taken back before the objects go.
    PTexture2D image;
    image.getEntry(0)->m_shaderView = reinterpret_cast<ID3D11ShaderResourceView*>(0x40);
    texture->m_texture = &image;
    PSamplerState samplerState;
    samplerState.m_samplerState = reinterpret_cast<ID3D11SamplerState*>(0x50);
    sampler->m_samplerState = &samplerState;
    constants->m_constantBuffer = &buffer;
    farConstants->m_constantBuffer = &buffer;
    const PParameterRow data{reinterpret_cast<const uint8_t*>(&row), row.m_parameterBufferSize};

    PShaderFragmentProgram program(nullptr);
    PShaderPassParameterLocationTypesConstantBuffer locations;
    // Every record belongs to the Material group. Slot 8 is there to be refused as a constant
    // buffer location, while the other records with a known type and a slot must reach their
    // pending slots.
    setLocations(locations, PPassBinding::Material,
                 {location(row.offsetOf(texture), 3, 0, 0), location(row.offsetOf(sampler), 2, 0, 0),
                  location(row.offsetOf(constants), 1, 0, 0), location(row.offsetOf(farConstants), 8, 0, 0),
                  location(row.offsetOf(unknown), 4, 0, 0),
                  // Skipped: no slot.
                  location(row.offsetOf(texture), 0xffffffff, 0, 0)});
    PD3D11StageBindings stage;
    CapturingSink sink;
    // The last argument chooses the direction: false binds what the records name, true empties the
    // same slots.
    bindStageResources(program, data, locations, PPassBinding::Material, stage, false);
    EXPECT_EQ(stage.m_views.m_pending[3], image.getEntry(0)->m_shaderView);
    // The record of an unknown type binds nothing.
    EXPECT_EQ(stage.m_views.m_low, 3u);
    EXPECT_EQ(stage.m_views.m_high, 3u);
    EXPECT_EQ(stage.m_views.m_pending[0], nullptr);
    EXPECT_EQ(stage.m_samplers.m_pending[2], samplerState.m_samplerState);
    EXPECT_EQ(stage.m_constantBuffers.m_pending[1], buffer.getBuffer(0));
    // The refused slot 8 must not widen the range, so its upper end stays at the one good slot.
    EXPECT_EQ(stage.m_constantBuffers.m_high, 1u);
    // One line for the far constant buffer and one for the unknown type, in the order of the
    // locations. The location without a slot is skipped silently.
    ASSERT_EQ(sink.m_lines.size(), 2u);
    EXPECT_EQ(sink.m_lines[0].text, "Invalid constant buffer location : 8");
    EXPECT_EQ(sink.m_lines[1].text, "Unknown texture type for captured texture : 99\n");

    // Unbinding goes through the same locations. Views and constant buffers become null, but a
    // sampler slot gets the display's default sampler instead.
    bindStageResources(program, data, locations, PPassBinding::Material, stage, true);
    EXPECT_EQ(stage.m_views.m_pending[3], nullptr);
    EXPECT_EQ(stage.m_samplers.m_pending[2], getD3D11Context().getDisplay().getDefaultSamplerState().m_samplerState);
    EXPECT_EQ(stage.m_constantBuffers.m_pending[1], nullptr);
    image.getEntry(0)->m_shaderView = nullptr;
    samplerState.m_samplerState = nullptr;
}

TEST(PShaderParameterBinding, ADrawWhoseStreamHasNoBuffersLeavesNoEarlierVertexBufferBound)
{
    PShaderVertexProgram vertexProgram(nullptr);
    PShaderFragmentProgram fragmentProgram(nullptr);
    PShaderPass pass;
    ASSERT_EQ(buildRedPass(vertexProgram, fragmentProgram, pass), PE_OK);
    // One stream location, whose offset is filled in once the row with the stream record exists.
    pass.m_streamLocations.resize(1);

    // Three vertices of two floats, 8 bytes each, make 24 bytes, matching the layout given to the
    // block.
    const float positions[] = {0, 0, 1, 0, 0, 1};
    PGeometry::PDataBlock bound;
    ASSERT_EQ(bound.setLayout(8, 3, 1), PE_OK);
    bound.setData(positions, sizeof(positions));
    // Has a layout, and with it a stream to point at, but createPlatformData is never called on
    // it, so it has no buffers on the device.
    PGeometry::PDataBlock unbound;
    ASSERT_EQ(unbound.setLayout(8, 3, 1), PE_OK);

    PD3D11ContextLock lock;
    PD3D11Context& context = getD3D11Context();
    ASSERT_EQ(bound.createPlatformData(nullptr), PE_OK);
    ASSERT_TRUE(bound.isBound());
    PPassBindingRecord record(&context);
    ASSERT_EQ(bindPassPrograms(record, pass), PE_OK);

    TestRow row;
    auto* stream = new (row.m_bytes) PShaderParameterCaptureBufferStream;
    pass.m_streamLocations[0].m_offset = row.offsetOf(stream);
    PPassBinding binding{};
    binding.m_pass = &pass;
    binding.m_parameters[PPassBinding::PerDraw] = &row;

    // The record names both a block and one of that block's streams, so the two are always
    // switched together.
    stream->m_dataBlock = &bound;
    stream->m_vertexStream = &bound.m_streams[0];
    EXPECT_TRUE(bindPassVertexStreams(record, binding));
    EXPECT_EQ(context.getBindingCache().m_vertexBufferSlotCount, 1u);
    EXPECT_EQ(context.getBindingCache().m_inputLayout, vertexProgram.m_inputLayout.m_inputLayout);

    stream->m_dataBlock = &unbound;
    stream->m_vertexStream = &unbound.m_streams[0];
    // Context, pass and row are the same as before, so the first draw's vertex buffer is still
    // bound when this call starts. The result false reports that the stream has no buffers, and
    // the slot count falling from 1 to 0 shows that the earlier buffer is not left behind for a
    // draw to pick up.
    EXPECT_FALSE(bindPassVertexStreams(record, binding));
    EXPECT_EQ(context.getBindingCache().m_vertexBufferSlotCount, 0u);
    unbindPassPrograms(record);
}

} // namespace
} // namespace Plinth::Testing
