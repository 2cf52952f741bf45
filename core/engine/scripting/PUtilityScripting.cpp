#include "engine/scripting/PUtilityScripting.h"

#include <lualib.h>

#include "engine/core/memory/PStaticConstruction.h"
#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/core/reflection/PEngineClassVocabulary.h"
#include "engine/scripting/PScript.h"
#include "engine/scripting/PAsyncProcess.h"
#include "engine/scripting/PClassCallableMethodScript.h"
#include "engine/scripting/PScheduler.h"
#include "engine/scripting/PScriptModules.h"
#include "engine/scripting/PTriggerReceiverComponent.h"
#include "engine/scene/PUtilityGameplay.h"

namespace Plinth::PScripting {

namespace {

constexpr PScriptModule StandardModules[] = {
    {"math", luaopen_math},
    {"bit32", luaopen_bit32},
    {"string", luaopen_string},
    {"coroutine", luaopen_coroutine},
};

// The trigger's callback data registers at its place in the gameplay module's order.
[[maybe_unused]] const bool s_callbackDataProvided = PGameplay::PUtilityGameplay::provideClass(
    "PTriggerReceiverTypeCallbackData",
    []() -> PClassDescriptor& { return getClassDescriptorFor<PGameplay::PTriggerReceiverTypeCallbackData>(); });

// Built at the module's place in the engine's utility list.
PUtilityScripting s_utility [[gnu::init_priority(utilityConstructionPriority(PEngineModule::Scripting))]];

} // namespace

PUtilityScripting::PUtilityScripting() : PUtility("Scripting", kEnginePriority) {}

PUtilityScripting& PUtilityScripting::instance() { return s_utility; }

PResult PUtilityScripting::initialize()
{
    PEngineClassVocabulary::registerNamespaceClasses(PEngineNamespace::PScripting);
    getClassDescriptorFor<PScript>().registerClass();
    getClassDescriptorFor<PScheduler>().registerClass();
    getClassDescriptorFor<PClassCallableMethodScript>().registerClass();
    getClassDescriptorFor<PAsyncProcessHeader>().registerClass();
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
