#include "engine/framework/PInputDeviceKeyboard.h"

#include "engine/framework/PInput.h"
#include "engine/framework/PScriptedInput_local.h"
#include "engine/framework/PWindowWin32Base.h"
#include "engine/input/PInputDeviceStates.h"

namespace Plinth::PFramework {

namespace {

// Virtual-key codes by key index.
constexpr uint8_t kVirtualKeys[PInputDeviceKeyboard::kMappedKeyCount] = {
    // A-Z
    0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D,
    0x4E, 0x4F, 0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A,
    // 1-9, 0
    0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x30,
    // Escape, F1-F12
    0x1B, 0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x7B,
    // Return, Backspace, Tab, Space
    0x0D, 0x08, 0x09, 0x20,
    // - = [ ] \ ; ' , . /
    0xBD, 0xBB, 0xDB, 0xDD, 0xDC, 0xBA, 0xDE, 0xBC, 0xBE, 0xBF,
    // Left, Right, Up, Down
    0x25, 0x27, 0x26, 0x28,
    // Home, End, Page Up, Page Down, Insert, Delete
    0x24, 0x23, 0x21, 0x22, 0x2D, 0x2E,
    // Numeric pad 1-9, 0, divide, multiply, subtract, add
    0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x60, 0x6F, 0x6A, 0x6D, 0x6B,
    // Numeric-pad Enter reads the same key as Return; decimal
    0x0D, 0x6E,
    // Left Control, Shift, Alt; right Control, Shift, Alt
    0xA2, 0xA0, 0xA4, 0xA3, 0xA1, 0xA5,
    // Grave
    0xC0,
};

bool isKey(int32_t id) { return id >= PInputElement::kFirstKey && id <= PInputElement::kLastKey; }

// The keyboard's place among the keyboards, as the mapper's slots count them; past the last slot
// for one beyond them.
uint32_t slotOf(const PInputDeviceKeyboard& keyboard)
{
    uint32_t slot = 0;
    while (slot < PScriptedInput::kKeyboardCount && PInput::GetDevice(PInputDeviceType::Keyboard, slot) != &keyboard)
        ++slot;
    return slot;
}

} // namespace

uint8_t PInputDeviceKeyboard::getVirtualKey(uint32_t keyIndex)
{
    return keyIndex < kMappedKeyCount ? kVirtualKeys[keyIndex] : 0;
}

uint8_t PInputDeviceKeyboard::getVirtualKeyOfKeyId(int32_t keyId)
{
    return isKey(keyId) ? getVirtualKey(uint32_t(keyId - PInputElement::kFirstKey)) : 0;
}

uint8_t PInputDeviceKeyboard::getButtonState(int32_t id) const
{
    return isKey(id) ? m_current[id - PInputElement::kFirstKey] : 0;
}

const uint8_t* PInputDeviceKeyboard::findDigitalSource(int32_t id) const
{
    return isKey(id) ? &m_current[id - PInputElement::kFirstKey] : nullptr;
}

void PInputDeviceKeyboard::writeState(PInputKeyboardState& state) const
{
    state.m_connected = true;
    for (uint32_t channel = PInputElement::kFirstKey; channel < PInputKeyboardState::kChannelCount; ++channel)
        state.m_keys[channel] = m_effective[channel - PInputElement::kFirstKey] != 0;
}

void PInputDeviceKeyboard::update()
{
    uint8_t states[kKeyCount];
    if (PInput::GetPlatform().readKeyboard(states)) {
        const bool focus = getWindowState().m_focus[0] != 0;
        for (uint32_t index = 0; index < kKeyCount; ++index) {
            const uint8_t virtualKey = getVirtualKey(index);
            const bool down = (states[virtualKey] & 0x80) != 0 || PInput::WasKeyPressed(virtualKey);
            m_current[index] = focus && virtualKey != 0 && down;
        }
        getScriptedInput().applyToKeyboard(slotOf(*this), m_current);
    }
    refreshElements();
}

} // namespace Plinth::PFramework
