// The input platform over DirectInput 8, XInput, WMI and the Win32 keyboard and cursor calls.
#include <windows.h>

// Has to stand before dinput.h, which chooses its declarations by it; createInterface passes the
// same value on.
#define DIRECTINPUT_VERSION 0x0800
#include <dinput.h>
#include <oleauto.h>
#include <wbemcli.h>
#include <xinput.h>

#include <cstring>

#include "engine/core/text/PWideText_win32.h"
#include "engine/framework/PInput.h"
#include "engine/framework/PInputPlatform.h"

namespace Plinth::PFramework {

namespace {

// These records are copied with memcpy between the platform's type and the engine's, so their
// sizes must agree. The check covers size only: the order of the fields has to be kept by hand.
static_assert(sizeof(DIDEVICEINSTANCEA) == sizeof(PInputDeviceInstance));
static_assert(sizeof(XINPUT_STATE) == sizeof(PXInputState));
static_assert(sizeof(DIJOYSTATE2) == 272);

// The devices are shared with other programs and deliver only while the window is in the
// foreground. Losing the foreground unacquires them, so reads fail until the device is acquired
// again.
constexpr DWORD kCooperation = DISCL_NONEXCLUSIVE | DISCL_FOREGROUND;
constexpr int32_t kAxisRange = 255;
// A device that keeps answering input lost is left for the next update.
constexpr int kAcquireAttempts = 16;
constexpr LONG kWmiTimeoutMilliseconds = 10000;
constexpr ULONG kWmiBatch = 20;
constexpr uint32_t kDeviceIdBytes = 1024;

IDirectInputDevice8A* asDevice(void* device) { return static_cast<IDirectInputDevice8A*>(device); }

// GetDeviceState wants the size of the data format set at creation, so State must be DIMOUSESTATE2
// for a mouse and DIJOYSTATE2 for a pad.
template <class State>
bool readState(void* device, State& state)
{
    return SUCCEEDED(asDevice(device)->GetDeviceState(sizeof(state), &state));
}

GUID asGuid(const uint8_t (&bytes)[16])
{
    GUID guid;
    // Copying the bytes avoids reading them through a GUID pointer, for which the array need not
    // be aligned.
    std::memcpy(&guid, bytes, sizeof(guid));
    return guid;
}

// Carries the visitor and its data through the single context pointer of EnumDevices. It can live
// on the caller's stack because the enumeration finishes before the call returns.
struct Enumeration {
    PInputPlatform::InstanceVisitor visit;
    void* data;
};

BOOL CALLBACK visitInstance(const DIDEVICEINSTANCEA* instance, void* context)
{
    // The copy lasts only for this call, so a visitor must copy whatever it wants to keep. It has
    // no way to end the enumeration early.
    PInputDeviceInstance copy;
    std::memcpy(&copy, instance, sizeof(copy));
    const Enumeration& enumeration = *static_cast<const Enumeration*>(context);
    enumeration.visit(copy, enumeration.data);
    return DIENUM_CONTINUE;
}

BOOL CALLBACK setAxisRange(const DIDEVICEOBJECTINSTANCEA* object, void* context)
{
    // EnumObjects passes every object of the device, buttons included, and only axes have a range
    // to set.
    if ((object->dwType & DIDFT_AXIS) == 0)
        return DIENUM_CONTINUE;
    DIPROPRANGE range;
    range.diph.dwSize = sizeof(DIPROPRANGE);
    range.diph.dwHeaderSize = sizeof(DIPROPHEADER);
    range.diph.dwHow = DIPH_BYID;
    // The type value also carries the object's instance number, which is what DIPH_BYID looks the
    // axis up by.
    range.diph.dwObj = object->dwType;
    range.lMin = -kAxisRange;
    range.lMax = kAxisRange;
    return SUCCEEDED(asDevice(context)->SetProperty(DIPROP_RANGE, &range.diph)) ? DIENUM_CONTINUE : DIENUM_STOP;
}

// Releases what it holds unless handed over.
class DeviceHolder {
public:
    explicit DeviceHolder(IDirectInputDevice8A* device) : m_device(device) {}
    ~DeviceHolder()
    {
        if (m_device)
            m_device->Release();
    }
    DeviceHolder(const DeviceHolder&) = delete;
    DeviceHolder& operator=(const DeviceHolder&) = delete;
    IDirectInputDevice8A* get() const { return m_device; }
    // After this the destructor does nothing, and the caller owns the reference until it goes to
    // releaseDevice.
    void* release()
    {
        IDirectInputDevice8A* device = m_device;
        m_device = nullptr;
        return device;
    }

private:
    IDirectInputDevice8A* m_device;
};

// Holds the DirectInput interface, the window and the cursors for the whole process.
// createInterface comes first, as it supplies the window that cooperation and the cursor calls use
// and the interface that devices are made from.
class WindowsInputPlatform final : public PInputPlatform {
public:
    bool createInterface(void* window) override
    {
        m_window = static_cast<HWND>(window);
        void* directInput = nullptr;
        if (FAILED(DirectInput8Create(GetModuleHandleA(nullptr), DIRECTINPUT_VERSION, IID_IDirectInput8A,
                                      &directInput, nullptr)))
            return false;
        m_directInput = static_cast<IDirectInput8A*>(directInput);
        return true;
    }

    void releaseInterface() override
    {
        if (m_directInput)
            m_directInput->Release();
        // With the pointer null, enumeration, device creation and the attached check all answer
        // failure instead of using a released interface.
        m_directInput = nullptr;
    }

    bool enumerateDevices(InstanceVisitor visit, void* data) override
    {
        if (!m_directInput)
            return false;
        Enumeration enumeration = {visit, data};
        return SUCCEEDED(m_directInput->EnumDevices(DI8DEVCLASS_ALL, visitInstance, &enumeration, DIEDFL_ATTACHEDONLY));
    }

    void* createMouseDevice(const PInputDeviceInstance& instance) override
    {
        DeviceHolder device(createDevice(instance));
        // Format and cooperation are set before Acquire, because DirectInput refuses to change
        // them on an acquired device. Any failure leaves through the holder, which releases the
        // device.
        if (!device.get() || FAILED(device.get()->SetDataFormat(&c_dfDIMouse2)) || !cooperate(device.get()))
            return nullptr;
        // The result is not checked: with foreground cooperation this can fail merely because the
        // window is behind another, and reacquire can try again later.
        device.get()->Acquire();
        return device.release();
    }

    void* createPadDevice(const PInputDeviceInstance& instance) override
    {
        DeviceHolder device(createDevice(instance));
        // The axis ranges belong before Acquire too. Each axis whose range is set then reads from
        // -255 to 255.
        if (!device.get() || FAILED(device.get()->SetDataFormat(&c_dfDIJoystick2)) || !cooperate(device.get()) ||
            FAILED(device.get()->EnumObjects(setAxisRange, device.get(), DIDFT_ALL)))
            return nullptr;
        device.get()->Acquire();
        return device.release();
    }

    void releaseDevice(void* device) override
    {
        asDevice(device)->Unacquire();
        asDevice(device)->Release();
    }

    bool isXInputProduct(uint32_t productWord) override
    {
        // A thread where COM already runs in the same mode also answers success and needs its
        // matching CoUninitialize. If it runs in another mode the call fails, the search still
        // goes ahead, and nothing may be undone.
        const bool comStarted = SUCCEEDED(CoInitialize(nullptr));
        const bool found = findXInputProduct(productWord);
        if (comStarted)
            CoUninitialize();
        return found;
    }

    void loadCursors() override
    {
        // The first cursor comes from the program's own resources, the second from the system.
        // Both are shared cursors, so neither is destroyed.
        m_applicationCursor = LoadCursorA(GetModuleHandleA(nullptr), "IDC_CURSOR1");
        m_arrowCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
    }

    // This is the calling thread's table, which changes as the thread takes keyboard messages from
    // its queue, so it must be called on the thread that handles them.
    bool readKeyboard(uint8_t (&states)[256]) override { return GetKeyboardState(states) != 0; }

    void clearKeyboard() override
    {
        // Zero bytes clear the toggle bits, such as Caps Lock, along with the down bits, in the
        // calling thread's table only.
        BYTE states[256] = {};
        SetKeyboardState(states);
    }

    bool readMouse(void* device, PInputMouseReading& reading) override
    {
        DIMOUSESTATE2 state;
        // On failure the reading is left untouched, so the caller must go by the result.
        if (!readState(device, state))
            return false;
        reading.m_x = state.lX;
        reading.m_y = state.lY;
        reading.m_wheel = state.lZ;
        std::memcpy(reading.m_buttons, state.rgbButtons, sizeof(reading.m_buttons));
        return true;
    }

    void reacquire(void* device) override
    {
        // The work is done in the condition. Success or any other error ends the loop at once;
        // only input lost is tried again.
        for (int attempt = 0; attempt < kAcquireAttempts && asDevice(device)->Acquire() == DIERR_INPUTLOST; ++attempt) {
        }
    }

    bool readCursorPosition(int32_t& x, int32_t& y, bool& insideClientArea) override
    {
        POINT cursor;
        RECT window;
        RECT client;
        // All three answers are needed before x and y are written, so a failed call leaves the
        // outputs as they were.
        if (!GetCursorPos(&cursor) || !GetWindowRect(m_window, &window) || !GetClientRect(m_window, &client))
            return false;
        const LONG style = GetWindowLongA(m_window, GWL_STYLE);
        const bool border = (style & WS_BORDER) != 0;
        // With the cursor at 500, the window's left edge at 100 and a frame 4 wide, x is 396.
        x = cursor.x - window.left - (border ? GetSystemMetrics(SM_CXSIZEFRAME) : 0);
        y = cursor.y - window.top - (border ? GetSystemMetrics(SM_CYSIZEFRAME) : 0);
        if (style & WS_CAPTION)
            y -= GetSystemMetrics(SM_CYCAPTION);
        // A client rectangle starts at 0, 0, so right and bottom are its size: at a width of 800,
        // x from 0 to 799 is inside.
        insideClientArea = x >= 0 && y >= 0 && x < client.right && y < client.bottom;
        return true;
    }

    void confineCursor(bool confine) override
    {
        RECT client;
        if (confine && GetClientRect(m_window, &client) && client.right > 4 && client.bottom > 4) {
            // ClipCursor wants screen coordinates, so the rectangle is converted as two points,
            // its top left and bottom right corners.
            MapWindowPoints(m_window, nullptr, reinterpret_cast<POINT*>(&client), 2);
            ClipCursor(&client);
        } else {
            ClipCursor(nullptr);
        }
    }

    void setCursor(PInputCursor cursor) override
    {
        // Hidden passes null, which takes the cursor off the screen.
        SetCursor(cursor == PInputCursor::Arrow         ? m_arrowCursor
                  : cursor == PInputCursor::Application ? m_applicationCursor
                                                        : nullptr);
    }

    bool isDeviceAttached(const uint8_t (&instanceGuid)[16]) override
    {
        // The test is for DI_OK itself because the answer for a device that is not attached is
        // also a success code, which SUCCEEDED would let through.
        return m_directInput && m_directInput->GetDeviceStatus(asGuid(instanceGuid)) == DI_OK;
    }

    // A device that needs no polling answers with a different success code, which counts as polled
    // here.
    bool pollDevice(void* device) override { return SUCCEEDED(asDevice(device)->Poll()); }

    bool readJoystick(void* device, PInputJoystickReading& reading) override
    {
        DIJOYSTATE2 state;
        if (!readState(device, state))
            return false;
        reading.m_x = state.lX;
        reading.m_y = state.lY;
        reading.m_z = state.lZ;
        reading.m_rotationZ = state.lRz;
        // Takes the first 17 of the 128 button bytes that DIJOYSTATE2 holds.
        std::memcpy(reading.m_buttons, state.rgbButtons, sizeof(reading.m_buttons));
        return true;
    }

    bool readXInput(uint32_t userIndex, PXInputState& state) override
    {
        XINPUT_STATE read;
        if (XInputGetState(userIndex, &read) != ERROR_SUCCESS) {
            // Unlike the mouse and joystick reads, a failed read clears the state, so an unplugged
            // pad shows centred sticks and no buttons.
            state = {};
            return false;
        }
        std::memcpy(&state, &read, sizeof(state));
        return true;
    }

    void setXInputVibration(uint32_t userIndex, uint16_t leftSpeed, uint16_t rightSpeed) override
    {
        XINPUT_VIBRATION vibration = {leftSpeed, rightSpeed};
        XInputSetState(userIndex, &vibration);
    }

private:
    IDirectInputDevice8A* createDevice(const PInputDeviceInstance& instance)
    {
        IDirectInputDevice8A* device = nullptr;
        // The new device comes with one reference, which the create functions put straight into a
        // DeviceHolder.
        if (!m_directInput || FAILED(m_directInput->CreateDevice(asGuid(instance.m_instanceGuid), &device, nullptr)))
            return nullptr;
        return device;
    }

    // Only a platform that cannot cooperate at all refuses the device.
    bool cooperate(IDirectInputDevice8A* device) const
    {
        return device->SetCooperativeLevel(m_window, kCooperation) != E_NOTIMPL;
    }

    // Walks the machine's plug-and-play device ids; COM is started by the caller.
    static bool findXInputProduct(uint32_t productWord)
    {
        IWbemLocator* locator = nullptr;
        IWbemServices* services = nullptr;
        IEnumWbemClassObject* enumerator = nullptr;
        // WMI takes its names as BSTRs, which must be allocated. A failed allocation gives null,
        // which stops the chain below and which SysFreeString accepts.
        BSTR space = SysAllocString(L"\\\\.\\root\\cimv2");
        BSTR className = SysAllocString(L"Win32_PNPEntity");
        BSTR property = SysAllocString(L"DeviceID");
        bool found = false;
        // Each step uses what the one before it produced. The first failure ends the chain with
        // the later pointers still null, so the cleanup releases exactly what was obtained.
        if (space && className && property &&
            SUCCEEDED(CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator,
                                       reinterpret_cast<void**>(&locator))) &&
            SUCCEEDED(locator->ConnectServer(space, nullptr, nullptr, nullptr, 0, nullptr, nullptr, &services)) &&
            SUCCEEDED(CoSetProxyBlanket(services, RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr, RPC_C_AUTHN_LEVEL_CALL,
                                        RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE)) &&
            SUCCEEDED(services->CreateInstanceEnum(className, 0, nullptr, &enumerator))) {
            while (!found) {
                IWbemClassObject* objects[kWmiBatch] = {};
                ULONG returned = 0;
                // A batch that comes back short is still a success, so only an empty one ends the
                // walk: 45 devices arrive as 20, 20, 5 and then 0. A wait that times out with
                // nothing returned ends it as well.
                if (FAILED(enumerator->Next(kWmiTimeoutMilliseconds, kWmiBatch, objects, &returned)) || returned == 0)
                    break;
                for (ULONG index = 0; index < returned; ++index) {
                    // After a match the remaining objects are no longer examined, but each still
                    // has to be released.
                    found = found || objectNamesProduct(objects[index], property, productWord);
                    objects[index]->Release();
                }
            }
        }
        // All interfaces must be gone before the caller shuts COM down.
        if (enumerator)
            enumerator->Release();
        if (services)
            services->Release();
        if (locator)
            locator->Release();
        SysFreeString(property);
        SysFreeString(className);
        SysFreeString(space);
        return found;
    }

    static bool objectNamesProduct(IWbemClassObject* object, BSTR property, uint32_t productWord)
    {
        VARIANT value;
        // Makes the value valid to clear even when Get fails. The clear at the end frees the
        // string that Get allocated.
        VariantInit(&value);
        bool names = false;
        char id[kDeviceIdBytes];
        // The type is checked before the string is used, since a property without a value comes
        // back as another type. The cast holds because wchar_t is 16 bits wide on Windows.
        if (SUCCEEDED(object->Get(property, 0, &value, nullptr, nullptr)) && V_VT(&value) == VT_BSTR && V_BSTR(&value) &&
            copyAsUtf8(reinterpret_cast<const char16_t*>(V_BSTR(&value)), id, sizeof(id)) == PE_OK)
            names = PInput::IsXInputDeviceId(id, productWord);
        VariantClear(&value);
        return names;
    }

    IDirectInput8A* m_directInput = nullptr;
    HWND m_window = nullptr;
    HCURSOR m_applicationCursor = nullptr;
    HCURSOR m_arrowCursor = nullptr;
};

} // namespace

PInputPlatform& getWindowsInputPlatform()
{
    // Made at the first call and shared by all callers, so the window and the interface set
    // through one reference are seen through every other.
    static WindowsInputPlatform s_platform;
    return s_platform;
}

} // namespace Plinth::PFramework
