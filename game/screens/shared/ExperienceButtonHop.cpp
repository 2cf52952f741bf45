/*
 * Decides whether the experience button invites the player with its hop, and enables the buttons
 * to match. updateExperienceButtonHop works out the wish, and ButtonHop remembers the current
 * state and starts or stops the animation only when that changes.
 */
#include "game/screens/shared/ExperienceButtonHop.h"

#include <CEGUI/Window.h>

#include "game/gui/Animation.h"
#include "game/gui/Window.h"
#include "game/menus/widgets/ButtonControl.h"
#include "game/menus/widgets/WidgetParts.h"
#include "game/season/advancement/StaffSystem.h"

namespace Vornak::dov {

namespace {

void enable(const ButtonControl& button, bool enabled)
{
    if (button.mWindow && button.mWindow->getWindow())
        button.mWindow->getWindow()->setEnabled(enabled);
}

} // namespace

void ButtonHop::set(Gui::Window* button, bool hop)
{
    if (!button || hop == mHopping)
        return;
    if (hop) {
        playAnimationFor(button, ButtonControl::kHopAnimation, kHopSeconds);
    } else {
        if (Gui::Animation* animation = button->getAnimation(ButtonControl::kHopAnimation);
            animation && animation->isRunning())
            animation->stop();
        // A hop stopped midway leaves the button displaced, so its base place is put back.
        button->restoreBaseSpatialData();
    }
    mHopping = hop;
}

bool updateExperienceButtonHop(ButtonControl& experienceButton, ButtonControl& teamButton, ButtonHop& hop,
                               uint32_t usedSlots, uint32_t level, bool pending)
{
    enable(experienceButton, true);
    enable(teamButton, true);
    // The level's count follows the staff contracts' steps.
    const bool wanted = usedSlots != 0 ? usedSlots < staffContractLimit(level) : pending;
    hop.set(experienceButton.mWindow, wanted);
    if (!wanted)
        enable(experienceButton, false);
    return wanted;
}

} // namespace Vornak::dov
