/*
 * Carries out moves between screens: the target is checked, the calling menu closes, and the
 * loading transition starts with the close time as its delay. Going back is the same move aimed at
 * the screen's return entity.
 */
#include "game/menus/framework/ScreenMoves.h"

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "game/menus/framework/LoadingTransition.h"
#include "game/menus/framework/StateMachineMenu.h"

namespace Vornak::dov {

Plinth::PResult reportMissingScreen(const char* name)
{
    Plinth::PError::report(Plinth::PChannel::Error, "Unable to find screen %s\n", name ? name : "null");
    return Plinth::PE_NOT_FOUND;
}

Plinth::PResult transitionTo(StateMachineMenu* menu, Plinth::PEntity* target, ActivationCondition* condition)
{
    // Tested before closeMenu, so a bad target leaves the caller open.
    if (!target || !Game::findComponent<Game::ActivateableComponent>(*target))
        return reportMissingScreen(entityName(target));
    float delay_s = 0.0f;
    if (menu) {
        if (const Plinth::PResult result = menu->closeMenu(delay_s))
            return result;
    }
    // If closing takes 0.5 s, the transition gets a delay of 0.5 s, leaving the close story time
    // to play.
    if (LoadingTransition* transition = findLoadingTransition())
        transition->start(menu ? entityOf(*menu) : nullptr, target, delay_s, condition);
    return Plinth::PE_OK;
}

Plinth::PResult goBack(StateMachineMenu& screen)
{
    bool closeNow = true;
    if (const Plinth::PResult result = screen.runOwnBackSteps(closeNow))
        return result;
    return closeNow ? returnToCaller(screen) : Plinth::PE_OK;
}

Plinth::PResult returnToCaller(StateMachineMenu& screen)
{
    return transitionTo(&screen, screen.mReturnEntity, nullptr);
}

} // namespace Vornak::dov
