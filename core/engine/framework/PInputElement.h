#pragma once
// One element of a device (a key, a button or an axis) bound by its element id. The device
// refreshes every record bound to it once per frame: the state with its pressed and released
// edges for a digital element; the normalised, processed and centred values for an analog one.
// Element ids: 1-10 axes, 11-27 buttons, 28-283 keys (key index = id - 28).
#include <cstdint>

#include "engine/core/containers/PSimpleDoubleList.h"

namespace Plinth::PFramework {

class PInputDevice;

struct PInputElement : PSimpleDoubleListElement<PInputElement> {
    static constexpr int32_t kFirstButton = 11;
    static constexpr int32_t kLastButton = 27;
    static constexpr int32_t kFirstKey = 28;
    static constexpr int32_t kLastKey = 283;

    // Unlinks from the bound list and clears the device and sources, when bound to `device`.
    void unbind(PInputDevice& device);
    float getDeadZone() const { return m_deadZone; }
    void setScale(float scale) { m_scale = scale; }
    void setOffset(float offset) { m_offset = offset; }
    void setDeadZone(float deadZone) { m_deadZone = deadZone; }
    // Run by the device for each bound record.
    void refresh();

    PInputDevice* m_device = nullptr;
    int32_t m_id = 0;
    float m_scale = 1.0f;
    float m_offset = 0.0f;
    float m_deadZone = 0.0f;
    float m_normalised = 0.0f;
    float m_processed = 0.0f;
    int32_t m_centred = 0;
    uint8_t m_state = 0;
    uint8_t m_pressed = 0;
    uint8_t m_released = 0;
    uint8_t m_clamp = 0;
    // Exactly one is set while bound.
    const uint8_t* m_digitalSource = nullptr;
    const int32_t* m_analogSource = nullptr;
};

} // namespace Plinth::PFramework
