/*
 * Turns pad events into text in the layout's read-out windows. initialise() connects each row of
 * kPadBindings to its handler, then collects the windows in ReadOut order; the handlers write
 * through show() and showValue(), which use a ReadOut as index into that vector.
 */
#include "game/screens/debug/InputTestMenu.h"

#include <cstdio>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/input/DeviceEvent.h"
#include "game/input/InputBinding.h"
#include "game/menus/framework/MenuEntity.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sInputTestMenuClass,
                        Plinth::PCompiledClassDescriptor<InputTestMenu, StateMachineMenu,
                                                         Plinth::PClassDescriptorConstructedInPlace>("InputTestMenu"));

namespace {

using Handler = void (InputTestMenu::*)(const Input::DeviceEvent*);

struct PadBinding {
    const char* mAction;
    uint32_t mKind;
    Handler mHandler;
};

using Menu = InputTestMenu;

// An action has one row for each kind of event it needs: stick and triggers write while held and
// empty on release, face buttons write on both edges. Naming a template handler here also
// instantiates it, so its definition has to stay in this source file.
constexpr PadBinding kPadBindings[] = {
    {"LEFTSTICK_VERTICAL", Input::kInputHeld, &Menu::onVerticalValue},
    {"LEFTSTICK_VERTICAL", Input::kInputReleased, &Menu::onPairReleased<Menu::kStickDown, Menu::kStickUp>},
    {"LEFTSTICK_HORIZONTAL", Input::kInputHeld, &Menu::onHorizontalValue},
    {"LEFTSTICK_HORIZONTAL", Input::kInputReleased, &Menu::onPairReleased<Menu::kStickLeft, Menu::kStickRight>},
    {"TRIGGERS", Input::kInputHeld, &Menu::onTriggerValue},
    {"TRIGGERS", Input::kInputReleased, &Menu::onPairReleased<Menu::kLeftTrigger, Menu::kRightTrigger>},
    {"BUTTON_CROSS", Input::kInputPressed, &Menu::onFaceButton<Menu::kCross, true>},
    {"BUTTON_CROSS", Input::kInputReleased, &Menu::onFaceButton<Menu::kCross, false>},
    {"BUTTON_CIRCLE", Input::kInputPressed, &Menu::onFaceButton<Menu::kCircle, true>},
    {"BUTTON_CIRCLE", Input::kInputReleased, &Menu::onFaceButton<Menu::kCircle, false>},
    {"BUTTON_TRIANGLE", Input::kInputPressed, &Menu::onFaceButton<Menu::kTriangle, true>},
    {"BUTTON_TRIANGLE", Input::kInputReleased, &Menu::onFaceButton<Menu::kTriangle, false>},
    {"BUTTON_SQUARE", Input::kInputPressed, &Menu::onFaceButton<Menu::kSquare, true>},
    {"BUTTON_SQUARE", Input::kInputReleased, &Menu::onFaceButton<Menu::kSquare, false>},
};

// A null event counts as 0, which the handlers show in the down, left or right trigger window.
float valueOf(const Input::DeviceEvent* event) { return event ? event->mValue : 0.0f; }

} // namespace

InputTestMenu::InputTestMenu() { mCurrentState = &mState; }

void InputTestMenu::initialise()
{
    StateMachineMenu::initialise();
    mCurrentState = &mState;
    if (Game::InputComponent* input = componentOf<Game::InputComponent>(*this)) {
        Event::ConnectionHandle binding;
        for (const PadBinding& row : kPadBindings)
            Game::InputBinding::connect(*input, binding, row.mAction, row.mKind, nullptr, row.mHandler, this);
    }
    Gui::Layout* layout = layoutOf(*this, kLayout);
    // Emptied first so that a second initialise() does not append another set. A missing window is
    // stored as null to keep the places aligned: without LS_LEFT, slot 2 is null and LS_RIGHT is
    // still slot 3.
    mState.mWindows.clear();
    for (const char* name : kReadOutWindows)
        mState.mWindows.push_back(layout ? layout->getWindow(name) : nullptr);
}

void InputTestMenu::show(ReadOut window, const char* text)
{
    // The size test covers a call made before the windows are collected, when the vector is empty.
    if (window < mState.mWindows.size() && mState.mWindows[window])
        mState.mWindows[window]->setText(text);
}

void InputTestMenu::showValue(ReadOut window, float value)
{
    // Very large values can need more than 47 characters; snprintf then cuts the text and still
    // terminates it.
    char text[48];
    std::snprintf(text, sizeof text, "%f.2", double(value));
    show(window, text);
}

void InputTestMenu::onVerticalValue(const Input::DeviceEvent* event)
{
    // 0.4 goes to the up window and empties the down one; -0.4 and 0 do the reverse, so no old
    // value is left behind when the stick crosses the centre.
    const float value = valueOf(event);
    showValue(value > 0.0f ? kStickUp : kStickDown, value);
    show(value > 0.0f ? kStickDown : kStickUp, "");
}

void InputTestMenu::onHorizontalValue(const Input::DeviceEvent* event)
{
    // The same split sideways: 0.25 shows right, -0.25 and 0 show left.
    const float value = valueOf(event);
    showValue(value > 0.0f ? kStickRight : kStickLeft, value);
    show(value > 0.0f ? kStickLeft : kStickRight, "");
}

void InputTestMenu::onTriggerValue(const Input::DeviceEvent* event)
{
    // Both triggers share one signed value: -0.6 shows left, 0.6 and 0 show right.
    const float value = valueOf(event);
    showValue(value < 0.0f ? kLeftTrigger : kRightTrigger, value);
}

// Both windows are emptied because nothing records which side was written last.
template <InputTestMenu::ReadOut Negative, InputTestMenu::ReadOut Positive>
void InputTestMenu::onPairReleased(const Input::DeviceEvent*)
{
    show(Negative, "");
    show(Positive, "");
}

// Down is fixed by the table row, so the event itself is not looked at.
template <InputTestMenu::ReadOut Button, bool Down>
void InputTestMenu::onFaceButton(const Input::DeviceEvent*)
{
    show(Button, Down ? "X" : "");
}

} // namespace Vornak::dov
