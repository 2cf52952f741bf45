#pragma once
// The geometry module's utility object: its start registers the geometry classes and enters the
// render data types; its stop takes the types out again (the classes stay registered).
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/PUtility.h"

namespace Plinth::PGeometry {

class PUtilityGeometry : public PUtility {
public:
    PUtilityGeometry();

    PResult initialize() override;
    PResult terminate() override;
};

} // namespace Plinth::PGeometry
