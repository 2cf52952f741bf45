#pragma once
// Hands an input action's presses to a menu's onInputAction as one direction, so that a further
// action (a shoulder button, a page key) steers the menu as a stick direction does, reaching
// whichever override the menu has at that moment.
#include "base/Connection.h"
#include "engine/core/diagnostics/PResult.h"
#include "game/menus/framework/NavigateableMenu.h"

namespace Vornak::Input {
class InputOwner;
} // namespace Vornak::Input

namespace Vornak::Game {
class InputComponent;
} // namespace Vornak::Game
namespace Vornak::Input {
struct DeviceEvent;
}

namespace Vornak::dov {

class NavigationForwarder {
public:
    // The action's presses for `user` (anyone when null), replacing the forwarder's earlier
    // binding; the input component's result.
    Plinth::PResult bind(Game::InputComponent& input, const char* actionName, Input::InputOwner* user,
                         NavigateableMenu& menu, NavigationDirection direction);
    void onAction(const Input::DeviceEvent* event);

private:
    NavigateableMenu* mMenu = nullptr;
    NavigationDirection mDirection = NavigationDirection::None;
};

} // namespace Vornak::dov
