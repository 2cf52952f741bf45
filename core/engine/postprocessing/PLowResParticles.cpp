/*
 * Connects the particle path to the post-effect manager: the class descriptor is the key by which
 * the enabled effect is found, and the shader switch is reached through the rendering module's
 * shared instance.
 */
#include "engine/postprocessing/PLowResParticles.h"

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/postprocessing/PPostEffectManager.h"

namespace Plinth::PPostProcessing {

PLINTH_CLASS_DESCRIPTOR(s_lowResParticlesDescriptor,
                        PCompiledClassDescriptor<PLowResParticles, PPostEffectBase>("PLowResParticles"));

PLowResParticles::PLowResParticles() { m_effectClass = &s_lowResParticlesDescriptor; }

bool PLowResParticles::usesInput(const PRendering::PSceneRenderPassType*, bool) const { return false; }

// The cast wraps instead of clamping, so 256 turns the switch to 0.
void setLowResParticlesContext(uint32_t value) { getLowResParticlesContext().m_value = uint8_t(value); }

PRendering::PContextSwitchLowResParticles& getLowResParticlesContext() { return PRendering::getLowResParticlesSwitch(); }

PRendering::PMaterial* findLowResParticlesMaterial(const PPostEffectManager& manager)
{
    // Looked up anew on each call, so a change in the manager shows at the next one.
    const PPostEffectBase* effect = manager.findEnabledEffect(s_lowResParticlesDescriptor);
    return effect ? effect->getEffectMaterial() : nullptr;
}

} // namespace Plinth::PPostProcessing
