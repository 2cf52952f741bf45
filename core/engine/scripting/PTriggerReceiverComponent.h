#pragma once
// The components a trigger notifies: each counts the entries not yet matched by exits and names a
// script handler for entries and one for exits. This module installs itself as the triggers'
// receiver interface: on an entry or an exit a receiver counts it and queues its handler on the
// trigger's caller's scheduler, with a callback data object naming the receiver, the trigger, the
// quarry and the count. Receivers count the event even when their handler cannot be queued
// (reported).
#include <cstdint>

#include "engine/core/reflection/PReflectedClass.h"
#include "engine/core/reflection/PTypedObject.h"
#include "engine/scene/gameplay/PTriggerReceiver.h"
#include "engine/scripting/PScriptCallbackHandler.h"

namespace Plinth::PScripting {
class PScript;
} // namespace Plinth::PScripting

namespace Plinth::PGameplay {

class PQuarryComponent;
class PTrigger;

class PTriggerReceiverComponent : public PTriggerReceiver {
public:
    PLINTH_REFLECTED_CLASS(PTriggerReceiverComponent);

    PTriggerReceiverComponent();
    PTriggerReceiverComponent(const PTriggerReceiverComponent&) = default;
    PTriggerReceiverComponent& operator=(const PTriggerReceiverComponent&) = default;

    uint32_t incrementEntryCount() { return ++m_entryCount; }
    // Never below 0.
    void decrementEntryCount()
    {
        if (m_entryCount)
            --m_entryCount;
    }
    PScripting::PScriptCallbackHandler& getEntryHandler() { return m_entryHandler; }
    PScripting::PScriptCallbackHandler& getExitHandler() { return m_exitHandler; }

    static void reflectRegister();

    PScripting::PScript* m_script = nullptr; // carried along; the notification does not use it
    uint32_t m_entryCount = 0;
    PScripting::PScriptCallbackHandler m_entryHandler;
    PScripting::PScriptCallbackHandler m_exitHandler;
};

// What a receiver's handler is called with.
class PTriggerReceiverTypeCallbackData : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PTriggerReceiverTypeCallbackData);

    PTriggerReceiverTypeCallbackData(PTypedObject receiver, PTrigger* trigger, PQuarryComponent* quarry,
                                     uint32_t entryCount)
        : m_triggerReceiverComponent(receiver), m_trigger(trigger), m_quarryComponent(quarry), m_entryCount(entryCount)
    {
    }

    static void reflectRegister();

    PTypedObject m_triggerReceiverComponent;
    PTrigger* m_trigger;
    PQuarryComponent* m_quarryComponent;
    uint32_t m_entryCount;
};

} // namespace Plinth::PGameplay
