/*
 * Turns one platform mouse reading per update into the position, wheel and button values that
 * bound elements read through pointers into the device. The buttons pass focus and suppression
 * first, then scripted input, and in absolute mode a last check against the client area. The mode
 * decides whether X and Y come from the reading's motion or from the cursor position, and the
 * element refresh comes last.
 */
#include "engine/framework/PInputDeviceMouse_local.h"

#include "engine/framework/PInput.h"
#include "engine/framework/PScriptedInput_local.h"
#include "engine/framework/PWindowWin32Base.h"

namespace Plinth::PFramework {

namespace {

constexpr int32_t kPixelScale = 255;
// The platform's button order is left, right, middle.
constexpr uint32_t kPlatformButton[3] = {0, 2, 1};

bool isButton(int32_t id) { return id >= 11 && id <= 13; }

} // namespace

PInputDeviceMouse::PInputDeviceMouse(void* device) : m_device(device) {}

PInputDeviceMouse::~PInputDeviceMouse()
{
    if (m_device)
        PInput::GetPlatform().releaseDevice(m_device);
}

uint8_t PInputDeviceMouse::getButtonState(int32_t id) const { return isButton(id) ? m_buttons[id - 11] : 0; }

float PInputDeviceMouse::getAnalogValue(int32_t id) const
{
    const int32_t* source = findAnalogSource(id);
    return source ? float(*source) / float(kPixelScale) : 0.0f;
}

const uint8_t* PInputDeviceMouse::findDigitalSource(int32_t id) const
{
    return isButton(id) ? &m_buttons[id - 11] : nullptr;
}

const int32_t* PInputDeviceMouse::findAnalogSource(int32_t id) const
{
    if (id < 1 || id > 9)
        return nullptr;
    const int32_t* values[3] = {&m_x, &m_y, &m_wheel};
    // Ids repeat in threes: id 5 gives (5 - 1) % 3 = 1, which is Y.
    return values[(id - 1) % 3];
}

void PInputDeviceMouse::readButtons(const uint8_t (&platformButtons)[8], uint8_t (&buttons)[3])
{
    PWindowState& window = getWindowState();
    for (uint32_t button = 0; button < 3; ++button) {
        const bool down = (platformButtons[kPlatformButton[button]] & 0x80) != 0;
        buttons[button] = 0;
        if (!window.m_focus[0])
            continue;
        // A suppressed button reads 0 until it is seen up with focus. The update that sees it up
        // still reads 0, and the next press counts.
        uint8_t& suppressed = window.m_mouseButtonSuppression[button];
        if (suppressed) {
            if (!down)
                suppressed = 0;
            continue;
        }
        buttons[button] = down;
    }
}

void PInputDeviceMouse::applyAbsoluteButtons(const uint8_t (&buttons)[3], bool insideClientArea)
{
    const bool free = insideClientArea && m_inside;
    // Outside, or on the update that enters, the AND lets a 1 fall to 0 but no 0 rise. A button
    // held while entering reads 0 & 1 = 0, then 1 on the next inside update.
    for (uint32_t button = 0; button < 3; ++button)
        m_buttons[button] = free ? buttons[button] : m_buttons[button] & buttons[button];
    m_inside = insideClientArea;
}

void PInputDeviceMouse::update()
{
    PInput::ApplyCursorShape();
    if (!m_device)
        return;
    PInputPlatform& platform = PInput::GetPlatform();
    PInputMouseReading reading;
    if (!platform.readMouse(m_device, reading)) {
        platform.reacquire(m_device);
        return;
    }
    uint8_t buttons[3];
    readButtons(reading.m_buttons, buttons);
    const PScriptedInput& scripted = getScriptedInput();
    // Runs after readButtons, so focus and suppression do not filter what it changes.
    scripted.applyToMouseButtons(buttons);
    const PWindowState& window = getWindowState();
    platform.confineCursor(window.m_cursorClipped || window.m_keepCursorClip);
    if (m_mode != kAbsoluteMode) {
        m_x = reading.m_x * kPixelScale;
        m_y = reading.m_y * kPixelScale;
        m_wheel = reading.m_wheel * kPixelScale;
        for (uint32_t button = 0; button < 3; ++button)
            m_buttons[button] = buttons[button];
    } else {
        int32_t x;
        int32_t y;
        bool inside;
        if (platform.readCursorPosition(x, y, inside)) {
            scripted.applyToCursor(x, y, inside);
            m_x = x * kPixelScale;
            m_y = y * kPixelScale;
            m_wheel = reading.m_wheel * kPixelScale;
            applyAbsoluteButtons(buttons, inside);
        }
    }
    // Also runs when the cursor position could not be read: the values stay, but the pressed and
    // released edges move on.
    refreshElements();
}

} // namespace Plinth::PFramework
