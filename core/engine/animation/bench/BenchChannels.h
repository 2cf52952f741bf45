#pragma once
// The animation benchmarks' channels, built by the module's own builders.
#include <cmath>
#include <cstdlib>

#include "engine/animation/PAnimationChannel.h"

namespace Plinth::PAnimation::Bench {

// The builders only fail without memory.
inline void require(PResult result)
{
    if (result != PE_OK)
        std::abort();
}

// Keys evenly over two seconds.
inline void fillTimes(PAnimationChannelTimes& times, uint32_t keys)
{
    require(times.setKeyCount(keys));
    for (uint32_t k = 0; k < keys; ++k)
        times.m_timeKeys[k] = float(k) * 2.0f / float(keys - 1);
}

// A rotation about y or a translation along x over the times' keys, turning further with every key;
// the phase sets each channel apart.
inline void fillChannel(PAnimationChannel& channel, PAnimationChannelTimes& times, bool rotation, uint32_t phase)
{
    const uint32_t keys = times.m_timeKeys.getCount();
    channel.m_interp = int32_t(rotation ? PAnimationInterpolation::Quaternion : PAnimationInterpolation::Linear);
    require(channel.setKeyTypeAndCount(
        &PAnimationKeyDataType::get(rotation ? PAnimationKeyType::Rotation : PAnimationKeyType::Translation), keys));
    channel.setTimes(&times);
    for (uint32_t k = 0; k < keys; ++k) {
        float* key = channel.getValueKey(k);
        const float angle = float(k + phase) * 0.1f;
        key[0] = rotation ? 0.0f : angle;
        key[1] = rotation ? std::sin(angle) : 1.0f;
        key[2] = 0.0f;
        key[3] = rotation ? std::cos(angle) : 0.0f;
    }
}

} // namespace Plinth::PAnimation::Bench
