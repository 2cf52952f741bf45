#pragma once
// The timing meter of a human's throw: held past a moment the meter starts, sweeps up along a
// power curve to full at the start of a sweet window, stays full through it and falls back to zero
// by the end of its half-second sweep. A better fielding ego gives a flatter rise and a later,
// narrower window. The meter only measures: its owner posts what it shows and plays its sound.
#include <cstdint>

namespace Vornak::dov {

class ThrowMeter {
public:
    // A throw button held this long starts the meter.
    static constexpr float kStartDelay_s = 0.19f;
    // A meter released sooner than this after it started was a tap: no power of its own.
    static constexpr float kTap_s = 0.1f;

    // The curve of one ego (0 to 99).
    struct Shape {
        static Shape forEgo(uint32_t ego);
        // The value at t, the sweep's fraction 0..1 (and beyond); `rising` tells whether t is
        // before the window.
        float value(float t, bool& rising) const;

        float exponent;
        float half;
        float centre;
    };

    enum class Step : uint8_t {
        // Not started yet: nothing to show.
        Waiting,
        // Started, or moved on: show `power()`.
        Shown,
        // It ran its whole sweep out at zero: the throw goes now, without power of its own.
        RanOut,
    };

    // A throw button pressed at `now`.
    void press(float now);
    // One frame of the held button.
    Step update(float now, const Shape& shape);
    // The meter leaves the screen (a tap, a throw, the controller switched off).
    void stop() { mCharging = false; }
    // A power was taken from it; cleared again as it is hidden.
    void setCommitted(bool committed) { mCommitted = committed; }

    bool isCharging() const { return mCharging; }
    bool isCommitted() const { return mCommitted; }
    bool isRising() const { return mRising; }
    // The meter's tone plays from its start until it reaches the window.
    bool isSounding() const { return mCharging && mSounding; }
    float power() const { return mPower; }
    // When the button was pressed, and from its start when the meter started.
    float startTime() const { return mStart_s; }
    // A release at `now` was a tap of a running meter.
    bool isTap(float now) const { return now - mStart_s < kTap_s; }

private:
    float mStart_s = 0.0f;
    bool mCharging = false;
    bool mCommitted = false;
    bool mRising = true;
    bool mSounding = false;
    float mPower = 0.0f;
};

} // namespace Vornak::dov
