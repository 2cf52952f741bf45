#pragma once
// The GUI of the test program: the shared device's render thread, an engine renderer recording
// into a block of its own, the game's GUI shader from the built media, and one GUI context started
// over it for the whole program (CEGUI's system is a process-wide singleton). Assets the tests
// publish live in clusters of their own. The program defines HARVO_GUI_SHADER_CLUSTER, the shader
// cluster's path.
#include <gtest/gtest.h>

#include <vector>

#include <CEGUI/System.h>

#include "base/RawDataBlock.h"
#include "engine/core/PUtility.h"
#include "engine/core/reflection/PClassRegistration.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PCluster.h"
#include "engine/d3d11/PD3D11CommandTable.h"
#include "engine/d3d11/PD3D11Context.h"
#include "engine/d3d11/testsupport/D3D11TestEnvironment.h"
#include "engine/rendering/renderer/PRenderer.h"
#include "engine/rendering/renderer/PRenderThread.h"
#include "game/gui/GuiContext.h"
#include "engine/rendering/effects/PEffectVariant.h"
#include "engine/serialization/PUtilitySerialization.h"
#include "engine/testsupport/MaterialTestSupport.h"
#include "game/gui/Renderer.h"
#include "game/gui/ShaderEffect.h"
#include "game/gui/testsupport/StrictGuiLog.h"

namespace Vornak::Gui::Testing {

class GuiTestEnvironment : public ::testing::Environment {
public:
    static constexpr uint32_t kDataBytes = 16 * 4096;
    static constexpr uint32_t kCommandBytes = 16 * 64 * sizeof(Plinth::PRendering::PRenderCommand);

    void SetUp() override
    {
        // What the shader's cluster refers to, beyond the device's rendering classes.
        constexpr Plinth::PClassRegistration kClasses[] = {
            Plinth::registration<Plinth::PClassDescriptor>,     Plinth::registration<Plinth::PString>,
            Plinth::registration<Plinth::PAssetReference>,      Plinth::registration<Plinth::PAssetReferenceImport>,
            Plinth::registration<RawDataBlock>,                 Plinth::registration<ShaderEffect>};
        Plinth::registerClasses(kClasses);
        Plinth::PNamespace::initialiseClasses();
        Plinth::PAssetReference::initialiseLock();
        // The game's own GUI shader, as the media build made it.
        ASSERT_EQ(Plinth::PSerialization::PUtilitySerialization::instance().initialize(), Plinth::PE_OK);
        ASSERT_EQ(Plinth::PUtility::find("Geometry")->initialize(), Plinth::PE_OK);
        ASSERT_EQ(sShaders.loadAssetFile(HARVO_GUI_SHADER_CLUSTER), Plinth::PE_OK);
        ASSERT_EQ(Plinth::PCluster::resolveAssetReferences(sShaders), Plinth::PE_OK);
        ASSERT_EQ(Plinth::PCluster::finishAssetReferences(sShaders), Plinth::PE_OK);
        const Plinth::PAssetReference* shader = Plinth::PAssetReference::find("CEGUIWindow.fx");
        ASSERT_NE(shader, nullptr);
        sDefaultShader = static_cast<Plinth::PRendering::PEffectVariant*>(static_cast<Plinth::PBase*>(shader->m_asset));
        ASSERT_EQ(Plinth::PRendering::PRenderThread::instance().initialize(), Plinth::PE_OK);
        Plinth::PRendering::PRenderThread::instance().setCommandTable(&Plinth::PRendering::getD3D11CommandTable());
        ASSERT_EQ(sEngineRenderer.initializeCommandBuffer(sBlock.data(), kDataBytes, kCommandBytes), Plinth::PE_OK);
        ASSERT_EQ(sContext.startGuiSystem(sEngineRenderer), Plinth::PE_OK);
    }

    void TearDown() override
    {
        sContext.shutdownGuiSystem();
        sEngineRenderer.finishRecording();
        Plinth::PRendering::PRenderThread::instance().terminate();
        sShaders.deleteAllInstances();
        Plinth::PUtility::find("Geometry")->terminate();
        Plinth::PSerialization::PUtilitySerialization::instance().terminate();
        Plinth::PAssetReference::terminateLock();
    }

    static Renderer& renderer() { return static_cast<Renderer&>(*CEGUI::System::getSingleton().getRenderer()); }

    // A variant with the parameters the GUI's materials set.
    static Plinth::PRendering::PEffectVariant* makeShader(Plinth::PCluster& cluster)
    {
        return Plinth::Testing::makeVariant(
            cluster, {{"TextureSampler", 66, 52}, {"LinearClampSampler", 71, 52}, {"InverseTextureSize", 65, 3}});
    }

    template <class T>
    static void publish(Plinth::PCluster& cluster, const char* id, T* asset)
    {
        ASSERT_NE(Plinth::PAssetReference::create(id, static_cast<Plinth::PBase*>(asset),
                                                  Plinth::getClassDescriptorFor<T>(), cluster),
                  nullptr);
    }

    static inline std::vector<uint8_t> sBlock = std::vector<uint8_t>(kDataBytes + kCommandBytes);
    static inline Plinth::PRendering::PRenderer sEngineRenderer{&Plinth::PRendering::getD3D11Context()};
    static inline GuiContext sContext;
    static inline Plinth::PCluster sShaders;
    static inline Plinth::PRendering::PEffectVariant* sDefaultShader = nullptr;
};

// After the device's environment, whose render classes the GUI needs.
inline ::testing::Environment* const g_guiEnvironment = ::testing::AddGlobalTestEnvironment(new GuiTestEnvironment);

} // namespace Vornak::Gui::Testing
