// The packing rule of parameter slots, the slot shapes of values and records, and the parameter
// type code tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/reflection/PClassLayoutInterface.h"
#include "engine/rendering/effects/PShaderParameterDefinition.h"
#include "engine/rendering/effects/PShaderParameterType.h"
#include "engine/rendering/effects/PShaderStreamDefinition.h"
#include "engine/rendering/materials/PCaptureLayout.h"
#include "engine/rendering/materials/PShaderParameterCapture.h"

using namespace Plinth;
using namespace Plinth::PRendering;

namespace ShaderParameterLayoutTests {

struct Shape {
    uint32_t m_size;
    uint32_t m_alignment;
};

// Packs entries given in input order; answers each input's offset, in input order.
std::vector<uint32_t> packOffsets(const std::vector<Shape>& shapes, uint32_t start, uint32_t& total)
{
    PCaptureLayout layout;
    EXPECT_EQ(layout.m_entries.resize(uint32_t(shapes.size())), PE_OK);
    // The last field remembers the input position, since the entries may stand in another order
    // after packing; the loop below uses it to put each offset back in its place.
    for (uint32_t i = 0; i < shapes.size(); ++i)
        layout.m_entries[i] = {0, shapes[i].m_size, shapes[i].m_alignment, int32_t(i)};
    EXPECT_EQ(layout.pack(start), PE_OK);
    std::vector<uint32_t> offsets(shapes.size());
    for (uint32_t i = 0; i < layout.m_entries.getCount(); ++i)
        offsets[uint32_t(layout.m_entries[i].m_index)] = layout.m_entries[i].m_offset;
    total = layout.m_total;
    return offsets;
}

// Type 64 is a plain constant, so the shape follows from the data type and count rather than from
// a resource record.
Shape valueShape(uint32_t dataType, uint32_t count = 0)
{
    const PCaptureLayoutEntry e = getParameterSlotShape(64, dataType, count, PClassLayoutInterface::getDefault());
    return {e.m_size, e.m_alignment};
}

TEST(CapturePacking, HolesLeftByAlignmentTakeLaterSmallerEntries)
{
    struct Case {
        const char* what;
        std::vector<Shape> shapes;
        uint32_t start;
        std::vector<uint32_t> offsets;
        uint32_t total;
    };
    // In the first case the 16-byte entry must start at 16, which opens a hole from 4; the small
    // entries take 4 and 8, and the end is 32. In the last case an 8-aligned entry cannot sit at
    // 4, so the 2-byte entry goes there. The 8-byte entry then follows the large one at 32,
    // although 8 to 16 is free, and the total is 40. With no entries the total is the start
    // itself.
    const Case cases[] = {
        // The later of two equal entries goes first; both fill the hole before the larger one.
        {"16/16, 4/4, 4/4 from 4", {{16, 16}, {4, 4}, {4, 4}}, 4, {16, 8, 4}, 32},
        {"float4 array of 3 from 0", {valueShape(3, 3)}, 0, {0}, 48},
        {"nothing from 20", {}, 20, {}, 20},
        // A filler must sit at its own alignment where the hole starts.
        {"8/8 cannot fill a hole at 4", {{16, 16}, {8, 8}, {2, 2}}, 4, {16, 32, 4}, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uint32_t total = 0;
        EXPECT_EQ(packOffsets(c.shapes, c.start, total), c.offsets);
        EXPECT_EQ(total, c.total);
    }
}

TEST(CapturePacking, ValueSlotsAlignToTheLargestPowerOfTwoOfTheirDataTypeUpTo16)
{
    struct Case {
        uint32_t dataType;
        uint32_t count;
        uint32_t size;
        uint32_t alignment;
    };
    // The alignment is the largest power of two that divides the size of one element: 12 gives 4,
    // 6 gives 2, 3 gives 1, and 64 is capped at 16. An array keeps its element's alignment, so two
    // elements of 12 bytes take 24 bytes at alignment 4, not 8. A type of size 0 gets alignment 1.
    const Case cases[] = {
        {0, 0, 4, 4},   {2, 0, 12, 4},  {3, 0, 16, 16}, {4, 0, 2, 2},    {6, 0, 6, 2},   {16, 0, 1, 1},
        {18, 0, 3, 1},  {48, 0, 48, 16}, {49, 0, 64, 16}, {50, 0, 4, 4}, {52, 0, 0, 1},  {3, 9, 144, 16},
        {2, 2, 24, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataType);
        const Shape shape = valueShape(c.dataType, c.count);
        EXPECT_EQ(shape.m_size, c.size);
        EXPECT_EQ(shape.m_alignment, c.alignment);
    }
}

TEST(CapturePacking, ResourceSlotsTakeTheirRecordsShapeTimesTheirCount)
{
    const PClassLayoutInterface& layout = PClassLayoutInterface::getDefault();
    struct Case {
        uint32_t parameterType;
        uint32_t size;
    };
    // Different codes can share a record: 66 and 217 both take the 2D texture record.
    const Case cases[] = {
        {66, sizeof(PShaderParameterCaptureBufferTexture2D)},
        {217, sizeof(PShaderParameterCaptureBufferTexture2D)},
        {71, sizeof(PShaderParameterCaptureBufferSampler)},
        {76, sizeof(PShaderParameterCaptureBufferRWByteAddressBuffer)},
        {144, sizeof(PShaderParameterCaptureBufferStructuredBuffer)},
        {226, sizeof(PShaderParameterCaptureBufferIndexDataBlock)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameterType);
        // The data type of a resource does not count.
        const PCaptureLayoutEntry single = getParameterSlotShape(c.parameterType, 3, 0, layout);
        EXPECT_EQ(single.m_size, c.size);
        // The listed kinds share the alignment of the base record, whatever their own size.
        EXPECT_EQ(single.m_alignment, alignof(PShaderParameterCaptureBufferTextureBase));
        // A count of 4 multiplies the size, while the count of 0 above stands for one record.
        EXPECT_EQ(getParameterSlotShape(c.parameterType, 3, 4, layout).m_size, 4 * c.size);
    }
}

// float, float4, float3 and a 4x4 matrix from 8: the float fills the hole before the matrix, which
// leaves 4 bytes nothing else fits.
TEST(ShaderParameterLayout, DefinitionsTakeTheirPackedSlotsAndKeepTheirFlagBits)
{
    // The four entries are a float, a float4, a float3 and a matrix, in that order.
    PArray<PShaderParameterDefinition> definitions(4);
    const uint8_t dataTypes[] = {0, 3, 2, 49};
    for (uint32_t i = 0; i < 4; ++i) {
        definitions[i].m_parameterType = 64;
        definitions[i].m_dataType = dataTypes[i];
        // The low 13 bits hold the size and the top three are flags. Filling the size with ones
        // shows whether the layout clears the old size while it leaves 0xA000 alone.
        definitions[i].m_bufferLoc.m_size = 0xA000 | 0x1FFF;
    }
    uint32_t end = 0;
    ASSERT_EQ(layoutShaderParameters(8, definitions.getElements(), 4, end, PClassLayoutInterface::getDefault()), PE_OK);
    // The float takes 8 to 12, the matrix 16 to 80, the float4 80 to 96 and the float3 96 to 108.
    // The end is not rounded up, so a caller that needs an aligned size must do that itself.
    EXPECT_EQ(end, 108u);
    const uint16_t offsets[] = {8, 80, 96, 16};
    const uint16_t sizes[] = {4, 16, 12, 64};
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(definitions[i].m_bufferLoc.m_offset, offsets[i]);
        EXPECT_EQ(definitions[i].m_bufferLoc.m_size, 0xA000 | sizes[i]);
    }

    // A value that no layout here would give, to show that a failing call leaves the output
    // untouched.
    end = 77;
    EXPECT_EQ(layoutShaderParameters(8, nullptr, 2, end, PClassLayoutInterface::getDefault()), PE_NULL_POINTER);
    EXPECT_EQ(end, 77u);
    // A null array is an error just when entries are expected; with a count of 0 the call succeeds
    // and the end equals the start.
    EXPECT_EQ(layoutShaderParameters(24, nullptr, 0, end, PClassLayoutInterface::getDefault()), PE_OK);
    EXPECT_EQ(end, 24u);
}

TEST(ShaderParameterLayout, StreamsTakeStreamRecordSlotsWhole)
{
    PArray<PShaderStreamDefinition> streams(2);
    // Bits that would survive in a definition's size. For a stream the whole field is overwritten,
    // so the size checked below is the bare record size.
    streams[0].m_bufferLoc.m_size = 0xE000;
    uint32_t end = 0;
    ASSERT_EQ(layoutShaderStreams(32, streams.getElements(), 2, end, PClassLayoutInterface::getDefault()), PE_OK);
    constexpr uint32_t record = sizeof(PShaderParameterCaptureBufferStream);
    // Both streams have the same shape, and of equal entries the later one is placed first, so
    // stream 1 comes before stream 0.
    EXPECT_EQ(streams[1].m_bufferLoc.m_offset, 32u);
    EXPECT_EQ(streams[0].m_bufferLoc.m_offset, 32u + record);
    EXPECT_EQ(streams[0].m_bufferLoc.m_size, record);
    EXPECT_EQ(end, 32u + 2 * record);
}

// A default record has the same content as the slot of an unbound resource in the parameter set:
// its kind's code, index 0 and null pointers.
TEST(CaptureRecords, DefaultRecordsCarryTheirKindsCodeAndNothingElse)
{
    const PShaderParameterCaptureBufferRWByteAddressBuffer record;
    EXPECT_EQ(record.m_parameterType, 76u);
    EXPECT_EQ(record.m_textureBufferIndex, 0u);
    EXPECT_EQ(record.m_samplerState, nullptr);
    EXPECT_EQ(record.m_rwIndirectArgsBuffer, nullptr);
    EXPECT_EQ(PShaderParameterCaptureBufferSampler().m_parameterType, 71u);
    EXPECT_EQ(PShaderParameterCaptureBufferDataBlock().m_parameterType, 222u);
    EXPECT_EQ(PShaderParameterCaptureBufferIndexDataBlock().m_parameterType, 226u);
}

TEST(ShaderParameterTypes, TheNameTableAnswersTheFirstNameRegardlessOfCase)
{
    // There are two more names than codes, because shadowTransform and shadowMap are second names
    // for split 0 of their groups, 211 and 217.
    EXPECT_EQ(getShaderParameterTypeNames().size(), 95u);
    EXPECT_EQ(findShaderParameterType("texture"), 66);
    EXPECT_EQ(findShaderParameterType("TEXTURECUBE"), 68);
    EXPECT_EQ(findShaderParameterType("shadowTransform"), 211);
    EXPECT_EQ(findShaderParameterType("shadowMap"), 217);
    EXPECT_EQ(findShaderParameterType("eyeDirectionWS"), 0);
    EXPECT_EQ(findShaderParameterType("ObjectIndexBuffer"), 226);
    // A name that is not listed, an empty one and null all give the unknown code, so callers need
    // no null check of their own.
    EXPECT_EQ(findShaderParameterType("noSuchParameter"), PShaderParameterSemantic::unknown);
    EXPECT_EQ(findShaderParameterType(""), PShaderParameterSemantic::unknown);
    EXPECT_EQ(findShaderParameterType(nullptr), PShaderParameterSemantic::unknown);
}

TEST(ShaderParameterTypes, EveryCodeHasTheRecordKindOfItsSlot)
{
    using K = PCaptureRecordKind;
    // Codes start as None and just those with a record are overwritten, so a new code with a
    // record has to be added here too.
    std::vector<K> expected(256, K::None);
    for (uint32_t code : {19, 23, 24, 66, 217, 218, 219, 220})
        expected[code] = K::Texture2D;
    expected[67] = K::Texture3D;
    expected[68] = K::TextureCubeMap;
    expected[71] = K::Sampler;
    for (uint32_t code : {72, 144, 145})
        expected[code] = K::StructuredBuffer;
    for (uint32_t code : {21, 22, 73})
        expected[code] = K::RWStructuredBuffer;
    // A scene-wide parameter code shares its kind with the generic code: 20 is treated like 74, as
    // 21 and 22 are like 73.
    expected[20] = expected[74] = K::ConstantBuffer;
    expected[75] = K::ByteAddressBuffer;
    expected[76] = K::RWByteAddressBuffer;
    expected[77] = K::RWTexture2D;
    expected[78] = K::RWTexture3D;
    for (uint32_t code : {222, 223, 224, 225})
        expected[code] = K::DataBlock;
    expected[226] = K::IndexDataBlock;
    // Covers the whole range of a byte, including codes without a name such as 221, which must
    // answer None.
    for (uint32_t code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(getCaptureRecordKind(code), expected[code]);
        // A sampler has a record of its own but does not count as a resource, so having a record
        // kind is not enough for this test.
        EXPECT_EQ(isResourceParameter(code), expected[code] != K::None && expected[code] != K::Sampler);
        const bool texture = expected[code] == K::Texture2D || expected[code] == K::Texture3D ||
                             expected[code] == K::TextureCubeMap;
        EXPECT_EQ(isTextureParameter(code), texture);
    }
}

} // namespace ShaderParameterLayoutTests
