// The prompt button: its glyph and colours by kind, presses by click and by input action, the
// sounds and push animation, and the connections a repeated set-up leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <CEGUI/BasicImage.h>
#include <CEGUI/CEGUI.h>

#include "game/gui/Animation.h"
#include "game/gui/Window.h"
#include "game/input/DeviceEvent.h"
#include "game/input/InputComponent.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/widgets/ButtonControl.h"

namespace Vornak::dov {
namespace {

using Testing::clickAt;
using Testing::window;

// The glyph button on a panel that a test may hide, and a second one without its glyph part.
const std::string kButtons =
    window("DefaultWindow", "Panel", "{{0,0},{0,0},{0,380},{0,720}}",
           window("MenuTests/Button", "Accept", "{{0,100},{0,100},{0,300},{0,150}}",
                  window("DefaultWindow", "__auto_buttonimage", "{{0,0},{0,0},{0,40},{0,40}}"))) +
    window("MenuTests/Button", "Bare", "{{0,400},{0,100},{0,600},{0,150}}");

// What a press told the owner.
struct Owner {
    void onPressed(const ButtonEvent* event)
    {
        users.push_back(event->mUser);
        indices.push_back(event->mIndex);
    }

    std::vector<const Input::InputOwner*> users;
    std::vector<uint32_t> indices;
    Event::ConnectionManager connections;
};

// One button set up on the Accept window, with glyph images for A and B only. The other kinds name
// images that do not exist, which is how the tests see what a missing glyph changes.
class ButtonControlTest : public ::testing::Test {
protected:
    ButtonControlTest()
    {
        // The sizes are picked for their ratios of width to height: 32 / 16 gives 2 for A and 20 /
        // 40 gives 0.5 for B.
        defineGlyph("ButtonA", 32.0f, 16.0f);
        defineGlyph("ButtonB", 20.0f, 40.0f);
    }
    // The image manager is a singleton that outlives the fixture, so images left in it would clash
    // with those the next test creates under the same names.
    ~ButtonControlTest() override
    {
        for (const char* name : {"Xbox360ControllerWidgets/ButtonA", "Xbox360ControllerWidgets/ButtonB"})
            CEGUI::ImageManager::getSingleton().destroy(name);
    }

    static void defineGlyph(const char* name, float width, float height)
    {
        auto& image = static_cast<CEGUI::BasicImage&>(CEGUI::ImageManager::getSingleton().create(
            "BasicImage", CEGUI::String("Xbox360ControllerWidgets/") + name));
        image.setArea(CEGUI::Rectf(0.0f, 0.0f, width, height));
    }
    // May be called again within a test: it sets up the same button with the same manager, and the
    // tables below rely on that to try one case after another.
    void setUpAccept(ControllerButton kind, bool ignoreWhileKeysHeld = false)
    {
        mButton.initialise(mMenu.layout(), "Menu/Panel/Accept", kind, true, mOwner.connections, &Owner::onPressed,
                           &mOwner, ignoreWhileKeysHeld);
    }
    std::string property(const char* name) { return mMenu.cegui("Menu/Panel/Accept")->getProperty(name).c_str(); }
    // Valid only after a set-up that found the glyph part, since mImageWindow is null without it.
    Gui::Animation* push() { return mButton.mImageWindow->getAnimation(ButtonControl::kPushAnimation); }

    Testing::MenuTestHost mHost;
    Testing::MenuLayout mMenu{kButtons};
    ButtonControl mButton;
    Owner mOwner;
};

TEST_F(ButtonControlTest, KindChoosesTheGlyphAndOnlyAIsBlueAndOnlyBRed)
{
    // Each value gives the four corners as alpha, red, green and blue. The top pair and the bottom
    // pair are equal, so the colour runs from bright at the top to dark at the bottom.
    constexpr const char* kBlue = "tl:FF1e74ef tr:FF1e74ef bl:FF0f0a55 br:FF0f0a55";
    constexpr const char* kRed = "tl:FFed250d tr:FFed250d bl:FF460101 br:FF460101";
    constexpr const char* kYellow = "tl:FFfcfa10 tr:FFfcfa10 bl:FF614c00 br:FF614c00";
    // The kind is a plain number so that the table can go beyond the named kinds: 10 and
    // 0xFFFFFFFF must give the bare prefix without a glyph name, and the yellow.
    const struct {
        uint32_t kind;
        const char* image;
        const char* colours;
        const char* aspect;
    } cases[] = {
        {0, "Xbox360ControllerWidgets/ButtonA", kBlue, "2"},
        {1, "Xbox360ControllerWidgets/ButtonB", kRed, "0.5"},
        {2, "Xbox360ControllerWidgets/ButtonY", kYellow, ""},
        {3, "Xbox360ControllerWidgets/ButtonX", kYellow, ""},
        {4, "Xbox360ControllerWidgets/ShoulderLeft", kYellow, ""},
        {7, "Xbox360ControllerWidgets/TriggerRight", kYellow, ""},
        {8, "Xbox360ControllerWidgets/ButtonBack", kYellow, ""},
        {9, "Xbox360ControllerWidgets/ThumbStickR", kYellow, ""},
        {10, "Xbox360ControllerWidgets/", kYellow, ""},
        {0xFFFFFFFF, "Xbox360ControllerWidgets/", kYellow, ""},
    };
    // The button is reused from case to case. Without clearing the ratio first, ButtonY would
    // still show the 0.5 that ButtonB left.
    for (const auto& c : cases) {
        // A glyph the imageset lacks leaves the ratio as it was.
        mMenu.cegui("Menu/Panel/Accept")->setProperty("IconAspectRatio", "");
        setUpAccept(ControllerButton(c.kind));
        EXPECT_EQ(property("ButtonImage"), c.image) << c.kind;
        EXPECT_EQ(property("BGColor"), c.colours) << c.kind;
        EXPECT_EQ(property("IconAspectRatio"), c.aspect) << c.kind;
    }
    mButton.setLabel("[colour='FFffd200']Accept");
    // The colour tag must reach the property as written, for the button's own text to interpret.
    EXPECT_EQ(property("ButtonLabel"), "[colour='FFffd200']Accept");
}

// A player on the keyboard sees the key cap of the action the prompt is bound to; a pad player,
// or an action without a cap, keeps the pad's glyph.
TEST_F(ButtonControlTest, ABoundPromptShowsTheActionsKeyCapToAPlayerOnTheKeyboard)
{
    auto& cap = static_cast<CEGUI::BasicImage&>(
        CEGUI::ImageManager::getSingleton().create("BasicImage", "KeyCaps/NAVPROC"));
    // A cap of 60 by 20 gives the ratio 3, which tells it apart from the 2 of ButtonA.
    cap.setArea(CEGUI::Rectf(0.0f, 0.0f, 60.0f, 20.0f));
    // The second case has a keyboard player but no cap image for its action, the third a cap but
    // no keyboard player; both fall back to the pad's glyph.
    const struct {
        bool keyboard;
        const char* action;
        const char* image;
        const char* aspect;
    } cases[] = {
        {true, "NAVPROC", "KeyCaps/NAVPROC", "3"},
        {true, "NAVBACK", "Xbox360ControllerWidgets/ButtonA", "2"},
        {false, "NAVPROC", "Xbox360ControllerWidgets/ButtonA", "2"},
    };
    Game::InputComponent input;
    for (const auto& c : cases) {
        // Set ahead of the binding, because the image is checked right after it with no event in
        // between.
        mHost.mKeyboardUsers = c.keyboard;
        // Puts the pad's glyph back, so that the cap shown in the first case cannot linger into
        // the second.
        setUpAccept(ControllerButton::A);
        mButton.bindInputAction(input, c.action, nullptr);
        EXPECT_EQ(property("ButtonImage"), c.image) << c.keyboard << " " << c.action;
        EXPECT_EQ(property("IconAspectRatio"), c.aspect) << c.keyboard << " " << c.action;
    }
    // The fixture's destructor removes only its two glyphs, so the cap has to go here.
    CEGUI::ImageManager::getSingleton().destroy("KeyCaps/NAVPROC");
}

TEST_F(ButtonControlTest, AClickPushesSoundsAndTellsTheOwnerWithTheClickUser)
{
    // The only user in this test, and so the one the click is credited to.
    Input::InputOwner& keyboard = mHost.addUser(Input::InputOwner::kKeyboardAndMouse);
    setUpAccept(ControllerButton::B);
    clickAt(150.0f, 120.0f);
    EXPECT_EQ(mOwner.users, (std::vector<const Input::InputOwner*>{&keyboard}));
    EXPECT_EQ(mOwner.indices, (std::vector<uint32_t>{0}));
    EXPECT_EQ(mHost.takeSounds(), (std::vector<int32_t>{3}));
    ASSERT_NE(push(), nullptr);
    EXPECT_TRUE(push()->isRunning());
    // The push lasts 0.15 s of GUI time.
    Testing::stepGui(0.1f);
    EXPECT_TRUE(push()->isRunning());
    // The two steps add up to 0.16 s, just past the push's 0.15 s.
    Testing::stepGui(0.06f);
    EXPECT_FALSE(push()->isRunning());

    // A click on a button whose parent is hidden raises nothing.
    mMenu.cegui("Menu/Panel")->hide();
    clickAt(150.0f, 120.0f);
    // CEGUI does not send a click to a hidden window, so calling the handler directly is what
    // tries the button's own check. The check has to take the parent into account, as only the
    // panel is hidden.
    mButton.onClicked(nullptr);
    EXPECT_EQ(mOwner.users.size(), 1u);
    EXPECT_TRUE(mHost.takeSounds().empty());
}

TEST_F(ButtonControlTest, QuickClicksAtOnePointAreEachAPress)
{
    setUpAccept(ControllerButton::A);
    CEGUI::GUIContext& context = CEGUI::System::getSingleton().getDefaultGUIContext();
    // Sets these clicks apart in time from any earlier one, so that the first counts as a single
    // click.
    context.injectTimePulse(1.0f);
    context.injectMousePosition(150.0f, 120.0f);
    // No GUI time passes between them: CEGUI would count the second and third as a double and a
    // triple click.
    for (int click = 0; click < 3; ++click) {
        context.injectMouseButtonDown(CEGUI::LeftButton);
        context.injectMouseButtonUp(CEGUI::LeftButton);
    }
    EXPECT_EQ(mOwner.users.size(), 3u);
    // Sound 0 is the one for A, played once for each press.
    EXPECT_EQ(mHost.takeSounds(), (std::vector<int32_t>{0, 0, 0}));
}

TEST_F(ButtonControlTest, PressSoundsByKindAndADisabledButtonOnlySoundsFour)
{
    // Sounds go by kind: 0 for A, 3 for B and 1 for the others tried here. A disabled button
    // sounds 4 in place of its own, and playSound silences either sound without stopping the push
    // of an enabled button.
    const struct {
        ControllerButton kind;
        bool disabled;
        bool playSound;
        std::vector<int32_t> sounds;
        bool animated;
    } cases[] = {
        {ControllerButton::A, false, true, {0}, true},
        {ControllerButton::B, false, true, {3}, true},
        {ControllerButton::X, false, true, {1}, true},
        {ControllerButton::ThumbStickR, false, true, {1}, true},
        {ControllerButton::A, false, false, {}, true},
        {ControllerButton::A, true, true, {4}, false},
        {ControllerButton::A, true, false, {}, false},
    };
    for (const auto& c : cases) {
        setUpAccept(c.kind);
        // No GUI time passes between the cases, so an earlier push could still be running.
        // Stopping it makes a running push the work of this press.
        push()->stop();
        // Only the panel is disabled. The button counts as disabled through its parent, and a
        // check of its own setting alone would miss that.
        mMenu.cegui("Menu/Panel")->setEnabled(!c.disabled);
        mButton.press(c.playSound);
        EXPECT_EQ(mHost.takeSounds(), c.sounds) << uint32_t(c.kind) << " disabled " << c.disabled;
        EXPECT_EQ(push()->isRunning(), c.animated) << uint32_t(c.kind) << " disabled " << c.disabled;
    }
}

TEST_F(ButtonControlTest, AnInputActionTellsTheEventsUserUnlessATypingKeyIsHeld)
{
    Input::InputOwner& padTwo = mHost.addUser(2);
    const Input::DeviceEvent action{1.0f, &padTwo};
    // With the flag set, 0x4E, 0x64 or 0x50 held down keeps the action from the owner, while 0x4D
    // and 0x51 do not, even together. Without the flag 0x50 makes no difference.
    const struct {
        bool ignoreWhileKeysHeld;
        std::vector<int32_t> heldKeys;
        bool told;
    } cases[] = {
        {false, {}, true},        {true, {}, true},          {true, {0x4E}, false}, {true, {0x64}, false},
        {true, {0x50}, false},    {true, {0x4D, 0x51}, true}, {false, {0x50}, true},
    };
    for (const auto& c : cases) {
        setUpAccept(ControllerButton::A, c.ignoreWhileKeysHeld);
        mHost.mHeldKeys = {c.heldKeys.begin(), c.heldKeys.end()};
        mOwner.users.clear();
        mButton.onInputAction(&action);
        EXPECT_EQ(mOwner.users.size(), c.told ? 1u : 0u) << c.ignoreWhileKeysHeld << " " << c.heldKeys.size();
        if (c.told) {
            EXPECT_EQ(mOwner.users[0], &padTwo);
        }
        // An ignored action is silent as well: the sound belongs to the press, not to the input.
        EXPECT_EQ(mHost.takeSounds().size(), c.told ? 1u : 0u);
    }
    mHost.mHeldKeys.clear();
    // The last case of the table was told, so one user is still in the log. A count that stays at
    // 1 means the hidden button added none.
    mMenu.cegui("Menu/Panel/Accept")->hide();
    mButton.onInputAction(&action);
    EXPECT_EQ(mOwner.users.size(), 1u);
}

TEST_F(ButtonControlTest, ASecondSetUpWithTheSameManagerAddsNoConnection)
{
    setUpAccept(ControllerButton::A);
    const uint32_t connections = mOwner.connections.getCount();
    EXPECT_EQ(connections, 2u);
    setUpAccept(ControllerButton::B);
    EXPECT_EQ(mOwner.connections.getCount(), connections);
    // The second set-up does take effect: the colours change to those of B while the connections
    // stay at two.
    EXPECT_EQ(property("BGColor"), ButtonControl::backgroundColours(ControllerButton::B));
    clickAt(150.0f, 120.0f);
    EXPECT_EQ(mOwner.indices.size(), 1u);
}

TEST_F(ButtonControlTest, AGlyphPromptPushesAndSoundsAndTellsNobody)
{
    // Set up without a handler, yet still with a manager, since the button's own connections are
    // what make the click push and sound.
    mButton.initialise(mMenu.layout(), "Menu/Panel/Accept", ControllerButton::Y, true, mOwner.connections);
    clickAt(150.0f, 120.0f);
    EXPECT_EQ(mHost.takeSounds(), (std::vector<int32_t>{1}));
    EXPECT_TRUE(push()->isRunning());
    EXPECT_TRUE(mOwner.users.empty());
}

TEST_F(ButtonControlTest, AButtonWithoutItsGlyphPartIsReportedAndStillPresses)
{
    // Created before the set-up, so that it catches the reports made there.
    Gui::Testing::ErrorSink errors;
    mButton.initialise(mMenu.layout(), "Menu/Bare", ControllerButton::A, true, mOwner.connections, &Owner::onPressed,
                       &mOwner);
    EXPECT_EQ(errors.count("Window Menu/Bare/__auto_buttonimage could not be found in layout Menu.layout."), 1u);
    // Without the glyph part there is no window to animate, so the push is left out while the
    // sound and the owner's event remain.
    EXPECT_EQ(mButton.mImageWindow, nullptr);
    // Bare spans x 400 to 600, outside the panel.
    clickAt(500.0f, 120.0f);
    EXPECT_EQ(mOwner.indices.size(), 1u);
    EXPECT_EQ(mHost.takeSounds(), (std::vector<int32_t>{0}));

    // A window that is not there leaves the button unset, reported, and inert.
    ButtonControl missing;
    missing.initialise(mMenu.layout(), "Menu/Nowhere", ControllerButton::A, true, mOwner.connections,
                       &Owner::onPressed, &mOwner);
    EXPECT_EQ(errors.count("Menu/Nowhere"), 1u);
    // Both calls find no window to work on and must return without a sound or a press.
    missing.press(true);
    missing.onClicked(nullptr);
    EXPECT_TRUE(mHost.takeSounds().empty());
}

} // namespace
} // namespace Vornak::dov
