#include "engine/scripting/PUtilityScripting.h"

#include <lualib.h>

#include "engine/core/memory/PStaticConstruction.h"
#include "engine/core/reflection/PClassRegistration.h"
#include "engine/scripting/PAsyncProcess.h"
#include "engine/scripting/PClassCallableMethodScript.h"
#include "engine/scripting/PScheduler.h"
#include "engine/scripting/PScript.h"
#include "engine/scripting/PScriptCallbackHandler.h"
#include "engine/scripting/PScriptedComponent.h"
#include "engine/scripting/PScriptModules.h"
#include "engine/scripting/PTimerComponent.h"
#include "engine/scripting/PTriggerReceiverComponent.h"

namespace Plinth::PScripting {

namespace {

constexpr PScriptModule StandardModules[] = {
    {"math", luaopen_math},
    {"bit32", luaopen_bit32},
    {"string", luaopen_string},
    {"coroutine", luaopen_coroutine},
};

// Registered in this order, parents first: a class's layout is worked out from its parent's, in
// the order of the namespace's list.
constexpr PClassRegistration CodeClasses[] = {
    registration<PScript>,
    registration<PScheduler>,
    registration<PScriptCallbackHandler>,
    registration<PAsyncProcessHeader>,
    registration<PClassCallableMethodScript>,
    registration<PGameplay::PScriptableComponent>,
    registration<PGameplay::PScriptedComponent>,
    registration<PGameplay::PTimerComponent>,
    registration<PGameplay::PTriggerReceiverComponent>,
    registration<PGameplay::PTriggerReceiverTypeCallbackData>,
};

// Built at the module's place in the engine's utility list.
PUtilityScripting s_utility [[gnu::init_priority(utilityConstructionPriority(PEngineModule::Scripting))]];

} // namespace

PUtilityScripting::PUtilityScripting() : PUtility("Scripting", kEnginePriority) {}

PUtilityScripting& PUtilityScripting::instance() { return s_utility; }

PResult PUtilityScripting::initialize()
{
    registerClasses(CodeClasses);
    for (const PScriptModule& module : StandardModules) {
        const PResult result = registerScriptModule(module.m_name, module.m_open);
        if (result != PE_OK) {
            // A failed start is not stopped again: leave no part of the registry behind.
            clearScriptModules();
            return result;
        }
    }
    return PE_OK;
}

PResult PUtilityScripting::terminate()
{
    clearScriptModules();
    return PE_OK;
}

} // namespace Plinth::PScripting
