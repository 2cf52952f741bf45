// The input mapper's device side: its slots over the input devices, the per-frame summary, the
// end-of-frame latch and the queries on the latched tables.

#include "engine/framework/PInput.h"
#include "engine/framework/PInputDeviceKeyboard.h"
#include "engine/framework/PInputDeviceMouse_local.h"
#include "engine/framework/PInputDevicePad.h"
#include "engine/input/PInputMapper.h"

namespace Plinth::PFramework {

namespace {

constexpr int32_t kFirstButtonId = PInputElement::kFirstButton;
constexpr int32_t kLastButtonId = PInputElement::kLastButton;
constexpr int32_t kFirstKeyId = PInputElement::kFirstKey;
constexpr int32_t kLastKeyId = PInputElement::kLastKey;
constexpr float kPadDeadZone = 0.2f;
// X, Y, wheel, left, middle, right.
constexpr int32_t kMouseElementIds[PInputMapper::kMouseElementCount] = {1, 2, 3, 11, 12, 13};
// Left X, left Y, right X, right Y, L2, R2.
constexpr int32_t kPadElementIds[PInputDevicePad::kElementCount] = {1, 2, 4, 5, 17, 18};
// The triggers, ids 17 and 18, are left out, so update does not count a pulled trigger as stick
// input.
constexpr int32_t kStickIds[4] = {1, 2, 4, 5};
constexpr int32_t kL1 = 15;
constexpr int32_t kR1 = 16;

// A changed state goes to the effective table; the previous table follows the state.
void latchTable(const PInputDevice& device, int32_t firstId, uint32_t count, uint8_t* effective, uint8_t* previous)
{
    for (uint32_t index = 0; index < count; ++index) {
        const uint8_t state = device.getButtonState(firstId + int32_t(index));
        // The comparison is with the previous state, not the effective one. A key emptied by
        // consumeKey while held has state 1, previous 1 and effective 0, and stays 0 until the
        // device state changes again.
        if (state != previous[index])
            effective[index] = state;
        previous[index] = state;
    }
}

// Absolute mode follows the position; relative mode sums the motion. Returns the frame's delta.
int32_t followAxis(const PInputElement& element, bool absolute, int32_t& position)
{
    const int32_t value = int32_t(element.m_processed);
    // With position 100, an absolute value of 120 gives delta 20 and position 120, while a
    // relative value of -3 gives delta -3 and position 97. The cast above drops fractions, so a
    // motion of 0.9 counts as 0.
    const int32_t delta = absolute ? value - position : value;
    position += delta;
    return delta;
}

// Both limits must hold before a table is touched: the slot indexes m_keyboards, and the id less
// kFirstKeyId indexes the key tables.
bool isKeyIn(int32_t keyId, uint32_t slot)
{
    return keyId >= kFirstKeyId && keyId <= kLastKeyId && slot < PInputMapper::kKeyboardSlotCount;
}

} // namespace

void PInputMapper::initialise()
{
    m_mouse = static_cast<PInputDeviceMouse*>(PInput::GetDevice(PInputDeviceType::Mouse, 0));
    if (m_mouse) {
        m_mouse->setMode(m_absoluteMouse ? PInputDeviceMouse::kAbsoluteMode : 0);
        for (uint32_t index = 0; index < kMouseElementCount; ++index) {
            // The elements live inside the mouse device and the mapper only points at them, so
            // these pointers must not outlive the device.
            m_mouseElements[index] = &m_mouse->m_mapperElements[index];
            m_mouse->bindElement(*m_mouseElements[index], kMouseElementIds[index]);
        }
        m_mouseElements[0]->m_clamp = 0;
        m_mouseElements[1]->m_clamp = 0;
    }
    assignPads();
    for (uint32_t slot = 0; slot < kKeyboardSlotCount; ++slot)
        m_keyboards[slot] = static_cast<PInputDeviceKeyboard*>(PInput::GetDevice(PInputDeviceType::Keyboard, slot));
    m_initialised = 1;
}

// Runs from initialise and again at every update, so a pad that turns up later still gets its
// slot. The search ends at the first slot without a pad; a slot already filled is passed over,
// which keeps its elements from being bound twice.
void PInputMapper::assignPads()
{
    for (uint32_t slot = 0; slot < kPadSlotCount; ++slot) {
        PInputDevicePad* pad = PInput::GetPad(slot);
        if (!pad)
            break;
        if (m_pads[slot])
            continue;
        m_pads[slot] = pad;
        for (uint32_t index = 0; index < PInputDevicePad::kElementCount; ++index) {
            PInputElement& element = pad->m_mapperElements[index];
            pad->m_boundElements[index] = &element;
            pad->bindElement(element, kPadElementIds[index]);
            element.setDeadZone(kPadDeadZone);
        }
    }
}

// Gathers one frame's input. Mouse motion, a stick off centre, L1 or R1 set m_inputSeen; the wheel
// and the mouse buttons do not.
void PInputMapper::update()
{
    assignPads();
    m_inputSeen = 0;
    // The mode is asked of the device each frame, because it decides whether followAxis reads a
    // position or a motion.
    const bool absolute = m_mouse && m_mouse->getMode() == PInputDeviceMouse::kAbsoluteMode;
    if (m_mouseElements[0]) {
        m_deltaX = followAxis(*m_mouseElements[0], absolute, m_mouseX);
        if (m_deltaX)
            m_inputSeen = 1;
    }
    if (m_mouseElements[1]) {
        m_deltaY = followAxis(*m_mouseElements[1], absolute, m_mouseY);
        if (m_deltaY)
            m_inputSeen = 1;
    }
    if (m_mouseElements[2]) {
        m_wheelDelta = int32_t(m_mouseElements[2]->m_processed);
        m_wheel += m_wheelDelta;
    }
    // Elements left, middle, right; the flags are kept left, right, middle.
    constexpr uint32_t kFlagOf[3] = {0, 2, 1};
    for (uint32_t button = 0; button < 3; ++button) {
        if (const PInputElement* element = m_mouseElements[3 + button]) {
            m_held[kFlagOf[button]] = element->m_state;
            // Held is overwritten each frame, while pressed only gathers bits here, so a click
            // that ends before anyone looks at it is still recorded.
            m_pressed[kFlagOf[button]] |= element->m_state;
        }
    }

    writeDeviceStates();
    for (int32_t stick : kStickIds) {
        if (getPadAxisValue(0, stick) != 0.0f)
            m_inputSeen = 1;
    }
    // These read the effective table, which latch fills, so they show the buttons as of the last
    // latch.
    if (isButtonDown(kL1, 0) || isButtonDown(kR1, 0))
        m_inputSeen = 1;
}

// Moves the device states into the effective tables that isKeyDown and isButtonDown read. The
// device states are written again afterwards because the tables they describe may have changed.
void PInputMapper::latch()
{
    for (PInputDeviceKeyboard* keyboard : m_keyboards) {
        if (keyboard)
            latchTable(*keyboard, kFirstKeyId, PInputDeviceKeyboard::kKeyCount, keyboard->m_effective,
                       keyboard->m_previous);
    }
    for (PInputDevicePad* pad : m_pads) {
        if (pad)
            latchTable(*pad, kFirstButtonId, PInputDevicePad::kButtonCount, pad->m_effectiveButtons,
                       pad->m_previousButtons);
    }
    writeDeviceStates();
}

void PInputMapper::release()
{
    if (m_mouse) {
        // No null check is needed per element, since initialise sets all of them whenever it finds
        // a mouse. They are cleared below, after which update skips the mouse axes and buttons.
        for (PInputElement* element : m_mouseElements)
            element->unbind(*m_mouse);
    }
    for (PInputDevicePad* pad : m_pads) {
        if (pad) {
            for (PInputElement& element : pad->m_mapperElements)
                element.unbind(*pad);
        }
    }
    m_mouse = nullptr;
    for (PInputElement*& element : m_mouseElements)
        element = nullptr;
}

bool PInputMapper::isKeyDown(int32_t keyId, uint32_t keyboardSlot) const
{
    const PInputDeviceKeyboard* keyboard = isKeyIn(keyId, keyboardSlot) ? m_keyboards[keyboardSlot] : nullptr;
    // Key id 28 is entry 0 and 283 is entry 255. An id or slot out of range, or a slot without a
    // keyboard, reads as not down.
    return keyboard && keyboard->m_effective[keyId - kFirstKeyId] != 0;
}

bool PInputMapper::isButtonDown(int32_t buttonId, uint32_t padSlot) const
{
    const bool inRange = buttonId >= kFirstButtonId && buttonId <= kLastButtonId && padSlot < kPadSlotCount;
    const PInputDevicePad* pad = inRange ? m_pads[padSlot] : nullptr;
    return pad && pad->m_effectiveButtons[buttonId - kFirstButtonId] != 0;
}

// Lets one caller take a key press so that later queries see the key as up. The previous table is
// left alone, so latch does not bring the key back while it is held; releasing it and pressing it
// again does.
bool PInputMapper::consumeKey(int32_t keyId, uint32_t keyboardSlot)
{
    if (!isKeyDown(keyId, keyboardSlot))
        return false;
    // A key that is down proves that the slot is in range and holds a keyboard, so the pointer can
    // be followed unchecked.
    PInputDeviceKeyboard& keyboard = *m_keyboards[keyboardSlot];
    keyboard.m_effective[keyId - kFirstKeyId] = 0;
    keyboard.writeState(m_devices.m_keyboards[keyboardSlot]);
    return true;
}

bool PInputMapper::isPadConnected(uint32_t padSlot) const
{
    const PInputDevicePad* pad = getPad(padSlot);
    return pad && pad->isConnected();
}

// Refreshes m_devices from the devices and from the mouse values of the last update. A slot
// without a device keeps what it had.
void PInputMapper::writeDeviceStates()
{
    for (uint32_t slot = 0; slot < kKeyboardSlotCount; ++slot) {
        if (m_keyboards[slot])
            m_keyboards[slot]->writeState(m_devices.m_keyboards[slot]);
    }
    for (uint32_t slot = 0; slot < kPadSlotCount; ++slot) {
        if (m_pads[slot])
            m_pads[slot]->writeState(m_devices.m_pads[slot]);
    }
    PInputMouseState& mouse = m_devices.m_mouse;
    mouse.m_connected = m_mouse != nullptr;
    // Left, middle, right as the mouse button channels 11-13 count them.
    mouse.m_buttons[0] = m_held[0];
    // The middle button is element 4, which update stores under flag 2, so it comes back here as
    // button 1.
    mouse.m_buttons[1] = m_held[2];
    mouse.m_buttons[2] = m_held[1];
    mouse.m_deltaX = float(m_deltaX);
    mouse.m_deltaY = float(m_deltaY);
    mouse.m_wheel = float(m_wheelDelta);
}

} // namespace Plinth::PFramework
