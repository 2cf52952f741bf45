/*
 * Advances three kinds of timed writes, each through a handle that holds the target's address. An
 * update does nothing while its object is stopped. The boolean and linear kinds add the elapsed
 * time through one shared clamping helper and stop at their duration, while the sine wraps its
 * time at the period and keeps running. Calling set changes settings but keeps the time, so a
 * finished transition needs start before it runs again.
 */
#include "base/TimedParam.h"

#include <cmath>
#include <new>

#include "base/MathConstants.h"
#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PInstanceList.h"

namespace Vornak {

namespace {

constexpr float kEpsilon = 0.0001f;

// Time moves by the elapsed seconds and stays within [0, duration].
float accumulate(float time_s, float elapsed_s, float duration_s)
{
    time_s += elapsed_s;
    // The lower bound matters when elapsed time is negative. The upper one turns an overshoot into
    // the exact duration: 0.9 + 0.3 against 1.0 gives 1.0.
    if (0.0f > time_s)
        time_s = 0.0f;
    else if (time_s > duration_s)
        time_s = duration_s;
    return time_s;
}

bool isWithinEpsilon(float a, float b) { return a - b <= kEpsilon && b - a <= kEpsilon; }

// Shared by every sine parameter made without arguments, so their handles have an address to write
// to.
float sSinePlaceholder;

} // namespace

TimedBoolParam::TimedBoolParam(const BoolParam& param, float duration_s, bool targetValue)
    : mTargetValue(targetValue), mParam(param), mTimeAccumulator_s(0.0f), mDuration_s(duration_s), mEnabled(true)
{
}

void TimedBoolParam::set(float duration_s, bool targetValue)
{
    // Time already counted stays: with 0.6 s gone, a new delay of 0.5 s is reached at the next
    // update.
    mDuration_s = duration_s;
    mTargetValue = targetValue;
}

void TimedBoolParam::start()
{
    mTimeAccumulator_s = 0.0f;
    mEnabled = true;
}

void TimedBoolParam::update(float elapsed_s)
{
    if (!mEnabled)
        return;
    mTimeAccumulator_s = accumulate(mTimeAccumulator_s, elapsed_s, mDuration_s);
    if (!(mTimeAccumulator_s - mDuration_s < -kEpsilon)) {
        mParam.set(mTargetValue);
        // Disarming keeps later updates from overwriting what other code has since put in the
        // target.
        mEnabled = false;
    }
}

TimedBoolParam* TimedBoolParam::reflectConstruct(void* place)
{
    void* fallback = Plinth::getClassDescriptorFor<BoolParam>().getFallbackObject();
    if (!fallback)
        return nullptr;
    // The handle is copied, so the new object writes to the same bool as the fallback object.
    const auto& model = static_cast<const BoolParam&>(*static_cast<Plinth::PBase*>(fallback));
    return new (place) TimedBoolParam(model, 1.0f, false);
}

TimedLinearFloatParam::TimedLinearFloatParam() : TimedLinearFloatParam(FloatParam()) {}

TimedLinearFloatParam* createTimedLinearFloatParam(Plinth::PCluster& cluster, const FloatParam& param)
{
    Plinth::PInstanceList* list =
        cluster.allocateInstanceList(1, Plinth::getClassDescriptorFor<TimedLinearFloatParam>(), 0);
    // Built in place inside storage from the cluster, so it must not be passed to delete.
    return list ? new (list->m_firstObject) TimedLinearFloatParam(param) : nullptr;
}

TimedLinearFloatParam::TimedLinearFloatParam(const FloatParam& param, float duration_s)
    : TimedLinearFloatParam(param, 0.0f, 1.0f, duration_s)
{
}

// The interval is kept instead of the end value, so changing mStartingValue alone would move both
// ends.
TimedLinearFloatParam::TimedLinearFloatParam(const FloatParam& param, float startValue, float endValue,
                                             float duration_s)
    : mStartingValue(startValue), mInterval(endValue - startValue), mParam(param), mTimeAccumulator_s(0.0f),
      mDuration_s(duration_s), mEnabled(true)
{
}

void TimedLinearFloatParam::set(float startValue, float endValue, float duration_s)
{
    mStartingValue = startValue;
    mInterval = endValue - startValue;
    mDuration_s = duration_s;
}

void TimedLinearFloatParam::start()
{
    mParam.set(mStartingValue);
    mTimeAccumulator_s = 0.0f;
    mEnabled = true;
}

void TimedLinearFloatParam::update(float elapsed_s)
{
    if (!mEnabled)
        return;
    // Handled before the division below, where 0 / 0 would give NaN, which the handle's clamp lets
    // through.
    if (isWithinEpsilon(mDuration_s, 0.0f)) {
        mParam.set(mInterval + mStartingValue);
        mEnabled = false;
        return;
    }
    mTimeAccumulator_s = accumulate(mTimeAccumulator_s, elapsed_s, mDuration_s);
    // For 2 to 5 over 4 s, the value at 1 s is 0.25 * 3 + 2 = 2.75.
    mParam.set(mTimeAccumulator_s / mDuration_s * mInterval + mStartingValue);
    if (isWithinEpsilon(mTimeAccumulator_s, mDuration_s))
        mEnabled = false;
}

// Looks at the time alone: a longer duration given through set after the end makes this false
// again, though the transition stays stopped.
bool TimedLinearFloatParam::isFinished() const { return isWithinEpsilon(mTimeAccumulator_s, mDuration_s); }

TimedSineFloatParam::TimedSineFloatParam()
    : mParam(&sSinePlaceholder), mTimeAccumulator_s(0.0f), mPeriod_s(1.0f), mAmplitude(1.0f), mOffset(0.0f),
      mEnabled(false)
{
}

TimedSineFloatParam::TimedSineFloatParam(const FloatParam& param, float period_s, float amplitude, float offset)
    : mParam(param), mTimeAccumulator_s(0.0f), mPeriod_s(period_s), mAmplitude(amplitude), mOffset(offset),
      mEnabled(true)
{
}

void TimedSineFloatParam::start()
{
    mTimeAccumulator_s = 0.0f;
    mEnabled = true;
}

void TimedSineFloatParam::update(float elapsed_s)
{
    if (!mEnabled)
        return;
    // A wave without a period stays at phase 0 instead of writing NaN into its target.
    if (mPeriod_s == 0.0f) {
        // Clearing the time lets the wave begin at phase 0 once mPeriod_s becomes nonzero.
        mTimeAccumulator_s = 0.0f;
        mParam.set(mOffset);
        return;
    }
    const float sum = mTimeAccumulator_s + elapsed_s;
    // Wrapping keeps the time below one period, so float precision does not fade over a long run.
    // With period 2, 1.9 + 0.3 becomes 0.2.
    mTimeAccumulator_s = float(std::fmod(double(sum), double(mPeriod_s)));
    const float phase = mTimeAccumulator_s / mPeriod_s * MathConstants<float>::twoPi;
    mParam.set(float(std::sin(double(phase))) * mAmplitude + mOffset);
}

} // namespace Vornak
