// The exponential shadow map: its pair of targets and their refusals, the conversion's refusals,
// the pass it queues after clearing to white, and the white left where the shader writes nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/d3d11/testsupport/CompiledEffects.h"
#include "engine/postprocessing/PExponentialShadow.h"
#include "PostEffectDrawTest.h"

namespace Plinth::Testing {
namespace {

using namespace PPostProcessing;
using namespace PRendering;

// The effect is held through a pointer because it has to be destroyed at a chosen point in
// TearDown. A plain member would live until the fixture's own destructor, which runs after the
// base TearDown.
class ExponentialShadowTest : public PostEffectDrawTest {
protected:
    void SetUp() override
    {
        PostEffectDrawTest::SetUp();
        m_material = loadEffectMaterial("effects/ExponentialShadow");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can
        // dereference m_material unchecked. TearDown still runs.
        ASSERT_NE(m_material, nullptr);
    }
    void TearDown() override
    {
        // Before its targets' cluster goes.
        m_owner.reset();
        PostEffectDrawTest::TearDown();
    }

    // The format is looked up by name. ASSERT macros need a void function, so a failed creation is
    // only recorded here and null goes back to the caller.
    PRenderTarget* target(uint32_t width, uint32_t height, const char* format)
    {
        PRenderTarget* made =
            createRenderTarget(m_cluster, width, height, PTextureFormatBase::findStaticFormat(format), 0, 0);
        EXPECT_NE(made, nullptr);
        return made;
    }

    // The effect's two targets at the back buffer's size, bound to the variant.
    void setUp(PEffectVariant& variant)
    {
        // Unequal results end only this helper. The calling test goes on with the failure
        // recorded.
        ASSERT_EQ(m_shadow.createRenderTargets(m_cluster, kSide, kSide), PE_OK);
        ASSERT_EQ(m_shadow.bindMaterial(m_cluster, variant), PE_OK);
    }

    PMaterial* m_material = nullptr;
    std::unique_ptr<PExponentialShadowD3D11> m_owner = std::make_unique<PExponentialShadowD3D11>();
    // Bound to *m_owner, so m_owner must stay declared first: members are initialised in
    // declaration order. After TearDown resets the owner, this reference must not be used.
    PExponentialShadowD3D11& m_shadow = *m_owner;
};

TEST_F(ExponentialShadowTest, ThePairIsMadeOnceAndOnlyAMatchingPairIsTaken)
{
    // Unequal sides, so that swapping width and height would show in the size checks below.
    ASSERT_EQ(m_shadow.createRenderTargets(m_cluster, 64, 32), PE_OK);
    PRenderTarget* const exponential = m_shadow.m_exponentialTarget;
    ASSERT_NE(exponential, nullptr);
    ASSERT_NE(m_shadow.m_secondTarget, nullptr);
    for (const PRenderTarget* made : {exponential, m_shadow.m_secondTarget}) {
        EXPECT_EQ(texture2DOf(made)->m_width, 64u);
        EXPECT_EQ(texture2DOf(made)->m_height, 32u);
    }
    EXPECT_STREQ(texture2DOf(exponential)->getFormatName(), "R32F");
    EXPECT_STREQ(texture2DOf(m_shadow.m_secondTarget)->getFormatName(), "RG16F");
    // The same size is refused too: what counts is that a pair exists, not whether the request
    // differs from it.
    EXPECT_EQ(m_shadow.createRenderTargets(m_cluster, 64, 32), PE_ALREADY_SET);
    // These two targets would be taken by an effect without a pair, as the "matching" row below
    // shows, so the refusal can only come from the pair already held.
    EXPECT_EQ(m_shadow.setShadowTargets(target(64, 32, "R32F"), target(64, 32, "RG16F")), PE_ALREADY_SET);
    EXPECT_EQ(m_shadow.m_exponentialTarget, exponential);

    struct Case {
        const char* name;
        PRenderTarget* first;
        PRenderTarget* second;
        PResult expected;
    };
    // The failing rows each depart from the matching one in a single respect: one format, one row
    // of height (8 against 9) or a missing target. A wrong result therefore points at one check.
    const Case cases[] = {
        {"matching", target(16, 8, "R32F"), target(16, 8, "RG16F"), PE_OK},
        {"first not R32F", target(16, 8, "RGBA8"), target(16, 8, "RG16F"), PE_INVALID_ARGUMENT},
        {"second not RG16F", target(16, 8, "R32F"), target(16, 8, "R32F"), PE_INVALID_ARGUMENT},
        {"one row apart", target(16, 8, "R32F"), target(16, 9, "RG16F"), PE_INVALID_ARGUMENT},
        {"no second", target(16, 8, "R32F"), nullptr, PE_INVALID_ARGUMENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new effect for each row, since one that already holds a pair answers PE_ALREADY_SET
        // and would hide the argument checks.
        PExponentialShadowD3D11 fresh;
        EXPECT_EQ(fresh.setShadowTargets(c.first, c.second), c.expected);
        // A refusal must store nothing. In "one row apart" and "no second" the first target is
        // fine by itself, yet it must not be kept.
        EXPECT_EQ(fresh.m_exponentialTarget, c.expected == PE_OK ? c.first : nullptr);
    }
}

TEST_F(ExponentialShadowTest, TheConversionNeedsItsSetUpAndADepth24ShadowMapOfTheTargetsSize)
{
    PTexture2D* shadow = texture2DOf(target(kSide, kSide, "DEPTH24"));
    {
        SCOPED_TRACE("not set up");
        // The texture passed here is the one accepted at the end of the test, so the refusal is
        // due to the missing set-up and not to the argument.
        EXPECT_EQ(m_shadow.convertShadowToExponential(m_renderer, shadow), PE_NOT_INITIALISED);
    }
    setUp(*m_material->m_effectVariant);
    struct Case {
        const char* name;
        PTexture2D* shadow;
    };
    // One size is a pixel too large and the other a pixel too small, so the map must match the
    // targets exactly; a check for "at least" or "at most" would let one of them through.
    const Case cases[] = {
        {"DEPTH24S8", texture2DOf(target(kSide, kSide, "DEPTH24S8"))},
        {"one pixel wider", texture2DOf(target(kSide + 1, kSide, "DEPTH24"))},
        {"one pixel lower", texture2DOf(target(kSide, kSide - 1, "DEPTH24"))},
        {"none", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The end of the pending commands serves as a bookmark: if it has not moved after the
        // call, the refused conversion queued nothing.
        const PRenderCommand* first = m_renderer.getPendingEnd();
        EXPECT_EQ(m_shadow.convertShadowToExponential(m_renderer, c.shadow), PE_INVALID_ARGUMENT);
        EXPECT_EQ(m_renderer.getPendingEnd(), first);
    }
    // The queued commands are read inside the lambda, before readFrame goes on, because first
    // points into the renderer's pending list.
    readFrame([&] {
        const PRenderCommand* first = m_renderer.getPendingEnd();
        ASSERT_EQ(m_shadow.convertShadowToExponential(m_renderer, shadow), PE_OK);
        const std::vector<Draw> draws = drawsFrom(first);
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].m_passType, "ConvertShadowToExponential");
        EXPECT_EQ(draws[0].m_target, m_shadow.m_exponentialTarget);
        EXPECT_EQ(textureOf(draws[0], *m_material->m_effectVariant, "ShadowBuffer"), shadow);
        // White is the clear colour when the scene begins, clearing colour.
        bool whiteSet = false;
        // whiteSet is overwritten by each SetClearColor, not accumulated, so it tells what the
        // latest colour is when the scene begins. White followed by black before BeginScene would
        // leave it false.
        for (const PRenderCommand* command = first; command != m_renderer.getPendingEnd(); ++command) {
            if (command->m_id == PRenderCommandId::SetClearColor)
                whiteSet = command->m_color.m_red == 1.0f && command->m_color.m_green == 1.0f &&
                           command->m_color.m_blue == 1.0f && command->m_color.m_alpha == 1.0f;
            if (command->m_id == PRenderCommandId::BeginScene) {
                EXPECT_TRUE(whiteSet);
                // Masked, so the scene may clear other things as well as colour.
                EXPECT_EQ(command->m_clearFlags.m_flags & PRenderer::kClearColor, PRenderer::kClearColor);
            }
        }
    });
}

TEST_F(ExponentialShadowTest, WhatTheShaderLeavesAloneReadsOneAndAVariantWithoutTheShadowParameterStillDraws)
{
    // The triangle lies wholly outside the target: the pass writes no pixel.
    constexpr const char* kOutsideVertex = R"(
float4 main(float3 position : POSITION) : SV_Position { return float4(position.xy - 10.0, 0.5, 1.0); }
)";
    // Zero is as far from the white clear as a value can be, so a pixel that was written after all
    // would stand out in the copy.
    constexpr const char* kZeroPixel = R"(
float main(float4 position : SV_Position) : SV_Target { return 0.0; }
)";
    constexpr const char* kVertex = R"(
float4 main(float3 position : POSITION) : SV_Position { return float4(position, 1.0); }
)";
    // Load reads the exact texel without filtering, and .xxxx spreads the single channel over all
    // the components, so a stored 1.0 comes out as white.
    constexpr const char* kCopyPixel = R"(
Texture2D<float> Source : register(t0);
float4 main(float4 position : SV_Position) : SV_Target
{
    return Source.Load(int3(int2(position.xy), 0)).xxxx;
}
)";
    std::string error;
    PResult result = PE_OK;
    PMaterial* converter =
        createEffectMaterial(m_cluster, {{"ConvertShadowToExponential", kOutsideVertex, kZeroPixel}}, error, result);
    ASSERT_NE(converter, nullptr) << error;
    PMaterial* copy = createEffectMaterial(m_cluster, {{"Opaque", kVertex, kCopyPixel}}, error, result);
    ASSERT_NE(copy, nullptr) << error;
    setUp(*converter->m_effectVariant);
    // The converter's shaders declare no ShadowBuffer, so binding succeeds with a null parameter,
    // and the conversion below has to cope with it.
    EXPECT_EQ(m_shadow.m_shadowBufferParameter, nullptr);
    const PShaderParameterDefinition* source = findShaderParameterDefinition(*copy->m_effectVariant, "Source");
    ASSERT_NE(source, nullptr);
    // This has to follow setUp, which creates the target whose texture is read here.
    ASSERT_EQ(writeTextureParameter(*copy->m_parameterBuffer, *source, texture2DOf(m_shadow.m_exponentialTarget),
                                    getPointClampSampler()),
              PE_OK);
    PSharray<PMaterial*> copyMaterials;
    ASSERT_EQ(copyMaterials.resize(1), PE_OK);
    copyMaterials[0] = copy;
    // The conversion is queued first, so the copy reads the target after its clear. With a null
    // output the copy goes to the display, whose pixels readFrame returns.
    const std::vector<uint8_t> pixels = readFrame([&] {
        ASSERT_EQ(m_shadow.convertShadowToExponential(m_renderer, texture2DOf(target(kSide, kSide, "DEPTH24"))), PE_OK);
        ASSERT_EQ(drawFullScreenPass(m_renderer, nullptr, PSceneRenderPassType::find("Opaque"), copyMaterials), PE_OK);
    });
    // A cleared 1.0 comes back as 255 and a written 0.0 as 0. Counting the mismatches gives one
    // failure instead of one per byte.
    uint32_t notWhite = 0;
    for (uint8_t value : pixels)
        notWhite += value != 255;
    EXPECT_EQ(notWhite, 0u);
}

} // namespace
} // namespace Plinth::Testing
