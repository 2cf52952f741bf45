/*
 * Reads game pads through DirectInput or XInput into one shared set of raw axes, trigger levels
 * and buttons. Each update stores the raw values and then refreshes the bound elements, which
 * point straight into those arrays. The mapper's side is separate: writeState combines the
 * effective buttons with the raw axes and the settings of the bound elements. The two kinds of pad
 * differ in how they detect a connection and in when they skip a reading.
 */
#include "engine/framework/PInputDevicePad.h"

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/framework/PInput.h"
#include "engine/framework/PWindowWin32Base.h"
#include "engine/input/PInputDeviceStates.h"

namespace Plinth::PFramework {

namespace {

constexpr int32_t kFirstButton = PInputElement::kFirstButton;

bool isButton(int32_t id) { return id >= kFirstButton && id <= PInputElement::kLastButton; }
bool isTrigger(int32_t id) { return id == PInputDevicePad::kLeftTrigger || id == PInputDevicePad::kRightTrigger; }

// XInput's button bits for ids 11-26 (the triggers are their analog levels).
constexpr uint16_t kXInputButtons[16] = {
    0x4000, // 11 X
    0x1000, // 12 A
    0x2000, // 13 B
    0x8000, // 14 Y
    0x0100, // 15 left shoulder
    0x0200, // 16 right shoulder
    0,      // 17 left trigger
    0,      // 18 right trigger
    0x0020, // 19 Back
    0x0010, // 20 Start
    0x0040, // 21 left thumb
    0x0080, // 22 right thumb
    0x0001, // 23 D-pad up
    0x0008, // 24 D-pad right
    0x0002, // 25 D-pad down
    0x0004, // 26 D-pad left
};

// Sticks: left X, left Y, right X, right Y by their element ids.
constexpr int32_t kStickIds[4] = {1, 2, 4, 5};

} // namespace

PInputDevicePad::PInputDevicePad(const PInputDeviceInstance& instance) : m_instance(instance) {}

uint8_t PInputDevicePad::getButtonState(int32_t id) const { return isButton(id) ? m_buttons[id - kFirstButton] : 0; }

float PInputDevicePad::getAnalogValue(int32_t id) const
{
    // The divisors match the ranges in PInputElement's normalisation, so both ways of reading an
    // axis agree before scale and dead zone.
    if (id >= 1 && id <= 6)
        return float(m_axes[id - 1]) / 255.0f;
    if (id >= 7 && id <= 10)
        return float(m_axes[id - 1]) / 1023.0f;
    if (isTrigger(id))
        return float(m_triggers[id - kLeftTrigger]) / 255.0f;
    return 0.0f;
}

const uint8_t* PInputDevicePad::findDigitalSource(int32_t id) const
{
    // Triggers are refused here so that an element bound to id 17 or 18 follows the analog level;
    // getButtonState still answers for them from the button table.
    return isButton(id) && !isTrigger(id) ? &m_buttons[id - kFirstButton] : nullptr;
}

const int32_t* PInputDevicePad::findAnalogSource(int32_t id) const
{
    if (id >= 1 && id <= int32_t(kAxisCount))
        return &m_axes[id - 1];
    return isTrigger(id) ? &m_triggers[id - kLeftTrigger] : nullptr;
}

void PInputDevicePad::writeState(PInputPadState& state) const
{
    state.m_connected = true;
    for (uint32_t index = 0; index < PInputPadState::kButtonCount; ++index) {
        const int32_t id = kFirstButton + int32_t(index);
        float level = m_effectiveButtons[index] ? 1.0f : 0.0f;
        if (isTrigger(id)) {
            // Bound records 4 and 5 are the triggers: id 18 gives 4 + (18 - 17) = 5. A trigger
            // that is down but has no bound record reads 0.
            const PInputElement* trigger = m_boundElements[4 + (id - kLeftTrigger)];
            level = level != 0.0f && trigger ? trigger->m_processed : 0.0f;
        }
        state.m_buttons[index] = level;
    }
    for (uint32_t index = 0; index < PInputPadState::kAxisCount; ++index) {
        state.m_axes[index] = getAnalogValue(int32_t(index) + 1);
        state.m_deadZones[index] = 0.0f;
    }
    // Overwrites the zeros set above for bound sticks only. Stick 2 has id 4, so its dead zone
    // goes to index 3; an unbound stick keeps 0.
    for (uint32_t stick = 0; stick < 4; ++stick) {
        if (const PInputElement* element = m_boundElements[stick])
            state.m_deadZones[kStickIds[stick] - 1] = element->getDeadZone();
    }
}

PInputDevicePadDirectInput::PInputDevicePadDirectInput(void* device, const PInputDeviceInstance& instance)
    : PInputDevicePad(instance), m_device(device)
{
}

PInputDevicePadDirectInput::~PInputDevicePadDirectInput() { PInput::GetPlatform().releaseDevice(m_device); }

void PInputDevicePadDirectInput::update()
{
    PInputPlatform& platform = PInput::GetPlatform();
    // Comes before the poll, so a change of connection is noticed and reported even when the poll
    // fails and the update ends early.
    const bool attached = platform.isDeviceAttached(m_instance.m_instanceGuid);
    if (attached && !m_connected)
        PError::report(PChannel::Detail, "Controller(%d): DirectInput Controller has been connected.\n",
                       PInput::GetPadIndex(this));
    else if (!attached && m_connected)
        PError::report(PChannel::Detail, "Controller(%d): DirectInput Controller has been disconnected.\n",
                       PInput::GetPadIndex(this));
    m_connected = attached;

    if (!platform.pollDevice(m_device)) {
        platform.reacquire(m_device);
        return;
    }
    PInputJoystickReading reading;
    if (!platform.readJoystick(m_device, reading))
        return;
    // Z and its rotation serve as the right stick, ids 4 and 5, hence the gap at index 2.
    m_axes[0] = reading.m_x;
    m_axes[1] = reading.m_y;
    m_axes[3] = reading.m_z;
    m_axes[4] = reading.m_rotationZ;
    for (uint32_t button = 0; button < kButtonCount; ++button)
        m_buttons[button] = (reading.m_buttons[button] & 0x80) != 0;
    refreshElements();
}

PInputDevicePadXInput::PInputDevicePadXInput(uint32_t userIndex, const PInputDeviceInstance& instance)
    : PInputDevicePad(instance), m_userIndex(userIndex)
{
}

void PInputDevicePadXInput::update()
{
    PInputPlatform& platform = PInput::GetPlatform();
    PXInputState state = {};
    bool read = true;
    // The packet number 0xFFFFFFFF differs from that of the last focused reading, so losing focus
    // passes the test below once and clears axes, triggers and buttons. Later updates without
    // focus find the same number and skip the work. When focus returns, the pad's own number
    // differs again and the held buttons are read anew.
    if (getWindowState().m_focus[1])
        read = platform.readXInput(m_userIndex, state);
    else
        state.m_packetNumber = 0xFFFFFFFFu;

    if (state.m_packetNumber != m_state.m_packetNumber) {
        if (read) {
            if (!m_connected)
                PError::report(PChannel::Information, "Controller(%d): Controller (%d) has been connected.\n",
                               PInput::GetPadIndex(this), int32_t(m_userIndex));
            m_connected = 1;
            // Dividing by 128 brings the 16-bit range close to the 255 used by the normalisation:
            // 32767 gives 255, and -32768 gives -256, slightly beyond -1 once normalised.
            m_axes[0] = state.m_thumbLeftX / 128;
            // XInput counts up as positive, so the sign is turned: 16384 becomes -128.
            m_axes[1] = -(state.m_thumbLeftY / 128);
            m_axes[3] = state.m_thumbRightX / 128;
            m_axes[4] = -(state.m_thumbRightY / 128);
            m_triggers[0] = state.m_leftTrigger;
            m_triggers[1] = state.m_rightTrigger;
            for (uint32_t index = 0; index < 16; ++index)
                m_buttons[index] = (state.m_buttons & kXInputButtons[index]) != 0;
            // Must follow the loop, whose zero masks for ids 17 and 18 have just written 0 here. A
            // level of 1 already counts as down.
            m_buttons[kLeftTrigger - kFirstButton] = state.m_leftTrigger != 0;
            m_buttons[kRightTrigger - kFirstButton] = state.m_rightTrigger != 0;
        } else if (m_connected) {
            PError::report(PChannel::Information, "Controller(%d): Controller (%d) has been disconnected.\n",
                           PInput::GetPadIndex(this), int32_t(m_userIndex));
            m_connected = 0;
        }
    }
    // Sent on each update, with or without focus or a new packet. A motor value of 1 becomes
    // 65535, full speed.
    platform.setXInputVibration(m_userIndex, uint16_t(uint32_t(m_leftMotor * 65535.0)),
                                uint16_t(uint32_t(m_rightMotor * 65535.0)));
    m_state = state;
    // Needed even when the packet did not change: a second refresh with the same button value is
    // what ends its pressed or released edge.
    refreshElements();
}

} // namespace Plinth::PFramework
