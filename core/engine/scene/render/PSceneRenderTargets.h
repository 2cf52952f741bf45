#pragma once
// The buffers of the ready-made frame pipeline: the scene's colour and depth at full size, the
// particles' colour and depth and a downsampled depth at half size, each a texture with a render
// target over it; the shadow-map target lists of the two shadow paths; and the binding of the
// buffers into the parameters of materials that sample them.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/rendering/resources/PRenderTarget.h"
#include "engine/rendering/resources/PSamplerState.h"
#include "engine/rendering/resources/PTexture.h"

namespace Plinth::PRendering {
class PMaterial;
class PRenderer;
class PSamplerState;
class PTextureFormatBase;
} // namespace Plinth::PRendering

namespace Plinth {

class PBase;
class PSceneRenderer;
class PSceneRenderView;

// A texture and the render target drawing into it. Made without a size or device objects.
class PSceneRenderBuffer {
public:
    PSceneRenderBuffer() : m_target(m_texture) {}
    PSceneRenderBuffer(const PSceneRenderBuffer&) = delete;
    PSceneRenderBuffer& operator=(const PSceneRenderBuffer&) = delete;

    // The target's views, then the texture's device objects.
    void release();
    // Sizes the texture without mip levels and gives it the format; the device objects are made at
    // the first use. PE_INVALID_ARGUMENT for a null format, else the texture's own dimension error.
    PResult setUp(uint32_t width, uint32_t height, const PRendering::PTextureFormatBase* format);
    // The same format at a new size; objects made at the old size are released first.
    PResult resize(uint32_t width, uint32_t height);
    // The texture with `sampler` into the material's texture parameter of that name:
    // PE_NOT_FOUND when the material's effect has none.
    PResult bindTexture(PRendering::PMaterial& material, PRendering::PSamplerState* sampler, const char* name);

    PRendering::PTexture2D& getTexture() { return m_texture; }
    PRendering::PRenderTarget& getTarget() { return m_target; }

private:
    PRendering::PTexture2D m_texture;
    PRendering::PRenderTarget m_target;
};

// Custom composite of the frame's colour target to the viewport; its result is ignored.
using PSceneCompositeCallback = PResult (*)(PRendering::PRenderer& renderer, PRendering::PRenderTarget* colour,
                                            void* userData);

struct PSceneRenderTargetsDesc {
    PSceneRenderTargetsDesc(uint32_t width, uint32_t height) : m_width(width), m_height(height) {}

    uint32_t m_flags = 0;
    uint32_t m_width;
    uint32_t m_height;
    uint32_t m_shadowMapCount = 0;
    PRendering::PRenderTarget* const* m_shadowMaps = nullptr;
    PRendering::PMaterial* m_particleCompositeMaterial = nullptr;
    PSceneCompositeCallback m_compositeCallback = nullptr;
    void* m_compositeUserData = nullptr;
    uint32_t m_lodViewIndex = 0;
};

class PSceneRenderTargets {
public:
    // Bit numbers of the flags.
    static constexpr uint32_t kShadows = 0;       // shadows are rendered
    static constexpr uint32_t kSceneBuffers = 1;  // the full-size buffers exist: post effects possible
    static constexpr uint32_t kParticleBuffers = 2; // the half-size buffers exist
    static constexpr uint32_t kCustomComposite = 3; // composite through deferred lighting or the callback

    explicit PSceneRenderTargets(PSceneRenderer* owner);
    PSceneRenderTargets(const PSceneRenderTargets&) = delete;
    PSceneRenderTargets& operator=(const PSceneRenderTargets&) = delete;

    // Takes the description's flags, size, shadow maps and composite; makes the buffers its flags
    // ask for. The first failure is returned, leaving what was made before it.
    PResult initialise(const PSceneRenderTargetsDesc& description);
    // The buffers that exist follow the new size (the half-size ones at half of it).
    PResult resize(uint32_t width, uint32_t height);
    // Device objects of the five buffers; both shadow-map lists emptied.
    void release();
    PResult createSceneBuffers();
    PResult createParticleBuffers();

    // The particle and scene buffers, the clamp samplers and the inverse particle-buffer size into
    // the material's parameters of those names; names the material lacks are skipped.
    // PE_OUT_OF_RANGE when a sampler's or the size's place lies outside the material's buffer.
    PResult bindToMaterial(PRendering::PMaterial& material);
    // (1 / w, 1 / h) of the particle colour buffer (a 0 counting as 1) into "InvSceneBufferSize".
    PResult updateInvSceneBufferSize(PRendering::PMaterial& material);
    // The material of the half-size particle path: the set's own; without one, and given a world's
    // post-effect manager, that of its active low-resolution particle effect, with the buffers bound
    // into it (not kept: each frame asks again). Null while the path is off.
    PRendering::PMaterial* getParticleCompositeMaterial(const PBase* postEffectManager);
    // Clears the depth of every map of the split shadow list.
    PResult clearShadowMapDepth(PRendering::PRenderer& renderer);

    void setFlag(uint32_t bit) { m_flags |= 1u << (bit & 31); }
    bool hasFlag(uint32_t bit) const { return (m_flags & (1u << (bit & 31))) != 0; }
    uint32_t getLODViewIndex() const { return m_lodViewIndex; }
    PSceneRenderer* getOwner() const { return m_owner; }
    uint32_t getWidth() const { return m_width; }
    uint32_t getHeight() const { return m_height; }

    PSceneRenderBuffer& getSceneColour() { return m_sceneColour; }
    PSceneRenderBuffer& getSceneDepth() { return m_sceneDepth; }
    PSceneRenderBuffer& getParticleColour() { return m_particleColour; }
    PSceneRenderBuffer& getParticleDepth() { return m_particleDepth; }
    PSceneRenderBuffer& getDownsampledDepth() { return m_downsampledDepth; }
    const PArray<PRendering::PRenderTarget*>& getSplitShadowMaps() const { return m_splitShadowMaps; }
    const PArray<PRendering::PRenderTarget*>& getLightShadowMaps() const { return m_lightShadowMaps; }
    PSceneCompositeCallback getCompositeCallback() const { return m_compositeCallback; }
    void* getCompositeUserData() const { return m_compositeUserData; }
    // The clamp samplers the buffers are read through. Held here until the post-effect module,
    // whose shared samplers they stand for, exists.
    PRendering::PSamplerState& getPointClampSampler() { return m_pointClamp; }
    PRendering::PSamplerState& getLinearClampSampler() { return m_linearClamp; }

private:
    PSceneRenderer* m_owner; // the renderer whose frames use the set
    PArray<PRendering::PRenderTarget*> m_splitShadowMaps;
    PArray<PRendering::PRenderTarget*> m_lightShadowMaps;
    PSceneRenderBuffer m_sceneColour;
    PSceneRenderBuffer m_sceneDepth;
    PSceneRenderBuffer m_particleColour;
    PSceneRenderBuffer m_particleDepth;
    PSceneRenderBuffer m_downsampledDepth;
    PRendering::PMaterial* m_particleCompositeMaterial = nullptr;
    PSceneCompositeCallback m_compositeCallback = nullptr;
    void* m_compositeUserData = nullptr;
    uint32_t m_flags = 0;
    uint32_t m_lodViewIndex = 0;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    PRendering::PSamplerState m_pointClamp;
    PRendering::PSamplerState m_linearClamp;
};

} // namespace Plinth
