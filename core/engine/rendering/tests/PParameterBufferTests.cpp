// Parameter buffers and materials in memory: setters by name land at the packed slots, the slot
// rule refuses what lies outside, the texture setters check the type code, the float accessors
// convert by data type, the lookups, and the member walk that cluster saving relies on.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/core/reflection/PIChildClassVisitor.h"
#include "engine/core/reflection/PTypeDefault.h"
#include "engine/rendering/materials/MaterialParameterList_local.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/materials/PShaderParameterCapture.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/MaterialTestSupport.h"

using namespace Plinth;
using namespace Plinth::PRendering;
using namespace Plinth::Testing;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector4;

namespace ParameterBufferTests {

// Slot offsets count from the start of the buffer object, not from the end of its header, so the
// first packed slot has offset kHeader.
constexpr uint32_t kHeader = sizeof(PParameterBuffer);
// Pattern for bytes nobody has written. A byte that still holds it after a setter call shows that
// the setter stayed inside its slot.
constexpr uint8_t kFill = 0xCD;

// A variant, a buffer laid out for it in a block of its own, and a material over both.
class MaterialInMemory : public ::testing::Test {
protected:
    // Each row gives a name, a type code, a data type and, where needed, an element count. The
    // order of the steps matters: the variant must be described before the constructor reads its
    // size and definitions, and the fill must come before the placement new, or it would wipe the
    // new object's header.
    void make(std::initializer_list<ParameterRow> tweakable, std::initializer_list<ParameterRow> untweakable = {})
    {
        describeVariant(m_variant, tweakable, untweakable);
        memset(m_block, kFill, sizeof m_block);
        m_buffer = new (m_block) PParameterBuffer(&m_variant);
    }
    void TearDown() override
    {
        // The object sits in m_block through placement new, so its destructor is called by hand
        // and nothing is freed. The pointer is still null if a test never called make().
        if (m_buffer)
            m_buffer->~PParameterBuffer();
    }

    // The name must be one of the rows given to make(). The result refers into the variant's own
    // array, so it reflects later edits to the variant; a test that needs an altered definition
    // takes a copy.
    const PShaderParameterDefinition& definition(const char* name) const
    {
        const PShaderParameterDefinition* found = findShaderParameterDefinition(m_variant, name);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    const uint8_t* slot(const char* name) const { return m_block + definition(name).m_bufferLoc.m_offset; }
    // Copies the whole block, header and unused tail included, so comparing two copies also
    // reveals stray writes outside the buffer.
    std::string blockBytes() const { return std::string(reinterpret_cast<const char*>(m_block), sizeof m_block); }

    // The buffer borrows its definitions from this variant, so the variant has to outlive it;
    // TearDown destroys the buffer before the members go.
    PEffectVariant m_variant{nullptr};
    // Has to hold the header and all the slots of a test's rows. What is left over past the
    // buffer's end keeps kFill.
    alignas(16) uint8_t m_block[512];
    PParameterBuffer* m_buffer = nullptr;
};

TEST_F(MaterialInMemory, TheBufferIsTheVariantsSizeAndBorrowsItsDefinitions)
{
    make({{"gloss", 64, 0}});
    EXPECT_EQ(m_buffer->m_parameterBufferSize, m_variant.m_tweakableParameterBufferSize);
    EXPECT_EQ(m_buffer->m_effectVariant, &m_variant);
    // Borrowed means that both arrays share one element pointer, so the definitions are not copied
    // for each buffer.
    EXPECT_TRUE(m_buffer->m_tweakableShaderParameterDefinitions.isBorrowed());
    EXPECT_EQ(m_buffer->m_tweakableShaderParameterDefinitions.getElements(),
              m_variant.m_tweakableShaderParameterDefinitions.getElements());
    EXPECT_EQ(m_buffer->m_tweakableShaderParameterDefinitions.getCount(), 1u);
}

TEST_F(MaterialInMemory, SettersByNameLandAtThePackedOffsets)
{
    make({{"gloss", 64, 0}, {"tint", 65, 3}, {"world", 64, 49}, {"offset", 64, 2}});
    // Largest first from the header's end; the float closes the block.
    EXPECT_EQ(definition("world").m_bufferLoc.m_offset, kHeader);
    // The sizes are 64 for world, 16 for tint, 12 for offset and 4 for gloss. Their running sums
    // 64, 80, 92 and 96 give the offsets and the end without gaps, whatever the order of the rows.
    EXPECT_EQ(definition("tint").m_bufferLoc.m_offset, kHeader + 64);
    EXPECT_EQ(definition("offset").m_bufferLoc.m_offset, kHeader + 80);
    EXPECT_EQ(definition("gloss").m_bufferLoc.m_offset, kHeader + 92);
    EXPECT_EQ(m_buffer->m_parameterBufferSize, kHeader + 96);

    // The material writes into the same m_buffer, so its changes can be read back both from the
    // raw block and through the buffer's getters.
    PMaterial material(&m_variant, m_buffer);
    material.setParameterVector4("tint", Vector4(1.0f, 2.0f, 3.0f, 4.0f));
    material.setParameterFloat("gloss", 0.5f);
    const float tint[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    EXPECT_EQ(memcmp(slot("tint"), tint, sizeof tint), 0);
    float gloss = 0.0f;
    memcpy(&gloss, slot("gloss"), 4);
    EXPECT_EQ(gloss, 0.5f);
    EXPECT_EQ(m_buffer->getParameterVector4("tint", 0).getZ(), 3.0f);
    EXPECT_EQ(m_buffer->getParameterFloat("gloss", 0), 0.5f);

    // A float lends 4 bytes to a matrix slot, never the slot's 64.
    material.setParameterFloat("world", 7.0f);
    float first = 0.0f;
    memcpy(&first, slot("world"), 4);
    EXPECT_EQ(first, 7.0f);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(slot("world")) + 4, 60), std::string(60, char(kFill)));

    // A matrix fills a float slot with its first 4 bytes only.
    material.setParameterMatrix4("gloss", Matrix4::identity());
    memcpy(&gloss, slot("gloss"), 4);
    EXPECT_EQ(gloss, 1.0f);
    // gloss is the last slot and ends where the buffer ends, so copying all 64 bytes of the matrix
    // would have run past the buffer.
    EXPECT_EQ(slot("gloss") + 4, m_block + m_buffer->m_parameterBufferSize);

    // An unknown name and a null name are both ignored without changing a byte.
    const std::string before = blockBytes();
    material.setParameterFloat("noSuchParameter", 3.0f);
    material.setParameterFloat(nullptr, 3.0f);
    EXPECT_EQ(blockBytes(), before);
}

TEST_F(MaterialInMemory, TheSlotRuleRefusesSlotsOutsideTheBuffer)
{
    make({});
    // Fixes the limit at 64 so that the offsets below can be checked by hand: 56 + 8 = 64 still
    // fits, 57 + 8 = 65 does not.
    m_buffer->m_parameterBufferSize = 64;
    struct Case {
        uint16_t offset;
        uint16_t sizeWord;
        PResult result;
        uint32_t copied;
    };
    // The buffer's first 4 bytes hold its size, which the range check itself depends on, so a slot
    // may not start before offset 4; {3, 1} would touch the last of them. In 0xE000 | 8 only the
    // low 13 bits count as size, so the slot ends at 40 + 8 = 48; taken whole, the word would be
    // far too large.
    const Case cases[] = {
        {0, 4, PE_OUT_OF_RANGE, 0},     // over the size word
        {3, 1, PE_OUT_OF_RANGE, 0},
        {4, 4, PE_OK, 4},
        {56, 8, PE_OK, 8},              // ends exactly at the buffer's end
        {57, 8, PE_OUT_OF_RANGE, 0},
        {40, 0xE000 | 8, PE_OK, 8},     // the top 3 bits are not size
        {64, 0, PE_OK, 0},              // empty, at the very end
        {65, 0, PE_OUT_OF_RANGE, 0},
    };
    // At 16 bytes the value is longer than any slot accepted here, so the slot's size decides how
    // much is copied.
    const uint8_t value[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        PShaderParameterDefinition definition;
        definition.m_bufferLoc.m_offset = c.offset;
        definition.m_bufferLoc.m_size = c.sizeWord;
        // Refills only what follows the header, because the buffer object in front of it is still
        // in use.
        memset(m_block + kHeader, kFill, sizeof m_block - kHeader);
        const std::string before = blockBytes();
        // The getter follows the same rule as the setter: even the empty slot at offset 64 yields
        // a pointer, while a refused slot yields null.
        EXPECT_EQ(m_buffer->getShaderParameterData(definition) != nullptr, c.result == PE_OK);
        EXPECT_EQ(m_buffer->setShaderParameterValue(definition, &value), c.result);
        std::string expected = before;
        expected.replace(c.offset, c.copied, reinterpret_cast<const char*>(value), c.copied);
        EXPECT_EQ(blockBytes(), expected);
        // The type is spelled out because nullptr gives the template nothing to deduce from. The
        // result is the same for the refused slots too, so a null value is reported ahead of a bad
        // range.
        EXPECT_EQ(m_buffer->setShaderParameterValue<uint32_t>(definition, nullptr),
                  PE_NULL_POINTER);
    }
}

TEST_F(MaterialInMemory, AParameterListWritesEveryFittingVectorAndSkipsTheRest)
{
    make({{"tint", 65, 3}, {"rim", 65, 3}});
    // A copy, so that the variant's own rim keeps its valid offset for the third entry.
    PShaderParameterDefinition outside = definition("rim");
    // Its last 12 bytes would fall past the buffer's end.
    outside.m_bufferLoc.m_offset = uint16_t(m_buffer->m_parameterBufferSize - 4);
    MaterialParameterList list;
    ASSERT_EQ(list.add(*m_buffer, definition("tint")), PE_OK);
    // Adding does not check the range; the bad slot is accepted here and passed over only when
    // setVector4 writes.
    ASSERT_EQ(list.add(*m_buffer, outside), PE_OK);
    ASSERT_EQ(list.add(*m_buffer, definition("rim")), PE_OK);

    // The flag selects the fourth component: 0.33 when true, 0 when false.
    for (const auto& [flag, w] : {std::pair{true, 0.33f}, std::pair{false, 0.0f}}) {
        SCOPED_TRACE(flag);
        list.setVector4(1.0f, 2.0f, 3.0f, flag);
        const float expected[4] = {1.0f, 2.0f, 3.0f, w};
        EXPECT_EQ(memcmp(slot("tint"), expected, sizeof expected), 0);
        // The entry past the end is skipped; the one after it is still written.
        EXPECT_EQ(memcmp(slot("rim"), expected, sizeof expected), 0);
    }
    const uint32_t end = m_buffer->m_parameterBufferSize;
    EXPECT_EQ(blockBytes().substr(end), std::string(sizeof m_block - end, char(kFill)));
}

TEST_F(MaterialInMemory, TextureSettersTakeOnlyTheirOwnTypeCodes)
{
    make({{"albedo", 66, 52}, {"dither", 19, 52}, {"shadow", 218, 52}, {"volume", 67, 52}, {"sky", 68, 52},
          {"clamp", 71, 52}});
    auto* texture = reinterpret_cast<PTexture2D*>(m_block + 500);
    auto* sampler = reinterpret_cast<PSamplerState*>(m_block + 400);
    PShaderParameterCaptureBufferTexture2D record;
    record.m_texture = texture;
    PShaderParameterCaptureBufferTexture3D volume;

    struct Case {
        const char* name;
        PResult twoD;
        PResult twoDNull;
        PResult threeD;
    };
    // For volume and sky the 2D setter answers PE_INVALID_ARGUMENT even when the record is null,
    // so the type code is checked before the pointer.
    const Case cases[] = {
        {"albedo", PE_OK, PE_NULL_POINTER, PE_INVALID_ARGUMENT},
        {"dither", PE_OK, PE_NULL_POINTER, PE_INVALID_ARGUMENT},
        {"shadow", PE_OK, PE_NULL_POINTER, PE_INVALID_ARGUMENT},
        {"volume", PE_INVALID_ARGUMENT, PE_INVALID_ARGUMENT, PE_OK},
        {"sky", PE_INVALID_ARGUMENT, PE_INVALID_ARGUMENT, PE_INVALID_ARGUMENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = blockBytes();
        EXPECT_EQ(m_buffer->setTexture2DParameter(definition(c.name), nullptr), c.twoDNull);
        EXPECT_EQ(blockBytes(), before);
        EXPECT_EQ(m_buffer->setTexture2DParameter(definition(c.name), &record), c.twoD);
        if (c.twoD == PE_OK) {
            const auto* stored = reinterpret_cast<const PShaderParameterCaptureBufferTexture2D*>(slot(c.name));
            // The stored code is the record's own 66, also in the slots whose definitions say 19
            // or 218.
            EXPECT_EQ(stored->m_parameterType, 66u);
            EXPECT_EQ(stored->m_texture, texture);
        } else {
            EXPECT_EQ(blockBytes(), before);
        }
        // Runs last in the loop because it may write the volume slot, which would upset the
        // comparisons with the earlier bytes.
        EXPECT_EQ(m_buffer->setTexture3DParameter(definition(c.name), &volume), c.threeD);
    }

    // The sampler record goes into any slot, with or without a sampler state.
    for (PSamplerState* state : {sampler, static_cast<PSamplerState*>(nullptr)}) {
        ASSERT_EQ(m_buffer->setSamplerStateParameter(definition("albedo"), state), PE_OK);
        // The slot still holds the texture record from the loop above, so the type code and both
        // pointers must really be overwritten. The second round likewise has to replace the first
        // sampler pointer with null.
        const auto* stored = reinterpret_cast<const PShaderParameterCaptureBufferSampler*>(slot("albedo"));
        EXPECT_EQ(stored->m_parameterType, 71u);
        EXPECT_EQ(stored->m_samplerState, state);
        EXPECT_EQ(stored->m_unusedPointer, nullptr);
    }
}

TEST_F(MaterialInMemory, ResourcesOtherThanSamplersCount)
{
    make({{"albedo", 66, 52}, {"clamp", 71, 52}, {"gloss", 64, 0}, {"bones", 144, 52}, {"indices", 226, 52}});
    // Counted are albedo (66), bones (144) and indices (226); clamp (71) is a sampler and gloss
    // (64) a plain value.
    EXPECT_EQ(countResourceParameters(m_variant.m_tweakableShaderParameterDefinitions), 3u);
    EXPECT_EQ(countResourceParameters(PArray<PShaderParameterDefinition>()), 0u);
}

TEST_F(MaterialInMemory, AVariantWithoutTweakableBytesRefusesEverySlot)
{
    make({{"gloss", 64, 0}});
    // Changed after make(), so gloss keeps a real offset while the next buffer built from the
    // variant takes size 0. That buffer has no storage behind its header, so an accepted write
    // would land outside the object.
    m_variant.m_tweakableParameterBufferSize = 0;
    PParameterBuffer empty(&m_variant);
    EXPECT_EQ(empty.m_parameterBufferSize, 0u);
    const float value = 1.0f;
    EXPECT_EQ(empty.setShaderParameterValue(definition("gloss"), &value), PE_OUT_OF_RANGE);
    EXPECT_EQ(empty.getShaderParameterData(definition("gloss")), nullptr);
}

TEST_F(MaterialInMemory, FloatAccessConvertsByDataTypeInsideTheSlot)
{
    make({{"halves", 64, 6, 3}, {"packed", 64, 50}, {"bytes", 64, 16, 4}});
    // Element 2 of a three-component parameter starts 6 components in.
    const float in[3] = {1.5f, -2.0f, 0.25f};
    // At 2 bytes a component, the 6 skipped components take 12 bytes, so the three values fill
    // bytes 12 to 17 of the 18-byte slot.
    ASSERT_EQ(m_buffer->setParameterFloats(definition("halves"), 2, 3, in), PE_OK);
    float out[3] = {};
    ASSERT_EQ(m_buffer->getParameterFloats(definition("halves"), 2, 3, out), PE_OK);
    // Exact comparison works because 1.5, -2 and 0.25 are all representable in half precision.
    EXPECT_EQ(std::vector<float>(out, out + 3), std::vector<float>(in, in + 3));
    const PShaderParameterDefinition& halves = definition("halves");
    EXPECT_NE(std::string(reinterpret_cast<const char*>(slot("halves")) + 12, 6), std::string(6, char(kFill)));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(slot("halves")), 12), std::string(12, char(kFill)));
    EXPECT_EQ(halves.m_bufferLoc.getSlotSize(), 18u);

    float untouched[2] = {9.0f, 9.0f};
    // A count of zero or less succeeds and leaves the output alone.
    EXPECT_EQ(m_buffer->getParameterFloats(definition("halves"), 0, 0, untouched), PE_OK);
    EXPECT_EQ(m_buffer->getParameterFloats(definition("halves"), 0, -1, untouched), PE_OK);
    EXPECT_EQ(untouched[0], 9.0f);
    // The opaque 32-bit type has no conversion; reads past the slot are refused.
    EXPECT_EQ(m_buffer->getParameterFloats(definition("packed"), 0, 1, untouched), PE_WRONG_TYPE);
    EXPECT_EQ(untouched[0], 9.0f);
    // Four components from element 2 would need bytes 12 to 19, but the slot ends after 18. In the
    // next check, four elements are numbered 0 to 3, so element 4 is already outside.
    EXPECT_EQ(m_buffer->getParameterFloats(definition("halves"), 2, 4, untouched), PE_OUT_OF_RANGE);
    EXPECT_EQ(m_buffer->setParameterFloats(definition("bytes"), 4, 1, in), PE_OUT_OF_RANGE);
    EXPECT_EQ(m_buffer->getParameterFloat("noSuchParameter", 0), 0.0f);
}

TEST_F(MaterialInMemory, LookupsFindTheFirstMatch)
{
    make({{"shared", 64, 0}, {"twice", 64, 1}, {"twice", 64, 2}, {"", 64, 3}}, {{"shared", 142, 8}, {"only", 142, 8}});
    const PArray<PShaderParameterDefinition>& tweakable = m_variant.m_tweakableShaderParameterDefinitions;
    // The name is in both lists; the tweakable one wins, and the untweakable list supplies only
    // names that the first lacks, such as "only".
    EXPECT_EQ(findShaderParameterDefinition(m_variant, "shared"), &tweakable[0]);
    EXPECT_EQ(findShaderParameterDefinition(m_variant, "twice"), &tweakable[1]);
    EXPECT_EQ(findShaderParameterDefinition(m_variant, "only"), &m_variant.m_untweakableShaderParameterDefinitions[1]);
    EXPECT_EQ(findShaderParameterDefinition(m_variant, ""), &tweakable[3]);
    EXPECT_EQ(findShaderParameterDefinition(m_variant, nullptr), nullptr);
    EXPECT_EQ(findShaderParameterDefinition(m_variant, "Shared"), nullptr);

    PShaderParameterDefinition probe;
    ASSERT_EQ(probe.m_name.set("twice"), PE_OK);
    probe.m_parameterType = 64;
    probe.m_dataType = 2;
    probe.m_bufferLoc.m_offset = 1000;
    // Row 1 has the same name but data type 1, so the match is row 2. The offset of 1000 agrees
    // with no row and plays no part.
    EXPECT_EQ(findMatchingShaderParameterDefinition(probe, tweakable), 2);
    // Bit 0x2000 is one of the top 3 bits that do not count as size, yet it must agree: setting it
    // on the row's own size word is enough to lose the match.
    probe.m_bufferLoc.m_size = tweakable[2].m_bufferLoc.m_size | 0x2000;
    EXPECT_EQ(findMatchingShaderParameterDefinition(probe, tweakable), -1);
    PShaderParameterDefinition unnamed;
    EXPECT_EQ(findMatchingShaderParameterDefinition(unnamed, tweakable), -1);
    EXPECT_EQ(findMatchingShaderParameterDefinition(probe, PArray<PShaderParameterDefinition>()), -1);
}

// Records every run the walk reports.
class RecordingVisitor : public PIChildClassVisitor {
public:
    struct Run {
        const void* address;
        uint32_t count;
        const PType* type;
    };
    // Only notes the run and never reads through the address, so the test can compare addresses
    // and counts afterwards.
    void visitChild(void* address, uint32_t count, const PType* type, uint32_t) override
    {
        m_runs.push_back({address, count, type});
    }
    bool deletesChildren() const override { return m_deletes; }

    bool m_deletes = false;
    std::vector<Run> m_runs;
};

TEST_F(MaterialInMemory, TheMemberWalkReportsRecordsAndValuesOfValidSlots)
{
    make({{"albedo", 66, 52},
          {"weights", 64, 3, 3},
          {"mystery", 70, 52},
          {"dither", 19, 0},
          {"far", 64, 0},
          {"cramped", 66, 52}});
    // One slot that lies beyond the buffer, one too small for its record.
    m_variant.m_tweakableShaderParameterDefinitions[4].m_bufferLoc.m_offset = 400;
    // Both edits reach the buffer although it already exists, because it borrows the variant's
    // array.
    m_variant.m_tweakableShaderParameterDefinitions[5].m_bufferLoc.m_size = 8;
    // Set up before the walk so that the message about mystery is caught.
    CapturingSink sink;
    RecordingVisitor visitor;
    PParameterBuffer::visitParameters(*m_buffer, visitor);
    // Of six parameters, albedo, weights and dither are reported. The loop recognises runs by type
    // and address, so it does not depend on their order.
    ASSERT_EQ(visitor.m_runs.size(), 3u);
    for (const RecordingVisitor::Run& run : visitor.m_runs) {
        if (run.type->asClassDescriptor() == &getClassDescriptorFor<PShaderParameterCaptureBufferTexture2D>()) {
            EXPECT_EQ(run.address, slot("albedo"));
            EXPECT_EQ(run.count, 1u);
        } else if (run.address == slot("weights")) {
            EXPECT_EQ(run.type, getTypeFor<float>());
            // Three elements of four floats each are reported as one run of 12.
            EXPECT_EQ(run.count, 12u);
        } else {
            // A resource outside the record codes is walked by its data type.
            EXPECT_EQ(run.address, slot("dither"));
            EXPECT_EQ(run.count, 1u);
        }
    }
    // Only the unknown type code logs a line; the two slots with a bad offset or size are passed
    // over silently.
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].channel, 1);
    EXPECT_EQ(sink.m_lines[0].text, "Unknown parameter type and element count for mystery\n");

    // A visitor that deletes children is shown nothing: the records and values lie inside the
    // buffer's own block and are not separate allocations.
    RecordingVisitor deleting;
    deleting.m_deletes = true;
    PParameterBuffer::visitParameters(*m_buffer, deleting);
    EXPECT_TRUE(deleting.m_runs.empty());
}

} // namespace ParameterBufferTests
