#pragma once
// The held arrow of a 0..100 slider: the value moves one unit at once, then every quarter second
// the step grows with the steps taken (steps^1.5, at least 1, at most 50), sliding between the
// quarter-second marks, so a held arrow from 0 shows 1 at once and 2, 4, 9 and 17 at the marks.
#include <cstdint>

namespace Vornak::dov {

class SliderAcceleration {
public:
    static constexpr float kStepInterval_s = 0.25f;
    static constexpr int32_t kMinimum = 0;
    static constexpr int32_t kMaximum = 100;
    static constexpr int32_t kLargestStep = 50;

    // The fraction's value (rounded, at most 100) aims one unit in the direction (+1 or -1), and
    // that step is taken at once; the value shown then.
    int32_t begin(float value01, int32_t direction);
    // The value after `elapsed_s` more seconds of holding.
    int32_t advance(float elapsed_s);
    void stop() { mDirection = 0; }

    int32_t getDirection() const { return mDirection; }

private:
    int32_t currentValue() const;

    int32_t mStart = 0;
    int32_t mTarget = 0;
    int32_t mStepCount = 0;
    float mElapsed_s = 0.0f;
    int32_t mDirection = 0;
};

// A 0..1 fraction as the slider's whole number: rounded to nearest, at most 100.
int32_t sliderValueOf(float value01);

} // namespace Vornak::dov
