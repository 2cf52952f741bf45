#pragma once
// One physical input device: it joins the process-wide device list when constructed (list order
// is creation order), keeps the latest state of its elements in fixed tables, and refreshes the
// element records bound to it on every update. Devices are made by discovery and deleted only by
// PInput::Terminate, which unlinks them first.
#include <cstdint>

#include "engine/core/containers/PSimpleDoubleList.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/framework/PInputElement.h"

namespace Plinth::PFramework {

enum class PInputDeviceType : uint32_t { Mouse = 0, Keyboard = 1, Pad = 2, Touch = 3, Motion = 4 };

class PInputDevice : public PSimpleDoubleListElement<PInputDevice> {
public:
    PInputDevice(const PInputDevice&) = delete;
    PInputDevice& operator=(const PInputDevice&) = delete;
    virtual ~PInputDevice();

    virtual PInputDeviceType getDeviceType() const = 0;
    // PE_INVALID_ARGUMENT for an id the device does not have, PE_DUPLICATE_NAME for a record that
    // is already bound; on success the record is appended to the bound list.
    PResult bindElement(PInputElement& element, int32_t id);
    // The current state (0 or 1) of a button or key; 0 for every other id.
    virtual uint8_t getButtonState(int32_t id) const;
    // The raw value of an axis divided by its range (255, or 1023 for the ten-bit axes); 0 for
    // every other id.
    virtual float getAnalogValue(int32_t id) const;
    // Reads the platform and refreshes the bound records.
    virtual void update() = 0;

protected:
    PInputDevice();

    // Where a record bound to the id reads from; null for ids the device does not have.
    virtual const uint8_t* findDigitalSource(int32_t id) const;
    virtual const int32_t* findAnalogSource(int32_t id) const;
    // The refresh that ends every update.
    void refreshElements();

    // The records bound to this device, in binding order.
    PSimpleDoubleListElement<PInputElement> m_elements;
};

} // namespace Plinth::PFramework
