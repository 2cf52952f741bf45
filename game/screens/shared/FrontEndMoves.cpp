#include "game/screens/shared/FrontEndMoves.h"

#include "application/ApplicationAccess.h"
#include "game/input/InputComponent.h"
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

Plinth::PResult prepareFrontEndScreen(StateMachineMenu& screen)
{
    // A screen whose sticks cannot be bound still opens: its prompts and the pointer work.
    screen.bindNavigationForAllUsers(InputOwnerMode::Released);
    if (Game::InputComponent* input = componentOf<Game::InputComponent>(screen))
        input->deactivateInput();
    return Plinth::PE_OK;
}

Plinth::PResult openTitleMenu(StateMachineMenu* caller) { return openFrontEndMenu<TitleMenu>(caller); }

Plinth::PResult openMainMenuFrom(StateMachineMenu* caller) { return openFrontEndMenu<MainMenu>(caller); }

Plinth::PResult openMainMenu(const Plinth::PEntity* source)
{
    stopFenceSlide();
    MainMenu* menu = Application::findLogicByEntityName<MainMenu>(MainMenu::kEntityName);
    if (!menu)
        return reportMissingScreen(MainMenu::kEntityName);
    if (const Plinth::PResult result = menu->prepare())
        return result;
    if (LoadingTransition* transition = findLoadingTransition())
        return transition->start(source, entityOf(*menu), 0.0f, nullptr);
    return Plinth::PE_OK;
}

} // namespace Vornak::dov
