#include "game/screens/shared/FrontEndMoves.h"

#include "game/input/InputComponent.h"
#include "game/menus/framework/MenuEntity.h"
#include "game/menus/framework/StateMachineMenu.h"

namespace Vornak::dov {

Plinth::PResult prepareFrontEndScreen(StateMachineMenu& screen)
{
    // A screen whose sticks cannot be bound still opens: its prompts and the pointer work.
    screen.bindNavigationForAllUsers(InputOwnerMode::Released);
    if (Game::InputComponent* input = componentOf<Game::InputComponent>(screen))
        input->deactivateInput();
    return Plinth::PE_OK;
}

} // namespace Vornak::dov
