#pragma once
// The studio's grading of the finished frame through a colour lookup table held in a 3D texture:
// ColorCorrection in one full-screen pass from the input to the output, ColorCorrectionFXAA in two
// through a full-size intermediate target (the luma into alpha first, then the anti-aliased grade).
// A level or a script gives the effect material and the table; each effect draws with its own
// triangle, working material and pair of samplers, all kept across a second set-up and a change of
// material, so that neither grows the post-processing cluster.
#include <cstdint>
#include <span>

#include "engine/core/diagnostics/PResult.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/postprocessing/PPostEffectBase.h"
#include "engine/rendering/resources/PSamplerState.h"

namespace Plinth {
struct PClassRegistration;
class PClassDescriptor;
class PCluster;
class PInstanceList;
class PWorld;
} // namespace Plinth

namespace Plinth::PPostProcessing {
class PPostEffectManager;
}

namespace Plinth::PRendering {
class PMeshInstance;
class PTexture3D;
} // namespace Plinth::PRendering

namespace Vornak::Graphics {

// "RenderColorCorrection", which both colour corrections draw their grade in.
extern Plinth::PRendering::PSceneRenderPassType ColorCorrectionPass;

} // namespace Vornak::Graphics

namespace Vornak::Graphics::PostProcessing {

// What both families share below their reflected classes: the samplers, the triangle, the working
// material and the definitions of the three inputs written every frame ("ColorBuffer",
// "InvColorBufferSize", "ColorTransformationLUT"); a definition the variant lacks stays null and is
// skipped.
class ColorCorrectionPasses : public Plinth::PPostProcessing::PPostEffectBase {
public:
    // Point-clamp and linear-clamp settings, no device objects.
    ColorCorrectionPasses();
    ~ColorCorrectionPasses() override;

protected:
    // Makes the triangle in the cluster unless the effect has one.
    Plinth::PResult createMeshInstance(Plinth::PCluster& cluster);
    // PE_NOT_INITIALISED before the triangle exists. Builds a working material for the variant in
    // the cluster and deletes the one it replaces; starts it with the effect material's values when
    // both lay out as many parameters; looks the inputs up; draws the triangle with it through the
    // effect's own material set (made once); makes the samplers' device objects and writes the
    // sampler parameters the variant has.
    Plinth::PResult attachWorkingMaterial(Plinth::PCluster& cluster, Plinth::PRendering::PEffectVariant& variant);
    // The input with the linear sampler, its inverse size, and the table (null written as null).
    // PE_INVALID_ARGUMENT for an input declared as no 2D texture or a table declared as no 3D one,
    // PE_OUT_OF_RANGE for a slot outside the working material's buffer.
    Plinth::PResult writeFrameInputs(Plinth::PRendering::PTexture2D& input, Plinth::PRendering::PTexture3D* table);
    // One full-screen pass of the triangle into the target (the display without one).
    Plinth::PResult drawPass(Plinth::PRendering::PRenderer& renderer, Plinth::PRendering::PRenderTarget* target,
                             const Plinth::PRendering::PSceneRenderPassType* passType) const;
    // The samplers' device objects and the triangle's arrays; the triangle is forgotten.
    void releasePassResources();

public:
    Plinth::PRendering::PSamplerState mPointClampSampler;
    Plinth::PRendering::PSamplerState mLinearClampSampler;
    Plinth::PRendering::PMeshInstance* mFullScreenMeshInstance = nullptr;
    Plinth::PRendering::PMaterial* mMaterial = nullptr;
    const Plinth::PRendering::PShaderParameterDefinition* mColorBufferParameter = nullptr;
    const Plinth::PRendering::PShaderParameterDefinition* mInvColorBufferSizeParameter = nullptr;
    const Plinth::PRendering::PShaderParameterDefinition* mColorTransformationLUTParameter = nullptr;
};

class ColorCorrectionBase : public ColorCorrectionPasses {
public:
    PLINTH_REFLECTED_CLASS(ColorCorrectionBase);

    ~ColorCorrectionBase() override;

    // The triangle; the size is not used.
    Plinth::PResult createRenderTargets(Plinth::PCluster& cluster, uint32_t width, uint32_t height);
    Plinth::PResult attachMaterial(Plinth::PCluster& cluster, Plinth::PRendering::PEffectVariant& effectVariant);
    // The inputs, then one "RenderColorCorrection" pass into the output.
    Plinth::PResult renderColorCorrection(Plinth::PRendering::PRenderer& renderer,
                                          Plinth::PRendering::PRenderTarget* outputTarget,
                                          Plinth::PRendering::PTexture2D& inputTexture);
    void releaseResources() { releasePassResources(); }

    static void reflectRegister();

    Plinth::PRendering::PTexture3D* mColorCorrectionLUT = nullptr;
};

class ColorCorrection : public ColorCorrectionBase {
public:
    PLINTH_REFLECTED_CLASS(ColorCorrection);

    ColorCorrection();

    Plinth::PResult initialize(uint32_t width, uint32_t height) override;
    Plinth::PResult rebindMaterial() override;
    Plinth::PResult render(Plinth::PRendering::PRenderer& renderer, Plinth::PRendering::PRenderTarget* outputTarget,
                           Plinth::PRendering::PTexture2D* inputTexture, Plinth::PRendering::PTexture2D* depthTexture,
                           Plinth::PRendering::PTexture2D* auxiliaryTexture) override;

    // Each loaded effect is set up at the back buffer's size and attached to its material's
    // variant in the post-processing cluster; the first failure stops the load. The bound state is
    // not recorded, so the first render attaches once more.
    static Plinth::PResult reflectFixupInstance(Plinth::PInstanceList& instanceList);
};

class ColorCorrectionFXAABase : public ColorCorrectionPasses {
public:
    PLINTH_REFLECTED_CLASS(ColorCorrectionFXAABase);

    ~ColorCorrectionFXAABase() override;

    // The intermediate "RGBA8" target at exactly that size (PE_OUT_OF_MEMORY when it cannot be made),
    // then the triangle. A target made before is resized instead.
    Plinth::PResult createRenderTargets(Plinth::PCluster& cluster, uint32_t width, uint32_t height);
    // PE_NULL_POINTER without the target.
    Plinth::PResult resizeRenderTargets(uint32_t width, uint32_t height);
    Plinth::PResult attachMaterial(Plinth::PCluster& cluster, Plinth::PRendering::PEffectVariant& effectVariant);
    // The inputs, a "RenderRGBL" pass into the intermediate target, then the "RenderColorCorrection"
    // pass into the output reading that target through "ColorBuffer".
    Plinth::PResult renderColorCorrectionFXAA(Plinth::PRendering::PRenderer& renderer,
                                              Plinth::PRendering::PRenderTarget* outputTarget,
                                              Plinth::PRendering::PTexture2D& inputTexture);
    void releaseResources() { releasePassResources(); }

    static void reflectRegister();

    Plinth::PRendering::PRenderTarget* mRgblTarget = nullptr;
    Plinth::PRendering::PTexture3D* mColorCorrectionLUT = nullptr;
};

class ColorCorrectionFXAA : public ColorCorrectionFXAABase {
public:
    PLINTH_REFLECTED_CLASS(ColorCorrectionFXAA);

    ColorCorrectionFXAA();

    // Zero stands for the back buffer's width or height; PE_OUT_OF_MEMORY, uninitialised, when the
    // intermediate target cannot be made.
    Plinth::PResult initialize(uint32_t width, uint32_t height) override;
    Plinth::PResult rebindMaterial() override;
    // Set up: the intermediate target first, the size kept only when that succeeded.
    Plinth::PResult resize(uint32_t width, uint32_t height) override;
    Plinth::PResult render(Plinth::PRendering::PRenderer& renderer, Plinth::PRendering::PRenderTarget* outputTarget,
                           Plinth::PRendering::PTexture2D* inputTexture, Plinth::PRendering::PTexture2D* depthTexture,
                           Plinth::PRendering::PTexture2D* auxiliaryTexture) override;

    static Plinth::PResult reflectFixupInstance(Plinth::PInstanceList& instanceList);
};

// The four classes in registration order, parents first.
std::span<const Plinth::PClassRegistration> getColorCorrectionClasses();

// The world's last post-effect manager, whose effects the frame runs; null without one.
Plinth::PPostProcessing::PPostEffectManager* findLastPostEffectManager(const Plinth::PWorld& world);
// Switches every effect of the manager whose own class is `effectClass`.
void enablePostEffects(Plinth::PPostProcessing::PPostEffectManager& manager,
                       const Plinth::PClassDescriptor& effectClass, bool enabled);
// A scene's grade: the plain colour correction on, its FXAA variant off.
void selectPlainColorCorrection(Plinth::PPostProcessing::PPostEffectManager& manager);

} // namespace Vornak::Graphics::PostProcessing
