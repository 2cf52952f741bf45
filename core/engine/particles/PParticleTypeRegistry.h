#pragma once
// The particle module's start and stop for its types: the element defaults, the four named-
// semantic descriptors in the type registry, the seven element types and the 32 process types
// entered in table order. Stopping leaves the process families empty; the element types stay.
// The data model's classes, parents first, for the module's class registration.
#include <span>

#include "engine/core/reflection/PClassRegistration.h"

namespace Plinth::PParticle {

std::span<const PClassRegistration> getParticleModelRegistrations();

void initializeParticleTypes();
void terminateParticleTypes();

} // namespace Plinth::PParticle
