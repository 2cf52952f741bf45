// A tab bar built from labels: the tabs' areas, clicks, the box that follows the pointer, and a
// second set-up over the first.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <CEGUI/CEGUI.h>

#include "game/gui/Window.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/widgets/TabSelection.h"

namespace Vornak::dov {
namespace {

using Testing::clickAt;
using Testing::pointerAt;
using Testing::property;
using Testing::window;

// The strings use CEGUI's own spelling of a colour rect, alpha first, so boxColours() can compare
// the property with them as plain text: opaque blue for selected, opaque green for hover.
constexpr const char* kSelected = "tl:FF0000FF tr:FF0000FF bl:FF0000FF br:FF0000FF";
constexpr const char* kHover = "tl:FF00FF00 tr:FF00FF00 bl:FF00FF00 br:FF00FF00";

// The bar spans x 0-900 at y 600-640; the fence is in front, and the pointer reaches its tabs.
const std::string kBar = window(
    "MenuTests/Panel", "Tabs", "{{0,0},{0,600},{0,900},{0,640}}",
    property("SelectedColor", kSelected) + property("MouseHoverColor", kHover) +
        window("MenuTests/Panel", "__auto_selection", "{{0,0},{0,0},{0,10},{0,10}}", property("Visible", "false")) +
        window("DefaultWindow", "__auto_background", "{{0,0},{0,0},{1,0},{1,0}}") +
        window("DefaultWindow", "__auto_container", "{{0,0},{0,0},{1,0},{1,0}}") +
        window("MenuTests/Panel", "_auto_labeltemplate", "{{0,0},{0,0},{0,10},{0,10}}") +
        window("DefaultWindow", "__auto_fence", "{{0,0},{0,0},{1,0},{1,0}}",
               "<UserString name=\"ZOrder\" value=\"9\"/>")) +
    window("MenuTests/Panel", "Bare", "{{0,0},{0,0},{0,900},{0,40}}");

// Records what the bar reports, in order, so that a test can check how many events came as well as
// their content. Selecting tab 2 from tab 0 leaves "2 forward" in changes.
struct Owner {
    void onChanged(const TabSelection::TabSelectionChanged* event)
    {
        changes.push_back(std::to_string(event->mIndex) + (event->mForward ? " forward" : " back"));
    }
    void onHighlighted(uint32_t index) { highlights.push_back(index); }

    std::vector<std::string> changes;
    std::vector<uint32_t> highlights;
    // Handed to initialise() for the bar's connections, and also holds the highlight connection
    // the fixture adds.
    Event::ConnectionManager connections;
};

class TabSelectionTest : public ::testing::Test {
protected:
    using Lines = std::vector<std::string>;

    TabSelectionTest()
    {
        // Parked right of the bar's 900 pixels and above its y of 600, so no tab lies under the
        // pointer when a test begins.
        pointerAt(1000.0f, 100.0f);
        build({"Audio", "Graphics", "Input"});
        mOwner.connections.add(mTabs.mHighlighted.connect(&Owner::onHighlighted, &mOwner));
    }
    void build(std::vector<const char*> labels)
    {
        // The returned handle is kept because the owner's callback lasts only as long as it does.
        // On a second build the assignment releases the first handle, so one click still gives one
        // change.
        mChanged =
            mTabs.initialise(mMenu.layout(), "Menu/Tabs", labels, &Owner::onChanged, &mOwner, mOwner.connections);
        // The pointer reaches the tabs only on a shown layout.
        mMenu.layout().show();
    }
    // Dereferenced without a check, so the bar's selection window has to exist.
    Gui::Window& box() { return *mMenu.layout().getWindow("Menu/Tabs/__auto_selection"); }
    std::string boxColours() { return box().getWindow()->getProperty("BackgroundColours").c_str(); }
    // The box covers the tab on the screen, to a hundredth of a pixel.
    bool boxBehind(uint32_t tab)
    {
        // The box is a child of the bar while the tabs are children of the fence, so their own
        // areas are relative to different parents. Unclipped screen rectangles can be compared
        // directly.
        const CEGUI::Rectf boxRect = box().getWindow()->getUnclippedOuterRect().get();
        const CEGUI::Rectf tabRect = mTabs.mTabs[tab]->getWindow()->getUnclippedOuterRect().get();
        for (const auto& [a, b] : {std::pair{boxRect.left(), tabRect.left()}, {boxRect.top(), tabRect.top()},
                                   {boxRect.right(), tabRect.right()}, {boxRect.bottom(), tabRect.bottom()}}) {
            if (std::fabs(a - b) > 0.01f)
                return false;
        }
        return true;
    }
    // The middle of tab i of three, each 300 pixels wide.
    static void rightClickTab(int tab)
    {
        CEGUI::GUIContext& context = CEGUI::System::getSingleton().getDefaultGUIContext();
        context.injectTimePulse(1.0f);
        // CEGUI sends button events to the window under the pointer, so the move has to come
        // before the press. Tab 2 gives x = 150 + 600 = 750, within its span of 600 to 900.
        context.injectMousePosition(150.0f + 300.0f * float(tab), 620.0f);
        context.injectMouseButtonDown(CEGUI::RightButton);
        context.injectMouseButtonUp(CEGUI::RightButton);
    }
    static void clickTab(int tab) { clickAt(150.0f + 300.0f * float(tab), 620.0f); }

    // Members are destroyed from the last to the first: the change handle, the owner with its
    // connections, the tabs, then the layout holding their windows, and the host at the end.
    // Reordering them changes that teardown.
    Testing::MenuTestHost mHost;
    Testing::MenuLayout mMenu{kBar};
    TabSelection mTabs;
    Owner mOwner;
    Event::ConnectionHandle mChanged;
};

TEST_F(TabSelectionTest, TabsShareTheBackgroundsWidthFromItsLeftEdge)
{
    // The background runs from 0.05 to 0.95 of the width plus 12 pixels. Three tabs share the 0.9,
    // so each gets 0.3 and they start at 0.05, 0.35 and 0.65; the 12 pixels must not show up in
    // any offset.
    mMenu.cegui("Menu/Tabs/__auto_background")
        ->setArea(CEGUI::URect({0.05f, 0.0f}, {0.0f, 0.0f}, {0.95f, 12.0f}, {1.0f, 0.0f}));
    // The constructor laid the tabs out over the full-width background, so the bar is set up again
    // to take in the new area.
    build({"Audio", "Graphics", "Input"});
    ASSERT_EQ(mTabs.mTabs.getCount(), 3u);
    EXPECT_EQ(mTabs.mTabCount, 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        const CEGUI::URect& area = mTabs.mTabs[i]->getWindow()->getArea();
        EXPECT_FLOAT_EQ(area.d_min.d_x.d_scale, 0.05f + 0.3f * float(i)) << i;
        EXPECT_EQ(area.d_min.d_x.d_offset, 0.0f) << i;
        EXPECT_FLOAT_EQ(area.getWidth().d_scale, 0.3f) << i;
        EXPECT_EQ(area.getWidth().d_offset, 0.0f) << i;
        EXPECT_EQ(area.getHeight(), CEGUI::UDim(1.0f, 0.0f)) << i;
    }
    EXPECT_STREQ(mTabs.mTabs[1]->getText(), "Graphics");
    EXPECT_STREQ(mTabs.mTabs[1]->getName(), "Menu/Tabs/__auto_fence/Tab1");
    // The template is hidden once the tabs are made.
    EXPECT_FALSE(mMenu.cegui("Menu/Tabs/_auto_labeltemplate")->isVisible());
}

TEST_F(TabSelectionTest, LeftClicksSelectAndSayWhetherTheyMovedForward)
{
    // The cases run on one bar, each starting from the selection the previous one left. Clicking
    // tab 2 while it is selected reports "2 forward" again, so forward means an index at or above
    // the current one.
    const struct {
        int tab;
        const char* change;
    } cases[] = {{2, "2 forward"}, {0, "0 back"}, {2, "2 forward"}, {2, "2 forward"}, {1, "1 back"}};
    for (const auto& c : cases) {
        clickTab(c.tab);
        EXPECT_EQ(mOwner.changes, Lines({c.change})) << c.tab;
        EXPECT_EQ(mTabs.mSelectedIndex, uint32_t(c.tab));
        EXPECT_TRUE(boxBehind(uint32_t(c.tab)));
        EXPECT_EQ(boxColours(), kSelected);
        mOwner.changes.clear();
    }
    // Tab 1 is selected here, so a left click on tab 0 would have reported "0 back"; the right
    // button must change nothing.
    rightClickTab(0);
    EXPECT_TRUE(mOwner.changes.empty());
    EXPECT_EQ(mTabs.mSelectedIndex, 1u);
    // Dropping the connection disconnects the owner.
    mChanged.reset();
    clickTab(0);
    EXPECT_TRUE(mOwner.changes.empty());
}

TEST_F(TabSelectionTest, TheBoxFollowsThePointerInTheHoverColourAndComesBack)
{
    mTabs.select(1);
    pointerAt(750.0f, 620.0f);
    EXPECT_EQ(mOwner.highlights, std::vector<uint32_t>({2}));
    EXPECT_TRUE(box().getWindow()->isVisible());
    EXPECT_TRUE(boxBehind(2));
    EXPECT_EQ(boxColours(), kHover);
    // Same height but past the right edge at 900, so the pointer leaves the bar and the box
    // returns to the selected tab.
    pointerAt(1000.0f, 620.0f);
    EXPECT_TRUE(boxBehind(1));
    EXPECT_EQ(boxColours(), kSelected);

    // Entering the selected tab while the box shows leaves it as it is.
    pointerAt(450.0f, 620.0f);
    // Still the single entry from tab 2: neither leaving the bar nor entering the selected tab
    // raises a highlight.
    EXPECT_EQ(mOwner.highlights, std::vector<uint32_t>({2}));
    EXPECT_EQ(boxColours(), kSelected);
}

TEST_F(TabSelectionTest, IndicesFromTheCountOnDoNothingAndClearOnlyResetsOutsideSetUp)
{
    mTabs.select(2);
    // With three tabs, 3 is the first index out of range and 7 lies well beyond it.
    for (const uint32_t index : {3u, 7u}) {
        mTabs.select(index);
        mTabs.highlight(index);
    }
    EXPECT_EQ(mTabs.mSelectedIndex, 2u);
    EXPECT_TRUE(boxBehind(2));
    EXPECT_TRUE(mOwner.highlights.empty());

    mTabs.clear();
    EXPECT_EQ(mTabs.mSelectedIndex, 0u);
    EXPECT_EQ(mTabs.mTabCount, 0u);
    // clear() resets the index and the count but leaves the tab list alone. The next select(1) is
    // refused by the count of 0 although three tabs are still listed.
    EXPECT_EQ(mTabs.mTabs.getCount(), 3u);
    mTabs.select(1);
    EXPECT_EQ(mTabs.mSelectedIndex, 0u);
}

TEST_F(TabSelectionTest, ASecondSetUpReplacesTheTabsAndTheirConnections)
{
    const uint32_t connections = mOwner.connections.getCount();
    build({"Your score", "Overall"});
    EXPECT_EQ(mMenu.cegui("Menu/Tabs/__auto_fence")->getChildCount(), 2u);
    // One tab fewer lowers the count by three, so a tab accounts for three connections, and those
    // of the first set-up are gone rather than added to.
    EXPECT_EQ(mOwner.connections.getCount(), connections - 3u);
    EXPECT_STREQ(mTabs.mTabs[1]->getText(), "Overall");
    // Two tabs of 450 pixels.
    clickAt(600.0f, 620.0f);
    EXPECT_EQ(mOwner.changes, Lines({"1 forward"}));
}

// A screen that makes its tabs as its state enters has its layout on show already.
TEST_F(TabSelectionTest, MakingTheTabsLeavesTheLayoutShownOrHiddenAsItWas)
{
    for (const bool shown : {true, false}) {
        // initialise() is called directly because the fixture's build() shows the layout
        // afterwards, which would hide the result of the second pass.
        mMenu.layout().setVisibility(shown);
        mTabs.initialise(mMenu.layout(), "Menu/Tabs", {{"One", "Two"}}, &Owner::onChanged, &mOwner,
                         mOwner.connections);
        EXPECT_EQ(mMenu.layout().isVisible(), shown);
        ASSERT_EQ(mTabs.mTabs.getCount(), 2u);
        EXPECT_STREQ(mTabs.mTabs[1]->getText(), "Two");
    }
}

TEST_F(TabSelectionTest, ABarWithoutItsPartsIsReportedAndMakesNoTabs)
{
    Gui::Testing::ErrorSink errors;
    TabSelection bare;
    const Event::ConnectionHandle changed =
        bare.initialise(mMenu.layout(), "Menu/Bare", {{"One"}}, &Owner::onChanged, &mOwner, mOwner.connections);
    for (const char* part : {"_auto_labeltemplate", "__auto_fence", "__auto_background", "__auto_container",
                             "__auto_selection"})
        EXPECT_EQ(errors.count(std::string("Window Menu/Bare/") + part + " could not be found"), 1u) << part;
    EXPECT_EQ(bare.mTabCount, 1u);
    ASSERT_EQ(bare.mTabs.getCount(), 1u);
    // The list keeps an entry for each label even when no window could be made, so the entry is
    // null while the count is 1. Index 0 is therefore in range, and select() and highlight() have
    // to cope with the null.
    EXPECT_EQ(bare.mTabs[0], nullptr);
    bare.select(0);
    bare.highlight(0);
    EXPECT_TRUE(changed);

    // A bar that is not there is reported once.
    TabSelection missing;
    missing.initialise(mMenu.layout(), "Menu/Nowhere", {{"One"}}, &Owner::onChanged, &mOwner, mOwner.connections);
    EXPECT_EQ(errors.count("Menu/Nowhere"), 1u);
}

} // namespace
} // namespace Vornak::dov
