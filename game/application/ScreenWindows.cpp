/*
 * Finds a window by walking from a logic to its owner component, the entity, its GUI component,
 * the layout and then the window. The first missing step ends the walk with null, so callers have
 * a single pointer to test. The three screen functions differ only in the layout name they pass.
 */
#include "game/application/ScreenWindows.h"

#include "engine/core/world/PEntity.h"
#include "game/gui/GuiComponent.h"
#include "game/ObjectIterators.h"
#include "game/SimulationComponent.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"

namespace Vornak::dov {

namespace {

// Nothing is remembered between calls: each one repeats the whole walk.
Gui::Window* findLayoutWindow(const Game::SimulationLogic& logic, const char* layoutName, const char* name)
{
    Gui::Layout* layout = findLogicLayout(logic, layoutName);
    return layout ? layout->findWindow(name) : nullptr;
}

} // namespace

Gui::Layout* findLogicLayout(const Game::SimulationLogic& logic, const char* layoutName)
{
    // A logic without an owner gives a null entity, which the next two lines pass on as null.
    const Plinth::PEntity* entity = logic.getOwner() ? logic.getOwner()->getEntity() : nullptr;
    Game::GuiComponent* gui = entity ? Game::findComponent<Game::GuiComponent>(*entity) : nullptr;
    return gui ? gui->getLayout(layoutName) : nullptr;
}

Gui::Window* findLoadingScreenWindow(const Game::SimulationLogic& logic, const char* name)
{
    return findLayoutWindow(logic, "LoadingScreen", name);
}

Gui::Window* findPauseScreenWindow(const Game::SimulationLogic& logic, const char* name)
{
    return findLayoutWindow(logic, "PauseScreen", name);
}

Gui::Window* findInputTestWindow(const Game::SimulationLogic& logic, const char* name)
{
    return findLayoutWindow(logic, "InputTest", name);
}

} // namespace Vornak::dov
