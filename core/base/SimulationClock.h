#pragma once
// The process-wide simulation clock: a fixed time step and a stack of time-scale channels of
// which only the top one counts. A channel eases into a new scale (accelerating for the first
// half of the change, decelerating for the second) one time step per update. Main thread only.
#include <cstdint>

#include "base/Vector.h"

namespace Vornak {

class SimulationClock {
public:
    struct TimeScaleChannel {
        float mCurrent;
        float mTarget;
        float mRemaining_s;
        float mDuration_s;
        // Per second, and per second squared.
        float mVelocity;
        float mAcceleration;
    };

    static constexpr float kDefaultTimeStep_s = 0.016666668f;
    // Target scales and change durations outside this range are clamped to it.
    static constexpr float kMinimumSetting = 0.01f;
    static constexpr float kMaximumSetting = 10.0f;

    // Built on first use, destroyed at program exit.
    static SimulationClock& instance();

    // A clock of its own: the fixed step and one resting channel, with room for four.
    SimulationClock();
    SimulationClock(const SimulationClock&) = delete;
    SimulationClock& operator=(const SimulationClock&) = delete;

    float getTimeStep() const { return mTimeStep_s; }
    void setTimeStep(float seconds) { mTimeStep_s = seconds; }
    float getScaledTimeStep() const;
    float getFrameRate() const;
    float getScaledFrameRate() const;
    // The top channel's current scale.
    float getTimeScale() const;

    // Index of the new top channel (reported, and the old top's index, when no room can be had).
    uint32_t pushTimeScale();
    // Never removes channel 0.
    void popTimeScale();
    // Back to channel 0 alone, at rest at 1.0.
    void resetTimeScales();
    // Starts easing a channel from its current scale to `targetScale` over `duration_s`; an
    // index past the top addresses the top channel.
    void setTimeScale(uint32_t channelIndex, float targetScale, float duration_s);
    // Moves the top channel on by one time step; channels below it wait.
    void update();

    uint64_t getCreationTime() const { return mCreationTime; }
    uint32_t getChannelCount() const { return mChannels.getCount(); }
    uint32_t getChannelCapacity() const { return mChannels.getCapacity(); }
    const TimeScaleChannel& getChannel(uint32_t index) const { return mChannels[index]; }

private:
    // A clock whose channel storage could never be had reads as one resting channel.
    const TimeScaleChannel& topChannel() const;

    uint64_t mCreationTime;
    float mTimeStep_s = kDefaultTimeStep_s;
    Vector<TimeScaleChannel> mChannels;
};

} // namespace Vornak
