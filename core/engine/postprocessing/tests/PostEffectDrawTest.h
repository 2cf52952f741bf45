#pragma once
// Suites that draw post-effect passes on the program's one device: the module's full-screen triangle
// and samplers exist for each test, and effects come from the clusters the media build wrote. The
// renderer is roomy enough for a whole chain of passes, whose draws a test reads back as queued (pass
// type, colour target, captured values) or by the pixels left on the 64 by 64 back buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "engine/core/PUtility.h"
#include "engine/core/maths/Vectormath.h"
#include "engine/core/world/PCluster.h"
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
#include "engine/testsupport/ClusterReflectionSupport.h"
#include "PostProcessingTest.h"

namespace Plinth::Testing {

// A placement that only moves by the offset.
inline Vectormath::Scalar::Aos::Matrix4 translation(const Vectormath::Scalar::Aos::Vector3& offset)
{
    Vectormath::Scalar::Aos::Matrix4 matrix = Vectormath::Scalar::Aos::Matrix4::identity();
    matrix.setTranslation(offset);
    return matrix;
}

class PostEffectDrawTest : public RecordingRendererTest {
protected:
    static constexpr uint32_t kSide = D3D11TestEnvironment::kWidth;

    // One draw as queued: its pass type, the colour target bound before it (null: the display), its
    // copy of the material's values, and whether a blend setting was queued since the draw before.
    struct Draw {
        std::string m_passType;
        PRendering::PRenderTarget* m_target;
        const PRendering::PParameterBufferBase* m_values;
        bool m_blendQueued;
    };

    void SetUp() override
    {
        ASSERT_EQ(PSerialization::PUtilitySerialization::instance().initialize(), PE_OK);
        ASSERT_EQ(PUtility::find("Geometry")->initialize(), PE_OK);
        RecordingRendererTest::SetUp();
        // A whole chain's draws fit in one part of this renderer.
        ASSERT_EQ(m_renderer.initializeCommandBuffer(m_roomyBlock.data(), PRendering::PRenderer::kDataBytes,
                                                     PRendering::PRenderer::kCommandBytes),
                  PE_OK);
        PRendering::PD3D11ContextLock lock;
        ASSERT_EQ(PPostProcessing::createPostProcessingResources(), PE_OK);
    }

    void TearDown() override
    {
        m_renderer.finishRecording();
        {
            PRendering::PD3D11ContextLock lock;
            for (PRendering::PTexture2D& made : m_images)
                made.releasePlatformData();
            PPostProcessing::releasePostProcessingResources();
        }
        PPostProcessing::getPostProcessingCluster().deleteAllInstancesInChain();
        m_cluster.deleteAllInstances();
        RecordingRendererTest::TearDown();
        m_effects.deleteAllInstances();
        PUtility::find("Geometry")->terminate();
        PSerialization::PUtilitySerialization::instance().terminate();
    }

    // A material of the first variant of the effect cluster harvo/media/<name>.qz of the runtime
    // tree; null, with a failure, when it cannot be loaded.
    PRendering::PMaterial* loadEffectMaterial(const char* name) { return loadEffectMaterial(name, m_effects); }
    // The same into a cluster of the caller's, for a test that draws with two effects.
    static PRendering::PMaterial* loadEffectMaterial(const char* name, PCluster& into)
    {
        registerClusterReflection();
        const std::string path = std::string(HARVO_RUNTIME_FOLDER) + "/harvo/media/" + name + ".qz";
        EXPECT_EQ(into.loadAssetFile(path.c_str()), PE_OK) << path;
        EXPECT_EQ(PCluster::resolveAssetReferences(into), PE_OK) << path;
        EXPECT_EQ(PCluster::finishAssetReferences(into), PE_OK) << path;
        PCluster::ObjectIteratorBase variants(into, getClassDescriptorFor<PRendering::PEffectVariant>());
        auto* variant = static_cast<PRendering::PEffectVariant*>(static_cast<PBase*>(variants.getObject()));
        EXPECT_NE(variant, nullptr) << path;
        return variant ? PRendering::createMaterial(*variant, into) : nullptr;
    }

    // What the pass queues from `first` on that binds targets or opens, draws and closes a scene.
    std::vector<const PRendering::PRenderCommand*> targetAndSceneCommands(const PRendering::PRenderCommand* first) const
    {
        std::vector<const PRendering::PRenderCommand*> commands;
        for (const PRendering::PRenderCommand* command = first; command != m_renderer.getPendingEnd(); ++command) {
            switch (command->m_id) {
            case PRendering::PRenderCommandId::SetRenderTarget:
            case PRendering::PRenderCommandId::SetDepthRenderTarget:
            case PRendering::PRenderCommandId::BeginScene:
            case PRendering::PRenderCommandId::Draw:
            case PRendering::PRenderCommandId::EndScene:
                commands.push_back(command);
                break;
            default:
                break;
            }
        }
        return commands;
    }

    // An image of the given texels (rows top down, four bytes each) on the device.
    PRendering::PTexture2D* image(uint32_t width, uint32_t height, const std::vector<uint8_t>& texels,
                                  const char* format = "RGBA8")
    {
        PRendering::PTexture2D& made = m_images.emplace_back();
        EXPECT_EQ(made.setDimensions(width, height, PRendering::PTextureFormatBase::findStaticFormat(format), 1),
                  PE_OK);
        PRendering::PD3D11ContextLock lock;
        EXPECT_EQ(made.createPlatformData(texels.data(), true, false, false), PE_OK);
        return &made;
    }

    // The draws queued from `first` on.
    std::vector<Draw> drawsFrom(const PRendering::PRenderCommand* first) const
    {
        using Id = PRendering::PRenderCommandId;
        std::vector<Draw> draws;
        PRendering::PRenderTarget* target = nullptr;
        bool blendQueued = false;
        for (const PRendering::PRenderCommand* command = first; command != m_renderer.getPendingEnd(); ++command) {
            if (command->m_id == Id::SetRenderTarget && command->m_target.m_slot == 0)
                target = command->m_target.m_binding ? command->m_target.m_binding->m_target : nullptr;
            blendQueued |= command->m_id == Id::SetBlendFunction;
            if (command->m_id == Id::Draw) {
                draws.push_back({passTypeOf(*command), target,
                                 command->m_draw.m_binding.m_parameters[PRendering::PPassBinding::Material],
                                 blendQueued});
                blendQueued = false;
            }
        }
        return draws;
    }

    // The pass type of the draw's pass in the variant it binds.
    static std::string passTypeOf(const PRendering::PRenderCommand& draw)
    {
        return passTypeOf(*draw.m_draw.m_binding.m_effectVariant, draw.m_draw.m_binding.m_pass);
    }

    // The pass type of the variant's scene pass that holds `pass`.
    static std::string passTypeOf(const PRendering::PEffectVariant& variant, const PRendering::PShaderPass* pass)
    {
        for (uint32_t p = 0; p < variant.m_sceneRenderPasses.getCount(); ++p) {
            const PRendering::PSceneRenderPass& scenePass = variant.m_sceneRenderPasses[p];
            for (uint32_t s = 0; s < scenePass.m_shaders.getCount(); ++s) {
                for (uint32_t i = 0; i < scenePass.m_shaders[s].m_passes.getCount(); ++i) {
                    if (&scenePass.m_shaders[s].m_passes[i] == pass)
                        return scenePass.m_passType->getName();
                }
            }
        }
        return "?";
    }

    static std::vector<std::string> passTypesOf(const std::vector<Draw>& draws)
    {
        std::vector<std::string> types;
        for (const Draw& draw : draws)
            types.push_back(draw.m_passType);
        return types;
    }

    // The floats a draw captured for the named parameter; empty when the variant lacks it.
    static std::vector<float> floatsOf(const Draw& draw, const PRendering::PEffectVariant& variant, const char* name,
                                       uint32_t count)
    {
        const PRendering::PShaderParameterDefinition* definition = findShaderParameterDefinition(variant, name);
        if (!definition || !draw.m_values)
            return {};
        std::vector<float> values(count);
        std::memcpy(values.data(), draw.m_values->getShaderParameterData(*definition), count * sizeof(float));
        return values;
    }

    // The texture a draw captured for the named parameter.
    static const PRendering::PTexture2D* textureOf(const Draw& draw, const PRendering::PEffectVariant& variant,
                                                   const char* name)
    {
        const PRendering::PShaderParameterDefinition* definition = findShaderParameterDefinition(variant, name);
        if (!definition || !draw.m_values)
            return nullptr;
        return static_cast<const PRendering::PShaderParameterCaptureBufferTexture2D*>(
                   draw.m_values->getShaderParameterData(*definition))
            ->m_texture;
    }

    // A back-buffer pixel's red, green and blue, x from the left and y from the top.
    static const uint8_t* pixelAt(const std::vector<uint8_t>& pixels, uint32_t x, uint32_t y)
    {
        return &pixels[((kSide - 1 - y) * kSide + x) * 3];
    }

    PCluster m_cluster;
    PCluster m_effects;

private:
    std::vector<uint8_t> m_roomyBlock =
        std::vector<uint8_t>(PRendering::PRenderer::kDataBytes + PRendering::PRenderer::kCommandBytes);
    std::deque<PRendering::PTexture2D> m_images;
};

} // namespace Plinth::Testing
