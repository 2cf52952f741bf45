#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "engine/core/threads/PTimer.h"
#include "engine/framework/PInput.h"
#include "engine/framework/PInputDeviceKeyboard.h"
#include "engine/framework/PInputDeviceMouse_local.h"
#include "engine/framework/PInputDevicePad.h"
#include "engine/input/PInputDeviceStates.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/InputPlatformStandIn.h"
#include "engine/testsupport/SteppedClocks.h"

namespace Plinth::PFramework {
namespace {

using Testing::InputTest;
namespace PI = PInput;

TEST(PInputElementRefresh, AnalogValuesByElementId)
{
    // The processed value applies scale and offset to the magnitude and puts the sign back
    // afterwards. Raw -255 with scale 2 and offset 0.5 normalises to -1 and gives -(1 * 2 + 0.5) =
    // -2.5, not -1.5.
    struct Case {
        int32_t id;
        int32_t raw;
        float deadZone;
        float scale;
        float offset;
        uint8_t clamp;
        float normalised;
        float processed;
        int32_t centred;
    };
    // The centred value is (raw + range) / 2 in integers, with a range of 255, or 1023 for the
    // ten-bit ids: raw 10 gives 265 / 2 = 132, and ten-bit 511 gives 1534 / 2 = 767. It ignores
    // the dead zone, so raw 40 on id 17 still gives 147 while the other two values are 0.
    const Case cases[] = {
        // Sticks take no dead zone here: the mapper's radial dead zone reads small deflections.
        {1, 10, 0.2f, 1.0f, 0.0f, 0, 10.0f / 255, 10.0f / 255, 132},
        {2, -255, 0.0f, 2.0f, 0.5f, 0, -1.0f, -2.5f, 0},
        // Triggers, wheels and ten-bit axes do: strictly below it reads 0.
        {17, 40, 0.2f, 1.0f, 0.0f, 0, 0.0f, 0.0f, 147},
        {17, 51, 0.2f, 1.0f, 0.0f, 0, 0.2f, 0.2f, 153},
        {3, -20, 0.1f, 1.0f, 0.0f, 0, 0.0f, 0.0f, 117},
        {7, -1023, 0.0f, 1.0f, 0.0f, 0, -1.0f, -1.0f, 0},
        {10, 511, 0.2f, 1.0f, 0.0f, 0, 511.0f / 1023, 511.0f / 1023, 767},
        // The clamp limits the magnitude to offset + scale; it never goes below 0.
        {1, 256, 0.0f, 1.0f, 0.0f, 1, 256.0f / 255, 1.0f, 255},
        {1, 256, 0.0f, 1.0f, 0.0f, 0, 256.0f / 255, 256.0f / 255, 255},
        {4, 25, 0.0f, 1.0f, -0.2f, 0, 25.0f / 255, 0.0f, 140},
        // The centred value truncates toward zero.
        {1, -256, 0.0f, 1.0f, 0.0f, 0, -256.0f / 255, -256.0f / 255, 0},
        // Ids that carry no analog value.
        {12, 100, 0.0f, 1.0f, 0.0f, 0, 0.0f, 0.0f, 0},
    };
    for (const Case& c : cases) {
        PInputElement element;
        element.m_id = c.id;
        // The element keeps a pointer and reads through it on refresh. Whether the raw value is
        // used depends on the id, as the row for id 12 shows: it has a source and still reads 0.
        element.m_analogSource = &c.raw;
        element.setDeadZone(c.deadZone);
        element.setScale(c.scale);
        element.setOffset(c.offset);
        element.m_clamp = c.clamp;
        element.refresh();
        const std::string label = "id " + std::to_string(c.id) + " raw " + std::to_string(c.raw);
        EXPECT_FLOAT_EQ(element.m_normalised, c.normalised) << label;
        EXPECT_FLOAT_EQ(element.m_processed, c.processed) << label;
        EXPECT_EQ(element.m_centred, c.centred) << label;
    }
}

TEST(PInputElementRefresh, DigitalEdges)
{
    // The state follows the source, while pressed and released are 1 only in the refresh where the
    // state changes. A second refresh with the source still at 1 therefore clears pressed.
    struct Step {
        uint8_t source;
        uint8_t state;
        uint8_t pressed;
        uint8_t released;
    };
    const Step steps[] = {{0, 0, 0, 0}, {1, 1, 1, 0}, {1, 1, 0, 0}, {0, 0, 0, 1}, {0, 0, 0, 0}, {1, 1, 1, 0}};
    uint8_t source = 0;
    PInputElement element;
    element.m_digitalSource = &source;
    for (size_t index = 0; index < std::size(steps); ++index) {
        source = steps[index].source;
        element.refresh();
        EXPECT_EQ(element.m_state, steps[index].state) << index;
        EXPECT_EQ(element.m_pressed, steps[index].pressed) << index;
        EXPECT_EQ(element.m_released, steps[index].released) << index;
    }
}

TEST_F(InputTest, BindingChecksTheIdsOfEachDevice)
{
    // All three devices have to exist before the loop, which uses the result of GetDevice without
    // a check.
    PI::CreateKeyboard();
    PI::CreateMouse(Testing::deviceInstance(Testing::kMouseType, 1));
    PI::CreatePad(Testing::deviceInstance(Testing::kGamepadType, 2));
    struct Case {
        PInputDeviceType type;
        int32_t id;
        PResult result;
    };
    // The rows sit on both sides of each limit. Keyboard ids run from 28 to 283, which is 256
    // keys; the mouse has a gap at 10 between its analog ids and its buttons; the pad stops at 27.
    const Case cases[] = {
        {PInputDeviceType::Keyboard, 27, PE_INVALID_ARGUMENT}, {PInputDeviceType::Keyboard, 28, PE_OK},
        {PInputDeviceType::Keyboard, 283, PE_OK},              {PInputDeviceType::Keyboard, 284, PE_INVALID_ARGUMENT},
        {PInputDeviceType::Mouse, 0, PE_INVALID_ARGUMENT},     {PInputDeviceType::Mouse, 1, PE_OK},
        {PInputDeviceType::Mouse, 9, PE_OK},                   {PInputDeviceType::Mouse, 10, PE_INVALID_ARGUMENT},
        {PInputDeviceType::Mouse, 13, PE_OK},                  {PInputDeviceType::Mouse, 14, PE_INVALID_ARGUMENT},
        {PInputDeviceType::Pad, 0, PE_INVALID_ARGUMENT},       {PInputDeviceType::Pad, 10, PE_OK},
        {PInputDeviceType::Pad, 17, PE_OK},                    {PInputDeviceType::Pad, 27, PE_OK},
        {PInputDeviceType::Pad, 28, PE_INVALID_ARGUMENT},
    };
    for (const Case& c : cases) {
        PInputElement element;
        EXPECT_EQ(PI::GetDevice(c.type, 0)->bindElement(element, c.id), c.result) << int(c.type) << " id " << c.id;
        EXPECT_EQ(element.m_device != nullptr, c.result == PE_OK);
        // A bound element is refreshed by its device, so it has to be unbound before it goes out
        // of scope at the end of the pass.
        if (element.m_device)
            element.unbind(*element.m_device);
    }

    // One source each: triggers are analog, the other buttons digital.
    PInputDevice& pad = *PI::GetDevice(PInputDeviceType::Pad, 0);
    // Ids 16 and 17 are neighbours in the button range, yet 17 is a trigger and gets the analog
    // source.
    PInputElement trigger;
    PInputElement button;
    ASSERT_EQ(pad.bindElement(trigger, 17), PE_OK);
    ASSERT_EQ(pad.bindElement(button, 16), PE_OK);
    EXPECT_TRUE(trigger.m_analogSource && !trigger.m_digitalSource);
    EXPECT_TRUE(button.m_digitalSource && !button.m_analogSource);

    // A bound record is refused; unbinding from another device leaves it bound.
    EXPECT_EQ(PI::GetDevice(PInputDeviceType::Keyboard, 0)->bindElement(button, 28), PE_DUPLICATE_NAME);
    button.unbind(*PI::GetDevice(PInputDeviceType::Keyboard, 0));
    EXPECT_EQ(button.m_device, &pad);
    button.unbind(pad);
    EXPECT_EQ(button.m_device, nullptr);
    EXPECT_FALSE(button.isLinked());
}

TEST_F(InputTest, KeyboardReadsMappedKeysWhileFocused)
{
    PI::CreateKeyboard();
    auto& keyboard = static_cast<PInputDeviceKeyboard&>(*PI::GetDevice(PInputDeviceType::Keyboard, 0));
    PInputElement a;
    ASSERT_EQ(keyboard.bindElement(a, 28), PE_OK);

    // The key index counts from 0 and the element id is the index plus 28. A virtual key of 0
    // means that no key is mapped, as for indices 96 and up.
    struct Case {
        uint32_t keyIndex;
        uint8_t virtualKey;
    };
    // Spot checks across the table's groups; the numeric-pad Enter reads Return.
    const Case cases[] = {{0, 0x41}, {25, 0x5A}, {26, 0x31}, {35, 0x30}, {36, 0x1B}, {48, 0x7B}, {52, 0x20},
                          {62, 0xBF}, {64, 0x27}, {72, 0x2E}, {81, 0x69}, {82, 0x60}, {86, 0x6B}, {87, 0x0D},
                          {88, 0x6E}, {94, 0xA5}, {95, 0xC0}, {96, 0}, {255, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(PInputDeviceKeyboard::getVirtualKey(c.keyIndex), c.virtualKey) << c.keyIndex;
    // By element id: the first key, the last mapped one, and ids on either side of the keys.
    for (const auto& [keyId, virtualKey] : {std::pair<int32_t, uint8_t>{28, 0x41}, {28 + 95, 0xC0}, {27, 0}, {28 + 96, 0}, {-1, 0}})
        EXPECT_EQ(PInputDeviceKeyboard::getVirtualKeyOfKeyId(keyId), virtualKey) << keyId;

    // Return feeds two ids, the main Enter at index 49 and the numeric-pad one at 87. The value
    // 0x81 has the top bit and counts as down; 0x01 has only the low bit and does not.
    m_platform.m_keys[0x0D] = 0x80;
    m_platform.m_keys[0x41] = 0x81;
    m_platform.m_keys[0x42] = 0x01;
    keyboard.update();
    EXPECT_EQ(keyboard.getButtonState(28 + 49), 1);
    EXPECT_EQ(keyboard.getButtonState(28 + 87), 1);
    EXPECT_EQ(keyboard.getButtonState(29), 0) << "only the top bit is down";
    EXPECT_EQ(keyboard.getButtonState(27), 0);
    EXPECT_EQ(a.m_pressed, 1);

    // Without focus every key reads 0; a key still held when focus returns is pressed again.
    PI::SetFocus(false);
    keyboard.update();
    EXPECT_EQ(keyboard.getButtonState(28), 0);
    EXPECT_EQ(a.m_released, 1);
    PI::SetFocus(true);
    keyboard.update();
    EXPECT_EQ(a.m_pressed, 1);

    // A failed read keeps the table.
    m_platform.m_keys[0x41] = 0;
    m_platform.m_keyboardWorks = false;
    keyboard.update();
    EXPECT_EQ(keyboard.getButtonState(28), 1);

    PInputKeyboardState state;
    // Writing the table directly, with no update after it, shows that writeState copies what the
    // device holds and does not read the platform. Index 95 becomes id 28 + 95 = 123.
    keyboard.m_effective[0] = 1;
    keyboard.m_effective[95] = 1;
    keyboard.writeState(state);
    EXPECT_TRUE(state.m_connected);
    EXPECT_TRUE(state.m_keys[28]);
    EXPECT_TRUE(state.m_keys[123]);
    EXPECT_FALSE(state.m_keys[29]);
}

// A key that went down and up again between two updates still reads as down for one update,
// once; a key held across updates reads from the platform as before.
TEST_F(InputTest, KeyboardSeesATapBetweenTwoUpdatesForOneUpdate)
{
    PI::CreateKeyboard();
    const auto& keyboard = static_cast<PInputDeviceKeyboard&>(*PI::GetDevice(PInputDeviceType::Keyboard, 0));
    constexpr int32_t kKeyA = 28;
    std::string read;
    // Adds one digit for each update, so a single string records the whole sequence. A failed
    // assertion leaves only the lambda, but the missing digit then fails the comparison at the
    // end.
    const auto update = [&] {
        ASSERT_EQ(PI::Update(), PE_OK);
        read += std::to_string(keyboard.getButtonState(kKeyA));
    };
    PI::OnKeyPressed(0x41);
    update();
    update();
    // A tap reported while the key is also held must not add anything: the key reads 1 for as long
    // as the platform says so, then 0.
    PI::OnKeyPressed(0x41);
    m_platform.m_keys[0x41] = 0x80;
    update();
    update();
    m_platform.m_keys[0x41] = 0;
    update();
    // Out of focus a tap counts for nothing, nor does one cleared with the keyboard's state.
    PI::SetFocus(false);
    PI::OnKeyPressed(0x41);
    update();
    PI::SetFocus(true);
    PI::OnKeyPressed(0x41);
    PI::ClearKeyboardState();
    update();
    // In order: the tap, nothing, the key held for two updates, its release, the tap without
    // focus, and the tap that was cleared.
    EXPECT_EQ(read, "1011000");
}

// Gives each test a single mouse, created after the base fixture has set up the platform and
// reached as mouse 0.
class MouseTest : public InputTest {
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        PI::CreateMouse(Testing::deviceInstance(Testing::kMouseType, 1));
        m_mouse = static_cast<PInputDeviceMouse*>(PI::GetDevice(PInputDeviceType::Mouse, 0));
        ASSERT_NE(m_mouse, nullptr);
    }
    // Platform buttons: 0 left, 1 right, 2 middle.
    void press(uint32_t platformButton, bool down) { m_platform.m_mouse.m_buttons[platformButton] = down ? 0x80 : 0; }

    PInputDeviceMouse* m_mouse = nullptr;
};

// Relative mode is what a new mouse starts in, as no mode is set here. Ids 1, 4 and 7 all read the
// horizontal motion, while 6 reads the wheel.
TEST_F(MouseTest, RelativeModeReadsMotionAndButtons)
{
    PInputElement x;
    PInputElement tenBitX;
    ASSERT_EQ(m_mouse->bindElement(x, 1), PE_OK);
    ASSERT_EQ(m_mouse->bindElement(tenBitX, 7), PE_OK);
    m_platform.m_mouse.m_x = 3;
    m_platform.m_mouse.m_y = -2;
    m_platform.m_mouse.m_wheel = 120;
    press(1, true);
    m_mouse->update();
    for (int32_t id : {1, 4, 7})
        EXPECT_FLOAT_EQ(m_mouse->getAnalogValue(id), 3.0f) << id;
    EXPECT_FLOAT_EQ(m_mouse->getAnalogValue(8), -2.0f);
    EXPECT_FLOAT_EQ(m_mouse->getAnalogValue(6), 120.0f);
    EXPECT_FLOAT_EQ(x.m_normalised, 3.0f);
    // Both elements see a raw value of 3 * 255 = 765. Id 1 divides it by 255 and gets 3; the
    // ten-bit id 7 divides it by 1023 and gets about 0.75.
    EXPECT_FLOAT_EQ(tenBitX.m_normalised, 3.0f * 255 / 1023);
    EXPECT_EQ(m_mouse->getButtonState(11), 0);
    EXPECT_EQ(m_mouse->getButtonState(13), 1) << "the platform's second button is the right one";

    // A failed read re-acquires and keeps the values, without a refresh.
    m_platform.m_mouseWorks = false;
    // Changed so that a value of 3 after the update proves the failed read was not used.
    m_platform.m_mouse.m_x = 9;
    m_mouse->update();
    EXPECT_EQ(m_platform.m_reacquires, 1);
    EXPECT_FLOAT_EQ(m_mouse->getAnalogValue(1), 3.0f);
}

TEST_F(MouseTest, ButtonsStaySuppressedAfterFocusLossUntilReleased)
{
    struct Frame {
        bool focus;
        bool down;
        uint8_t reads;
    };
    // One mouse goes through all the frames, so each row depends on those before it. Losing focus
    // with the button down starts the suppression, and only the update that sees the button up
    // ends it.
    const Frame frames[] = {
        {true, true, 1},
        {false, true, 0},
        // Focus is back but the click that brought it is not a press.
        {true, true, 0},
        {true, false, 0},
        {true, true, 1},
    };
    for (size_t index = 0; index < std::size(frames); ++index) {
        PI::SetFocus(frames[index].focus);
        EXPECT_EQ(getWindowState().m_focus[1], frames[index].focus);
        press(0, frames[index].down);
        press(2, frames[index].down);
        m_mouse->update();
        EXPECT_EQ(m_mouse->getButtonState(11), frames[index].reads) << "left, frame " << index;
        EXPECT_EQ(m_mouse->getButtonState(12), frames[index].reads) << "middle, frame " << index;
    }
}

// The position is the cursor's own here, not a motion, and it is followed outside the window too:
// the first frame is outside and still reads 10. Only new presses depend on being inside.
TEST_F(MouseTest, AbsoluteModeAcceptsPressesOnlyOnceInside)
{
    m_mouse->setMode(PInputDeviceMouse::kAbsoluteMode);
    struct Frame {
        bool inside;
        bool down;
        uint8_t reads;
    };
    // The button has to be seen inside on one update before a press counts on the next, which is
    // why the second and third rows have the same input and different results.
    const Frame frames[] = {
        // Pressed outside: never seen.
        {false, true, 0},
        // Entering with the button held: still released; pressed from the next update.
        {true, true, 0},
        {true, true, 1},
        // Outside a held button stays held until it is released.
        {false, true, 1},
        {false, false, 0},
    };
    m_platform.m_mouse.m_wheel = 2;
    for (size_t index = 0; index < std::size(frames); ++index) {
        m_platform.m_cursorX = 10 + int32_t(index);
        m_platform.m_cursorY = 20;
        m_platform.m_cursorInside = frames[index].inside;
        press(0, frames[index].down);
        m_mouse->update();
        EXPECT_EQ(m_mouse->getButtonState(11), frames[index].reads) << index;
        EXPECT_EQ(m_mouse->isInsideClientArea(), frames[index].inside) << index;
        EXPECT_FLOAT_EQ(m_mouse->getAnalogValue(1), 10.0f + float(index)) << index;
    }
    EXPECT_FLOAT_EQ(m_mouse->getAnalogValue(2), 20.0f);
    EXPECT_FLOAT_EQ(m_mouse->getAnalogValue(3), 2.0f);
}

// Either flag alone is enough to confine the cursor. The platform is told on every update, even
// when nothing changed, so the second and third updates both record true.
TEST_F(MouseTest, CursorIsConfinedWhileEitherWindowRequestHolds)
{
    PWindowState& window = getWindowState();
    m_mouse->update();
    window.m_cursorClipped = 1;
    m_mouse->update();
    window.m_cursorClipped = 0;
    window.m_keepCursorClip = 1;
    m_mouse->update();
    window.m_keepCursorClip = 0;
    m_mouse->update();
    EXPECT_EQ(m_platform.m_confinements, (std::vector<bool>{false, true, true, false}));
}

TEST_F(InputTest, CursorShapeFollowsMovesAndHiding)
{
    Testing::SteppedClocks clocks;
    // The shape depends on the time since the last move, so the test runs the timer from a clock
    // it sets itself, in whole seconds.
    PTimer::setSource(&clocks);
    ASSERT_EQ(PTimer::initialise(), PE_OK);
    const auto seconds = [&](uint64_t value) { clocks.m_counter = value * clocks.m_frequency; };
    seconds(100);
    PI::OnCursorMoved(5, 5, true);
    EXPECT_EQ(m_platform.m_cursors.back(), PInputCursor::Application);
    seconds(104);
    PI::ApplyCursorShape();
    EXPECT_EQ(m_platform.m_cursors.back(), PInputCursor::Application);
    // The last move was at 100 seconds. At 104 the cursor is still shown, and at 105, five seconds
    // after the move, it is hidden.
    seconds(105);
    PI::ApplyCursorShape();
    EXPECT_EQ(m_platform.m_cursors.back(), PInputCursor::Hidden);
    // The same position is no move.
    PI::OnCursorMoved(5, 5, true);
    EXPECT_EQ(m_platform.m_cursors.back(), PInputCursor::Hidden);
    PI::OnCursorMoved(6, 5, true);
    EXPECT_EQ(m_platform.m_cursors.back(), PInputCursor::Application);
    PI::OnCursorOutside(-3, 4);
    EXPECT_EQ(m_platform.m_cursors.back(), PInputCursor::Arrow);
    PI::OnCursorMoved(7, 5, true);
    // Hiding takes effect at once and wins over later moves. Ending it does not bring the cursor
    // back, as that takes a new move.
    PI::SetCursorHidden(true);
    EXPECT_EQ(m_platform.m_cursors.back(), PInputCursor::Hidden);
    PI::OnCursorMoved(8, 5, true);
    EXPECT_EQ(m_platform.m_cursors.back(), PInputCursor::Hidden);
    PI::SetCursorHidden(false);
    EXPECT_EQ(m_platform.m_cursors.back(), PInputCursor::Hidden) << "hiding forgot the last move";
    // The timer holds a pointer to the local clock, so it is stopped and the source removed before
    // the clock goes out of scope.
    PTimer::terminate();
    PTimer::setSource(nullptr);
}

TEST_F(InputTest, XInputPadConvertsItsStateAndReportsConnection)
{
    constexpr uint32_t kProduct = 0x028E045E;
    // The device becomes an XInput pad because its product is in the platform's list. The
    // joysticks of the next test are not listed and become DirectInput pads.
    m_platform.m_xinputProducts = {kProduct};
    PI::CreatePad(Testing::deviceInstance(Testing::kGamepadType, 7, kProduct));
    auto* pad = dynamic_cast<PInputDevicePadXInput*>(PI::GetPad(0));
    ASSERT_NE(pad, nullptr);
    PInputElement trigger;
    ASSERT_EQ(pad->bindElement(trigger, 17), PE_OK);
    trigger.setDeadZone(0.2f);

    Testing::CapturingSink sink;
    // Stick values are divided by 128 and the vertical ones negated: 32767 becomes 255 and reads
    // 1, while -129 becomes -1 and reads 1/255, where rounding down would give 2/255. The bits of
    // 0xF3FF are the fourteen in the table below.
    m_platform.m_xinput = {1, 0xF3FF, 40, 255, 32767, 32767, -32768, -129};
    pad->update();
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].channel, 0);
    EXPECT_EQ(sink.m_lines[0].text, "Controller(0): Controller (0) has been connected.\n");
    EXPECT_TRUE(pad->isConnected());
    EXPECT_FLOAT_EQ(pad->getAnalogValue(1), 1.0f);
    EXPECT_FLOAT_EQ(pad->getAnalogValue(2), -1.0f) << "up is negative";
    EXPECT_FLOAT_EQ(pad->getAnalogValue(4), -256.0f / 255);
    EXPECT_FLOAT_EQ(pad->getAnalogValue(5), 1.0f / 255) << "division truncates toward zero";
    EXPECT_FLOAT_EQ(pad->getAnalogValue(18), 1.0f);
    EXPECT_FLOAT_EQ(trigger.m_processed, 0.0f) << "40/255 is inside the trigger's dead zone";
    // Ids 17 and 18 have no bit and are down because of the trigger values. The 40 is enough for
    // that, although the bound element's dead zone turns it into 0.
    for (int32_t id = 11; id <= 26; ++id)
        EXPECT_EQ(pad->getButtonState(id), 1) << id;
    EXPECT_EQ(pad->getButtonState(27), 0);

    // Each bit names one button.
    struct Case {
        uint16_t bits;
        int32_t id;
    };
    const Case cases[] = {{0x4000, 11}, {0x1000, 12}, {0x2000, 13}, {0x8000, 14}, {0x0100, 15}, {0x0200, 16},
                          {0x0020, 19}, {0x0010, 20}, {0x0040, 21}, {0x0080, 22}, {0x0001, 23}, {0x0008, 24},
                          {0x0002, 25}, {0x0004, 26}};
    // Each new state gets a packet number of its own, as XInput gives one when the controller's
    // state changes.
    uint32_t packet = 2;
    for (const Case& c : cases) {
        m_platform.m_xinput = {packet++, c.bits, 0, 0, 0, 0, 0, 0};
        pad->update();
        for (int32_t id = 11; id <= 27; ++id)
            EXPECT_EQ(pad->getButtonState(id), id == c.id) << "bits " << c.bits << " id " << id;
    }

    // A failed read reports the disconnection once and keeps the last values.
    m_platform.m_xinput = {packet, 0x1000, 0, 0, 1280, 0, 0, 0};
    pad->update();
    m_platform.m_xinputWorks = false;
    pad->update();
    pad->update();
    EXPECT_FALSE(pad->isConnected());
    EXPECT_EQ(sink.m_lines.back().text, "Controller(0): Controller (0) has been disconnected.\n");
    EXPECT_EQ(sink.m_lines.size(), 2u);
    EXPECT_EQ(pad->getButtonState(12), 1);
    EXPECT_FLOAT_EQ(pad->getAnalogValue(1), 10.0f / 255);

    // Without pad focus the pad reads an all-zero state and counts as connected.
    PI::SetFocus(false);
    pad->update();
    EXPECT_TRUE(pad->isConnected());
    EXPECT_EQ(pad->getButtonState(12), 0);
    EXPECT_FLOAT_EQ(pad->getAnalogValue(1), 0.0f);

    // Every update sets both motors to 0 on its user index.
    EXPECT_EQ(m_platform.m_vibrations.size(), std::size(cases) + 5);
    for (const auto& vibration : m_platform.m_vibrations)
        EXPECT_TRUE(vibration.userIndex == 0 && vibration.left == 0 && vibration.right == 0);
}

// Two pads are created and the second is tested, so that the 1 in the messages is seen to be the
// pad's own index.
TEST_F(InputTest, DirectInputPadReadsAxesButtonsAndStatus)
{
    PI::CreatePad(Testing::deviceInstance(Testing::kJoystickType, 3));
    PI::CreatePad(Testing::deviceInstance(Testing::kJoystickType, 4));
    auto* pad = dynamic_cast<PInputDevicePadDirectInput*>(PI::GetPad(1));
    ASSERT_NE(pad, nullptr);

    Testing::CapturingSink sink;
    // The four axes land on ids 1, 2, 4 and 5, and id 3 stays 0. Each is divided by 255, so 51
    // reads 0.2. Button n has id 11 + n, which puts button 16 at id 27.
    m_platform.m_joystick = {-255, 128, 51, 255, {}};
    m_platform.m_joystick.m_buttons[0] = 0x80;
    m_platform.m_joystick.m_buttons[16] = 0x80;
    pad->update();
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].channel, 2);
    EXPECT_EQ(sink.m_lines[0].text, "Controller(1): DirectInput Controller has been connected.\n");
    EXPECT_FLOAT_EQ(pad->getAnalogValue(1), -1.0f);
    EXPECT_FLOAT_EQ(pad->getAnalogValue(2), 128.0f / 255);
    EXPECT_FLOAT_EQ(pad->getAnalogValue(3), 0.0f);
    EXPECT_FLOAT_EQ(pad->getAnalogValue(4), 0.2f);
    EXPECT_FLOAT_EQ(pad->getAnalogValue(5), 1.0f);
    EXPECT_EQ(pad->getButtonState(11), 1);
    EXPECT_EQ(pad->getButtonState(12), 0);
    EXPECT_EQ(pad->getButtonState(27), 1);

    // A failed poll re-acquires and keeps the values; a failed read keeps them too.
    m_platform.m_joystick.m_x = 0;
    m_platform.m_pollWorks = false;
    pad->update();
    EXPECT_EQ(m_platform.m_reacquires, 1);
    m_platform.m_pollWorks = true;
    m_platform.m_joystickWorks = false;
    pad->update();
    EXPECT_FLOAT_EQ(pad->getAnalogValue(1), -1.0f);

    // Disconnection comes from the device no longer being attached. The failed poll and read
    // before it left no line, so the total is still two after two detached updates.
    m_platform.m_padAttached = false;
    pad->update();
    pad->update();
    EXPECT_FALSE(pad->isConnected());
    EXPECT_EQ(sink.m_lines.back().text, "Controller(1): DirectInput Controller has been disconnected.\n");
    EXPECT_EQ(sink.m_lines.size(), 2u);
}

TEST_F(InputTest, PadStateForTheMapper)
{
    PI::CreatePad(Testing::deviceInstance(Testing::kJoystickType, 3));
    PInputDevicePad& pad = *PI::GetPad(0);
    // Bound as the mapper binds them: sticks and triggers with a dead zone of 0.2.
    const int32_t ids[PInputDevicePad::kElementCount] = {1, 2, 4, 5, 17, 18};
    for (uint32_t index = 0; index < PInputDevicePad::kElementCount; ++index) {
        pad.m_boundElements[index] = &pad.m_mapperElements[index];
        ASSERT_EQ(pad.bindElement(pad.m_mapperElements[index], ids[index]), PE_OK);
        pad.m_mapperElements[index].setDeadZone(0.2f);
    }
    m_platform.m_joystick = {51, -255, 0, 10, {}};
    pad.update();
    // These values are set after the update, because another update would overwrite them. Buttons
    // are indexed by id - 11, so trigger 17 is at 6. Trigger 18 gets a processed value but is not
    // held.
    pad.m_effectiveButtons[0] = 1;
    pad.m_effectiveButtons[17 - 11] = 1;
    pad.m_mapperElements[4].m_processed = 0.6f;
    pad.m_mapperElements[5].m_processed = 0.8f;

    PInputPadState state;
    pad.writeState(state);
    EXPECT_TRUE(state.m_connected);
    EXPECT_EQ(state.m_buttons[0], 1.0f);
    EXPECT_EQ(state.m_buttons[1], 0.0f);
    EXPECT_FLOAT_EQ(state.m_buttons[17 - 11], 0.6f) << "a held trigger gives its processed value";
    EXPECT_EQ(state.m_buttons[18 - 11], 0.0f) << "a trigger that is not held gives 0";
    EXPECT_FLOAT_EQ(state.m_axes[0], 0.2f);
    EXPECT_FLOAT_EQ(state.m_axes[1], -1.0f);
    // The raw 10 is well inside the dead zone of 0.2 and is still passed on unchanged; the state
    // carries the dead zone beside the axis instead of applying it.
    EXPECT_FLOAT_EQ(state.m_axes[4], 10.0f / 255);
    // Axes are indexed by id - 1, so ids 1, 2, 4 and 5 fill slots 0, 1, 3 and 4. The triggers have
    // a dead zone too, but no slot here.
    const float deadZones[PInputPadState::kAxisCount] = {0.2f, 0.2f, 0.0f, 0.2f, 0.2f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    for (uint32_t index = 0; index < PInputPadState::kAxisCount; ++index)
        EXPECT_FLOAT_EQ(state.m_deadZones[index], deadZones[index]) << index;
    for (PInputElement& element : pad.m_mapperElements)
        element.unbind(pad);
}

} // namespace
} // namespace Plinth::PFramework
