#include "game/screens/help/OpenHelpOverlay.h"

#include "application/ApplicationAccess.h"
#include "game/menus/framework/ScreenEntityBuilder.h"
#include "game/screens/help/InGameHelpOverlay.h"

namespace Vornak::dov {

// The front end shows the vignette around the pages; over a paused match the match shows through.
Plinth::PResult openHelpOverlay(StateMachineMenu* caller, Input::InputOwner* user, int startList, bool frontEnd)
{
    return InGameHelpOverlay::openFromMenu(caller, user, uint32_t(startList), frontEnd);
}

void makeHelpOverlay() { ensureScreen<InGameHelpOverlay>(); }

Plinth::PResult showHelpStory(uint32_t story, Input::InputOwner* user) { return InGameHelpOverlay::showStory(story, user); }

Event::ImmediateSource<InGameHelpOverlay*>* helpClosedToMatch()
{
    auto* overlay = Application::findLogicByEntityName<InGameHelpOverlay>(InGameHelpOverlay::kEntityName);
    return overlay ? &overlay->closedToMatch() : nullptr;
}

} // namespace Vornak::dov
