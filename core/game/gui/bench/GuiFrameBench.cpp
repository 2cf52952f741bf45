// One frame of a full-screen GUI (200 windows, each a panel and 15 glyphs: 3,000 glyphs): CEGUI's
// time pulse, its render through the GUI renderer, and the engine's recording and execution. The
// baseline, timed in the same run, draws the same vertex lists with the same materials and batches
// through the engine renderer in a plain loop. The windows are made in code and their geometry is
// written into their buffers once, as CEGUI keeps it while nothing changes.
#include <CEGUI/GUIContext.h>
#include <CEGUI/System.h>
#include <CEGUI/Window.h>
#include <CEGUI/WindowManager.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "base/RawDataBlock.h"
#include "engine/testsupport/PBenchmark.h"
#include "engine/core/PUtility.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PClassRegistration.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PCluster.h"
#include "engine/d3d11/testsupport/PBenchDevice.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/materials/PMaterialSelector.h"
#include "engine/rendering/renderer/PRenderer.h"
#include "engine/rendering/renderer/PRenderThread.h"
#include "engine/rendering/resources/PTexture.h"
#include "engine/rendering/resources/PTextureFormatBase.h"
#include "engine/serialization/PUtilitySerialization.h"
#include "game/gui/GeometryBuffer.h"
#include "game/gui/GuiContext.h"
#include "game/gui/GuiDynamicMesh.h"
#include "game/gui/GuiWindowPass.h"
#include "game/gui/Renderer.h"
#include "game/gui/RenderTarget.h"
#include "game/gui/ShaderEffect.h"
#include "game/gui/Texture.h"
#include "game/gui/testsupport/GuiDrawFixtures.h"

using namespace Plinth;
using namespace Plinth::PRendering;
using Vornak::Gui::Testing::appendQuad;

namespace {

constexpr uint32_t kWidth = 1280;
constexpr uint32_t kHeight = 720;
constexpr uint32_t kColumns = 20;
constexpr uint32_t kRows = 10;
constexpr uint32_t kGlyphsPerWindow = 15;
constexpr uint32_t kRepetitions = 20;

const CEGUI::Colour kTint(1.0f, 1.0f, 1.0f, 0.8f);

// One batch of a window's buffer drawn directly: its own mesh instance over the same vertices.
struct DirectBatch {
    // Keeps pointers to the batch's vertices and to the buffer's transform and materials, not
    // copies. The buffer must outlive this object, and nothing may be appended to the batch
    // afterwards, since growing its vertex storage could move it.
    DirectBatch(const Vornak::Gui::GeometryBuffer& buffer, const Vornak::Gui::GeometryBuffer::Batch& batch)
    {
        mMesh.m_meshSegments.resize(1);
        mMesh.m_meshSegments[0].m_primitiveType = PGeometry::PE_PRIMITIVE_TRIANGLELIST;
        // An index into the buffer's material set, which the instance is given below.
        mMesh.m_meshSegments[0].m_materialIndex = batch.mMaterialIndex;
        mDynamicMesh.configureStreams(batch.mVertexCount);
        mDynamicMesh.m_mesh = &mMesh;
        mDynamicInstance.mVertices = reinterpret_cast<const Vornak::Gui::GuiVertexRecord*>(batch.mVertices.data());
        mDynamicInstance.mVertexCount = batch.mVertexCount;
        mInstance = std::make_unique<PMeshInstance>(mMesh);
        mInstance->m_localToWorldMatrix = const_cast<PWorldMatrix*>(&buffer.getTransform());
        mInstance->m_materialSet = const_cast<PGeometry::PMaterialSet*>(&buffer.getMaterials());
        mInstance->m_dynamicMeshInstance = &mDynamicInstance;
    }

    // The members point at one another, so the object must stay where it was built; the benchmark
    // holds each one by unique_ptr. The instance is declared last and therefore destroyed first,
    // before the mesh it was made from.
    PGeometry::PMesh mMesh;
    Vornak::Gui::GuiDynamicMesh mDynamicMesh;
    Vornak::Gui::GuiDynamicMeshInstance mDynamicInstance{&mDynamicMesh};
    std::unique_ptr<PMeshInstance> mInstance;
};

// Both timed frames end through here, so the cost of ending the frame and flushing the render
// thread is in both measurements.
void finishFrame(PRenderer& renderer)
{
    renderer.endFrame();
    flushRenderThread();
}

// Returns 0 only when both textures were made and the timings printed. Once the GUI has started
// there is no early return, so the shutdown at the end runs on failure too.
int measure(PRenderer& renderer)
{
    PCluster assets;
    if (assets.loadAssetFile(HARVO_GUI_SHADER_CLUSTER) != PE_OK || PCluster::resolveAssetReferences(assets) != PE_OK ||
        PCluster::finishAssetReferences(assets) != PE_OK) {
        fprintf(stderr, "The GUI shader's cluster could not be loaded\n");
        return 1;
    }
    Vornak::Gui::GuiContext context;
    if (context.startGuiSystem(renderer) != PE_OK) {
        fprintf(stderr, "The GUI could not start\n");
        return 1;
    }
    context.resize(kWidth, kHeight);
    // CEGUI's System singleton exists only after a successful start, and the cast relies on the
    // GUI having started it with this engine's renderer.
    auto& guiRenderer = static_cast<Vornak::Gui::Renderer&>(*CEGUI::System::getSingleton().getRenderer());
    PTexture2D* panel = Vornak::Gui::Testing::makeFilledTexture(assets, 0x80);
    PTexture2D* glyphs = Vornak::Gui::Testing::makeFilledTexture(assets, 0xff);
    int status = 1;
    if (panel && glyphs) {
        Vornak::Gui::Texture& panelTexture = guiRenderer.createTexture(*panel);
        Vornak::Gui::Texture& glyphTexture = guiRenderer.createTexture(*glyphs);
        std::vector<CEGUI::Window*> windows;
        // 1280 / 20 by 720 / 10 gives windows of 64 by 72 pixels that tile the screen without
        // overlapping.
        const float width = float(kWidth) / kColumns;
        const float height = float(kHeight) / kRows;
        for (uint32_t i = 0; i < kColumns * kRows; ++i) {
            CEGUI::Window* window = CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow");
            // Window 23 is in column 3 of row 1, so its corner is at 192, 72.
            window->setArea(CEGUI::UDim(0, width * (i % kColumns)), CEGUI::UDim(0, height * (i / kColumns)),
                            CEGUI::UDim(0, width), CEGUI::UDim(0, height));
            context.getRootWindow()->addChild(window);
            windows.push_back(window);
        }
        // The first frame lays the windows out and queues their buffers; the geometry goes in after it.
        context.render(renderer);
        finishFrame(renderer);
        std::vector<std::unique_ptr<DirectBatch>> direct;
        for (CEGUI::Window* window : windows) {
            auto& buffer = static_cast<Vornak::Gui::GeometryBuffer&>(window->getGeometryBuffer());
            const CEGUI::Rectf area = window->getUnclippedOuterRect().get();
            // The panel goes in before the glyphs, so that drawing the batches in order puts the
            // glyphs on top of it.
            buffer.setActiveTexture(&panelTexture);
            appendQuad(buffer, area.left(), area.top(), area.right(), area.bottom(), kTint);
            buffer.setActiveTexture(&glyphTexture);
            for (uint32_t g = 0; g < kGlyphsPerWindow; ++g) {
                // With 15 glyphs the row index stays 0. The last glyph runs from 58 to 62 pixels,
                // inside the window's 64.
                const float x = area.left() + 2.0f + 4.0f * float(g % 15);
                const float y = area.top() + 4.0f + 10.0f * float(g / 15);
                appendQuad(buffer, x, y, x + 4.0f, y + 9.0f, kTint);
            }
            // Taken only after the window's last quad is in, because each DirectBatch points into
            // the batch's storage. The count is read from the buffer, so the baseline follows
            // whatever batching the buffer chose.
            for (uint32_t b = 0; b < buffer.getBatchesInUse(); ++b)
                direct.push_back(std::make_unique<DirectBatch>(buffer, buffer.getBatches()[b]));
        }
        // Made once outside the timed frames, so its cost is not part of the baseline.
        const PViewRecord camera = Vornak::Gui::makeGuiCamera(CEGUI::Rectf(0, 0, float(kWidth), float(kHeight)), false);
        const auto guiFrame = [&] {
            renderer.setRenderTarget(nullptr, 0);
            context.update(1.0f / 60.0f);
            context.render(renderer);
            finishFrame(renderer);
        };
        // Goes straight to the renderer with no CEGUI work at all: no time pulse and no walk over
        // the windows. The difference from the GUI frame is therefore what the GUI adds to the
        // same draws.
        const auto directFrame = [&] {
            renderer.setRenderTarget(nullptr, 0);
            renderer.setCamera(camera);
            renderer.beginScene(0);
            renderer.setCurrentPassType(&Vornak::Gui::GuiWindowPass);
            for (const std::unique_ptr<DirectBatch>& batch : direct) {
                // Built for each batch inside the timed loop, so the baseline pays for its
                // material selection.
                const PMaterialSelectorMaterialSet selector(batch->mInstance->m_materialSet);
                renderer.renderMeshInstance(*batch->mInstance, &selector, nullptr, 0);
            }
            renderer.endScene();
            finishFrame(renderer);
        };
        // The title's figures are written out by hand: 20 x 10 windows with 15 glyphs each. They
        // have to be changed together with the constants.
        PBench::printTitle("GUI frame: 200 windows, 3,000 glyphs");
        PBench::printFiveRuns("GUI frame", "same batches drawn directly", PBench::PRatio::MultipleOfTime, [&] {
            // The braces fix the order: the best of 20 GUI frames is taken first, then the best of
            // 20 direct ones, so both come from the same stretch of the run.
            return PBench::PTimedPair{PBench::bestOf(kRepetitions, guiFrame), PBench::bestOf(kRepetitions, directFrame)};
        });
        // The direct batches point into the windows' geometry buffers, so they go before the GUI
        // is shut down.
        direct.clear();
        status = 0;
    }
    // The GUI's textures were created over textures made with this cluster, so the GUI goes down
    // before the cluster's instances are deleted.
    context.shutdownGuiSystem();
    assets.deleteAllInstances();
    return status;
}

// The classes and loaders the GUI shader's cluster needs, beyond the device's rendering classes.
int measureWithLoaders(PRenderer& renderer)
{
    constexpr PClassRegistration kClasses[] = {registration<PClassDescriptor>, registration<PString>,
                                               registration<PAssetReference>, registration<PAssetReferenceImport>,
                                               registration<Vornak::RawDataBlock>,
                                               registration<Vornak::Gui::ShaderEffect>};
    // Registration comes before the namespace initialises its classes, and both before measure()
    // loads the cluster that needs them.
    registerClasses(kClasses);
    PNamespace::initialiseClasses();
    PAssetReference::initialiseLock();
    PSerialization::PUtilitySerialization::instance().initialize();
    PUtility::find("Geometry")->initialize();
    // The result is held back so that the set-up steps are undone, in reverse order, after a
    // failed measurement as well.
    const int status = measure(renderer);
    PUtility::find("Geometry")->terminate();
    PSerialization::PUtilitySerialization::instance().terminate();
    PAssetReference::terminateLock();
    return status;
}

} // namespace

int main()
{
    return runOnBenchDevice(kWidth, kHeight, 1u << 20, 1u << 18, [] { return runWithRenderer(measureWithLoaders); });
}
