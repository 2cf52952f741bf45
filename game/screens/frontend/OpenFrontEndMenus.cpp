/*
 * Takes the player to the title or main menu by two routes. A calling menu goes through
 * openScreen, which is handed a lambda that runs the target's prepare(); openMainMenu instead
 * looks the menu up, prepares it and starts the loading transition itself, because its source is a
 * plain entity. Both routes stop the background's fence slide before the steps that can fail.
 */
#include "game/screens/frontend/OpenFrontEndMenus.h"

#include "application/ApplicationAccess.h"
#include "game/menus/framework/BackgroundCycle.h"
#include "game/menus/framework/LoadingTransition.h"
#include "game/menus/framework/MenuEntity.h"
#include "game/menus/framework/ScreenMoves.h"
#include "game/screens/frontend/MainMenu.h"
#include "game/screens/frontend/TitleMenu.h"

namespace Vornak::dov {

namespace {

void stopFenceSlide()
{
    if (auto* background = Application::findLogicByEntityName<BackgroundCycle>(StateMachineMenu::kBackgroundEntityName))
        background->stopFenceSlide();
}

template <class Menu>
Plinth::PResult openFrontEndMenu(StateMachineMenu* caller)
{
    stopFenceSlide();
    return openScreen<Menu>(caller, Menu::kEntityName,
                            [](Menu& menu, ActivationCondition*&) { return menu.prepare(); });
}

} // namespace

Plinth::PResult openTitleMenu(StateMachineMenu* caller) { return openFrontEndMenu<TitleMenu>(caller); }

Plinth::PResult openMainMenuFrom(StateMachineMenu* caller) { return openFrontEndMenu<MainMenu>(caller); }

Plinth::PResult openMainMenu(const Plinth::PEntity* source)
{
    stopFenceSlide();
    MainMenu* menu = Application::findLogicByEntityName<MainMenu>(MainMenu::kEntityName);
    if (!menu)
        return reportMissingScreen(MainMenu::kEntityName);
    // A result that tests true ends the move here, before the transition starts, and reaches the
    // caller unchanged.
    if (const Plinth::PResult result = menu->prepare())
        return result;
    if (LoadingTransition* transition = findLoadingTransition())
        return transition->start(source, entityOf(*menu), 0.0f, nullptr);
    return Plinth::PE_OK;
}

} // namespace Vornak::dov
