#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/rendering/PContextSwitch.h"
#include "engine/rendering/PLightType.h"
#include "engine/rendering/PSceneRenderPassType.h"
#include "engine/rendering/PShadowCasterType.h"
#include "engine/rendering/PTextureFormatBase.h"
#include "engine/testsupport/NamedSemanticTestSupport.h"

using namespace Plinth;
using namespace Plinth::PRendering;

namespace RenderingVocabularyTests {

using Testing::Names;
using Testing::allDistinct;
using Testing::listedNames;
using Testing::valueNames;


// ---- context switches

TEST(ContextSwitches, EngineSwitchesTakeTenBitsAndKeepTheirClasses)
{
    struct Case {
        const char* name;
        uint32_t bits;
        uint8_t defaultValue;
        bool (*isOwnClass)(const PContextSwitch*);
    };
    const Case cases[] = {
        {"NUM_LIGHTS", 3, 1, [](const PContextSwitch* s) { return dynamic_cast<const PContextSwitchLights*>(s) != nullptr; }},
        {"LOD_BLEND", 1, 1, [](const PContextSwitch* s) { return dynamic_cast<const PContextSwitchLODBlend*>(s) != nullptr; }},
        {"INSTANCING_ENABLED", 1, 1,
         [](const PContextSwitch* s) { return dynamic_cast<const PContextSwitchInstancing*>(s) != nullptr; }},
        {"SHADER_LOD_LEVEL", 1, 1,
         [](const PContextSwitch* s) { return dynamic_cast<const PContextSwitchShaderLODLevel*>(s) != nullptr; }},
        {"ORTHO_CAMERA", 1, 1,
         [](const PContextSwitch* s) { return dynamic_cast<const PContextSwitchShaderOrthoCamera*>(s) != nullptr; }},
        {"INDICES_16BIT", 1, 1,
         [](const PContextSwitch* s) { return dynamic_cast<const PContextSwitchShader16BitIndices*>(s) != nullptr; }},
        {"SKINNING_ENABLED", 1, 1,
         [](const PContextSwitch* s) { return dynamic_cast<const PContextSwitchShaderSkinned*>(s) != nullptr; }},
        {"LOW_RES_PARTICLES", 1, 0,
         [](const PContextSwitch* s) { return dynamic_cast<const PContextSwitchLowResParticles*>(s) != nullptr; }},
    };
    EXPECT_EQ(PContextSwitch::getContextBitTotal(), 10u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PContextSwitch* value = PContextSwitch::findByName(c.name);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->getBitWidth(), c.bits);
        EXPECT_EQ(value->getDefaultValue(), c.defaultValue);
        EXPECT_EQ(value->getState(), 0);
        EXPECT_TRUE(c.isOwnClass(value));
    }
    // Newest first: the list runs against construction order.
    const Names listed = listedNames<PContextSwitch>();
    ASSERT_EQ(listed.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(listed[i], cases[std::size(cases) - 1 - i].name);
    EXPECT_EQ(PContextSwitch::findByName("num_lights"), nullptr);
}

TEST(ContextSwitches, ASwitchOfAListedNameTakesNoBits)
{
    const PContextSwitch* first = PContextSwitch::findByName("LOD_BLEND");
    {
        PContextSwitch second("LOD_BLEND", 2);
        EXPECT_EQ(second.getBitWidth(), 0u);
        EXPECT_EQ(PContextSwitch::getContextBitTotal(), 10u);
        EXPECT_EQ(PContextSwitch::findByName("LOD_BLEND"), first);
    }
    EXPECT_EQ(PContextSwitch::getContextBitTotal(), 10u);
    EXPECT_EQ(PContextSwitch::findByName("LOD_BLEND"), first);
}

TEST(ContextSwitches, UnknownNamesMakeSwitchesFromThePools)
{
    PNamedSemanticDescriptor& descriptor = getNamedSemanticDescriptorFor<PContextSwitch>();
    EXPECT_STREQ(descriptor.getName(), "PContextSwitch");

    char name[] = "FOG_ENABLED";
    auto* made = static_cast<PContextSwitch*>(descriptor.findValueByName(name));
    ASSERT_NE(made, nullptr);
    // The switch keeps its own copy of the name.
    name[0] = 'X';
    EXPECT_STREQ(made->getName(), "FOG_ENABLED");
    EXPECT_EQ(PContextSwitch::findByName("FOG_ENABLED"), made);
    EXPECT_EQ(PContextSwitch::getFirst(), made);
    EXPECT_EQ(made->getBitWidth(), 1u);
    EXPECT_EQ(made->getDefaultValue(), 1);
    EXPECT_EQ(PContextSwitch::getContextBitTotal(), 11u);
    EXPECT_EQ(PContextSwitch::findOrCreateByName("FOG_ENABLED"), made);
    EXPECT_EQ(descriptor.findValueByName("NUM_LIGHTS"), PContextSwitch::findByName("NUM_LIGHTS"));
    EXPECT_EQ(PContextSwitch::getDynamicSwitchCount(), 1u);

    PContextSwitch::releaseDynamicSwitches();
    EXPECT_EQ(PContextSwitch::findByName("FOG_ENABLED"), nullptr);
    EXPECT_EQ(PContextSwitch::getContextBitTotal(), 10u);
    EXPECT_EQ(PContextSwitch::getDynamicSwitchCount(), 0u);
    EXPECT_EQ(listedNames<PContextSwitch>().size(), 8u);
}

// ---- render pass types

const char* const EngineRenderPassTypes[] = {
    "CaptureEmissiveSurfaces", "CaptureTriangleGeometry", "DeferredRender", "NULL", "Opaque", "OpaquePostResolve",
    "Shadow", "ShadowTransparent", "Transparent", "ZPrePass", "AddToInscatter", "AddToIrradiance",
    "BetweenBlurTiledPass", "BlockerSearch", "Cel", "CelInverted", "CompositeParticles", "CompositeParticlesOver",
    "CompositeParticlesSimple", "CompositeScreenSpaceReflection", "CompositeToScreen", "CompositeToScreenTiled",
    "ConvertShadowToExponential", "CopyCompositedOutputToScreen", "CopyGaussianBlurToScreen", "CopyInscatter",
    "CopyIrradiance", "CopyNoMLAA", "DownsampleColorBuffer", "DownsampleDepth",
    "DownsampleScreenSpaceReflectionDepth", "FullBlurTiledPass", "GaussianBlur", "GenerateGlowBuffer",
    "GenerateLightScattering", "GenerateLightScatteringInstantLights", "GenerateLightingInstantLightsTiled",
    "GenerateLightingTiled", "GenerateVelocityBuffer", "InitialiseInscattering", "LowResParticles",
    "NoBlurTiledPass", "PrecomputeMultipleIrradiance", "PrecomputeMultipleScattering", "PrecomputeRadiance",
    "PrecomputeSingleIrradiance", "PrecomputeSingleScattering", "PrecomputeTransmittance", "RenderAtmosphere",
    "RenderAtmosphereInverted", "RenderCameraMotionBlur", "RenderCameraMotionBlurInverted", "RenderDirectionalLight",
    "RenderDoFComposite", "RenderDoFHorizontal", "RenderDoFVertical", "RenderEdgeDetect", "RenderEdgeLength",
    "RenderEdgeLength0", "RenderFXAA", "RenderFXAAInverted", "RenderGaussianBlurX", "RenderGaussianBlurY",
    "RenderGaussianBlurYComposite", "RenderGaussianBlurYCompositeCombine", "RenderHorizVertMLAA", "RenderMLAA",
    "RenderMotionBlur", "RenderMotionBlurInverted", "RenderNoMLAA", "RenderPointLight", "RenderRGBL",
    "RenderScreenSpaceReflection", "RenderSpotLight", "RenderTextures", "RenderVolumetricLight", "ResetTextures",
    "ScreenSpaceReflectionPrePass", "ShadowDirectionalLight", "ShadowPointLight", "ShadowSpotLight",
};

TEST(RenderPassTypes, EngineTypesAreListedWithValueZeroAndNoId)
{
    PNamedSemanticDescriptor& descriptor = getNamedSemanticDescriptorFor<PSceneRenderPassType>();
    EXPECT_STREQ(descriptor.getName(), "PSceneRenderPassType");
    ASSERT_EQ(std::size(EngineRenderPassTypes), 81u);
    std::set<const PSceneRenderPassType*> distinct;
    for (const char* name : EngineRenderPassTypes) {
        SCOPED_TRACE(name);
        const PSceneRenderPassType* value = PSceneRenderPassType::findByName(name);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->getValue(), 0);
        EXPECT_EQ(value->getId(), -1);
        distinct.insert(value);
    }
    EXPECT_EQ(distinct.size(), 81u);
    // "NULL" is a name like any other, and names are case-sensitive.
    EXPECT_STREQ(PSceneRenderPassType::findByName("NULL")->getName(), "NULL");
    EXPECT_EQ(PSceneRenderPassType::findByName("opaque"), nullptr);
    EXPECT_EQ(PSceneRenderPassType::findByName(nullptr), nullptr);
    const Names listed = listedNames<PSceneRenderPassType>();
    EXPECT_TRUE(allDistinct(listed));
}

TEST(RenderPassTypes, ConstructedTypesJoinUnlessTheNameIsTaken)
{
    const PSceneRenderPassType* opaque = PSceneRenderPassType::findByName("Opaque");
    {
        PSceneRenderPassType window("TestWindowPass", 3);
        EXPECT_EQ(PSceneRenderPassType::getFirst(), &window);
        EXPECT_EQ(PSceneRenderPassType::findByName("TestWindowPass")->getValue(), 3);
        PSceneRenderPassType again("Opaque", 5);
        EXPECT_EQ(PSceneRenderPassType::findByName("Opaque"), opaque);
        EXPECT_EQ(PSceneRenderPassType::getFirst(), &window);
    }
    EXPECT_EQ(PSceneRenderPassType::findByName("TestWindowPass"), nullptr);
}

TEST(RenderPassTypes, UnknownNamesMakeTypesFromThePools)
{
    PNamedSemanticDescriptor& descriptor = getNamedSemanticDescriptorFor<PSceneRenderPassType>();
    const size_t before = listedNames<PSceneRenderPassType>().size();

    auto* made = static_cast<PSceneRenderPassType*>(descriptor.findValueByName("RenderHeatHaze"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getValue(), 0);
    EXPECT_EQ(made->getId(), -1);
    EXPECT_EQ(PSceneRenderPassType::findOrCreateByName("RenderHeatHaze"), made);
    EXPECT_EQ(PSceneRenderPassType::findOrCreateByName("Opaque"), PSceneRenderPassType::findByName("Opaque"));

    // A name that does not fit a 64-byte name buffer is refused rather than cut short.
    const std::string longest(63, 'p');
    const std::string tooLong(64, 'p');
    EXPECT_NE(PSceneRenderPassType::findOrCreateByName(longest.c_str()), nullptr);
    EXPECT_EQ(PSceneRenderPassType::findOrCreateByName(tooLong.c_str()), nullptr);
    // Only a null name makes nothing; the empty name is a name like any other.
    const PSceneRenderPassType* unnamed = PSceneRenderPassType::findOrCreateByName("");
    ASSERT_NE(unnamed, nullptr);
    EXPECT_STREQ(unnamed->getName(), "");
    EXPECT_EQ(PSceneRenderPassType::findOrCreateByName(""), unnamed);
    EXPECT_EQ(descriptor.findValueByName(nullptr), nullptr);
    EXPECT_EQ(PSceneRenderPassType::getDynamicTypeCount(), 3u);
    EXPECT_EQ(listedNames<PSceneRenderPassType>().size(), before + 3);

    PSceneRenderPassType::releaseDynamicTypes();
    EXPECT_EQ(PSceneRenderPassType::findByName("RenderHeatHaze"), nullptr);
    EXPECT_EQ(listedNames<PSceneRenderPassType>().size(), before);
    // The pools start again after a release.
    EXPECT_NE(PSceneRenderPassType::findOrCreateByName("RenderHeatHaze"), nullptr);
    PSceneRenderPassType::releaseDynamicTypes();
}

// ---- light and shadow-caster types

template <class T>
void expectIndexed(const char* const (&names)[4])
{
    for (uint32_t index = 0; index < 4; ++index) {
        SCOPED_TRACE(names[index]);
        T* value = T::findByName(names[index]);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->getIndex(), index);
        EXPECT_EQ(value->getMask(), 1u << index);
        EXPECT_EQ(T::getByIndex(index), value);
    }
    EXPECT_EQ(T::getByIndex(4), nullptr);
    EXPECT_EQ(listedNames<T>(), Names({names[3], names[2], names[1], names[0]}));
}

TEST(LightAndShadowTypes, IndicesAndMasks)
{
    const char* const lights[] = {"PointLight", "DirectionalLight", "AmbientLight", "SpotLight"};
    const char* const shadows[] = {"NoShadow", "PCFShadowMap", "CascadedShadowMap", "CombinedCascadedShadowMap"};
    expectIndexed<PLightType>(lights);
    expectIndexed<PShadowCasterType>(shadows);
    EXPECT_EQ(PShadowCasterType::findByName("CombinedCascadedShadowMap")->getMask(), 0x8u);
    EXPECT_STREQ(getNamedSemanticDescriptorFor<PLightType>().getName(), "PLightType");
    EXPECT_STREQ(getNamedSemanticDescriptorFor<PShadowCasterType>().getName(), "PShadowCasterType");
}

// ---- texture formats

TEST(TextureFormats, CodesSizesFlagsAndDirect3DFormats)
{
    struct Case {
        const char* name;
        uint32_t code;
        uint32_t bitsPerPixel;
        uint32_t flags;
        uint32_t d3d[4];
    };
    const Case cases[] = {
        {"L8", 0, 8, 0x1f8 | 0xe00, {61, 61, 61, 61}},
        {"A8", 1, 8, 0x1f8 | 0x1000, {61, 61, 61, 61}},
        {"RG8", 3, 16, 0x1f8 | 0x600, {49, 49, 49, 49}},
        {"RGBA8", 11, 32, 0x1ff8, {28, 28, 28, 28}},
        {"ARGB8", 12, 32, 0x1ff8, {87, 87, 87, 87}},
        {"DXT1", 15, 4, 0x38 | 0x1e00 | 0x1, {71, 0, 71, 0}},
        {"BC4", 18, 4, 0x38 | 0x200 | 0x1, {80, 0, 80, 0}},
        {"RGBA16F", 28, 64, 0x1ff8 | 0x4, {10, 10, 10, 10}},
        {"RGBA32F", 29, 128, 0x1ff8 | 0x4, {2, 2, 2, 2}},
        {"L32F", 33, 32, 0x1f8 | 0xe00 | 0x4, {41, 41, 41, 41}},
        {"DEPTH16", 38, 16, 0x78 | 0x2000 | 0x2, {53, 55, 56, 56}},
        {"DEPTH24S8", 40, 32, 0x78 | 0x6000 | 0x2, {44, 45, 46, 46}},
        {"DEPTH32", 41, 32, 0x78 | 0x2000 | 0x2, {39, 40, 41, 41}},
        {"R32", 48, 0, 0x1f8, {42, 42, 42, 42}},
        {"UNKNOWN", 49, 0, 0, {0, 0, 0, 0}},
    };
    const auto formats = PTextureFormatD3D11::getStaticFormats();
    ASSERT_EQ(formats.size(), 33u);
    EXPECT_TRUE(allDistinct(valueNames(formats)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PTextureFormatD3D11* format = nullptr;
        for (const PTextureFormatD3D11& candidate : formats) {
            if (strcmp(candidate.getName(), c.name) == 0)
                format = &candidate;
        }
        ASSERT_NE(format, nullptr);
        EXPECT_EQ(format->getCode(), c.code);
        EXPECT_EQ(format->getBitsPerPixel(), c.bitsPerPixel);
        EXPECT_EQ(format->getFlags(), c.flags);
        for (uint32_t view = 0; view < PTextureFormatD3D11::kViewCount; ++view)
            EXPECT_EQ(format->getD3DFormat(PTextureFormatD3D11::View(view)), c.d3d[view]);
        EXPECT_EQ(format->m_reserved, 0u);
    }
}

TEST(TextureFormats, DerivedBitsReplaceTheCallersAndOthersPassThrough)
{
    EXPECT_EQ(getTextureFormatFlags(0, 0xffffffff), 0xffff81f8u | 0xe00u);
    EXPECT_EQ(getTextureFormatFlags(47, 0), 0x6002u);
    EXPECT_EQ(getTextureFormatBitsPerPixel(44), 12u);
    EXPECT_EQ(getTextureFormatBitsPerPixel(47), 40u);
    for (uint32_t code : {23u, 26u, 48u, 49u, 1000u}) {
        EXPECT_EQ(getTextureFormatBitsPerPixel(code), 0u) << code;
        EXPECT_EQ(getTextureFormatFlags(code, 0x1f8), 0x1f8u) << code;
    }
}

TEST(TextureFormats, RegistrationFillsTheCodeTableLeavingTheGaps)
{
    ASSERT_EQ(PTextureFormatBase::getFirst(), nullptr);
    ASSERT_EQ(PTextureFormatBase::registerAllFormats(), PE_OK);
    const Names listed = listedNames<PTextureFormatBase>();
    ASSERT_EQ(listed.size(), 33u);
    EXPECT_EQ(listed.front(), "UNKNOWN");
    EXPECT_EQ(listed.back(), "L8");
    for (uint32_t code = 0; code < kTextureFormatCodeCount; ++code) {
        const bool gap = (code >= 8 && code <= 10) || (code >= 20 && code <= 27) || (code >= 42 && code <= 47);
        const PTextureFormatBase* format = PTextureFormatBase::findByCode(code);
        EXPECT_EQ(format == nullptr, gap) << code;
        if (format) {
            EXPECT_EQ(format->getCode(), code);
        }
    }
    EXPECT_STREQ(PTextureFormatBase::findByCode(48)->getName(), "R32");
    EXPECT_STREQ(PTextureFormatBase::findByCode(49)->getName(), "UNKNOWN");
    EXPECT_EQ(PTextureFormatBase::findByCode(50), nullptr);
    PNamedSemanticDescriptor& descriptor = getNamedSemanticDescriptorFor<PTextureFormatBase>();
    EXPECT_STREQ(descriptor.getName(), "PTextureFormatBase");
    EXPECT_EQ(descriptor.findValueByName("DXT5"), PTextureFormatBase::findByCode(17));

    PTextureFormatBase outOfRange("TEST50", 50, 0);
    EXPECT_EQ(PTextureFormatBase::registerFormat(outOfRange), PE_OUT_OF_RANGE);
    EXPECT_EQ(PTextureFormatBase::findByName("TEST50"), nullptr);

    PTextureFormatBase::unregisterAllFormats();
    EXPECT_EQ(PTextureFormatBase::getFirst(), nullptr);
    EXPECT_EQ(PTextureFormatBase::findByCode(11), nullptr);
}

TEST(TextureFormats, AFormatThatGoesLeavesTheCodeTable)
{
    {
        // Code 9 has no static format.
        PTextureFormatBase custom("TEST_CODE9", 9, 0x1f8);
        ASSERT_EQ(PTextureFormatBase::registerFormat(custom), PE_OK);
        EXPECT_EQ(PTextureFormatBase::findByCode(9), &custom);
    }
    EXPECT_EQ(PTextureFormatBase::findByCode(9), nullptr);
    EXPECT_EQ(PTextureFormatBase::findByName("TEST_CODE9"), nullptr);

    // A format that never held an entry leaves the one of its code alone.
    ASSERT_EQ(PTextureFormatBase::registerAllFormats(), PE_OK);
    const PTextureFormatBase* rgba8 = PTextureFormatBase::findByCode(11);
    {
        PTextureFormatBase stray("TEST_CODE11", 11, 0x1f8);
    }
    EXPECT_EQ(PTextureFormatBase::findByCode(11), rgba8);
    PTextureFormatBase::unregisterAllFormats();
    EXPECT_EQ(PTextureFormatBase::findByCode(11), nullptr);
}

} // namespace RenderingVocabularyTests
