#pragma once
// The geometry module's utility object: its start registers the geometry classes, those described
// by the engine's class table and those with code here (the collision shape).
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/PUtility.h"

namespace Plinth::PGeometry {

class PUtilityGeometry : public PUtility {
public:
    PUtilityGeometry();

    PResult initialize() override;
};

} // namespace Plinth::PGeometry
