// A button array of four entries with its owner's arrow: hovers by pointer and by navigation,
// clicks, confirms, the arrow's moves and fades, and repeated set-ups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <CEGUI/CEGUI.h>

#include "game/gui/Animation.h"
#include "game/gui/GameButton.h"
#include "game/gui/Window.h"
#include "game/input/DeviceEvent.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/widgets/ButtonArray.h"
#include "game/menus/widgets/MenuArrow.h"

namespace Vornak::dov {
namespace {

using Testing::clickAt;
using Testing::pointerAt;
using Testing::property;
using Testing::window;

// Entry i spans x 200-400 and y 100 + 60 i to 140 + 60 i; the arrow starts hidden, 50 pixels
// left of and 10 above the first entry's left edge middle.
std::string entries()
{
    std::string text;
    for (int i = 0; i < 4; ++i) {
        const int top = 100 + 60 * i;
        text += window("MenuTests/Button", "Entry" + std::to_string(i),
                       "{{0,200},{0," + std::to_string(top) + "},{0,400},{0," + std::to_string(top + 40) + "}}");
    }
    // The list sits at the origin, so the entries' offsets are also the pixels the tests point at.
    // The arrow is a sibling of the list, not a child, and an alpha of 0 hides it.
    return window("DefaultWindow", "List", "{{0,0},{0,0},{0,640},{0,720}}", text) +
           window("DefaultWindow", "Arrow", "{{0,150},{0,110},{0,180},{0,130}}", property("Alpha", "0"));
}

// The order matters: a name's place here is the index its entry reports in events.
constexpr const char* kNames[4] = {"Menu/List/Entry0", "Menu/List/Entry1", "Menu/List/Entry2", "Menu/List/Entry3"};

struct Owner {
    // The event is copied, so the log does not depend on how long the sender keeps it.
    void onPressed(const ButtonEvent* event) { presses.push_back(*event); }
    void onHovered(const ButtonArrayHoveredEvent* event)
    {
        // One text for each change, such as "2 off" then "0 on", lets a test check the order of
        // leaving and arriving as well as the entries.
        hovers.push_back(std::to_string(event->mIndex) + (event->mHovered ? " on" : " off"));
    }
    // Empties the log as it returns it, so each expectation sees only the changes since the last
    // call.
    std::vector<std::string> takeHovers() { return std::exchange(hovers, {}); }

    std::vector<ButtonEvent> presses;
    std::vector<std::string> hovers;
    Event::ConnectionManager connections;
};

// A set-up array with its arrow and a listening owner. Members are constructed in the order of
// their declaration, so the host must stay ahead of the user it adds, and the layout ahead of the
// array that is set up on it.
class ButtonArrayTest : public ::testing::Test {
protected:
    using Lines = std::vector<std::string>;
    using Sounds = std::vector<int32_t>;

    ButtonArrayTest()
    {
        // Parked to the right of the entries, which end at x 400, so that no entry is hovered
        // before a test asks for it.
        pointerAt(1000.0f, 700.0f);
        mArray.initialise(mMenu.layout(), kNames, &Owner::onPressed, &mOwner, mOwner.connections);
        mOwner.connections.add(mArray.mHovered.connect(&Owner::onHovered, &mOwner));
        // Needs the array set up first, since mWindows is filled there. Entry 0 is the reference
        // for the arrow's offset: 50 pixels left of its edge and 10 below its top, which the arrow
        // keeps at the other entries.
        EXPECT_EQ(mArrow.setUp(mMenu.layout().getWindow("Menu/Arrow"), mArray.mWindows[0]), Plinth::PE_OK);
        mArray.mHighlight = &mArrow;
    }

    Gui::GameButton& entry(int index) { return *static_cast<Gui::GameButton*>(mArray.mWindows[index]->getWindow()); }
    // The look of the buttons themselves, checked apart from the events the array sends, since the
    // two could disagree.
    std::vector<bool> hoverLooks()
    {
        std::vector<bool> looks;
        for (int i = 0; i < 4; ++i)
            looks.push_back(entry(i).isHovering());
        return looks;
    }
    CEGUI::Vector2f arrowPosition() { return mArrow.mWindow->getWindow()->getUnclippedOuterRect().get().getPosition(); }
    // The middle of an entry: entry 2 spans y 220 to 260, so the pointer goes to y 240.
    static void pointAtEntry(int index) { pointerAt(300.0f, 120.0f + 60.0f * float(index)); }

    Testing::MenuTestHost mHost;
    Input::InputOwner& mPadZero = mHost.addUser(0);
    Testing::MenuLayout mMenu{entries()};
    ButtonArray<4> mArray;
    MenuArrow mArrow;
    Owner mOwner;
};

TEST_F(ButtonArrayTest, ConfirmingBeforeAnyHoverConfirmsTheFirstEntryForTheEventsUser)
{
    Input::InputOwner& padThree = mHost.addUser(3);
    // The event carries the pad of user 3 while user 0 has joined too, so the press shows whose
    // user is passed on.
    const Input::DeviceEvent confirm{1.0f, &padThree};
    mArray.onInputAction(&confirm);
    ASSERT_EQ(mOwner.presses.size(), 1u);
    EXPECT_EQ(mOwner.presses[0].mIndex, 0u);
    EXPECT_EQ(mOwner.presses[0].mUser, &padThree);
    EXPECT_TRUE(mHost.takeSounds().empty());
}

TEST_F(ButtonArrayTest, ThePointerMovesTheArrowFadingItInOnceAndTheLastHoverStaysConfirmed)
{
    pointAtEntry(2);
    EXPECT_EQ(mOwner.takeHovers(), Lines({"2 on"}));
    // The hidden arrow fades in with its own sound after the entry's.
    EXPECT_EQ(mHost.takeSounds(), Sounds({14, 6}));
    // Entry 2 lies 120 pixels below entry 0, so the arrow goes from y 110 to 230 and keeps its x.
    EXPECT_EQ(arrowPosition(), CEGUI::Vector2f(150.0f, 230.0f));
    EXPECT_TRUE(mArrow.mFadeIn->isRunning());
    EXPECT_TRUE(mArrow.mPulse->isRunning());
    // Lets the fade-in end, which the alpha of 1 expected below relies on.
    Testing::stepGui(0.5f);

    pointAtEntry(0);
    EXPECT_EQ(mOwner.takeHovers(), Lines({"2 off", "0 on"}));
    EXPECT_EQ(mHost.takeSounds(), Sounds({6}));
    EXPECT_EQ(arrowPosition(), CEGUI::Vector2f(150.0f, 110.0f));
    // Leaving entry 2 is told before entry 0 is reached, but within one pointer move the arrow
    // must not be left fading out.
    EXPECT_FALSE(mArrow.mFadeOut->isRunning());
    EXPECT_EQ(mArrow.mWindow->alpha(), 1.0f);

    // Off every entry: the arrow fades out and stops pulsing, and the confirm still takes entry 0.
    pointerAt(1000.0f, 700.0f);
    EXPECT_EQ(mOwner.takeHovers(), Lines({"0 off"}));
    EXPECT_TRUE(mArrow.mFadeOut->isRunning());
    EXPECT_FALSE(mArrow.mPulse->isRunning());
    // Leaving the list ends the hover but not the memory of it: the confirm goes to the last entry
    // hovered, here entry 0.
    const Input::DeviceEvent confirm{1.0f, &mPadZero};
    mArray.onInputAction(&confirm);
    ASSERT_EQ(mOwner.presses.size(), 1u);
    EXPECT_EQ(mOwner.presses[0].mIndex, 0u);
    EXPECT_TRUE(mHost.takeSounds().empty());
}

TEST_F(ButtonArrayTest, NavigationAndPointerKeepOneHoveredEntry)
{
    // Setting the hover without moving the pointer is how these tests navigate.
    entry(0).setHovering(true);
    EXPECT_EQ(mHost.takeSounds(), Sounds({14, 6}));
    Testing::stepGui(1.0f);
    entry(2).setHovering(true);
    EXPECT_EQ(hoverLooks(), std::vector<bool>({false, false, true, false}));
    // The first text belongs to the earlier hover of entry 0, as the log was not emptied in
    // between.
    EXPECT_EQ(mOwner.takeHovers(), Lines({"0 on", "0 off", "2 on"}));
    // The shown arrow moves on without fading again.
    EXPECT_EQ(mHost.takeSounds(), Sounds({6}));
    EXPECT_EQ(arrowPosition(), CEGUI::Vector2f(150.0f, 230.0f));

    // The pointer takes entry 1 while navigation holds entry 2: the arrow arrives and stays.
    pointAtEntry(1);
    EXPECT_EQ(hoverLooks(), std::vector<bool>({false, true, false, false}));
    EXPECT_EQ(mOwner.takeHovers(), Lines({"2 off", "1 on"}));
    EXPECT_EQ(arrowPosition(), CEGUI::Vector2f(150.0f, 170.0f));
    // Entry 2 loses its hover in the same move in which entry 1 gains one. A fade-out started by
    // the loss would hide the arrow at its new place.
    EXPECT_FALSE(mArrow.mFadeOut->isRunning());
    EXPECT_TRUE(mArrow.mPulse->isRunning());
    EXPECT_EQ(mArray.mHoveredIndex, 1u);
}

TEST_F(ButtonArrayTest, AClickReportsTheClickedEntryAndTheClickUser)
{
    // With both users present the clicks are credited to pad 0, and only once that pad is no
    // longer joined to the keyboard and mouse.
    Input::InputOwner& keyboard = mHost.addUser(Input::InputOwner::kKeyboardAndMouse);
    // Entry 3 spans y 280 to 320. The same point is clicked twice because a quick second click
    // must count as a press of its own.
    clickAt(300.0f, 300.0f);
    clickAt(300.0f, 300.0f);
    clickAt(300.0f, 120.0f);
    ASSERT_EQ(mOwner.presses.size(), 3u);
    for (const auto& [press, index] : {std::pair{mOwner.presses[0], 3u}, {mOwner.presses[1], 3u},
                                       {mOwner.presses[2], 0u}}) {
        EXPECT_EQ(press.mIndex, index);
        EXPECT_EQ(press.mUser, &mPadZero);
    }
    mPadZero.mJoined = false;
    clickAt(300.0f, 180.0f);
    EXPECT_EQ(mOwner.presses.back().mUser, &keyboard);
}

TEST_F(ButtonArrayTest, AResizedDisplayPutsTheArrowBackAtTheHoveredEntryWithoutFadeOrSound)
{
    entry(3).setHovering(true);
    Testing::stepGui(1.0f);
    mHost.takeSounds();
    // Moved behind the array's back, so that only the resize event can bring the arrow along. From
    // the new corner at 260, 500 the usual offset gives 260 - 50 = 210 and 500 + 10 = 510.
    mArray.mWindows[3]->getWindow()->setPosition(CEGUI::UVector2({0.0f, 260.0f}, {0.0f, 500.0f}));
    // Stopped by hand, so that a running pulse afterwards must have been started by the resize.
    mArrow.mPulse->stop();
    mHost.mDisplayResized.raise(true);
    EXPECT_EQ(arrowPosition(), CEGUI::Vector2f(210.0f, 510.0f));
    EXPECT_TRUE(mArrow.mPulse->isRunning());
    EXPECT_FALSE(mArrow.mFadeIn->isRunning());
    EXPECT_TRUE(mHost.takeSounds().empty());
}

TEST_F(ButtonArrayTest, SettingUpAgainLeavesOneOwnerConnectionAndOnePerWindowEvent)
{
    const uint32_t before = mOwner.connections.getCount();
    // Three window events per entry, the owner's handler and the test's hover listener.
    EXPECT_EQ(before, 4u * 3u + 2u);
    // The same manager must still hold 14 connections after this. A doubled one would also show
    // below, as two presses for one click or as "2 on" told twice.
    mArray.initialise(mMenu.layout(), kNames, &Owner::onPressed, &mOwner, mOwner.connections);
    EXPECT_EQ(mOwner.connections.getCount(), before);
    clickAt(300.0f, 240.0f);
    EXPECT_EQ(mOwner.presses.size(), 1u);
    EXPECT_EQ(mOwner.takeHovers(), Lines({"2 on"}));
    pointAtEntry(3);
    EXPECT_EQ(mOwner.takeHovers(), Lines({"2 off", "3 on"}));
}

TEST_F(ButtonArrayTest, AMissingEntryIsReportedAndTheOthersStillAnswer)
{
    Gui::Testing::ErrorSink errors;
    constexpr const char* kWithGap[2] = {"Menu/List/Entry0", "Menu/List/Gone"};
    // Shares entry 0 with the fixture's array but has its own owner, so only this pair's presses
    // are counted here. Its mHighlight is not set.
    ButtonArray<2> pair;
    Owner owner;
    pair.initialise(mMenu.layout(), kWithGap, &Owner::onPressed, &owner, owner.connections);
    EXPECT_EQ(errors.count("Window Menu/List/Gone could not be found"), 1u);
    // The missing entry keeps its slot as null, so the entries around it keep their indices.
    EXPECT_EQ(pair.mWindows[1], nullptr);
    clickAt(300.0f, 120.0f);
    ASSERT_EQ(owner.presses.size(), 1u);
    EXPECT_EQ(owner.presses[0].mIndex, 0u);
    // A set-up without an arrow leaves the display event harmless.
    mHost.mDisplayResized.raise(true);
}

} // namespace
} // namespace Vornak::dov
