#pragma once
// The gameplay module's utility object: its start registers the gameplay classes and named
// semantics in the module's order; its stop releases the trigger types made at run time.
// Gameplay classes whose code lives in a library built on this one (the scripting module's
// components) name their descriptors through provideClass during static construction; a class
// with no code anywhere yet registers from the class table.
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/PUtility.h"

namespace Plinth {
class PClassDescriptor;
}

namespace Plinth::PGameplay {

class PUtilityGameplay : public PUtility {
public:
    using DescriptorFunction = PClassDescriptor& (*)();

    PUtilityGameplay();

    PResult initialize() override;
    PResult terminate() override;

    // For a class of the module's order that this library cannot name; false for any other
    // name, or when the class already has its descriptor.
    static bool provideClass(const char* name, DescriptorFunction descriptor);
};

} // namespace Plinth::PGameplay
