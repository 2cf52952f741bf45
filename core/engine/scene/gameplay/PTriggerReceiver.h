#pragma once
// The components a trigger tells about entries and exits. Their class and code belong to a module
// built on this one, which installs a PTriggerReceiverInterface here at its static construction, so
// that it is in place before any module registers its classes. A trigger lists its receivers as
// PTriggerReceiver, reflected with the installed receivers' class; until one is installed they are
// reflected as plain components and processing a quarry tells nobody.
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/core/world/PComponent.h"

namespace Plinth::PScripting {
class PScheduler;
}

namespace Plinth::PGameplay {

class PQuarryComponent;
class PTrigger;

// No data and no virtual functions: a receiver component's layout stays that of a plain component
// followed by its own members, as stored clusters hold it.
class PTriggerReceiver : public PComponent {
public:
    // Answers with the installed receivers' class.
    PLINTH_REFLECTED_CLASS(PTriggerReceiver);
};

class PTriggerReceiverInterface {
public:
    virtual ~PTriggerReceiverInterface() = default;

    // The class of every receiver component.
    virtual PClassDescriptor& getReceiverClass() const = 0;
    // Tells one listed receiver that the quarry entered the trigger (entry) or left it. The
    // scheduler is the caller's, passed on untouched; it may be null.
    virtual void notify(PTriggerReceiver& receiver, PTrigger& trigger, PQuarryComponent* quarry, bool entry,
                        PScripting::PScheduler* scheduler) const = 0;
};

// Null takes the installed interface out again.
void setTriggerReceiverInterface(const PTriggerReceiverInterface* receivers);
const PTriggerReceiverInterface* getTriggerReceiverInterface();

} // namespace Plinth::PGameplay
