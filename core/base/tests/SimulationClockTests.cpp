/*
 * Tests a clock with a fixed time step and a stack of time scale channels, of which only the top
 * one moves and scales the step. setTimeScale merely records a change; update carries it out, so
 * the tests call update before they read a new scale. Ramps speed up, slow down and then snap to
 * the target. Pushing, popping and resetting are checked at their limits, including a push that
 * finds no memory.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/testsupport/FailingAllocations.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/threads/PTimer.h"
#include "base/SimulationClock.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/SteppedClocks.h"

using namespace Vornak;
using Channel = SimulationClock::TimeScaleChannel;

namespace {

constexpr float kStep = 0.016666668f;

// Compares channels field by field. The acceleration's tolerance is relative, as it ranges from
// 0.36 to -39600 in the cases; an expected zero must therefore match exactly.
void expectChannel(const Channel& channel, const Channel& expected)
{
    EXPECT_FLOAT_EQ(channel.mCurrent, expected.mCurrent);
    EXPECT_FLOAT_EQ(channel.mTarget, expected.mTarget);
    EXPECT_FLOAT_EQ(channel.mRemaining_s, expected.mRemaining_s);
    EXPECT_FLOAT_EQ(channel.mDuration_s, expected.mDuration_s);
    EXPECT_FLOAT_EQ(channel.mVelocity, expected.mVelocity);
    EXPECT_NEAR(channel.mAcceleration, expected.mAcceleration, std::fabs(expected.mAcceleration) * 1e-5f);
}

constexpr Channel kResting{1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f};

} // namespace

TEST(SimulationClock, StartsWithTheFixedStepAndOneRestingChannel)
{
    // The counter stands still, so the clock's creation time is known.
    Plinth::Testing::SteppedClocks counter;
    counter.m_frequency = 1000;
    counter.m_counter = 4242;
    // The stepped counter is needed only while the constructor reads the creation time. It is a
    // local object, so the default source is put back straight away.
    Plinth::PTimer::setSource(&counter);
    const SimulationClock clock;
    Plinth::PTimer::setSource(nullptr);

    EXPECT_EQ(clock.getCreationTime(), 4242u);
    EXPECT_EQ(clock.getTimeStep(), kStep);
    EXPECT_EQ(clock.getScaledTimeStep(), kStep);
    EXPECT_FLOAT_EQ(clock.getFrameRate(), 60.0f);
    EXPECT_EQ(clock.getChannelCount(), 1u);
    EXPECT_EQ(clock.getChannelCapacity(), 4u);
    expectChannel(clock.getChannel(0), kResting);
}

TEST(SimulationClock, InstanceIsBuiltOnce)
{
    SimulationClock& clock = SimulationClock::instance();
    EXPECT_EQ(&clock, &SimulationClock::instance());
    // The instance is shared by the whole process, so only the lower bound on its channels is
    // certain here.
    EXPECT_GE(clock.getChannelCount(), 1u);
}

// One change and the channel state it must produce. The expected acceleration is 4 * (target -
// current) / duration^2, enough to cover half the distance in half the time: 4 * (0.5 - 1) / 0.2^2
// = -50, and with both values clamped to 0.01, 4 * -0.99 / 0.0001 = -39600.
struct TimeScaleCase {
    const char* name;
    uint32_t index;
    float target;
    float duration;
    Channel expected; // the top of two channels, whose scale stands at 1.0
};

// Targets and durations clamp to [0.01, 10]; an index past the top addresses the top.
const TimeScaleCase kTimeScaleCases[] = {
    {"ImmediateChangeToZeroClampsBoth", 1, 0.0f, 0.0f, {1.0f, 0.01f, 0.01f, 0.01f, 0.0f, -39600.0f}},
    {"LargeValuesClampToTen", 1, 20.0f, 50.0f, {1.0f, 10.0f, 10.0f, 10.0f, 0.0f, 0.36f}},
    {"DoubleOverOneSecond", 1, 2.0f, 1.0f, {1.0f, 2.0f, 1.0f, 1.0f, 0.0f, 4.0f}},
    {"IndexPastTheTopAddressesTheTop", 7, 0.5f, 0.2f, {1.0f, 0.5f, 0.2f, 0.2f, 0.0f, -50.0f}},
};

class SimulationClockTimeScale : public ::testing::TestWithParam<TimeScaleCase> {};

TEST_P(SimulationClockTimeScale, StartsAChangeOnOneChannel)
{
    const TimeScaleCase& test = GetParam();
    SimulationClock clock;
    ASSERT_EQ(clock.pushTimeScale(), 1u);
    clock.setTimeScale(test.index, test.target, test.duration);
    expectChannel(clock.getChannel(1), test.expected);
    expectChannel(clock.getChannel(0), kResting);
}

INSTANTIATE_TEST_SUITE_P(Cases, SimulationClockTimeScale, ::testing::ValuesIn(kTimeScaleCases),
                         [](const ::testing::TestParamInfo<TimeScaleCase>& info) { return info.param.name; });

TEST(SimulationClock, ImmediateChangeSnapsOnTheNextStep)
{
    SimulationClock clock;
    clock.setTimeScale(0, 0.0f, 0.0f);
    clock.update();
    // The zero duration clamps to 0.01 s, shorter than one step of about 0.0167 s, so a single
    // update passes its end and lands on the clamped target.
    EXPECT_EQ(clock.getChannel(0).mCurrent, 0.01f);
    EXPECT_EQ(clock.getScaledTimeStep(), kStep * 0.01f);
}

TEST(SimulationClock, RampEasesInAndOutAndEndsExactlyOnTheTarget)
{
    SimulationClock clock;
    clock.setTimeScale(0, 2.0f, 1.0f);
    float previous = 1.0f;
    int step = 1;
    // The limit of 70 keeps a ramp that never finishes from looping forever; the step check below
    // then fails.
    for (; step <= 70; ++step) {
        clock.update();
        const Channel& channel = clock.getChannel(0);
        if (step == 30) {
            // Slightly above the continuous midpoint of 1.5: if each step raises the velocity
            // before moving by it, thirty steps give 1 + 4 * 465 / 3600 = 1.517.
            EXPECT_NEAR(channel.mCurrent, 1.52f, 0.01f);
        }
        if (step == 60) {
            EXPECT_NEAR(channel.mCurrent, 2.0f, 1e-5f);
        }
        if (channel.mRemaining_s <= 0.0f)
            break;
        EXPECT_GE(channel.mCurrent, previous) << "step " << step;
        EXPECT_LE(channel.mCurrent, 2.0f) << "step " << step;
        previous = channel.mCurrent;
    }
    // Sixty steps of 0.016666668 leave a sliver of the second: the snap comes one step later.
    EXPECT_EQ(step, 61);
    EXPECT_EQ(clock.getChannel(0).mCurrent, 2.0f);
    clock.update();
    EXPECT_EQ(clock.getChannel(0).mCurrent, 2.0f);
    EXPECT_EQ(clock.getScaledTimeStep(), kStep * 2.0f);
}

TEST(SimulationClock, OnlyTheTopChannelCountsAndMoves)
{
    SimulationClock clock;
    const uint32_t top = clock.pushTimeScale();
    ASSERT_EQ(top, 1u);
    // A channel below the top accepts the change but holds it; the update moves only the top
    // channel.
    clock.setTimeScale(0, 0.5f, 0.0f);
    clock.update();
    EXPECT_EQ(clock.getScaledTimeStep(), kStep);
    EXPECT_EQ(clock.getChannel(0).mCurrent, 1.0f);

    clock.setTimeScale(top, 3.0f, 0.0f);
    clock.update();
    EXPECT_EQ(clock.getTimeScale(), 3.0f);
    EXPECT_EQ(clock.getScaledTimeStep(), kStep * 3.0f);

    clock.popTimeScale();
    // Channel 0 still stands at 1.0 right after the pop. Its waiting change to 0.5 takes effect
    // with the next update.
    EXPECT_EQ(clock.getScaledTimeStep(), kStep);
    clock.update();
    EXPECT_EQ(clock.getChannel(0).mCurrent, 0.5f);
    EXPECT_EQ(clock.getScaledTimeStep(), kStep * 0.5f);
}

TEST(SimulationClock, PushGrowsPastTheReservedFourAndPopKeepsChannelZero)
{
    SimulationClock clock;
    // Four pushes on top of channel 0 make five channels, one more than the reserved four, and the
    // capacity goes to 8.
    for (uint32_t expected = 1; expected <= 4; ++expected)
        EXPECT_EQ(clock.pushTimeScale(), expected);
    EXPECT_EQ(clock.getChannelCount(), 5u);
    EXPECT_EQ(clock.getChannelCapacity(), 8u);
    expectChannel(clock.getChannel(4), kResting);

    // Six pops against four pushed channels: the last two must do nothing, since channel 0 stays.
    for (int i = 0; i < 6; ++i)
        clock.popTimeScale();
    EXPECT_EQ(clock.getChannelCount(), 1u);
}

TEST(SimulationClock, PushWithoutRoomReportsAndAnswersTheTop)
{
    SimulationClock clock;
    // Fills the four reserved slots, so the next push has to allocate.
    for (int i = 0; i < 3; ++i)
        clock.pushTimeScale();
    Plinth::Testing::CapturingSink sink;
    Plinth::Testing::FailingAllocations noMemory;
    // A failed push returns the index of the present top, 3, so the caller still gets a usable
    // channel.
    EXPECT_EQ(clock.pushTimeScale(), 3u);
    EXPECT_EQ(clock.getChannelCount(), 4u);
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].channel, Plinth::PChannel::Error);
}

TEST(SimulationClock, ResetLeavesChannelZeroAloneAtRest)
{
    SimulationClock clock;
    clock.setTimeScale(0, 0.25f, 0.0f);
    clock.update();
    clock.pushTimeScale();
    clock.pushTimeScale();
    clock.resetTimeScales();
    EXPECT_EQ(clock.getChannelCount(), 1u);
    expectChannel(clock.getChannel(0), kResting);
}

TEST(SimulationClock, FrameRatesFollowTheStepAndTheTopScale)
{
    SimulationClock clock;
    clock.setTimeStep(0.02f);
    clock.setTimeScale(0, 0.5f, 0.0f);
    clock.update();
    EXPECT_FLOAT_EQ(clock.getFrameRate(), 50.0f);
    // The scale of 0.5 halves the step to 0.01 s, which doubles the rate from 1 / 0.02 = 50 to
    // 100.
    EXPECT_FLOAT_EQ(clock.getScaledFrameRate(), 100.0f);
    EXPECT_FLOAT_EQ(clock.getScaledTimeStep(), 0.01f);
}
