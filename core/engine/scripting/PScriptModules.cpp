/*
 * Keeps a list of name and opener pairs that is searched linearly, so of two modules with the same
 * name the first registered is found.
 */
#include "engine/scripting/PScriptModules.h"

#include <cstring>

#include "engine/core/containers/PArray.h"

namespace Plinth::PScripting {

namespace {

PArray<PScriptModule> s_modules;

} // namespace

// Stores the name pointer itself, so the text must stay valid until clearScriptModules.
PResult registerScriptModule(const char* name, PScriptModuleOpener open) { return s_modules.append({name, open}); }

PScriptModuleOpener findScriptModule(const char* name)
{
    if (!name)
        return nullptr;
    for (uint32_t i = 0; i < s_modules.getCount(); ++i)
        if (s_modules[i].m_name && strcmp(s_modules[i].m_name, name) == 0)
            return s_modules[i].m_open;
    return nullptr;
}

const PScriptModule* getScriptModules(uint32_t* count)
{
    *count = s_modules.getCount();
    return s_modules.getCount() ? &s_modules[0] : nullptr;
}

void clearScriptModules() { s_modules.resize(0); }

} // namespace Plinth::PScripting
