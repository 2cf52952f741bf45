#include <gtest/gtest.h>

#include "engine/core/threads/PTimer.h"
#include "base/Stopwatch.h"

using namespace Vornak;

namespace {

// A counter that moves only when the test moves it.
class SteppedCounter final : public Plinth::PTimerSource {
public:
    bool beginPeriod(uint32_t) override { return true; }
    void endPeriod(uint32_t) override {}
    void yield() override {}
    uint32_t readMilliseconds() override { return 0; }
    bool queryFrequency(uint64_t* frequency) override
    {
        *frequency = mFrequency;
        return true;
    }
    uint64_t readCounter() override { return mCounter; }

    uint64_t mFrequency = 1;
    uint64_t mCounter = 0;
};

class StopwatchTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        Plinth::PTimer::terminate();
        Plinth::PTimer::setSource(nullptr);
    }

    void startClock(uint64_t frequency, uint64_t counter)
    {
        mCounter.mFrequency = frequency;
        mCounter.mCounter = counter;
        Plinth::PTimer::setSource(&mCounter);
        Plinth::PTimer::initialise();
    }

    SteppedCounter mCounter;
};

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
        startClock(c.frequency, 1000);
        const Stopwatch stopwatch;
        mCounter.mCounter += c.ticks;
        EXPECT_EQ(stopwatch.getElapsedMicroseconds(), c.microseconds) << c.frequency << " " << c.ticks;
        EXPECT_EQ(stopwatch.getElapsedMilliseconds(), c.milliseconds) << c.frequency << " " << c.ticks;
        EXPECT_DOUBLE_EQ(stopwatch.getElapsedSeconds(), c.seconds) << c.frequency << " " << c.ticks;
    }
}

TEST_F(StopwatchTest, RestartCountsFromNow)
{
    startClock(1000, 0);
    Stopwatch stopwatch;
    mCounter.mCounter = 5000;
    EXPECT_EQ(stopwatch.getElapsedMilliseconds(), 5000u);
    stopwatch.restart();
    EXPECT_EQ(stopwatch.getElapsedMilliseconds(), 0u);
    mCounter.mCounter = 5250;
    EXPECT_EQ(stopwatch.getElapsedMicroseconds(), 250000u);
    EXPECT_EQ(stopwatch.getElapsedSeconds(), 0.25);
}
