#pragma once
// Wall-clock time since construction (or the last restart), read from the performance counter.
// Products are formed before the division by the counter frequency, so each result is exact to
// one unit of itself.
#include <cstdint>

namespace Vornak {

class Stopwatch {
public:
    Stopwatch();

    void restart();
    // 0 while the engine clock knows no counter frequency.
    uint64_t getElapsedMicroseconds() const;
    uint64_t getElapsedMilliseconds() const;
    // The elapsed milliseconds in seconds: always a whole number of milliseconds.
    double getElapsedSeconds() const;

private:
    uint64_t elapsedIn(uint64_t unitsPerSecond) const;

    uint64_t mStartCount;
};

} // namespace Vornak
