#pragma once
// What the scene renderer asks of a world's post-effect manager. The post-processing module builds
// on the scene, so it installs the answers while it is initialised; without them a view finds no
// manager and the frame goes straight to its targets.
#include "engine/core/diagnostics/PResult.h"

namespace Plinth {
class PBase;
class PWorld;
} // namespace Plinth

namespace Plinth::PRendering {
class PMaterial;
class PMeshInstance;
class PRenderer;
class PRenderTarget;
class PSceneRenderPassType;
class PTexture2D;
} // namespace Plinth::PRendering

namespace Plinth {

struct PScenePostEffects {
    // The world's first manager, or null.
    PBase* (*m_findManager)(const PWorld& world);
    // Whether a frame goes through the manager at all.
    bool (*m_needsSceneInput)(const PBase& manager);
    // Before a pass is recorded into the bound targets.
    PResult (*m_beginScenePass)(PBase& manager, PRendering::PRenderer& renderer,
                                const PRendering::PSceneRenderPassType* passType,
                                PRendering::PRenderTarget*& colourTarget, PRendering::PRenderTarget* depthTarget);
    // After the pass's scene is closed; `colourTarget` ends holding the processed image.
    PResult (*m_endScenePass)(PBase& manager, PRendering::PRenderer& renderer,
                              const PRendering::PSceneRenderPassType* passType,
                              PRendering::PRenderTarget*& colourTarget, PRendering::PRenderTarget* depthTarget,
                              bool final);
    // The material of the manager's active low-resolution particle effect, null without one: the
    // half-size particle path is on while there is one.
    PRendering::PMaterial* (*m_lowResParticlesMaterial)(const PBase& manager);
    // The module's full-screen triangle, which the path's depth down-sampling and composite draw;
    // null while the module's resources are not made.
    PRendering::PMeshInstance* (*m_fullScreenMeshInstance)();
    // The manager's enabled deferred lighting while deferred lighting is switched on, or null; and
    // what the scene renderer asks of it.
    PBase* (*m_findDeferredLighting)(const PBase& manager);
    bool (*m_capturesEmissive)(const PBase& deferred);
    void (*m_gatherLights)(PBase& deferred, const PWorld& world);
    // The lighting's composite of the texture on the display; PE_INVALID_ARGUMENT without a texture.
    PResult (*m_compositeToViewport)(PBase& deferred, PRendering::PRenderer& renderer, PRendering::PTexture2D* texture);
    // The depth target of its set-up, which the scene's passes test against.
    PRendering::PRenderTarget* (*m_deferredDepthTarget)(const PBase& deferred);
};

// Null removes them. The table must outlive its installation.
void setScenePostEffects(const PScenePostEffects* answers);
const PScenePostEffects* getScenePostEffects();

} // namespace Plinth
