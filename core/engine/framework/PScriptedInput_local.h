#pragma once
// The input a replay script holds down, laid over what the devices read of the platform: a keyboard
// and the mouse take it in their update before they refresh their records, and a pad the script
// drives is a device of its own that reads nothing else and counts as connected. So scripted input
// reaches the records, the mapper's latch and the input log as typed input does, whatever the
// window's focus. The window's message hook (the GUI) is told of each change as the window would
// tell it. One for the process; main thread only.
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"
#include "engine/framework/PInputDevicePad.h"

namespace Plinth::PFramework {

// One key or button a script presses.
struct PScriptedControl {
    enum class Kind : uint8_t { Key, PadButton, MouseButton };
    Kind m_kind;
    // The keyboard slot or the pad; unused for the mouse.
    uint32_t m_device;
    int32_t m_id;
};

class PScriptedInput {
public:
    static constexpr uint32_t kKeyboardCount = 7;
    static constexpr uint32_t kPadCount = 18;
    static constexpr uint32_t kMouseButtonCount = 3;
    static constexpr int32_t kFirstMouseButton = 11;

    // Key id 28-283 of keyboard slot 0-6; others are ignored. A key going down sends the hook its
    // key message and, for a letter, digit or space, its character (capital while a scripted Shift
    // of that keyboard is down).
    void setKey(uint32_t keyboardSlot, int32_t keyId, bool down);
    bool isKeyDown(uint32_t keyboardSlot, int32_t keyId) const;
    // Button id 11-27 of pad 0-17: PE_INVALID_ARGUMENT for others. The pads up to this one that do
    // not exist yet are made (the scripted ones); PE_UNSUPPORTED when the pad is the platform's.
    PResult setPadButton(uint32_t pad, int32_t buttonId, bool down);
    // The scripted pad 0-17 plugged in or pulled out (made first, as a button makes it): a pulled
    // one reads as disconnected, its buttons up, until it is plugged in again. PE_INVALID_ARGUMENT
    // and PE_UNSUPPORTED as for a button.
    PResult setPadConnected(uint32_t pad, bool connected);
    bool isPadConnected(uint32_t pad) const { return pad < kPadCount && (m_pulledPads & (1u << pad)) == 0; }
    // Button id 11-13 (left, middle, right); others are ignored.
    void setMouseButton(int32_t buttonId, bool down);
    // The cursor at a client position, from now on.
    void placeMouse(int32_t x, int32_t y);
    // The control's setter with down and up; PE_OK but for a pad's.
    PResult press(const PScriptedControl& control);
    PResult release(const PScriptedControl& control);
    // Lets everything go and forgets the scripted pads, without telling the hook: the devices are
    // gone.
    void reset();

    // The device side.
    void applyToKeyboard(uint32_t keyboardSlot, uint8_t (&current)[256]) const;
    // Left, middle, right.
    void applyToMouseButtons(uint8_t (&buttons)[kMouseButtonCount]) const;
    // An absolute reading of the cursor: the scripted position, inside the client area, once placed.
    void applyToCursor(int32_t& x, int32_t& y, bool& insideClientArea) const;
    // By button id - 11.
    const uint8_t (&getPadButtons(uint32_t pad) const)[PInputDevicePad::kButtonCount] { return m_padButtons[pad]; }

private:
    // The pads up to this one that do not exist yet are made; PE_UNSUPPORTED when it is the
    // platform's.
    PResult makeScriptedPads(uint32_t pad);
    void sendToHook(uint32_t message, uintptr_t wparam, intptr_t lparam) const;

    uint8_t m_keys[kKeyboardCount][256] = {};
    uint32_t m_keysDown = 0;
    uint8_t m_padButtons[kPadCount][PInputDevicePad::kButtonCount] = {};
    // Bit n: pad n is a scripted one; pulled out.
    uint32_t m_scriptedPads = 0;
    uint32_t m_pulledPads = 0;
    uint8_t m_mouseButtons[kMouseButtonCount] = {};
    bool m_mousePlaced = false;
    int32_t m_mouseX = 0;
    int32_t m_mouseY = 0;
};

PScriptedInput& getScriptedInput();

// A pad that reads only the script's buttons of its index; the triggers are pulled fully while
// their buttons are down.
class PInputDevicePadScripted final : public PInputDevicePad {
public:
    explicit PInputDevicePadScripted(uint32_t index);

    void update() override;

private:
    uint32_t m_index;
};

} // namespace Plinth::PFramework
