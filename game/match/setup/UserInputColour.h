#pragma once
// The colour in which the match shows a local user's controls (the ring under his player), by the
// word his side's slot names him with: blue for the keyboard-and-mouse user; for a pad's user the
// colour his pad's light shows while it is connected, else three channels drawn from the shared
// random state (blue, green, red). Alpha is 1.
#include <cstdint>

#include "engine/core/maths/Vectormath.h"

namespace Vornak::dov {

Vectormath::Scalar::Aos::Vector4 userInputColour(uint32_t user);

} // namespace Vornak::dov
