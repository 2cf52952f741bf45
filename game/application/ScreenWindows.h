#pragma once
// Windows of the layouts the screens' logics show, found through the GUI component of the logic's
// entity; the placeholder window menus hand out in place of a missing one is the screens'.
#include "game/screens/frontend/WindowOrPlaceholder.h"

namespace Vornak::Game {
class SimulationLogic;
}
namespace Vornak::Gui {
class Layout;
class Window;
} // namespace Vornak::Gui

namespace Vornak::dov {

// The layout of that name of the first GUI component of the logic's entity; null when there is none.
Gui::Layout* findLogicLayout(const Game::SimulationLogic& logic, const char* layoutName);

// The named window of the logic's "LoadingScreen", "PauseScreen" or "InputTest" layout; null when
// the layout or the window is missing.
Gui::Window* findLoadingScreenWindow(const Game::SimulationLogic& logic, const char* name);
Gui::Window* findPauseScreenWindow(const Game::SimulationLogic& logic, const char* name);
Gui::Window* findInputTestWindow(const Game::SimulationLogic& logic, const char* name);

} // namespace Vornak::dov
