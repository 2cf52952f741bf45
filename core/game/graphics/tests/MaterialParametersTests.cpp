/*
 * Exercises how material parameters are written by name, through a definition and from an asset,
 * and what stays untouched when a write is refused. The fixture describes an effect variant by
 * hand, makes a material from it and registers a texture under an asset name. Writes are read back
 * through typed readers, while refusals compare snapshots of the raw buffer bytes. A sink captures
 * the log, because some refusals return the same result and differ only in their message.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PCluster.h"
#include "engine/rendering/effects/PShaderParameterSemantic.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/materials/PParameterBuffer.h"
#include "engine/rendering/materials/PShaderParameterCapture.h"
#include "engine/rendering/resources/PSamplerState.h"
#include "engine/rendering/resources/PTexture.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/MaterialTestSupport.h"
#include "game/graphics/MaterialParameters.h"

using namespace Plinth;
using namespace Plinth::PRendering;
using namespace Vornak::Graphics;
using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;

namespace {

using S = PShaderParameterSemantic;
// The data type of a resource's record.
constexpr uint8_t kRecord = 52;
constexpr int32_t kLookupChannel = 3;

class MaterialParametersTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body but still run TearDown, so the
    // bodies can use mMaterial without a check of their own.
    void SetUp() override
    {
        PAssetReference::initialiseLock();
        mVariant = Testing::makeVariants(mCluster, *Testing::make<PEffect>(mCluster), 1);
        // The first list fills the tweakable array and the second the untweakable one.
        // ImageSampler is there as the companion of Image, while TextureSampler has no companion,
        // which the asset test relies on.
        Testing::describeVariant(*mVariant,
                                 {{"Shininess", S::constant, kShaderFloat},
                                  {"SkinTone", S::constant, kShaderFloat3},
                                  {"MaterialColour", S::constant, kShaderFloat4},
                                  {"TextureSampler", S::texture, kRecord},
                                  {"Image", S::texture, kRecord},
                                  {"ImageSampler", S::sampler, kRecord}},
                                 {{"LookDirection", S::constant, kShaderFloat3}});
        // Lookup messages and the dump print this file name, so a change here has to be carried
        // into the expected texts.
        ASSERT_EQ(mVariant->m_effect->m_effectFile.set("shaders/Body.fx"), PE_OK);
        mMaterial = createMaterial(*mVariant, mCluster);
        ASSERT_NE(mMaterial, nullptr);
        mTexture = static_cast<PTexture2D*>(mCluster.create(1, getClassDescriptorFor<PTexture2D>()));
        ASSERT_NE(PAssetReference::create("maps/Gear01.png", mTexture, getClassDescriptorFor<PTexture2D>(), mCluster),
                  nullptr);
    }
    void TearDown() override
    {
        // The instances go first, the asset reference among them, while the lock set up for asset
        // references still exists.
        mCluster.deleteAllInstances();
        PAssetReference::terminateLock();
    }

    // Dereferences the lookup result unchecked, so a caller may pass only names that SetUp
    // described.
    const PShaderParameterDefinition& definition(const char* name) const
    {
        return *findShaderParameterDefinition(*mVariant, name);
    }
    // Copies the buffer object from its first byte. Slot offsets count from that same byte, so
    // m_offset can index the copy directly, and a stray write into the header shows up in a
    // comparison too.
    std::vector<uint8_t> bufferBytes() const
    {
        const auto* begin = reinterpret_cast<const uint8_t*>(mMaterial->m_parameterBuffer);
        // The buffer's size counts its header.
        return {begin, begin + mMaterial->m_parameterBuffer->m_parameterBufferSize};
    }
    const PShaderParameterCaptureBufferSampler* samplerRecord(const char* name) const
    {
        return static_cast<const PShaderParameterCaptureBufferSampler*>(
            mMaterial->m_parameterBuffer->getShaderParameterData(definition(name)));
    }

    PCluster mCluster;
    PEffectVariant* mVariant = nullptr;
    PMaterial* mMaterial = nullptr;
    PTexture2D* mTexture = nullptr;
    PSamplerState mSampler;
};

// Lookup needs the exact name, case included, and the exact data type. A type mismatch and an
// unknown name both give null, and the logged text tells them apart.
TEST_F(MaterialParametersTest, ADefinitionIsFoundInEitherArrayOnlyWithItsDataType)
{
    struct Case {
        const char* name;
        uint8_t dataType;
        bool tweakable;
        const char* message;
    };
    // MaterialColour was described as kShaderFloat4 and is asked for as kShaderFloat3; the message
    // prints these as 3 and 2.
    const Case cases[] = {
        {"Shininess", kShaderFloat, true, nullptr},
        {"LookDirection", kShaderFloat3, false, nullptr},
        {"MaterialColour", kShaderFloat3, true,
         "Attempted to set shader parameter MaterialColour with param type of 2, but it is 3 (on effect shaders/Body.fx)\n"},
        {"RimNear", kShaderFloat, true, "Failed to find ParameterDefinition RimNear on effect shaders/Body.fx\n"},
        {"shininess", kShaderFloat, true, "Failed to find ParameterDefinition shininess on effect shaders/Body.fx\n"},
    };
    for (const Case& c : cases) {
        Testing::CapturingSink sink;
        const PShaderParameterDefinition* found = findShaderParameter(*mMaterial, c.name, c.dataType);
        if (c.message) {
            EXPECT_EQ(found, nullptr) << c.name;
            EXPECT_TRUE(sink.has(kLookupChannel, c.message)) << c.name;
            continue;
        }
        const auto& array = c.tweakable ? mVariant->m_tweakableShaderParameterDefinitions
                                        : mVariant->m_untweakableShaderParameterDefinitions;
        ASSERT_NE(found, nullptr) << c.name;
        // The pointer has to lie within the array's elements, so a copy of the definition or one
        // from the other array would fail.
        EXPECT_GE(found, array.getElements()) << c.name;
        EXPECT_LT(found, array.getElements() + array.getCount()) << c.name;
        EXPECT_TRUE(sink.m_lines.empty()) << c.name;
    }
}

TEST_F(MaterialParametersTest, WritesByNameCheckTheTypeAndLeaveTheBufferAloneWhenRefused)
{
    const float shininess = 0.25f;
    const Vector3 tone(0.5f, 0.25f, 0.125f);
    const Vector4 colour(1.0f, 0.5f, 0.25f, 0.75f);
    EXPECT_EQ(setShaderParameterByName(*mMaterial, "Shininess", kShaderFloat, &shininess), PE_OK);
    EXPECT_EQ(setShaderParameterByName(*mMaterial, "SkinTone", kShaderFloat3, &tone), PE_OK);
    EXPECT_EQ(setShaderParameterByName(*mMaterial, "MaterialColour", kShaderFloat4, &colour), PE_OK);
    EXPECT_EQ(floatParameters(*mMaterial, "Shininess", 1), std::vector<float>{0.25f});
    EXPECT_EQ(floatParameters(*mMaterial, "SkinTone", 3), (std::vector<float>{0.5f, 0.25f, 0.125f}));
    EXPECT_EQ(floatParameters(*mMaterial, "MaterialColour", 4), (std::vector<float>{1.0f, 0.5f, 0.25f, 0.75f}));

    struct Case {
        const char* name;
        uint8_t dataType;
        bool nullValue;
        PResult result;
        const char* message;
    };
    // The order of the checks shows in the rows: RimFar has a null value too, yet the missing name
    // decides the result. A null value counts only once name and type fit, and it is reported by
    // the result alone, without a log line.
    const Case refused[] = {
        {"SkinTone", kShaderFloat4, false, PE_NOT_FOUND,
         "Attempted to set shader parameter SkinTone with param type of 3, but it is 2 (on effect shaders/Body.fx)\n"},
        {"RimFar", kShaderFloat4, true, PE_NOT_FOUND, "Failed to find ParameterDefinition RimFar on effect shaders/Body.fx\n"},
        {"MaterialColour", kShaderFloat4, true, PE_NULL_POINTER, nullptr},
    };
    const std::vector<uint8_t> before = bufferBytes();
    for (const Case& c : refused) {
        Testing::CapturingSink sink;
        const Vector4 other(9.0f, 9.0f, 9.0f, 9.0f);
        EXPECT_EQ(setShaderParameterByName(*mMaterial, c.name, c.dataType, c.nullValue ? nullptr : &other), c.result)
            << c.name;
        if (c.message)
            EXPECT_TRUE(sink.has(kLookupChannel, c.message)) << c.name;
        else
            EXPECT_TRUE(sink.m_lines.empty()) << c.name;
    }
    EXPECT_EQ(bufferBytes(), before);
}

TEST_F(MaterialParametersTest, AWriteThroughADefinitionCopiesTheDefinitionsSize)
{
    // A four-float value through a three-float definition: no type check, 12 bytes copied.
    const std::vector<uint8_t> before = bufferBytes();
    const Vector4 colour(1.0f, 2.0f, 3.0f, 4.0f);
    const PShaderParameterDefinition& tone = definition("SkinTone");
    ASSERT_EQ(tone.m_bufferLoc.getSlotSize(), 12u);
    EXPECT_EQ(setShaderParameter(*mMaterial, &tone, &colour), PE_OK);
    EXPECT_EQ(floatParameters(*mMaterial, "SkinTone", 3), (std::vector<float>{1.0f, 2.0f, 3.0f}));
    std::vector<uint8_t> after = bufferBytes();
    // Puts the old 12 bytes back into the new snapshot. What then still differs was written
    // outside the slot, as the fourth float, 4.0, would be if 16 bytes were copied.
    std::memcpy(after.data() + tone.m_bufferLoc.m_offset, before.data() + tone.m_bufferLoc.m_offset, 12);
    EXPECT_EQ(after, before) << "bytes outside the 12 of the slot changed";

    // A float through a four-float definition lends only its own four bytes.
    const float one = 1.0f;
    // The slot takes 16 bytes and the value has 4; copying by slot size alone would read 12 bytes
    // beyond the variable.
    EXPECT_EQ(setShaderParameter(*mMaterial, &definition("MaterialColour"), &one), PE_OK);
    EXPECT_EQ(floatParameters(*mMaterial, "MaterialColour", 4), (std::vector<float>{1.0f, 0.0f, 0.0f, 0.0f}));

    // The untweakable array's definitions write too.
    const Vector3 look(0.0f, 1.0f, 0.0f);
    EXPECT_EQ(setShaderParameterByName(*mMaterial, "LookDirection", kShaderFloat3, &look), PE_OK);
    EXPECT_EQ(setShaderParameter<float>(*mMaterial, nullptr, &one), PE_INVALID_ARGUMENT);
    // A null literal gives the template no type to deduce, so float is named. A missing definition
    // and a missing value return different results.
    EXPECT_EQ(setShaderParameter<float>(*mMaterial, &tone, nullptr), PE_NULL_POINTER);
}

TEST_F(MaterialParametersTest, ASlotOutsideTheBufferIsRefusedAndNothingIsWritten)
{
    const uint32_t size = mMaterial->m_parameterBuffer->m_parameterBufferSize;
    struct Case {
        uint16_t offset;
        uint16_t slotSize;
        PResult result;
    };
    // The first two slots begin inside the header. At size - 12 a 16-byte slot would run 4 bytes
    // past the end, while at size - 16 it ends exactly on the last byte and is accepted.
    const Case cases[] = {
        {0, 4, PE_OUT_OF_RANGE},
        {2, 4, PE_OUT_OF_RANGE},
        {uint16_t(size - 12), 16, PE_OUT_OF_RANGE},
        {uint16_t(size - 16), 16, PE_OK},
    };
    const Vector4 value(7.0f, 7.0f, 7.0f, 7.0f);
    for (const Case& c : cases) {
        PShaderParameterDefinition slot;
        slot.m_dataType = kShaderFloat4;
        slot.m_parameterType = S::texture;
        slot.m_bufferLoc.m_offset = c.offset;
        slot.m_bufferLoc.m_size = c.slotSize;
        const std::vector<uint8_t> before = bufferBytes();
        EXPECT_EQ(setShaderParameter(*mMaterial, &slot, &value), c.result) << c.offset;
        if (c.result != PE_OK) {
            EXPECT_EQ(bufferBytes(), before) << c.offset;
            // Binding a sampler has to apply the same bounds. The accepted row is left out, as the
            // call would really bind there.
            EXPECT_EQ(mMaterial->m_parameterBuffer->setSamplerStateParameter(slot, &mSampler), PE_OUT_OF_RANGE);
        }
    }
}

TEST_F(MaterialParametersTest, TexturesBindOnlyToTheTwoDimensionalTextureKinds)
{
    struct Case {
        uint8_t kind;
        PResult result;
    };
    const Case cases[] = {
        {0x42, PE_OK},  {0xD9, PE_OK},  {0xDA, PE_OK},  {0xDB, PE_OK},
        {0xDC, PE_OK},  {0x13, PE_OK},  {0x17, PE_OK},  {0x18, PE_OK},
        {0x47, PE_INVALID_ARGUMENT}, {0x43, PE_INVALID_ARGUMENT}, {0x44, PE_INVALID_ARGUMENT},
        {0x40, PE_INVALID_ARGUMENT},
    };
    // The cast lets one named parameter take on each kind in turn. The variant is not const, so
    // changing its definition through the reference is well defined.
    PShaderParameterDefinition& texture = const_cast<PShaderParameterDefinition&>(definition("TextureSampler"));
    for (const Case& c : cases) {
        texture.m_parameterType = c.kind;
        const std::vector<uint8_t> before = bufferBytes();
        EXPECT_EQ(setShaderParameterFromAsset(*mMaterial, "TextureSampler", "maps/Gear01.png", &mSampler), c.result)
            << int(c.kind);
        if (c.result == PE_OK) {
            ASSERT_NE(textureParameter(*mMaterial, "TextureSampler"), nullptr);
            EXPECT_EQ(textureParameter(*mMaterial, "TextureSampler")->m_texture, mTexture);
            EXPECT_EQ(textureParameter(*mMaterial, "TextureSampler")->m_samplerState, &mSampler);
            // Clears the record after a success. Without this, a later row that bound nothing
            // would still find the previous row's pointers and pass.
            std::memset(mMaterial->m_parameterBuffer->getShaderParameterData(texture), 0, texture.m_bufferLoc.getSlotSize());
        } else {
            EXPECT_EQ(bufferBytes(), before) << int(c.kind);
        }
    }
}

// The companion's name is the texture parameter's name with Sampler added, so Image leads to
// ImageSampler.
TEST_F(MaterialParametersTest, ATextureAssetBringsItsSamplerToTheCompanionSampler)
{
    EXPECT_EQ(setShaderParameterFromAsset(*mMaterial, "Image", "maps/Gear01.png", &mSampler), PE_OK);
    EXPECT_EQ(textureParameter(*mMaterial, "Image")->m_texture, mTexture);
    ASSERT_NE(samplerRecord("ImageSampler"), nullptr);
    EXPECT_EQ(samplerRecord("ImageSampler")->m_parameterType, 71u);
    EXPECT_EQ(samplerRecord("ImageSampler")->m_samplerState, &mSampler);

    // "TextureSamplerSampler" does not exist: the texture is still bound.
    EXPECT_EQ(setShaderParameterFromAsset(*mMaterial, "TextureSampler", "maps/Gear01.png", nullptr), PE_OK);
    EXPECT_EQ(textureParameter(*mMaterial, "TextureSampler")->m_texture, mTexture);

    // Taken after both bindings, so the failed calls must also keep what Image already holds.
    const std::vector<uint8_t> before = bufferBytes();
    struct Case {
        const char* parameter;
        const char* asset;
    };
    const Case missing[] = {{"DetailSampler", "maps/Gear01.png"}, {"Image", "maps/Gear02.png"}};
    for (const Case& c : missing)
        EXPECT_EQ(setShaderParameterFromAsset(*mMaterial, c.parameter, c.asset, nullptr), PE_NOT_FOUND) << c.parameter;
    // An unknown sampler name is no error: the call returns PE_OK and changes no byte, unlike an
    // unknown texture parameter or asset.
    EXPECT_EQ(SetShaderSamplerByName(*mMaterial, "ShadowMapSampler", &mSampler), PE_OK);
    EXPECT_EQ(bufferBytes(), before);

    PSamplerState other;
    EXPECT_EQ(SetShaderSamplerByName(*mMaterial, "ImageSampler", &other), PE_OK);
    EXPECT_EQ(samplerRecord("ImageSampler")->m_samplerState, &other);
}

TEST_F(MaterialParametersTest, EffectNamesAndTheDumpFollowTheirPatterns)
{
    PString name;
    EXPECT_STREQ(MakeEffectAssetName(name, "CEGUIWindow").getText(), "CEGUIWindow.fx");
    Testing::CapturingSink sink;
    DumpMaterial(*mVariant);
    // One heading plus the six tweakable parameters make 7 lines; the untweakable LookDirection is
    // not among them.
    ASSERT_EQ(sink.m_lines.size(), 7u);
    EXPECT_TRUE(sink.has(2, "DUMPING MATERIAL : shaders/Body.fx\n"));
    EXPECT_TRUE(sink.has(2, "param 064 : Shininess \n"));
    EXPECT_TRUE(sink.has(2, "param 071 : ImageSampler \n"));
}

} // namespace
