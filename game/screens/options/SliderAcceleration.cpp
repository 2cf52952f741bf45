/*
 * Holding runs as segments from mStart to mTarget: advance starts the next once an interval has
 * passed, and currentValue interpolates within it.
 */
#include "game/screens/options/SliderAcceleration.h"

#include <algorithm>
#include <cmath>

namespace Vornak::dov {

int32_t sliderValueOf(float value01)
{
    return std::min(SliderAcceleration::kMaximum, int32_t(std::lround(value01 * 100.0f)));
}

int32_t SliderAcceleration::begin(float value01, int32_t direction)
{
    mDirection = direction;
    mStart = sliderValueOf(value01);
    mTarget = std::clamp(mStart + direction, kMinimum, kMaximum);
    mStepCount = 1;
    // A whole interval has passed: the first step shows at once.
    mElapsed_s = kStepInterval_s;
    return advance(0.0f);
}

int32_t SliderAcceleration::advance(float elapsed_s)
{
    mElapsed_s += elapsed_s;
    if (mElapsed_s >= kStepInterval_s) {
        // Time beyond the mark is dropped, so one call finishes at most one step, however long the
        // frame.
        mElapsed_s = 0.0f;
        mStart = mTarget;
        const int32_t step = std::clamp(int32_t(std::pow(double(mStepCount), 1.5)), 1, kLargestStep);
        mTarget = std::clamp(mStart + step * mDirection, kMinimum, kMaximum);
        ++mStepCount;
    }
    return currentValue();
}

int32_t SliderAcceleration::currentValue() const
{
    // The cast truncates toward mStart in both directions: halfway from 4 to 9 shows 6, from 9 to
    // 4 shows 7.
    return mStart + int32_t(float(mTarget - mStart) * mElapsed_s / kStepInterval_s);
}

} // namespace Vornak::dov
