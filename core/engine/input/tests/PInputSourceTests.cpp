/*
 * Tests input sources by themselves and against simulated devices. The first half covers how
 * references to vocabulary entries turn into channel numbers, what blank sources contain, how a
 * kind is found from its type value and what a clone keeps. The second half sets device states
 * through InputDevices and asks its mapper for a source's value, which is a reading with the
 * source's sign and scale applied unless a test shows otherwise. Each value test builds its own
 * devices, so no reading carries over, while vocabulary entries are shared and compared by
 * address.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/input/PInputSource.h"
#include "engine/testsupport/InputTestSupport.h"

using namespace Plinth;
using namespace Plinth::PInputs;
using namespace Plinth::Testing;

namespace {

using Kind = PInputSourceKind;

// createInputSource() and clone() both return a source that the caller has to delete; this lets a
// unique_ptr do it.
struct SourceDeleter {
    void operator()(PInputSource* source) const { delete source; }
};
using SourcePointer = std::unique_ptr<PInputSource, SourceDeleter>;

PInputKeySemantic* emptyKey() { return key("Empty"); }
PInputMouseButtonSemantic* emptyMouseButton() { return mouseButton("Empty"); }

TEST(PInputSourceResolve, InvalidReferencesBecomeTheirVocabularysEmptyAndChannelsFollow)
{
    // Unlisted values of the right vocabulary, numbered outside their range (as a channel name
    // of another device would be).
    PInputKeySemantic keyNumberedLikeAButton(nullptr, 11);
    PInputJoypadButtonSemantic buttonNumberedLikeAKey(nullptr, 28);
    PInputMouseButtonSemantic mouseButtonNumbered14(nullptr, 14);

    // Each reference resolves separately: the missing positive key falls back to Empty and channel
    // 0, while Key_S still gets its channel, 46.
    const PInputSourceKey missingKey(nullptr, key("Key_S"));
    EXPECT_EQ(missingKey.m_positiveKeySemantic, emptyKey());
    EXPECT_EQ(missingKey.m_positiveKey, 0);
    EXPECT_EQ(missingKey.m_negativeKey, 46);
    const PInputSourceKey buttonAsKey(&keyNumberedLikeAButton);
    EXPECT_EQ(buttonAsKey.m_positiveKeySemantic, emptyKey());
    EXPECT_EQ(buttonAsKey.m_negativeKeySemantic, emptyKey());

    // Pad buttons differ from keys here: an omitted negative button stays null instead of becoming
    // Empty, though its channel is 0 all the same. Code reading m_negativeButtonSemantic must
    // allow for null.
    const PInputSourceJoypadButton noNegative(padButton("Button_Down"));
    EXPECT_EQ(noNegative.m_negativeButtonSemantic, nullptr);
    EXPECT_EQ(noNegative.m_positiveButton, 25);
    EXPECT_EQ(noNegative.m_negativeButton, 0);
    const PInputSourceJoypadButton keyAsButton(&buttonNumberedLikeAKey, padButton("Button_RT"));
    EXPECT_EQ(keyAsButton.m_positiveButtonSemantic, padButton("Empty"));
    EXPECT_EQ(keyAsButton.m_negativeButton, 18);

    // A null reference and an unlisted value end the same way. The number 14 is one past the right
    // button's 13, and it must not leak into m_mouseButton.
    for (PInputMouseButtonSemantic* invalid : {static_cast<PInputMouseButtonSemantic*>(nullptr), &mouseButtonNumbered14}) {
        const PInputSourceMouseButton button(invalid);
        EXPECT_EQ(button.m_mouseButtonSemantic, emptyMouseButton());
        EXPECT_EQ(button.m_mouseButton, 0);
    }
    EXPECT_EQ(PInputSourceMouseButton(mouseButton("Button_RightMB")).m_mouseButton, 13);

    const PInputSourceMouseDeltaWheel wheel(nullptr, nullptr);
    EXPECT_EQ(wheel.m_modifierButtonSemantic, emptyMouseButton());
    EXPECT_EQ(wheel.m_modifierKeySemantic, emptyKey());
    const PInputSourceMouseDeltaX held(mouseButton("Button_MiddleMB"), key("Key_Left_Shift"));
    EXPECT_EQ(held.m_modifierButton, 12);
    EXPECT_EQ(held.m_modifierKey, 118);

    EXPECT_EQ(PInputSourceJoypadAxis().m_axis, 0);
    EXPECT_EQ(PInputSourceJoypadAxis(axis("YAxis_1")).m_axis, 5);
}

TEST(PInputSourceResolve, ResolvingAgainFollowsAChangedReference)
{
    PInputSourceKey source(key("Key_W"), key("Key_S"));
    // Assigning the references leaves the stored channels as they were until resolve() runs. It
    // then writes 93 for Key_Up, replaces the null reference with Empty and resets the negative
    // channel from 46 to 0.
    source.m_positiveKeySemantic = key("Key_Up");
    source.m_negativeKeySemantic = nullptr;
    source.resolve();
    EXPECT_EQ(source.m_positiveKey, 93);
    EXPECT_EQ(source.m_negativeKeySemantic, emptyKey());
    EXPECT_EQ(source.m_negativeKey, 0);
}

TEST(PInputSourceKinds, ABlankSourceOfEveryKindCarriesItsClassAndTypeAndTheDefaults)
{
    for (uint32_t index = 0; index < kInputSourceKindCount; ++index) {
        const Kind kind = Kind(index);
        SCOPED_TRACE(getInputSourceClassName(kind));
        const SourcePointer source(createInputSource(kind));
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->getKind(), kind);
        EXPECT_EQ(source->getClass(), &getInputSourceDescriptor(kind));
        EXPECT_STREQ(source->getClass()->getName(), getInputSourceClassName(kind));
        ASSERT_NE(source->m_typeSemantic, nullptr);
        EXPECT_STREQ(source->m_typeSemantic->getName(), getInputSourceKindName(kind));
        EXPECT_EQ(source->m_id, 0u);
        EXPECT_FALSE(source->m_invert);
        EXPECT_EQ(source->m_scale, 1.0f);
    }
    EXPECT_STREQ(getInputSourceKindName(Kind::MouseDeltaWheel), "MouseDeltaWheel");
    // Blank sources do not all start alike: key and mouse button references point at Empty, but
    // both pad button references are null.
    const PInputSourceKey blankKey;
    EXPECT_EQ(blankKey.m_positiveKeySemantic, emptyKey());
    EXPECT_EQ(blankKey.m_negativeKeySemantic, emptyKey());
    const PInputSourceJoypadButton blankButton;
    EXPECT_EQ(blankButton.m_positiveButtonSemantic, nullptr);
    EXPECT_EQ(blankButton.m_negativeButtonSemantic, nullptr);
    EXPECT_EQ(PInputSourceMouseButton().m_mouseButtonSemantic, emptyMouseButton());
}

TEST(PInputSourceKinds, AKindIsFoundFromItsTypeValueOnly)
{
    // Starts as a different kind, so the TouchRotate result can only have been written by the
    // call.
    PInputSourceKind kind = Kind::Key;
    EXPECT_TRUE(findInputSourceKind(PInputTypeSemantic::findByName("TouchRotate"), kind));
    EXPECT_EQ(kind, Kind::TouchRotate);
    // The right type is not enough: a value that is not one of the listed entries finds no kind,
    // and neither does null.
    PInputTypeSemantic unlisted(nullptr);
    EXPECT_FALSE(findInputSourceKind(&unlisted, kind));
    EXPECT_FALSE(findInputSourceKind(nullptr, kind));
}

TEST(PInputSourceClone, ACloneIsAnEqualIndependentSourceOfTheSameKind)
{
    PInputSourceKey original(key("Key_W"), key("Key_S"), 0, true, 0.5f);
    SourcePointer clone(original.clone());
    ASSERT_NE(clone, nullptr);
    // Fatal on purpose, since the cast that follows is valid only if the clone really is a key
    // source.
    ASSERT_EQ(clone->getClass(), original.getClass());
    const auto& copy = static_cast<const PInputSourceKey&>(*clone);
    EXPECT_NE(&copy, &original);
    EXPECT_EQ(copy.m_positiveKeySemantic, key("Key_W"));
    EXPECT_EQ(copy.m_negativeKeySemantic, key("Key_S"));
    EXPECT_EQ(copy.m_positiveKey, 50);
    EXPECT_EQ(copy.m_negativeKey, 46);
    EXPECT_TRUE(copy.m_invert);
    EXPECT_EQ(copy.m_scale, 0.5f);
    // The clone goes first, so the checks after it show that deleting a clone harms neither the
    // original nor the vocabulary entries both refer to.
    clone.reset();
    EXPECT_EQ(original.m_positiveKeySemantic, key("Key_W"));
    EXPECT_EQ(original.m_negativeKey, 46);

    // The channelless kinds carry only the common part.
    PInputSourceVisionTrackerZ tracker(3, true, 2.0f);
    SourcePointer trackerClone(tracker.clone());
    ASSERT_NE(trackerClone, nullptr);
    EXPECT_EQ(trackerClone->getKind(), Kind::VisionTrackerZ);
    // The values 3, true and 2.0 all differ from the defaults, so a blank source of the same kind
    // would not pass for a clone.
    EXPECT_EQ(trackerClone->m_id, 3u);
    EXPECT_TRUE(trackerClone->m_invert);
    EXPECT_EQ(trackerClone->m_scale, 2.0f);
}

TEST(PInputSourceValue, KeysGiveTheirSignedValueAndTheNegativeKeyWins)
{
    InputDevices devices;
    const PInputSourceKey upDown(key("Key_Up"), key("Key_Down"));
    // With Key_Up held this gives 1 times the scale 0.5 with the sign turned, so -0.5.
    const PInputSourceKey inverted(key("Key_Up"), key("Key_Down"), 0, true, 0.5f);
    // The last argument is the device id. Keys are pressed on keyboard 0 here, so this source
    // stays at 0.
    const PInputSourceKey secondKeyboard(key("Key_Up"), key("Key_Down"), 1);
    EXPECT_EQ(devices.m_mapper.getSourceValue(upDown), 0.0f);
    devices.pressKey("Key_Up");
    EXPECT_EQ(devices.m_mapper.getSourceValue(upDown), 1.0f);
    EXPECT_EQ(devices.m_mapper.getSourceValue(inverted), -0.5f);
    EXPECT_EQ(devices.m_mapper.getSourceValue(secondKeyboard), 0.0f);
    devices.pressKey("Key_Down");
    // With both keys held the result is -1 and not a sum of 0: the negative key takes precedence.
    EXPECT_EQ(devices.m_mapper.getSourceValue(upDown), -1.0f);
    devices.pressKey("Key_Up", false);
    EXPECT_EQ(devices.m_mapper.getSourceValue(upDown), -1.0f);
    // A source whose keys are both Empty has nothing to read and rests at 0.
    EXPECT_EQ(devices.m_mapper.getSourceValue(PInputSourceKey()), 0.0f);
}

TEST(PInputSourceValue, PadButtonsReadTheirOwnPadAndTriggersTheirLevel)
{
    InputDevices devices;
    const PInputSourceJoypadButton pad2UpDown(padButton("Button_Up"), padButton("Button_Down"), 2);
    const PInputSourceJoypadButton pad1UpDown(padButton("Button_Up"), padButton("Button_Down"), 1);
    const PInputSourceJoypadButton triggers(padButton("Button_RT"), padButton("Button_LT"), 0);
    // An id beyond the available pads must read as 0 and not reach outside the pad array.
    const PInputSourceJoypadButton pastLastPad(padButton("Button_Up"), nullptr, 18);
    devices.pressPadButton(2, "Button_Down");
    EXPECT_EQ(devices.m_mapper.getSourceValue(pad2UpDown), -1.0f);
    EXPECT_EQ(devices.m_mapper.getSourceValue(pad1UpDown), 0.0f);
    devices.pressPadButton(2, "Button_Up", 0.3f);
    EXPECT_EQ(devices.m_mapper.getSourceValue(pad2UpDown), -1.0f);
    devices.pressPadButton(2, "Button_Down", 0.0f);
    // Button_Up was pressed at a level of 0.3 but counts as fully on, giving 1. Only the triggers
    // below return their level.
    EXPECT_EQ(devices.m_mapper.getSourceValue(pad2UpDown), 1.0f);
    devices.pressPadButton(0, "Button_RT", 0.4f);
    EXPECT_FLOAT_EQ(devices.m_mapper.getSourceValue(triggers), 0.4f);
    devices.pressPadButton(0, "Button_LT", 0.7f);
    // The negative trigger wins here too: RT at 0.4 and LT at 0.7 give -0.7 and not the
    // difference, -0.3.
    EXPECT_FLOAT_EQ(devices.m_mapper.getSourceValue(triggers), -0.7f);
    EXPECT_EQ(devices.m_mapper.getSourceValue(pastLastPad), 0.0f);
    // The button state is left as it was, so the 0 comes from the lost connection alone.
    devices.m_states.m_pads[2].m_connected = false;
    EXPECT_EQ(devices.m_mapper.getSourceValue(pad2UpDown), 0.0f);
}

TEST(PInputSourceValue, SticksGiveTheirDirectionScaledByDeflectionWithUpPositive)
{
    struct Case {
        float x, y;              // device readings, y growing downwards
        float deadZoneX, deadZoneY;
        float expectedX, expectedY;
    };
    // Both axes of a stick are read together. A reading of (3, -4) has length 5 and direction
    // (0.6, -0.8); the deflection is capped at 1 and y is flipped, which gives (0.6, 0.8). Below
    // that cap the result is the reading itself with y flipped. It is zero only when both axes are
    // inside their dead zones, so 0.1 counts once the other axis reads 0.5.
    const Case cases[] = {
        {0.6f, 0.8f, 0.2f, 0.2f, 0.6f, -0.8f},
        {0.0f, -0.5f, 0.2f, 0.2f, 0.0f, 0.5f},
        // Inside the dead zone while the other axis rests: nothing.
        {0.1f, 0.0f, 0.2f, 0.2f, 0.0f, 0.0f},
        {0.3f, 0.0f, 0.2f, 0.2f, 0.3f, 0.0f},
        {0.1f, 0.1f, 0.2f, 0.2f, 0.0f, 0.0f},
        // The other axis outside its dead zone lifts this axis's.
        {0.1f, 0.5f, 0.2f, 0.2f, 0.1f, -0.5f},
        // Deflection saturates at 1.
        {3.0f, -4.0f, 0.0f, 0.0f, 0.6f, 0.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        for (const auto& [xName, yName] : {std::pair{"XAxis_0", "YAxis_0"}, std::pair{"XAxis_1", "YAxis_1"}}) {
            // Fresh devices for each stick, so readings and dead zones from the previous round
            // cannot affect this one.
            InputDevices devices;
            devices.moveAxis(3, xName, c.x);
            devices.moveAxis(3, yName, c.y);
            devices.setDeadZone(3, xName, c.deadZoneX);
            devices.setDeadZone(3, yName, c.deadZoneY);
            EXPECT_NEAR(devices.m_mapper.getSourceValue(PInputSourceJoypadAxis(axis(xName), 3)), c.expectedX, 1e-6f);
            EXPECT_NEAR(devices.m_mapper.getSourceValue(PInputSourceJoypadAxis(axis(yName), 3)), c.expectedY, 1e-6f);
        }
    }
    // Other axes give the reading with the source's sign and scale.
    InputDevices devices;
    devices.moveAxis(0, "ZAxis_0", 0.25f);
    // No stick handling applies here: 0.25 times the scale 2 with the sign turned gives -0.5.
    EXPECT_FLOAT_EQ(devices.m_mapper.getSourceValue(PInputSourceJoypadAxis(axis("ZAxis_0"), 0, true, 2.0f)), -0.5f);
}

TEST(PInputSourceValue, MouseButtonsIgnoreTheSignAndMovementsNeedTheirModifier)
{
    InputDevices devices;
    devices.pressMouseButton("Button_RightMB");
    // The source is inverted, yet a held button still reads 1.
    EXPECT_EQ(devices.m_mapper.getSourceValue(PInputSourceMouseButton(mouseButton("Button_RightMB"), 0, true)), 1.0f);
    EXPECT_EQ(devices.m_mapper.getSourceValue(PInputSourceMouseButton(mouseButton("Button_LeftMB"))), 0.0f);

    devices.m_states.m_mouse.m_deltaX = 10.0f;
    devices.m_states.m_mouse.m_deltaY = -4.0f;
    devices.m_states.m_mouse.m_wheel = 2.0f;
    // The three movements share one factor: 10 gives 0.5, so a unit counts 0.05. By that, -4 gives
    // -0.2, which the inverted source turns into 0.2, and a wheel reading of 2 gives 0.1. Without
    // modifiers set, movement always counts.
    EXPECT_FLOAT_EQ(devices.m_mapper.getSourceValue(PInputSourceMouseDeltaX()), 0.5f);
    EXPECT_FLOAT_EQ(devices.m_mapper.getSourceValue(PInputSourceMouseDeltaY(nullptr, nullptr, 0, true)), 0.2f);
    EXPECT_FLOAT_EQ(devices.m_mapper.getSourceValue(PInputSourceMouseDeltaWheel()), 0.1f);
    const PInputSourceMouseDeltaX dragging(mouseButton("Button_LeftMB"), key("Key_Left_Shift"));
    EXPECT_EQ(devices.m_mapper.getSourceValue(dragging), 0.0f);
    // Shift is still up, so holding one of the two modifiers is enough to let the movement
    // through.
    devices.pressMouseButton("Button_LeftMB");
    EXPECT_FLOAT_EQ(devices.m_mapper.getSourceValue(dragging), 0.5f);
    devices.m_states.m_mouse.m_connected = false;
    EXPECT_EQ(devices.m_mapper.getSourceValue(dragging), 0.0f);
}

TEST(PInputSourceValue, SensorAndTrackerKindsReadTheirDevice)
{
    InputDevices devices;
    devices.m_states.m_sensors[1].m_connected = true;
    // Sensor readings are stored by the number of the kind, so the order of the kinds also fixes
    // the layout of this array.
    devices.m_states.m_sensors[1].m_readings[uint32_t(Kind::TouchPinch)] = 0.75f;
    EXPECT_FLOAT_EQ(devices.m_mapper.getSourceValue(PInputSourceTouchPinch(1, true)), -0.75f);
    // Sensor 0 was never marked as connected here, so it gives 0.
    EXPECT_EQ(devices.m_mapper.getSourceValue(PInputSourceTouchPinch(0)), 0.0f);
    devices.m_states.m_pads[2].m_tracker[1] = 1.5f;
    // Tracker positions belong to a pad, with index 1 for Y. The stored 1.5 is ignored until
    // m_tracked is set, so an outdated position is not reported.
    EXPECT_EQ(devices.m_mapper.getSourceValue(PInputSourceVisionTrackerY(2)), 0.0f);
    devices.m_states.m_pads[2].m_tracked = true;
    EXPECT_FLOAT_EQ(devices.m_mapper.getSourceValue(PInputSourceVisionTrackerY(2)), 1.5f);
}

} // namespace
