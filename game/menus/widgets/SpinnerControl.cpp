/*
 * Finds a spinner's window, arrows and arrow animations in a layout and turns the pointer entering
 * or leaving it into hover events. The header's initialise runs findWindows first, as the arrow
 * buttons and the hover subscriptions use the windows it stores.
 */
#include "game/menus/widgets/SpinnerControl.h"

#include "game/gui/Animation.h"
#include "game/gui/CEGUIEventWrapper.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/menus/widgets/WidgetParts.h"

namespace Vornak::dov {

namespace {

// Null when either the arrow or its animation is missing, so whoever starts the animation has to
// check.
Gui::Animation* arrowAnimation(Gui::Window* arrow, const char* name)
{
    Gui::Animation* animation = arrow ? arrow->getAnimation(name) : nullptr;
    if (animation)
        animation->setDuration(SpinnerControl::kArrowSeconds);
    return animation;
}

} // namespace

void SpinnerControl::findWindows(Gui::Layout& layout, const char* windowName)
{
    mWindow = layout.getWindow(windowName);
    // A missing spinner is reported once, not again for its arrows.
    mLeftArrowWindow = mWindow ? findWidgetPart(layout, windowName, "__auto_LeftArrow") : nullptr;
    mLeftAnimation = arrowAnimation(mLeftArrowWindow, "SpinnerControlArrowLeft");
    mRightArrowWindow = mWindow ? findWidgetPart(layout, windowName, "__auto_RightArrow") : nullptr;
    mRightAnimation = arrowAnimation(mRightArrowWindow, "SpinnerControlArrowRight");
}

void SpinnerControl::subscribeHover(Event::ConnectionManager& connections)
{
    // Dropped before the window check, so that a repeated set-up that finds no window does not
    // keep the earlier hover handlers.
    connections.disconnect(&SpinnerControl::onMouseEnter, this);
    connections.disconnect(&SpinnerControl::onMouseLeave, this);
    if (!mWindow)
        return;
    connections.add(Gui::subscribeEvent(*mWindow, "MouseEntersSurface", &SpinnerControl::onMouseEnter, this));
    connections.add(Gui::subscribeEvent(*mWindow, "MouseLeavesSurface", &SpinnerControl::onMouseLeave, this));
}

void SpinnerControl::onMouseEnter(const CEGUI::EventArgs*)
{
    // The event lives on the stack for this call only; a listener must copy what it wants to keep,
    // not the pointer.
    const HoverEvent event{this, true};
    mHover.raise(&event);
}

void SpinnerControl::onMouseLeave(const CEGUI::EventArgs*)
{
    const HoverEvent event{this, false};
    mHover.raise(&event);
}

} // namespace Vornak::dov
