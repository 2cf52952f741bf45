#pragma once
// Platform clocks for the engine clock that move only when a test moves them.
#include <cstdint>
#include <vector>

#include "engine/core/threads/PTimer.h"

namespace Plinth::Testing {

// The counter counts microseconds.
class SteppedClocks final : public PTimerSource {
public:
    bool beginPeriod(uint32_t milliseconds) override
    {
        m_requestedPeriods.push_back(milliseconds);
        return m_periodGranted;
    }
    void endPeriod(uint32_t milliseconds) override { m_returnedPeriods.push_back(milliseconds); }
    void yield() override { ++m_yields; }
    // Only a test moves these clocks, a sleep included.
    void sleep(uint32_t) override {}
    uint32_t readMilliseconds() override { return m_milliseconds; }
    bool queryFrequency(uint64_t* frequency) override
    {
        if (m_counterAvailable)
            *frequency = m_frequency;
        return m_counterAvailable;
    }
    uint64_t readCounter() override { return m_counter; }

    bool m_periodGranted = true;
    bool m_counterAvailable = true;
    uint64_t m_frequency = 1000000;
    uint64_t m_counter = 0;
    uint32_t m_milliseconds = 0;
    int m_yields = 0;
    std::vector<uint32_t> m_requestedPeriods;
    std::vector<uint32_t> m_returnedPeriods;
};

} // namespace Plinth::Testing
