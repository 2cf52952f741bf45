// A multi-column list with its two arrows: steps by arrow and by the scroll action, pages, the
// sounds and flashes of a real move, and the lists that cannot move.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <CEGUI/CEGUI.h>

#include "game/gui/Animation.h"
#include "game/gui/Window.h"
#include "game/input/DeviceEvent.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/widgets/GridControl.h"

namespace Vornak::dov {
namespace {

using Testing::clickAt;
using Testing::pointerAt;
using Testing::window;

// Clicks on the arrows and direct calls both drive one grid, and the results are read back from
// the list's own scrollbar, the arrow animations and the sounds the host has gathered. Taking the
// sounds also empties them, so each check covers only what happened since the previous one.
// Positions carry over within a test, which makes the order of its steps part of the expected
// numbers.
const std::string kGrid = window("MenuTests/List", "Grid", "{{0,100},{0,100},{0,500},{0,400}}") +
                          window("MenuTests/Button", "Up", "{{0,600},{0,100},{0,640},{0,140}}") +
                          window("MenuTests/Button", "Down", "{{0,600},{0,360},{0,640},{0,400}}");

// Members are built in declaration order and destroyed in reverse, so the host exists before the
// layout, and the grid goes before the connections and windows it was set up with.
class GridControlTest : public ::testing::Test {
protected:
    using Sounds = std::vector<int32_t>;

    GridControlTest()
    {
        // Parks the pointer outside all three windows, so no test begins with it over an arrow.
        pointerAt(1000.0f, 700.0f);
        mGrid.initialise(mMenu.layout(), "Menu/Grid", "Menu/Up", "Menu/Down", mConnections);
        // A document of 1000 in pages of 100, scrolled 10 at a step.
        list().setProperty("ForceVertScrollbar", "true");
        // With a page of 100 the furthest scroll position is 1000 - 100 = 900, the bottom used
        // throughout.
        scrollbar().setDocumentSize(1000.0f);
        scrollbar().setPageSize(100.0f);
        scrollbar().setStepSize(10.0f);
        scrollbar().setScrollPosition(0.0f);
    }
    // The cast is unchecked: the window type behind Menu/Grid must really be a multi-column list.
    CEGUI::MultiColumnList& list() { return *static_cast<CEGUI::MultiColumnList*>(mGrid.mList); }
    CEGUI::Scrollbar& scrollbar() { return *list().getVertScrollbar(); }
    float position() { return scrollbar().getScrollPosition(); }
    // Needed before any arrow click, because CEGUI sends no mouse input to hidden windows.
    void showArrows()
    {
        mGrid.mUpArrow.mWindow->show();
        mGrid.mDownArrow.mWindow->show();
    }
    void stopFlashes()
    {
        mGrid.mUpArrow.mAnimation->stop();
        mGrid.mDownArrow.mAnimation->stop();
    }

    Testing::MenuTestHost mHost;
    Testing::MenuLayout mMenu{kGrid};
    Event::ConnectionManager mConnections;
    GridControl mGrid;
};

TEST_F(GridControlTest, ArrowsStartHiddenAndStepTheListWithSoundAndFlashOnlyWhenItMoves)
{
    ASSERT_NE(mGrid.mUpArrow.mWindow, nullptr);
    EXPECT_FALSE(mGrid.mUpArrow.mWindow->getWindow()->isVisible());
    EXPECT_FALSE(mGrid.mDownArrow.mWindow->getWindow()->isVisible());
    // Speed is a multiplier in CEGUI: a definition one second long would play in 0.15 seconds.
    EXPECT_FLOAT_EQ(mGrid.mDownArrow.mAnimation->getSpeed(), 1.0f / 0.15f);
    showArrows();

    // The up arrow at the top moves nothing: no sound, no flash.
    clickAt(620.0f, 120.0f);
    EXPECT_EQ(position(), 0.0f);
    EXPECT_TRUE(mHost.takeSounds().empty());
    EXPECT_FALSE(mGrid.mUpArrow.mAnimation->isRunning());

    clickAt(620.0f, 380.0f);
    clickAt(620.0f, 380.0f);
    EXPECT_EQ(position(), 20.0f);
    EXPECT_EQ(mHost.takeSounds(), Sounds({5, 5}));
    EXPECT_TRUE(mGrid.mDownArrow.mAnimation->isRunning());
    EXPECT_FALSE(mGrid.mUpArrow.mAnimation->isRunning());
    clickAt(620.0f, 120.0f);
    EXPECT_EQ(position(), 10.0f);
    EXPECT_EQ(mHost.takeSounds(), Sounds({6}));
    EXPECT_TRUE(mGrid.mUpArrow.mAnimation->isRunning());

    // At the bottom the down arrow is silent.
    scrollbar().setScrollPosition(900.0f);
    // A flash from the clicks above may still be running and would hide whether this click started
    // one.
    stopFlashes();
    clickAt(620.0f, 380.0f);
    EXPECT_EQ(position(), 900.0f);
    EXPECT_TRUE(mHost.takeSounds().empty());
    EXPECT_FALSE(mGrid.mDownArrow.mAnimation->isRunning());
}

TEST_F(GridControlTest, TheScrollActionStepsUpForPositiveValuesAndDownForNegativeOnes)
{
    // The rows share this start: 50 to 40, to 30, back to 40, then no move. A value of 0.25 still
    // moves a full step of 10, as only the sign counts.
    scrollbar().setScrollPosition(50.0f);
    const struct {
        float value;
        float position;
        Sounds sounds;
    } cases[] = {{1.0f, 40.0f, {6}}, {0.25f, 30.0f, {6}}, {-1.0f, 40.0f, {5}}, {0.0f, 40.0f, {}}};
    for (const auto& c : cases) {
        const Input::DeviceEvent scroll{c.value, nullptr};
        mGrid.onScrollAction(&scroll);
        EXPECT_EQ(position(), c.position) << c.value;
        EXPECT_EQ(mHost.takeSounds(), c.sounds) << c.value;
    }
}

// Pages move by the scrollbar's page with the page sounds, and stop silent at either end.
TEST_F(GridControlTest, PagesMoveAWholePageWithTheirOwnSoundsUntilAnEnd)
{
    // From 150 a page up gives 50, and the next is cut short at 0 but still counts as a move.
    // Later, 20 pages from 100 would reach 2100 and stop at 900.
    scrollbar().setScrollPosition(150.0f);
    const struct {
        float pages;
        bool moved;
        float position;
        Sounds sounds;
    } cases[] = {{-1.0f, true, 50.0f, {47}}, {-1.0f, true, 0.0f, {47}}, {-1.0f, false, 0.0f, {}},
                 {1.0f, true, 100.0f, {48}}, {20.0f, true, 900.0f, {48}}, {1.0f, false, 900.0f, {}}};
    for (const auto& c : cases) {
        EXPECT_EQ(mGrid.scrollPages(c.pages), c.moved) << c.position;
        EXPECT_EQ(position(), c.position);
        EXPECT_EQ(mHost.takeSounds(), c.sounds) << c.position;
    }
}

TEST_F(GridControlTest, AListThatCannotScrollDoesNotMove)
{
    // Points downward, since from position 0 an upward step would stay put even on a list that can
    // scroll.
    const Input::DeviceEvent down{-1.0f, nullptr};
    // A document no larger than its page.
    scrollbar().setDocumentSize(100.0f);
    mGrid.onScrollAction(&down);
    EXPECT_EQ(position(), 0.0f);
    // A hidden scrollbar.
    scrollbar().setDocumentSize(1000.0f);
    scrollbar().hide();
    mGrid.onScrollAction(&down);
    EXPECT_EQ(position(), 0.0f);
    // Covers both attempts, as sounds pile up until taken.
    EXPECT_TRUE(mHost.takeSounds().empty());
}

TEST_F(GridControlTest, AGridWithoutArrowNamesHasNoArrowsAndStillScrolls)
{
    // A separate manager, so the count below excludes the fixture grid's connections.
    Event::ConnectionManager connections;
    GridControl bare;
    bare.initialise(mMenu.layout(), "Menu/Grid", nullptr, nullptr, connections);
    EXPECT_EQ(bare.mUpArrow.mWindow, nullptr);
    EXPECT_EQ(bare.mUpArrow.mAnimation, nullptr);
    EXPECT_EQ(bare.mDownArrow.mWindow, nullptr);
    EXPECT_EQ(connections.getCount(), 0u);
    // Positive steps go down here, the opposite of the scroll action's sign. Both grids share one
    // list window, so position() sees this move.
    EXPECT_TRUE(bare.scrollSteps(1.0f));
    EXPECT_EQ(position(), 10.0f);
    EXPECT_EQ(mHost.takeSounds(), Sounds({5}));
}

} // namespace
} // namespace Vornak::dov
