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
};

// Null removes them. The table must outlive its installation.
void setScenePostEffects(const PScenePostEffects* answers);
const PScenePostEffects* getScenePostEffects();

} // namespace Plinth
