// CEGUI window events reaching owners through event connections, over CEGUI's null renderer.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include <CEGUI/CEGUI.h>

#include "base/ConnectionManager.h"
#include "game/gui/CEGUIEventWrapper.h"
#include "game/gui/Window.h"
#include "game/gui/tests/GuiLayerFixture.h"

namespace Vornak::Gui {
namespace {

// A menu's owner: it counts what reached it and keeps its connections as owners do.
struct Owner {
    bool onClicked(const CEGUI::EventArgs* args)
    {
        ++mClicks;
        mLastWindow = static_cast<const CEGUI::WindowEventArgs*>(args)->window;
        // What the owner answers plays no part in what CEGUI is told.
        return false;
    }
    void onClickedRelease(const CEGUI::EventArgs*)
    {
        ++mClicks;
        mConnections.release();
    }

    int mClicks = 0;
    const CEGUI::Window* mLastWindow = nullptr;
    Event::ConnectionManager mConnections;
};

class CEGUIEventWrapperTest : public ::testing::Test {
protected:
    CEGUIEventWrapperTest()
        : mButton(CEGUI::WindowManager::getSingleton().createWindow("CEGUI/PushButton", "BridgeButton")),
          mWrapper(mButton, "BridgeButton")
    {
        mButton->setArea(CEGUI::URect({0.0f, 100.0f}, {0.0f, 100.0f}, {0.0f, 300.0f}, {0.0f, 200.0f}));
        Testing::guiRoot().addChild(mButton);
    }
    ~CEGUIEventWrapperTest() override
    {
        if (mButton)
            CEGUI::WindowManager::getSingleton().destroyWindow(mButton);
        CEGUIEventWrapper::releaseRetired();
    }

    // A press and release over the button, as the message hook injects them; each click lands
    // apart from the last, so CEGUI never takes two for a double click.
    void click()
    {
        CEGUI::GUIContext& context = CEGUI::System::getSingleton().getDefaultGUIContext();
        mClickX = mClickX == 150.0f ? 250.0f : 150.0f;
        context.injectMousePosition(mClickX, 150.0f);
        context.injectMouseButtonDown(CEGUI::LeftButton);
        context.injectMouseButtonUp(CEGUI::LeftButton);
    }
    // How many subscribers counted the event as handled.
    unsigned fireClicked()
    {
        CEGUI::WindowEventArgs args(mButton);
        mButton->fireEvent(CEGUI::PushButton::EventClicked, args);
        return args.handled;
    }
    // The clicks each owner has counted.
    using Counts = std::vector<int>;
    static Counts clicksOf(std::initializer_list<const Owner*> owners)
    {
        Counts counts;
        for (const Owner* owner : owners)
            counts.push_back(owner->mClicks);
        return counts;
    }
    template <typename Handler>
    void subscribe(Owner& owner, Handler handler)
    {
        owner.mConnections.add(subscribeEvent(mWrapper, CEGUI::PushButton::EventClicked, handler, &owner));
    }
    // Two owners subscribed in turn: a click reaches each once, and a fired "Clicked" counts both
    // subscriptions as handling it.
    template <typename FirstHandler, typename SecondHandler>
    void subscribeBothAndDeliver(Owner& first, FirstHandler firstHandler, Owner& second, SecondHandler secondHandler)
    {
        subscribe(first, firstHandler);
        subscribe(second, secondHandler);
        click();
        EXPECT_EQ(clicksOf({&first, &second}), Counts({1, 1}));
        EXPECT_EQ(fireClicked(), 2u);
    }

    CEGUI::Window* mButton;
    Window mWrapper;
    float mClickX = 150.0f;
};

TEST_F(CEGUIEventWrapperTest, AClickReachesTheOwnersMemberFunctionAndCountsAsHandled)
{
    Owner owner;
    subscribe(owner, &Owner::onClicked);
    ASSERT_EQ(owner.mConnections.getCount(), 1u);
    click();
    EXPECT_EQ(owner.mClicks, 1);
    EXPECT_EQ(owner.mLastWindow, mButton);
    // The owner's handler answered false; the subscription still reports the event handled.
    EXPECT_EQ(fireClicked(), 1u);
    EXPECT_EQ(owner.mClicks, 2);
}

TEST_F(CEGUIEventWrapperTest, ReleasingOneOwnerLeavesTheOtherAndTakesItsSubscriptionOffTheWindow)
{
    Owner first;
    Owner second;
    subscribeBothAndDeliver(first, &Owner::onClicked, second, &Owner::onClicked);

    first.mConnections.release();
    click();
    EXPECT_EQ(clicksOf({&first, &second}), Counts({2, 3}));
    // Only the second owner's subscription is left on the window's event.
    EXPECT_EQ(fireClicked(), 1u);

    second.mConnections.release();
    click();
    EXPECT_EQ(fireClicked(), 0u);
    EXPECT_EQ(clicksOf({&first, &second}), Counts({2, 4}));
}

TEST_F(CEGUIEventWrapperTest, RefusedSubscriptionsLeaveNothingOnTheWindow)
{
    Owner owner;
    // A dispatcher that could not be allocated, and a wrapper without a window.
    EXPECT_FALSE(connectWindowEvent(mButton, CEGUI::PushButton::EventClicked, nullptr));
    const Event::ConnectionHandle none =
        subscribeEvent(Window(), CEGUI::PushButton::EventClicked, &Owner::onClicked, &owner);
    EXPECT_TRUE(isEmptyHandle(none));
    EXPECT_EQ(fireClicked(), 0u);
    EXPECT_EQ(owner.mClicks, 0);
}

TEST_F(CEGUIEventWrapperTest, AnOwnerMayReleaseItsConnectionsFromItsOwnHandler)
{
    Owner closing;
    Owner staying;
    subscribeBothAndDeliver(staying, &Owner::onClicked, closing, &Owner::onClickedRelease);
    // Until the next GUI step the released subscription delivers to nobody: the fired event
    // counted it as handled, but only the staying owner's count grew.
    EXPECT_EQ(clicksOf({&closing, &staying}), Counts({1, 2}));
    CEGUIEventWrapper::releaseRetired();
    EXPECT_EQ(fireClicked(), 1u);
    EXPECT_EQ(clicksOf({&closing, &staying}), Counts({1, 3}));
}

TEST_F(CEGUIEventWrapperTest, AConnectionOutlivingItsWindowIsReleasedSafely)
{
    Owner owner;
    subscribe(owner, &Owner::onClicked);
    CEGUI::WindowManager::getSingleton().destroyWindow(mButton);
    CEGUI::WindowManager::getSingleton().cleanDeadPool();
    mButton = nullptr;
    owner.mConnections.release();
    EXPECT_EQ(owner.mClicks, 0);
}

} // namespace
} // namespace Vornak::Gui
