/*
 * Turns vocabulary names into slots of a device state block, so a test can change a key, button or
 * axis without knowing its number. The free functions look a name up; the setters convert the
 * value found into an array index and write straight into m_states. No setter runs the mapper, so
 * a test sets states first and then drives m_mapper itself.
 */
#pragma once
// Input tests name channels by their vocabulary names and set device states as the device layer
// would: a key or button goes down, a stick moves, a trigger is pulled.
#include <gtest/gtest.h>

#include "engine/core/vocabulary/PInputCodeSemantic.h"
#include "engine/input/PInputDeviceStates.h"
#include "engine/input/PInputMapper.h"

namespace Plinth::Testing {

// EXPECT_NE does not end the test, so an unknown name still comes back as null. The setters below
// dereference the result at once and need names that exist.
inline PInputs::PInputKeySemantic* key(const char* name)
{
    PInputs::PInputKeySemantic* value = PInputs::PInputKeySemantic::findByName(name);
    EXPECT_NE(value, nullptr) << name;
    return value;
}
inline PInputs::PInputJoypadButtonSemantic* padButton(const char* name)
{
    PInputs::PInputJoypadButtonSemantic* value = PInputs::PInputJoypadButtonSemantic::findByName(name);
    EXPECT_NE(value, nullptr) << name;
    return value;
}
inline PInputs::PInputMouseButtonSemantic* mouseButton(const char* name)
{
    PInputs::PInputMouseButtonSemantic* value = PInputs::PInputMouseButtonSemantic::findByName(name);
    EXPECT_NE(value, nullptr) << name;
    return value;
}
inline PInputs::PInputAxisSemantic* axis(const char* name)
{
    PInputs::PInputAxisSemantic* value = PInputs::PInputAxisSemantic::findByName(name);
    EXPECT_NE(value, nullptr) << name;
    return value;
}

// One keyboard, four pads and the mouse, all connected and at rest.
class InputDevices {
public:
    InputDevices()
    {
        m_states.m_keyboards[0].m_connected = true;
        for (uint32_t pad = 0; pad < 4; ++pad)
            m_states.m_pads[pad].m_connected = true;
        m_states.m_mouse.m_connected = true;
    }

    void pressKey(const char* name, bool down = true) { m_states.m_keyboards[0].m_keys[key(name)->getValue()] = down; }
    void pressPadButton(uint32_t pad, const char* name, float level = 1.0f)
    {
        // m_buttons counts from zero: the button whose value is kFirstButtonChannel lands in slot
        // 0.
        m_states.m_pads[pad].m_buttons[padButton(name)->getValue() - PFramework::PInputPadState::kFirstButtonChannel] =
            level;
    }
    void moveAxis(uint32_t pad, const char* name, float reading)
    {
        // Value 1 goes to slot 0, and m_deadZones is indexed the same way.
        m_states.m_pads[pad].m_axes[axis(name)->getValue() - 1] = reading;
    }
    void setDeadZone(uint32_t pad, const char* name, float deadZone)
    {
        m_states.m_pads[pad].m_deadZones[axis(name)->getValue() - 1] = deadZone;
    }
    void pressMouseButton(const char* name, bool down = true)
    {
        m_states.m_mouse.m_buttons[mouseButton(name)->getValue() - PFramework::PInputMouseState::kFirstButtonChannel] =
            down;
    }

    PFramework::PInputDeviceStates m_states;
    // Declared after m_states, since members are built in declaration order and the mapper is
    // constructed from it.
    PFramework::PInputMapper m_mapper{m_states};
};

} // namespace Plinth::Testing
