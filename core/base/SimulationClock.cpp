#include "base/SimulationClock.h"

#include <algorithm>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/threads/PTimer.h"

namespace Vornak {

namespace {

constexpr SimulationClock::TimeScaleChannel kRestingChannel{1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f};
constexpr uint32_t kInitialChannelCapacity = 4;
constexpr uint32_t kResetChannelCapacity = 8;

} // namespace

SimulationClock& SimulationClock::instance()
{
    static SimulationClock clock;
    return clock;
}

SimulationClock::SimulationClock() : mCreationTime(Plinth::PTimer::getTicks())
{
    mChannels.setCapacity(kInitialChannelCapacity);
    mChannels.add(kRestingChannel);
}

const SimulationClock::TimeScaleChannel& SimulationClock::topChannel() const
{
    const uint32_t count = mChannels.getCount();
    return count ? mChannels[count - 1] : kRestingChannel;
}

float SimulationClock::getTimeScale() const { return topChannel().mCurrent; }

float SimulationClock::getScaledTimeStep() const { return mTimeStep_s * topChannel().mCurrent; }

float SimulationClock::getFrameRate() const { return 1.0f / mTimeStep_s; }

float SimulationClock::getScaledFrameRate() const { return 1.0f / (topChannel().mCurrent * mTimeStep_s); }

uint32_t SimulationClock::pushTimeScale()
{
    if (mChannels.add(kRestingChannel) != Plinth::PE_OK)
        Plinth::PError::report(Plinth::PChannel::Error, "SimulationClock: no room for another time-scale channel\n");
    return mChannels.getCount() - 1;
}

void SimulationClock::popTimeScale()
{
    if (mChannels.getCount() > 1)
        mChannels.setCount(mChannels.getCount() - 1);
}

void SimulationClock::resetTimeScales()
{
    if (mChannels.getCapacity() == 0)
        mChannels.setCapacity(kResetChannelCapacity);
    if (mChannels.getCount() > 1)
        mChannels.setCount(1);
    if (mChannels.getCount() == 1)
        mChannels[0] = kRestingChannel;
    else
        mChannels.add(kRestingChannel);
}

void SimulationClock::setTimeScale(uint32_t channelIndex, float targetScale, float duration_s)
{
    const uint32_t count = mChannels.getCount();
    if (count == 0)
        return;
    TimeScaleChannel& channel = mChannels[std::min(channelIndex, count - 1)];
    const float target = std::clamp(targetScale, kMinimumSetting, kMaximumSetting);
    const float duration = std::clamp(duration_s, kMinimumSetting, kMaximumSetting);
    channel.mTarget = target;
    channel.mRemaining_s = duration;
    channel.mDuration_s = duration;
    channel.mVelocity = 0.0f;
    // Accelerating over the first half and decelerating over the second covers the distance.
    channel.mAcceleration = (target - channel.mCurrent) / (duration * duration * 0.25f);
}

void SimulationClock::update()
{
    const uint32_t count = mChannels.getCount();
    if (count == 0)
        return;
    TimeScaleChannel& channel = mChannels[count - 1];
    const float step = mTimeStep_s;
    channel.mRemaining_s -= step;
    if (channel.mRemaining_s <= 0.0f) {
        // Whole steps overshoot or fall short; the change ends exactly on its target.
        channel.mCurrent = channel.mTarget;
        return;
    }
    if (channel.mRemaining_s < channel.mDuration_s * 0.5f)
        channel.mVelocity -= channel.mAcceleration * step;
    else
        channel.mVelocity += channel.mAcceleration * step;
    channel.mCurrent += channel.mVelocity * step;
}

} // namespace Vornak
