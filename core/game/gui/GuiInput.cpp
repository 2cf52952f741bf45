/*
 * Feeds window messages into CEGUI's default context. guiMessageHook drops everything while no
 * CEGUI system exists, lets isApplicationKeyMessage filter out the reserved key, and hands the
 * rest to inject, which picks the CEGUI call and has the packed parameters converted by the free
 * functions. The only state kept between messages is sApplicationKey, whose character mark links a
 * key-down to the character message after it, so messages must arrive in the order the window
 * sends them.
 */
#include "game/gui/GuiInput.h"

#include <utility>

#include <CEGUI/Exceptions.h>
#include <CEGUI/GUIContext.h>
#include <CEGUI/System.h>

#include "game/gui/GuiClientArea.h"

namespace Vornak::Gui {

namespace {

struct KeyScanCode {
    uint32_t mVirtualKey;
    uint32_t mScanCode;
};

constexpr KeyScanCode kKeyScanCodes[] = {
    {8, CEGUI::Key::Backspace},   {9, CEGUI::Key::Tab},          {35, CEGUI::Key::End},
    {36, CEGUI::Key::Home},       {37, CEGUI::Key::ArrowLeft},   {38, CEGUI::Key::ArrowUp},
    {39, CEGUI::Key::ArrowRight}, {40, CEGUI::Key::ArrowDown},   {46, CEGUI::Key::Delete},
    {160, CEGUI::Key::LeftShift}, {161, CEGUI::Key::RightShift},
};

struct ButtonMessage {
    uint32_t mMessage;
    bool (CEGUI::GUIContext::*mInject)(CEGUI::MouseButton);
    CEGUI::MouseButton mButton;
};

// Double clicks of the right and middle buttons reach CEGUI as nothing.
constexpr ButtonMessage kButtonMessages[] = {
    {WindowMessage::LeftButtonDown, &CEGUI::GUIContext::injectMouseButtonDown, CEGUI::LeftButton},
    {WindowMessage::RightButtonDown, &CEGUI::GUIContext::injectMouseButtonDown, CEGUI::RightButton},
    {WindowMessage::MiddleButtonDown, &CEGUI::GUIContext::injectMouseButtonDown, CEGUI::MiddleButton},
    {WindowMessage::LeftButtonUp, &CEGUI::GUIContext::injectMouseButtonUp, CEGUI::LeftButton},
    {WindowMessage::RightButtonUp, &CEGUI::GUIContext::injectMouseButtonUp, CEGUI::RightButton},
    {WindowMessage::MiddleButtonUp, &CEGUI::GUIContext::injectMouseButtonUp, CEGUI::MiddleButton},
    {WindowMessage::LeftButtonDoubleClick, &CEGUI::GUIContext::injectMouseButtonDoubleClick, CEGUI::LeftButton},
};

struct ApplicationKey {
    uintptr_t mVirtualKey = 0;
    // The window sends a key's character right after its key-down message.
    bool mCharacterDue = false;
};

ApplicationKey sApplicationKey;

// True for the application key's messages and the character its press types.
bool isApplicationKeyMessage(uint32_t message, uintptr_t wparam)
{
    using namespace WindowMessage;
    // Each press swallows at most one character: the exchange clears the mark, so the next
    // character message passes unless the key was pressed again first.
    if (message == Char)
        return std::exchange(sApplicationKey.mCharacterDue, false);
    if (message != KeyDown && message != KeyUp)
        return false;
    const bool ours = sApplicationKey.mVirtualKey != 0 && wparam == sApplicationKey.mVirtualKey;
    // Any key-down rewrites the mark. If the reserved key typed no character, the next key's press
    // clears the leftover mark and its own character gets through; key-ups leave the mark alone.
    if (message == KeyDown)
        sApplicationKey.mCharacterDue = ours;
    return ours;
}

void inject(CEGUI::GUIContext& context, uint32_t message, uintptr_t wparam, intptr_t lparam, void* window)
{
    using namespace WindowMessage;
    switch (message) {
    case KeyDown:
    case KeyUp:
        if (const uint32_t scanCode = scanCodeForVirtualKey(wparam)) {
            if (message == KeyDown)
                context.injectKeyDown(CEGUI::Key::Scan(scanCode));
            else
                context.injectKeyUp(CEGUI::Key::Scan(scanCode));
        }
        break;
    case Char:
        context.injectChar(CEGUI::String::value_type(wparam));
        break;
    case MouseMove: {
        int32_t width = 0;
        int32_t height = 0;
        // Zero sizes make scaleMousePosition divide the display size by itself, so the position is
        // used unscaled.
        if (!getClientSize(window, width, height))
            width = height = 0;
        const CEGUI::Vector2f position =
            scaleMousePosition(lparam, CEGUI::System::getSingleton().getRenderer()->getDisplaySize(), width, height);
        context.injectMousePosition(position.d_x, position.d_y);
        break;
    }
    case MouseWheel:
        context.injectMouseWheelChange(wheelSteps(wparam));
        break;
    default:
        // A message found in no row injects nothing; the row's member pointer decides between
        // down, up and double click.
        for (const ButtonMessage& button : kButtonMessages) {
            if (button.mMessage == message)
                (context.*button.mInject)(button.mButton);
        }
        break;
    }
}

} // namespace

uint32_t scanCodeForVirtualKey(uintptr_t virtualKey)
{
    for (const KeyScanCode& key : kKeyScanCodes) {
        if (key.mVirtualKey == virtualKey)
            return key.mScanCode;
    }
    return 0;
}

CEGUI::Vector2f scaleMousePosition(intptr_t lparam, const CEGUI::Sizef& display, int32_t clientWidth,
                                   int32_t clientHeight)
{
    // The low word passes through int16_t to regain its sign: 0xFFFF becomes -1, not 65535.
    const float x = float(int16_t(uint16_t(lparam & 0xFFFF)));
    const float y = float(int16_t(uint16_t((lparam >> 16) & 0xFFFF)));
    const bool scaled = clientWidth > 0 && clientHeight > 0;
    const float width = scaled ? float(clientWidth) : display.d_width;
    const float height = scaled ? float(clientHeight) : display.d_height;
    // A display 800 wide over a client area 1600 wide turns x = 101 into 50.5 and then 50. The
    // cast cuts towards zero, so -3 becomes -1.
    return {float(int32_t(display.d_width / width * x)), float(int32_t(display.d_height / height * y))};
}

float wheelSteps(uintptr_t wparam)
{
    // A high word of 0xFF88 reads as -120 and gives -1; the float division keeps partial steps, so
    // 60 gives 0.5.
    return float(int16_t(uint16_t((wparam >> 16) & 0xFFFF))) / 120.0f;
}

void setApplicationKey(uintptr_t virtualKey)
{
    // Replacing the whole state also drops a character mark left by the previous key.
    sApplicationKey = ApplicationKey{virtualKey, false};
}

intptr_t guiMessageHook(void* window, uint32_t message, uintptr_t wparam, intptr_t lparam)
{
    CEGUI::System* system = CEGUI::System::getSingletonPtr();
    // The null test comes first, so the reserved key's mark stays untouched while CEGUI is not
    // running.
    if (!system || isApplicationKeyMessage(message, wparam))
        return 0;
    // The hook runs inside the window procedure, whose frames an exception must never cross.
    try {
        inject(system->getDefaultGUIContext(), message, wparam, lparam, window);
    } catch (const CEGUI::Exception&) {
        // CEGUI has logged it through the redirector already.
    }
    return 0;
}

} // namespace Vornak::Gui
