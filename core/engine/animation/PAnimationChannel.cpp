/*
 * Turns a time into a channel's four-lane value: the shared times object finds the key at or
 * before that time and the fraction of the way to the next, and the channel blends its own two
 * value keys with them. A channel therefore needs its key type, its values and its times object
 * before it can be evaluated. Times and values are counted separately, and each count is checked
 * where it is used. The rest sizes the key arrays, refuses loaded objects whose counts exceed
 * their data, and describes the classes to reflection.
 */
#include "engine/animation/PAnimationChannel.h"

#include <algorithm>

#include "engine/animation/PAnimationKeySampling_local.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/world/PInstanceList.h"

namespace Plinth::PAnimation {

// The reflectRegister functions at the end bind the members of each class into these descriptors.
PLINTH_CLASS_DESCRIPTOR(s_channelBaseDescriptor,
                        PCompiledClassDescriptor<PAnimationChannelBase, PAnimationChannelTarget>("PAnimationChannelBase"));
PLINTH_CLASS_DESCRIPTOR(s_channelTimesDescriptor,
                        PCompiledClassDescriptor<PAnimationChannelTimes>("PAnimationChannelTimes"));
PLINTH_CLASS_DESCRIPTOR(s_channelDescriptor,
                        PCompiledClassDescriptor<PAnimationChannel, PAnimationChannelBase>("PAnimationChannel"));
PLINTH_CLASS_DESCRIPTOR(s_constantChannelDescriptor,
                        PCompiledClassDescriptor<PAnimationConstantChannel, PAnimationChannelBase>(
                            "PAnimationConstantChannel"));

namespace {

// Keys built at run time end with this many zero floats, so that a key's four lanes can be read
// even at the last key.
constexpr uint32_t kPaddingFloats = 4;

// Resizes to `count` floats; the floats added are zero.
PResult resizeZeroFilled(PArray<float>& values, uint32_t count)
{
    // The old count has to be read before the resize, as it marks where the new floats begin:
    // growing from 8 to 12 zeroes floats 8 to 11, and shrinking zeroes none.
    const uint32_t kept = values.getCount();
    if (const PResult result = values.resize(count); result != PE_OK)
        return result;
    for (uint32_t i = kept; i < count; ++i)
        values[i] = 0.0f;
    return PE_OK;
}

// Runs the check on every live object of the list and answers PE_CORRUPT_DATA for one that fails.
// The untyped pointer is taken as a PBase first and only then as a T, so that the compiler can
// adjust the address if the two differ.
template <class T, class Check>
PResult checkLoaded(PInstanceList& instanceList, Check check)
{
    return instanceList.forEachLiveObject([&check](void* object) {
        return check(*static_cast<const T*>(static_cast<PBase*>(object))) ? PE_OK : PE_CORRUPT_DATA;
    });
}

} // namespace

uint32_t PAnimationChannelBase::getGroupKey() const
{
    // Each key type gets four consecutive numbers, one per mode from 0 to 3: type index 3 with
    // mode 1 gives 13.
    return (m_keyType ? m_keyType->getIndex() * 4 : 0) + uint32_t(m_interp);
}

PResult PAnimationChannelTimes::setKeyCount(uint32_t n)
{
    if (const PResult result = resizeZeroFilled(m_timeKeys, n + kPaddingFloats); result != PE_OK)
        return result;
    // The count changes only once the array has been resized, so a failure leaves the old count in
    // force. Three keys take seven floats.
    m_keyCount = n;
    return PE_OK;
}

float PAnimationChannelTimes::fractionAt(uint32_t key, float t) const
{
    const float* times = getTimes();
    // With keys at 1.0 and 3.0, time 1.5 gives 0.25 and time 0.5 gives -0.25. The last key has no
    // next one to divide by; its 0 makes later times hold the last value.
    return key + 1 < m_keyCount ? (t - times[key]) / (times[key + 1] - times[key]) : 0.0f;
}

uint32_t PAnimationChannelTimes::findKey(float t, float& fraction) const
{
    const uint32_t key = findKeyIndex(getTimes(), m_keyCount, t);
    fraction = fractionAt(key, t);
    return key;
}

uint32_t PAnimationChannelTimes::findKeyFromHint(float t, uint32_t hint, float& fraction) const
{
    // Without this, m_keyCount - 1 below would wrap to the largest uint32_t and the hint would not
    // be limited at all.
    if (m_keyCount == 0) {
        fraction = 0.0f;
        return 0;
    }
    const float* times = getTimes();
    // A hint may be left from a longer set of keys, so it is limited to the last one.
    uint32_t key = std::min(hint, m_keyCount - 1);
    uint32_t next = key + 1;
    // Steps forward first, then back if the time lies before the hint. With keys at 0, 1, 2 and 3,
    // hint 1 and time 2.5 stop at key 2, fraction 0.5; hint 3 and time 0.5 go back to key 0.
    while (next < m_keyCount && t > times[next])
        ++next;
    key = next - 1;
    while (key > 0 && t < times[key])
        --key;
    fraction = fractionAt(key, t);
    return key;
}

PResult PAnimationChannelTimes::getKeyTimeRange(float& first, float& last) const
{
    if (m_keyCount == 0)
        return PE_INSUFFICIENT_INFORMATION;
    first = getTimes()[0];
    last = getTimes()[m_keyCount - 1];
    return PE_OK;
}

PResult PAnimationChannelTimes::reflectFixupInstance(PInstanceList& instanceList)
{
    return checkLoaded<PAnimationChannelTimes>(instanceList, [](const PAnimationChannelTimes& times) {
        return times.m_keyCount <= times.m_timeKeys.getCount();
    });
}

PResult PAnimationChannel::setKeyTypeAndCount(const PAnimationKeyDataType* keyType, uint32_t n)
{
    if (keyType)
        m_keyType = keyType;
    if (!m_keyType)
        return PE_INSUFFICIENT_INFORMATION;
    // The padding is at least one whole key. Two keys of three floats take 4 + 6 = 10 floats.
    const uint32_t width = m_keyType->getFloatsPerKey();
    if (const PResult result = resizeZeroFilled(m_valueKeys, std::max(kPaddingFloats, width) + n * width);
        result != PE_OK)
        return result;
    m_keyCount = n;
    return PE_OK;
}

PResult PAnimationChannel::shareKeys(const PAnimationChannel& other)
{
    // Only type, count and values are taken; the times object and the interpolation mode remain
    // this channel's own.
    m_keyType = other.m_keyType;
    m_keyCount = other.m_keyCount;
    return m_valueKeys.borrow(other.m_valueKeys);
}

float* PAnimationChannel::getValueKey(uint32_t k) const
{
    // The index is widened before the multiplication so that a large product cannot wrap in 32
    // bits. Key 2 of width 3 starts at float 6.
    return k < m_keyCount ? m_valueKeys.getElements() + size_t(k) * getFloatsPerKey() : nullptr;
}

PResult PAnimationChannel::getKeyTimeRange(float& first, float& last) const
{
    return m_times ? m_times->getKeyTimeRange(first, last) : PE_INSUFFICIENT_INFORMATION;
}

PResult PAnimationChannel::evaluateAt(uint32_t key, float u, float out[4]) const
{
    const uint32_t width = getFloatsPerKey();
    const float* values = m_valueKeys.getElements();
    // The key comes from the times object, which may count more keys than this channel. At the
    // channel's last key the value is held; a key found beyond it gives zeros.
    const bool hasKey = key < m_keyCount;
    const bool hasNext = key + 1 < m_keyCount;
    if (!hasKey && !hasNext) {
        std::fill_n(out, 4, 0.0f);
        return PE_OK;
    }
    if (!hasKey || !hasNext) {
        readKey(values, hasKey ? key : key + 1, width, out);
        return PE_OK;
    }
    float a[4];
    float b[4];
    readKey(values, key, width, a);
    readKey(values, key + 1, width, b);
    // The type is recognised by the address of its shared description, not by its name or width.
    if (m_keyType == &PAnimationKeyDataType::get(PAnimationKeyType::Rotation))
        blendQuaternions(a, b, u, out);
    else
        lerpKeys(a, b, u, out);
    return PE_OK;
}

PResult PAnimationChannel::evaluate(float t, float out[4]) const
{
    if (!m_times)
        return PE_INSUFFICIENT_INFORMATION;
    float fraction = 0.0f;
    const uint32_t key = m_times->findKey(t, fraction);
    return evaluateAt(key, fraction, out);
}

PResult PAnimationChannel::evaluateWithHint(float t, float out[4], uint32_t& hint) const
{
    if (!m_times)
        return PE_INSUFFICIENT_INFORMATION;
    float fraction = 0.0f;
    // The hint is both the start of the search and its result, so a caller that keeps one per
    // channel continues from the last key found.
    hint = m_times->findKeyFromHint(t, hint, fraction);
    return evaluateAt(hint, fraction, out);
}

PResult PAnimationChannel::reflectFixupInstance(PInstanceList& instanceList)
{
    return checkLoaded<PAnimationChannel>(instanceList, [](const PAnimationChannel& channel) {
        // A channel without keys passes even if it has no key type or times.
        if (channel.m_keyCount == 0)
            return true;
        // The product is formed in 64 bits, since a corrupt count could otherwise wrap to a small
        // number and pass.
        return channel.m_keyType && channel.m_times && channel.m_times->m_keyCount >= channel.m_keyCount &&
               channel.m_times->m_timeKeys.getCount() >= channel.m_keyCount &&
               uint64_t(channel.m_valueKeys.getCount()) >= uint64_t(channel.m_keyCount) * channel.getFloatsPerKey();
    });
}

void PAnimationChannelBase::reflectRegister()
{
    PClassDescriptor& descriptor = s_channelBaseDescriptor;
    getClassDescriptorFor<PAnimationChannelTarget>().registerClass();
    bindMember<"m_keyType", &PAnimationChannelBase::m_keyType>(descriptor);
    bindMember<"m_interp", &PAnimationChannelBase::m_interp>(descriptor);
}

void PAnimationChannelTimes::reflectRegister()
{
    PClassDescriptor& descriptor = s_channelTimesDescriptor;
    getClassDescriptorFor<PArray<float>>("PArray<float>");
    bindMember<"m_timeKeys", &PAnimationChannelTimes::m_timeKeys>(descriptor);
    bindMember<"m_keyCount", &PAnimationChannelTimes::m_keyCount>(descriptor);
}

void PAnimationChannel::reflectRegister()
{
    PClassDescriptor& descriptor = s_channelDescriptor;
    // The base class and the times class that m_times points to are registered before the members
    // are bound.
    getClassDescriptorFor<PAnimationChannelBase>().registerClass();
    getClassDescriptorFor<PAnimationChannelTimes>().registerClass();
    getClassDescriptorFor<PArray<float>>("PArray<float>");
    bindMember<"m_times", &PAnimationChannel::m_times>(descriptor);
    bindMember<"m_valueKeys", &PAnimationChannel::m_valueKeys>(descriptor);
    bindMember<"m_keyCount", &PAnimationChannel::m_keyCount>(descriptor);
}

void PAnimationConstantChannel::reflectRegister()
{
    PClassDescriptor& descriptor = s_constantChannelDescriptor;
    getClassDescriptorFor<PAnimationChannelBase>().registerClass();
    // Only the value is bound here; key type and mode are bound by the base class.
    bindMember<"m_value", &PAnimationConstantChannel::m_value>(descriptor);
}

} // namespace Plinth::PAnimation
