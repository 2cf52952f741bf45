/*
 * Gives every post effect its shared life cycle: a size that falls back to the back buffer, a
 * record of the material last bound, and default answers for activity and scene pass. Set-up
 * records the size, rebinding records three pointers, and hasMaterialChanged later compares those
 * pointers with the live material to tell whether a rebind is due. Derived effects wrap their own
 * work around these base versions, so the recorded state moves forward once that work has
 * succeeded.
 */
#include "engine/postprocessing/PPostEffectBase.h"

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/d3d11/PD3D11Context.h"
#include "engine/rendering/effects/PSceneRenderPassType.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/materials/PParameterBuffer.h"
#include "engine/rendering/resources/PTexture.h"

namespace Plinth::PPostProcessing {

using namespace PRendering;

PLINTH_CLASS_DESCRIPTOR(s_postEffectBaseDescriptor, PCompiledClassDescriptor<PPostEffectBase>("PPostEffectBase"));

PPostEffectBase::PPostEffectBase() { m_materials.resize(1); }

PPostEffectBase::~PPostEffectBase() { m_materials.destroy(); }

void PPostEffectBase::reflectRegister()
{
    PClassDescriptor& d = s_postEffectBaseDescriptor;
    bindMember<"m_effectMaterial", &PPostEffectBase::m_effectMaterial>(d);
    bindMember<"m_enabled", &PPostEffectBase::m_enabled>(d);
}

PResult PPostEffectBase::initialiseLoadedEffects(PInstanceList& instanceList)
{
    // Both calls are virtual, so a derived effect makes its own targets and working material here.
    // Set-up comes before the rebind, and an effect that fails it is not attached.
    return instanceList.forEachLiveObject([](void* object) -> PResult {
        auto& effect = *static_cast<PPostEffectBase*>(static_cast<PBase*>(object));
        if (const PResult result = effect.initialize(0, 0); result != PE_OK)
            return result;
        return effect.rebindMaterial();
    });
}

PResult PPostEffectBase::initialize(uint32_t width, uint32_t height)
{
    // The process-wide context is built on first use, so its back buffer answers even before a
    // device exists.
    resolveBackBufferSize(width, height);
    m_width = width;
    m_height = height;
    m_initialized = true;
    return PE_OK;
}

void PPostEffectBase::resolveBackBufferSize(uint32_t& width, uint32_t& height)
{
    const PD3D11Context& context = getD3D11Context();
    // The two sides are resolved independently: 0 by 256 against a 1920 by 1080 back buffer
    // becomes 1920 by 256.
    width = width ? width : context.getBackBufferWidth();
    height = height ? height : context.getBackBufferHeight();
}

PResult PPostEffectBase::rebindMaterial()
{
    m_boundMaterial = m_effectMaterial;
    // Without a material, or without a buffer on it, the remaining pointers become null, which is
    // the same form hasMaterialChanged builds for its comparison.
    m_boundParameterBuffer = m_effectMaterial ? m_effectMaterial->m_parameterBuffer : nullptr;
    m_boundParameterDefinitions =
        m_boundParameterBuffer ? m_boundParameterBuffer->m_tweakableShaderParameterDefinitions.getElements() : nullptr;
    return PE_OK;
}

PResult PPostEffectBase::resize(uint32_t width, uint32_t height)
{
    m_width = width;
    m_height = height;
    return PE_OK;
}

bool PPostEffectBase::isActive() const { return getEffectVariant() && m_enabled; }

bool PPostEffectBase::usesInput(const PSceneRenderPassType* passType, bool withInput) const
{
    // Passes are compared by address. Testing passType first keeps a null pass from matching a
    // lookup that found nothing.
    return isActive() && withInput && passType && passType == PSceneRenderPassType::find("Transparent");
}

PResult PPostEffectBase::render(PRenderer&, PRenderTarget*, PTexture2D* inputTexture, PTexture2D*, PTexture2D*)
{
    return m_initialized ? PE_OK : initializeAtInputSize(inputTexture);
}

PEffectVariant* PPostEffectBase::getEffectVariant() const
{
    return m_effectMaterial ? m_effectMaterial->m_effectVariant : nullptr;
}

bool PPostEffectBase::hasMaterialChanged() const
{
    if (m_effectMaterial != m_boundMaterial)
        return true;
    // Here the bound material is null too, so nothing differs, and the lines below may dereference
    // the material.
    if (!m_effectMaterial)
        return false;
    const PParameterBuffer* buffer = m_effectMaterial->m_parameterBuffer;
    const PShaderParameterDefinition* definitions =
        buffer ? buffer->m_tweakableShaderParameterDefinitions.getElements() : nullptr;
    // A material can stay at its address while its buffer or definition table is replaced, so
    // comparing the material alone would miss that. Values edited within the same buffer do not
    // count as a change.
    return buffer != m_boundParameterBuffer || definitions != m_boundParameterDefinitions;
}

PResult PPostEffectBase::initializeAtInputSize(const PTexture2D* inputTexture)
{
    return initialize(inputTexture ? inputTexture->m_width : 0, inputTexture ? inputTexture->m_height : 0);
}

} // namespace Plinth::PPostProcessing
