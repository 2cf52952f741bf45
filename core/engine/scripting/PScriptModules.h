#pragma once
// The registry of modules that "require" opens by name: native opening functions registered by the
// engine's modules at start-up and forgotten when scripting stops.
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"

struct lua_State;

namespace Plinth::PScripting {

using PScriptModuleOpener = int (*)(lua_State* state);

struct PScriptModule {
    const char* m_name;
    PScriptModuleOpener m_open;
};

// Appends the pair; PE_OUT_OF_MEMORY (registry unchanged) when the list cannot grow.
PResult registerScriptModule(const char* name, PScriptModuleOpener open);
// The opening function registered under exactly `name`, or null.
PScriptModuleOpener findScriptModule(const char* name);
// The registered modules in registration order.
const PScriptModule* getScriptModules(uint32_t* count);
// Forgets every module and frees the list.
void clearScriptModules();

} // namespace Plinth::PScripting
