#pragma once
// The level-of-detail module's utility object: its start registers the LOD value types and the
// level and group classes.
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/PUtility.h"

namespace Plinth::PLOD {

class PUtilityLOD : public PUtility {
public:
    PUtilityLOD();

    PResult initialize() override;
};

} // namespace Plinth::PLOD
