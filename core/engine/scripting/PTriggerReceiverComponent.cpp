/*
 * Turns trigger events into script calls. A static object installs itself as the triggers'
 * receiver interface; a trigger then hands it a receiver together with the quarry, the direction
 * and the caller's scheduler. The receiver's count changes first, then the entry or exit handler
 * is resolved, and its function is queued with a callback object describing the event. The script
 * runs at a later scheduler update, not inside the notification.
 */
#include "engine/scripting/PTriggerReceiverComponent.h"

#include <new>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PTypeDefault.h"
#include "engine/scene/gameplay/PQuarryComponent.h"
#include "engine/scene/gameplay/PTrigger.h"
#include "engine/scripting/PScheduler.h"
#include "engine/scripting/PScript.h"

namespace Plinth::PGameplay {

PLINTH_CLASS_DESCRIPTOR(s_receiverDescriptor,
                        PCompiledClassDescriptor<PTriggerReceiverComponent, PComponent>("PTriggerReceiverComponent"));
PLINTH_CLASS_DESCRIPTOR(
    s_callbackDataDescriptor,
    PCompiledClassDescriptor<PTriggerReceiverTypeCallbackData, PBase, PClassDescriptorWithoutDefaultConstructor>(
        "PTriggerReceiverTypeCallbackData"));

namespace {

void notifyReceiver(PTrigger& trigger, PQuarryComponent* quarry, PTriggerReceiverComponent& receiver, bool entry,
                    PScripting::PScheduler* scheduler)
{
    // Counted before the handler is looked at, so the callback data carries the new count: a first
    // entry reports 1 and the matching exit 0.
    if (entry)
        receiver.incrementEntryCount();
    else
        receiver.decrementEntryCount();
    const PScripting::PScriptCallbackHandler& handler = entry ? receiver.m_entryHandler : receiver.m_exitHandler;
    PScripting::PScript* script = handler.resolveScript();
    // A receiver without a script for this direction only counts; nothing is reported for it.
    if (!script)
        return;
    if (!scheduler) {
        PError::report(PChannel::Warning, "Can't run specified script because no script scheduler was supplied.  "
                                          "Falling back to native callbacks.\n");
        return;
    }
    if (!handler.hasCallableEntryPoint(*script))
        return;
    // The queued call reads this object after the function has returned, so it is built in the
    // scheduler's frame storage and not on the stack.
    void* block = scheduler->getAsyncBuffer().allocateFrameObject(sizeof(PTriggerReceiverTypeCallbackData));
    const PTypedObject receiverObject(&receiver, receiver.m_componentType);
    PTriggerReceiverTypeCallbackData* data =
        block ? new (block) PTriggerReceiverTypeCallbackData(receiverObject, &trigger, quarry, receiver.m_entryCount)
              : nullptr;
    scheduler->queueScript(script, data, &s_callbackDataDescriptor, handler.m_entryPoint.getText(),
                           handler.resolveState());
}

// Installed at static construction: the triggers' module registers its classes, reflecting every
// trigger's receiver array with this module's receiver class, before this module starts.
class PScriptTriggerReceivers final : public PTriggerReceiverInterface {
public:
    // Installing and clearing are paired with the object's lifetime, so the triggers hold no
    // pointer to it after its destruction.
    PScriptTriggerReceivers() { setTriggerReceiverInterface(this); }
    ~PScriptTriggerReceivers() override { setTriggerReceiverInterface(nullptr); }

    PClassDescriptor& getReceiverClass() const override { return s_receiverDescriptor; }
    // Every receiver component is this module's.
    void notify(PTriggerReceiver& receiver, PTrigger& trigger, PQuarryComponent* quarry, bool entry,
                PScripting::PScheduler* scheduler) const override
    {
        notifyReceiver(trigger, quarry, static_cast<PTriggerReceiverComponent&>(receiver), entry, scheduler);
    }
};

PScriptTriggerReceivers s_triggerReceivers;

} // namespace

PTriggerReceiverComponent::PTriggerReceiverComponent() { initialiseBase(s_receiverDescriptor); }

// The entry count is not reflected: it is run-time state, shared by every trigger that lists the receiver.
void PTriggerReceiverComponent::reflectRegister()
{
    using Self = PTriggerReceiverComponent;
    // Scripts can read these members but not assign them: replacing a receiver's handler from a
    // script raises an error.
    constexpr uint32_t kReadOnly = PClassDataMember::ReadOnlyForScripts;
    PClassDescriptor& descriptor = s_receiverDescriptor;
    bindMember<"m_script", &Self::m_script>(descriptor, kReadOnly);
    bindMember<"m_entryHandler", &Self::m_entryHandler>(descriptor, kReadOnly);
    bindMember<"m_exitHandler", &Self::m_exitHandler>(descriptor, kReadOnly);
}

void PTriggerReceiverTypeCallbackData::reflectRegister()
{
    using Self = PTriggerReceiverTypeCallbackData;
    PClassDescriptor& descriptor = s_callbackDataDescriptor;
    // Handler functions read the event through these bound names, as in d.m_entryCount, so
    // renaming one breaks the scripts that use it.
    bindMember<"m_triggerReceiverComponent", &Self::m_triggerReceiverComponent>(descriptor);
    bindMember<"m_trigger", &Self::m_trigger>(descriptor);
    bindMember<"m_quarryComponent", &Self::m_quarryComponent>(descriptor);
    bindMember<"m_entryCount", &Self::m_entryCount>(descriptor);
}

} // namespace Plinth::PGameplay
