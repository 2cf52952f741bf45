#pragma once
// The left-arrow / value / right-arrow control of option rows: two image buttons either side of a
// value window. It holds no value: its owner hears each arrow, changes and shows the value, and
// may start the arrows' animations; the spinner only says when the pointer enters or leaves it.
#include <cstdint>

#include <CEGUI/EventArgs.h>

#include "base/ConnectionManager.h"
#include "base/ImmediateSource.h"
#include "game/menus/widgets/ImageButton.h"

namespace Vornak::Gui {
class Animation;
class Layout;
class Window;
} // namespace Vornak::Gui

namespace Vornak::dov {

class SpinnerControl {
public:
    struct HoverEvent {
        SpinnerControl* mSpinner;
        // True on enter, false on leave.
        bool mHovered;
    };

    static constexpr float kArrowSeconds = 0.15f;

    // The spinner on the layout's window of that name, whose arrows are its parts "__auto_LeftArrow"
    // and "__auto_RightArrow"; the handlers on `owner` hear the arrows. Always 0.
    template <class Owner, class Result, class Declarer>
    int32_t initialise(Gui::Layout& layout, const char* windowName, Event::ConnectionManager& connections,
                       Result (Declarer::*leftHandler)(const ButtonEvent*),
                       Result (Declarer::*rightHandler)(const ButtonEvent*), Owner* owner)
    {
        findWindows(layout, windowName);
        mLeftButton.initialise(mLeftArrowWindow, connections, leftHandler, owner, false, false);
        mRightButton.initialise(mRightArrowWindow, connections, rightHandler, owner, false, false);
        subscribeHover(connections);
        return 0;
    }

    void onMouseEnter(const CEGUI::EventArgs* args);
    void onMouseLeave(const CEGUI::EventArgs* args);

    Gui::Animation* mLeftAnimation = nullptr;
    Gui::Animation* mRightAnimation = nullptr;
    Gui::Window* mLeftArrowWindow = nullptr;
    Gui::Window* mRightArrowWindow = nullptr;
    Gui::Window* mWindow = nullptr;
    ImageButton mLeftButton;
    ImageButton mRightButton;
    Event::ImmediateSource<const HoverEvent*> mHover;

private:
    void findWindows(Gui::Layout& layout, const char* windowName);
    void subscribeHover(Event::ConnectionManager& connections);
};

} // namespace Vornak::dov
