#pragma once
// What the framework sees of an actor's GUI component: activation shows and hides its layouts.
// The component itself belongs to the GUI layer, above the framework, so the framework finds its
// class by the name it is registered under.
#include "engine/core/diagnostics/PResult.h"
#include "game/PauseableComponent.h"

namespace Plinth {
class PClassDescriptor;
class PEntity;
} // namespace Plinth

namespace Vornak::Game {

class GuiComponentBase : public PauseableComponent {
public:
    // PE_NOT_INITIALISED without a layout collection.
    virtual Plinth::PResult activate() = 0;
    virtual Plinth::PResult deactivate() = 0;

    // The registered "GuiComponent" class; null until the GUI layer has registered it.
    static const Plinth::PClassDescriptor* getComponentClass();
    // The entity's GUI component, the newest of that class; null when it has none.
    static GuiComponentBase* find(const Plinth::PEntity& entity);
};

} // namespace Vornak::Game
