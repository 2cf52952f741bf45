/*
 * Connects a component to a script that a scheduler runs for it. The base class stores the
 * scheduler, script and Lua state and handles reloading; PScriptedComponent adds the scheduling
 * itself. Loading registers the script under the component and its entry point, and suspending,
 * resuming and unloading find that entry by the same three values, so they must still match then.
 * A Lua state is closed here only if loadScript created it, which the ownership flag records.
 */
#include "engine/scripting/PScriptedComponent.h"

#include <cstring>

#include <lua.h>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PMethodBinding.h"
#include "engine/core/scripting/PScripting.h"
#include "engine/scripting/PScheduler.h"
#include "engine/scripting/PScript.h"
#include "engine/scripting/PScriptAssets.h"
#include "engine/scripting/PScriptGlobals.h"
#include "engine/scripting/PScriptRunning.h"

namespace Plinth::PGameplay {

namespace {

using PScripting::PScheduler;
using PScripting::PScript;

} // namespace

PLINTH_CLASS_DESCRIPTOR(
    s_scriptableDescriptor,
    PCompiledClassDescriptor<PScriptableComponent, PComponent, PClassDescriptorAbstract>("PScriptableComponent"));
PLINTH_CLASS_DESCRIPTOR(s_scriptedDescriptor,
                        PCompiledClassDescriptor<PScriptedComponent, PScriptableComponent>("PScriptedComponent"));

namespace {

constexpr const char* kReloadFunction = "onReload";
constexpr size_t kModuleNameSize = 256;

bool isEmpty(const PString& text) { return !text.getText() || !*text.getText(); }

// Gives an empty text instead of null, so the result can go straight to "%s" and getModuleName.
const char* sourceNameOf(const PScript* script)
{
    const char* name = script ? script->m_sourceName.getText() : nullptr;
    return name ? name : "";
}

// An unset entry point counts as not defined, which makes the load and unload entry points
// optional.
bool definesFunction(const PScript* script, const PString& name)
{
    return script && !isEmpty(name) && script->findFunction(name.getText()) >= 0;
}

void pushStringObject(lua_State* state, const PString& text)
{
    PScripting::pushPlinthObject(state, static_cast<PBase*>(const_cast<PString*>(&text)),
                                 &getClassDescriptorFor<PString>());
}

} // namespace

void PScriptableComponent::reflectRegister()
{
    using Self = PScriptableComponent;
    PClassDescriptor& descriptor = s_scriptableDescriptor;
    bindMember<"m_script", &Self::m_script>(descriptor);
    bindMember<"m_entryPoint", &Self::m_entryPoint>(descriptor);
}

void PScriptedComponent::reflectRegister()
{
    using Self = PScriptedComponent;
    PClassDescriptor& descriptor = s_scriptedDescriptor;
    bindMember<"m_onLoadEntryPoint", &Self::m_onLoadEntryPoint>(descriptor);
    bindMember<"m_onUnloadEntryPoint", &Self::m_onUnloadEntryPoint>(descriptor);
    bindMember<"m_executionInterval", &Self::m_executionInterval>(descriptor);
    bindMember<"m_suspendOnInitialization", &Self::m_suspendOnInitialization>(descriptor);
    bindMethod<"suspendScript", &Self::suspendScript>(descriptor);
    bindMethod<"resumeScript", &Self::resumeScript>(descriptor);
    bindMethod<"getIsRunning", &Self::getIsRunning>(descriptor);
    bindMethod<"getIsPersistent", &Self::getIsPersistent>(descriptor);
}

PScriptableComponent::PScriptableComponent(const PClassDescriptor& componentType) { initialiseBase(componentType); }

// Null arguments leave the stored values as they are, so the three can be supplied over several
// calls.
PResult PScriptableComponent::loadScript(PScheduler* scheduler, PScript* script, lua_State* context)
{
    if (scheduler)
        m_scheduler = scheduler;
    if (script)
        m_script = script;
    if (context)
        m_scriptContext = context;
    return PE_OK;
}

PResult PScriptableComponent::unloadScript()
{
    m_script = nullptr;
    m_scheduler = nullptr;
    m_scriptContext = nullptr;
    return PE_OK;
}

PResult PScriptableComponent::setScheduler(PScheduler* scheduler)
{
    if (!scheduler)
        return PE_NULL_POINTER;
    m_scheduler = scheduler;
    return PE_OK;
}

PResult PScriptableComponent::setScript(PScript* script)
{
    m_script = script;
    return PE_OK;
}

PResult PScriptableComponent::setScriptContext(lua_State* context)
{
    if (!context)
        return PE_NULL_POINTER;
    m_scriptContext = context;
    return PE_OK;
}

PResult PScriptableComponent::setEntryPoint(const char* name)
{
    // The name is checked only against a script that is already set; without one, or with an empty
    // name, it is stored unchecked.
    if (m_script && name && *name && m_script->findFunction(name) < 0)
        return PE_NOT_FOUND;
    return m_entryPoint.set(name);
}

void PScriptableComponent::reloadScript(PScript* reloaded)
{
    if (!reloaded)
        return;
    PError::report(PChannel::Information, "PScriptableComponent::reloadScript %s (for %s)\n", sourceNameOf(reloaded),
                   sourceNameOf(m_script));
    if (!m_scriptContext)
        return;
    // A script may handle its own reload: "onReload" receives the component, the source name and
    // the module name, and returning true skips the unload and load below.
    if (m_script && m_script->findFunction(kReloadFunction) >= 0) {
        char moduleName[kModuleNameSize];
        PScripting::getModuleName(sourceNameOf(reloaded), moduleName, sizeof moduleName);
        PString moduleText;
        moduleText.set(moduleName);
        lua_State* state = m_scriptContext;
        lua_getglobal(state, kReloadFunction);
        PScripting::pushPlinthObject(state, static_cast<PBase*>(this), m_componentType);
        pushStringObject(state, reloaded->m_sourceName);
        pushStringObject(state, moduleText);
        bool handled = false;
        // A failure leaves the message on the stack and a success the one result, so the single
        // pop below suits both. Only a real boolean true counts as handled; 1 or a text does not.
        if (const int code = PScripting::callBounded(state, 3, 1); code != LUA_OK)
            PError::report(PChannel::Error, "execute: lua_pcall failed - error code: %d\n%s\n", code,
                           lua_tostring(state, -1));
        else
            handled = lua_isboolean(state, -1) && lua_toboolean(state, -1);
        lua_pop(state, 1);
        if (handled)
            return;
    }
    unloadScript();
    loadScript(nullptr, nullptr, nullptr);
}

PScriptedComponent::PScriptedComponent() : PScriptableComponent(s_scriptedDescriptor) {}

PScriptedComponent::PScriptedComponent(const PClassDescriptor& componentType) : PScriptableComponent(componentType) {}

PScriptedComponent::~PScriptedComponent()
{
    // An owner that forgot to unload must not leave the scheduler a pointer to this component.
    if (m_scheduler)
        m_scheduler->removeScriptsForObject(this);
    // Comes after the removal, so the scheduler has dropped its entries for this component before
    // the state they may use is closed.
    closeOwnedContext();
}

// Leaves a state supplied by the caller open. Resetting the pointer and the flag makes a second
// call, such as the destructor's after an unload, do nothing.
void PScriptedComponent::closeOwnedContext()
{
    if (!m_ownsScriptContext)
        return;
    PScripting::closeScriptState(m_scriptContext);
    m_scriptContext = nullptr;
    m_ownsScriptContext = false;
}

PResult PScriptedComponent::loadScript(PScheduler* scheduler, PScript* script, lua_State* context)
{
    PScriptableComponent::loadScript(scheduler, script, context);
    // Returned when the scheduler or the script is still unknown; what was passed stays stored for
    // a later call.
    PResult result = PE_INSUFFICIENT_INFORMATION;
    if (m_scheduler && m_script) {
        // Without a context from the caller, a persistent script gets a state of its own, while
        // any other script is scheduled with a null one.
        if (!context) {
            if (m_script->m_isPersistent) {
                // The state from an earlier load is still there, so the script is not added a
                // second time.
                if (m_ownsScriptContext)
                    return PE_OK;
                lua_State* own =
                    PScripting::createScriptStateForScript(m_script, PScripting::defaultScriptAllocator);
                if (!own)
                    return PE_INSUFFICIENT_INFORMATION;
                m_scriptContext = own;
                m_ownsScriptContext = true;
            } else {
                m_scriptContext = nullptr;
            }
        }
        result = m_scheduler->addScript(m_script, this, m_componentType, m_entryPoint.getText(), m_executionInterval,
                                        m_scriptContext);
        // The load entry point is queued for the scheduler rather than run inside this call. If
        // queueing fails, the component is not marked as running.
        if (definesFunction(m_script, m_onLoadEntryPoint))
            if (const PResult queued = m_scheduler->queueScript(m_script, this, m_componentType,
                                                                m_onLoadEntryPoint.getText(), m_scriptContext);
                queued != PE_OK)
                return queued;
        if (result == PE_OK)
            m_isRunning = true;
    }
    // Interval 0 is how this class suspends: the entry stays with the scheduler, and resumeScript
    // puts m_executionInterval back.
    if (m_suspendOnInitialization && m_scheduler && m_script && m_isRunning) {
        m_scheduler->setScriptInterval(m_script, this, m_entryPoint.getText(), 0);
        m_isRunning = false;
    }
    return result;
}

PResult PScriptedComponent::unloadScript()
{
    // Unloading something that is not scheduled succeeds, so repeated calls do no harm.
    if (!m_scheduler || !m_script || !m_scheduler->isScriptScheduled(m_script, this, m_entryPoint.getText()))
        return PE_OK;
    // Runs at once rather than being queued, because the entry and an owned state are gone a few
    // lines later. If it fails, the component stays scheduled and its state open.
    if (definesFunction(m_script, m_onUnloadEntryPoint))
        if (const PResult result = m_scheduler->executeScriptNow(m_script, this, m_onUnloadEntryPoint.getText());
            result != PE_OK)
            return result;
    // The scheduler and script pointers are kept, so loadScript with null arguments can schedule
    // the same script again.
    const PResult result = m_scheduler->removeScript(m_script, this, m_entryPoint.getText());
    closeOwnedContext();
    m_isRunning = false;
    return result;
}

PResult PScriptedComponent::suspendScript()
{
    if (!m_scheduler || !m_script || !m_isRunning)
        return PE_INSUFFICIENT_INFORMATION;
    const PResult result = m_scheduler->setScriptInterval(m_script, this, m_entryPoint.getText(), 0);
    m_isRunning = false;
    return result;
}

PResult PScriptedComponent::resumeScript()
{
    // Resuming a component that is already running is refused, just as suspendScript refuses one
    // that is not.
    if (!m_scheduler || !m_script || m_isRunning)
        return PE_INSUFFICIENT_INFORMATION;
    const PResult result =
        m_scheduler->setScriptInterval(m_script, this, m_entryPoint.getText(), m_executionInterval);
    m_isRunning = true;
    return result;
}

bool PScriptedComponent::getIsPersistent() const
{
    // Any stored context counts, including one supplied by the caller for a script that is not
    // itself persistent.
    return m_scriptContext || (m_script && m_script->m_isPersistent);
}

} // namespace Plinth::PGameplay
