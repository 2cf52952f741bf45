// Glowing, image and repeating buttons: the glow's parameters, clicks and input actions, the
// selected state, repeated set-ups, and holding by mouse and by axis.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <CEGUI/CEGUI.h>

#include "base/PendingDispatchQueue.h"
#include "base/TimedParam.h"
#include "engine/core/world/PCluster.h"
#include "game/SimulationComponent.h"
#include "game/gui/GameButton.h"
#include "game/gui/Window.h"
#include "game/input/InputComponent.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/widgets/ImageButton.h"
#include "game/menus/widgets/RepeatingInputImageButton.h"
#include "game/testsupport/InputTestWorld.h"

namespace Vornak::dov {
namespace {

using Testing::clickAt;
using Testing::pointerAt;
using Testing::property;
using Testing::window;

// A plain button at x 100-200, one naming a hover effect that no cluster registered at x 300-400,
// and a plain window that is no game button at x 500-600; all at y 100-140.
const std::string kButtons = window("MenuTests/Button", "Plain", "{{0,100},{0,100},{0,200},{0,140}}") +
                             window("MenuTests/GlowButton", "Glow", "{{0,300},{0,100},{0,400},{0,140}}",
                                    property("HoverRenderEffect", "ButtonGlow")) +
                             window("MenuTests/Panel", "Panel", "{{0,500},{0,100},{0,600},{0,140}}");

struct Owner {
    void onPressed(const ButtonEvent* event) { users.push_back(event->mUser); }
    void onHeld(const RepeatingInputImageButtonEvent* event)
    {
        values.push_back("held " + std::to_string(event->mValue));
    }
    void onReleased(const RepeatingInputImageButtonEvent* event)
    {
        values.push_back("released " + std::to_string(event->mValue));
        users.push_back(event->mUser);
    }
    std::vector<std::string> takeValues() { return std::exchange(values, {}); }

    std::vector<const Input::InputOwner*> users;
    std::vector<std::string> values;
    Event::ConnectionManager connections;
};

class ImageButtonTest : public ::testing::Test {
protected:
    using Lines = std::vector<std::string>;

    ImageButtonTest() { pointerAt(1000.0f, 700.0f); }
    Gui::Window* get(const char* name) { return mMenu.layout().getWindow(name); }
    void setUp(ImageButton& button, const char* name, bool connectAgain = false, bool selected = false)
    {
        button.initialise(get(name), mOwner.connections, &Owner::onPressed, &mOwner, connectAgain, selected);
    }
    static void rightClickAt(float x, float y)
    {
        CEGUI::GUIContext& context = CEGUI::System::getSingleton().getDefaultGUIContext();
        context.injectMousePosition(x, y);
        context.injectMouseButtonDown(CEGUI::RightButton);
        context.injectMouseButtonUp(CEGUI::RightButton);
    }

    Testing::MenuTestHost mHost;
    Input::InputOwner& mUser = mHost.addUser(0);
    Testing::MenuLayout mMenu{kButtons};
    Owner mOwner;
};

TEST_F(ImageButtonTest, TheGlowScalesWithTheDisplayAndStaysOffWithoutAnEffect)
{
    ImageButton glow;
    setUp(glow, "Menu/Glow");
    ASSERT_NE(glow.mGlowRadius, nullptr);
    ASSERT_NE(glow.mGlowBoost, nullptr);
    // The null renderer's display is 1280 pixels wide.
    EXPECT_FLOAT_EQ(glow.mGlowRadius->mOffset, 7.0f);
    EXPECT_FLOAT_EQ(glow.mGlowRadius->mAmplitude, 2.8f);
    EXPECT_FLOAT_EQ(glow.mGlowRadius->mPeriod_s, 2.0f);
    EXPECT_FLOAT_EQ(glow.mGlowBoost->mOffset, 1.8f);
    EXPECT_FLOAT_EQ(glow.mGlowBoost->mAmplitude, 0.3f);
    EXPECT_FLOAT_EQ(glow.mGlowBoost->mPeriod_s, 2.0f);
    EXPECT_FALSE(glow.mGlowRadius->mEnabled);

    // An effect name that nothing registered is reported by the layer and gives no glow; a button
    // without the property does not look for one.
    Gui::Testing::ErrorSink errors;
    pointerAt(350.0f, 120.0f);
    EXPECT_EQ(errors.count("Failed to find UI Shader effect ButtonGlow"), 1u);
    EXPECT_FALSE(glow.mGlowRadius->mEnabled);
    ImageButton plain;
    setUp(plain, "Menu/Plain");
    pointerAt(150.0f, 120.0f);
    EXPECT_EQ(errors.count("Failed to find UI Shader effect"), 1u);

    // A second set-up replaces the parameters in the host's cluster: the two buttons hold four.
    setUp(glow, "Menu/Glow");
    EXPECT_NE(glow.mGlowRadius, nullptr);
    uint32_t parameters = 0;
    for (Game::ClusterObjectIterator<TimedParam> parameter(*mHost.getObjectCluster()); parameter; parameter.next())
        ++parameters;
    EXPECT_EQ(parameters, 4u);
}

TEST_F(ImageButtonTest, OnlyALeftClickTellsTheOwnerAndTheSelectedStateIsWrittenQuietly)
{
    ImageButton button;
    setUp(button, "Menu/Plain", false, true);
    EXPECT_TRUE(static_cast<Gui::GameButton*>(get("Menu/Plain")->getWindow())->isSelected());
    rightClickAt(150.0f, 120.0f);
    EXPECT_TRUE(mOwner.users.empty());
    clickAt(150.0f, 120.0f);
    EXPECT_EQ(mOwner.users, std::vector<const Input::InputOwner*>({&mUser}));
    EXPECT_TRUE(mHost.takeSounds().empty());

    // A window that is no game button has no selected state and still clicks.
    Owner other;
    ImageButton panel;
    panel.initialise(get("Menu/Panel"), other.connections, &Owner::onPressed, &other, false, true);
    clickAt(550.0f, 120.0f);
    EXPECT_EQ(other.users.size(), 1u);
}

TEST_F(ImageButtonTest, SettingUpAgainKeepsOneClickConnectionAndConnectAgainDoublesTheOwner)
{
    const struct {
        bool connectAgain;
        size_t callsPerClick;
    } cases[] = {{false, 1}, {true, 2}};
    for (const auto& c : cases) {
        Owner owner;
        ImageButton button;
        button.initialise(get("Menu/Plain"), owner.connections, &Owner::onPressed, &owner, c.connectAgain, false);
        button.initialise(get("Menu/Plain"), owner.connections, &Owner::onPressed, &owner, c.connectAgain, false);
        clickAt(150.0f, 120.0f);
        EXPECT_EQ(owner.users.size(), c.callsPerClick) << c.connectAgain;
    }
}

// An input component over the input test world, with pad 0 joined: the keyboard is its user's.
class ImageButtonInputTest : public ImageButtonTest {
protected:
    ImageButtonInputTest()
    {
        mWorld.joinPads({0});
        mInput.setRouter(&mWorld.router());
    }

    Input::Testing::InputTestWorld mWorld;
    Game::InputComponent mInput;
};

TEST_F(ImageButtonInputTest, ABoundActionPressesOnceForItsUserAfterARebind)
{
    ImageButton button;
    setUp(button, "Menu/Plain");
    ASSERT_EQ(button.bindInputAction(mInput, "NAVPROC"), Plinth::PE_OK);
    ASSERT_EQ(button.bindInputAction(mInput, "NAVPROC", mWorld.userOfPad(0)), Plinth::PE_OK);
    mWorld.mDevices.pressKey("Key_Enter");
    mWorld.frame();
    EXPECT_EQ(mOwner.users, std::vector<const Input::InputOwner*>({mWorld.userOfPad(0)}));
    // Without a router the binding fails and keeps nothing.
    Game::InputComponent unrouted;
    EXPECT_EQ(button.bindInputAction(unrouted, "NAVPROC"), Plinth::PE_NOT_INITIALISED);
}

TEST_F(ImageButtonInputTest, AnAxisHoldsTheButtonOnItsSideOnlyAndReleasesIt)
{
    RepeatingInputImageButton plus;
    RepeatingInputImageButton minus;
    plus.initialise(get("Menu/Plain"), mOwner.connections, &Owner::onHeld, &Owner::onReleased, &mOwner, true, false);
    // The owner's pair is connected once per manager unless asked again.
    minus.initialise(get("Menu/Glow"), mOwner.connections, &Owner::onHeld, &Owner::onReleased, &mOwner, false, true);
    ASSERT_EQ(plus.bindInputAxis(mInput, "NAVLR"), Plinth::PE_OK);
    ASSERT_EQ(plus.bindInputAxis(mInput, "NAVLR"), Plinth::PE_OK);
    mWorld.mDevices.pressKey("Key_Right");
    mWorld.frame();
    mWorld.frame();
    mWorld.mDevices.pressKey("Key_Right", false);
    mWorld.frame();
    EXPECT_EQ(mOwner.takeValues(), Lines({"held 1.000000", "held 1.000000", "released 0.000000"}));

    ASSERT_EQ(minus.bindInputAxis(mInput, "NAVLR"), Plinth::PE_OK);
    const Input::DeviceEvent right{0.5f, &mUser};
    const Input::DeviceEvent left{-0.5f, &mUser};
    for (RepeatingInputImageButton* button : {&plus, &minus}) {
        button->onAxisValue(&right);
        button->onAxisValue(&left);
    }
    EXPECT_EQ(mOwner.takeValues(), Lines({"held 0.500000", "held -0.500000"}));
}

TEST_F(ImageButtonTest, TheMouseHoldsOnEveryUpdateUntilReleasedOrLeft)
{
    Plinth::PCluster cluster;
    Event::PendingDispatchQueue queue;
    Game::SimulationComponent pacer;
    pacer.attachLogic(cluster, &queue);
    pacer.activateSimulation();

    RepeatingInputImageButton minus;
    minus.initialise(get("Menu/Plain"), mOwner.connections, &Owner::onHeld, &Owner::onReleased, &mOwner, false,
                     false);
    // Without an update source a press is ignored.
    CEGUI::GUIContext& context = CEGUI::System::getSingleton().getDefaultGUIContext();
    pointerAt(150.0f, 120.0f);
    context.injectMouseButtonDown(CEGUI::LeftButton);
    pacer.tickTimers(1.0f / 60.0f);
    context.injectMouseButtonUp(CEGUI::LeftButton);
    EXPECT_EQ(mOwner.takeValues(), Lines({"released 0.000000"}));

    // The updates pace it from the one after the press (a new tick subscription joins at the end of
    // the update after it was made).
    minus.mUpdateSource = &pacer;
    context.injectMouseButtonDown(CEGUI::LeftButton);
    for (int step = 0; step < 4; ++step)
        pacer.tickTimers(1.0f / 60.0f);
    context.injectMouseButtonUp(CEGUI::LeftButton);
    pacer.tickTimers(1.0f / 60.0f);
    EXPECT_EQ(mOwner.takeValues(), Lines({"held -1.000000", "held -1.000000", "held -1.000000", "released 0.000000"}));

    // Dragging off the window with the button down ends it as a release does.
    context.injectMouseButtonDown(CEGUI::LeftButton);
    pacer.tickTimers(1.0f / 60.0f);
    pacer.tickTimers(1.0f / 60.0f);
    pointerAt(150.0f, 400.0f);
    EXPECT_EQ(mOwner.takeValues(), Lines({"held -1.000000", "released 0.000000"}));
    pacer.tickTimers(1.0f / 60.0f);
    context.injectMouseButtonUp(CEGUI::LeftButton);
    EXPECT_EQ(mOwner.takeValues(), Lines({"released 0.000000"}));
    EXPECT_EQ(mOwner.users.back(), &mUser);
}

} // namespace
} // namespace Vornak::dov
