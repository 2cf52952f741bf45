#pragma once
// A world's ordered post effects, run around the scene passes of each frame. Before a pass the
// manager readies two scratch targets and runs the effects that draw in place; after it, it runs the
// chain: each effect reads the image the one before wrote, into the scratch targets by turns, and the
// last of the "Transparent" pass on a final run writes the display. The caller's colour target
// variable ends holding the processed image. The manager does not own its effects: they live in the
// cluster they were loaded from, its targets in the post-processing cluster.
//
// Frame protocol, while hasActivePostEffects holds: bind colour and depth, beginRenderPass for the
// opaque pass, record it, close the scene, endRenderPass for it (final), beginRenderPass for
// "Transparent", rebind the colour target it may have changed and the depth target, record the
// transparent pass, close the scene, unbind all targets, endRenderPass for "Transparent".
#include <cstdint>
#include <span>

#include "engine/core/containers/PArray.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/core/reflection/PTypedObject.h"

namespace Plinth {
class PClassDescriptor;
struct PScenePostEffects;
} // namespace Plinth

namespace Plinth::PRendering {
class PRenderer;
class PRenderTarget;
class PSceneRenderPassType;
class PTexture2D;
class PTextureFormatBase;
} // namespace Plinth::PRendering

namespace Plinth::PPostProcessing {

class PPostEffectBase;

class PPostEffectManager : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PPostEffectManager);

    // The chain's bound: qualifying effects past this many are not run.
    static constexpr uint32_t kMaxCollectedEffects = 128;

    PPostEffectManager() = default;
    // Releases the scratch targets' device data; the effects stay.
    ~PPostEffectManager();

    // Lookups by index: null at or past the count and for an empty entry.
    uint32_t getPostEffectCount() const { return m_postEffects.getCount(); }
    PBase* getPostEffect(uint32_t index) const;
    const PClassDescriptor* getPostEffectClassDescriptor(uint32_t index) const;
    // The effect with its own class, so that a script receives an object of that class.
    PTypedObject getPostEffectForScript(uint32_t index) const;
    PBase* getObjectAsBase(uint32_t index) const { return getPostEffect(index); }
    const PClassDescriptor* getObjectType(uint32_t index) const { return getPostEffectClassDescriptor(index); }

    // The first active entry whose class is exactly `effectClass`.
    PPostEffectBase* findEnabledEffect(const PClassDescriptor& effectClass) const;
    // What every chain effect is handed besides its input: the active deferred lighting's
    // normal-and-depth texture, null without the effect or before its set-up.
    PRendering::PTexture2D* findChainAuxiliaryTexture() const;
    // Whether a frame goes through the manager at all: an active effect of the "Transparent" chain.
    bool hasActivePostEffects() const;
    // Whether an active effect samples the scene's depth, which no pass can read multisampled.
    bool hasActiveDepthReadingEffect() const;

    // Called once the caller has bound its targets for the pass and before it records the pass;
    // `colourTarget` must draw into a 2D texture. The effects' own failures are not returned.
    PResult beginRenderPass(PRendering::PRenderer& renderer, void* sceneContext,
                            const PRendering::PSceneRenderPassType* passType, PRendering::PRenderTarget*& colourTarget,
                            PRendering::PRenderTarget* depthTarget);
    // Runs the pass's chain once its scene is closed. `final`: this run may end the frame, so the last
    // effect of "Transparent" writes the display. A failing effect leaves the image where it was.
    PResult endRenderPass(PRendering::PRenderer& renderer, void* sceneContext,
                          const PRendering::PSceneRenderPassType* passType, PRendering::PRenderTarget*& colourTarget,
                          PRendering::PRenderTarget* depthTarget, bool final);
    // Resizes the effects whose size differs and the scratch targets; the first error is returned.
    PResult resize(uint32_t width, uint32_t height);

    // The scene renderer's names for the same steps, which forward to those above.
    bool needsSceneInput() const { return hasActivePostEffects(); }
    PResult beginScenePass(PRendering::PRenderer& renderer, void* sceneContext,
                           const PRendering::PSceneRenderPassType* passType, PRendering::PRenderTarget*& colourTarget,
                           PRendering::PRenderTarget* depthTarget)
    {
        return beginRenderPass(renderer, sceneContext, passType, colourTarget, depthTarget);
    }
    PResult endScenePass(PRendering::PRenderer& renderer, void* sceneContext,
                         const PRendering::PSceneRenderPassType* passType, PRendering::PRenderTarget*& colourTarget,
                         PRendering::PRenderTarget* depthTarget, bool final)
    {
        return endRenderPass(renderer, sceneContext, passType, colourTarget, depthTarget, final);
    }

    PRendering::PRenderTarget* getScratchTarget(uint32_t index) const { return m_scratchTargets[index]; }
    PRendering::PRenderTarget* getLastOutputTarget() const { return m_lastOutputTarget; }

    static void reflectRegister();

    PArray<PPostEffectBase*> m_postEffects;
    PRendering::PRenderTarget* m_scratchTargets[2] = {};
    PRendering::PRenderTarget* m_lastOutputTarget = nullptr;

private:
    // The active entries that run after the pass in the group `withInput` selects, in list order, up
    // to the list's room; their count.
    uint32_t collectEffects(PPostEffectBase** list, uint32_t room, const PRendering::PSceneRenderPassType* passType,
                            bool withInput) const;
    // Fills the empty scratch slots; a slot whose target cannot be made stays empty, so the chain
    // step that would write it writes the final destination instead.
    void ensureScratchTargets(uint32_t width, uint32_t height, const PRendering::PTextureFormatBase* format);
    PPostEffectBase* getEntry(uint32_t index) const;
    std::span<PPostEffectBase* const> entries() const { return {m_postEffects.getElements(), m_postEffects.getCount()}; }
};

// The scene renderer's answers, through a world's first manager.
const PScenePostEffects& getManagerScenePostEffects();

} // namespace Plinth::PPostProcessing
