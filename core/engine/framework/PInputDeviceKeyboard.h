#pragma once
// The keyboard, read through the platform's keyboard state (every keyboard device reads the same
// one). Key index = element id - 28; indices 96-255 map to no key and always read 0.
#include "engine/framework/PInputDevice.h"

namespace Plinth::PFramework {

struct PInputKeyboardState;

class PInputDeviceKeyboard final : public PInputDevice {
public:
    static constexpr uint32_t kKeyCount = 256;
    static constexpr uint32_t kMappedKeyCount = 96;

    PInputDeviceKeyboard() = default;

    PInputDeviceType getDeviceType() const override { return PInputDeviceType::Keyboard; }
    uint8_t getButtonState(int32_t id) const override;
    // Keys read 0 without keyboard-and-mouse focus; a failed read keeps the last table.
    void update() override;

    // What the input mapper evaluates: the effective table.
    void writeState(PInputKeyboardState& state) const;

    // The platform's virtual-key code of a key index, 0 for none.
    static uint8_t getVirtualKey(uint32_t keyIndex);
    // The same for a key's element id, 0 for an id that is no key.
    static uint8_t getVirtualKeyOfKeyId(int32_t keyId);

    // What consumers of keys read: written by the mapper's latch, cleared by consumeKey.
    uint8_t m_effective[kKeyCount] = {};
    // The current table as it was at the last latch.
    uint8_t m_previous[kKeyCount] = {};
    // Read this frame, 0 or 1.
    uint8_t m_current[kKeyCount] = {};

private:
    const uint8_t* findDigitalSource(int32_t id) const override;
};

} // namespace Plinth::PFramework
