// FXAA: its two passes with their targets and captured values, its set-up, rebinding, resizing and
// errors, the set-up of loaded effects, and the media build's shaders on a hard diagonal edge.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "AntiAliasingTest.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/postprocessing/PFXAA.h"

namespace Plinth::Testing {
namespace {

using namespace PPostProcessing;
using namespace PRendering;

// The fixture assigns only the effect material and leaves set-up to the tests, which reach it
// through render, initialize, resize or the class descriptor's fixup.
class FXAATest : public AntiAliasingTest {
protected:
    void SetUp() override
    {
        AntiAliasingTest::SetUp();
        m_fxaa.m_effectMaterial = loadEffectMaterial("effects/FXAA");
        ASSERT_NE(m_fxaa.m_effectMaterial, nullptr);
        m_variant = m_fxaa.m_effectMaterial->m_effectVariant;
    }
    void TearDown() override
    {
        // Before its target's cluster goes.
        m_owner.reset();
        AntiAliasingTest::TearDown();
    }

    const PEffectVariant& variant() const { return *m_variant; }

    // Held by pointer so that TearDown can end the effect's life before the base class cleans up;
    // m_fxaa is bound to it and must be declared after it.
    std::unique_ptr<PFXAA> m_owner = std::make_unique<PFXAA>();
    PFXAA& m_fxaa = *m_owner;
    // Used to look up shader parameters by name in the recorded draws. A test that swaps the
    // effect material for one with another variant has to update this pointer as well.
    const PEffectVariant* m_variant = nullptr;
};

TEST_F(FXAATest, TwoPassesThroughTheIntermediateTargetWithTheInputsReciprocalSize)
{
    // The size differs from the 64 x 64 outputs below, so the reciprocals checked later can only
    // match if they are taken from the input.
    PTexture2D* input = createTexture2D(m_cluster, 1920, 1080, PTextureFormatBase::findStaticFormat("RGBA8"), 0);
    ASSERT_NE(input, nullptr);
    struct Case {
        const char* name;
        int32_t outputFlags;
        bool withOutput;
        const char* finalPass;
    };
    // The output's flags choose the last pass: kInvertViewport selects RenderFXAAInverted, while a
    // target without it and the display, passed as null, use RenderFXAA.
    const Case cases[] = {
        {"display", 0, false, "RenderFXAA"},
        {"target", 0, true, "RenderFXAA"},
        {"inverted target", PRenderTargetBase::kInvertViewport, true, "RenderFXAAInverted"},
    };
    // One effect serves all three cases: the first render sets it up and the later ones reuse its
    // intermediate target.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PRenderTarget* output = c.withOutput ? makeTarget(64, 64, c.outputFlags) : nullptr;
        readFrame([&] {
            const PRenderCommand* first = m_renderer.getPendingEnd();
            ASSERT_EQ(m_fxaa.render(m_renderer, output, input, nullptr, nullptr), PE_OK);
            const std::vector<Draw> draws = drawsFrom(first);
            // Fatal, because the checks below index both draws.
            ASSERT_EQ(passTypesOf(draws), (std::vector<std::string>{"RenderRGBL", c.finalPass}));
            ASSERT_NE(m_fxaa.m_rgblTarget, nullptr);
            EXPECT_EQ(draws[0].m_target, m_fxaa.m_rgblTarget);
            EXPECT_EQ(draws[1].m_target, output);
            EXPECT_EQ(textureOf(draws[0], variant(), "ColorBuffer"), input);
            // The link between the passes: the second reads the texture that the first has just
            // drawn into.
            EXPECT_EQ(textureOf(draws[1], variant(), "ColorBuffer"), m_fxaa.m_rgblTarget->getTexture());
            for (const Draw& draw : draws) {
                // The comparison is exact, so the expected values are formed by the same float
                // division: about 0.00052 for 1920 and 0.00093 for 1080. The last two components
                // must be zero.
                EXPECT_EQ(floatsOf(draw, variant(), "InvColorBufferSize", 4),
                          (std::vector<float>{1.0f / 1920.0f, 1.0f / 1080.0f, 0.0f, 0.0f}));
            }
        });
    }
    // Set up lazily at the first input's size; the intermediate target has it.
    EXPECT_EQ(m_fxaa.getWidth(), 1920u);
    EXPECT_EQ(m_fxaa.getHeight(), 1080u);
    const auto& rgbl = *static_cast<PTexture2D*>(m_fxaa.m_rgblTarget->getTexture());
    EXPECT_EQ(rgbl.m_width, 1920u);
    EXPECT_EQ(rgbl.m_height, 1080u);
    EXPECT_STREQ(rgbl.getFormatName(), "RGBA8");
}

TEST_F(FXAATest, AnAssetWithoutTheSizeOrTheSamplersStillDrawsBothPasses)
{
    constexpr const char* kVertex = R"(
float4 main(float3 position : POSITION) : SV_Position { return float4(position, 1.0); }
)";
    // Neither shader declares InvColorBufferSize, so the effect finds no parameter to write the
    // size to.
    constexpr const char* kPixel = R"(
Texture2D ColorBuffer : register(t0);
SamplerState Sampler : register(s0);
float4 main(float4 position : SV_Position) : SV_Target { return ColorBuffer.Sample(Sampler, position.xy); }
)";
    // Replaced before the first render, so the set-up inside render finds this material and not
    // the one loaded in SetUp.
    m_fxaa.m_effectMaterial = writtenEffectMaterial({{"RenderRGBL", kVertex, kPixel}, {"RenderFXAA", kVertex, kPixel}});
    ASSERT_NE(m_fxaa.m_effectMaterial, nullptr);
    m_variant = m_fxaa.m_effectMaterial->m_effectVariant;
    PTexture2D* input = texture2DOf(makeTarget(32, 32));
    readFrame([&] {
        const PRenderCommand* first = m_renderer.getPendingEnd();
        ASSERT_EQ(m_fxaa.render(m_renderer, nullptr, input, nullptr, nullptr), PE_OK);
        EXPECT_EQ(passTypesOf(drawsFrom(first)),
                  (std::vector<std::string>{"RenderRGBL", "RenderFXAA"}));
    });
    // A missing parameter is kept as null, and both draws above were queued regardless.
    EXPECT_EQ(m_fxaa.m_invColorBufferSizeParameter, nullptr);
}

TEST_F(FXAATest, ASecondSetUpResizesTheTargetItMadeAndResizeFollowsTheSetUp)
{
    // Before set-up a resize only records the size.
    EXPECT_EQ(m_fxaa.resize(100, 50), PE_OK);
    EXPECT_EQ(m_fxaa.m_rgblTarget, nullptr);
    EXPECT_FALSE(m_fxaa.isInitialized());
    // Zero sizes ask for the back buffer's size, not the 100 x 50 recorded by the resize; the
    // width is checked just before the steps.
    ASSERT_EQ(m_fxaa.initialize(0, 0), PE_OK);
    PRenderTarget* made = m_fxaa.m_rgblTarget;
    ASSERT_NE(made, nullptr);
    // The baseline for the loop: a step that made a second target instead of resizing the first
    // would raise this count.
    const int targets = countOf<PRenderTarget>(getPostProcessingCluster());
    // The lambdas capture nothing and so convert to plain function pointers, which lets one loop
    // run both initialize and resize.
    struct Step {
        const char* name;
        PResult (*run)(PFXAA& effect);
        uint32_t width, height;
    };
    // The steps build on each other. The last repeats 640 x 360 and so must follow the resize that
    // first sets it.
    const Step steps[] = {
        {"set up again", [](PFXAA& effect) { return effect.initialize(320, 200); }, 320, 200},
        {"resize", [](PFXAA& effect) { return effect.resize(640, 360); }, 640, 360},
        {"same size", [](PFXAA& effect) { return effect.resize(640, 360); }, 640, 360},
    };
    // Taken once and read after each step, which works because the target and its texture object
    // are kept and only change size.
    const auto& texture = *static_cast<PTexture2D*>(made->getTexture());
    EXPECT_EQ(texture.m_width, uint32_t(D3D11TestEnvironment::kWidth));
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        EXPECT_EQ(step.run(m_fxaa), PE_OK);
        EXPECT_EQ(m_fxaa.m_rgblTarget, made);
        EXPECT_EQ(texture.m_width, step.width);
        EXPECT_EQ(texture.m_height, step.height);
        EXPECT_EQ(m_fxaa.getWidth(), step.width);
        EXPECT_EQ(countOf<PRenderTarget>(getPostProcessingCluster()), targets);
    }
}

TEST_F(FXAATest, ARebindReplacesTheWorkingMaterialStartingFromTheEffectMaterialsValues)
{
    const PShaderParameterDefinition* size = findShaderParameterDefinition(variant(), "InvColorBufferSize");
    ASSERT_NE(size, nullptr);
    // Four different values, each exact in binary floating point, so a mixed-up component shows
    // and the copy can be compared for equality.
    const float written[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    // Several swaps are needed: a single one could not show that the previous working material is
    // dropped.
    for (int swap = 0; swap < 3; ++swap) {
        SCOPED_TRACE(swap);
        // Made in the fixture's cluster, not the module's, so the assigned materials do not enter
        // the counts below. It shares the variant, so the size definition found above still fits
        // its parameter buffer.
        PMaterial* assigned = createMaterial(*m_fxaa.m_effectMaterial->m_effectVariant, m_cluster);
        ASSERT_NE(assigned, nullptr);
        ASSERT_EQ(writeFloatsParameter(*assigned->m_parameterBuffer, *size, written), PE_OK);
        m_fxaa.m_effectMaterial = assigned;
        // Assigning the field is enough to be noticed as a change; rebindMaterial then clears that
        // state.
        ASSERT_TRUE(m_fxaa.hasMaterialChanged());
        ASSERT_EQ(m_fxaa.rebindMaterial(), PE_OK);
        EXPECT_FALSE(m_fxaa.hasMaterialChanged());
        ASSERT_NE(m_fxaa.m_material, nullptr);
        // The list handed to the draws must follow the swap too, or the passes would go on using
        // the old material.
        EXPECT_EQ(m_fxaa.m_materials[0], m_fxaa.m_material);
        const auto* copied =
            static_cast<const float*>(m_fxaa.m_material->m_parameterBuffer->getShaderParameterData(*size));
        EXPECT_EQ(std::vector<float>(copied, copied + 4), std::vector<float>(written, written + 4));
        // Only the newest working material and its buffer stay in the module's cluster.
        EXPECT_EQ(countOf<PMaterial>(getPostProcessingCluster()), 1);
        EXPECT_EQ(countOf<PParameterBuffer>(getPostProcessingCluster()), 1);
    }
}

TEST_F(FXAATest, RenderingWithoutInputOrMaterialFails)
{
    PTexture2D* input = texture2DOf(makeTarget(32, 32));
    struct Case {
        const char* name;
        bool withInput;
        bool withMaterial;
        PResult expected;
    };
    const Case cases[] = {
        {"no input", false, true, PE_INVALID_ARGUMENT},
        {"no material", true, false, PE_NOT_INITIALISED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts without set-up in each case, so its size afterwards comes from this failed render
        // alone.
        PFXAA effect;
        effect.m_effectMaterial = c.withMaterial ? m_fxaa.m_effectMaterial : nullptr;
        readFrame([&] {
            const PRenderCommand* first = m_renderer.getPendingEnd();
            EXPECT_EQ(effect.render(m_renderer, nullptr, c.withInput ? input : nullptr, nullptr, nullptr), c.expected);
            EXPECT_TRUE(drawsFrom(first).empty());
        });
        // The failed render still set the effect up: at the back buffer's size without an input.
        EXPECT_TRUE(effect.isInitialized());
        // With an input the size is the texture's 32; without one there is nothing to measure and
        // the back buffer's width is used.
        EXPECT_EQ(effect.getWidth(), c.withInput ? 32u : uint32_t(D3D11TestEnvironment::kWidth));
    }
}

TEST_F(FXAATest, LoadedEffectsAreSetUpAtTheBackBuffersSizeWithTheirMaterial)
{
    const PClassDescriptor& descriptor = getClassDescriptorFor<PFXAA>();
    PInstanceList* list = m_cluster.allocateInstanceList(2, descriptor, 0);
    ASSERT_NE(list, nullptr);
    auto* loaded = static_cast<PFXAA*>(list->m_firstObject);
    for (int i = 0; i < 2; ++i) {
        // The list's storage is filled by constructing the objects in place, one after another
        // from m_firstObject.
        new (&loaded[i]) PFXAA();
        // Assigned before the fixup, which performs the set-up and needs the material by then.
        loaded[i].m_effectMaterial = m_fxaa.m_effectMaterial;
    }
    ASSERT_EQ(descriptor.fixupInstance(*list), PE_OK);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(loaded[i].isInitialized());
        EXPECT_EQ(loaded[i].getWidth(), uint32_t(D3D11TestEnvironment::kWidth));
        EXPECT_EQ(loaded[i].getHeight(), uint32_t(D3D11TestEnvironment::kHeight));
        EXPECT_NE(loaded[i].m_rgblTarget, nullptr);
        EXPECT_NE(loaded[i].m_materials[0], nullptr);
        // Set-up has already bound the material, so no rebind is pending.
        EXPECT_FALSE(loaded[i].hasMaterialChanged());
    }
}

TEST_F(FXAATest, TheShadersSmoothAHardDiagonalAndKeepFlatAreasUpright)
{
    // The fixture is drawn and filtered within one frame, in that order, since FXAA samples what
    // the fixture's target holds.
    const std::vector<uint8_t> pixels = readFrame([&] {
        PRenderTarget* fixture = drawDiagonalFixture();
        ASSERT_NE(fixture, nullptr);
        ASSERT_EQ(m_fxaa.render(m_renderer, nullptr, texture2DOf(fixture), nullptr, nullptr), PE_OK);
    });
    expectSmoothedDiagonal(pixels);
}

} // namespace
} // namespace Plinth::Testing
