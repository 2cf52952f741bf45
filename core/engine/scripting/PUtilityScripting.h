#pragma once
// The scripting module's utility object: its start registers the scripting classes and the
// standard script modules that "require" opens; its stop forgets those modules.
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/PUtility.h"

namespace Plinth::PScripting {

class PUtilityScripting : public PUtility {
public:
    PUtilityScripting();

    // PE_OUT_OF_MEMORY when the module registry cannot grow.
    PResult initialize() override;
    PResult terminate() override;

    static PUtilityScripting& instance();
};

} // namespace Plinth::PScripting
