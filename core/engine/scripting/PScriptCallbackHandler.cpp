/*
 * Finds the script and Lua state behind a typed object, and picks an entry point name that the
 * script defines. The object's class descriptor decides how its pointer is cast, so the two must
 * describe the same object. Script and state are looked up anew on each call, and a component that
 * changes its script is followed without further notice.
 */
#include "engine/scripting/PScriptCallbackHandler.h"

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/scripting/PScript.h"
#include "engine/scripting/PScriptedComponent.h"

namespace Plinth::PScripting {

PLINTH_CLASS_DESCRIPTOR(s_handlerDescriptor,
                        PCompiledClassDescriptor<PScriptCallbackHandler>("PScriptCallbackHandler"));

namespace {

// A scriptable component is recognised by its class: every one of them derives from it.
const PGameplay::PScriptableComponent* scriptableOf(const PTypedObject& handler)
{
    if (!handler.m_object || !handler.m_classDescriptor ||
        !handler.m_classDescriptor->isTypeOf(getClassDescriptorFor<PGameplay::PScriptableComponent>()))
        return nullptr;
    // The cast is valid only after the class test above; it descends by way of PComponent.
    return static_cast<const PGameplay::PScriptableComponent*>(static_cast<PComponent*>(handler.m_object));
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

// With functions "onHit" and "onOpen" and "onOpen" current, asking for "onShut" keeps "onOpen";
// were "onGone" current, "onHit" would be chosen. A null name matches no function and so falls
// through in the same way.
void PScriptCallbackHandler::selectEntryPoint(const char* name)
{
    const PScript* script = resolveScript();
    if (script && script->findFunction(name) >= 0) {
        m_entryPoint.set(name);
        return;
    }
    if (script && script->findFunction(m_entryPoint.getText()) >= 0)
        return;
    // getFunctionName gives null for an empty list, so a script without functions clears the name
    // just as a missing script does.
    m_entryPoint.set(script ? script->getFunctionName(0) : nullptr);
}

bool PScriptCallbackHandler::hasCallableEntryPoint(const PScript& script) const
{
    const char* scriptName = script.m_sourceName.getText();
    // The reports below print this with %s, which must not receive null.
    if (!scriptName || !*scriptName)
        scriptName = "UNKNOWN";
    const char* name = m_entryPoint.getText();
    if (!name || !*name) {
        PError::report(PChannel::Warning, "No entry point declared for script '%s'", scriptName);
        return false;
    }
    if (script.findFunction(name) < 0) {
        PError::report(PChannel::Warning, "Unable to find entryPoint '%s' in script '%s'", name, scriptName);
        return false;
    }
    return true;
}

void PScriptCallbackHandler::reflectRegister()
{
    PClassDescriptor& descriptor = s_handlerDescriptor;
    bindMember<"m_entryPoint", &PScriptCallbackHandler::m_entryPoint>(descriptor);
    bindMember<"m_handler", &PScriptCallbackHandler::m_handler>(descriptor);
}

} // namespace Plinth::PScripting
