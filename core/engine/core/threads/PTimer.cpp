/*
 * Turns two platform clocks, read through a replaceable source, into seconds that do not run
 * backwards between calls of initialise. That call records the zero point of both clocks; each
 * getTimeInSeconds then takes the counter's time unless it stalls or strays from the millisecond
 * clock, and keeps its corrections in the shared s_state. Initialise has to come before the engine
 * start time is recorded, because GetTime subtracts that time from the same clock.
 */
#include "engine/core/threads/PTimer.h"

#include <cmath>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMethodBinding.h"

namespace Plinth {

namespace {

constexpr double kTwoTo32 = 4294967296.0;
// The tolerated gap between the two clocks, a single-precision constant.
constexpr double kDriftLimit = double(0.002f);

// Process-wide and zero at load: readings before initialise are relative to nothing.
struct TimerState {
    bool periodSet;
    bool counterAvailable;
    uint64_t frequency;
    double secondsPerCount;
    double counterBase;
    uint32_t lastMilliseconds;
    uint32_t wrapCount;
    double millisecondBase;
    double correction;
    double lastCounterTime;
    double lastResult;
    double engineStartTime;
};

TimerState s_state;
PTimerSource* s_source;

PTimerSource& source() { return s_source ? *s_source : PTimer::getPlatformSource(); }

} // namespace

// Leaves the bases in s_state alone, so initialise has to run again before readings of another
// source make sense. The source is not owned and must outlive its use.
void PTimer::setSource(PTimerSource* timerSource) { s_source = timerSource; }

PResult PTimer::initialise()
{
    PTimerSource& clocks = source();
    s_state.periodSet = clocks.beginPeriod(kTimerPeriodMilliseconds);
    clocks.yield();
    s_state.lastMilliseconds = clocks.readMilliseconds();

    // Stays 1 when the query fails, which keeps the division below defined.
    s_state.frequency = 1;
    s_state.counterAvailable = clocks.queryFrequency(&s_state.frequency);
    s_state.secondsPerCount = 1.0 / double(s_state.frequency);
    s_state.counterBase = double(clocks.readCounter()) * s_state.secondsPerCount;

    // Place the millisecond clock in the same epoch as the counter, so that both start at 0.
    s_state.wrapCount = uint32_t(uint64_t(s_state.counterBase * 1000.0 / kTwoTo32));
    // With a counter base of 5,000,000 s, 5e9 ms / 2^32 gives 1 wrap; a reading of 705,032,704
    // then makes this base 5,000,000,000 ms.
    s_state.millisecondBase = double(s_state.wrapCount) * kTwoTo32 + double(s_state.lastMilliseconds);

    s_state.correction = 0.0;
    s_state.lastCounterTime = 0.0;
    s_state.lastResult = 0.0;
    return (s_state.periodSet || s_state.counterAvailable) ? PE_OK : PE_UNSUPPORTED;
}

void PTimer::terminate()
{
    // Only a granted period is given back: the platform counts the requests.
    if (s_state.periodSet)
        source().endPeriod(kTimerPeriodMilliseconds);
    s_state.periodSet = false;
}

double PTimer::getTimeInSeconds()
{
    PTimerSource& clocks = source();
    const uint32_t milliseconds = clocks.readMilliseconds();
    // A smaller reading counts as one wrap, so the clock has to be read at least once in every
    // 2^32 ms (about 49.7 days).
    if (milliseconds < s_state.lastMilliseconds)
        ++s_state.wrapCount;
    s_state.lastMilliseconds = milliseconds;
    const double millisecondTime =
        (double(s_state.wrapCount) * kTwoTo32 + double(milliseconds) - s_state.millisecondBase) / 1000.0;

    const double counterTime = double(clocks.readCounter()) * s_state.secondsPerCount - s_state.counterBase -
                               s_state.correction;
    const double delta = counterTime - s_state.lastCounterTime;
    s_state.lastCounterTime = counterTime;

    double chosen;
    if (s_state.periodSet) {
        if (delta <= 0.0) {
            chosen = millisecondTime;
        } else if (std::fabs(counterTime - millisecondTime) > kDriftLimit) {
            // Counter at 1.010 s against 1.000 s: the gap of 0.010 joins the correction, and later
            // counter times come out 0.010 s lower.
            s_state.correction += counterTime - millisecondTime;
            chosen = millisecondTime;
        } else {
            chosen = counterTime;
        }
    } else {
        // Without a granted period, as after terminate, the counter is taken unchecked.
        chosen = s_state.counterAvailable ? counterTime : millisecondTime;
    }

    // A correction can pull the time back; the last result is repeated until the clock passes it.
    if (chosen <= s_state.lastResult)
        return s_state.lastResult;
    s_state.lastResult = chosen;
    return chosen;
}

uint64_t PTimer::getTicks() { return source().readCounter(); }

// 0 before initialise, and 1 when the frequency could not be read.
uint64_t PTimer::getTickFrequency() { return s_state.frequency; }

void PTimer::recordEngineStartTime() { s_state.engineStartTime = getTimeInSeconds(); }

double PTimer::getEngineStartTime() { return s_state.engineStartTime; }

double PTimer::GetTime() { return getTimeInSeconds() - s_state.engineStartTime; }

void PTimer::sleep(uint32_t milliseconds) { source().sleep(milliseconds); }

PClassDescriptor& getStaticClassDescriptor(PClassTag<PTimer>)
{
    static PCompiledClassDescriptor<PTimer, void, PClassDescriptorWrapper> descriptor("PTimer");
    // A wrapper's registration only enters the type registry: its binding comes with the descriptor.
    [[maybe_unused]] static const bool bound = (bindStaticFunction<"GetTime", &PTimer::GetTime>(descriptor), true);
    return descriptor;
}

} // namespace Plinth
