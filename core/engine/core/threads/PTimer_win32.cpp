/*
 * Backs the engine clock with the Windows multimedia timer, Sleep and the performance counter,
 * through one static source without state of its own.
 */
#include "engine/core/threads/PTimer.h"

#include <windows.h>
#include <mmsystem.h>

namespace Plinth {

namespace {

class PPlatformTimerSource final : public PTimerSource {
public:
    bool beginPeriod(uint32_t milliseconds) override { return timeBeginPeriod(milliseconds) == TIMERR_NOERROR; }
    void endPeriod(uint32_t milliseconds) override { timeEndPeriod(milliseconds); }
    void yield() override { Sleep(0); }
    void sleep(uint32_t milliseconds) override { Sleep(milliseconds); }
    uint32_t readMilliseconds() override { return timeGetTime(); }

    bool queryFrequency(uint64_t* frequency) override
    {
        LARGE_INTEGER value;
        // A zero frequency counts as failure too, since initialise divides by it; the caller's
        // value then stays untouched.
        if (!QueryPerformanceFrequency(&value) || value.QuadPart <= 0)
            return false;
        *frequency = uint64_t(value.QuadPart);
        return true;
    }

    uint64_t readCounter() override
    {
        LARGE_INTEGER value;
        // Gives 0 rather than an indeterminate value when the query fails.
        value.QuadPart = 0;
        QueryPerformanceCounter(&value);
        return uint64_t(value.QuadPart);
    }
};

PPlatformTimerSource s_platform;

} // namespace

PTimerSource& PTimer::getPlatformSource() { return s_platform; }

} // namespace Plinth
