/*
 * Checks the default input map from its table of actions up to the values that a game would read.
 * The fixture builds a fresh map for each test and hands it to the mapper of a set of simulated
 * devices. Some tests inspect the stored sources directly, while others press keys, buttons and
 * sticks and read the action values back through the mapper. The exact counts and names pin the
 * default bindings, so a deliberate change to those bindings must be matched here.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/input/PInputAction.h"
#include "engine/input/PInputMap.h"
#include "engine/input/PInputSource.h"
#include "engine/testsupport/InputTestSupport.h"

using namespace Plinth;
using namespace Plinth::PInputs;
using namespace Plinth::Testing;

namespace {

using Kind = PInputSourceKind;

// The mapper takes its own reference to the map, beside the one in m_map, which the rebinding test
// relies on when it counts references.
class PInputDefaultMap : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_map = PInputMap::createDefault();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests may use m_map
        // without checking it.
        ASSERT_TRUE(m_map);
        m_devices.m_mapper.setInputMap(m_map.get());
    }

    float value(const char* action) const { return m_devices.m_mapper.getActionValue(action); }
    // ASSERT macros need a function that returns void, so a missing name can only be recorded with
    // EXPECT here. Pass only names the map holds, since the result is dereferenced.
    const PInputAction& action(const char* name) const
    {
        const PInputAction* found = m_map->findInputAction(name);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }

    PInputMapReference m_map;
    InputDevices m_devices;
};

TEST_F(PInputDefaultMap, HoldsEveryActionInTableOrderWithPadSourcesForFourPads)
{
    ASSERT_EQ(m_map->getActionCount(), 123u);
    EXPECT_STREQ(m_map->getInputAction(0)->getName(), "NAVPROC");
    EXPECT_STREQ(m_map->getInputAction(122)->getName(), "USER_IS_ACTIVE");
    // An index from the middle, so that a shift between the first and last action shows up even
    // when the total stays right.
    EXPECT_STREQ(m_map->getInputAction(35)->getName(), "NAVAITEAMPICKLEFT");

    const PInputAction& navproc = action("NAVPROC");
    ASSERT_EQ(navproc.getInputCount(), 10u);
    // Two buttons on four pads give the first eight sources, all pads of one button before the
    // next: index 5 is pad 5 % 4 = 1 with Button_Start. The two keys follow at 8 and 9.
    for (uint32_t index = 0; index < 8; ++index) {
        const auto* button = static_cast<const PInputSourceJoypadButton*>(navproc.getSource(index));
        ASSERT_EQ(button->getKind(), Kind::JoypadButton);
        EXPECT_EQ(button->m_id, index % 4);
        EXPECT_EQ(button->m_positiveButtonSemantic, padButton(index < 4 ? "Button_Cross" : "Button_Start"));
        // An unset pad button stays null, whereas the unset negative key checked below has been
        // resolved to the key "Empty".
        EXPECT_EQ(button->m_negativeButtonSemantic, nullptr);
    }
    EXPECT_EQ(static_cast<const PInputSourceKey*>(navproc.getSource(8))->m_positiveKeySemantic, key("Key_Enter"));
    EXPECT_EQ(static_cast<const PInputSourceKey*>(navproc.getSource(9))->m_positiveKeySemantic, key("Key_Numpad_Enter"));
    EXPECT_EQ(static_cast<const PInputSourceKey*>(navproc.getSource(9))->m_negativeKeySemantic, key("Empty"));
    EXPECT_EQ(action("MULTIPLAYER_ICON_HELLO").getInputCount(), 32u);
    EXPECT_EQ(action("CYCLE_PITCH_TYPE").getSource(0)->getKind(), Kind::MouseDeltaWheel);

    // The names bound only by test screens are not defined.
    for (const char* name : {"LEFTSTICK_VERTICAL", "TRIGGERS", "BUTTON_CROSS"})
        EXPECT_EQ(m_map->findInputAction(name), nullptr) << name;
}

TEST_F(PInputDefaultMap, NoSourceIsInvertedOrScaledAndOnlyPadsUseOtherDevicesThanZero)
{
    uint32_t sources = 0;
    std::set<std::string> mouseButtons;
    for (uint32_t a = 0; a < m_map->getActionCount(); ++a) {
        const PInputAction* current = m_map->getInputAction(a);
        for (uint32_t s = 0; s < current->getInputCount(); ++s, ++sources) {
            const PInputSource* source = current->getSource(s);
            SCOPED_TRACE(current->getName());
            EXPECT_FALSE(source->m_invert);
            EXPECT_EQ(source->m_scale, 1.0f);
            // Pad sources may name devices 0 to 3; a source of another kind must name device 0.
            const bool pad = source->getKind() == Kind::JoypadButton || source->getKind() == Kind::JoypadAxis;
            EXPECT_LT(source->m_id, pad ? 4u : 1u);
            if (source->getKind() == Kind::MouseButton)
                mouseButtons.insert(static_cast<const PInputSourceMouseButton*>(source)->m_mouseButtonSemantic->getName());
        }
    }
    EXPECT_EQ(sources, 596u);
    // Comparing the whole set shows both that each of the three buttons is bound somewhere and
    // that no mouse source was resolved to "Empty".
    EXPECT_EQ(mouseButtons, (std::set<std::string>{"Button_LeftMB", "Button_MiddleMB", "Button_RightMB"}));
}

TEST_F(PInputDefaultMap, KeysAndPadButtonsReachTheirActionsWithTheirValues)
{
    m_devices.pressKey("Key_Up");
    EXPECT_EQ(value("NAVUD"), 1.0f);
    // Key_Up is released first, so that the second reading comes from Key_Down alone.
    m_devices.pressKey("Key_Up", false);
    m_devices.pressKey("Key_Down");
    EXPECT_EQ(value("NAVUD"), -1.0f);
    m_devices.pressKey("Key_Down", false);

    // Pad 2's Button_Down reads through the third of the four Button_Up / Button_Down sources.
    m_devices.pressPadButton(2, "Button_Down");
    EXPECT_EQ(value("NAVUD"), -1.0f);
    const PInputAction& navud = action("NAVUD");
    // Only the source of pad 2 may react, which shows that the device index separates sources that
    // are otherwise alike.
    for (uint32_t pad = 0; pad < 4; ++pad)
        EXPECT_EQ(m_devices.m_mapper.getSourceValue(*navud.getSource(pad)), pad == 2 ? -1.0f : 0.0f) << pad;
    m_devices.pressPadButton(2, "Button_Down", 0.0f);

    // One cross press drives every action bound to it; the key of another action does not.
    m_devices.pressPadButton(1, "Button_Cross");
    for (const char* name : {"NAVPROC", "CONTACT_SWING", "BASIC_PITCH", "BALL_TO_BASE_4", "USER_IS_ACTIVE"})
        EXPECT_EQ(value(name), 1.0f) << name;
    EXPECT_EQ(value("BUNT"), 0.0f);

    m_devices.pressKey("Key_Escape");
    for (const char* name : {"NAVBACK", "PAUSE_TO_MENU", "PAUSE_EXIT"})
        EXPECT_EQ(value(name), 1.0f) << name;
    m_devices.pressMouseButton("Button_RightMB");
    EXPECT_EQ(value("BALL_TO_CUTOFF"), 1.0f);
    // Button_Cross, Key_Escape and Button_RightMB are still down here. As the strongest source
    // wins, reading 0.6 and not 1 shows both that the trigger passes its level on and that none of
    // those three feeds this action.
    m_devices.pressPadButton(0, "Button_RT", 0.6f);
    m_devices.pressPadButton(0, "Button_LT", 0.0f);
    EXPECT_FLOAT_EQ(value("UPDATE_LAUNCH_SPEED"), 0.6f);
}

TEST_F(PInputDefaultMap, ALeftStickGivesTheFieldersTwoAxesWithItsDeadZones)
{
    m_devices.setDeadZone(3, "XAxis_0", 0.26f);
    m_devices.setDeadZone(3, "YAxis_0", 0.26f);
    // Alone, 0.2 lies inside the dead zone of 0.26 and reads as 0. Once the Y axis stands at -0.6,
    // the same X deflection comes through as 0.2, not rescaled, so the reading of one axis depends
    // on the other.
    m_devices.moveAxis(3, "XAxis_0", 0.2f);
    EXPECT_EQ(value("MOVE_FIELDER_ANALOG_X"), 0.0f);
    m_devices.moveAxis(3, "YAxis_0", -0.6f);
    EXPECT_FLOAT_EQ(value("MOVE_FIELDER_ANALOG_X"), 0.2f);
    // The sign is turned round, -0.6 to 0.6, although the default map holds no inverted source.
    EXPECT_FLOAT_EQ(value("MOVE_FIELDER_ANALOG_Y"), 0.6f);
    EXPECT_EQ(value("UPDATE_PITCH_TYPE_X"), 0.0f);
}

TEST_F(PInputDefaultMap, ARebindingReplacesTheKeyboardSourcesOfAnAction)
{
    PInputMapReference rebound = PInputMap::createDefault();
    ASSERT_TRUE(rebound);
    uint32_t index = 0;
    // Removal takes an index but the lookup by name gives a pointer, so the index is found by
    // comparing pointers.
    while (rebound->getInputAction(index) != rebound->findInputAction("NAVBACK"))
        ++index;
    PInputAction& navback = *rebound->getInputAction(index);
    // Runs from the last source to the first because each removal moves the later ones down;
    // counting up would skip the source after a removed one. With three sources, s takes the
    // values 2, 1, 0.
    for (uint32_t s = navback.getInputCount(); s-- > 0;) {
        const Kind kind = navback.getSource(s)->getKind();
        if (kind == Kind::Key || kind == Kind::MouseButton)
            rebound->removeInputSource(index, s);
    }
    ASSERT_EQ(rebound->addInputSource("NAVBACK", PInputSourceKey(key("Key_B"))), PE_OK);
    // Four sources that are neither keys nor mouse buttons were left, and Key_B makes five.
    EXPECT_EQ(navback.getInputCount(), 5u);

    m_devices.m_mapper.setInputMap(rebound.get());
    // Setting another map made the mapper give up its reference to the old one, so only the
    // fixture's remains.
    EXPECT_EQ(m_map->getReferenceCount(), 1);
    m_devices.pressKey("Key_Escape");
    EXPECT_EQ(value("NAVBACK"), 0.0f);
    // Key_Escape was taken from NAVBACK only; the other actions bound to it keep their own
    // sources.
    EXPECT_EQ(value("PAUSE_EXIT"), 1.0f);
    m_devices.pressKey("Key_B");
    EXPECT_EQ(value("NAVBACK"), 1.0f);
    // Pressed before Key_B is released, so the last reading can come only from the pad: the
    // rebinding left the pad sources working.
    m_devices.pressPadButton(3, "Button_Circle");
    m_devices.pressKey("Key_B", false);
    EXPECT_EQ(value("NAVBACK"), 1.0f);
}

TEST_F(PInputDefaultMap, TheInPlaceConstructorBuildsTheSameMap)
{
    const PInputMap inPlace{PInputMap::WithDefaultBindings{}};
    ASSERT_EQ(inPlace.getActionCount(), m_map->getActionCount());
    for (uint32_t a = 0; a < inPlace.getActionCount(); ++a) {
        EXPECT_STREQ(inPlace.getInputAction(a)->getName(), m_map->getInputAction(a)->getName());
        EXPECT_EQ(inPlace.getInputAction(a)->getInputCount(), m_map->getInputAction(a)->getInputCount());
    }
    // createDefault returns a map that already has one holder; a map built in place has none.
    EXPECT_EQ(inPlace.getReferenceCount(), 0);
}

} // namespace
