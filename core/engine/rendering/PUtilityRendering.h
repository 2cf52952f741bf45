#pragma once
// The rendering module's utility object: its start registers the rendering classes, those
// described by the engine's class table and those with code here, and numbers the pass types.
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/PUtility.h"

namespace Plinth::PRendering {

class PUtilityRendering : public PUtility {
public:
    PUtilityRendering();

    // Registers the classes, then numbers the pass types.
    PResult initialize() override;
    // Removes the pass types and context switches made at run time and clears the numbering.
    PResult terminate() override;

    static PUtilityRendering& instance();
};

} // namespace Plinth::PRendering
