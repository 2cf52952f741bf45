#pragma once
// The particle module's start and stop for its types: the element defaults, the four named-
// semantic descriptors in the type registry, the seven element types and the 32 process types
// entered in table order. Stopping leaves the process families empty; the element types stay.
namespace Plinth::PParticle {

void initializeParticleTypes();
void terminateParticleTypes();

} // namespace Plinth::PParticle
