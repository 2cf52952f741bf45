#pragma once
// A scrolling multi-column list framed by an up and a down arrow: clicking an arrow, or the grid's
// scroll action, scrolls the list by one step of its scrollbar, and the arrow on that side flashes
// and sounds when the list really moved. The arrows start hidden; the list's owner shows them when
// the list can scroll.
#include <cstdint>

#include "base/ConnectionManager.h"
#include "game/menus/widgets/ImageButton.h"

namespace CEGUI {
class MultiColumnList;
class Window;
} // namespace CEGUI
namespace Vornak::Gui {
class Animation;
class Layout;
class Window;
} // namespace Vornak::Gui
namespace Vornak::Input {
struct DeviceEvent;
}

namespace Vornak::dov {

class ArrowButton {
public:
    static constexpr float kFlashSeconds = 0.15f;

    // A null name leaves the arrow without a window; otherwise the window, its animation of that
    // name, hidden, with `handler` on `owner` hearing its clicks.
    template <class Owner, class Result, class Declarer>
    void initialise(Gui::Layout& layout, const char* windowName, const char* animationName,
                    Event::ConnectionManager& connections, Result (Declarer::*handler)(const ButtonEvent*),
                    Owner* owner)
    {
        if (!findWindow(layout, windowName, animationName))
            return;
        mButton.initialise(mWindow, connections, handler, owner, false, false);
    }
    // Starts the animation unless it is missing or already runs.
    void flash();

    Gui::Window* mWindow = nullptr;
    Gui::Animation* mAnimation = nullptr;
    ImageButton mButton;

private:
    bool findWindow(Gui::Layout& layout, const char* windowName, const char* animationName);
};

class GridControl {
public:
    static constexpr int32_t kUpSound = 6;
    static constexpr int32_t kDownSound = 5;
    static constexpr int32_t kPageUpSound = 47;
    static constexpr int32_t kPageDownSound = 48;

    // Arrow names may be null: that arrow stays without a window.
    void initialise(Gui::Layout& layout, const char* listName, const char* upArrowName, const char* downArrowName,
                    Event::ConnectionManager& connections);
    void onUpArrow(const ButtonEvent* event);
    void onDownArrow(const ButtonEvent* event);
    // The "NAV_GRID_SCOLL" axis: a positive value scrolls up a step, a negative one down.
    void onScrollAction(const Input::DeviceEvent* event);
    // One scrollbar step up (negative) or down, only when the list can scroll; true when it moved.
    bool scrollSteps(float steps);
    // The same by pages of the list, with the page sounds.
    bool scrollPages(float pages);
    // Null when the grid's window is no multi-column list.
    CEGUI::MultiColumnList* getMultiColumnList() const;

    CEGUI::Window* mList = nullptr;
    Gui::Window* mWindow = nullptr;
    ArrowButton mUpArrow;
    ArrowButton mDownArrow;

private:
    bool scrollBy(float amount, bool pages, int32_t upSound, int32_t downSound);
};

} // namespace Vornak::dov
