/*
 * Checks values driven by time: a linear ramp, a delayed boolean and a sine wave, each writing
 * through a handle into a plain variable. Every test feeds elapsed seconds to update and then
 * looks at the target, the accumulated time and the enabled flag. The ramp and the delay disable
 * themselves once their time is up and need start to run again, while the wave wraps its time and
 * goes on. Where it matters whether an update wrote at all, the target is a Target, which is reset
 * after each look.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/TimedParam.h"
#include "engine/core/world/PCluster.h"
#include "engine/testsupport/FailingAllocations.h"

using namespace Vornak;

namespace {

// Lies outside the values written to a Target in these tests (-1 to 20), so finding it means no
// write took place.
constexpr float kUnwritten = -100.0f;

// A float target that tells whether an update wrote it.
struct Target {
    float value = kUnwritten;
    // Copies the value out even when nothing was written, then resets it for the next check. After
    // two updates in a row only the later write can be seen.
    bool takeWrite(float& written)
    {
        written = value;
        const bool wasWritten = value != kUnwritten;
        value = kUnwritten;
        return wasWritten;
    }
};

} // namespace

TEST(TimedLinearFloatParam, RunsToItsEndValueInStepsAndThenStops)
{
    Target target;
    TimedLinearFloatParam fade(FloatParam(&target.value), 0.0f, 1.0f, 0.5f);
    // A step of 0.1 s out of 0.5 s moves the ramp by 0.2.
    const float expected[] = {0.2f, 0.4f, 0.6f, 0.8f};
    float written;
    for (float value : expected) {
        fade.update(0.1f);
        ASSERT_TRUE(target.takeWrite(written));
        EXPECT_FLOAT_EQ(written, value);
        EXPECT_TRUE(fade.mEnabled);
    }
    fade.update(0.1f);
    ASSERT_TRUE(target.takeWrite(written));
    // Compared exactly, unlike the steps before: the last write must be the end value itself,
    // whatever rounding the summed steps carry.
    EXPECT_EQ(written, 1.0f);
    EXPECT_FALSE(fade.mEnabled);
    fade.update(0.1f);
    EXPECT_FALSE(target.takeWrite(written));
}

TEST(TimedLinearFloatParam, ZeroDurationWritesTheEndValueAtTheFirstUpdate)
{
    // No time, far too much, backwards and a tiny step: with no duration to divide by, all must
    // give the end value.
    for (float elapsed : {0.0f, 5.0f, -1.0f, 0.00005f}) {
        Target target;
        TimedLinearFloatParam fade(FloatParam(&target.value), 2.0f, 7.0f, 0.0f);
        // A preset time shows that the zero-duration path leaves the accumulator alone.
        fade.mTimeAccumulator_s = 0.25f;
        fade.update(elapsed);
        float written;
        ASSERT_TRUE(target.takeWrite(written)) << elapsed;
        EXPECT_EQ(written, 7.0f);
        EXPECT_FALSE(fade.mEnabled);
        EXPECT_EQ(fade.mTimeAccumulator_s, 0.25f);
    }
}

TEST(TimedLinearFloatParam, HandleBoundsClampEveryWrittenValue)
{
    Target target;
    TimedLinearFloatParam fade(FloatParam(&target.value, 0.2f, 0.8f), 0.0f, 1.0f, 1.0f);
    // The first step computes 0.1 and is raised to 0.2; the ninth computes 0.9 and is lowered to
    // 0.8. The ramp still runs its full second: writes nine and ten arrive although the upper
    // bound was reached at the eighth.
    const float expected[] = {0.2f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.8f, 0.8f};
    for (float value : expected) {
        fade.update(0.1f);
        float written;
        ASSERT_TRUE(target.takeWrite(written));
        EXPECT_NEAR(written, value, 1e-6f);
    }
    EXPECT_FALSE(fade.mEnabled);
}

TEST(TimedLinearFloatParam, NegativeTimeStopsAtTheStart)
{
    Target target;
    TimedLinearFloatParam fade(FloatParam(&target.value), 10.0f, 20.0f, 1.0f);
    fade.update(0.5f);
    // 0.5 - 2.0 would give -1.5 s; the time is held at 0, so the start value is written and the
    // ramp stays enabled.
    fade.update(-2.0f);
    EXPECT_EQ(fade.mTimeAccumulator_s, 0.0f);
    float written;
    ASSERT_TRUE(target.takeWrite(written));
    EXPECT_EQ(written, 10.0f);
    EXPECT_TRUE(fade.mEnabled);
}

TEST(TimedLinearFloatParam, StartWritesTheStartValueAndSetDoesNotRearm)
{
    Target target;
    TimedLinearFloatParam fade(FloatParam(&target.value, 0.0f, 5.0f), 1.0f);
    // Runs past the one-second duration, so the ramp is disabled before set is called.
    fade.update(2.0f);
    EXPECT_FALSE(fade.mEnabled);

    fade.set(9.0f, 3.0f, 2.0f);
    EXPECT_FALSE(fade.mEnabled);
    // The interval is end minus start, 3 - 9, and is not clamped by the handle's bounds.
    EXPECT_EQ(fade.mInterval, -6.0f);
    float written;
    // Drops the write left by the first run, so the next check sees only what follows set.
    target.takeWrite(written);
    fade.update(0.5f);
    EXPECT_FALSE(target.takeWrite(written));

    // The start value is clamped by the handle, like every write.
    fade.start();
    ASSERT_TRUE(target.takeWrite(written));
    EXPECT_EQ(written, 5.0f);
    EXPECT_TRUE(fade.mEnabled);
    EXPECT_EQ(fade.mTimeAccumulator_s, 0.0f);
    // Halfway the ramp computes 9 - 6 * 0.5 = 6, which the handle lowers to 5; the end value 3 is
    // within the bounds.
    fade.update(1.0f);
    ASSERT_TRUE(target.takeWrite(written));
    EXPECT_EQ(written, 5.0f);
    fade.update(1.0f);
    ASSERT_TRUE(target.takeWrite(written));
    EXPECT_EQ(written, 3.0f);
}

TEST(TimedLinearFloatParam, ConstructorsWithoutEndRunFromZeroToOne)
{
    TimedLinearFloatParam standalone;
    // Without a target the ramp writes to the placeholder that target-less float handles share.
    EXPECT_EQ(standalone.mParam.mValue, FloatParam().mValue);
    EXPECT_EQ(standalone.mStartingValue, 0.0f);
    EXPECT_EQ(standalone.mInterval, 1.0f);
    EXPECT_EQ(standalone.mDuration_s, 0.0f);
    EXPECT_TRUE(standalone.mEnabled);

    float target = 0.0f;
    TimedLinearFloatParam fade(FloatParam(&target), 2.0f);
    fade.update(1.0f);
    EXPECT_EQ(target, 0.5f);
}

TEST(TimedLinearFloatParam, MadeInAClusterOverTheParameterOrNullWithoutStorage)
{
    Plinth::PCluster cluster;
    float target = 5.0f;
    Vornak::TimedLinearFloatParam* made = Vornak::createTimedLinearFloatParam(cluster, Vornak::FloatParam(&target));
    ASSERT_NE(made, nullptr);
    // The ramp must live in a slot owned by the cluster, which also deletes it at the end of the
    // test.
    EXPECT_EQ(cluster.findListHoldingSlot(made) != nullptr, true);
    made->update(0.0f);
    EXPECT_EQ(target, 1.0f) << "from 0 to 1 over no time";
    {
        // Allocation fails only within this scope; the cleanup below runs normally.
        Plinth::Testing::FailingAllocations noMemory;
        EXPECT_EQ(Vornak::createTimedLinearFloatParam(cluster, Vornak::FloatParam(&target)), nullptr);
    }
    cluster.deleteAllInstances();
}

TEST(TimedBoolParam, WritesOnceWhenTheDelayHasElapsed)
{
    bool flag = false;
    TimedBoolParam delayed(BoolParam(&flag), 1.0f, true);
    delayed.update(0.5f);
    EXPECT_FALSE(flag);
    EXPECT_TRUE(delayed.mEnabled);
    delayed.update(0.5f);
    EXPECT_TRUE(flag);
    EXPECT_FALSE(delayed.mEnabled);

    // Cleared by hand: a second write after the delay has run out would set it again.
    flag = false;
    delayed.update(1.0f);
    EXPECT_FALSE(flag);
}

TEST(TimedBoolParam, ToleranceNegativeTimeAndRestart)
{
    bool flag = false;
    TimedBoolParam delayed(BoolParam(&flag), 1.0f, true);
    // If the negative second were kept, the next step would end near zero and not reach the delay.
    delayed.update(-1.0f);
    EXPECT_EQ(delayed.mTimeAccumulator_s, 0.0f);
    // 0.00005 s short of the delay is within the tolerance.
    delayed.update(0.99995f);
    EXPECT_TRUE(flag);

    // Changing the delay and value leaves the timer disabled, so the update below writes nothing.
    delayed.set(0.0f, false);
    EXPECT_FALSE(delayed.mEnabled);
    delayed.update(0.0f);
    EXPECT_TRUE(flag);
    // Unlike the ramp's start, this one writes nothing itself; the new value arrives with the next
    // update, even one of 0 s.
    delayed.start();
    EXPECT_TRUE(flag);
    delayed.update(0.0f);
    EXPECT_FALSE(flag);
}

TEST(TimedSineFloatParam, SwingsAroundItsOffsetAndNeverStops)
{
    Target target;
    TimedSineFloatParam wave(FloatParam(&target.value), 2.0f, 1.0f, 0.0f);
    // Half a second is a quarter of the period: peak, zero, trough, zero.
    const float expected[] = {1.0f, 0.0f, -1.0f, 0.0f};
    for (int cycle = 0; cycle < 25; ++cycle) {
        for (float value : expected) {
            wave.update(0.5f);
            float written;
            ASSERT_TRUE(target.takeWrite(written));
            EXPECT_NEAR(written, value, 1e-6f);
        }
        // Exactly zero after each cycle, so no error builds up over the 25 rounds.
        EXPECT_EQ(wave.mTimeAccumulator_s, 0.0f);
        EXPECT_TRUE(wave.mEnabled);
    }
}

TEST(TimedSineFloatParam, AmplitudeOffsetAndBoundsShapeTheWave)
{
    float target = 0.0f;
    TimedSineFloatParam wave(FloatParam(&target, -10.0f, 12.5f), 4.0f, 3.0f, 10.0f);
    wave.update(1.0f);
    // The peak is 10 + 3 = 13, cut to the upper bound; at 3 s the trough 10 - 3 = 7 passes
    // unchanged.
    EXPECT_EQ(target, 12.5f);
    wave.update(2.0f);
    EXPECT_EQ(target, 7.0f);
    // Past a whole period the phase wraps.
    wave.update(5.5f);
    // 3 + 5.5 = 8.5 s, less two periods of 4 s, leaves 0.5 s. That is an eighth of a turn, or 0.25
    // pi, giving about 12.12.
    EXPECT_NEAR(target, 10.0f + 3.0f * float(std::sin(0.25 * 3.14159265358979)), 1e-5f);
}

TEST(TimedSineFloatParam, MadeWithoutArgumentsItWaitsForStart)
{
    TimedSineFloatParam wave;
    EXPECT_FALSE(wave.mEnabled);
    EXPECT_EQ(wave.mPeriod_s, 1.0f);
    EXPECT_EQ(wave.mAmplitude, 1.0f);
    // The target is not the shared float placeholder, so this wave does not disturb handles made
    // without a target.
    EXPECT_NE(wave.mParam.mValue, FloatParam().mValue);
    *wave.mParam.mValue = 5.0f;
    wave.update(0.25f);
    EXPECT_EQ(*wave.mParam.mValue, 5.0f);

    // Were this time kept, the next 0.25 s would complete the period and give 0; from a reset
    // phase it gives the peak, 1.
    wave.mTimeAccumulator_s = 0.75f;
    wave.start();
    EXPECT_EQ(wave.mTimeAccumulator_s, 0.0f);
    wave.update(0.25f);
    EXPECT_EQ(*wave.mParam.mValue, 1.0f);
}

TEST(TimedSineFloatParam, ZeroPeriodHoldsTheOffsetInsteadOfNaN)
{
    float target = 0.0f;
    TimedSineFloatParam wave(FloatParam(&target), 0.0f, 2.0f, 0.5f);
    wave.update(0.3f);
    EXPECT_EQ(target, 0.5f);
    EXPECT_EQ(wave.mTimeAccumulator_s, 0.0f);
}
