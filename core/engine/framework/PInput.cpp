/*
 * Keeps the process-wide input state and runs discovery, the per-frame update and the cursor rules
 * on it. Initialize creates the platform interface, then enumerates devices through callbacks that
 * sort them by type and call the factories. A new device links itself into the shared list, which
 * Update walks and Terminate empties. Window messages feed the pressed keys and the cursor
 * position between updates. Platform access goes through GetPlatform, so a replacement must be set
 * before devices are created.
 */
#include "engine/framework/PInput.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>
#include <string>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/threads/PTimer.h"
#include "engine/framework/PInputDeviceKeyboard.h"
#include "engine/framework/PInputDeviceMouse_local.h"
#include "engine/framework/PInputDevicePad.h"
#include "engine/framework/PScriptedInput_local.h"
#include "engine/framework/PWindowWin32Base.h"

namespace Plinth::PFramework::PInput {

namespace {

constexpr uint8_t kTypeMouse = 0x12;
constexpr uint8_t kTypeKeyboard = 0x13;
constexpr uint8_t kTypeJoystick = 0x14;
constexpr uint8_t kTypeGamepad = 0x15;
constexpr uint8_t kTypeFirstPerson = 0x18;
constexpr uint64_t kCursorShowSeconds = 5;

struct CursorState {
    bool hidingRequested = false;
    bool outside = false;
    int32_t lastX = 0;
    int32_t lastY = 0;
    // While this is false, lastMoveSeconds means nothing and the cursor counts as idle.
    bool moveTimeKnown = false;
    uint64_t lastMoveSeconds = 0;
};

struct InputState {
    PSimpleDoubleListElement<PInputDevice> devices;
    PInputPlatform* platform = nullptr;
    // XInput controllers seen so far: the user index of the next XInput pad.
    uint32_t xinputCount = 0;
    CursorState cursor;
    // Virtual keys that went down since the last update.
    uint8_t keysPressed[256] = {};
};

InputState& state()
{
    // Built on first use, so the state is ready whichever function asks for it first.
    static InputState s_state;
    return s_state;
}

// Only the low byte holds the type: 0x0215 gives 0x15, a gamepad, whatever the higher bits say.
uint8_t deviceTypeOf(const PInputDeviceInstance& instance) { return uint8_t(instance.m_deviceType & 0xFF); }

bool isController(uint8_t type) { return type == kTypeJoystick || type == kTypeGamepad || type == kTypeFirstPerson; }

void createAtStartup(const PInputDeviceInstance& instance, void*)
{
    const uint8_t type = deviceTypeOf(instance);
    if (type == kTypeMouse)
        CreateMouse(instance);
    else if (type == kTypeKeyboard)
        CreateKeyboard();
    else if (isController(type))
        CreatePad(instance);
}

// An arrival enumerates all devices again. Mice and keyboards are skipped because their factories
// have no duplicate check; CreatePad has one.
void createArrivedPad(const PInputDeviceInstance& instance, void*)
{
    if (isController(deviceTypeOf(instance)))
        CreatePad(instance);
}

uint32_t firstWord(const uint8_t (&guid)[16])
{
    // On a little-endian machine the bytes 34 12 78 56 become 0x56781234.
    uint32_t word;
    std::memcpy(&word, guid, sizeof(word));
    return word;
}

uint64_t clockSeconds()
{
    // Whole seconds, rounded down; a frequency of 0 gives 0 instead of a division by zero.
    const uint64_t frequency = PTimer::getTickFrequency();
    return frequency ? PTimer::getTicks() / frequency : 0;
}

// The hexadecimal number of up to four digits behind the first `prefix`, 0 when missing.
uint32_t readHexField(const std::string& id, const char* format)
{
    // The first four characters of the format double as the search text: "VID_%4X" looks for
    // "VID_", and sscanf then reads from that spot.
    const size_t at = id.find(std::string_view(format, 4));
    unsigned value = 0;
    if (at == std::string::npos || std::sscanf(id.c_str() + at, format, &value) != 1)
        return 0;
    return value;
}

} // namespace

PResult Initialize(void* window)
{
    PInputPlatform& platform = GetPlatform();
    if (!platform.createInterface(window))
        return PE_UNKNOWN_ERROR;
    // The interface has to exist by now, because the callback creates devices while the
    // enumeration runs.
    if (!platform.enumerateDevices(createAtStartup, nullptr))
        return PE_UNKNOWN_ERROR;
    platform.loadCursors();
    return PE_OK;
}

PResult Terminate()
{
    PSimpleDoubleListElement<PInputDevice>& devices = state().devices;
    while (!devices.isEmpty()) {
        // The front is read afresh on each pass; unlinking it is what moves the loop on.
        PInputDevice* device = static_cast<PInputDevice*>(devices.m_next);
        device->unlink();
        delete device;
    }
    getScriptedInput().reset();
    // Released after the devices, which were created through it.
    GetPlatform().releaseInterface();
    return PE_OK;
}

PResult Update()
{
    PWindowState& window = getWindowState();
    if (window.m_deviceArrival) {
        // Cleared before the enumeration, so a failure is reported once and not retried on every
        // frame.
        window.m_deviceArrival = 0;
        if (!GetPlatform().enumerateDevices(createArrivedPad, nullptr))
            return PE_UNKNOWN_ERROR;
    }
    for (PInputDevice* device : PSimpleDoubleListRange<PInputDevice>(state().devices))
        device->update();
    // Cleared after the devices have updated, since the keyboards read these marks. The early
    // return above leaves them for the next update.
    std::fill(std::begin(state().keysPressed), std::end(state().keysPressed), uint8_t(0));
    return PE_OK;
}

void OnKeyPressed(uint32_t virtualKey)
{
    if (virtualKey < std::size(state().keysPressed))
        state().keysPressed[virtualKey] = 1;
}

bool WasKeyPressed(uint32_t virtualKey)
{
    return virtualKey < std::size(state().keysPressed) && state().keysPressed[virtualKey] != 0;
}

PInputDevice* GetDevice(PInputDeviceType type, uint32_t n)
{
    for (PInputDevice* device : PSimpleDoubleListRange<PInputDevice>(state().devices)) {
        // The countdown runs only for devices of the right type. With n = 1 and the list keyboard,
        // pad, pad, the keyboard leaves n alone, the first pad takes it to 0 and the second is
        // returned.
        if (device->getDeviceType() == type && n-- == 0)
            return device;
    }
    return nullptr;
}

PInputDevicePad* GetPad(uint32_t n) { return static_cast<PInputDevicePad*>(GetDevice(PInputDeviceType::Pad, n)); }

int32_t GetPadIndex(const PInputDevicePad* pad)
{
    for (uint32_t index = 0; index < kMaxPads; ++index) {
        const PInputDevicePad* candidate = GetPad(index);
        if (!candidate)
            break;
        if (candidate == pad)
            return int32_t(index);
    }
    return -1;
}

PSimpleDoubleListElement<PInputDevice>& GetDeviceList() { return state().devices; }

// The pointer is not kept because the base constructor links the device into the list. A failed
// allocation simply leaves no keyboard.
void CreateKeyboard() { new (std::nothrow) PInputDeviceKeyboard(); }

void CreateMouse(const PInputDeviceInstance& instance)
{
    void* device = GetPlatform().createMouseDevice(instance);
    // If the allocation fails, no object owns the platform device, so it is released here.
    if (device && !new (std::nothrow) PInputDeviceMouse(device))
        GetPlatform().releaseDevice(device);
}

void CreatePad(const PInputDeviceInstance& instance)
{
    for (uint32_t index = 0; index < kMaxPads; ++index) {
        const PInputDevicePad* pad = GetPad(index);
        if (!pad)
            break;
        if (std::memcmp(pad->getInstance().m_instanceGuid, instance.m_instanceGuid, sizeof(instance.m_instanceGuid)) == 0)
            return;
    }
    InputState& input = state();
    // An XInput product never falls through to the DirectInput branch, so one controller does not
    // become two pads.
    if (IsXInputDevice(instance.m_productGuid)) {
        if (input.xinputCount < kMaxXInputPads) {
            PError::report(PChannel::Information, "Creating new XInput Device: %d\n",
                           int32_t(firstWord(instance.m_instanceGuid)));
            new (std::nothrow) PInputDevicePadXInput(input.xinputCount, instance);
        }
        // Counted even without a device: a fifth controller finds 4, gets nothing and leaves 5.
        ++input.xinputCount;
        return;
    }
    PError::report(PChannel::Information, "Creating new DirectInput Device\n");
    void* device = GetPlatform().createPadDevice(instance);
    if (device && !new (std::nothrow) PInputDevicePadDirectInput(device, instance))
        GetPlatform().releaseDevice(device);
}

bool IsXInputDevice(const uint8_t (&productGuid)[16]) { return GetPlatform().isXInputProduct(firstWord(productGuid)); }

bool IsXInputDeviceId(std::string_view deviceId, uint32_t productWord)
{
    const std::string id(deviceId);
    if (id.find("IG_") == std::string::npos)
        return false;
    const uint32_t vendor = readHexField(id, "VID_%4X");
    const uint32_t product = readHexField(id, "PID_%4X");
    // The product id fills the high half: "VID_1234&PID_5678&IG_00" gives 0x56781234, the layout
    // firstWord reads from a product guid.
    return ((product << 16) | vendor) == productWord;
}

void SetFocus(bool active)
{
    PWindowState& window = getWindowState();
    window.m_focus[0] = active;
    window.m_focus[1] = active;
    // Gaining focus leaves the suppression flags as they are.
    if (!active) {
        for (uint8_t& suppressed : window.m_mouseButtonSuppression)
            suppressed = 1;
    }
}

void ClearKeyboardState()
{
    GetPlatform().clearKeyboard();
    std::fill(std::begin(state().keysPressed), std::end(state().keysPressed), uint8_t(0));
}

void SetCursorHidden(bool hidden)
{
    CursorState& cursor = state().cursor;
    cursor.hidingRequested = hidden;
    // Forgetting the last move keeps the cursor hidden when hiding ends, until the mouse moves
    // again.
    if (hidden)
        cursor.moveTimeKnown = false;
    ApplyCursorShape();
}

void OnCursorMoved(int32_t x, int32_t y, bool insideClientArea)
{
    CursorState& cursor = state().cursor;
    // A message that repeats the last position does not count as movement. Moves made while hiding
    // is requested do not count either, but their position is still stored below.
    if (!cursor.hidingRequested && insideClientArea && (x != cursor.lastX || y != cursor.lastY)) {
        cursor.moveTimeKnown = true;
        cursor.lastMoveSeconds = clockSeconds();
    }
    cursor.lastX = x;
    cursor.lastY = y;
    cursor.outside = !insideClientArea;
    ApplyCursorShape();
}

void OnCursorOutside(int32_t x, int32_t y)
{
    CursorState& cursor = state().cursor;
    cursor.lastX = x;
    cursor.lastY = y;
    cursor.outside = true;
    ApplyCursorShape();
}

void ApplyCursorShape()
{
    CursorState& cursor = state().cursor;
    PInputPlatform& platform = GetPlatform();
    // Being outside wins over a hiding request, and leaves the move time untouched.
    if (cursor.outside) {
        platform.setCursor(PInputCursor::Arrow);
    } else if (!cursor.hidingRequested && cursor.moveTimeKnown &&
               clockSeconds() - cursor.lastMoveSeconds < kCursorShowSeconds) {
        platform.setCursor(PInputCursor::Application);
    } else {
        // After a move in second 100 the cursor shows through second 104 and hides at 105.
        // Dropping the time then keeps it hidden until a new move.
        cursor.moveTimeKnown = false;
        platform.setCursor(PInputCursor::Hidden);
    }
}

void SetPlatform(PInputPlatform* platform) { state().platform = platform; }

PInputPlatform& GetPlatform()
{
    PInputPlatform* platform = state().platform;
    return platform ? *platform : getWindowsInputPlatform();
}

void ResetState()
{
    // The chosen platform, the device list and the pressed keys are left alone.
    InputState& input = state();
    input.xinputCount = 0;
    input.cursor = CursorState();
    getScriptedInput().reset();
}

} // namespace Plinth::PFramework::PInput
