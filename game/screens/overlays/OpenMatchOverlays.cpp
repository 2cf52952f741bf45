/*
 * Requests the pre-game overlay, then the substitution one, through ensureScreen; the caller gets
 * no result back.
 */
#include "game/screens/overlays/OpenMatchOverlays.h"

#include "game/menus/framework/ScreenEntityBuilder.h"
#include "game/screens/overlays/PreGameOverlay.h"
#include "game/screens/overlays/SubstitutionOverlay.h"

namespace Vornak::dov {

void createMatchOverlays()
{
    ensureScreen<PreGameOverlay>();
    ensureScreen<SubstitutionOverlay>();
}

} // namespace Vornak::dov
