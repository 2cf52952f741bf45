// The shared resources on the device: the samplers made once, the targets and scene a full-screen
// pass queues around its draw, and a target's device texture across a resize.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/world/PCluster.h"
#include "engine/d3d11/testsupport/CompiledEffects.h"
#include "engine/d3d11/testsupport/D3D11TestEnvironment.h"
#include "engine/device/PD3D11ContextLock.h"
#include "engine/postprocessing/PPostProcessingResources.h"
#include "engine/rendering/effects/PSceneRenderPassType.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/resources/PRenderTarget.h"
#include "engine/rendering/resources/PSamplerState.h"
#include "engine/rendering/resources/PTexture.h"
#include "engine/rendering/resources/PTextureFormatBase.h"
#include "PostEffectDrawTest.h"

namespace Plinth::Testing {
namespace {

using namespace PPostProcessing;
using namespace PRendering;

// Positions pass through unchanged with w = 1, so the mesh's own coordinates decide what part of
// the viewport is covered.
constexpr const char* kVertexSource = R"(
struct Output
{
    float4 position : SV_Position;
    float2 uv : TEXCOORD0;
};
Output main(float3 position : POSITION, float2 uv : TEXCOORD0)
{
    Output output;
    output.position = float4(position, 1.0);
    output.uv = uv;
    return output;
}
)";

// Coordinates become colour: u in red, v in green. Blue stays zero, which leaves that channel free
// to reveal uncovered pixels.
constexpr const char* kPixelSource = R"(
struct Input
{
    float4 position : SV_Position;
    float2 uv : TEXCOORD0;
};
float4 main(Input input) : SV_Target
{
    return float4(input.uv, 0.0, 1.0);
}
)";

class FullScreenPassTest : public PostEffectDrawTest {
protected:
    // The shaders are filed under "RenderFXAA", the name that fxaaPass() looks up; the two must
    // agree for the draw to find them. A failed compile is recorded with its error text and null
    // is returned.
    PMaterial* coordinateMaterial()
    {
        std::string error;
        PResult result = PE_OK;
        PMaterial* material =
            createEffectMaterial(m_cluster, {{"RenderFXAA", kVertexSource, kPixelSource}}, error, result);
        EXPECT_NE(material, nullptr) << error;
        return material;
    }

    // Materials and targets that these tests make through m_cluster belong to this cluster, not to
    // an inherited one.
    PCluster m_cluster;
};

const PSceneRenderPassType* fxaaPass() { return PSceneRenderPassType::find("RenderFXAA"); }

TEST_F(FullScreenPassTest, TheSamplersAreMadeOnceWithTheirFiltersAndClampedAddressing)
{
    struct Case {
        const char* name;
        // A reference to the shared sampler itself, so the checks see the live object and not a
        // copy.
        PSamplerState& sampler;
        uint8_t filter;
    };
    const Case cases[] = {{"point", getPointClampSampler(), 0}, {"linear", getLinearClampSampler(), 1}};
    std::vector<const void*> made;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.sampler.m_minFilter, c.filter);
        EXPECT_EQ(c.sampler.m_magFilter, c.filter);
        EXPECT_EQ(c.sampler.m_wrapS, 2);
        EXPECT_EQ(c.sampler.m_wrapT, 2);
        EXPECT_EQ(c.sampler.m_wrapR, 2);
        ASSERT_NE(c.sampler.m_samplerState, nullptr);
        // Kept as bare addresses, only to be compared for identity after the second creation.
        made.push_back(c.sampler.m_samplerState);
    }
    {
        PD3D11ContextLock lock;
        // The resources exist already, so this call must succeed and leave them alone; making new
        // ones would change the addresses compared below. The inner block ends the context lock
        // straight after the call.
        ASSERT_EQ(createPostProcessingResources(), PE_OK);
    }
    EXPECT_EQ(getPointClampSampler().m_samplerState, made[0]);
    EXPECT_EQ(getLinearClampSampler().m_samplerState, made[1]);
    ASSERT_NE(getFullScreenMeshInstance(), nullptr);
    {
        PD3D11ContextLock lock;
        // Release has to clear the pointers as well, which the next three checks rely on.
        releasePostProcessingResources();
    }
    EXPECT_EQ(getPointClampSampler().m_samplerState, nullptr);
    EXPECT_EQ(getLinearClampSampler().m_samplerState, nullptr);
    EXPECT_EQ(getFullScreenMeshInstance(), nullptr);
    PD3D11ContextLock lock;
    // The samplers and the mesh are shared beyond this test, so they are made again before it
    // ends.
    ASSERT_EQ(createPostProcessingResources(), PE_OK);
}

TEST_F(FullScreenPassTest, APassBindsItsTargetOrTheDisplayAloneAndLeavesColourSlotZeroUnbound)
{
    PMaterial* material = coordinateMaterial();
    ASSERT_NE(material, nullptr);
    PSharray<PMaterial*> materials;
    ASSERT_EQ(materials.resize(1), PE_OK);
    materials[0] = material;
    PRenderTarget* target = createRenderTarget(m_cluster, 16, 16, PTextureFormatBase::findStaticFormat("RGBA8"), 0, 0);
    ASSERT_NE(target, nullptr);
    using Id = PRenderCommandId;
    // The whole order around one draw: bind colour, bind depth, begin, draw, end, unbind colour.
    // The indices 0, 1 and 5 used below refer to this list.
    const std::vector<Id> expected = {Id::SetRenderTarget, Id::SetDepthRenderTarget, Id::BeginScene,
                                      Id::Draw,            Id::EndScene,             Id::SetRenderTarget};
    // The cast gives both elements the same pointer type, without which the braced list would have
    // no single type to deduce.
    for (PRenderTarget* output : {target, static_cast<PRenderTarget*>(nullptr)}) {
        SCOPED_TRACE(output ? "target" : "display");
        readFrame([&] {
            const PRenderCommand* first = m_renderer.getPendingEnd();
            ASSERT_EQ(drawFullScreenPass(m_renderer, output, fxaaPass(), materials), PE_OK);
            const std::vector<const PRenderCommand*> commands = targetAndSceneCommands(first);
            std::vector<Id> ids;
            for (const PRenderCommand* command : commands)
                ids.push_back(command->m_id);
            // Fatal, so that the indexing below stays within the list.
            ASSERT_EQ(ids, expected);
            const PRenderTargetBinding* bound = commands[0]->m_target.m_binding;
            // The display may appear as no binding at all or as a binding without a target; both
            // reduce to null here.
            EXPECT_EQ(bound ? bound->m_target : nullptr, output);
            EXPECT_EQ(commands[0]->m_target.m_slot, 0u);
            // No depth target is bound, so a depth buffer left from earlier work cannot take part
            // in the pass.
            EXPECT_EQ(commands[1]->m_target.m_binding, nullptr);
            // Direct3D 11 does not let a texture be a render target and a shader input at once, so
            // emptying the slot lets a later pass read what this one drew.
            EXPECT_EQ(commands[5]->m_target.m_binding, nullptr);
            EXPECT_EQ(commands[5]->m_target.m_slot, 0u);
        });
    }
}

TEST_F(FullScreenPassTest, TheTrianglesCoordinatesCoverTheWholeViewportRunningRightAndUp)
{
    PMaterial* material = coordinateMaterial();
    ASSERT_NE(material, nullptr);
    PSharray<PMaterial*> materials;
    ASSERT_EQ(materials.resize(1), PE_OK);
    materials[0] = material;
    const std::vector<uint8_t> pixels = readFrame([&] {
        // Blue is the one channel the pixel shader leaves at zero, so a pixel the triangle misses
        // keeps a blue that the check below catches.
        EXPECT_EQ(m_renderer.setClearColorPacked(0xff0000ffu), PE_OK);
        EXPECT_EQ(m_renderer.beginScene(PRenderer::kClearDepth), PE_OK);
        EXPECT_EQ(m_renderer.clear(PRenderer::kClearColor), PE_OK);
        EXPECT_EQ(m_renderer.endScene(), PE_OK);
        EXPECT_EQ(drawFullScreenPass(m_renderer, nullptr, fxaaPass(), materials), PE_OK);
    });
    // Each pixel shows its centre's coordinates: u in red rising to the right, v in green rising
    // upwards (rows come back bottom first), nothing of the clear's blue.
    constexpr uint32_t width = D3D11TestEnvironment::kWidth;
    constexpr uint32_t height = D3D11TestEnvironment::kHeight;
    uint32_t wrong = 0;
    for (uint32_t row = 0; row < height; ++row) {
        for (uint32_t column = 0; column < width; ++column) {
            // Three bytes per pixel, row after row without padding.
            const uint8_t* pixel = &pixels[(row * width + column) * 3];
            // The half pixel moves to the centre and the final 0.5 rounds to nearest. With a width
            // of 100, column 49 gives 0.495 * 255 + 0.5 = 126.7, hence 126.
            const int red = int((column + 0.5f) / width * 255.0f + 0.5f);
            const int green = int((row + 0.5f) / height * 255.0f + 0.5f);
            // Two levels of tolerance absorb interpolation and rounding differences, while blue
            // must be exactly zero.
            if (std::abs(pixel[0] - red) > 2 || std::abs(pixel[1] - green) > 2 || pixel[2] != 0) {
                // All wrong pixels are counted but only the first four are described, which keeps
                // the log readable if the whole image is off.
                if (++wrong <= 4)
                    ADD_FAILURE() << "pixel (" << column << ", " << row << ") is " << int(pixel[0]) << ", "
                                  << int(pixel[1]) << ", " << int(pixel[2]) << "; expected " << red << ", "
                                  << green << ", 0";
            }
        }
    }
    EXPECT_EQ(wrong, 0u);
}

TEST_F(FullScreenPassTest, OnlyANewSizeReleasesATargetsDeviceTextureAndAGoneTargetIsLeftAlone)
{
    // Made in the module's cluster, not the fixture's, because the end of the test empties that
    // cluster and hands over the pointer once more.
    PRenderTarget* target =
        createRenderTarget(getPostProcessingCluster(), 16, 16, PTextureFormatBase::findStaticFormat("RGBA8"), 0, 0);
    ASSERT_NE(target, nullptr);
    auto& texture = *static_cast<PTexture2D*>(target->getTexture());
    struct Case {
        uint32_t width, height;
        bool keepsDeviceTexture;
    };
    // 32 x 8 has as many pixels as 16 x 16, namely 256, so only a comparison of the sides
    // themselves can tell that the size changed.
    const Case cases[] = {{16, 16, true}, {32, 8, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        PD3D11ContextLock lock;
        // Creates the device texture when there is none, so each case starts with one that the
        // resize can keep or release.
        ASSERT_EQ(texture.ensureCreated(), PE_OK);
        ASSERT_TRUE(texture.isCreated());
        EXPECT_EQ(target->resize(c.width, c.height), PE_OK);
        EXPECT_EQ(texture.isCreated(), c.keepsDeviceTexture);
        EXPECT_EQ(texture.m_width, c.width);
        EXPECT_EQ(texture.m_height, c.height);
        EXPECT_STREQ(texture.getFormatName(), "RGBA8");
    }
    PD3D11ContextLock lock;
    // The 32 x 8 resize released the device texture, so it is made again to give the release below
    // something to do.
    ASSERT_EQ(texture.ensureCreated(), PE_OK);
    releaseRenderTargetData(target);
    EXPECT_FALSE(texture.isCreated());
    // Null is accepted and does nothing that the test would notice.
    releaseRenderTargetData(nullptr);
    // The module's cluster can go before the effects that made targets there: a target it no longer
    // holds is not touched.
    getPostProcessingCluster().deleteAllInstancesInChain();
    // From here target is only an address: neither it nor the texture reference may be read, and
    // the call has to find out from the cluster that the target is gone.
    releaseRenderTargetData(target);
}

} // namespace
} // namespace Plinth::Testing
