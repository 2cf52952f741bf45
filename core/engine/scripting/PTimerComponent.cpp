/*
 * Counts a span down and, once it has run out, queues the timer's entry point on the scheduler.
 * Loading or a reset refills the remaining time, update takes the elapsed time off it, and 0 means
 * idle. For a persistent script without a context, update makes a script state that the timer
 * owns. The ownership flag decides whether that state is closed when the timer is unloaded,
 * destroyed or given another component's context.
 */
#include "engine/scripting/PTimerComponent.h"

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PMethodBinding.h"
#include "engine/scripting/PScheduler.h"
#include "engine/scripting/PScript.h"
#include "engine/scripting/PScriptAssets.h"

namespace Plinth::PGameplay {

PLINTH_CLASS_DESCRIPTOR(s_timerDescriptor,
                        PCompiledClassDescriptor<PTimerComponent, PScriptableComponent>("PTimerComponent"));

void PTimerComponent::reflectRegister()
{
    PClassDescriptor& descriptor = s_timerDescriptor;
    bindMember<"m_timeOut", &PTimerComponent::m_timeOut>(descriptor);
    bindMethod<"reset", &PTimerComponent::reset>(descriptor);
    bindMethod<"cancel", &PTimerComponent::cancel>(descriptor);
    bindMethod<"setContextFromScriptableComponent", &PTimerComponent::setContextFromScriptableComponent>(descriptor);
}

PTimerComponent::PTimerComponent() : PScriptableComponent(s_timerDescriptor) {}

PTimerComponent::~PTimerComponent()
{
    // Nothing queued may reach the timer once it is gone.
    if (m_scheduler)
        m_scheduler->removeScriptsForObject(this);
    closeOwnedContext();
}

void PTimerComponent::closeOwnedContext()
{
    // A borrowed context stays open for its owner. Closing clears pointer and flag, so a second
    // call does nothing.
    if (!m_ownsScriptContext)
        return;
    PScripting::closeScriptState(m_scriptContext);
    m_scriptContext = nullptr;
    m_ownsScriptContext = false;
}

PResult PTimerComponent::loadScript(PScripting::PScheduler* scheduler, PScripting::PScript* script,
                                    lua_State* context)
{
    reset();
    return PScriptableComponent::loadScript(scheduler, script, context);
}

PResult PTimerComponent::unloadScript()
{
    closeOwnedContext();
    return PE_OK;
}

PResult PTimerComponent::setContextFromScriptableComponent(PScriptableComponent* other)
{
    if (!other)
        return PE_NULL_POINTER;
    closeOwnedContext();
    setScriptContext(other->getScriptContext());
    return PE_OK;
}

PResult PTimerComponent::update(float elapsed)
{
    // Zero means fired, cancelled or never started; the negated test also turns a NaN away.
    if (!(m_timeRemaining > 0.0f))
        return PE_OK;
    if (m_timeRemaining > elapsed) {
        m_timeRemaining -= elapsed;
        return PE_OK;
    }
    if (!m_scheduler || !m_script)
        return PE_OK;
    // Cleared before the steps that can fail, so a failed firing is not tried again until the
    // timer is reset.
    m_timeRemaining = 0.0f;
    if (!m_scriptContext && m_script->m_isPersistent) {
        lua_State* own = PScripting::createScriptStateForScript(m_script, PScripting::defaultScriptAllocator);
        if (!own)
            return PE_INSUFFICIENT_INFORMATION;
        m_scriptContext = own;
        m_ownsScriptContext = true;
    }
    if (m_script->findFunction(m_entryPoint.getText()) < 0)
        return PE_NOT_FOUND;
    return m_scheduler->queueScript(m_script, this, m_componentType, m_entryPoint.getText(), m_scriptContext);
}

} // namespace Plinth::PGameplay
