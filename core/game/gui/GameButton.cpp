/*
 * Adds hover events and a selected state to CEGUI's push button. Each overridden mouse handler
 * notes the hover flag, lets PushButton process the event, then compares, so an event fires only
 * if the base class really changed the flag. setHovering writes the same flag and ends in the same
 * comparison, which gives pointer and code one path to the listeners.
 */
#include "game/gui/GameButton.h"

#include <CEGUI/PropertySet.h>
#include <CEGUI/TplWindowProperty.h>
#include <CEGUI/WindowFactoryManager.h>

namespace Vornak::Gui {

const CEGUI::String GameButton::WidgetTypeName("Vornak/GameButton");
const CEGUI::String GameButton::EventHoveringStarted("HoveringStarted");
// Unlike the text above, this one carries the Event prefix; a subscription by text must spell it
// that way.
const CEGUI::String GameButton::EventHoveringEnded("EventHoveringEnded");

GameButton::GameButton(const CEGUI::String& type, const CEGUI::String& name) : PushButton(type, name)
{
    // CEGUI's property macro reads a local variable of exactly this name.
    const CEGUI::String& propertyOrigin = WidgetTypeName;
    CEGUI_DEFINE_PROPERTY(GameButton, bool, "Selected", "Whether the button shows as the chosen one.",
                          &GameButton::setSelected, &GameButton::isSelected, false);
}

void GameButton::setHovering(bool hovering)
{
    const bool wasHovering = d_hovering;
    d_hovering = hovering;
    // The base class is not involved on this path, so the redraw has to be requested here.
    if (hovering != wasHovering)
        invalidate();
    announceHovering(wasHovering);
}

void GameButton::setSelected(bool selected)
{
    if (selected != mSelected)
        invalidate();
    mSelected = selected;
}

void GameButton::onMouseMove(CEGUI::MouseEventArgs& e)
{
    // Must be read before the base call, which may change the flag.
    const bool wasHovering = d_hovering;
    PushButton::onMouseMove(e);
    announceHovering(wasHovering);
}

void GameButton::onMouseButtonDown(CEGUI::MouseEventArgs& e)
{
    const bool wasHovering = d_hovering;
    PushButton::onMouseButtonDown(e);
    announceHovering(wasHovering);
}

void GameButton::onMouseButtonUp(CEGUI::MouseEventArgs& e)
{
    const bool wasHovering = d_hovering;
    PushButton::onMouseButtonUp(e);
    announceHovering(wasHovering);
}

void GameButton::onCaptureLost(CEGUI::WindowEventArgs& e)
{
    const bool wasHovering = d_hovering;
    PushButton::onCaptureLost(e);
    announceHovering(wasHovering);
}

void GameButton::onMouseLeaves(CEGUI::MouseEventArgs& e)
{
    const bool wasHovering = d_hovering;
    PushButton::onMouseLeaves(e);
    announceHovering(wasHovering);
}

void GameButton::announceHovering(bool wasHovering)
{
    // Moves within the button leave the flag as it was and end here; a change from false to true
    // fires the started event, the reverse the ended one.
    if (d_hovering == wasHovering)
        return;
    CEGUI::WindowEventArgs args(this);
    fireEvent(d_hovering ? EventHoveringStarted : EventHoveringEnded, args, EventNamespace);
}

void registerGameWindowTypes()
{
    CEGUI::WindowFactoryManager& factories = CEGUI::WindowFactoryManager::getSingleton();
    // Keeps a repeated call from registering the type a second time.
    if (!factories.isFactoryPresent(GameButton::WidgetTypeName))
        CEGUI::WindowFactoryManager::addWindowType<GameButton>();
}

} // namespace Vornak::Gui
