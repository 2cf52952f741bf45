#pragma once
// What the input mapper reads of the devices: the state of each keyboard, pad, the mouse and the
// touch and motion devices in the current frame. The device layer writes it once per frame (tests
// write it as a device would); a device that is not connected reads 0 everywhere.
#include <cstdint>

#include "engine/input/PInputSourceKind.h"

namespace Plinth::PFramework {

struct PInputKeyboardState {
    static constexpr uint32_t kChannelCount = 124;

    bool m_connected = false;
    // Indexed by key channel (28 to 123); the others never go down.
    bool m_keys[kChannelCount] = {};
};

struct PInputPadState {
    static constexpr int32_t kFirstButtonChannel = 11;
    static constexpr uint32_t kButtonCount = 16;
    static constexpr uint32_t kAxisCount = 10;

    bool m_connected = false;
    // Buttons by channel - 11; 0 is up. Every button but the triggers (17, 18) counts as down at
    // any level above 0; the triggers give their level.
    float m_buttons[kButtonCount] = {};
    // Axes by channel - 1, as the device reports them (stick Y grows downwards).
    float m_axes[kAxisCount] = {};
    // Per axis: a reading whose magnitude is below this counts as at rest.
    float m_deadZones[kAxisCount] = {};
    bool m_tracked = false;
    // The vision tracker's position of this pad, x y z.
    float m_tracker[3] = {};
};

struct PInputMouseState {
    static constexpr int32_t kFirstButtonChannel = 11;
    static constexpr uint32_t kButtonCount = 3;

    bool m_connected = false;
    bool m_buttons[kButtonCount] = {};
    // The frame's movement and wheel count.
    float m_deltaX = 0.0f;
    float m_deltaY = 0.0f;
    float m_wheel = 0.0f;
};

// A touch panel or motion sensor: its readings by source kind, already derived by the device
// (one-finger drags while exactly one finger is down, and so on).
struct PInputSensorState {
    bool m_connected = false;
    float m_readings[PInputs::kInputSourceKindCount] = {};
};

struct PInputDeviceStates {
    static constexpr uint32_t kKeyboardCount = 7;
    static constexpr uint32_t kPadCount = 18;
    static constexpr uint32_t kSensorCount = 4;

    PInputKeyboardState m_keyboards[kKeyboardCount];
    PInputPadState m_pads[kPadCount];
    PInputMouseState m_mouse;
    PInputSensorState m_sensors[kSensorCount];
};

} // namespace Plinth::PFramework
