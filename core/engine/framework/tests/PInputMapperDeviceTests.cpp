#include <gtest/gtest.h>

#include <span>
#include <utility>

#include "engine/framework/PInput.h"
#include "engine/framework/PInputDeviceMouse_local.h"
#include "engine/framework/PInputDevicePad.h"
#include "engine/input/PInputAction.h"
#include "engine/input/PInputMap.h"
#include "engine/input/PInputMapper.h"
#include "engine/input/PInputSource.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/InputPlatformStandIn.h"
#include "engine/testsupport/InputTestSupport.h"

namespace Plinth::PFramework {
namespace {

namespace PI = PInput;
using Testing::key;

// The mapper over the devices the stand-in platform answers for, run frame by frame as the main
// loop and the application's frame do: devices, mapper update, latch.
class InputMapperTest : public Testing::InputTest {
protected:
    void frame()
    {
        ASSERT_EQ(PI::Update(), PE_OK);
        m_mapper.update();
        m_mapper.latch();
    }
    void holdKey(uint8_t virtualKey, bool down) { m_platform.m_keys[virtualKey] = down ? 0x80 : 0; }
    float keyValue(const char* positive, const char* negative = nullptr)
    {
        return m_mapper.getSourceValue(PInputs::PInputSourceKey(key(positive), negative ? key(negative) : nullptr));
    }

    Testing::SilentSink m_silence;
    PInputDeviceStates m_states;
    PInputMapper m_mapper{m_states};
};

constexpr uint8_t kVirtualA = 0x41;
constexpr uint8_t kVirtualB = 0x42;

int32_t keyId(const char* name) { return key(name)->getValue(); }

TEST_F(InputMapperTest, WithoutDevicesEverySlotIsEmptyAndEveryRuleGivesZero)
{
    m_mapper.initialise();
    EXPECT_TRUE(m_mapper.isInitialised());
    frame();
    EXPECT_EQ(m_mapper.getKeyboard(0), nullptr);
    for (uint32_t slot = 0; slot < PInputMapper::kPadSlotCount; ++slot) {
        EXPECT_EQ(m_mapper.getPad(slot), nullptr);
        EXPECT_FALSE(m_mapper.isPadConnected(slot));
        EXPECT_FALSE(m_mapper.isButtonDown(11, slot));
    }
    EXPECT_FALSE(m_mapper.isKeyDown(keyId("Key_A"), 0));
    EXPECT_EQ(m_mapper.getSourceValue(PInputs::PInputSourceJoypadButton(Testing::padButton("Button_Down"))), 0.0f);
    EXPECT_EQ(m_mapper.getSourceValue(PInputs::PInputSourceJoypadAxis(Testing::axis("XAxis_0"))), 0.0f);
    EXPECT_EQ(m_mapper.getSourceValue(PInputs::PInputSourceMouseButton(Testing::mouseButton("Button_LeftMB"))), 0.0f);
    EXPECT_EQ(keyValue("Key_A"), 0.0f);
}

TEST_F(InputMapperTest, KeysTakeTheirStateAtTheLatchAndAConsumedPressIsSeenOnce)
{
    PI::CreateKeyboard();
    PI::CreateKeyboard();
    m_mapper.initialise();
    ASSERT_NE(m_mapper.getKeyboard(1), nullptr);
    EXPECT_EQ(m_mapper.getKeyboard(2), nullptr);
    const int32_t a = keyId("Key_A");

    // Down at the latch: seen by the queries and by the key rule.
    holdKey(kVirtualA, true);
    frame();
    EXPECT_TRUE(m_mapper.isKeyDown(a, 0));
    EXPECT_TRUE(m_mapper.isKeyDown(a, 1));
    EXPECT_EQ(keyValue("Key_A"), 1.0f);
    // Both keys of a pair held: the second one wins.
    holdKey(kVirtualB, true);
    frame();
    EXPECT_EQ(keyValue("Key_A", "Key_B"), -1.0f);
    holdKey(kVirtualB, false);

    // Consumed: gone for the queries and the rule, and it stays gone while the key is held.
    EXPECT_TRUE(m_mapper.consumeKey(a, 0));
    EXPECT_FALSE(m_mapper.consumeKey(a, 0));
    EXPECT_FALSE(m_mapper.isKeyDown(a, 0));
    EXPECT_EQ(keyValue("Key_A"), 0.0f);
    frame();
    EXPECT_FALSE(m_mapper.isKeyDown(a, 0));
    EXPECT_TRUE(m_mapper.isKeyDown(a, 1));

    // Released and pressed again: seen again.
    holdKey(kVirtualA, false);
    frame();
    EXPECT_FALSE(m_mapper.isKeyDown(a, 1));
    holdKey(kVirtualA, true);
    frame();
    EXPECT_TRUE(m_mapper.isKeyDown(a, 0));

    // A press and release between two latches is never seen.
    holdKey(kVirtualA, false);
    frame();
    holdKey(kVirtualA, true);
    ASSERT_EQ(PI::Update(), PE_OK);
    holdKey(kVirtualA, false);
    frame();
    EXPECT_FALSE(m_mapper.isKeyDown(a, 0));

    // Ids and slots out of range read false and change nothing.
    holdKey(kVirtualA, true);
    frame();
    for (const auto& [id, slot] : {std::pair{27, 0u}, {284, 0u}, {a, 7u}, {a, 2u}}) {
        EXPECT_FALSE(m_mapper.isKeyDown(id, slot));
        EXPECT_FALSE(m_mapper.consumeKey(id, slot));
    }
    EXPECT_TRUE(m_mapper.isKeyDown(a, 0));
}

TEST_F(InputMapperTest, APadThatArrivesLaterTakesTheNextSlotAndKeepsIt)
{
    m_mapper.initialise();
    frame();
    EXPECT_EQ(m_mapper.getPad(0), nullptr);

    PI::CreatePad(Testing::deviceInstance(Testing::kGamepadType, 7));
    frame();
    PInputDevicePad* pad = m_mapper.getPad(0);
    ASSERT_NE(pad, nullptr);
    EXPECT_TRUE(m_mapper.isPadConnected(0));
    for (uint32_t index = 0; index < PInputDevicePad::kElementCount; ++index) {
        ASSERT_EQ(pad->m_boundElements[index], &pad->m_mapperElements[index]);
        EXPECT_EQ(pad->m_mapperElements[index].m_device, pad);
        EXPECT_FLOAT_EQ(pad->m_mapperElements[index].getDeadZone(), 0.2f);
    }
    EXPECT_EQ(pad->m_mapperElements[4].m_id, 17);

    // Buttons latch like keys; the left stick goes through the radial dead zone, up positive.
    m_platform.m_joystick.m_buttons[0] = 0x80;
    m_platform.m_joystick.m_x = 204;
    m_platform.m_joystick.m_y = -204;
    frame();
    EXPECT_TRUE(m_mapper.isButtonDown(11, 0));
    EXPECT_FALSE(m_mapper.isButtonDown(12, 0));
    EXPECT_FALSE(m_mapper.isButtonDown(11, 18));
    EXPECT_FALSE(m_mapper.isButtonDown(28, 0));
    EXPECT_NEAR(m_mapper.getSourceValue(PInputs::PInputSourceJoypadAxis(Testing::axis("XAxis_0"))), 0.7071f,
                1e-4f);
    EXPECT_NEAR(m_mapper.getSourceValue(PInputs::PInputSourceJoypadAxis(Testing::axis("YAxis_0"))), 0.7071f,
                1e-4f);
    EXPECT_TRUE(m_mapper.hadInputThisFrame());

    // Unplugged: the slot stays and reads the last values.
    m_platform.m_padAttached = false;
    m_platform.m_joystickWorks = false;
    frame();
    EXPECT_EQ(m_mapper.getPad(0), pad);
    EXPECT_FALSE(m_mapper.isPadConnected(0));
    EXPECT_TRUE(m_mapper.isButtonDown(11, 0));

    m_mapper.release();
    for (const PInputElement& element : pad->m_mapperElements)
        EXPECT_EQ(element.m_device, nullptr);
}

TEST_F(InputMapperTest, TheMouseGivesPositionMotionWheelAndButtons)
{
    struct Step {
        bool absolute;
        int32_t cursorX;
        int32_t motionX;
        int32_t wheel;
        uint8_t left;
        uint32_t mouseX;
        float deltaSource;
        float leftSource;
        bool inputSeen;
    };
    // Absolute mode: the client position, the delta its change. The first update inside the
    // client area lets no button go down.
    const Step absoluteSteps[] = {
        {true, 100, 0, 0, 0x80, 100, 100 * 0.05f, 0.0f, true},
        {true, 100, 0, 2, 0x80, 100, 0.0f, 1.0f, false},
        {true, 90, 0, 0, 0x00, 90, -10 * 0.05f, 0.0f, true},
    };
    // Relative mode: the motion is the delta and sums up to the position.
    const Step relativeSteps[] = {
        {false, 0, 5, 0, 0x80, 5, 5 * 0.05f, 1.0f, true},
        {false, 0, 7, 0, 0x00, 12, 7 * 0.05f, 0.0f, true},
        {false, 0, 0, 0, 0x00, 12, 0.0f, 0.0f, false},
    };
    for (const auto& steps : {std::span<const Step>(absoluteSteps), std::span<const Step>(relativeSteps)}) {
        PI::Terminate();
        PI::ResetState();
        PI::CreateMouse(Testing::deviceInstance(Testing::kMouseType, 1));
        PInputDeviceStates states;
        PInputMapper mapper(states);
        mapper.setAbsoluteMouse(steps[0].absolute);
        mapper.initialise();
        const auto* mouse = static_cast<const PInputDeviceMouse*>(PI::GetDevice(PInputDeviceType::Mouse, 0));
        ASSERT_NE(mouse, nullptr);
        EXPECT_EQ(mouse->getMode(), steps[0].absolute ? PInputDeviceMouse::kAbsoluteMode : 0);
        for (const Step& step : steps) {
            SCOPED_TRACE(step.mouseX);
            m_platform.m_cursorX = step.cursorX;
            m_platform.m_mouse.m_x = step.motionX;
            m_platform.m_mouse.m_wheel = step.wheel;
            m_platform.m_mouse.m_buttons[0] = step.left;
            ASSERT_EQ(PI::Update(), PE_OK);
            mapper.update();
            EXPECT_EQ(mapper.getMouseX(), step.mouseX);
            const PInputs::PInputSourceMouseDelta<PInputs::PInputSourceKind::MouseDeltaX> delta;
            EXPECT_FLOAT_EQ(mapper.getSourceValue(delta), step.deltaSource);
            EXPECT_EQ(mapper.getSourceValue(PInputs::PInputSourceMouseButton(Testing::mouseButton("Button_LeftMB"))),
                      step.leftSource);
            EXPECT_EQ(mapper.hadInputThisFrame(), step.inputSeen);
        }
        // Held once: the sticky flag stays.
        EXPECT_TRUE(mapper.wasMouseButtonPressed(0));
        EXPECT_FALSE(mapper.wasMouseButtonPressed(1));
        mapper.release();
    }
}

} // namespace
} // namespace Plinth::PFramework
