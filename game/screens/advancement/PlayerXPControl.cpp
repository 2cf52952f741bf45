/*
 * Brings an actor's experience record to a level widget. Both refresh and showExperienceBar go
 * through findExperience, which attaches the experience logic to the save database and the local
 * users at each lookup, so callers need no set-up step of their own. The record then supplies the
 * progress and level that showLevel writes.
 */
#include "game/screens/advancement/PlayerXPControl.h"

#include <string>

#include "application/Application.h"
#include "application/ApplicationAccess.h"
#include "game/gui/Window.h"
#include "game/menus/MenuHost.h"
#include "game/season/advancement/ExperienceLevels.h"
#include "game/season/advancement/XPDbInteraction.h"

namespace Vornak::dov {

void PlayerXPControl::showLevel(float progress, uint32_t level) const
{
    if (!mWidget)
        return;
    // A level beyond kMaxLevel counts as the top too, and its progress is ignored.
    const bool top = level >= kMaxLevel;
    mWidget->setPropertyFloat("XP", top ? 0.0f : progress);
    mWidget->setProperty("LevelName", top ? "max" : ("Level " + std::to_string(level)).c_str());
}

bool PlayerXPControl::refresh(const Game::Actor* actor) const
{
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
    // The logic is returned even when the application or the save is absent; it is then just not
    // attached by this call.
    if (logic && application && save)
        logic->attach(*save, application->getLocalUsers());
    return logic;
}

void showExperienceBar(Gui::Window* bar, const Game::Actor* actor)
{
    if (!bar)
        return;
    const bool shown = findExperience() != nullptr;
    bar->setVisibility(shown);
    // The bar's visibility depends on the logic alone. An actor without a record leaves the bar
    // visible with its earlier contents, as the result of refresh is not used.
    if (shown)
        PlayerXPControl(bar).refresh(actor);
}

} // namespace Vornak::dov
