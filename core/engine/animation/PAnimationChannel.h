#pragma once
// The channels a clip is made of. Every channel names its target and says what kind of value it
// carries (its key data type) and how keys are blended. A keyed channel holds its key values packed,
// a key's width floats each, and shares its key times with the other channels of its clip through a
// times object it does not own; a constant channel holds one four-lane value.
#include <cstdint>

#include "engine/animation/PAnimationChannelTarget.h"
#include "engine/animation/PAnimationKeyDataType.h"
#include "engine/core/containers/PArray.h"
#include "engine/core/diagnostics/PResult.h"

namespace Plinth {
class PInstanceList;
}

namespace Plinth::PAnimation {

class PAnimationChannelBase : public PAnimationChannelTarget {
public:
    PLINTH_REFLECTED_CLASS(PAnimationChannelBase);
    static void reflectRegister();

    // (dense index of the key data type x 4) + interpolation mode; just the mode without a type.
    uint32_t getGroupKey() const;
    uint32_t getFloatsPerKey() const { return m_keyType ? m_keyType->getFloatsPerKey() : 0; }

    // Must be set before the channel is bound.
    const PAnimationKeyDataType* m_keyType = nullptr;
    int32_t m_interp = int32_t(PAnimationInterpolation::Linear);
};

// Key times in seconds, ascending (equal neighbours allowed), shared by the channels of a clip.
class PAnimationChannelTimes : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PAnimationChannelTimes);
    static void reflectRegister();
    // Refuses a loaded object that counts more times than it holds.
    static PResult reflectFixupInstance(PInstanceList& instanceList);

    // Room for n times and four zero floats after them; the times kept are kept.
    PResult setKeyCount(uint32_t n);

    // The key found by the search rule over all times, and the fraction of the way to the next key
    // (0 at the last key, negative before the first).
    uint32_t findKey(float t, float& fraction) const;
    // The same found by stepping from a hint, for times that move little between calls.
    uint32_t findKeyFromHint(float t, uint32_t hint, float& fraction) const;
    // PE_INSUFFICIENT_INFORMATION without keys.
    PResult getKeyTimeRange(float& first, float& last) const;

    const float* getTimes() const { return m_timeKeys.getElements(); }

    uint32_t m_keyCount = 0;
    PArray<float> m_timeKeys;

private:
    float fractionAt(uint32_t key, float t) const;
};

class PAnimationChannel : public PAnimationChannelBase {
public:
    PLINTH_REFLECTED_CLASS(PAnimationChannel);
    static void reflectRegister();
    // Refuses a loaded channel whose keys reach past its values or its times.
    static PResult reflectFixupInstance(PInstanceList& instanceList);

    // Takes the key data type when one is given (PE_INSUFFICIENT_INFORMATION when the channel then
    // has none) and makes room for n keys and four floats of padding, keeping the keys there were.
    PResult setKeyTypeAndCount(const PAnimationKeyDataType* keyType, uint32_t n);
    PResult setTimes(PAnimationChannelTimes* times)
    {
        m_times = times;
        return PE_OK;
    }
    // Takes the other channel's key data type, count and values, borrowed.
    PResult shareKeys(const PAnimationChannel& other);
    // The first float of key k; null from the key count on.
    float* getValueKey(uint32_t k) const;

    // PE_INSUFFICIENT_INFORMATION without times or without keys.
    PResult getKeyTimeRange(float& first, float& last) const;
    // The value between key b and key b + 1 at fraction u (any u: a negative one extrapolates back
    // from key b), blended as a quaternion for "Rotation" channels and lane by lane for the others,
    // whatever the interpolation mode; a lone key's value; four zeros without keys.
    PResult evaluateAt(uint32_t key, float u, float out[4]) const;
    // PE_INSUFFICIENT_INFORMATION without times.
    PResult evaluate(float t, float out[4]) const;
    // As evaluate, searching from `hint` and leaving the key found there.
    PResult evaluateWithHint(float t, float out[4], uint32_t& hint) const;

    // Not owned: the clip's channels share it.
    PAnimationChannelTimes* m_times = nullptr;
    PArray<float> m_valueKeys;
    // Bounds the values, whatever the times object counts.
    uint32_t m_keyCount = 0;
};

class PAnimationConstantChannel : public PAnimationChannelBase {
public:
    PLINTH_REFLECTED_CLASS(PAnimationConstantChannel);
    static void reflectRegister();

    float m_value[4] = {};
};

} // namespace Plinth::PAnimation
