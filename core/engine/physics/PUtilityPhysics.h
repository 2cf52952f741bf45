#pragma once
// The physics module's utility object: its start has the geometry and scene modules register their
// classes unless they are ready, registers every physics class with its members and script methods
// and the two physics enumerations, then routes Bullet's allocations to the engine allocator.
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/PUtility.h"

namespace Plinth::PPhysics {

class PUtilityPhysics : public PUtility {
public:
    PUtilityPhysics();

    PResult initialize() override;

    static PUtilityPhysics& instance();
};

} // namespace Plinth::PPhysics
