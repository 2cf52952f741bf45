#pragma once
// The rendering module's utility object: its start registers the rendering classes, those
// described by the engine's class table and those with code here, and builds the scene-wide
// parameter set; its stop releases the set.
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/PUtility.h"

namespace Plinth::PRendering {

class PUtilityRendering : public PUtility {
public:
    PUtilityRendering();

    PResult initialize() override;
    PResult terminate() override;

    static PUtilityRendering& instance();
};

} // namespace Plinth::PRendering
