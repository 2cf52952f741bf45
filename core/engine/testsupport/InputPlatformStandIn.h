#pragma once
// A platform for the input devices that answers from plain fields and records what it was asked,
// installed for each test with a fresh input state.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/framework/PInput.h"
#include "engine/framework/PInputPlatform.h"
#include "engine/framework/PWindowWin32Base.h"

namespace Plinth::Testing {

class InputPlatformStandIn final : public PFramework::PInputPlatform {
public:
    bool createInterface(void* window) override
    {
        // The window is recorded even when creation is set to fail.
        m_window = window;
        return m_interfaceWorks;
    }
    void releaseInterface() override { ++m_interfaceReleases; }
    bool enumerateDevices(InstanceVisitor visit, void* data) override
    {
        if (!m_enumerationWorks)
            return false;
        // Devices are visited in list order, and the visitor must not change m_attached during the
        // walk.
        for (const PFramework::PInputDeviceInstance& instance : m_attached)
            visit(instance, data);
        return true;
    }
    void* createMouseDevice(const PFramework::PInputDeviceInstance&) override
    {
        // A device is just a distinct non-null address. Mice and pads draw from the same eight
        // tokens, so the ninth creation gets the first token again. A refused creation does not
        // advance the count.
        return m_mouseCreationWorks ? &m_deviceTokens[m_createdDevices++ % 8] : nullptr;
    }
    void* createPadDevice(const PFramework::PInputDeviceInstance&) override
    {
        return m_padCreationWorks ? &m_deviceTokens[m_createdDevices++ % 8] : nullptr;
    }
    void releaseDevice(void*) override { ++m_releasedDevices; }
    bool isXInputProduct(uint32_t productWord) override
    {
        for (uint32_t product : m_xinputProducts) {
            if (product == productWord)
                return true;
        }
        return false;
    }
    void loadCursors() override { m_cursorsLoaded = true; }

    bool readKeyboard(uint8_t (&states)[256]) override
    {
        // The keys are copied out even when the result is false, so a caller that ignores the
        // result still sees them.
        std::memcpy(states, m_keys, sizeof(m_keys));
        return m_keyboardWorks;
    }
    // This wipes the test's own key settings, so a key meant to stay down must be set again
    // afterwards.
    void clearKeyboard() override { std::memset(m_keys, 0, sizeof(m_keys)); }

    bool readMouse(void*, PFramework::PInputMouseReading& reading) override
    {
        reading = m_mouse;
        return m_mouseWorks;
    }
    void reacquire(void*) override { ++m_reacquires; }
    bool readCursorPosition(int32_t& x, int32_t& y, bool& insideClientArea) override
    {
        x = m_cursorX;
        y = m_cursorY;
        // The position is reported as read on each call; tests vary only where the cursor is and
        // whether it is inside.
        insideClientArea = m_cursorInside;
        return true;
    }
    void confineCursor(bool confine) override { m_confinements.push_back(confine); }
    void setCursor(PFramework::PInputCursor cursor) override { m_cursors.push_back(cursor); }

    // One flag answers for all devices, whatever guid is asked about.
    bool isDeviceAttached(const uint8_t (&)[16]) override { return m_padAttached; }
    bool pollDevice(void*) override { return m_pollWorks; }
    bool readJoystick(void*, PFramework::PInputJoystickReading& reading) override
    {
        reading = m_joystick;
        return m_joystickWorks;
    }
    bool readXInput(uint32_t userIndex, PFramework::PXInputState& state) override
    {
        // Unlike the mouse and joystick reads, a failed read here hands back a zeroed state
        // instead of the configured one.
        state = m_xinputWorks ? m_xinput : PFramework::PXInputState{};
        // Failed reads are recorded too, so tests can tell which user indices were polled.
        m_xinputReads.push_back(userIndex);
        return m_xinputWorks;
    }
    void setXInputVibration(uint32_t userIndex, uint16_t leftSpeed, uint16_t rightSpeed) override
    {
        // Requests are kept in call order, so the last entry is the latest speed pair asked for.
        m_vibrations.push_back({userIndex, leftSpeed, rightSpeed});
    }

    struct Vibration {
        uint32_t userIndex;
        uint16_t left;
        uint16_t right;
    };

    bool m_interfaceWorks = true;
    bool m_enumerationWorks = true;
    bool m_mouseCreationWorks = true;
    bool m_padCreationWorks = true;
    void* m_window = nullptr;
    std::vector<PFramework::PInputDeviceInstance> m_attached;
    std::vector<uint32_t> m_xinputProducts;
    // Only the addresses of these matter; the values are never read here.
    int m_deviceTokens[8] = {};
    int m_createdDevices = 0;
    int m_releasedDevices = 0;
    int m_interfaceReleases = 0;
    bool m_cursorsLoaded = false;

    uint8_t m_keys[256] = {};
    bool m_keyboardWorks = true;

    PFramework::PInputMouseReading m_mouse = {};
    bool m_mouseWorks = true;
    int m_reacquires = 0;
    int32_t m_cursorX = 0;
    int32_t m_cursorY = 0;
    bool m_cursorInside = true;
    // One entry per call, repeats included, so a test can also catch needless calls.
    std::vector<bool> m_confinements;
    std::vector<PFramework::PInputCursor> m_cursors;

    bool m_padAttached = true;
    bool m_pollWorks = true;
    PFramework::PInputJoystickReading m_joystick = {};
    bool m_joystickWorks = true;

    PFramework::PXInputState m_xinput = {};
    bool m_xinputWorks = true;
    std::vector<uint32_t> m_xinputReads;
    std::vector<Vibration> m_vibrations;
};

// Device types of the platform's instance records.
constexpr uint8_t kMouseType = 0x12;
constexpr uint8_t kKeyboardType = 0x13;
constexpr uint8_t kJoystickType = 0x14;
constexpr uint8_t kGamepadType = 0x15;
constexpr uint8_t kFirstPersonType = 0x18;

// An instance record whose guids start with the given words (the rest stays zero).
inline PFramework::PInputDeviceInstance deviceInstance(uint8_t type, uint32_t instanceWord, uint32_t productWord = 0)
{
    PFramework::PInputDeviceInstance instance = {};
    instance.m_size = sizeof(instance);
    // The type sits in the low byte: 0x15 gives 0x0115.
    instance.m_deviceType = 0x0100u | type;
    std::memcpy(instance.m_instanceGuid, &instanceWord, sizeof(instanceWord));
    std::memcpy(instance.m_productGuid, &productWord, sizeof(productWord));
    return instance;
}

// Each test starts from a fresh input and window state on the stand-in and ends with no devices.
class InputTest : public testing::Test {
protected:
    void SetUp() override
    {
        PFramework::getWindowState() = PFramework::PWindowState();
        PFramework::PInput::ResetState();
        PFramework::PInput::SetPlatform(&m_platform);
    }
    void TearDown() override
    {
        PFramework::PInput::Terminate();
        PFramework::PInput::SetPlatform(nullptr);
        PFramework::PInput::ResetState();
        PFramework::getWindowState() = PFramework::PWindowState();
    }

    InputPlatformStandIn m_platform;
};

} // namespace Plinth::Testing
