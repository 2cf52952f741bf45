#pragma once
// The scripting module's utility object: its start registers the scripting classes and lists the
// standard script libraries that every script context opens; its stop frees that list.
#include "engine/core/containers/PArray.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/PUtility.h"

struct lua_State;

namespace Plinth::PScripting {

// A library a script context opens: its name and the function that opens it.
struct PScriptLibrary {
    const char* m_name;
    int (*m_open)(lua_State* state);
};

class PUtilityScripting : public PUtility {
public:
    PUtilityScripting();

    // PE_OUT_OF_MEMORY when the list cannot grow.
    PResult initialize() override;
    PResult terminate() override;

    // Empty before the module starts and after it stops.
    static const PArray<PScriptLibrary>& getScriptLibraries();
};

} // namespace Plinth::PScripting
