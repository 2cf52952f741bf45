#include "engine/testsupport/ThreadCpuClock.h"

#include <pthread.h>
#include <time.h>

namespace Plinth::Testing {

// Every engine thread runs on a thread of the host, whose scheduler keeps its processor time.
ThreadCpuClock ThreadCpuClock::ofCurrentThread()
{
    ThreadCpuClock clock;
    clockid_t id = 0;
    clock.m_valid = pthread_getcpuclockid(pthread_self(), &id) == 0;
    clock.m_clock = int32_t(id);
    return clock;
}

double ThreadCpuClock::seconds() const
{
    timespec time = {};
    if (!m_valid || clock_gettime(clockid_t(m_clock), &time) != 0)
        return 0.0;
    return double(time.tv_sec) + double(time.tv_nsec) * 1e-9;
}

} // namespace Plinth::Testing
