/*
 * Opens the set-up screen through openScreen, giving it a step that passes the caller's entity and
 * the activation condition to ExhibitionMenu::setUp.
 */
#include "game/screens/exhibition/OpenExhibitionMenu.h"

#include "game/menus/framework/MenuEntity.h"
#include "game/menus/framework/ScreenMoves.h"
#include "game/screens/exhibition/ExhibitionMenu.h"

namespace Vornak::dov {

Plinth::PResult openExhibitionMenu(StateMachineMenu* caller)
{
    // A null caller is allowed and gives setUp a null entity.
    Plinth::PEntity* callerEntity = caller ? entityOf(*caller) : nullptr;
    return openScreen<ExhibitionMenu>(caller, ExhibitionMenu::kEntityName,
                                      [callerEntity](ExhibitionMenu& screen, ActivationCondition*& condition) {
                                          return screen.setUp(callerEntity, condition);
                                      });
}

} // namespace Vornak::dov
