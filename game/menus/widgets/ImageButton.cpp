/*
 * Feeds two sources into one event: a left click on the window and a bound input action both raise
 * `mPressed` with the user behind them. `setUp` can run again on another window, and
 * `bindInputAction` can be called again, since each drops its own earlier connection first.
 */
#include "game/menus/widgets/ImageButton.h"

#include <CEGUI/InputEvent.h>

#include "game/gui/CEGUIEventWrapper.h"
#include "game/gui/GameButton.h"
#include "game/gui/Window.h"
#include "game/input/InputBinding.h"
#include "game/menus/framework/MenuHost.h"

namespace Vornak::dov {

void ImageButton::setUp(Gui::Window* window, Event::ConnectionManager& connections, bool selected)
{
    GlowingButton::initialise(window, connections);
    // Comes before the window check, so a set-up without a window also ends the clicks of the
    // previous one.
    connections.disconnect(&ImageButton::onMouseClick, this);
    if (!window || !window->getWindow())
        return;
    if (auto* button = dynamic_cast<Gui::GameButton*>(window->getWindow()))
        button->setSelected(selected);
    connections.add(Gui::subscribeEvent(*window, "MouseClick", &ImageButton::onMouseClick, this));
}

Plinth::PResult ImageButton::bindInputAction(Game::InputComponent& input, const char* actionName, Input::InputOwner* user)
{
    input.getBindings().disconnect(&ImageButton::onInputAction, this);
    Event::ConnectionHandle binding;
    return Game::InputBinding::connect(input, binding, actionName, Input::kInputPressed, user,
                                       &ImageButton::onInputAction, this);
}

void ImageButton::onMouseClick(const CEGUI::EventArgs* args)
{
    if (static_cast<const CEGUI::MouseEventArgs*>(args)->button != CEGUI::LeftButton)
        return;
    // The event lives on the stack, so a receiver must copy what it needs and not keep the
    // pointer.
    const ButtonEvent pressed{getClickUser(), 0};
    mPressed.raise(&pressed);
}

void ImageButton::onInputAction(const Input::DeviceEvent* event)
{
    const ButtonEvent pressed{event ? event->mUser : nullptr, 0};
    mPressed.raise(&pressed);
}

} // namespace Vornak::dov
