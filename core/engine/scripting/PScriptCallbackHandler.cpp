#include "engine/scripting/PScriptCallbackHandler.h"

#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/core/reflection/PEngineClassVocabulary.h"
#include "engine/scripting/PScript.h"
#include "engine/scripting/PScriptedComponent.h"

namespace Plinth::PScripting {

namespace {

// A scriptable component is recognised by its own class: those are the ones made by this module.
const PGameplay::PScriptableComponent* scriptableOf(const PTypedObject& handler)
{
    if (!handler.m_object || !handler.m_classDescriptor)
        return nullptr;
    for (const char* name : {"PScriptedComponent", "PTimerComponent"})
        if (PClassDescriptor* descriptor = PEngineClassVocabulary::findTableDescriptor(name))
            if (handler.m_classDescriptor->isTypeOf(*descriptor))
                return static_cast<const PGameplay::PScriptableComponent*>(static_cast<PComponent*>(handler.m_object));
    return nullptr;
}

} // namespace

PScript* PScriptCallbackHandler::resolveScript() const
{
    if (m_handler.m_object && m_handler.m_classDescriptor &&
        m_handler.m_classDescriptor->isTypeOf(getClassDescriptorFor<PScript>()))
        return static_cast<PScript*>(m_handler.m_object);
    const PGameplay::PScriptableComponent* component = scriptableOf(m_handler);
    return component ? component->getScript() : nullptr;
}

lua_State* PScriptCallbackHandler::resolveState() const
{
    const PGameplay::PScriptableComponent* component = scriptableOf(m_handler);
    return component ? component->getScriptContext() : nullptr;
}

void PScriptCallbackHandler::selectEntryPoint(const char* name)
{
    const PScript* script = resolveScript();
    if (script && script->findFunction(name) >= 0) {
        m_entryPoint.set(name);
        return;
    }
    if (script && script->findFunction(m_entryPoint.getText()) >= 0)
        return;
    m_entryPoint.set(script ? script->getFunctionName(0) : nullptr);
}

} // namespace Plinth::PScripting
