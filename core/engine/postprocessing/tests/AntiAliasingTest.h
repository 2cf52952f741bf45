#pragma once
// The anti-aliasing effects on the program's one device: the module's shared resources, the effects
// the media build compiled (loaded from its tree), what a render queued (each draw's pass type,
// colour target and captured material values) and a fixture image with a hard diagonal edge.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/PUtility.h"
#include "engine/core/world/PCluster.h"
#include "engine/d3d11/testsupport/CompiledEffects.h"
#include "engine/d3d11/testsupport/D3D11TestEnvironment.h"
#include "engine/d3d11/testsupport/RecordingRendererTest.h"
#include "engine/device/PD3D11ContextLock.h"
#include "engine/postprocessing/PPostProcessingResources.h"
#include "engine/rendering/effects/PEffectVariant.h"
#include "engine/rendering/effects/PSceneRenderPass.h"
#include "engine/rendering/effects/PSceneRenderPassType.h"
#include "engine/rendering/effects/PShader.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/materials/PParameterBuffer.h"
#include "engine/rendering/materials/PShaderParameterCapture.h"
#include "engine/rendering/resources/PRenderTarget.h"
#include "engine/rendering/resources/PTexture.h"
#include "engine/rendering/resources/PTextureFormatBase.h"
#include "engine/serialization/PUtilitySerialization.h"

namespace Plinth::Testing {

class AntiAliasingTest : public RecordingRendererTest {
protected:
    // Room for a whole effect's passes in one part, so that a render's commands stay in view.
    static constexpr uint32_t kLargeDataBytes = 16 * 65536;
    static constexpr uint32_t kLargeCommandBytes = 16 * 256 * sizeof(PRendering::PRenderCommand);

    struct RecordedDraw {
        std::string m_passType;
        // Colour slot 0's target at the draw; null for the display.
        PRendering::PRenderTarget* m_target;
        const PRendering::PParameterBufferBase* m_material;
    };

    void SetUp() override
    {
        ASSERT_EQ(PSerialization::PUtilitySerialization::instance().initialize(), PE_OK);
        ASSERT_EQ(PUtility::find("Geometry")->initialize(), PE_OK);
        // Built effects point at class descriptors, which the engine's start registers as a class.
        getClassDescriptorFor<PClassDescriptor>().registerClass();
        RecordingRendererTest::SetUp();
        ASSERT_EQ(m_renderer.initializeCommandBuffer(m_largeBlock.data(), kLargeDataBytes, kLargeCommandBytes), PE_OK);
        PRendering::PD3D11ContextLock lock;
        ASSERT_EQ(PPostProcessing::createPostProcessingResources(), PE_OK);
    }

    void TearDown() override
    {
        RecordingRendererTest::TearDown();
        {
            PRendering::PD3D11ContextLock lock;
            PPostProcessing::releasePostProcessingResources();
        }
        // Effects the test made in its cluster release their targets first.
        m_cluster.deleteAllInstances();
        PPostProcessing::getPostProcessingCluster().deleteAllInstances();
        m_effects.deleteAllInstances();
        PUtility::find("Geometry")->terminate();
        PSerialization::PUtilitySerialization::instance().terminate();
    }

    // A material of the media build's effect in the cluster at `path`, as a level would assign it.
    PRendering::PMaterial* builtEffectMaterial(const char* path)
    {
        EXPECT_EQ(m_effects.loadAssetFile(path), PE_OK) << path;
        EXPECT_EQ(PCluster::resolveAssetReferences(m_effects), PE_OK);
        EXPECT_EQ(PCluster::finishAssetReferences(m_effects), PE_OK);
        PCluster::ObjectIteratorBase it(m_effects, getClassDescriptorFor<PRendering::PEffectVariant>());
        auto* variant = static_cast<PRendering::PEffectVariant*>(static_cast<PBase*>(it.getObject()));
        EXPECT_NE(variant, nullptr) << path;
        return variant ? PRendering::createMaterial(*variant, m_cluster) : nullptr;
    }

    // A material of hand-written passes.
    PRendering::PMaterial* writtenEffectMaterial(std::initializer_list<PassSources> passes)
    {
        std::string error;
        PResult result = PE_OK;
        PRendering::PMaterial* material = createEffectMaterial(m_cluster, passes, error, result);
        EXPECT_NE(material, nullptr) << error;
        return material;
    }

    PRendering::PRenderTarget* makeTarget(uint32_t width, uint32_t height, int32_t flags = 0)
    {
        PRendering::PRenderTarget* target = PRendering::createRenderTarget(
            m_cluster, width, height, PRendering::PTextureFormatBase::findStaticFormat("RGBA8"), 0, 0);
        EXPECT_NE(target, nullptr);
        if (target)
            target->m_renderTargetFlags = flags;
        return target;
    }

    // The draws queued from `first` on, with the pass type of the variant's pass each one binds.
    std::vector<RecordedDraw> recordedDraws(const PRendering::PRenderCommand* first,
                                            const PRendering::PEffectVariant& variant) const
    {
        using PRendering::PRenderCommandId;
        std::vector<RecordedDraw> draws;
        PRendering::PRenderTarget* target = nullptr;
        for (const PRendering::PRenderCommand* command = first; command != m_renderer.getPendingEnd(); ++command) {
            if (command->m_id == PRenderCommandId::SetRenderTarget && command->m_target.m_slot == 0)
                target = command->m_target.m_binding ? command->m_target.m_binding->m_target : nullptr;
            if (command->m_id == PRenderCommandId::Draw)
                draws.push_back({passTypeOf(variant, command->m_draw.m_binding.m_pass), target,
                                 command->m_draw.m_binding.m_parameters[PRendering::PPassBinding::Material]});
        }
        return draws;
    }

    static std::vector<std::string> passTypesOf(const std::vector<RecordedDraw>& draws)
    {
        std::vector<std::string> types;
        for (const RecordedDraw& draw : draws)
            types.push_back(draw.m_passType);
        return types;
    }

    // The captured value of the variant's parameter at a draw.
    static const float* floatsAt(const RecordedDraw& draw, const PRendering::PEffectVariant& variant, const char* name)
    {
        const PRendering::PShaderParameterDefinition* definition = findShaderParameterDefinition(variant, name);
        return definition ? static_cast<const float*>(draw.m_material->getShaderParameterData(*definition)) : nullptr;
    }
    static PRendering::PTexture2D* textureAt(const RecordedDraw& draw, const PRendering::PEffectVariant& variant,
                                            const char* name)
    {
        const void* slot = floatsAt(draw, variant, name);
        return slot ? static_cast<const PRendering::PShaderParameterCaptureBufferTexture2D*>(slot)->m_texture : nullptr;
    }

    // Two colours on either side of an edge through the frame: kUpper where the pixel's centre
    // (x right and y down from the top left) passes the test, kLower elsewhere, drawn into a target
    // of the back buffer's size. The diagonal's test is x > y.
    static constexpr uint8_t kUpper[3] = {230, 200, 40};
    static constexpr uint8_t kLower[3] = {20, 40, 200};

    PRendering::PRenderTarget* drawFixture(const char* test)
    {
        static constexpr const char* kVertex = R"(
float4 main(float3 position : POSITION) : SV_Position { return float4(position, 1.0); }
)";
        const std::string pixel = std::string("#define FIXTURE_TEST(x, y) (") + test + ")\n" + R"(
float4 main(float4 position : SV_Position) : SV_Target
{
    float4 colour = float4(20.0, 40.0, 200.0, 255.0) / 255.0;
    if (FIXTURE_TEST(position.x, position.y))
        colour = float4(230.0, 200.0, 40.0, 255.0) / 255.0;
    return colour;
}
)";
        PRendering::PMaterial* material = writtenEffectMaterial({{"Opaque", kVertex, pixel.c_str()}});
        PRendering::PRenderTarget* target = makeTarget(D3D11TestEnvironment::kWidth, D3D11TestEnvironment::kHeight);
        if (!material || !target)
            return nullptr;
        PSharray<PRendering::PMaterial*> materials;
        EXPECT_EQ(materials.resize(1), PE_OK);
        materials[0] = material;
        EXPECT_EQ(PPostProcessing::drawFullScreenPass(m_renderer, target, PRendering::PSceneRenderPassType::find("Opaque"),
                                                      materials),
                  PE_OK);
        return target;
    }
    PRendering::PRenderTarget* drawDiagonalFixture() { return drawFixture("x > y"); }

    // The read-back pixel at (x, y) from the top left.
    static const uint8_t* pixelAt(const std::vector<uint8_t>& pixels, uint32_t x, uint32_t y)
    {
        return &pixels[((D3D11TestEnvironment::kHeight - 1 - y) * D3D11TestEnvironment::kWidth + x) * 3];
    }

    // Whether the effect kept the fixture's colours away from the edge, upright, and left values
    // strictly between them along it.
    static void expectSmoothedDiagonal(const std::vector<uint8_t>& pixels)
    {
        uint32_t changedFlat = 0;
        uint32_t intermediate = 0;
        for (uint32_t y = 0; y < D3D11TestEnvironment::kHeight; ++y) {
            for (uint32_t x = 0; x < D3D11TestEnvironment::kWidth; ++x) {
                const uint8_t* pixel = pixelAt(pixels, x, y);
                const int distance = int(x) - int(y);
                if (distance > 3 || distance < -3) {
                    const uint8_t* expected = distance > 0 ? kUpper : kLower;
                    for (int c = 0; c < 3; ++c)
                        changedFlat += std::abs(int(pixel[c]) - int(expected[c])) > 1;
                } else if (pixel[0] > kLower[0] + 8 && pixel[0] < kUpper[0] - 8) {
                    ++intermediate;
                }
            }
        }
        EXPECT_EQ(changedFlat, 0u);
        // Most of the diagonal's pixels, not a stray few.
        EXPECT_GT(intermediate, D3D11TestEnvironment::kWidth / 2);
    }

    PCluster m_cluster;
    PCluster m_effects;
    std::vector<uint8_t> m_largeBlock = std::vector<uint8_t>(kLargeDataBytes + kLargeCommandBytes);

private:
    static std::string passTypeOf(const PRendering::PEffectVariant& variant, const PRendering::PShaderPass* pass)
    {
        for (uint32_t i = 0; i < variant.m_sceneRenderPasses.getCount(); ++i) {
            const PRendering::PSceneRenderPass& scenePass = variant.m_sceneRenderPasses[i];
            for (uint32_t s = 0; s < scenePass.m_shaders.getCount(); ++s) {
                const PRendering::PShader& shader = scenePass.m_shaders[s];
                for (uint32_t p = 0; p < shader.m_passes.getCount(); ++p) {
                    if (&shader.m_passes[p] == pass)
                        return scenePass.m_passType->getName();
                }
            }
        }
        return "?";
    }
};

} // namespace Plinth::Testing
