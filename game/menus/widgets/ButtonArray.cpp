/*
 * Translates CEGUI events from N windows into events carrying an entry's index. Set-up fills the
 * window slots and subscribes them; each hover start then moves the highlight and stores the
 * index, which the confirm action, hover ends and display resizes read later. Clicks take their
 * index from the raising window and leave the stored one alone.
 */
#include "game/menus/widgets/ButtonArray.h"

#include <CEGUI/Window.h>

#include "game/gui/CEGUIEventWrapper.h"
#include "game/gui/GameButton.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/input/DeviceEvent.h"
#include "game/menus/framework/MenuHost.h"
#include "game/menus/widgets/MenuArrow.h"

namespace Vornak::dov {

template <uint32_t N>
void ButtonArray<N>::setUpWindows(Gui::Layout& layout, const char* const (&names)[N],
                                  Event::ConnectionManager& connections)
{
    connections.disconnect(&ButtonArray::onClicked, this);
    connections.disconnect(&ButtonArray::onHoverStarted, this);
    connections.disconnect(&ButtonArray::onHoverEnded, this);
    for (uint32_t i = 0; i < N; ++i) {
        Gui::Window* window = layout.getWindow(names[i]);
        mWindows[i] = window;
        // The slot is filled before the skip, so a missing window keeps its position and later
        // entries still match their names.
        if (!window || !window->getWindow())
            continue;
        // Otherwise CEGUI reports a quick second press as a double-click instead of another
        // button-down.
        window->getWindow()->setWantsMultiClickEvents(false);
        connections.add(Gui::subscribeEvent(*window, "Clicked", &ButtonArray::onClicked, this));
        connections.add(Gui::subscribeEvent(*window, Gui::GameButton::EventHoveringStarted,
                                            &ButtonArray::onHoverStarted, this));
        connections.add(Gui::subscribeEvent(*window, Gui::GameButton::EventHoveringEnded,
                                            &ButtonArray::onHoverEnded, this));
    }
    // Without a source the empty handle still replaces the one from an earlier set-up.
    Event::ImmediateSource<bool>* resized = getMenuHost().getDisplayResizedSource();
    mDisplayResizedConnection =
        resized ? resized->connect(&ButtonArray::onDisplayResized, this) : Event::ConnectionHandle();
}

template <uint32_t N>
uint32_t ButtonArray<N>::indexOf(const CEGUI::EventArgs* args) const
{
    const CEGUI::Window* raiser = args ? static_cast<const CEGUI::WindowEventArgs*>(args)->window : nullptr;
    for (uint32_t i = 0; i < N; ++i) {
        if (mWindows[i] && mWindows[i]->getWindow() == raiser)
            return i;
    }
    return 0;
}

template <uint32_t N>
void ButtonArray<N>::onInputAction(const Input::DeviceEvent* event)
{
    const ButtonEvent pressed{event ? event->mUser : nullptr, mHoveredIndex};
    mPressed.raise(&pressed);
}

template <uint32_t N>
void ButtonArray<N>::onClicked(const CEGUI::EventArgs* args)
{
    const ButtonEvent pressed{getClickUser(), indexOf(args)};
    mPressed.raise(&pressed);
}

template <uint32_t N>
void ButtonArray<N>::onHoverStarted(const CEGUI::EventArgs* args)
{
    const uint32_t index = indexOf(args);
    // The other entries lose their hover look first: their hover-end must not fade out the arrow
    // that is about to arrive here.
    for (uint32_t i = 0; i < N; ++i) {
        auto* button = i != index && mWindows[i] ? dynamic_cast<Gui::GameButton*>(mWindows[i]->getWindow()) : nullptr;
        if (button)
            button->setHovering(false);
    }
    if (mHighlight && mWindows[index])
        mHighlight->moveTo(*mWindows[index]);
    // Stored after the loop, so a hover-end raised by it still carries the old index: going from
    // entry 1 to 3, listeners hear 1 ending, then 3 starting.
    mHoveredIndex = index;
    const ButtonArrayHoveredEvent hovered{index, true, getClickUser()};
    mHovered.raise(&hovered);
    playInterfaceSound(kHoverSound);
}

template <uint32_t N>
void ButtonArray<N>::onHoverEnded(const CEGUI::EventArgs*)
{
    if (mHighlight)
        mHighlight->fadeOut();
    // The index is left as it is, since a later confirm still needs it.
    const ButtonArrayHoveredEvent hovered{mHoveredIndex, false, getClickUser()};
    mHovered.raise(&hovered);
}

template <uint32_t N>
void ButtonArray<N>::onDisplayResized(bool)
{
    // The index starts at 0, so a resize before any hover places the highlight on the first entry.
    if (mHighlight && mWindows[mHoveredIndex])
        mHighlight->place(*mWindows[mHoveredIndex]);
}

// The member bodies are visible only here, so another N needs its instantiation here as well as
// the header's extern declaration, or its users fail to link.
template class ButtonArray<2>;
template class ButtonArray<4>;
template class ButtonArray<6>;
template class ButtonArray<7>;

} // namespace Vornak::dov
