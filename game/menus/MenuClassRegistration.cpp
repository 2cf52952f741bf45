#include "game/menus/MenuClassRegistration.h"

#include "engine/core/reflection/PClassRegistration.h"
#include "engine/core/reflection/PNamespace.h"
#include "game/menus/BackgroundCycle.h"
#include "game/menus/BlackScreenTransition.h"
#include "game/menus/ConfirmationDialog.h"
#include "game/menus/ControllerDisconnectedOverlay.h"
#include "game/menus/LoadingTransition.h"
#include "game/menus/MenuShowcase.h"
#include "game/menus/SaveSimulationState.h"
#include "game/menus/StateMachineMenu.h"
#include "game/menus/SteamKeyboardEntryDialog.h"
#include "game/menus/dialogs/JoinCoopGameDialog.h"
#include "game/menus/dialogs/SeasonModeEgoAdjustOverlay.h"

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
    registration<EgoSlotDialog>,
    registration<SeasonModeEgoAdjustOverlay>,
    registration<JoinCoopGameDialog>,
    registration<ControllerDisconnectedOverlay>,
    registration<SaveSimulationState>,
    registration<MenuShowcase>,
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
