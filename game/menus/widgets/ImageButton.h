#pragma once
// A glowing button whose left click, or a bound input action, tells its owner through `mPressed`.
// The spinner's arrows, the grid arrows, the carousel slots and many screens' buttons are these.
#include <CEGUI/EventArgs.h>

#include "base/ConnectionManager.h"
#include "base/ImmediateSource.h"
#include "engine/core/diagnostics/PResult.h"
#include "game/menus/widgets/ButtonEvent.h"
#include "game/menus/widgets/GlowingButton.h"

namespace Vornak::Game {
class InputComponent;
}
namespace Vornak::Input {
struct DeviceEvent;
}

namespace Vornak::dov {

class ImageButton : public GlowingButton {
public:
    // The glow, the window's selected state written without an event, the click, and `handler` on
    // `owner` unless the manager holds that pair already; with `connectAgain` it is connected
    // anyway, and a second connection makes the handler run twice per press.
    template <class Owner, class Result, class Declarer>
    void initialise(Gui::Window* window, Event::ConnectionManager& connections,
                    Result (Declarer::*handler)(const ButtonEvent*), Owner* owner, bool connectAgain, bool selected)
    {
        setUp(window, connections, selected);
        if (connectAgain || !connections.isConnected(handler, owner))
            connections.add(mPressed.connect(handler, owner));
    }

    // The action's presses, for `user` or anyone when null, replacing the button's earlier
    // binding; the input component's result.
    Plinth::PResult bindInputAction(Game::InputComponent& input, const char* actionName, Input::InputOwner* user = nullptr);
    // Left button only: `mPressed` with the click user.
    void onMouseClick(const CEGUI::EventArgs* args);
    void onInputAction(const Input::DeviceEvent* event);

    Event::ImmediateSource<const ButtonEvent*> mPressed;

private:
    void setUp(Gui::Window* window, Event::ConnectionManager& connections, bool selected);
};

} // namespace Vornak::dov
