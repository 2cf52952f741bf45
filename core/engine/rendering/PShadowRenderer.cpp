/*
 * Registers two shadow renderer classes that bind no members of their own; the forward one names
 * PShadowRenderer as its parent, so the parent's descriptor is defined first.
 */
#include "engine/rendering/PShadowRenderer.h"

#include "engine/core/reflection/PClassDescriptorForType.h"

namespace Plinth::PRendering {

PLINTH_CLASS_DESCRIPTOR(s_shadowRendererDescriptor, PCompiledClassDescriptor<PShadowRenderer>("PShadowRenderer"));
PLINTH_CLASS_DESCRIPTOR(s_forwardShadowRendererDescriptor,
                        PCompiledClassDescriptor<PForwardShadowRenderer, PShadowRenderer>("PForwardShadowRenderer"));

void PShadowRenderer::reflectRegister() { registerWithoutMembers(s_shadowRendererDescriptor); }

void PForwardShadowRenderer::reflectRegister() { registerWithoutMembers(s_forwardShadowRendererDescriptor); }

} // namespace Plinth::PRendering
