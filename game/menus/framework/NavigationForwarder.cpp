/*
 * Turns presses of one input action into a fixed direction for a menu, so the menu handles them
 * like stick input.
 */
#include "game/menus/framework/NavigationForwarder.h"

#include "game/input/InputBinding.h"

namespace Vornak::dov {

Plinth::PResult NavigationForwarder::bind(Game::InputComponent& input, const char* actionName, Input::InputOwner* user,
                                          NavigateableMenu& menu, NavigationDirection direction)
{
    // The earlier binding is found by method and object, so dropping it first keeps one press from
    // being forwarded twice.
    input.getBindings().disconnect(&NavigationForwarder::onAction, this);
    mMenu = &menu;
    mDirection = direction;
    Event::ConnectionHandle binding;
    return Game::InputBinding::connect(input, binding, actionName, Input::kInputPressed, user,
                                       &NavigationForwarder::onAction, this);
}

void NavigationForwarder::onAction(const Input::DeviceEvent* event)
{
    if (mMenu)
        mMenu->onInputAction(mDirection, event ? event->mUser : nullptr);
}

} // namespace Vornak::dov
