/*
 * Creates the two between-play overlays, each through createEntity for its own type.
 */
#include "game/hud/overlays/BetweenPlayOverlays.h"

#include "game/hud/overlays/NewBatterOverlay.h"
#include "game/hud/overlays/NewInningOverlay.h"
#include "game/menus/framework/ScreenEntityBuilder.h"

namespace Vornak::dov {

NewBatterOverlay* makeNewBatterOverlay() { return createEntity<NewBatterOverlay>(); }

NewInningOverlay* makeNewInningOverlay() { return createEntity<NewInningOverlay>(); }

void createBetweenPlayOverlays()
{
    // Each overlay is looked up by its entity name first, so one that is found stays and no second
    // is made beside it.
    if (!Application::findLogicByEntityName<NewBatterOverlay>(NewBatterOverlay::kEntityName))
        makeNewBatterOverlay();
    if (!Application::findLogicByEntityName<NewInningOverlay>(NewInningOverlay::kEntityName))
        makeNewInningOverlay();
}

} // namespace Vornak::dov
