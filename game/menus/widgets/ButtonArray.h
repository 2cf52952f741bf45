#pragma once
// N existing button windows of a layout as one menu list: the title menu's entries, the game
// modes, the pause menu, the option pages. The array tells its owner which entry the pointer
// hovers (and moves the owner's arrow there), which entry was clicked, and which one an input
// action confirms: the last hovered, which stays after the pointer has left. Only one entry looks
// hovered at a time, however the pointer and the navigation disagree. Instantiated for N = 2, 4,
// 6 and 7.
#include <cstdint>

#include <CEGUI/EventArgs.h>

#include "base/Connection.h"
#include "base/ConnectionManager.h"
#include "base/ImmediateSource.h"
#include "game/menus/widgets/ButtonEvent.h"

namespace Vornak::Gui {
class Layout;
class Window;
} // namespace Vornak::Gui
namespace Vornak::Input {
struct DeviceEvent;
}

namespace Vornak::dov {

class MenuArrow;

struct ButtonArrayHoveredEvent {
    uint32_t mIndex;
    // True when the hover starts, false when it ends.
    bool mHovered;
    // The click user.
    Input::InputOwner* mUser;
};

template <uint32_t N>
class ButtonArray {
public:
    static constexpr int32_t kHoverSound = 6;

    // The windows of those names, in order (a window's position is its index), and `handler` on
    // `owner` as the one listener of `mPressed`. A second set-up with the same manager replaces
    // the first's connections.
    template <class Owner, class Result, class Declarer>
    void initialise(Gui::Layout& layout, const char* const (&names)[N], Result (Declarer::*handler)(const ButtonEvent*),
                    Owner* owner, Event::ConnectionManager& connections)
    {
        setUpWindows(layout, names, connections);
        connections.disconnect(handler, owner);
        connections.add(mPressed.connect(handler, owner));
    }

    // The confirm action: `mPressed` with the event's user and the last hovered entry.
    void onInputAction(const Input::DeviceEvent* event);
    void onClicked(const CEGUI::EventArgs* args);
    void onHoverStarted(const CEGUI::EventArgs* args);
    void onHoverEnded(const CEGUI::EventArgs* args);
    void onDisplayResized(bool resized);

    Gui::Window* mWindows[N] = {};
    uint32_t mHoveredIndex = 0;
    // The owner's; may be null.
    MenuArrow* mHighlight = nullptr;
    Event::ConnectionHandle mDisplayResizedConnection;
    Event::ImmediateSource<const ButtonEvent*> mPressed;
    Event::ImmediateSource<const ButtonArrayHoveredEvent*> mHovered;

private:
    void setUpWindows(Gui::Layout& layout, const char* const (&names)[N], Event::ConnectionManager& connections);
    // The position of the window that raised the event; 0 when none of the array's did.
    uint32_t indexOf(const CEGUI::EventArgs* args) const;
};

extern template class ButtonArray<2>;
extern template class ButtonArray<4>;
extern template class ButtonArray<6>;
extern template class ButtonArray<7>;

} // namespace Vornak::dov
