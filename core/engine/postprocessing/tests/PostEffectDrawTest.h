#pragma once
// Suites that draw post-effect passes on the program's one device: the module's full-screen triangle
// and samplers exist for each test, and effects come from the clusters the media build wrote.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/PUtility.h"
#include "engine/core/world/PCluster.h"
#include "engine/d3d11/testsupport/RecordingRendererTest.h"
#include "engine/device/PD3D11ContextLock.h"
#include "engine/postprocessing/PPostProcessingResources.h"
#include "engine/rendering/effects/PEffectVariant.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/serialization/PUtilitySerialization.h"
#include "engine/testsupport/ClusterReflectionSupport.h"

namespace Plinth::Testing {

class PostEffectDrawTest : public RecordingRendererTest {
protected:
    void SetUp() override
    {
        ASSERT_EQ(PSerialization::PUtilitySerialization::instance().initialize(), PE_OK);
        ASSERT_EQ(PUtility::find("Geometry")->initialize(), PE_OK);
        RecordingRendererTest::SetUp();
        PRendering::PD3D11ContextLock lock;
        ASSERT_EQ(PPostProcessing::createPostProcessingResources(), PE_OK);
    }

    void TearDown() override
    {
        {
            PRendering::PD3D11ContextLock lock;
            PPostProcessing::releasePostProcessingResources();
        }
        RecordingRendererTest::TearDown();
        m_effects.deleteAllInstances();
        PUtility::find("Geometry")->terminate();
        PSerialization::PUtilitySerialization::instance().terminate();
    }

    // A material of the first variant of the effect cluster harvo/media/<name>.qz of the runtime
    // tree; null, with a failure, when it cannot be loaded.
    PRendering::PMaterial* loadEffectMaterial(const char* name)
    {
        registerClusterReflection();
        const std::string path = std::string(HARVO_RUNTIME_FOLDER) + "/harvo/media/" + name + ".qz";
        EXPECT_EQ(m_effects.loadAssetFile(path.c_str()), PE_OK) << path;
        EXPECT_EQ(PCluster::resolveAssetReferences(m_effects), PE_OK) << path;
        EXPECT_EQ(PCluster::finishAssetReferences(m_effects), PE_OK) << path;
        PCluster::ObjectIteratorBase variants(m_effects, getClassDescriptorFor<PRendering::PEffectVariant>());
        auto* variant = static_cast<PRendering::PEffectVariant*>(static_cast<PBase*>(variants.getObject()));
        EXPECT_NE(variant, nullptr) << path;
        return variant ? PRendering::createMaterial(*variant, m_effects) : nullptr;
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

    PCluster m_effects;
};

} // namespace Plinth::Testing
