// The descriptors of the framework's base classes. Neither adds reflected members: a logic's class
// is named by the component that hosts it, and pause is set by the caller, not by loaded data.
// Each still has its own hook, so that registering it never registers an engine ancestor instead.
#include "game/ComponentClassDescriptor.h"
#include "game/PauseableComponent.h"
#include "game/SimulationLogic.h"

namespace Vornak::Game {

namespace {

Plinth::PCompiledClassDescriptor<SimulationLogic, Plinth::PBase, Plinth::PClassDescriptorAbstract, 16>
    sSimulationLogicClass("SimulationLogic");
// Both abstract bases keep the wider stored alignment of their classes.
ComponentClassDescriptor<PauseableComponent, Plinth::PComponent, Plinth::PClassDescriptorAbstract, 16>
    sPauseableComponentClass("PauseableComponent");

} // namespace

void SimulationLogic::reflectRegister() { registerWithoutMembers(sSimulationLogicClass); }
void PauseableComponent::reflectRegister() { registerWithoutMembers(sPauseableComponentClass); }

Plinth::PClassDescriptor& getStaticClassDescriptor(Plinth::PClassTag<SimulationLogic>) { return sSimulationLogicClass; }
Plinth::PClassDescriptor& getStaticClassDescriptor(Plinth::PClassTag<PauseableComponent>)
{
    return sPauseableComponentClass;
}

} // namespace Vornak::Game
