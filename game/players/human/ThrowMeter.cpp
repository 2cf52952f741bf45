/*
 * Runs a throw's power meter from the caller's clock: press stamps the start, and repeated update
 * calls wait out a delay, restart the clock and sweep the power up and down along the Shape. Both
 * must get times from the same clock.
 */
#include "game/players/human/ThrowMeter.h"

#include <algorithm>
#include <cmath>

#include "game/match/state/GameStateTime.h"

namespace Vornak::dov {

namespace {

// The sweep takes half a second; below this the meter has fallen back to nothing.
constexpr float kSweepsPerSecond = 2.0f;
constexpr float kEmpty = 0.005f;

} // namespace

ThrowMeter::Shape ThrowMeter::Shape::forEgo(uint32_t ego)
{
    const float x = egoWeight(ego);
    return {1.0f + 1.6f * x, 0.125f * (1.0f - x), 0.5f + 0.2f * x};
}

float ThrowMeter::Shape::value(float t, bool& rising) const
{
    const float windowStart = centre - half;
    const float windowEnd = centre + half;
    float level = 1.0f;
    if (t <= windowStart) {
        rising = true;
        level = t / windowStart;
    } else if (t > windowEnd) {
        // Between the two slopes the level stays 1 and rising keeps its last value. With centre
        // 0.5 and half 0.125, t = 0.8125 gives level 0.5.
        rising = false;
        level = (1.0f - t) / (1.0f - windowEnd);
    }
    return std::pow(std::clamp(level, 0.0f, 1.0f), exponent);
}

void ThrowMeter::press(float now)
{
    mStart_s = now;
    mCommitted = false;
    mPower = 0.0f;
}

ThrowMeter::Step ThrowMeter::update(float now, const Shape& shape)
{
    if (!mCharging) {
        if (now - mStart_s <= kStartDelay_s)
            return Step::Waiting;
        mPower = 0.0f;
        mStart_s = now;
        mCharging = true;
        mSounding = true;
        return Step::Shown;
    }
    const float t = kSweepsPerSecond * (now - mStart_s);
    // The time test is needed because power is also near zero as the sweep begins.
    if (t >= 1.0f && mPower < kEmpty)
        return Step::RanOut;
    mPower = shape.value(t, mRising);
    // The tone stops at the window and stays off.
    mSounding = mSounding && t <= shape.centre - shape.half;
    return Step::Shown;
}

} // namespace Vornak::dov
