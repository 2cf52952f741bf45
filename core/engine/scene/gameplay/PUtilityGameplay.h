#pragma once
// The gameplay module's utility object: its start registers the gameplay classes and named
// semantics in the module's order; its stop releases the trigger types made at run time.
// Gameplay classes whose code lives in a library built on this one (the scripting and physics
// modules' components) are registered by that library; the spawner's library installs its class
// here, so that it keeps its place in the module's order.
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

    // Called during static construction by the library that holds the spawner; without it the
    // module has no spawner class.
    static void installSpawnerClass(PClassDescriptor& (*spawnerClass)());
};

} // namespace Plinth::PGameplay
