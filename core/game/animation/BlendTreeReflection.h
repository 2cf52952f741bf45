#pragma once
// Registration of the blend-tree animation layer's reflected classes, run by the application while
// it configures itself, after the game framework's classes.
#include <span>

#include "engine/core/reflection/PClassRegistration.h"

namespace Vornak::Animation {

// The layer's classes in registration order, each after its reflected parent. The clip record
// (BTBlendableClip) is not listed: the engine registers it when it first needs its descriptor.
std::span<const Plinth::PClassRegistration> getClassRegistrations();

// Registers the classes in that order; true when each of them is in its namespace under its name.
// A second call adds nothing.
bool registerAnimationClasses();

} // namespace Vornak::Animation
