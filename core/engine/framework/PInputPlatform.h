#pragma once
// What the input devices ask of the platform (DirectInput, XInput, WMI, the Win32 keyboard state and
// cursor), one call per question. The Windows file supplies the real answers; tests install a
// stand-in, so every rule of the devices runs without a device attached.
#include <cstdint>

namespace Plinth::PFramework {

// The platform's device instance record, byte for byte (a pad keeps a copy of the one it was
// created from).
struct PInputDeviceInstance {
    uint32_t m_size;
    uint8_t m_instanceGuid[16];
    uint8_t m_productGuid[16];
    // The device type is the low byte.
    uint32_t m_deviceType;
    char m_instanceName[260];
    char m_productName[260];
    uint8_t m_forceFeedbackGuid[16];
    uint16_t m_usagePage;
    uint16_t m_usage;
};
static_assert(sizeof(PInputDeviceInstance) == 580);

// The platform's mouse reading: motion along X, Y and the wheel, and eight button bytes (top bit
// down; 0 left, 1 right, 2 middle).
struct PInputMouseReading {
    int32_t m_x;
    int32_t m_y;
    int32_t m_wheel;
    uint8_t m_buttons[8];
};

// What a pad reads of the platform's joystick state: X, Y, Z, Z rotation and the top bits'
// bytes of its first 17 buttons.
struct PInputJoystickReading {
    int32_t m_x;
    int32_t m_y;
    int32_t m_z;
    int32_t m_rotationZ;
    uint8_t m_buttons[17];
};

// The platform's XInput state, byte for byte.
struct PXInputState {
    uint32_t m_packetNumber;
    uint16_t m_buttons;
    uint8_t m_leftTrigger;
    uint8_t m_rightTrigger;
    int16_t m_thumbLeftX;
    int16_t m_thumbLeftY;
    int16_t m_thumbRightX;
    int16_t m_thumbRightY;
};
static_assert(sizeof(PXInputState) == 16);

enum class PInputCursor : uint8_t { Arrow, Application, Hidden };

class PInputPlatform {
public:
    using InstanceVisitor = void (*)(const PInputDeviceInstance& instance, void* data);

    // Discovery. The interface is made for the given window (devices cooperate with it).
    virtual bool createInterface(void* window) = 0;
    virtual void releaseInterface() = 0;
    // Every attached device, in the platform's order; false when the enumeration call fails.
    virtual bool enumerateDevices(InstanceVisitor visit, void* data) = 0;
    // An acquired device ready to read, or null when a creation step failed.
    virtual void* createMouseDevice(const PInputDeviceInstance& instance) = 0;
    virtual void* createPadDevice(const PInputDeviceInstance& instance) = 0;
    // Unacquires and releases.
    virtual void releaseDevice(void* device) = 0;
    // Whether a plug-and-play device of the product belongs to XInput (any failure: false).
    virtual bool isXInputProduct(uint32_t productWord) = 0;
    virtual void loadCursors() = 0;

    // Keyboard: the 256 virtual-key bytes (top bit down); false when the read failed.
    virtual bool readKeyboard(uint8_t (&states)[256]) = 0;
    virtual void clearKeyboard() = 0;

    // Mouse and cursor.
    virtual bool readMouse(void* device, PInputMouseReading& reading) = 0;
    // Acquires again, repeating while the platform answers input lost.
    virtual void reacquire(void* device) = 0;
    // The cursor in client coordinates of the application window (frame and caption taken off)
    // and whether it lies in the client area; false when it cannot be read.
    virtual bool readCursorPosition(int32_t& x, int32_t& y, bool& insideClientArea) = 0;
    // Confines the cursor to the window's client area (when that is larger than 4 x 4), or
    // releases any confinement.
    virtual void confineCursor(bool confine) = 0;
    virtual void setCursor(PInputCursor cursor) = 0;

    // DirectInput pads.
    virtual bool isDeviceAttached(const uint8_t (&instanceGuid)[16]) = 0;
    virtual bool pollDevice(void* device) = 0;
    virtual bool readJoystick(void* device, PInputJoystickReading& reading) = 0;

    // XInput pads.
    virtual bool readXInput(uint32_t userIndex, PXInputState& state) = 0;
    virtual void setXInputVibration(uint32_t userIndex, uint16_t leftSpeed, uint16_t rightSpeed) = 0;

protected:
    ~PInputPlatform() = default;
};

// The Windows answers.
PInputPlatform& getWindowsInputPlatform();

} // namespace Plinth::PFramework
