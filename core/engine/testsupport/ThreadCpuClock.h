#pragma once
// The processor time a thread has used, to the nanosecond, readable from any thread of the
// process: the platform's thread times count in scheduler ticks, too coarse to tell a short spin
// from a long one.
#include <cstdint>

namespace Plinth::Testing {

class ThreadCpuClock {
public:
    // The clock of the calling thread.
    static ThreadCpuClock ofCurrentThread();

    // Processor time used by the thread so far; 0 when the clock cannot be read.
    double seconds() const;

private:
    int32_t m_clock = 0;
    bool m_valid = false;
};

} // namespace Plinth::Testing
