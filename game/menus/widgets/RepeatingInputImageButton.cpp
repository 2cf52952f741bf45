/*
 * Turns a held mouse button or a bound axis into repeated `mHeld` events and an `mReleased` event.
 * The mouse path connects `onUpdate` to the update source on press and disconnects it on release,
 * so the repeat rate is that of the ticks. The axis path needs no tick, because each value that
 * arrives is passed on directly.
 */
#include "game/menus/widgets/RepeatingInputImageButton.h"

#include "game/SimulationComponent.h"
#include "game/gui/CEGUIEventWrapper.h"
#include "game/gui/GameButton.h"
#include "game/gui/Window.h"
#include "game/input/InputBinding.h"
#include "game/menus/framework/MenuHost.h"

namespace Vornak::dov {

void RepeatingInputImageButton::subscribeMouse(Event::ConnectionManager& connections)
{
    connections.disconnect(&RepeatingInputImageButton::onMouseDown, this);
    connections.disconnect(&RepeatingInputImageButton::onMouseUp, this);
    if (!mWindow || !mWindow->getWindow())
        return;
    // Both ends below lead to `onMouseUp`, which does not check for a press: merely hovering and
    // leaving raises a release too, so receivers must accept one without a hold before it.
    connections.add(Gui::subscribeEvent(*mWindow, "MouseButtonDown", &RepeatingInputImageButton::onMouseDown, this));
    // A pressed button holds the pointer, and CEGUI tells it of no leave then: the end of its hover,
    // which also comes when the pointer is dragged off, is the leave.
    for (const CEGUI::String& end : {CEGUI::String("MouseButtonUp"), Gui::GameButton::EventHoveringEnded})
        connections.add(Gui::subscribeEvent(*mWindow, end, &RepeatingInputImageButton::onMouseUp, this));
}

Plinth::PResult RepeatingInputImageButton::bindInputAxis(Game::InputComponent& input, const char* actionName,
                                                         Input::InputOwner* user)
{
    // Bindings are found by method and object, so a repeated call on the same component does not
    // double the events.
    unbindInputAxis(input);
    Event::ConnectionHandle binding;
    if (const Plinth::PResult result = Game::InputBinding::connect(input, binding, actionName, Input::kInputValue, user,
                                                                   &RepeatingInputImageButton::onAxisValue, this))
        return result;
    return Game::InputBinding::connect(input, binding, actionName, Input::kInputReleased, user,
                                       &RepeatingInputImageButton::onAxisReleased, this);
}

void RepeatingInputImageButton::unbindInputAxis(Game::InputComponent& input)
{
    input.getBindings().disconnect(&RepeatingInputImageButton::onAxisValue, this);
    input.getBindings().disconnect(&RepeatingInputImageButton::onAxisReleased, this);
}

void RepeatingInputImageButton::onAxisValue(const Input::DeviceEvent* event)
{
    // A positive button passes 0.4 on and ignores -0.4, a negative one the reverse; zero counts
    // for neither side.
    if (!event || !(mPositive ? event->mValue > 0.0f : event->mValue < 0.0f))
        return;
    const RepeatingInputImageButtonEvent held{event->mUser, event->mValue};
    mHeld.raise(&held);
}

void RepeatingInputImageButton::onAxisReleased(const Input::DeviceEvent* event)
{
    // Releases are not filtered by side, so two buttons bound to the same axis both report one.
    const RepeatingInputImageButtonEvent released{event ? event->mUser : nullptr, 0.0f};
    mReleased.raise(&released);
}

void RepeatingInputImageButton::onMouseDown(const CEGUI::EventArgs*)
{
    if (!mUpdateSource)
        return;
    // A second press before the release still repeats once per update.
    mUpdateSource->disconnectTick(&RepeatingInputImageButton::onUpdate, this);
    mUpdateSource->connectEveryTick(&RepeatingInputImageButton::onUpdate, this);
}

void RepeatingInputImageButton::onUpdate(float)
{
    // The mouse has no strength to report, so a full step stands in for the axis value, signed by
    // the button's side.
    const RepeatingInputImageButtonEvent held{getClickUser(), mPositive ? 1.0f : -1.0f};
    mHeld.raise(&held);
}

void RepeatingInputImageButton::onMouseUp(const CEGUI::EventArgs*)
{
    const RepeatingInputImageButtonEvent released{getClickUser(), 0.0f};
    mReleased.raise(&released);
    if (mUpdateSource)
        mUpdateSource->disconnectTick(&RepeatingInputImageButton::onUpdate, this);
}

} // namespace Vornak::dov
