// The scene renderer's half-size particle path on the device with the media build's effect: a frame
// drawn at full size, particles drawn into the half-size buffers, and their composite read back over
// the frame, into the display with the scene buffer's image or laid over the display's own.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/world/PWorld.h"
#include "engine/d3d11/testsupport/CompiledEffects.h"
#include "engine/postprocessing/PLowResParticles.h"
#include "engine/postprocessing/PPostEffectManager.h"
#include "engine/rendering/materials/PMaterialSelector.h"
#include "engine/scene/PCamera.h"
#include "engine/scene/render/PScenePostEffects.h"
#include "engine/scene/render/PSceneRenderer.h"
#include "engine/scene/render/PSceneRenderTargets.h"
#include "PostEffectDrawTest.h"

namespace Plinth::Testing {
namespace {

using namespace PPostProcessing;
using namespace PRendering;

// The full-screen triangle in front of a cleared depth, with its coordinates rising right and up.
constexpr const char* kVertexSource = R"(
struct Output
{
    float4 position : SV_Position;
    float2 uv : TEXCOORD0;
};
Output main(float3 position : POSITION, float2 uv : TEXCOORD0)
{
    Output output;
    output.position = float4(position.xy, 0.5, 1.0);
    output.uv = uv;
    return output;
}
)";

// The frame: green below, blue above.
constexpr const char* kScenePixelSource = R"(
struct Input
{
    float4 position : SV_Position;
    float2 uv : TEXCOORD0;
};
float4 main(Input input) : SV_Target
{
    return lerp(float4(0.0, 1.0, 0.0, 1.0), float4(0.0, 0.0, 1.0, 1.0), saturate(floor(input.uv.y * 2.0)));
}
)";

// The particles: half-covering red on the right half, as the particle buffer keeps them (colour
// weighed by coverage, the share let through in alpha), nothing on the left.
constexpr const char* kParticlePixelSource = R"(
struct Input
{
    float4 position : SV_Position;
    float2 uv : TEXCOORD0;
};
float4 main(Input input) : SV_Target
{
    float right = saturate(floor(input.uv.x * 2.0));
    return float4(0.5 * right, 0.0, 0.0, 1.0 - 0.5 * right);
}
)";

// Draws the module's triangle with its material in the stage's pass.
struct TriangleDraw {
    PMaterial* m_material;

    static PResult run(PSceneRenderView& view, void* data)
    {
        const PMaterialSelectorSingleMaterial selector(static_cast<TriangleDraw*>(data)->m_material);
        PRenderer& renderer = view.getRenderer();
        return renderer.renderMeshInstance(*getFullScreenMeshInstance(), &selector, nullptr, renderer.getFrameCount());
    }
};

class LowResParticlesDrawTest : public PostEffectDrawTest {
protected:
    void SetUp() override
    {
        PostEffectDrawTest::SetUp();
        setScenePostEffects(&getManagerScenePostEffects());
        m_effectMaterial = loadEffectMaterial("effects/LowResParticles");
        ASSERT_NE(m_effectMaterial, nullptr);
    }
    void TearDown() override
    {
        setScenePostEffects(nullptr);
        setLowResParticlesContext(0);
        PostEffectDrawTest::TearDown();
    }

    PMaterial* testMaterial(const char* passType, const char* pixelSource)
    {
        std::string error;
        PResult result = PE_OK;
        PMaterial* made = createEffectMaterial(m_cluster, {{passType, kVertexSource, pixelSource}}, error, result);
        EXPECT_NE(made, nullptr) << error;
        return made;
    }

    PMaterial* m_effectMaterial = nullptr;
};

TEST_F(LowResParticlesDrawTest, HalfSizeParticlesAreCompositedOverTheDrawnFrame)
{
    TriangleDraw scene{testMaterial("Opaque", kScenePixelSource)};
    TriangleDraw particles{testMaterial("LowResParticles", kParticlePixelSource)};
    ASSERT_NE(scene.m_material, nullptr);
    ASSERT_NE(particles.m_material, nullptr);
    constexpr uint32_t kParticleBuffers = 1u << PSceneRenderTargets::kParticleBuffers;
    constexpr uint32_t kSceneBuffers = 1u << PSceneRenderTargets::kSceneBuffers;
    struct Case {
        const char* name;
        uint32_t bufferFlags;
        bool postEffects;
    };
    // With the scene buffers the composite writes their image with the particles into the display;
    // without post effects the frame is in the display, and the particles are laid over it.
    const Case cases[] = {
        {"into the display with the scene's image", kParticleBuffers | kSceneBuffers, true},
        {"over the display", kParticleBuffers, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PSceneRenderer sceneRenderer;
        PSceneRenderCallback drawScene(&TriangleDraw::run, &scene);
        PSceneRenderCallback drawParticles(&TriangleDraw::run, &particles);
        ASSERT_EQ(sceneRenderer.addCallbacks(uint32_t(PSceneRenderStage::Opaque), nullptr, &drawScene), PE_OK);
        ASSERT_EQ(sceneRenderer.addCallbacks(uint32_t(PSceneRenderStage::LowResParticles), nullptr, &drawParticles),
                  PE_OK);
        PSceneRenderTargets buffers(&sceneRenderer);
        PSceneRenderTargetsDesc description(kSide, kSide);
        description.m_flags = c.bufferFlags;
        description.m_particleCompositeMaterial = m_effectMaterial;
        ASSERT_EQ(buffers.initialise(description), PE_OK);
        PCamera camera;
        const PSceneDrawSettings settings;
        PSceneRenderView view(buffers, camera, m_renderer, settings, 0.0f);
        view.clearStageFlag(0);
        if (!c.postEffects)
            view.clearStageFlag(6);
        PWorld world;
        const std::vector<uint8_t> pixels = readFrame([&] { EXPECT_EQ(sceneRenderer.render(view, world), PE_OK); });
        {
            PD3D11ContextLock lock;
            buffers.release();
        }
        // Quarters, read away from the edges the half-size image blurs: below green, above blue;
        // on the right half of each the half-covering red.
        struct Expected {
            uint32_t x, y;
            std::array<int, 3> colour;
        };
        const Expected expected[] = {
            {16, 16, {0, 0, 255}},
            {48, 16, {128, 0, 128}},
            {16, 48, {0, 255, 0}},
            {48, 48, {128, 128, 0}},
        };
        for (const Expected& e : expected) {
            const uint8_t* pixel = pixelAt(pixels, e.x, e.y);
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(pixel[k], e.colour[k], 2) << "(" << e.x << ", " << e.y << ") channel " << k;
        }
        EXPECT_EQ(getLowResParticlesContext().getValue(), c.postEffects ? 1 : 0);
    }
}

} // namespace
} // namespace Plinth::Testing
