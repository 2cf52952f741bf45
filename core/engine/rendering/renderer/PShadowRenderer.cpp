#include "engine/rendering/renderer/PShadowRenderer.h"

#include "engine/core/reflection/PClassDescriptorForType.h"

namespace Plinth::PRendering {

PLINTH_CLASS_DESCRIPTOR(s_shadowRendererDescriptor, PCompiledClassDescriptor<PShadowRenderer>("PShadowRenderer"));
PLINTH_CLASS_DESCRIPTOR(s_forwardShadowRendererDescriptor,
                        PCompiledClassDescriptor<PForwardShadowRenderer, PShadowRenderer>("PForwardShadowRenderer"));

void PShadowRenderer::reflectRegister() {}

void PForwardShadowRenderer::reflectRegister() {}

} // namespace Plinth::PRendering
