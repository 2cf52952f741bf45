#pragma once
// An effect without passes of its own: enabled in a world's post-effect manager, it switches the scene
// renderer to drawing particles at half resolution, and its effect material is that path's material
// (the depth down-sampling, the particles' scene-depth input and the composite).
#include "engine/postprocessing/PPostEffectBase.h"

namespace Plinth::PPostProcessing {

class PLowResParticles : public PPostEffectBase {
public:
    PLINTH_REFLECTED_CLASS(PLowResParticles);

    PLowResParticles();
    ~PLowResParticles() override = default;

    // Never: the chain hands it no input, the scene renderer drives the path.
    bool usesInput(const PRendering::PSceneRenderPassType* passType, bool withInput) const override;
};

} // namespace Plinth::PPostProcessing
