#pragma once
// An effect without passes of its own: enabled in a world's post-effect manager, it switches the scene
// renderer to drawing particles at half resolution, and its effect material is that path's material
// (the depth down-sampling, the particles' scene-depth input and the composite). The path's shader
// switch, "LOW_RES_PARTICLES", is 1 from the depth down-sampling to the end of a frame that takes it.
#include <cstdint>

#include "engine/postprocessing/PPostEffectBase.h"
#include "engine/rendering/effects/PContextSwitch.h"

namespace Plinth::PPostProcessing {

class PPostEffectManager;

class PLowResParticles : public PPostEffectBase {
public:
    PLINTH_REFLECTED_CLASS(PLowResParticles);

    PLowResParticles();
    ~PLowResParticles() override = default;

    // Never: the chain hands it no input, the scene renderer drives the path.
    bool usesInput(const PRendering::PSceneRenderPassType* passType, bool withInput) const override;
};

// The switch keeps the low byte of `value`.
void setLowResParticlesContext(uint32_t value);
PRendering::PContextSwitchLowResParticles& getLowResParticlesContext();

// The effect material of the manager's first active effect of exactly this class (a derived class
// does not count): the material every particle renderer of the half-size path draws with. Null
// while the path is off.
PRendering::PMaterial* findLowResParticlesMaterial(const PPostEffectManager& manager);

} // namespace Plinth::PPostProcessing
