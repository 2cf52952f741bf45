#pragma once
// The base of every full-screen effect run on the rendered frame: the material and switch that levels
// and scripts set, the effect's size, lazy set-up, the detection of a changed material, the question
// whether it runs in a scene pass, and the render call. A public effect class sets m_effectClass to
// its own descriptor, by which the post-effect manager knows it; only public classes go in a manager.
#include <cstdint>

#include "engine/core/containers/PSharray.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Plinth {
class PClassDescriptor;
class PInstanceList;
} // namespace Plinth

namespace Plinth::PRendering {
class PEffectVariant;
class PMaterial;
class PParameterBuffer;
class PRenderer;
class PRenderTarget;
class PSamplerState;
class PSceneRenderPassType;
class PShaderParameterDefinition;
class PTexture2D;
} // namespace Plinth::PRendering

namespace Plinth::PPostProcessing {

class PPostEffectBase : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PPostEffectBase);

    // No material, enabled, 0 by 0, one null working material held in place.
    PPostEffectBase();
    // Frees only the material array's own storage: materials and targets belong to their clusters.
    virtual ~PPostEffectBase();
    PPostEffectBase(const PPostEffectBase&) = delete;
    PPostEffectBase& operator=(const PPostEffectBase&) = delete;

    // Zero for either value stands for the back buffer's width or height. Records the size and marks
    // the effect initialised; a public class first makes its targets and keeps the mark only on success.
    virtual PResult initialize(uint32_t width, uint32_t height);
    // Records the material, its buffer and that buffer's definitions as bound.
    virtual PResult rebindMaterial();
    virtual PResult resize(uint32_t width, uint32_t height);
    // A material with an effect variant, and enabled.
    virtual bool isActive() const;
    // Whether the effect runs after the scene pass `passType`, in the chain of effects that read the
    // image before them (`withInput`) or among those that draw in place: the base runs once a frame,
    // active, in the chain after "Transparent".
    virtual bool usesInput(const PRendering::PSceneRenderPassType* passType, bool withInput) const;
    // Null `outputTarget` writes the display. Any result but PE_OK tells the manager that nothing
    // was written. The base only initialises, at the input's size (the back buffer's without one).
    virtual PResult render(PRendering::PRenderer& renderer, PRendering::PRenderTarget* outputTarget,
                           PRendering::PTexture2D* inputTexture, PRendering::PTexture2D* depthTexture,
                           PRendering::PTexture2D* auxiliaryTexture);
    virtual uint32_t getWidth() const { return m_width; }
    virtual uint32_t getHeight() const { return m_height; }

    PRendering::PMaterial* getEffectMaterial() const { return m_effectMaterial; }
    // Null without a material.
    PRendering::PEffectVariant* getEffectVariant() const;
    // The material, its parameter buffer or that buffer's definition table differs from what the
    // last rebindMaterial recorded; never for an effect that has had no material.
    bool hasMaterialChanged() const;
    bool isInitialized() const { return m_initialized; }

    static void reflectRegister();
    // The load fix-up of the effects that are set up as their cluster loads: each loaded effect is
    // initialised at the back buffer's size and attached, in order, up to the first failure.
    static PResult initialiseLoadedEffects(PInstanceList& instanceList);

    const PClassDescriptor* m_effectClass = nullptr;
    PRendering::PMaterial* m_effectMaterial = nullptr;
    PRendering::PMaterial* m_boundMaterial = nullptr;
    PRendering::PParameterBuffer* m_boundParameterBuffer = nullptr;
    const PRendering::PShaderParameterDefinition* m_boundParameterDefinitions = nullptr;
    PSharray<PRendering::PMaterial*> m_materials;
    bool m_initialized = false;
    bool m_enabled = true;
    uint32_t m_width = 0;
    uint32_t m_height = 0;

protected:
    // The order every public effect's render follows: set up at the input's size, PE_INVALID_ARGUMENT
    // without an input, rebind a changed material, then `draw` while a material with a variant is
    // set, else PE_NOT_INITIALISED.
    template <class Draw>
    PResult renderInOrder(PRendering::PTexture2D* inputTexture, Draw draw);
    // A public effect's set-up: `prepare(width, height)` makes or resizes its resources at the size
    // (zero standing for the back buffer's), and only its success records the size and the mark.
    template <class Prepare>
    PResult initializeWith(uint32_t width, uint32_t height, Prepare prepare);
    // A public effect's rebind: `attach(variant)` builds the working material while the effect
    // material has a variant; its error is returned, else the bound state is recorded.
    template <class Attach>
    PResult rebindWith(Attach attach);
    // A public effect's resize: `resizeTargets(width, height)` once set up; the size is recorded
    // only after it succeeded.
    template <class ResizeTargets>
    PResult resizeWith(uint32_t width, uint32_t height, ResizeTargets resizeTargets);

private:
    // The back buffer's size where either value is zero.
    static void resolveBackBufferSize(uint32_t& width, uint32_t& height);
    PResult initializeAtInputSize(const PRendering::PTexture2D* inputTexture);
};

template <class Draw>
PResult PPostEffectBase::renderInOrder(PRendering::PTexture2D* inputTexture, Draw draw)
{
    if (!m_initialized) {
        if (const PResult result = initializeAtInputSize(inputTexture); result != PE_OK)
            return result;
    }
    if (!inputTexture)
        return PE_INVALID_ARGUMENT;
    if (hasMaterialChanged())
        rebindMaterial();
    if (!getEffectVariant())
        return PE_NOT_INITIALISED;
    return draw();
}

template <class Prepare>
PResult PPostEffectBase::initializeWith(uint32_t width, uint32_t height, Prepare prepare)
{
    uint32_t targetWidth = width;
    uint32_t targetHeight = height;
    resolveBackBufferSize(targetWidth, targetHeight);
    if (const PResult prepared = prepare(targetWidth, targetHeight); prepared != PE_OK)
        return prepared;
    return PPostEffectBase::initialize(width, height);
}

template <class Attach>
PResult PPostEffectBase::rebindWith(Attach attach)
{
    if (PRendering::PEffectVariant* variant = getEffectVariant()) {
        if (const PResult attached = attach(*variant); attached != PE_OK)
            return attached;
    }
    return PPostEffectBase::rebindMaterial();
}

template <class ResizeTargets>
PResult PPostEffectBase::resizeWith(uint32_t width, uint32_t height, ResizeTargets resizeTargets)
{
    if (m_initialized) {
        if (const PResult resized = resizeTargets(width, height); resized != PE_OK)
            return resized;
    }
    return PPostEffectBase::resize(width, height);
}

} // namespace Plinth::PPostProcessing
