/*
 * Checks the stopwatch against a hand-driven counter instead of real time. The fixture installs
 * the counter as the timer's source, and a test then sets its value and reads the elapsed time in
 * each unit.
 */
#include <gtest/gtest.h>

#include "engine/core/threads/PTimer.h"
#include "base/Stopwatch.h"
#include "engine/testsupport/SteppedClocks.h"

using namespace Vornak;

namespace {

class StopwatchTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The timer's source is global and points at a member of this fixture, so it must be
        // cleared before the fixture goes.
        Plinth::PTimer::terminate();
        Plinth::PTimer::setSource(nullptr);
    }

    void startClock(uint64_t frequency, uint64_t counter)
    {
        mCounter.m_frequency = frequency;
        mCounter.m_counter = counter;
        Plinth::PTimer::setSource(&mCounter);
        Plinth::PTimer::initialise();
    }

    Plinth::Testing::SteppedClocks mCounter;
};

// Results are truncated, and seconds follow whole milliseconds: 751234 ticks at 3 MHz give 250411
// us, 250 ms and 0.25 s, not 0.250411. In the last case ticks times a million exceeds 64 bits.
struct ElapsedCase {
    uint64_t frequency;
    uint64_t ticks;
    uint64_t microseconds;
    uint64_t milliseconds;
    double seconds;
};

// Multiplying before dividing keeps everything below one unit of the result.
const ElapsedCase kElapsed[] = {
    {1000000, 0, 0, 0, 0.0},
    {3000000, 750000, 250000, 250, 0.25},
    {3000000, 751234, 250411, 250, 0.25},
    {3, 1, 333333, 333, 0.333},
    {10000000, 1ull << 62, 461168601842738790ull, 461168601842738ull, 461168601842.738},
};

} // namespace

TEST_F(StopwatchTest, ElapsedTimeInEachUnit)
{
    for (const ElapsedCase& c : kElapsed) {
        // Starting at 1000 shows that the difference counts, not the reading.
        startClock(c.frequency, 1000);
        const Stopwatch stopwatch;
        mCounter.m_counter += c.ticks;
        EXPECT_EQ(stopwatch.getElapsedMicroseconds(), c.microseconds) << c.frequency << " " << c.ticks;
        EXPECT_EQ(stopwatch.getElapsedMilliseconds(), c.milliseconds) << c.frequency << " " << c.ticks;
        EXPECT_DOUBLE_EQ(stopwatch.getElapsedSeconds(), c.seconds) << c.frequency << " " << c.ticks;
    }
}

TEST_F(StopwatchTest, RestartCountsFromNow)
{
    startClock(1000, 0);
    Stopwatch stopwatch;
    mCounter.m_counter = 5000;
    EXPECT_EQ(stopwatch.getElapsedMilliseconds(), 5000u);
    stopwatch.restart();
    EXPECT_EQ(stopwatch.getElapsedMilliseconds(), 0u);
    mCounter.m_counter = 5250;
    EXPECT_EQ(stopwatch.getElapsedMicroseconds(), 250000u);
    EXPECT_EQ(stopwatch.getElapsedSeconds(), 0.25);
}
