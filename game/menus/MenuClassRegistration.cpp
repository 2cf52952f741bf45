#include "game/menus/MenuClassRegistration.h"

#include "engine/core/reflection/PClassRegistration.h"
#include "engine/core/reflection/PNamespace.h"
#include "game/menus/dialogs/ConfirmationDialog.h"
#include "game/menus/dialogs/SteamKeyboardEntryDialog.h"
#include "game/menus/framework/BackgroundCycle.h"
#include "game/menus/framework/BlackScreenTransition.h"
#include "game/menus/framework/LoadingTransition.h"
#include "game/menus/framework/StateMachineMenu.h"

namespace Vornak::dov {

namespace {

using Plinth::registration;

// Bases before the classes that derive from them.
constexpr Plinth::PClassRegistration kMenuClasses[] = {
    registration<UISimulationLogic>,
    registration<NavigateableMenu>,
    registration<StateMachineMenu>,
    registration<BackgroundCycle>,
    registration<LoadingTransition>,
    registration<BlackScreenTransition>,
    registration<ConfirmationDialog>,
    registration<DialogOverlay>,
    registration<SteamKeyboardEntryDialog>,
};

} // namespace

bool registerMenuClasses()
{
    Plinth::registerClasses(kMenuClasses);
    const Plinth::PNamespace& global = Plinth::PNamespace::GetGlobalNamespace();
    for (const Plinth::PClassRegistration& row : kMenuClasses) {
        const Plinth::PType& type = row.getType();
        if (global.getClassDescriptor(type.getName()) != &type)
            return false;
    }
    return true;
}

} // namespace Vornak::dov
