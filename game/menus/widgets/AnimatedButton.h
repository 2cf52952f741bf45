#pragma once
// A screen's button that plays an animation of its own when pressed and tells its menu of presses
// and of the focus arriving on it (the pointer, or a hover set by the menu).
#include <CEGUI/EventArgs.h>

#include "base/ConnectionManager.h"
#include "base/ImmediateSource.h"
#include "game/menus/widgets/ButtonEvent.h"

namespace Vornak::Gui {
class Animation;
class Layout;
class Window;
} // namespace Vornak::Gui

namespace Vornak::dov {

class AnimatedButton {
public:
    static constexpr float kPressSeconds = 0.15f;

    // The layout's window of that name with its animation of that CEGUI name; the handlers on
    // `owner` hear presses and focus. Setting up again replaces the connections.
    template <class Owner, class PressResult, class PressDeclarer, class FocusResult, class FocusDeclarer>
    void initialise(Gui::Layout& layout, const char* windowName, const char* animationName,
                    Event::ConnectionManager& connections,
                    PressResult (PressDeclarer::*pressHandler)(const ButtonEvent*),
                    FocusResult (FocusDeclarer::*focusHandler)(const ButtonEvent*), Owner* owner)
    {
        setUp(layout, windowName, animationName, connections);
        connections.disconnect(pressHandler, owner);
        connections.disconnect(focusHandler, owner);
        connections.add(mPressed.connect(pressHandler, owner));
        connections.add(mFocused.connect(focusHandler, owner));
    }

    // The animation from its start, then `mPressed` with the click user.
    void onClicked(const CEGUI::EventArgs* args);
    void onFocused(const CEGUI::EventArgs* args);

    Gui::Window* mWindow = nullptr;
    Gui::Animation* mAnimation = nullptr;
    Event::ImmediateSource<const ButtonEvent*> mPressed;
    Event::ImmediateSource<const ButtonEvent*> mFocused;

private:
    void setUp(Gui::Layout& layout, const char* windowName, const char* animationName,
               Event::ConnectionManager& connections);
};

} // namespace Vornak::dov
