#pragma once
// The physics module's start: starts the geometry and scene modules unless they are ready, registers
// every physics class with its members and script methods, and the two physics enumerations, then
// routes Bullet's allocations to the engine allocator.
#include "engine/core/diagnostics/PResult.h"

namespace Plinth::PPhysics {

PResult registerPhysicsModule();

} // namespace Plinth::PPhysics
