/*
 * Refreshes a bound element from the raw value its device keeps. A digital source gives a state
 * with edges that last one refresh; an analog source is normalised by element id, then scaled,
 * offset and cut by the dead zone.
 */
#include "engine/framework/PInputElement.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Plinth::PFramework {

namespace {

struct Normalisation {
    int32_t range;
    bool deadZone;
};

// By element id: sticks 1, 2, 4, 5 take no dead zone here (the mapper's radial dead zone uses
// their values); range 0 marks ids that carry no analog value.
Normalisation normalisationFor(int32_t id)
{
    switch (id) {
    case 1:
    case 2:
    case 4:
    case 5:
        return {255, false};
    case 3:
    case 6:
    case 17:
    case 18:
        return {255, true};
    case 7:
    case 8:
    case 9:
    case 10:
        return {1023, true};
    default:
        return {0, false};
    }
}

} // namespace

void PInputElement::unbind(PInputDevice& device)
{
    // A record bound to another device is left untouched.
    if (m_device != &device)
        return;
    PSimpleDoubleListElement<PInputElement>::unlink();
    m_device = nullptr;
    m_digitalSource = nullptr;
    m_analogSource = nullptr;
}

void PInputElement::refresh()
{
    if (m_digitalSource) {
        const uint8_t current = *m_digitalSource;
        // Both edges compare with the state of the last refresh, so m_state may change only after
        // them.
        m_pressed = m_state == 0 && current == 1;
        m_released = m_state == 1 && current == 0;
        m_state = current;
        return;
    }
    if (!m_analogSource)
        return;
    const int32_t raw = *m_analogSource;
    const Normalisation normalisation = normalisationFor(m_id);
    if (normalisation.range == 0) {
        m_normalised = 0.0f;
        m_centred = 0;
    } else {
        m_normalised = float(raw) / float(normalisation.range);
        // Shifts the range to start at 0: for 255, raw -255 gives 0, 0 gives 127 and 255 gives
        // 255.
        m_centred = (raw + normalisation.range) / 2;
    }
    // The clamp is the magnitude reached at a normalised value of 1.
    const float limit = m_clamp ? m_offset + m_scale : FLT_MAX;
    const float magnitude = std::max(std::min(std::fabs(m_normalised) * m_scale + m_offset, limit), 0.0f);
    m_processed = m_normalised > 0.0f ? magnitude : -magnitude;
    if (normalisation.deadZone && std::fabs(m_normalised) < m_deadZone) {
        m_normalised = 0.0f;
        m_processed = 0.0f;
    }
}

} // namespace Plinth::PFramework
