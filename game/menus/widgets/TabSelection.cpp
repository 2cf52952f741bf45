/*
 * Clones one tab per label, spreads the tabs evenly over the bar's background and moves a single
 * box between them. buildTabs makes the windows and subscribes their mouse events; the handlers
 * map the raising window back to an index and go on to select or highlight, which both place the
 * box through placeBox. The selected index survives hovering, which is how the box finds its way
 * back when the pointer leaves. Building does not place the box: that takes a select or highlight
 * afterwards.
 */
#include "game/menus/widgets/TabSelection.h"

#include <cstdio>

#include <CEGUI/InputEvent.h>
#include <CEGUI/Window.h>

#include "game/gui/CEGUIEventWrapper.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/menus/widgets/WidgetParts.h"

namespace Vornak::dov {

namespace {

void disableRiseOnClick(Gui::Window* window)
{
    if (window && window->getWindow())
        window->getWindow()->setRiseOnClickEnabled(false);
}

} // namespace

// Tabs are destroyed only while mLayout is set, which buildTabs does just before calling this.
// Called at other times it leaves the windows and resets the count, after which select and
// highlight refuse every index.
void TabSelection::clear()
{
    // Comes first because it needs the old count, tabs and box, all of which are dropped below.
    select(0);
    if (mLayout) {
        for (uint32_t i = 0; i < mTabs.getCount(); ++i) {
            if (mTabs[i])
                mLayout->destroyWindow(mTabs[i]->getName());
        }
        mTabs.clear();
        mLayout = nullptr;
        mSelectionWindow = nullptr;
    }
    mTabCount = 0;
    mSelectedIndex = 0;
}

void TabSelection::buildTabs(Gui::Layout& layout, const char* barName, std::span<const char* const> labels,
                             Event::ConnectionManager& connections)
{
    // Must precede clear, which destroys the earlier tabs through this pointer and then resets it.
    // The new count is set afterwards because clear zeroes it.
    mLayout = &layout;
    clear();
    mTabCount = uint32_t(labels.size());
    // Shown while the tabs are made; a screen that builds them once its layout shows keeps it shown.
    const bool wasVisible = layout.isVisible();
    layout.setVisibility(true);

    // A missing bar is reported once, not again for each of its parts.
    Gui::Window* bar = layout.getWindow(barName);
    const auto part = [&](const char* name) { return bar ? findWidgetPart(layout, barName, "%s", name) : nullptr; };
    Gui::Window* labelTemplate = part("_auto_labeltemplate");
    if (labelTemplate)
        labelTemplate->show();
    Gui::Window* fence = part("__auto_fence");
    disableRiseOnClick(fence);
    Gui::Window* background = part("__auto_background");
    disableRiseOnClick(part("__auto_container"));
    if (fence)
        Gui::resetAreasInChain(fence->getWindow());

    CEGUI::URect backgroundArea;
    if (background)
        background->getArea(backgroundArea);
    // The background's relative width is shared out: 0.9 over three tabs gives 0.3 each, with no
    // pixel part. Without labels the width is 0, which avoids dividing by zero.
    const CEGUI::UDim width(mTabCount > 0 ? backgroundArea.getWidth().d_scale / float(mTabCount) : 0.0f, 0.0f);
    CEGUI::URect tabArea(backgroundArea.d_min,
                         backgroundArea.d_min + CEGUI::UVector2(width, backgroundArea.getHeight()));

    // Handlers from an earlier build are dropped before the new tabs are subscribed.
    connections.disconnect(&TabSelection::onTabMouseEnters, this);
    connections.disconnect(&TabSelection::onTabMouseLeaves, this);
    connections.disconnect(&TabSelection::onTabClicked, this);
    for (uint32_t i = 0; i < mTabCount; ++i) {
        char child[16];
        std::snprintf(child, sizeof child, "Tab%u", i);
        Gui::Window* tab =
            labelTemplate && fence ? layout.cloneWindow(labelTemplate->getName(), fence->getName(), child) : nullptr;
        // A failed clone is added as null too, so that an index into mTabs stays the index of its
        // label.
        mTabs.add(tab);
        if (tab && tab->getWindow()) {
            tab->setText(labels[i]);
            tab->getWindow()->setArea(tabArea);
            connections.add(Gui::subscribeEvent(*tab, "MouseEntersArea", &TabSelection::onTabMouseEnters, this));
            connections.add(Gui::subscribeEvent(*tab, "MouseLeavesArea", &TabSelection::onTabMouseLeaves, this));
            connections.add(Gui::subscribeEvent(*tab, "MouseClick", &TabSelection::onTabClicked, this));
        }
        // Advances even past a failed clone, leaving a gap there and the later tabs in their own
        // places.
        tabArea.d_min.d_x += width;
        tabArea.d_max.d_x += width;
    }

    layout.setVisibility(wasVisible);
    // The template has served its purpose once the clones exist, and must not show beside them.
    if (labelTemplate)
        labelTemplate->hide();
    mSelectionWindow = part("__auto_selection");
    if (bar) {
        bar->getProperty(mSelectedColour, "SelectedColor");
        bar->getProperty(mHoverColour, "MouseHoverColor");
        CEGUI::Window* barWindow = bar->getWindow();
        // False keeps each notification to the bar's direct children, without recursing into
        // theirs.
        for (size_t i = 0; barWindow && i < barWindow->getChildCount(); ++i)
            barWindow->getChildAtIdx(i)->notifyScreenAreaChanged(false);
    }
}

void TabSelection::placeBox(uint32_t index, const CEGUI::String& colours)
{
    Gui::Window* tab = index < mTabs.getCount() ? mTabs[index] : nullptr;
    if (!mSelectionWindow || !tab || !tab->getWindow())
        return;
    mSelectionWindow->getWindow()->setArea(tab->getWindow()->getArea());
    mSelectionWindow->setPropertyByName("BackgroundColours", colours);
}

// Does not show the box or raise mChanged; onTabClicked raises that itself, so selecting from code
// stays silent.
void TabSelection::select(uint32_t index)
{
    if (index >= mTabCount)
        return;
    mSelectedIndex = index;
    placeBox(index, mSelectedColour);
}

void TabSelection::highlight(uint32_t index)
{
    if (index >= mTabCount)
        return;
    // Listeners hear of the highlight before the box moves; mSelectedIndex is left as it was.
    mHighlighted.raise(index);
    if (mSelectionWindow)
        mSelectionWindow->show();
    placeBox(index, mHoverColour);
}

// Compares the underlying CEGUI windows, as the event carries one of those and not the wrapper. A
// window that matches no tab gives 0.
uint32_t TabSelection::indexOf(const CEGUI::EventArgs* args) const
{
    const CEGUI::Window* raiser = static_cast<const CEGUI::WindowEventArgs*>(args)->window;
    for (uint32_t i = 0; i < mTabs.getCount(); ++i) {
        if (mTabs[i] && mTabs[i]->getWindow() == raiser)
            return i;
    }
    return 0;
}

void TabSelection::onTabClicked(const CEGUI::EventArgs* args)
{
    if (static_cast<const CEGUI::MouseEventArgs*>(args)->button != CEGUI::LeftButton)
        return;
    const uint32_t index = indexOf(args);
    // Read before select overwrites it. Going from tab 2 to tab 1 reports mForward as 0; clicking
    // tab 2 again reports 1, and the event is raised then as well.
    const uint32_t previous = mSelectedIndex;
    select(index);
    const TabSelectionChanged changed{index >= previous ? 1u : 0u, index};
    mChanged.raise(&changed);
}

void TabSelection::onTabMouseEnters(const CEGUI::EventArgs* args)
{
    const uint32_t index = indexOf(args);
    // The selected tab keeps its selected colour under the pointer, provided the box is visible; a
    // hidden box is shown through highlight.
    if (index == mSelectedIndex && mSelectionWindow && mSelectionWindow->getWindow() &&
        mSelectionWindow->getWindow()->isVisible())
        return;
    highlight(index);
}

void TabSelection::onTabMouseLeaves(const CEGUI::EventArgs*)
{
    // Selecting the same index again returns the box to its tab and restores the selected colour.
    select(mSelectedIndex);
}

} // namespace Vornak::dov
