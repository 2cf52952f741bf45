#pragma once
// The game's one viewport. It owns the shadow map, and each frame it hands the world's lights to
// the renderer, fits the camera to its rectangle, draws the game's shadow meshes into the shadow
// map for the world's first shadow caster, finds what the camera sees on the job pool and draws it
// in the opaque and transparent phases over the application's clear colour, the level's particles
// with the transparent objects. While the world's last post-effect manager has an active effect the
// scene is drawn into the viewport's own colour and depth targets around the manager's passes, and
// the manager's chain writes the display. A failed shadow pass or culling is reported once per code
// and the frame goes on without it. A deferred frame draws the first shadowed light's map alone and
// gives the particles a half-size copy of its depth. LOD selection joins as its module lands.
#include <cstdint>
#include <span>

#include "application/Viewport.h"
#include "engine/core/containers/PArray.h"
#include "engine/core/diagnostics/PFailedStep.h"
#include "engine/core/world/PCluster.h"
#include "engine/rendering/renderer/PShadowRenderer.h"
#include "engine/scene/render/PSceneRenderer.h"
#include "engine/scene/render/PSceneRenderTargets.h"
#include "game/graphics/UserRenderable.h"

namespace Plinth {
class PCamera;
class PCameraProjection;
class PWorld;
} // namespace Plinth

namespace Plinth::PPostProcessing {
class PDeferredLighting;
class PPostEffectManager;
}

namespace Plinth::PRendering {
class PLight;
class PMeshInstance;
class PRenderTarget;
struct PViewRecord;
} // namespace Plinth::PRendering

namespace Vornak::Application {

class Config;
class Harvo;

// "shadowres" cut to a whole number and clamped to 256..4096 as an unsigned value, so that a
// negative side becomes 4096.
uint32_t readShadowMapSide(const Config& config);

// The samples of the scene's colour and depth targets: the "msaa" setting when it is 2, 4, 8 or 16,
// else none; none while an active post effect reads the scene's depth.
uint8_t chooseSceneSamples(int32_t msaaSetting, const Plinth::PPostProcessing::PPostEffectManager* manager);

class HarvoViewport : public Viewport {
public:
    // The display flag that draws the GUI (and the controls the match draws in the scene).
    static constexpr uint32_t kDrawGui = 2;
    // The display flag that draws the shadow meshes; while it is clear the shadow map stays clear.
    static constexpr uint32_t kShadowMeshesFlag = 6;

    explicit HarvoViewport(Harvo* application);
    ~HarvoViewport() override;

    // The shadow map at the configured side in the render cluster, which joins the world, the
    // shadow passes' target lists, and the scene's colour and depth (multisampled as the settings
    // ask), half-size depth and resolved colour, whose device objects are made at their first use.
    Plinth::PResult initialize() override;
    Plinth::PResult release() override;
    Plinth::PResult render() override;
    // Flushes the renderer, remakes the shadow map when "shadowres" changed and sizes the scene's
    // targets to the rectangle.
    Plinth::PResult onResize() override;

    Plinth::PRendering::PRenderTarget* getShadowMap() const { return mShadowMap; }
    const Plinth::PArray<Plinth::PRendering::PLight*>& getLights() const { return mLights; }
    Plinth::PSceneRenderBuffer& getColourTarget() { return mColourTarget; }
    Plinth::PSceneRenderBuffer& getDepthTarget() { return mDepthTarget; }
    Plinth::PSceneRenderBuffer& getLowResDepthTarget() { return mLowResDepthTarget; }
    Plinth::PSceneRenderBuffer& getResolvedColourTarget() { return mResolvedColourTarget; }

private:
    // The world drawn this frame and its camera: while a loading screen is up, which the GUI does not
    // draw yet, its own world through its main camera (the active one when it has none); else the
    // application's world through the active camera.
    Plinth::PCameraProjection* selectScene(Plinth::PWorld*& scene) const;
    // Ambient lights, or the world's light probe when it has one, give the device context its
    // ambient colour; the others go to the renderer.
    void setUpLights(const Plinth::PWorld& scene);
    Plinth::PResult createShadowMap(uint32_t side);
    Plinth::PResult clearShadowMap();
    // The world's casters fitted to the camera and given their tiles of the shadow map; then, with
    // display flag 6, the application's shadow meshes drawn for the world's first caster, else the
    // map only cleared.
    Plinth::PResult renderShadows(const Plinth::PWorld& scene, const Plinth::PRendering::PViewRecord& camera);
    // A deferred frame's shadows: the first light that casts one takes the shadow map through the
    // second shadow pass, every further caster is told to use none (its splits lose their maps), and
    // then the effect gathers the lights, so that only that light has a shadow channel. The map is
    // drawn from the application's shadow meshes with display flag 6, else only cleared.
    Plinth::PResult renderDeferredShadows(const Plinth::PWorld& scene, Plinth::PPostProcessing::PDeferredLighting& deferred,
                                          const Plinth::PRendering::PViewRecord& camera);
    // The particles' half-size depth, drawn from the deferred depth with the effect's downsample
    // material, and the frame's half-size depth and scene colour textures for the shaders that read
    // them; without the material (or a deferred frame) both textures are cleared.
    Plinth::PResult downsampleSceneDepth(Plinth::PPostProcessing::PDeferredLighting* deferred,
                                         Plinth::PRendering::PRenderTarget* colour);
    // The scene's four targets at the rectangle's size, the colour and depth with `samples`.
    Plinth::PResult sizeSceneTargets(uint8_t samples);
    // The world's last manager at the rectangle's size; PE_OK without one.
    Plinth::PResult resizePostEffects();
    // Whether this frame goes through `manager`; the colour and depth targets follow its need for
    // single-sampled depth, resized only when that changes.
    bool preparePostEffects(Plinth::PPostProcessing::PPostEffectManager* manager);
    // The scene's phases, the level's particles with the transparent objects when asked, then
    // every user renderable's draws inside the same scene.
    Plinth::PResult renderScene(Plinth::PSceneRenderView& view, std::span<Graphics::UserRenderable* const> renderables,
                                bool drawsLevelEmitters, Plinth::PPostProcessing::PPostEffectManager* manager,
                                Plinth::PPostProcessing::PDeferredLighting* deferred);
    // The opaque part of a deferred frame: the emissive capture when the effect has use for it, the
    // "DeferredRender" pass into its geometry buffer, the shadow resolve and the lighting, composited
    // into the scene's colour target.
    Plinth::PResult renderDeferredOpaque(const Plinth::PSceneRenderView& view,
                                         Plinth::PPostProcessing::PDeferredLighting& deferred,
                                         Plinth::PRendering::PRenderTarget* colour);
    // After the scene: the manager's chain over the colour target, resolved first when it is
    // multisampled, with the display as its last output.
    Plinth::PResult finishPostEffects(Plinth::PPostProcessing::PPostEffectManager& manager,
                                      Plinth::PRendering::PRenderTarget* colour, Plinth::PRendering::PRenderTarget* depth);
    Plinth::PResult renderPhase(const Plinth::PSceneRenderView& view, const char* phase);

    Harvo* mApplication;
    Plinth::PWorld* mWorld;
    Plinth::PRendering::PForwardShadowRenderer mShadowPass;
    Plinth::PCluster mRenderCluster;
    Plinth::PRendering::PShadowRenderer mSecondShadowPass;
    Plinth::PRendering::PRenderTarget* mShadowMap = nullptr;
    Plinth::PSceneRenderBuffer mColourTarget;
    Plinth::PSceneRenderBuffer mDepthTarget;
    Plinth::PSceneRenderBuffer mLowResDepthTarget;
    Plinth::PSceneRenderBuffer mResolvedColourTarget;
    uint8_t mSceneSamples = 0;
    Plinth::PArray<Plinth::PRendering::PLight*> mLights;
    // What the views that cull the scene for the camera take: no buffers of their own, each
    // instance's own materials, drawn on this thread.
    Plinth::PSceneRenderTargets mViewTargets{nullptr};
    Plinth::PSceneDrawSettings mDrawSettings;
    Plinth::PFailureLatch mShadowFailures;
    Plinth::PFailureLatch mCullingFailures;
    Plinth::PFailureLatch mPostEffectFailures;
};

} // namespace Vornak::Application
