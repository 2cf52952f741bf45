/*
 * Turns arrow clicks, a scroll axis and page requests into moves of a list's vertical scrollbar.
 * They all end in scrollBy, which moves the bar, reads back where it landed, and plays the sound
 * and flashes the arrow only if the position changed. The scrollbar itself holds the position;
 * nothing is stored here.
 */
#include "game/menus/widgets/GridControl.h"

#include <CEGUI/widgets/MultiColumnList.h>
#include <CEGUI/widgets/Scrollbar.h>

#include "game/gui/Animation.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/input/DeviceEvent.h"
#include "game/menus/framework/MenuHost.h"

namespace Vornak::dov {

// The result tells initialise whether there is a window whose clicks it can subscribe.
bool ArrowButton::findWindow(Gui::Layout& layout, const char* windowName, const char* animationName)
{
    mWindow = windowName ? layout.getWindow(windowName) : nullptr;
    mAnimation = mWindow ? mWindow->getAnimation(animationName) : nullptr;
    if (mAnimation)
        mAnimation->setDuration(kFlashSeconds);
    if (mWindow)
        mWindow->hide();
    return mWindow != nullptr;
}

void ArrowButton::flash()
{
    // A flash under way runs to its end, so fast scrolling does not keep restarting it.
    if (mAnimation && !mAnimation->isRunning())
        mAnimation->start();
}

void GridControl::initialise(Gui::Layout& layout, const char* listName, const char* upArrowName,
                             const char* downArrowName, Event::ConnectionManager& connections)
{
    mWindow = layout.getWindow(listName);
    mList = mWindow ? mWindow->getWindow() : nullptr;
    mUpArrow.initialise(layout, upArrowName, "SpinnerControlArrowUp", connections, &GridControl::onUpArrow, this);
    mDownArrow.initialise(layout, downArrowName, "SpinnerControlArrowDown", connections, &GridControl::onDownArrow,
                          this);
}

CEGUI::MultiColumnList* GridControl::getMultiColumnList() const
{
    // Also null when the layout had no such window, as the cast passes a null pointer through.
    return dynamic_cast<CEGUI::MultiColumnList*>(mList);
}

bool GridControl::scrollSteps(float steps) { return scrollBy(steps, false, kUpSound, kDownSound); }

bool GridControl::scrollPages(float pages) { return scrollBy(pages, true, kPageUpSound, kPageDownSound); }

bool GridControl::scrollBy(float amount, bool pages, int32_t upSound, int32_t downSound)
{
    CEGUI::MultiColumnList* list = getMultiColumnList();
    CEGUI::Scrollbar* scrollbar = list ? list->getVertScrollbar() : nullptr;
    // A document no longer than one page has nothing to scroll.
    if (!scrollbar || !scrollbar->isEffectiveVisible() || scrollbar->getDocumentSize() <= scrollbar->getPageSize())
        return false;
    // Kept for comparison because the scrollbar limits the position to its range: one step up from
    // 0 stays at 0, and the call returns false without sound or flash.
    const float before = scrollbar->getScrollPosition();
    scrollbar->setScrollPosition(before + amount * (pages ? scrollbar->getPageSize() : scrollbar->getStepSize()));
    if (scrollbar->getScrollPosition() == before)
        return false;
    playInterfaceSound(amount < 0.0f ? upSound : downSound);
    (amount < 0.0f ? mUpArrow : mDownArrow).flash();
    return true;
}

void GridControl::onUpArrow(const ButtonEvent*)
{
    scrollSteps(-1.0f);
}

void GridControl::onDownArrow(const ButtonEvent*)
{
    scrollSteps(1.0f);
}

void GridControl::onScrollAction(const Input::DeviceEvent* event)
{
    // Only the sign counts: 0.3 and 1.0 both scroll one step. It is turned round because scroll
    // positions grow downwards, and a zero value does nothing.
    if (event && event->mValue != 0.0f)
        scrollSteps(event->mValue > 0.0f ? -1.0f : 1.0f);
}

} // namespace Vornak::dov
