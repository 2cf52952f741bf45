// Depth of field with the media build's shaders: the targets, slots, pass types and parameter values
// its three passes queue, and a checker drawn through them, kept at the focus and blurred beyond it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/d3d11/testsupport/D3D11TestEnvironment.h"
#include "engine/device/PD3D11ContextLock.h"
#include "engine/postprocessing/PDepthOfField.h"
#include "engine/postprocessing/PPostProcessingResources.h"
#include "engine/rendering/effects/PEffectVariant.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/materials/PParameterBuffer.h"
#include "engine/rendering/materials/PShaderParameterCapture.h"
#include "engine/rendering/resources/PRenderTarget.h"
#include "engine/rendering/resources/PSamplerState.h"
#include "engine/rendering/resources/PTexture.h"
#include "engine/rendering/resources/PTextureFormatBase.h"
#include "PostEffectDrawTest.h"

namespace Plinth::Testing {
namespace {

using namespace PPostProcessing;
using namespace PRendering;

// The textures, the output target and the display all share this size, so texel (x, y) of the
// checker is compared with pixel (x, y) of the frame without any scaling.
constexpr uint32_t kWidth = D3D11TestEnvironment::kWidth;
constexpr uint32_t kHeight = D3D11TestEnvironment::kHeight;
// The planes the effect's shaders turn depth into distance with.
constexpr float kNear = 0.1f;
// With these planes depthAt gives 0 at the near plane and 1 at the far one. A distance of 5
// becomes about 0.98001 and 50 about 0.99801, so the two halves of the test depth differ by only
// 0.018. A change to either plane has to match the shaders, or the left half is no longer at the
// focus.
constexpr float kFar = 10000.0f;

// The stored depth of a point `distance` away.
float depthAt(float distance) { return kFar * (distance - kNear) / (distance * (kFar - kNear)); }

// Black and white squares of 2 by 2 texels, texel rows from the top.
uint8_t checker(uint32_t x, uint32_t y) { return ((x / 2 + y / 2) % 2) ? 255 : 0; }

// Each test gets a fresh effect with its authored material assigned but not yet attached, plus a
// colour and a depth texture to feed it. The first render, or an explicit rebindMaterial, does the
// attaching. The two capture helpers read parameters out of a queued draw, which is how the tests
// see what each pass was given.
class DepthOfFieldDrawTest : public PostEffectDrawTest {
protected:
    void SetUp() override
    {
        PostEffectDrawTest::SetUp();
        m_material = loadEffectMaterial("effects/DepthOfField");
        ASSERT_NE(m_material, nullptr);
        m_effect.m_effectMaterial = m_material;
        // The lock is held to the end of SetUp, so both makeTexture calls below create their
        // device data under it.
        PD3D11ContextLock lock;
        std::vector<uint8_t> texels(kWidth * kHeight * 4);
        for (uint32_t y = 0; y < kHeight; ++y) {
            for (uint32_t x = 0; x < kWidth; ++x) {
                const uint8_t value = checker(x, y);
                const uint8_t texel[4] = {value, value, value, 255};
                // Four bytes per texel, rows packed without padding: texel (x, y) starts at byte
                // (y * kWidth + x) * 4.
                std::copy(texel, texel + 4, &texels[(y * kWidth + x) * 4]);
            }
        }
        makeTexture(m_colour, "RGBA8", texels.data());
        // The left half at the focus plane's default distance, the right half far beyond it.
        std::vector<float> depths(kWidth * kHeight);
        // The remainder of i by kWidth is the column, so each row is split at its middle into a
        // near and a far half.
        for (uint32_t i = 0; i < depths.size(); ++i)
            depths[i] = depthAt(i % kWidth < kWidth / 2 ? 5.0f : 50.0f);
        makeTexture(m_depth, "R32F", depths.data());
    }

    // A failed assertion here returns to SetUp and not out of the test. GoogleTest then skips the
    // test body, because a fatal failure was recorded during set-up.
    static void makeTexture(PTexture2D& texture, const char* format, const void* data)
    {
        // The caller's data holds the top level alone, so the flag for a full mip chain is cleared
        // before the dimensions are set.
        texture.m_textureFlags &= ~PTextureCommonBase::kFullMipChain;
        ASSERT_EQ(texture.setDimensions(kWidth, kHeight, PTextureFormatBase::findStaticFormat(format), 0), PE_OK);
        ASSERT_EQ(texture.createPlatformData(data, true, false, false), PE_OK);
    }

    // The value a draw captured for a parameter of the material.
    float capturedFloat(const PRenderCommand& draw, const char* name) const
    {
        // The value stays at -1 when the definition is missing, which matches none of the expected
        // 5, 2 and 0.5. The lookup is checked with EXPECT because ASSERT cannot be used in a
        // function that returns a value.
        float value = -1.0f;
        const PShaderParameterDefinition* definition = findShaderParameterDefinition(*m_material->m_effectVariant, name);
        EXPECT_NE(definition, nullptr) << name;
        if (definition)
            draw.m_draw.m_binding.m_parameters[PPassBinding::Material]->getParameterFloats(*definition, 0, 1, &value);
        return value;
    }
    // The texture is read from the draw's own parameters and not from the material, since the
    // passes share one material and set ColorInput to different textures. The definition comes
    // from the authored material's variant, so the working material must keep the same layout.
    const PTexture2D* capturedTexture(const PRenderCommand& draw, const char* name) const
    {
        const PShaderParameterDefinition* definition = findShaderParameterDefinition(*m_material->m_effectVariant, name);
        EXPECT_NE(definition, nullptr) << name;
        if (!definition)
            return nullptr;
        // The cast holds only for parameters that are 2D textures; the names passed in must be of
        // that kind.
        const auto* record = static_cast<const PShaderParameterCaptureBufferTexture2D*>(
            draw.m_draw.m_binding.m_parameters[PPassBinding::Material]->getShaderParameterData(*definition));
        // The sampler is compared by address, so each texture the tests look up must have been set
        // together with the shared point clamp sampler.
        EXPECT_EQ(record->m_samplerState, &getPointClampSampler()) << name;
        return record->m_texture;
    }

    PMaterial* m_material = nullptr;
    PDepthOfField m_effect;
    PTexture2D m_colour;
    PTexture2D m_depth;
};

TEST_F(DepthOfFieldDrawTest, ThreePassesWriteTwoLayersEachAndCompositeIntoTheOutputOrTheDisplay)
{
    using Id = PRenderCommandId;
    PRenderTarget* output = createRenderTarget(m_effects, kWidth, kHeight, PTextureFormatBase::findStaticFormat("RGBA8"), 0, 0);
    ASSERT_NE(output, nullptr);
    // The cast gives the null entry the same type as the output, which the braced list needs to
    // deduce its element type.
    for (PRenderTarget* target : {output, static_cast<PRenderTarget*>(nullptr)}) {
        SCOPED_TRACE(target ? "output target" : "display");
        readFrame([&] {
            // Taken before the render, this marks where its commands will start, so that whatever
            // was queued earlier stays out of the lists below.
            const PRenderCommand* first = m_renderer.getPendingEnd();
            ASSERT_EQ(m_effect.render(m_renderer, target, &m_colour, &m_depth, nullptr), PE_OK);
            const std::vector<const PRenderCommand*> commands = targetAndSceneCommands(first);
            // Each target command: its slot and the target it binds (null for an empty slot).
            struct Bind {
                uint32_t slot;
                const PRenderTarget* target;
            };
            std::vector<Bind> binds;
            std::vector<const PRenderCommand*> draws;
            std::vector<Id> ids;
            for (const PRenderCommand* command : commands) {
                ids.push_back(command->m_id);
                if (command->m_id == Id::SetRenderTarget) {
                    const PRenderTargetBinding* binding = command->m_target.m_binding;
                    binds.push_back({command->m_target.m_slot, binding ? binding->m_target : nullptr});
                }
                if (command->m_id == Id::Draw)
                    draws.push_back(command);
            }
            // Three passes of five commands each: two target binds, begin, draw and end. The last
            // pass empties slot 1 first, because the second pass left the blur layer bound there
            // and the composite reads that layer as a texture; Direct3D 11 does not allow both at
            // once.
            std::vector<Id> expected = {Id::SetRenderTarget, Id::SetRenderTarget, Id::BeginScene, Id::Draw,
                                        Id::EndScene,        Id::SetRenderTarget, Id::SetRenderTarget, Id::BeginScene,
                                        Id::Draw,            Id::EndScene,        Id::SetRenderTarget, Id::SetRenderTarget,
                                        Id::BeginScene,      Id::Draw,            Id::EndScene};
            std::vector<Bind> expectedBinds = {{0, m_effect.m_nearHorizontalTarget}, {1, m_effect.m_blurHorizontalTarget},
                                               {0, m_effect.m_nearTarget},           {1, m_effect.m_blurTarget},
                                               {1, nullptr},                         {0, target}};
            // An output target is unbound again after the composite, which leaves it free to be
            // read. That makes 16 commands and 7 binds, against 15 and 6 for the display.
            if (target) {
                expected.push_back(Id::SetRenderTarget);
                expectedBinds.push_back({0, nullptr});
            }
            ASSERT_EQ(ids, expected);
            // The sizes must agree before the loop indexes both lists by the same i.
            ASSERT_EQ(binds.size(), expectedBinds.size());
            for (size_t i = 0; i < binds.size(); ++i) {
                EXPECT_EQ(binds[i].slot, expectedBinds[i].slot) << i;
                EXPECT_EQ(binds[i].target, expectedBinds[i].target) << i;
            }

            ASSERT_EQ(draws.size(), 3u);
            const char* passTypes[] = {"RenderDoFHorizontal", "RenderDoFVertical", "RenderDoFComposite"};
            for (size_t i = 0; i < 3; ++i) {
                SCOPED_TRACE(passTypes[i]);
                EXPECT_EQ(passTypeOf(*draws[i]), passTypes[i]);
                // Nothing in this test sets the focus values, so these are the effect's defaults.
                // All three are exact in binary, which allows a plain equality check.
                EXPECT_EQ(capturedFloat(*draws[i], "FocusPlaneDistance"), 5.0f);
                EXPECT_EQ(capturedFloat(*draws[i], "FocusRange"), 2.0f);
                EXPECT_EQ(capturedFloat(*draws[i], "FocusBlurRange"), 0.5f);
            }
            // Each pass reads what the one before wrote.
            EXPECT_EQ(capturedTexture(*draws[0], "ColorInput"), &m_colour);
            EXPECT_EQ(capturedTexture(*draws[0], "DepthBuffer"), &m_depth);
            EXPECT_EQ(capturedTexture(*draws[1], "ColorInput"), texture2DOf(m_effect.m_blurHorizontalTarget));
            EXPECT_EQ(capturedTexture(*draws[1], "NearProcessed"), texture2DOf(m_effect.m_nearHorizontalTarget));
            EXPECT_EQ(capturedTexture(*draws[2], "DoFCompositeNearInput"), texture2DOf(m_effect.m_nearTarget));
            EXPECT_EQ(capturedTexture(*draws[2], "DoFCompositeBlurInput"), texture2DOf(m_effect.m_blurTarget));
            // The composite takes the caller's unblurred colour again beside the two layers, which
            // is where the sharp pixels in focus come from.
            EXPECT_EQ(capturedTexture(*draws[2], "DoFCompositeColorInput"), &m_colour);
        });
    }
}

TEST_F(DepthOfFieldDrawTest, AnEffectWithoutTheNearOrCompositeInputsStillRunsItsThreePasses)
{
    // The attach comes first because it looks the parameters up. Were it left to the render, the
    // pointers cleared below would be filled in again.
    ASSERT_EQ(m_effect.rebindMaterial(), PE_OK);
    // As an effect asset that declares none of them would leave them.
    m_effect.m_nearProcessedParameter = nullptr;
    m_effect.m_compositeNearInputParameter = nullptr;
    m_effect.m_compositeBlurInputParameter = nullptr;
    m_effect.m_compositeColorInputParameter = nullptr;
    readFrame([&] {
        const PRenderCommand* first = m_renderer.getPendingEnd();
        ASSERT_EQ(m_effect.render(m_renderer, nullptr, &m_colour, &m_depth, nullptr), PE_OK);
        std::vector<std::string> passes;
        for (const PRenderCommand* command : targetAndSceneCommands(first)) {
            if (command->m_id == PRenderCommandId::Draw)
                passes.push_back(passTypeOf(*command));
        }
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ(passes, (std::vector<std::string>{"RenderDoFHorizontal", "RenderDoFVertical", "RenderDoFComposite"}));
    });
}

TEST_F(DepthOfFieldDrawTest, ACheckerAtTheFocusStaysSharpAndUprightWhileOneFarBeyondItBlurs)
{
    // Rows of red, green and blue bytes, bottom row first.
    const std::vector<uint8_t> pixels =
        readFrame([&] { ASSERT_EQ(m_effect.render(m_renderer, nullptr, &m_colour, &m_depth, nullptr), PE_OK); });
    // Red alone is enough, since the checker is grey. The y passed in counts from the top although
    // the rows are stored from the bottom. With a height divisible by 4, a frame drawn upside down
    // would swap black and white and fail the loop below.
    auto at = [&](uint32_t x, uint32_t y) { return pixelAt(pixels, x, y)[0]; };
    // Away from the border between the halves, whose blur reaches a few texels either side.
    for (uint32_t y = 0; y < kHeight; ++y) {
        for (uint32_t x = 0; x < kWidth / 2 - 8; ++x)
            ASSERT_NEAR(at(x, y), checker(x, y), 2) << x << ", " << y;
    }
    // Both start at the opposite extreme, so the first pixel visited replaces them.
    int lowest = 255, highest = 0;
    for (uint32_t y = 8; y < kHeight - 8; ++y) {
        // Eight texels are left out at the screen's edges as well as at the middle, since the blur
        // has no full neighbourhood there.
        for (uint32_t x = kWidth / 2 + 8; x < kWidth - 8; ++x) {
            lowest = std::min<int>(lowest, at(x, y));
            highest = std::max<int>(highest, at(x, y));
        }
    }
    // An unblurred checker would give a spread of 255.
    EXPECT_LT(highest - lowest, 64);
    // The spread alone would accept a flat black or white area. An even mix of 0 and 255 averages
    // about 128, while an all-black half would give 0 and fail here.
    EXPECT_NEAR((highest + lowest) / 2, 128, 32);
}

} // namespace
} // namespace Plinth::Testing
