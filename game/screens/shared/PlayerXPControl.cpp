/*
 * Copies an account's experience record into two properties of a window. showExperienceBar wraps
 * the window in a temporary control, whose refresh finds the logic, looks up the actor's record
 * and passes its progress and level to showLevel. What refresh returns becomes the bar's
 * visibility.
 */
#include "game/screens/shared/PlayerXPControl.h"

#include <string>

#include "application/Application.h"
#include "application/ApplicationAccess.h"
#include "game/gui/Window.h"
#include "game/menus/framework/MenuHost.h"
#include "game/season/advancement/ExperienceLevels.h"
#include "game/season/advancement/XPDbInteraction.h"

namespace Vornak::dov {

bool PlayerXPControl::isLevelWidget() const
{
    return mWidget && mWidget->hasProperty(kBarProperty) && mWidget->hasProperty(kLevelProperty);
}

void PlayerXPControl::showLevel(float progress, uint32_t level) const
{
    if (!isLevelWidget())
        return;
    // Levels above kMaxLevel count as the top one too, and the progress passed in is then ignored.
    const bool top = level >= kMaxLevel;
    mWidget->setPropertyFloat(kBarProperty, top ? 0.0f : progress);
    // The temporary string lives until the whole statement ends, so its c_str() stays valid during
    // the call.
    mWidget->setProperty(kLevelProperty, top ? "max" : ("Level " + std::to_string(level)).c_str());
}

bool PlayerXPControl::refresh(const Input::InputOwner* actor) const
{
    if (!isLevelWidget())
        return false;
    const XPDbInteraction* logic = findExperience();
    const ActorXP* record = logic ? logic->findActorXP(actor) : nullptr;
    if (!record)
        return false;
    showLevel(record->getLevelProgress(), record->mLevel);
    return true;
}

XPDbInteraction* findExperience()
{
    XPDbInteraction* logic = Application::findLogicByEntityName<XPDbInteraction>(PlayerXPControl::kExperienceEntity);
    Application::Application* application = Application::getApplication();
    const Game::DbDescriptor* save = getMenuHost().getSaveDatabase();
    // Runs on each lookup that has all three; without a save or application the logic is returned
    // unattached.
    if (logic && application && save)
        logic->attach(*save, application->getLocalUsers());
    return logic;
}

void showExperienceBar(Gui::Window* bar, const Input::InputOwner* actor)
{
    if (bar)
        bar->setVisibility(PlayerXPControl(bar).refresh(actor));
}

} // namespace Vornak::dov
