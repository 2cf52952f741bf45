#pragma once
// The engine's monotonic clock in seconds: the performance counter gives the resolution, the
// millisecond clock (at a 5 ms timer period) catches the counter when it jumps or drifts, and
// a reading never goes below the one before. Main thread only: the state is not locked.
#include <cstdint>

#include "engine/core/reflection/PReflectedClass.h"
#include "engine/core/diagnostics/PResult.h"

namespace Plinth {

// The platform clocks the engine clock reads. The Windows file supplies the real ones; tests
// install a stand-in they step by hand.
class PTimerSource {
public:
    // Asks for a timer period; true when it was granted.
    virtual bool beginPeriod(uint32_t milliseconds) = 0;
    virtual void endPeriod(uint32_t milliseconds) = 0;
    // Gives up the rest of the thread's time slice.
    virtual void yield() = 0;
    // Suspends the calling thread for at least this long; the timer period bounds how much longer.
    virtual void sleep(uint32_t milliseconds) = 0;
    // The millisecond clock; it wraps past 2^32.
    virtual uint32_t readMilliseconds() = 0;
    // Writes the counts per second only when the query succeeds.
    virtual bool queryFrequency(uint64_t* frequency) = 0;
    virtual uint64_t readCounter() = 0;

protected:
    ~PTimerSource() = default;
};

class PTimer {
public:
    PLINTH_REFLECTED_CLASS(PTimer);

    static constexpr uint32_t kTimerPeriodMilliseconds = 5;

    // PE_OK when the timer period was granted or the counter is available, PE_UNSUPPORTED when
    // neither.
    static PResult initialise();
    // Gives the timer period back.
    static void terminate();
    // Seconds since initialise.
    static double getTimeInSeconds();
    // A fresh raw counter reading, and the counts per second read by initialise.
    static uint64_t getTicks();
    static uint64_t getTickFrequency();

    // Engine start-up records the clock right after starting it; script time counts from there.
    static void recordEngineStartTime();
    static double getEngineStartTime();
    // Script function "GetTime": seconds since the engine started.
    static double GetTime();

    // Suspends the calling thread through the clocks' source, so that a stand-in can count it.
    static void sleep(uint32_t milliseconds);

    // Null goes back to the platform's clocks. Takes effect for every later reading.
    static void setSource(PTimerSource* source);
    static PTimerSource& getPlatformSource();
};

// "PTimer" in the global namespace: a class without data, built on first use.

} // namespace Plinth
