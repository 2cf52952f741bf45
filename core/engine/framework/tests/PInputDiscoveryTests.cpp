#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/framework/PInput.h"
#include "engine/framework/PInputDevicePad.h"
#include "engine/framework/PWindowWin32Base.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/InputPlatformStandIn.h"

namespace Plinth::PFramework {
namespace {

using Testing::deviceInstance;
using Testing::InputTest;
namespace PI = PInput;

// The product id is the high word and the vendor id the low one: VID_045E with PID_028E gives
// 0x028E045E.
constexpr uint32_t kXInputProduct = 0x028E045E;

// Keeps the order of the list, so comparing the result checks the order of creation as well as the
// types.
std::vector<PInputDeviceType> deviceTypes()
{
    std::vector<PInputDeviceType> types;
    for (PInputDevice* device : PSimpleDoubleListRange<PInputDevice>(PI::GetDeviceList()))
        types.push_back(device->getDeviceType());
    return types;
}

std::vector<std::string> texts(const Testing::CapturingSink& sink)
{
    std::vector<std::string> lines;
    for (const Testing::ReportedLine& line : sink.m_lines)
        lines.push_back(std::to_string(line.channel) + " " + line.text);
    return lines;
}

TEST_F(InputTest, StartUpCreatesADeviceForEachKnownType)
{
    using T = PInputDeviceType;
    m_platform.m_xinputProducts = {kXInputProduct};
    // Seven devices are attached but five are created: types 0x11 and 0x16 get none, while the
    // joystick, gamepad and first-person types all become pads.
    m_platform.m_attached = {
        deviceInstance(0x11, 1),
        deviceInstance(Testing::kMouseType, 2),
        deviceInstance(Testing::kKeyboardType, 3),
        deviceInstance(Testing::kJoystickType, 4),
        deviceInstance(Testing::kGamepadType, 5, kXInputProduct),
        deviceInstance(Testing::kFirstPersonType, 6),
        deviceInstance(0x16, 7),
    };
    Testing::CapturingSink sink;
    int window = 0;
    ASSERT_EQ(PI::Initialize(&window), PE_OK);
    EXPECT_EQ(m_platform.m_window, &window);
    EXPECT_TRUE(m_platform.m_cursorsLoaded);
    EXPECT_EQ(deviceTypes(), (std::vector<T>{T::Mouse, T::Keyboard, T::Pad, T::Pad, T::Pad}));
    // Only the pads report their creation. The middle one is an XInput pad because its product is
    // listed in m_xinputProducts.
    EXPECT_EQ(texts(sink), (std::vector<std::string>{"0 Creating new DirectInput Device\n",
                                                     "0 Creating new XInput Device: 5\n",
                                                     "0 Creating new DirectInput Device\n"}));
    // The index counts pads alone: pad 1 is the fourth entry of the list, after the mouse, the
    // keyboard and pad 0.
    EXPECT_NE(dynamic_cast<PInputDevicePadXInput*>(PI::GetPad(1)), nullptr);

    // Queries walk the list by type.
    EXPECT_EQ(PI::GetDevice(T::Keyboard, 1), nullptr);
    EXPECT_EQ(PI::GetDevice(T::Touch, 0), nullptr);
    EXPECT_EQ(PI::GetPad(3), nullptr);
    EXPECT_EQ(PI::GetPadIndex(PI::GetPad(2)), 2);
    EXPECT_EQ(PI::GetPadIndex(nullptr), -1);
    EXPECT_EQ(PI::Update(), PE_OK);

    // Terminate deletes every device and releases the platform's devices and interface.
    EXPECT_EQ(PI::Terminate(), PE_OK);
    EXPECT_TRUE(deviceTypes().empty());
    // Five devices were listed but three releases are counted, so not every device holds a
    // platform device to give back.
    EXPECT_EQ(m_platform.m_releasedDevices, 3);
    EXPECT_EQ(m_platform.m_interfaceReleases, 1);
}

TEST_F(InputTest, StartUpFailures)
{
    m_platform.m_interfaceWorks = false;
    // A failed interface and a failed enumeration give the same code. Initialize can be called
    // again after either one without a Terminate in between.
    EXPECT_EQ(PI::Initialize(nullptr), PE_UNKNOWN_ERROR);
    m_platform.m_interfaceWorks = true;
    m_platform.m_enumerationWorks = false;
    EXPECT_EQ(PI::Initialize(nullptr), PE_UNKNOWN_ERROR);

    // A device whose creation fails is skipped; discovery goes on.
    m_platform.m_enumerationWorks = true;
    m_platform.m_mouseCreationWorks = false;
    m_platform.m_padCreationWorks = false;
    m_platform.m_attached = {deviceInstance(Testing::kMouseType, 1), deviceInstance(Testing::kJoystickType, 2),
                             deviceInstance(Testing::kKeyboardType, 3)};
    EXPECT_EQ(PI::Initialize(nullptr), PE_OK);
    EXPECT_EQ(deviceTypes(), std::vector<PInputDeviceType>{PInputDeviceType::Keyboard});
}

TEST_F(InputTest, ArrivalReEnumeratesOnlyNewPadsOnTheNextUpdate)
{
    m_platform.m_attached = {deviceInstance(Testing::kKeyboardType, 1), deviceInstance(Testing::kJoystickType, 2)};
    ASSERT_EQ(PI::Initialize(nullptr), PE_OK);
    // The mouse is attached as well to show that an arrival adds pads only: it never appears in
    // the list below, though Initialize would have created it.
    m_platform.m_attached.push_back(deviceInstance(Testing::kMouseType, 3));
    m_platform.m_attached.push_back(deviceInstance(Testing::kGamepadType, 4));

    // Nothing changes before the window reports a device arrival.
    EXPECT_EQ(PI::Update(), PE_OK);
    EXPECT_EQ(deviceTypes().size(), 2u);

    getWindowState().m_deviceArrival = 1;
    EXPECT_EQ(PI::Update(), PE_OK);
    EXPECT_EQ(getWindowState().m_deviceArrival, 0);
    using T = PInputDeviceType;
    EXPECT_EQ(deviceTypes(), (std::vector<T>{T::Keyboard, T::Pad, T::Pad}));
    EXPECT_EQ(PI::GetPad(1)->getInstance().m_instanceGuid[0], 4);

    // A failed re-enumeration gives 9 once; the request is served either way.
    m_platform.m_enumerationWorks = false;
    getWindowState().m_deviceArrival = 1;
    EXPECT_EQ(PI::Update(), PE_UNKNOWN_ERROR);
    // Enumeration would still fail here, but the previous Update has cleared the flag, so none is
    // tried.
    EXPECT_EQ(PI::Update(), PE_OK);
}

TEST_F(InputTest, XInputControllersBeyondTheFourthGetNoDevice)
{
    m_platform.m_xinputProducts = {kXInputProduct};
    for (uint32_t controller = 1; controller <= 5; ++controller)
        PI::CreatePad(deviceInstance(Testing::kGamepadType, controller, kXInputProduct));
    // The same controller again is not counted.
    PI::CreatePad(deviceInstance(Testing::kGamepadType, 2, kXInputProduct));
    for (uint32_t index = 0; index < 4; ++index) {
        auto* pad = dynamic_cast<PInputDevicePadXInput*>(PI::GetPad(index));
        ASSERT_NE(pad, nullptr) << index;
        EXPECT_EQ(pad->getUserIndex(), index);
    }
    // Six calls have made four pads: controller 5 came after the four user indices 0 to 3 were
    // taken, and the repeat of controller 2 added nothing.
    EXPECT_EQ(PI::GetPad(4), nullptr);

    // The counter is never reset: one seen after the others never gets a device; a DirectInput pad
    // still does.
    PI::CreatePad(deviceInstance(Testing::kGamepadType, 9, kXInputProduct));
    PI::CreatePad(deviceInstance(Testing::kJoystickType, 10));
    // DirectInput pads do not count towards the four, so this one becomes pad 4, right behind the
    // XInput pads.
    EXPECT_NE(dynamic_cast<PInputDevicePadDirectInput*>(PI::GetPad(4)), nullptr);
    EXPECT_EQ(PI::GetPad(5), nullptr);
}

TEST(PInputDeviceIds, XInputDevicesAreNamedByVendorAndProduct)
{
    struct Case {
        const char* id;
        uint32_t productWord;
        bool xinput;
    };
    // Hex digits are read in either case, and a short id gives the digits it has: VID_12 is
    // 0x0012. With "IG_" alone both ids are 0, which equals a product word of 0.
    const Case cases[] = {
        {"HID\\VID_045E&PID_028E&IG_00\\7&2A1B&0&0000", 0x028E045E, true},
        {"HID\\VID_045e&PID_028e&IG_00", 0x028E045E, true},
        {"HID\\VID_045E&PID_028E&IG_00", 0x028F045E, false},
        // Without "IG_" the device is not an XInput one.
        {"HID\\VID_045E&PID_028E\\7&2A1B", 0x028E045E, false},
        // A missing or unreadable vendor id compares as 0.
        {"HID\\PID_028E&IG_01", 0x028E0000, true},
        {"HID\\VID_ZZZZ&PID_0001&IG_01", 0x00010000, true},
        {"HID\\VID_12&PID_0001&IG_01", 0x00010012, true},
        {"IG_", 0, true},
        {"", 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PI::IsXInputDeviceId(c.id, c.productWord), c.xinput) << c.id;
}

// The Windows platform as Wine gives it: a keyboard and a mouse, no pads, and WMI lists no XInput
// device.
TEST(PInputWindowsPlatform, StartsWithoutPads)
{
    // This test has no fixture, so it clears the input and window state itself; devices or a
    // pending arrival from an earlier test would otherwise change the results.
    PI::ResetState();
    getWindowState() = PWindowState();
    ASSERT_EQ(PI::Initialize(nullptr), PE_OK);
    EXPECT_NE(PI::GetDevice(PInputDeviceType::Keyboard, 0), nullptr);
    EXPECT_NE(PI::GetDevice(PInputDeviceType::Mouse, 0), nullptr);
    EXPECT_EQ(PI::GetPad(0), nullptr);
    EXPECT_EQ(PI::Update(), PE_OK);
    // The first four bytes are 0x028E045E in little-endian order, the product the other tests
    // treat as XInput. The answer is false because the platform lists no such device.
    const uint8_t productGuid[16] = {0x5E, 0x04, 0x8E, 0x02};
    EXPECT_FALSE(PI::IsXInputDevice(productGuid));
    EXPECT_EQ(PI::Terminate(), PE_OK);
    EXPECT_TRUE(PI::GetDeviceList().isEmpty());
}

} // namespace
} // namespace Plinth::PFramework
