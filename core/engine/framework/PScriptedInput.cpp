/*
 * Keeps the keys, buttons and cursor position a script has set and lays them over what the input
 * devices read. The setters store a change first and then, for keys and the mouse, send the
 * matching window message to the hook. The devices collect the stored state later: the apply
 * methods merge it into a keyboard or mouse reading, and a scripted pad copies its buttons in
 * update. Both sides meet in the one object getScriptedInput returns, so a control stays down from
 * press until release or reset.
 */
#include "engine/framework/PScriptedInput_local.h"

#include <new>

#include "engine/framework/PInput.h"
#include "engine/framework/PInputDeviceKeyboard.h"
#include "engine/framework/PWindowMessages.h"
#include "engine/framework/PWindowWin32Base.h"

namespace Plinth::PFramework {

namespace {

constexpr int32_t kFirstKey = PInputElement::kFirstKey;
constexpr int32_t kFirstButton = PInputElement::kFirstButton;
constexpr uint8_t kLeftShiftKey = 0xA0;
constexpr uint8_t kRightShiftKey = 0xA1;

// Down, up.
constexpr uint32_t kMouseButtonMessages[PScriptedInput::kMouseButtonCount][2] = {
    {PWindowMessage::LeftButtonDown, PWindowMessage::LeftButtonUp},
    {PWindowMessage::MiddleButtonDown, PWindowMessage::MiddleButtonUp},
    {PWindowMessage::RightButtonDown, PWindowMessage::RightButtonUp},
};

// The range is 256 ids wide, so the id less kFirstKey always fits a row of m_keys: 28 gives 0 and
// 283 gives 255.
bool isKey(int32_t keyId) { return keyId >= kFirstKey && keyId <= PInputElement::kLastKey; }

// The character a key types, 0 for none.
char characterOf(uint8_t virtualKey, bool shifted)
{
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        return shifted ? char(virtualKey) : char(virtualKey - 'A' + 'a');
    if ((virtualKey >= '0' && virtualKey <= '9') || virtualKey == ' ')
        return char(virtualKey);
    return 0;
}

} // namespace

PScriptedInput& getScriptedInput()
{
    static PScriptedInput s_input;
    return s_input;
}

void PScriptedInput::sendToHook(uint32_t message, uintptr_t wparam, intptr_t lparam) const
{
    const PWindowState& window = getWindowState();
    if (window.m_messageHook)
        window.m_messageHook(window.m_window, message, wparam, lparam);
}

void PScriptedInput::setKey(uint32_t keyboardSlot, int32_t keyId, bool down)
{
    if (keyboardSlot >= kKeyboardCount || !isKey(keyId))
        return;
    uint8_t& key = m_keys[keyboardSlot][keyId - kFirstKey];
    // A repeated down or up ends here. Without this m_keysDown would count a held key twice and
    // the hook would see messages for no change.
    if (key == uint8_t(down))
        return;
    key = down;
    m_keysDown = down ? m_keysDown + 1 : m_keysDown - 1;
    // A key with no virtual key is still recorded for the devices; just the hook hears nothing of
    // it.
    const uint8_t virtualKey = PInputDeviceKeyboard::getVirtualKeyOfKeyId(keyId);
    if (virtualKey == 0)
        return;
    sendToHook(down ? PWindowMessage::KeyDown : PWindowMessage::KeyUp, virtualKey, 0);
    bool shifted = false;
    // The mapped keys share their index with m_keys, so each Shift is found by its virtual key and
    // its state read at the same index. With a Shift held, the A key sends the character 65;
    // without one, 97.
    for (uint32_t index = 0; index < PInputDeviceKeyboard::kMappedKeyCount; ++index) {
        const uint8_t shift = PInputDeviceKeyboard::getVirtualKey(index);
        shifted |= (shift == kLeftShiftKey || shift == kRightShiftKey) && m_keys[keyboardSlot][index];
    }
    if (const char character = characterOf(virtualKey, shifted); down && character)
        sendToHook(PWindowMessage::Char, uint8_t(character), 0);
}

bool PScriptedInput::isKeyDown(uint32_t keyboardSlot, int32_t keyId) const
{
    return keyboardSlot < kKeyboardCount && isKey(keyId) && m_keys[keyboardSlot][keyId - kFirstKey];
}

PResult PScriptedInput::makeScriptedPads(uint32_t pad)
{
    // Starts at 0 so that the pads below exist as well: asking for pad 2 when there are none makes
    // 0, 1 and 2 and leaves m_scriptedPads at 7.
    for (uint32_t index = 0; index <= pad; ++index) {
        if (PInput::GetPad(index))
            continue;
        if (!new (std::nothrow) PInputDevicePadScripted(index))
            return PE_OUT_OF_MEMORY;
        m_scriptedPads |= 1u << index;
    }
    // A pad that was there before the script asked was skipped above and has no bit, which tells
    // it from one made here, now or in an earlier call.
    return (m_scriptedPads & (1u << pad)) != 0 ? PE_OK : PE_UNSUPPORTED;
}

PResult PScriptedInput::setPadButton(uint32_t pad, int32_t buttonId, bool down)
{
    if (pad >= kPadCount || buttonId < kFirstButton || buttonId > PInputElement::kLastButton)
        return PE_INVALID_ARGUMENT;
    if (const PResult result = makeScriptedPads(pad))
        return result;
    m_padButtons[pad][buttonId - kFirstButton] = down;
    return PE_OK;
}

PResult PScriptedInput::setPadConnected(uint32_t pad, bool connected)
{
    if (pad >= kPadCount)
        return PE_INVALID_ARGUMENT;
    if (const PResult result = makeScriptedPads(pad))
        return result;
    // The pad's stored buttons are left alone, so one held while the pad is pulled reads as down
    // again once it is plugged in, unless released meanwhile.
    m_pulledPads = connected ? m_pulledPads & ~(1u << pad) : m_pulledPads | (1u << pad);
    return PE_OK;
}

void PScriptedInput::setMouseButton(int32_t buttonId, bool down)
{
    const int32_t index = buttonId - kFirstMouseButton;
    if (index < 0 || index >= int32_t(kMouseButtonCount) || m_mouseButtons[index] == uint8_t(down))
        return;
    m_mouseButtons[index] = down;
    // The position is the last scripted one, or 0, 0 when the script has not placed the cursor.
    sendToHook(kMouseButtonMessages[index][down ? 0 : 1], 0, PWindowMessage::mousePosition(m_mouseX, m_mouseY));
}

void PScriptedInput::placeMouse(int32_t x, int32_t y)
{
    m_mousePlaced = true;
    m_mouseX = x;
    m_mouseY = y;
    sendToHook(PWindowMessage::MouseMove, 0, PWindowMessage::mousePosition(x, y));
}

namespace {

PResult setControl(PScriptedInput& input, const PScriptedControl& control, bool down)
{
    using Kind = PScriptedControl::Kind;
    switch (control.m_kind) {
    case Kind::Key: input.setKey(control.m_device, control.m_id, down); break;
    case Kind::PadButton: return input.setPadButton(control.m_device, control.m_id, down);
    case Kind::MouseButton: input.setMouseButton(control.m_id, down); break;
    }
    return PE_OK;
}

} // namespace

PResult PScriptedInput::press(const PScriptedControl& control) { return setControl(*this, control, true); }

PResult PScriptedInput::release(const PScriptedControl& control) { return setControl(*this, control, false); }

// Drops the pad bits along with the state; the pad objects themselves are not deleted here.
void PScriptedInput::reset() { *this = PScriptedInput(); }

void PScriptedInput::applyToKeyboard(uint32_t keyboardSlot, uint8_t (&current)[256]) const
{
    // The count spares the 256-key pass in the usual case of no scripted key.
    if (m_keysDown == 0 || keyboardSlot >= kKeyboardCount)
        return;
    // Merged with OR, so a key held on the real keyboard stays down when the script releases it.
    for (uint32_t index = 0; index < 256; ++index)
        current[index] |= m_keys[keyboardSlot][index];
}

void PScriptedInput::applyToMouseButtons(uint8_t (&buttons)[kMouseButtonCount]) const
{
    for (uint32_t index = 0; index < kMouseButtonCount; ++index)
        buttons[index] |= m_mouseButtons[index];
}

void PScriptedInput::applyToCursor(int32_t& x, int32_t& y, bool& insideClientArea) const
{
    // Until the first placement the platform's reading stands; afterwards the scripted position
    // replaces it on each call.
    if (!m_mousePlaced)
        return;
    x = m_mouseX;
    y = m_mouseY;
    insideClientArea = true;
}

PInputDevicePadScripted::PInputDevicePadScripted(uint32_t index) : PInputDevicePad(PInputDeviceInstance{}), m_index(index)
{
    // Counts as connected from its making, before the first update has run.
    m_connected = 1;
}

void PInputDevicePadScripted::update()
{
    const PScriptedInput& input = getScriptedInput();
    const bool connected = input.isPadConnected(m_index);
    m_connected = connected ? 1 : 0;
    const uint8_t(&buttons)[kButtonCount] = input.getPadButtons(m_index);
    for (uint32_t index = 0; index < kButtonCount; ++index)
        m_buttons[index] = connected && buttons[index];
    // Derived from the buttons just copied, so a pulled pad's triggers fall to 0 as well.
    m_triggers[0] = m_buttons[kLeftTrigger - kFirstButton] ? 255 : 0;
    m_triggers[1] = m_buttons[kRightTrigger - kFirstButton] ? 255 : 0;
    // Last, so that the records are taken from this update's values.
    refreshElements();
}

} // namespace Plinth::PFramework
