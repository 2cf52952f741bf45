#pragma once
// Game pads: a DirectInput pad reads its platform device, an XInput pad its user index (0-3).
// Both keep raw axes for ids 1-10 (sticks: Y grows downwards), the analog triggers (ids 17, 18),
// the buttons 11-27, and report their connection only when it changes.
#include "engine/framework/PInputDevice.h"
#include "engine/framework/PInputPlatform.h"

namespace Plinth::PFramework {

struct PInputPadState;

class PInputDevicePad : public PInputDevice {
public:
    static constexpr uint32_t kButtonCount = 17;
    static constexpr uint32_t kAxisCount = 10;
    static constexpr uint32_t kElementCount = 6;
    static constexpr int32_t kLeftTrigger = 17;
    static constexpr int32_t kRightTrigger = 18;

    PInputDeviceType getDeviceType() const override { return PInputDeviceType::Pad; }
    uint8_t getButtonState(int32_t id) const override;
    float getAnalogValue(int32_t id) const override;

    bool isConnected() const { return m_connected != 0; }
    const PInputDeviceInstance& getInstance() const { return m_instance; }
    // What the input mapper evaluates: buttons from the effective table (the triggers give the
    // processed value of their bound element while down), every axis's value, and the dead zones
    // of the bound sticks. A pad with a slot counts as present, connected or not: it reads its
    // last values.
    void writeState(PInputPadState& state) const;

    // Written by the mapper's latch, by button id - 11.
    uint8_t m_effectiveButtons[kButtonCount] = {};
    uint8_t m_previousButtons[kButtonCount] = {};
    // The mapper's bound records once it has bound them: left X, left Y, right X, right Y, L2, R2.
    PInputElement* m_boundElements[kElementCount] = {};
    // Sent to the pad by every XInput update; nothing changes them.
    uint8_t m_leftMotor = 0;
    uint8_t m_rightMotor = 0;
    // The records the mapper binds.
    PInputElement m_mapperElements[kElementCount];

protected:
    explicit PInputDevicePad(const PInputDeviceInstance& instance);

    uint8_t m_connected = 0;
    PInputDeviceInstance m_instance;
    // By id - 1.
    int32_t m_axes[kAxisCount] = {};
    // L2, R2.
    int32_t m_triggers[2] = {};
    // By id - 11.
    uint8_t m_buttons[kButtonCount] = {};

private:
    const uint8_t* findDigitalSource(int32_t id) const override;
    const int32_t* findAnalogSource(int32_t id) const override;
};

class PInputDevicePadDirectInput final : public PInputDevicePad {
public:
    // Takes over `device` (released with the pad).
    PInputDevicePadDirectInput(void* device, const PInputDeviceInstance& instance);
    ~PInputDevicePadDirectInput() override;

    // A lost device is acquired again and keeps its last values.
    void update() override;

private:
    void* m_device;
};

class PInputDevicePadXInput final : public PInputDevicePad {
public:
    PInputDevicePadXInput(uint32_t userIndex, const PInputDeviceInstance& instance);

    // Without pad focus the pad reads an all-zero state that counts as connected.
    void update() override;
    uint32_t getUserIndex() const { return m_userIndex; }

private:
    uint32_t m_userIndex;
    PXInputState m_state = {};
};

} // namespace Plinth::PFramework
