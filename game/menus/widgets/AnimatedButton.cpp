/*
 * Turns the CEGUI click and hover-start events of one window into button events on two sources,
 * restarting the press animation on a click. Set-up looks up the window and animation that the
 * handlers rely on, and a missing window leaves the button without subscriptions.
 */
#include "game/menus/widgets/AnimatedButton.h"

#include "game/gui/Animation.h"
#include "game/gui/CEGUIEventWrapper.h"
#include "game/gui/GameButton.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/menus/framework/MenuHost.h"

namespace Vornak::dov {

void AnimatedButton::setUp(Gui::Layout& layout, const char* windowName, const char* animationName,
                           Event::ConnectionManager& connections)
{
    mWindow = layout.getWindow(windowName);
    mAnimation = mWindow ? mWindow->getAnimation(animationName) : nullptr;
    if (mAnimation)
        mAnimation->setDuration(kPressSeconds);
    // Dropped before the missing-window return, so that setting up on a layout without the window
    // also ends the earlier subscriptions.
    connections.disconnect(&AnimatedButton::onClicked, this);
    connections.disconnect(&AnimatedButton::onFocused, this);
    if (!mWindow)
        return;
    connections.add(Gui::subscribeEvent(*mWindow, "Clicked", &AnimatedButton::onClicked, this));
    connections.add(Gui::subscribeEvent(*mWindow, Gui::GameButton::EventHoveringStarted, &AnimatedButton::onFocused, this));
}

void AnimatedButton::onClicked(const CEGUI::EventArgs*)
{
    if (mAnimation)
        mAnimation->start();
    const ButtonEvent pressed{getClickUser(), 0};
    mPressed.raise(&pressed);
}

void AnimatedButton::onFocused(const CEGUI::EventArgs*)
{
    const ButtonEvent focused{getClickUser(), 0};
    mFocused.raise(&focused);
}

} // namespace Vornak::dov
