/*
 * Stores the tick count at the start and turns the ticks since then into the wanted unit only when
 * asked, so a reading does not disturb the measurement.
 */
#include "base/Stopwatch.h"

#include "engine/core/threads/PTimer.h"

namespace Vornak {

Stopwatch::Stopwatch() : mStartCount(Plinth::PTimer::getTicks()) {}

void Stopwatch::restart() { mStartCount = Plinth::PTimer::getTicks(); }

uint64_t Stopwatch::elapsedIn(uint64_t unitsPerSecond) const
{
    const uint64_t frequency = Plinth::PTimer::getTickFrequency();
    if (frequency == 0)
        return 0;
    // 128 bits keep the product from wrapping on long runs with fast counters.
    const unsigned __int128 product = (unsigned __int128)(Plinth::PTimer::getTicks() - mStartCount) * unitsPerSecond;
    // At 10,000,000 ticks per second, 25,000 ticks times 1,000,000 over the frequency give 2,500
    // microseconds; the division rounds down.
    return uint64_t(product / frequency);
}

uint64_t Stopwatch::getElapsedMicroseconds() const { return elapsedIn(1000000); }

uint64_t Stopwatch::getElapsedMilliseconds() const { return elapsedIn(1000); }

double Stopwatch::getElapsedSeconds() const { return double(getElapsedMilliseconds()) * 0.001; }

} // namespace Vornak
