#pragma once
// The input system: the process-wide device list, device discovery, the per-frame update, the
// focus and mouse-button suppression that follow window activation, the cursor rules, and the
// device-arrival request that makes the next update look for new pads. Main thread only.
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
// Serves a pending device-arrival request (re-enumerating pads; PE_UNKNOWN_ERROR when that
// fails), then updates every device in list order.
PResult Update();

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

// A device arrived: the next update re-enumerates the pads.
void RequestDeviceEnumeration();

// Window activation: sets both focus flags; losing focus also arms the suppression of the three
// mouse buttons, so the click that brings the window back is not seen as a press.
void SetFocus(bool active);
bool HasKeyboardMouseFocus();
bool HasPadFocus();
// Left, middle, right: the button reads released until it is seen released once.
bool IsMouseButtonSuppressed(uint32_t button);
void ClearMouseButtonSuppression(uint32_t button);
// Empties the platform's keyboard state, so keys held across a display switch are not seen.
void ClearKeyboardState();

// The window's two cursor confinement requests (0: fullscreen, otherwise: keep the clip);
// releasing both releases the clip.
void SetCursorClip(uint32_t which, bool value);
bool IsCursorClipRequested();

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
// Back to the state of a fresh process (focus on, nothing suppressed or requested); the XInput
// counter included. The device list must be empty.
void ResetState();

} // namespace PInput

} // namespace Plinth::PFramework
