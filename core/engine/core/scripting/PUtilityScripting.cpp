#include "engine/core/scripting/PUtilityScripting.h"

#include <lualib.h>

#include "engine/core/reflection/PEngineClassVocabulary.h"
#include "engine/core/memory/PStaticConstruction.h"

namespace Plinth::PScripting {

namespace {

constexpr PScriptLibrary StandardLibraries[] = {
    {"math", luaopen_math},
    {"bit32", luaopen_bit32},
    {"string", luaopen_string},
    {"coroutine", luaopen_coroutine},
};

PArray<PScriptLibrary> s_scriptLibraries;

// Built at the module's place in the engine's utility list.
PUtilityScripting s_utility [[gnu::init_priority(utilityConstructionPriority(PEngineModule::Scripting))]];

} // namespace

PUtilityScripting::PUtilityScripting() : PUtility("Scripting", kEnginePriority) {}

const PArray<PScriptLibrary>& PUtilityScripting::getScriptLibraries() { return s_scriptLibraries; }

PResult PUtilityScripting::initialize()
{
    PEngineClassVocabulary::registerNamespaceClasses(PEngineNamespace::PScripting);
    for (const PScriptLibrary& library : StandardLibraries) {
        const PResult result = s_scriptLibraries.append(library);
        if (result != PE_OK) {
            // A failed start is not stopped again: leave no part of the list behind.
            s_scriptLibraries.resize(0);
            return result;
        }
    }
    return PE_OK;
}

PResult PUtilityScripting::terminate()
{
    s_scriptLibraries.resize(0);
    return PE_OK;
}

} // namespace Plinth::PScripting
