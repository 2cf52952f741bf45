#pragma once
// The mouse, read through its platform device. In absolute mode X and Y are the cursor's client
// position, otherwise the frame's motion; values are pixels times 255 so that the element
// normalisation gives pixels back. Ids 1/4/7 read X, 2/5/8 Y, 3/6/9 the wheel, 11-13 the left,
// middle and right buttons.
#include "engine/framework/PInputDevice.h"

namespace Plinth::PFramework {

class PInputDeviceMouse final : public PInputDevice {
public:
    static constexpr int32_t kAbsoluteMode = 1;
    static constexpr uint32_t kElementCount = 6;

    // `device` is the platform device (null for none: the update then only applies the cursor
    // shape).
    explicit PInputDeviceMouse(void* device);
    ~PInputDeviceMouse() override;

    PInputDeviceType getDeviceType() const override { return PInputDeviceType::Mouse; }
    uint8_t getButtonState(int32_t id) const override;
    float getAnalogValue(int32_t id) const override;
    // A failed read re-acquires the device and keeps the last values (no refresh).
    void update() override;

    void setMode(int32_t mode) { m_mode = mode; }
    int32_t getMode() const { return m_mode; }
    bool isInsideClientArea() const { return m_inside; }

    // For the input mapper: X, Y, wheel, left, middle, right.
    PInputElement m_mapperElements[kElementCount];

private:
    const uint8_t* findDigitalSource(int32_t id) const override;
    const int32_t* findAnalogSource(int32_t id) const override;
    // The three platform buttons after focus and suppression, in the order left, middle, right.
    static void readButtons(const uint8_t (&platformButtons)[8], uint8_t (&buttons)[3]);
    // Absolute mode: held buttons may only be released while the cursor is outside the client
    // area or has just entered it.
    void applyAbsoluteButtons(const uint8_t (&buttons)[3], bool insideClientArea);

    void* m_device;
    // The cursor was in the client area at the last absolute update.
    bool m_inside = false;
    int32_t m_mode = 0;
    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_wheel = 0;
    // Left, middle, right.
    uint8_t m_buttons[3] = {};
};

} // namespace Plinth::PFramework
