/*
 * Gives the three occlusion classes their reflection descriptors, each naming its C++ parent as
 * the second type, and declines to join a chain. The pass type and the input flag are both ignored
 * when usesInput is asked.
 */
#include "engine/postprocessing/PScreenSpaceAmbientOcclusion.h"

#include "engine/core/reflection/PClassDescriptorForType.h"

namespace Plinth::PPostProcessing {

PLINTH_CLASS_DESCRIPTOR(s_occlusionBaseDescriptor,
                        PCompiledClassDescriptor<PScreenSpaceAmbientOcclusionBase, PPostEffectBase>(
                            "PScreenSpaceAmbientOcclusionBase"));
PLINTH_CLASS_DESCRIPTOR(s_occlusionD3D11Descriptor,
                        PCompiledClassDescriptor<PScreenSpaceAmbientOcclusionD3D11, PScreenSpaceAmbientOcclusionBase>(
                            "PScreenSpaceAmbientOcclusionD3D11"));
PLINTH_CLASS_DESCRIPTOR(s_occlusionDescriptor,
                        PCompiledClassDescriptor<PScreenSpaceAmbientOcclusion, PScreenSpaceAmbientOcclusionD3D11>(
                            "PScreenSpaceAmbientOcclusion"));

bool PScreenSpaceAmbientOcclusionBase::usesInput(const PRendering::PSceneRenderPassType*, bool) const { return false; }

// Runs after the base constructors, so the descriptor of this class is what m_effectClass ends up
// holding.
PScreenSpaceAmbientOcclusion::PScreenSpaceAmbientOcclusion() { m_effectClass = &s_occlusionDescriptor; }

} // namespace Plinth::PPostProcessing
