#pragma once
// Timed parameters drive a tweakable parameter over time: a boolean written after a delay, a
// float moved linearly over a duration, a float swinging on a sine wave. The owner calls update
// once per step with the elapsed seconds and re-arms them with set and start. Time is accumulated
// in floats and compared with a tolerance of 0.0001 s, so a transition always ends on its end value.
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "base/TweakableParam.h"

namespace Plinth {
class PCluster;
}

namespace Vornak {

// Never destroyed through the base, so it has no virtual destructor.
class TimedParam : public Plinth::PBase {
public:
    PLINTH_REFLECTED_CLASS(TimedParam);

    virtual void update(float elapsed_s) = 0;
};

class TimedBoolParam : public TimedParam {
public:
    PLINTH_REFLECTED_CLASS(TimedBoolParam);

    // Armed: the target value is written once the delay has elapsed.
    TimedBoolParam(const BoolParam& param, float duration_s, bool targetValue);

    // Changes the delay and the value; does not re-arm.
    void set(float duration_s, bool targetValue);
    void start();
    // Writes the target value, and disarms, at the first update that reaches the delay.
    void update(float elapsed_s) override;

    // Reflection hooks: the registry's construction takes its handle's target from the
    // BoolParam class's fallback object, and fails without one.
    static void reflectRegister();
    static TimedBoolParam* reflectConstruct(void* place);

    bool mTargetValue;
    BoolParam mParam;
    float mTimeAccumulator_s;
    float mDuration_s;
    bool mEnabled;
};

class TimedLinearFloatParam : public TimedParam {
public:
    PLINTH_REFLECTED_CLASS(TimedLinearFloatParam);

    // From 0 to 1 over no time, on the FloatParam placeholder; running.
    TimedLinearFloatParam();
    explicit TimedLinearFloatParam(const FloatParam& param, float duration_s = 0.0f);
    TimedLinearFloatParam(const FloatParam& param, float startValue, float endValue, float duration_s);

    // Changes the transition; time, state and target stay.
    void set(float startValue, float endValue, float duration_s);
    // Writes the start value at once and runs from time 0.
    void start();
    // Writes the value for the new time (the end value when the duration is about 0) and stops at
    // the end of the transition.
    void update(float elapsed_s) override;
    // The time has reached the duration (within the tolerance), whether or not it still runs.
    bool isFinished() const;

    static void reflectRegister();

    float mStartingValue;
    float mInterval;
    FloatParam mParam;
    float mTimeAccumulator_s;
    float mDuration_s;
    bool mEnabled;
};

// One linear timed parameter made in the cluster over a copy of `param`, running from 0 to 1 over no
// time; null when the cluster gives no storage.
TimedLinearFloatParam* createTimedLinearFloatParam(Plinth::PCluster& cluster, const FloatParam& param);

class TimedSineFloatParam : public TimedParam {
public:
    PLINTH_REFLECTED_CLASS(TimedSineFloatParam);

    // Period 1, amplitude 1, offset 0 on a placeholder of its own; stopped.
    TimedSineFloatParam();
    TimedSineFloatParam(const FloatParam& param, float period_s, float amplitude, float offset);

    // Runs from phase 0; the target is written at the next update.
    void start();
    // Writes offset + amplitude × sin(2π × time / period). The wave never stops by itself.
    void update(float elapsed_s) override;

    static void reflectRegister();

    FloatParam mParam;
    float mTimeAccumulator_s;
    float mPeriod_s;
    float mAmplitude;
    float mOffset;
    bool mEnabled;
};

} // namespace Vornak

