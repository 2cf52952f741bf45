// The descriptors of the framework's base classes. Neither adds reflected members: a logic's class
// is named by the component that hosts it, and pause is set by the caller, not by loaded data.
// Each still has its own hook, so that registering it never registers an engine ancestor instead.
#include "game/ComponentClassDescriptor.h"
#include "game/PauseableComponent.h"
#include "game/SimulationLogic.h"

namespace Vornak::Game {

PLINTH_CLASS_DESCRIPTOR(sSimulationLogicClass,
                        Plinth::PCompiledClassDescriptor<SimulationLogic, Plinth::PBase,
                                                         Plinth::PClassDescriptorAbstract, 16>("SimulationLogic"));
// Both abstract bases keep the wider stored alignment of their classes.
PLINTH_CLASS_DESCRIPTOR(sPauseableComponentClass,
                        ComponentClassDescriptor<PauseableComponent, Plinth::PComponent,
                                                 Plinth::PClassDescriptorAbstract, 16>("PauseableComponent"));

} // namespace Vornak::Game
