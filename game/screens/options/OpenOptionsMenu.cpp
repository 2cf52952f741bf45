/*
 * Forwards to the shared screen templates, naming OptionsMenu as the screen and supplying the call
 * that opens it.
 */
#include "game/screens/options/OpenOptionsMenu.h"

#include "game/menus/framework/MenuEntity.h"
#include "game/menus/framework/ScreenEntityBuilder.h"
#include "game/menus/framework/ScreenMoves.h"
#include "game/screens/options/OptionsMenu.h"

namespace Vornak::dov {

void ensureOptionsMenu() { ensureScreen<OptionsMenu>(); }

Plinth::PResult openOptionsMenu(StateMachineMenu* caller, Input::InputOwner* user, bool frontEnd)
{
    return openScreen<OptionsMenu>(caller, OptionsMenu::kEntityName,
                                   [&](OptionsMenu& menu, ActivationCondition*& condition) {
                                       // The options screen opens without an activation condition,
                                       // so the reference is explicitly nulled.
                                       condition = nullptr;
                                       // Without a caller the menu gets a null entity.
                                       return menu.open(caller ? entityOf(*caller) : nullptr, user, frontEnd);
                                   });
}

} // namespace Vornak::dov
