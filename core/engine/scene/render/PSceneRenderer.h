#pragma once
// The ready-made frame pipeline for one camera. A view culls the world for its camera and updates
// its LOD groups (PSceneRenderView::update); the renderer then draws the frame in fixed stages
// into the view's buffer set or the bound target (PSceneRenderer::render), running the callbacks
// of each stage's slot before and after it. A frame of a view:
//
//     view.update(world);
//     sceneRenderer.render(view, world);
//
// While the view asks for post effects and the world's first post-effect manager wants the scene,
// the opaque and transparent stages draw into the buffer set's scene buffers around the manager's
// passes, and the manager's last chain writes the display unless a composite follows. While the view
// asks for low-resolution particles and the buffer set has its half-size buffers and a material for
// them (its own, or the manager's low-resolution particle effect's), the particles are drawn at half
// size after the transparent meshes and composited over the frame; otherwise they are drawn with the
// transparent meshes at full size. Shadows are drawn by the split shadow renderer over the buffer
// set's split shadow maps.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/diagnostics/PFailedStep.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/threads/PThreadPool.h"
#include "engine/rendering/renderer/PRenderer.h"

namespace Plinth::PRendering {
class PMaterial;
class PMaterialSelectorBase;
class PMeshInstance;
class PVisibilityJobSet;
} // namespace Plinth::PRendering

namespace Plinth {

class PBase;
class PCamera;
class PSceneRenderTargets;
class PSceneRenderView;
class PWorld;

// One callback of a stage slot's list. The caller owns the node and keeps it alive while linked.
struct PSceneRenderCallback {
    using Function = PResult (*)(PSceneRenderView& view, void* userData);

    PSceneRenderCallback(Function callback, void* userData) : m_callback(callback), m_userData(userData) {}

    PSceneRenderCallback* m_next = nullptr;
    Function m_callback;
    void* m_userData;
};

enum class PSceneRenderStage : uint32_t {
    Shadows = 0,
    EmissiveCapture = 1,
    Opaque = 2,
    Transparent = 4,
    LowResParticles = 5,
    Post = 6,
    Composite = 7,
};

// How a view draws its meshes: the material selector of every draw (null: each instance's own
// set) and the job renderers the draws may be cut across.
struct PSceneDrawSettings {
    const PRendering::PMaterialSelectorBase* m_materialSelector = nullptr;
    PRendering::PRenderBatchContext m_batch;
};

class PSceneRenderer {
public:
    static constexpr const char* kPostActivatedMessage =
        "Enabled Post on Renderer to support post effects - this should be enabled at application startup\n";

    static constexpr uint32_t kSlotCount = 8;

    PSceneRenderer() = default;
    PSceneRenderer(const PSceneRenderer&) = delete;
    PSceneRenderer& operator=(const PSceneRenderer&) = delete;

    // Empties every slot's lists (the nodes are the callers').
    void clear();
    void clearSlot(uint32_t slot);
    bool hasBeforeCallbacks(uint32_t slot) const { return slot < kSlotCount && m_before[slot]; }
    bool hasAfterCallbacks(uint32_t slot) const { return slot < kSlotCount && m_after[slot]; }
    // Links each given node at the head of the slot's list: the node added last runs first.
    // PE_INVALID_ARGUMENT for a slot of 8 or more, nothing linked.
    PResult addCallbacks(uint32_t slot, PSceneRenderCallback* before, PSceneRenderCallback* after);
    // Switches the opaque, transparent and particle stages to wireframe while the byte is non-zero,
    // read each frame. The nodes are process-wide: install them on one renderer, once.
    void installWireframeCallbacks(const uint8_t* flag);

    // The frame of a view updated for this world, drawn through the view's camera. A renderer
    // failure ends the frame at once with it; a callback's result only ends its own list. A failed
    // shadow stage does not end the frame: the first failure of each code is reported once in the
    // renderer's life ("Shadow pass failed with error: ..."), and the frame goes on.
    PResult render(PSceneRenderView& view, PWorld& world);
    // With shadows on in the buffer set and the view, runs the shadow slot's callbacks around the
    // split shadow renderer's layout and depth pass over the world's casters, and answers the
    // pass's first failure (PE_OK without shadows).
    PResult renderShadows(PSceneRenderView& view, PWorld& world);
    // The "CaptureEmissiveSurfaces" pass of the visible instances, when the view's manager holds a
    // deferred lighting that captures them; PE_OK and nothing drawn otherwise.
    PResult captureEmissiveSurfaces(PSceneRenderView& view);

private:
    // The frame's colour and depth targets: the buffer set's scene buffers while post effects are
    // active, else none (the targets bound when the frame starts). The manager, when the frame goes
    // through one, replaces the colour target with the image it processed.
    struct Targets {
        bool m_postActive = false;
        PRendering::PRenderTarget* m_colour = nullptr;
        PRendering::PRenderTarget* m_depth = nullptr;
        PBase* m_manager = nullptr;
        // The half-size particle path's material; null while the path is off.
        PRendering::PMaterial* m_particleMaterial = nullptr;
    };

    // Runs the nodes from the head until one answers non-zero, which it returns.
    static PResult runList(PSceneRenderCallback* head, PSceneRenderView& view);
    PResult runBefore(PSceneRenderStage stage, PSceneRenderView& view);
    PResult runAfter(PSceneRenderStage stage, PSceneRenderView& view);
    // The list inside a scene of its own, without clearing; the list's result is not the scene's.
    static PResult runInScene(PSceneRenderCallback* head, PSceneRenderView& view);
    PResult renderSceneStage(PSceneRenderView& view, Targets& targets);
    // Between the opaque and the transparent stage: the manager's chain after the opaque pass and
    // its set-up for the transparent one, then the targets bound again in a new scene.
    PResult renderPostOpaque(PSceneRenderView& view, Targets& targets);
    // In place of the scene's open scene: the scene depth halved (with the scene buffers), the
    // particles into the half-size buffers, then their composite's scene left open. A composite to the
    // display takes the scene buffer's image with it, so the frame's colour target becomes none.
    PResult renderLowResParticleStage(PSceneRenderView& view, Targets& targets);
    // `final` comes in as whether the manager's chain may end the frame and goes out as whether it did.
    PResult renderPostStage(PSceneRenderView& view, Targets& targets, bool& final);
    PResult renderCompositeStage(PSceneRenderView& view, const Targets& targets, const uint32_t (&viewport)[4]);

    PSceneRenderCallback* m_before[kSlotCount] = {};
    PSceneRenderCallback* m_after[kSlotCount] = {};
    PFailureLatch m_shadowFailures;
};

// One camera's view of the scene: the stages and per-frame work it asks for, and the visible mesh
// instances of its last update.
class PSceneRenderView {
public:
    // Stage flags.
    static constexpr uint32_t kStageShadows = 0x1;
    static constexpr uint32_t kStageEmissiveCapture = 0x2;
    static constexpr uint32_t kStageOpaque = 0x4;
    static constexpr uint32_t kStageTransparent = 0x10;
    static constexpr uint32_t kStageLowResParticles = 0x20;
    static constexpr uint32_t kStagePostEffects = 0x40;
    static constexpr uint32_t kStageComposite = 0x80;
    // Options.
    static constexpr uint32_t kOptionUpdateLODGroups = 0x1;
    static constexpr uint32_t kOptionGatherLights = 0x2;
    static constexpr uint32_t kOptionGatherOccluders = 0x4;
    static constexpr uint32_t kOptionUseOctree = 0x8;

    // The camera, renderer and draw settings must outlive the view. Culling jobs go to `pool`.
    PSceneRenderView(PSceneRenderTargets& targets, PCamera& camera, PRendering::PRenderer& renderer,
                     const PSceneDrawSettings& drawSettings, float lodTimeStep,
                     PThreadPool& pool = PThreadPool::getGlobalThreadPool());
    PSceneRenderView(const PSceneRenderView&) = delete;
    PSceneRenderView& operator=(const PSceneRenderView&) = delete;

    // The frame's work before drawing: the world's first post-effect manager while the view asks
    // for post effects, LOD groups for the camera (option 0x1), the world's
    // occluders (option 0x4), then the visible mesh instances, nearest first, through the world's
    // octrees (option 0x8) or its bounds objects, less what the occluders hide. The culling's answer
    // when it could not be queued (PE_NOT_INITIALISED without the job pool or the preprocess ring),
    // PE_OUT_OF_MEMORY when the visible list could not grow; the visible range is then empty.
    PResult update(PWorld& world);
    // The manager update takes: the world's first, null without one or without the post-processing
    // module.
    void findPostEffectManager(const PWorld& world);
    PBase* getPostEffectManager() const { return m_postEffectManager; }
    // No occluder will hide this point from then on: none nearer to the camera than the point, and
    // none that the line of sight to it passes right through. Needs a camera with a world matrix.
    void setFocusPoint(const Vectormath::Scalar::Aos::Vector3& point);

    void setStageFlag(uint32_t bit) { m_stageFlags |= 1u << (bit & 31); }
    void clearStageFlag(uint32_t bit) { m_stageFlags &= ~(1u << (bit & 31)); }
    bool hasStageFlag(uint32_t bit) const { return (m_stageFlags & (1u << (bit & 31))) != 0; }
    void setOption(uint32_t bit) { m_options |= 1u << (bit & 31); }
    void clearOption(uint32_t bit) { m_options &= ~(1u << (bit & 31)); }
    bool hasOption(uint32_t bit) const { return (m_options & (1u << (bit & 31))) != 0; }
    uint32_t getStageFlags() const { return m_stageFlags; }
    uint32_t getOptions() const { return m_options; }
    void setClearColour(float red, float green, float blue);
    const float* getClearColour() const { return m_clearColour; }

    // From the last update until the frame's scene stage, which releases it.
    PRendering::PMeshInstance* const* getVisibleBegin() const { return m_visibleBegin; }
    PRendering::PMeshInstance* const* getVisibleEnd() const { return m_visibleEnd; }
    void releaseVisible();

    PSceneRenderTargets& getTargets() const { return m_targets; }
    PCamera& getCamera() const { return m_camera; }
    PRendering::PRenderer& getRenderer() const { return m_renderer; }
    const PSceneDrawSettings& getDrawSettings() const { return m_drawSettings; }

private:
    // Scores the world's occluders into the set's occluder set, for a culling camera whose near
    // plane lies at the focus point when there is one.
    void gatherOccluders(PRendering::PVisibilityJobSet& set, const PWorld& world) const;

    Vectormath::Scalar::Aos::Vector3 m_focusPoint{0.0f, 0.0f, 0.0f};
    bool m_hasFocusPoint = false;
    PBase* m_postEffectManager = nullptr;
    uint32_t m_stageFlags = 0xffffffffu;
    uint32_t m_options = 0xffffffffu;
    float m_lodTimeStep;
    PRendering::PMeshInstance** m_visibleBegin = nullptr;
    PRendering::PMeshInstance** m_visibleEnd = nullptr;
    PArray<PRendering::PMeshInstance*> m_visible;
    PSceneRenderTargets& m_targets;
    PCamera& m_camera;
    PRendering::PRenderer& m_renderer;
    const PSceneDrawSettings& m_drawSettings;
    PThreadPool& m_pool;
    float m_clearColour[3] = {0.1f, 0.1f, 0.8f};
};

} // namespace Plinth
