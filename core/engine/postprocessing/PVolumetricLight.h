#pragma once
// The volumetric light term: the pass "RenderVolumetricLight" reads the scene depth and a shadow
// texture and writes a single 8-bit channel at a quarter of the depth's width and height. Not a
// chain effect: a caller makes the target (or hands one over), binds a material and runs the pass
// once a frame while the frame is recorded. The target keeps its size for the object's life.
#include <cstdint>

#include "engine/postprocessing/PPostEffectBase.h"

namespace Plinth {
class PCluster;
}

namespace Plinth::PPostProcessing {

class PVolumetricLightBase : public PPostEffectBase {
public:
    PVolumetricLightBase() = default;
    ~PVolumetricLightBase() override = default;

    // The pass accepts 0 and 2 only.
    int32_t m_mode = 0;
};

class PVolumetricLightD3D11 : public PVolumetricLightBase {
public:
    PVolumetricLightD3D11() = default;
    // Releases the target's device objects; the target stays in its cluster.
    ~PVolumetricLightD3D11() override;

    // An "L8" target of (width >> 2) by (height >> 2) in the cluster, stored through
    // setVolumeTarget. PE_ALREADY_SET once set; a creation error is returned; PE_OK with nothing
    // stored when the cluster cannot make the objects.
    PResult createRenderTargets(PCluster& cluster, uint32_t width, uint32_t height);
    // PE_ALREADY_SET once set; PE_INVALID_ARGUMENT unless the target's texture is "L8".
    PResult setVolumeTarget(PRendering::PRenderTarget* target);
    // A new working material of the variant with its own values, "DepthBuffer" and "ShadowBuffer"
    // looked up; the previous one stays in the cluster it was made in.
    PResult bindMaterial(PCluster& cluster, PRendering::PEffectVariant& effectVariant);
    // PE_NOT_INITIALISED without the target or material. PE_INVALID_ARGUMENT unless the target is
    // "L8" at a quarter of the depth's size, the mode is 0 or 2, and both textures are of memory
    // type 0 or 1 (the module makes its textures with 0, loaded ones carry 1).
    PResult renderVolumetricLight(PRendering::PRenderer& renderer, PRendering::PTexture2D* depthTexture,
                                  PRendering::PTexture2D* shadowTexture);

    PRendering::PRenderTarget* m_volumeTarget = nullptr;
    PRendering::PMaterial* m_workingMaterial = nullptr;
    const PRendering::PShaderParameterDefinition* m_shadowBufferParameter = nullptr;
    const PRendering::PShaderParameterDefinition* m_depthBufferParameter = nullptr;
};

} // namespace Plinth::PPostProcessing
