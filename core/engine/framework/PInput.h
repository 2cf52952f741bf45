#pragma once
// The input system: the process-wide device list, device discovery, the per-frame update and the
// cursor rules. Focus, mouse-button suppression, the cursor clip requests and device arrival are
// the window's state (PWindowState), which the devices read. Main thread only.
#include <cstdint>
#include <string_view>

#include "engine/core/diagnostics/PResult.h"
#include "engine/framework/PInputDevice.h"
#include "engine/framework/PInputPlatform.h"

namespace Plinth::PFramework {

class PInputDevicePad;

namespace PInput {

constexpr uint32_t kMaxPads = 18;
constexpr uint32_t kMaxXInputPads = 4;

// Creates the platform interface for `window`, creates a device for every attached keyboard,
// mouse and game controller, and loads the cursors. PE_UNKNOWN_ERROR when the interface cannot
// be made or the enumeration fails.
PResult Initialize(void* window);
// Deletes every device (unlinking each first) and releases the platform interface.
PResult Terminate();
// Serves the window's device-arrival flag (clearing it and re-enumerating pads; PE_UNKNOWN_ERROR
// when that fails), then updates every device in list order.
PResult Update();

// The window's key-down message of a virtual key: the keyboards read the key as down at the next
// update even when it is up again by then, so a tap between two frames still counts once.
void OnKeyPressed(uint32_t virtualKey);
// Whether the key went down since the last update.
bool WasKeyPressed(uint32_t virtualKey);

// The n-th device of the type in list order, or null.
PInputDevice* GetDevice(PInputDeviceType type, uint32_t n);
PInputDevicePad* GetPad(uint32_t n);
// The pad's position among the first 18 pads of the list, else -1.
int32_t GetPadIndex(const PInputDevicePad* pad);
// The head of the device list (walk it with PSimpleDoubleListRange).
PSimpleDoubleListElement<PInputDevice>& GetDeviceList();

// Device factories of discovery; each new device joins the list.
void CreateKeyboard();
void CreateMouse(const PInputDeviceInstance& instance);
// A controller already in the list (same instance guid) is not created again; XInput controllers
// take user indices in discovery order, and those beyond the fourth get no device.
void CreatePad(const PInputDeviceInstance& instance);
bool IsXInputDevice(const uint8_t (&productGuid)[16]);
// Whether a plug-and-play device id names an XInput device ("IG_") of the product whose vendor
// and product ids make the first 32 bits of the product guid.
bool IsXInputDeviceId(std::string_view deviceId, uint32_t productWord);

// Window activation: sets both focus flags; losing focus also arms the suppression of the three
// mouse buttons, so the click that brings the window back is not seen as a press.
void SetFocus(bool active);
// Empties the platform's keyboard state and the keys pressed since the last update, so keys held
// across a display switch are not seen.
void ClearKeyboardState();

// The cursor: the arrow outside the client area; inside, the application's cursor while the
// mouse moved in the last 5 seconds and hiding is not requested, else none.
void SetCursorHidden(bool hidden);
void OnCursorMoved(int32_t x, int32_t y, bool insideClientArea);
// The cursor left the client area (it is over the frame) at x, y.
void OnCursorOutside(int32_t x, int32_t y);
void ApplyCursorShape();

// The platform every device and discovery step uses; null goes back to the Windows one. Tests
// install a stand-in before creating devices.
void SetPlatform(PInputPlatform* platform);
PInputPlatform& GetPlatform();
// The input system's own state as in a fresh process: the XInput counter and the cursor state.
// The device list must be empty.
void ResetState();

} // namespace PInput

} // namespace Plinth::PFramework
