#pragma once
// The gameplay module's utility object: its start registers the gameplay classes and named
// semantics in the module's order; its stop releases the trigger types made at run time.
// Gameplay classes whose code lives in a library built on this one (the scripting and physics
// modules' components) are registered by that library; a class with no code anywhere yet
// registers from the class table.
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/PUtility.h"

namespace Plinth {
class PClassDescriptor;
}

namespace Plinth::PGameplay {

class PUtilityGameplay : public PUtility {
public:
    PUtilityGameplay();

    PResult initialize() override;
    PResult terminate() override;
};

} // namespace Plinth::PGameplay
