#pragma once
// The rendering module's utility object. Its start registers the rendering classes and named
// semantics in one fixed order, whether a class is described by the engine's class table or by
// code here, then the texture formats, the scene-wide parameter set and the Direct3D 11 context's
// mutex, and numbers the pass types; its stop releases what the module made at run time. The
// Direct3D 11 classes are registered after every module, through the platform class registration
// this module gives the engine; the shadow renderers on first use.
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/PUtility.h"

namespace Plinth::PRendering {

class PUtilityRendering : public PUtility {
public:
    PUtilityRendering();

    // Registers the classes and the texture formats, builds the scene-wide parameter set, readies the
    // context mutex, then numbers the pass types.
    PResult initialize() override;
    // Removes the pass types and context switches made at run time, releases the scene-wide set,
    // closes the context's mutex, clears the numbering and withdraws the texture formats.
    PResult terminate() override;

    // The engine's step after every module: the Direct3D 11 classes, in the back end's order.
    static PResult registerPlatformClasses();

    static PUtilityRendering& instance();
};

} // namespace Plinth::PRendering
