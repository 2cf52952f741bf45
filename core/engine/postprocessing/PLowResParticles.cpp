#include "engine/postprocessing/PLowResParticles.h"

#include "engine/core/reflection/PClassDescriptorForType.h"

namespace Plinth::PPostProcessing {

PLINTH_CLASS_DESCRIPTOR(s_lowResParticlesDescriptor,
                        PCompiledClassDescriptor<PLowResParticles, PPostEffectBase>("PLowResParticles"));

PLowResParticles::PLowResParticles() { m_effectClass = &s_lowResParticlesDescriptor; }

bool PLowResParticles::usesInput(const PRendering::PSceneRenderPassType*, bool) const { return false; }

} // namespace Plinth::PPostProcessing
