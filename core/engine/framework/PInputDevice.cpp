/*
 * Links each device into the shared list and ties element records to the device's state tables. A
 * bound record holds a pointer to its source, which refreshElements has it read again.
 */
#include "engine/framework/PInputDevice.h"

#include "engine/framework/PInput.h"

namespace Plinth::PFramework {

PInputDevice::PInputDevice()
{
    // The derived part is not constructed yet at this point, so nothing may call the device's
    // virtual methods from the list until construction ends.
    PSimpleDoubleList::append(PInput::GetDeviceList(), *this);
}

PInputDevice::~PInputDevice()
{
    // Records outlive their device only unbound.
    for (PInputElement* element : PSimpleDoubleListRange<PInputElement>(m_elements))
        element->unbind(*this);
}

PResult PInputDevice::bindElement(PInputElement& element, int32_t id)
{
    // The digital table is asked first, so a record gets exactly one source. An unknown id is
    // refused before the check for an existing binding.
    const uint8_t* digital = findDigitalSource(id);
    const int32_t* analog = digital ? nullptr : findAnalogSource(id);
    if (!digital && !analog)
        return PE_INVALID_ARGUMENT;
    if (element.m_device)
        return PE_DUPLICATE_NAME;
    element.m_device = this;
    element.m_id = id;
    element.m_digitalSource = digital;
    element.m_analogSource = analog;
    PSimpleDoubleList::append(m_elements, element);
    return PE_OK;
}

uint8_t PInputDevice::getButtonState(int32_t) const { return 0; }

float PInputDevice::getAnalogValue(int32_t) const { return 0.0f; }

const uint8_t* PInputDevice::findDigitalSource(int32_t) const { return nullptr; }

const int32_t* PInputDevice::findAnalogSource(int32_t) const { return nullptr; }

void PInputDevice::refreshElements()
{
    for (PInputElement* element : PSimpleDoubleListRange<PInputElement>(m_elements))
        element->refresh();
}

} // namespace Plinth::PFramework
