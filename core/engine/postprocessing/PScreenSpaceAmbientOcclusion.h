#pragma once
// Ambient occlusion as a level or a script can carry it: the base's set-up and render, drawing
// nothing. It never joins a chain, so that the effect after it, or the display, is not handed a
// scratch target nobody wrote; called directly, render still only sets it up.
#include "engine/postprocessing/PPostEffectBase.h"

namespace Plinth::PPostProcessing {

class PScreenSpaceAmbientOcclusionBase : public PPostEffectBase {
public:
    PLINTH_REFLECTED_CLASS(PScreenSpaceAmbientOcclusionBase);

    PScreenSpaceAmbientOcclusionBase() = default;
    ~PScreenSpaceAmbientOcclusionBase() override = default;

    bool usesInput(const PRendering::PSceneRenderPassType* passType, bool withInput) const override;
};

class PScreenSpaceAmbientOcclusionD3D11 : public PScreenSpaceAmbientOcclusionBase {
public:
    PLINTH_REFLECTED_CLASS(PScreenSpaceAmbientOcclusionD3D11);

    PScreenSpaceAmbientOcclusionD3D11() = default;
    ~PScreenSpaceAmbientOcclusionD3D11() override = default;
};

class PScreenSpaceAmbientOcclusion : public PScreenSpaceAmbientOcclusionD3D11 {
public:
    PLINTH_REFLECTED_CLASS(PScreenSpaceAmbientOcclusion);

    PScreenSpaceAmbientOcclusion();
    ~PScreenSpaceAmbientOcclusion() override = default;
};

} // namespace Plinth::PPostProcessing
