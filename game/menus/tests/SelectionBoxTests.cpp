// Placing the selection box and the menu arrow over their targets, and building a named tab bar.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <CEGUI/CEGUI.h>

#include "game/gui/Animation.h"
#include "game/gui/Window.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/widgets/MenuArrow.h"
#include "game/menus/widgets/SelectionBox.h"
#include "game/menus/widgets/TabSelection.h"

namespace Vornak::dov {
namespace {

using Testing::property;
using Testing::window;

// Rows of a list inside a panel 100 pixels in; a box over the first row with margins of 4 and 2
// pixels, a box of exactly the first row's area, a point-sized window, and a hidden arrow.
const std::string kRows =
    window("DefaultWindow", "Panel", "{{0,100},{0,50},{0,700},{0,650}}",
           window("DefaultWindow", "Row0", "{{0,0},{0,0},{0,400},{0,30}}") +
               window("DefaultWindow", "Row1", "{{0,20},{0,40},{0,300},{0,90}}") +
               window("DefaultWindow", "Dot", "{{0,250},{0,300},{0,250},{0,300}}")) +
    window("DefaultWindow", "Box", "{{0,96},{0,48},{0,504},{0,82}}") +
    window("DefaultWindow", "Exact", "{{0,100},{0,50},{0,500},{0,80}}") +
    window("DefaultWindow", "Arrow", "{{0,60},{0,55},{0,90},{0,75}}", property("Alpha", "0"));

class SelectionBoxTest : public ::testing::Test {
protected:
    Gui::Window* get(const char* name) { return mMenu.layout().getWindow(name); }
    static CEGUI::Rectf pixels(const Gui::Window& window)
    {
        return window.getWindow()->getUnclippedOuterRect().get();
    }

    Testing::MenuTestHost mHost;
    Testing::MenuLayout mMenu{kRows};
};

TEST_F(SelectionBoxTest, TheBoxKeepsTheMarginsItHasOverItsTemplate)
{
    const struct {
        const char* box;
        const char* target;
        CEGUI::Rectf expected;
    } cases[] = {
        // The template itself, another row, and a window of no size at (350, 350).
        {"Menu/Box", "Menu/Panel/Row0", {96.0f, 48.0f, 504.0f, 82.0f}},
        {"Menu/Box", "Menu/Panel/Row1", {116.0f, 88.0f, 404.0f, 142.0f}},
        {"Menu/Box", "Menu/Panel/Dot", {346.0f, 348.0f, 354.0f, 352.0f}},
        {"Menu/Exact", "Menu/Panel/Row1", {120.0f, 90.0f, 400.0f, 140.0f}},
        {"Menu/Exact", "Menu/Panel/Dot", {350.0f, 350.0f, 350.0f, 350.0f}},
    };
    for (const auto& c : cases) {
        // Each case binds the box as the layout placed it.
        get(c.box)->restoreBaseSpatialData();
        SelectionBox box;
        ASSERT_EQ(box.bind(get(c.box), get("Menu/Panel/Row0")), Plinth::PE_OK);
        EXPECT_EQ(box.moveTo(*get(c.target)), Plinth::PE_OK);
        EXPECT_EQ(pixels(*get(c.box)), c.expected) << c.box << " onto " << c.target;
    }
    SelectionBox box;
    box.bind(get("Menu/Box"), get("Menu/Panel/Row0"));
    ASSERT_NE(box.mFadeIn, nullptr);
    EXPECT_FLOAT_EQ(box.mFadeIn->getSpeed(), 1.0f / 0.3f);
    EXPECT_FLOAT_EQ(box.mFadeOut->getSpeed(), 1.0f / 0.15f);
}

TEST_F(SelectionBoxTest, AMissingWindowLeavesTheBoxUnset)
{
    SelectionBox box;
    EXPECT_EQ(box.bind(nullptr, get("Menu/Panel/Row0")), Plinth::PE_NOT_FOUND);
    EXPECT_EQ(box.bind(get("Menu/Box"), nullptr), Plinth::PE_NOT_FOUND);
    EXPECT_EQ(box.mBox, nullptr);
    EXPECT_EQ(box.moveTo(*get("Menu/Panel/Row1")), Plinth::PE_OK);
    MenuArrow arrow;
    EXPECT_EQ(arrow.setUp(get("Menu/Arrow"), nullptr), Plinth::PE_NOT_FOUND);
    EXPECT_EQ(arrow.moveTo(*get("Menu/Panel/Row1")), Plinth::PE_OK);
    EXPECT_TRUE(mHost.takeSounds().empty());
}

TEST_F(SelectionBoxTest, TheArrowSitsAtTheTargetsLeftEdgeMiddleAndFadesInOnlyWhenHidden)
{
    MenuArrow arrow;
    // Set up against the first row: 40 pixels left of its left edge, 10 above its middle.
    ASSERT_EQ(arrow.setUp(get("Menu/Arrow"), get("Menu/Panel/Row0")), Plinth::PE_OK);
    EXPECT_FLOAT_EQ(arrow.mPulse->getSpeed(), 1.0f / 0.75f);
    EXPECT_FLOAT_EQ(arrow.mFadeIn->getSpeed(), 1.0f / 0.3f);
    EXPECT_FLOAT_EQ(arrow.mFadeOut->getSpeed(), 1.0f / 0.15f);

    arrow.moveTo(*get("Menu/Panel/Row1"));
    EXPECT_EQ(pixels(*arrow.mWindow).getPosition(), CEGUI::Vector2f(80.0f, 105.0f));
    EXPECT_TRUE(arrow.mFadeIn->isRunning());
    EXPECT_TRUE(arrow.mPulse->isRunning());
    EXPECT_EQ(mHost.takeSounds(), std::vector<int32_t>({14}));
    // While it fades in, and once it is shown, moving it neither fades nor sounds again.
    arrow.moveTo(*get("Menu/Panel/Dot"));
    EXPECT_EQ(pixels(*arrow.mWindow).getPosition(), CEGUI::Vector2f(310.0f, 340.0f));
    Testing::stepGui(1.0f);
    EXPECT_FALSE(arrow.mFadeIn->isRunning());
    arrow.mFadeOut->start();
    arrow.moveTo(*get("Menu/Panel/Row0"));
    EXPECT_FALSE(arrow.mFadeIn->isRunning());
    EXPECT_FALSE(arrow.mFadeOut->isRunning());
    EXPECT_EQ(arrow.mWindow->alpha(), 1.0f);
    EXPECT_TRUE(mHost.takeSounds().empty());

    // Hidden again, it fades in once more.
    arrow.mWindow->setAlpha(0.00005f);
    arrow.moveTo(*get("Menu/Panel/Row1"));
    EXPECT_EQ(mHost.takeSounds(), std::vector<int32_t>({14}));
    // The arrow came to the front of its siblings.
    EXPECT_TRUE(arrow.mWindow->getWindow()->isInFront(*get("Menu/Exact")->getWindow()));
}

// A tab bar with its parts, for the named form.
const std::string kBar = window(
    "MenuTests/Panel", "Bar", "{{0,0},{0,600},{0,900},{0,640}}",
    window("DefaultWindow", "_auto_labeltemplate", "{{0,0},{0,0},{0,10},{0,10}}") +
        window("DefaultWindow", "__auto_fence", "{{0,0},{0,0},{1,0},{1,0}}") +
        window("DefaultWindow", "__auto_background", "{{0,0},{0,0},{1,0},{1,0}}") +
        window("DefaultWindow", "__auto_container", "{{0,0},{0,0},{1,0},{1,0}}") +
        window("MenuTests/Panel", "__auto_selection", "{{0,0},{0,0},{0,10},{0,10}}"));

struct TabOwner {
    void onChanged(const TabSelection::TabSelectionChanged*) {}
};

TEST(NamedTabBar, NoNamesBuildNothingAndThreeBuildThreeTabs)
{
    Testing::MenuTestHost host;
    Testing::MenuLayout menu(kBar, "Bar");
    Event::ConnectionManager connections;
    TabOwner owner;
    TabSelection tabs;
    constexpr const char* kNames[] = {"Audio", "Graphics", "Input"};
    Event::ConnectionHandle out;
    EXPECT_EQ(&tabs.buildNamedTabBar(out, menu.layout(), "Bar/Bar", kNames, 0, &TabOwner::onChanged, &owner,
                                     connections),
              &out);
    EXPECT_FALSE(out);
    EXPECT_EQ(tabs.mTabs.getCount(), 0u);
    tabs.buildNamedTabBar(out, menu.layout(), "Bar/Bar", kNames, 3, &TabOwner::onChanged, &owner, connections);
    EXPECT_TRUE(out);
    ASSERT_EQ(tabs.mTabs.getCount(), 3u);
    EXPECT_STREQ(tabs.mTabs[2]->getText(), "Input");
}

} // namespace
} // namespace Vornak::dov
