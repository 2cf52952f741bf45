// The clip kernel over a binding laid out by hand: cached key search inside, before and past the
// window, one search for channels that share key times, the three modes, constant channels, and
// the chunk's bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/animation/PAnimationClipBinding_local.h"
#include "engine/animation/PAnimationClipKernel_local.h"
#include "engine/testsupport/AnimationFixtures.h"

using namespace Plinth;
using namespace Plinth::PAnimation;
using namespace Plinth::PAnimation::Testing;

namespace {

// A channel and the set slot it feeds, where a slot of -1 feeds none. The pointer has the base
// type because keyed and constant channels share this struct. BoundClip casts it down according to
// the list it came in, so a constant channel put into a key group would be read as the wrong type.
struct Bound {
    const PAnimationChannelBase* channel;
    int16_t slot;
};

// A clip's binding, packet, slot list and one slot array, laid out as the network lays them out.
// Keyed channels are given group by group.
class BoundClip {
public:
    // Keyed channels get one running position across all groups, and that position picks their
    // map, their data block cache and their cached key. With groups of two and one, the third
    // channel has position 2. The data block caches point straight into the channels' times and
    // values, so both must outlive this object and keep their storage.
    BoundClip(const std::vector<std::vector<Bound>>& groups, const std::vector<Bound>& constants, uint32_t setSlots)
        : m_slotList(setSlots), m_slots(setSlots), m_persistent(setSlots + 1, 0)
    {
        uint32_t keyed = 0;
        for (const auto& group : groups)
            keyed += uint32_t(group.size());
        const uint32_t size = 8 + PAnimationClipBinding::getTrailingSize(uint32_t(groups.size()), keyed,
                                                                          uint32_t(constants.size()));
        // The binding and its trailing arrays share this one block. The extra word covers a size
        // that is not a multiple of 8: 20 bytes give 20 / 8 + 1 = 3 words. The parentheses zero
        // the words.
        m_storage.reset(new uint64_t[size / 8 + 1]());
        m_binding = new (m_storage.get()) PAnimationClipBinding;
        // The three counts are stored before any trailing array is fetched from the binding.
        m_binding->m_channelCount = uint16_t(keyed);
        m_binding->m_constantChannelCount = uint16_t(constants.size());
        m_binding->m_interpCountLength = uint16_t(groups.size());
        uint32_t position = 0;
        for (uint32_t g = 0; g < groups.size(); ++g) {
            m_binding->getGroupCounts()[g] = uint16_t(groups[g].size());
            for (const Bound& bound : groups[g]) {
                const auto& channel = *static_cast<const PAnimationChannel*>(bound.channel);
                setMap(m_binding->getKeyedChannelMaps()[position], bound);
                auto& cache = m_binding->getDataBlockCaches()[position];
                cache.m_times = channel.m_times->getTimes();
                cache.m_values = channel.m_valueKeys.getElements();
                // Floats per key go in the top 8 bits and the key count in the low 24, so twenty
                // four-float keys pack as 0x04000014. A count of 2^24 or more would run into the
                // width.
                cache.m_valueWidthAndKeyCount = (channel.getFloatsPerKey() << 24) | channel.m_keyCount;
                cache.m_sourceChannelIndex = uint16_t(position);
                ++position;
            }
        }
        // Constant channels are copied, unlike keyed ones, so a later change to the caller's
        // object does not reach the clip.
        for (uint32_t i = 0; i < constants.size(); ++i) {
            m_constants.push_back(*static_cast<const PAnimationConstantChannel*>(constants[i].channel));
            setMap(m_binding->getConstantChannelMaps()[i], constants[i]);
        }
        // Every slot starts as a Translation slot, and its target index is its own number plus
        // 100, so a test can tell from a sampled slot which list entry it was filled from.
        for (uint32_t s = 0; s < setSlots; ++s)
            m_slotList[s] = PAnimationSlotListIndex(&keyType(K::Translation), 0, 100 + s);
        m_packet.m_header = {uint32_t(offsetof(PAnimationClipPacket, m_payload)), 2, {0, 0}};
        m_packet.m_binding = {0, m_binding};
        // This address is taken only after the last push_back, since growth of the vector would
        // move the elements.
        m_packet.m_constantChannels = {0, m_constants.data()};
        m_packet.m_payload = {0.0f, uint16_t(keyed), uint16_t(constants.size())};
    }

    // The key type written to a sampled slot comes from this list and not from the channel, so a
    // test that needs another type has to set it before sampling.
    void setSlotKeyType(uint32_t slot, K type) { m_slotList[slot].m_animKeyType = &keyType(type); }

    // Zeroes the chunk [first, first + count) and samples it at t.
    void sample(float t, uint32_t first = 0, uint32_t count = ~0u)
    {
        // The default count is cut down to the slots left after first: with four slots and first =
        // 2 it becomes 2. A first beyond the slot count would wrap the subtraction and defeat the
        // limit.
        count = std::min<uint32_t>(count, uint32_t(m_slots.size()) - first);
        // Clearing lets a test recognise a slot nobody wrote by its key type of 0. Slots outside
        // the chunk keep what an earlier call left there.
        std::fill_n(m_slots.begin() + first, count, PAnimationSlot{});
        m_packet.m_payload.m_time = t;
        PAnimationSlotArray destination{m_slots.data() + first};
        // The slot array and the slot list both start at the chunk's first slot, while the cached
        // keys are passed from their beginning because they go by channel position. The context
        // carries first and the set's full slot count as well.
        const PAnimationChunkContext chunk{m_slotList.data() + first, count, first, uint32_t(m_slots.size())};
        EXPECT_EQ(sampleClip(&destination, nullptr, 0, &m_packet, m_persistent.data(), chunk), PE_OK);
    }

    // The index counts from the start of the set, whichever chunk was sampled last.
    const PAnimationSlot& slot(uint32_t s) const { return m_slots[s]; }
    // Position setSlots is a word past the persistent region.
    uint32_t& cached(uint32_t position) { return m_persistent[position]; }

private:
    static void setMap(PAnimationClipBinding::PAnimationClipBindingChannelMap& map, const Bound& bound)
    {
        map.m_destSlotArrayIndex = bound.slot;
        map.m_interp = uint16_t(bound.channel->m_interp);
    }

    // Owns the memory in which m_binding is built. The binding is never deleted on its own; its
    // bytes go when this array does.
    std::unique_ptr<uint64_t[]> m_storage;
    PAnimationClipBinding* m_binding = nullptr;
    std::vector<PAnimationConstantChannel> m_constants;
    std::vector<PAnimationSlotListIndex> m_slotList;
    std::vector<PAnimationSlot> m_slots;
    std::vector<uint32_t> m_persistent;
    alignas(16) PAnimationClipPacket m_packet{};
};

TEST(ClipKernel, CachedKeysAreSearchedInsideBeforeAndPastTheirWindow)
{
    // Twenty keys at 0..19 whose first lane is the key's time: a four-float key scans a window of
    // seven keys from the key before the cached one.
    PAnimationChannelTimes times;
    fillTimes(times, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19});
    PAnimationChannel channel;
    std::vector<float> values;
    for (int k = 0; k < 20; ++k)
        values.insert(values.end(), {float(k), 1.0f, 0.0f, 0.0f});
    // Type and count come first, because the copy below writes 80 floats directly into the
    // channel's elements.
    ASSERT_EQ(channel.setKeyTypeAndCount(&keyType(K::Translation), 20), PE_OK);
    std::copy(values.begin(), values.end(), channel.m_valueKeys.getElements());
    channel.setTimes(&times);

    struct Case {
        const char* name;
        uint32_t cached;
        float t;
        uint32_t key;
        float value;
    };
    // Cached key 5 gives a window of keys 4 to 10, so 6.5 is found inside it while 1.5 and 15.25
    // fall outside and need a wider search. Cached key 9 gives 8 to 14, which is why one step
    // backwards to 8.5 still counts as inside. The times are halves and quarters, exact in a
    // float, so the values can be compared with plain equality.
    const Case cases[] = {
        {"inside", 5, 6.5f, 6, 6.5f},
        {"inside, backwards", 9, 8.5f, 8, 8.5f},
        // The forward step is strict: a time on a key stops at the key before it.
        {"on a key", 0, 3.0f, 2, 3.0f},
        {"before", 5, 1.5f, 1, 1.5f},
        {"before the first key", 3, -1.0f, 0, 0.0f},
        {"past", 5, 15.25f, 15, 15.25f},
        {"past the last key", 19, 30.0f, 19, 19.0f},
        {"cached beyond the keys", 99, 0.5f, 0, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new clip for each case keeps cached keys from carrying over. The channel feeds slot 1
        // of two, so slot 0 must come out untouched.
        BoundClip clip({{{&channel, 1}}}, {}, 2);
        clip.cached(0) = c.cached;
        clip.sample(c.t);
        EXPECT_EQ(clip.cached(0), c.key);
        const PAnimationSlot& slot = clip.slot(1);
        // On a key the result is the same from either side: key 2 blended all the way towards key
        // 3 gives 3. Outside the key range the end key's value is held, with no extrapolation.
        EXPECT_EQ(slot.m_value[0], c.value);
        EXPECT_EQ(slot.m_value[1], 1.0f);
        EXPECT_EQ(slot.m_keyType, 2u);
        EXPECT_EQ(slot.m_interp, 0u);
        EXPECT_EQ(slot.m_targetIndex, 101u);
        EXPECT_EQ(clip.slot(0).m_keyType, 0u);
    }
}

TEST(ClipKernel, ChannelsSharingKeyTimesAndWindowSearchOnce)
{
    PAnimationChannelTimes times;
    fillTimes(times, {0.0f, 1.0f, 2.0f});
    PAnimationChannelTimes sameTimes;
    fillTimes(sameTimes, {0.0f, 1.0f, 2.0f});
    PAnimationChannel a;
    PAnimationChannel b;
    PAnimationChannel other;
    // The values of b are ten times those of a, so a slot shows that a shared search passes on the
    // key index and not the values. The third channel has equal times in a separate object, which
    // must not count as shared.
    fillChannel(a, K::CameraFov, &times, {0, 10, 20}, Mode::Step);
    fillChannel(b, K::CameraFov, &times, {0, 100, 200}, Mode::Step);
    fillChannel(other, K::CameraFov, &sameTimes, {0, 10, 20}, Mode::Step);
    BoundClip clip({{{&a, 0}, {&b, 1}, {&other, 2}}}, {}, 3);

    // Cached 1 and 0 share window start 0: at t = 1 the first finds key 1, and the second takes
    // it without searching (its own scan would stop at key 0). Other key times search anew.
    clip.cached(0) = 1;
    clip.sample(1.0f);
    EXPECT_EQ(clip.cached(0), 1u);
    EXPECT_EQ(clip.cached(1), 1u);
    EXPECT_EQ(clip.cached(2), 0u);
    EXPECT_EQ(clip.slot(0).m_value[0], 10.0f);
    EXPECT_EQ(clip.slot(1).m_value[0], 100.0f);
    EXPECT_EQ(clip.slot(2).m_value[0], 0.0f);

    // Step at a key's own time depends on where the search comes from.
    clip.cached(0) = 0;
    // Cached keys 0 and 2 have window starts 0 and 1, so the first two channels now search
    // separately despite their common times. The first steps up from key 0 and stops at key 1,
    // giving 10; the second already stands on key 2 and stays there, giving 200.
    clip.cached(1) = 2;
    clip.cached(2) = 2;
    clip.sample(2.0f);
    EXPECT_EQ(clip.slot(0).m_value[0], 10.0f);
    EXPECT_EQ(clip.slot(1).m_value[0], 200.0f);
    EXPECT_EQ(clip.slot(2).m_value[0], 20.0f);

    // Past the last key, one search serves both: both hold the last key.
    clip.cached(0) = 1;
    clip.cached(1) = 0;
    clip.sample(5.0f);
    EXPECT_EQ(clip.cached(0), 2u);
    EXPECT_EQ(clip.cached(1), 2u);
    EXPECT_EQ(clip.slot(1).m_value[0], 200.0f);
}

TEST(ClipKernel, ModesBlendLinearlyAsQuaternionsOrHoldTheKey)
{
    const float s = std::sqrt(0.75f);
    // Weight of each key halfway along a 60 degree arc, sin 30 / sin 60, about 0.577. Applied to
    // both keys it gives about (0.5, 0, 0, 0.866), again of unit length.
    const float w = float(std::sin(M_PI / 6) / std::sin(M_PI / 3));
    const float c75 = 0.75f;
    const float s75 = std::sqrt(1.0f - c75 * c75);
    struct Case {
        const char* name;
        Mode mode;
        float second[4];
        float value[4];
    };
    // The first key is (0, 0, 0, 1) throughout, so the second key's last lane is the dot product
    // of the two. At -1 the signs are aligned and the result takes the second key's sign. At 0.75
    // the keys are close enough for a plain average, left unnormalised; at 0.5 the arc weights
    // apply. Linear mode treats the same flipped key as bare numbers, and 1 and -1 average to 0.
    const Case cases[] = {
        {"flip", Mode::Quaternion, {0, 0, 0, -1}, {0, 0, 0, -1}},
        {"close", Mode::Quaternion, {s75, 0, 0, c75}, {s75 / 2, 0, 0, (1 + c75) / 2}},
        {"sixty degrees", Mode::Quaternion, {s, 0, 0, 0.5f}, {w * s, 0, 0, w * 1.5f}},
        {"lanes", Mode::Linear, {0, 0, 0, -1}, {0, 0, 0, 0}},
        {"step", Mode::Step, {0, 0, 0, -1}, {0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PAnimationChannelTimes times;
        fillTimes(times, {0.0f, 1.0f});
        PAnimationChannel rotation;
        fillChannel(rotation, K::Rotation, &times,
                    {0, 0, 0, 1, c.second[0], c.second[1], c.second[2], c.second[3]}, c.mode);
        BoundClip clip({{{&rotation, 0}}}, {}, 1);
        clip.setSlotKeyType(0, K::Rotation);
        clip.sample(0.5f);
        const PAnimationSlot& slot = clip.slot(0);
        for (uint32_t lane = 0; lane < 4; ++lane)
            EXPECT_NEAR(slot.m_value[lane], c.value[lane], 1e-6f) << lane;
        EXPECT_EQ(slot.m_keyType, 1u);
        EXPECT_EQ(slot.m_interp, uint32_t(c.mode));
    }
}

TEST(ClipKernel, OnlyTheChunksSlotsAreWrittenAndCached)
{
    PAnimationChannelTimes times;
    fillTimes(times, {0.0f, 1.0f, 2.0f});
    PAnimationChannel scale;
    PAnimationChannel unbound;
    PAnimationChannel fov;
    fillChannel(scale, K::Scale, &times, {1, 1, 1, 2, 3, 4, 3, 5, 7});
    fillChannel(unbound, K::Scale, &times, {0, 0, 0, 0, 0, 0, 0, 0, 0});
    fillChannel(fov, K::CameraFov, &times, {30, 40, 50});
    PAnimationConstantChannel color;
    color.m_keyType = &keyType(K::LightColor);
    color.m_interp = int32_t(Mode::Step);
    std::copy_n(std::initializer_list<float>{0.25f, 0.5f, 0.75f, 1.0f}.begin(), 4, color.m_value);
    PAnimationConstantChannel hidden = color;

    // Groups: Scale (two channels, one feeding no slot), then CameraFov.
    BoundClip clip({{{&scale, 1}, {&unbound, -1}}, {{&fov, 3}}}, {{&color, 0}, {&hidden, -1}}, 4);
    clip.cached(1) = 7;
    clip.cached(2) = 9;

    // The chunk of set slots 2 and 3 holds only the camera channel.
    clip.sample(1.5f, 2, 2);
    // Time 1.5 lies halfway between 40 and 50. Cached key 9 is past the three keys and is replaced
    // by 1, while the scale channel's word stays 0 because its slot is outside the chunk.
    EXPECT_EQ(clip.slot(3).m_value[0], 45.0f);
    EXPECT_EQ(clip.slot(3).m_value[1], 0.0f);
    EXPECT_EQ(clip.slot(3).m_targetIndex, 103u);
    EXPECT_EQ(clip.cached(2), 1u);
    EXPECT_EQ(clip.cached(0), 0u);
    EXPECT_EQ(clip.cached(1), 7u);
    EXPECT_EQ(clip.slot(2).m_keyType, 0u);

    clip.sample(1.5f, 0, 2);
    const PAnimationSlot& scaled = clip.slot(1);
    // Halfway between (2, 3, 4) and (3, 5, 7). Scale has three floats per key, so the fourth lane
    // keeps its zero.
    EXPECT_EQ(scaled.m_value[0], 2.5f);
    EXPECT_EQ(scaled.m_value[1], 4.0f);
    EXPECT_EQ(scaled.m_value[2], 5.5f);
    EXPECT_EQ(scaled.m_value[3], 0.0f);
    EXPECT_EQ(clip.cached(0), 1u);
    // A channel that feeds no slot is skipped before its search, so its 7 outlasts both chunks.
    EXPECT_EQ(clip.cached(1), 7u);
    const PAnimationSlot& constant = clip.slot(0);
    EXPECT_EQ(constant.m_value[2], 0.75f);
    EXPECT_EQ(constant.m_interp, 2u);
    EXPECT_EQ(constant.m_keyType, 2u);
    EXPECT_EQ(constant.m_targetIndex, 100u);
}

TEST(ClipKernel, ChannelsBeyondTheSetsSlotCountKeepNoCachedKey)
{
    PAnimationChannelTimes times;
    fillTimes(times, {0.0f, 1.0f});
    PAnimationChannel first;
    PAnimationChannel second;
    fillChannel(first, K::CameraFov, &times, {0, 10});
    fillChannel(second, K::CameraFov, &times, {0, 20});
    // Two keyed channels on one slot of a one-slot set.
    BoundClip clip({{{&first, 0}, {&second, 0}}}, {}, 1);
    // With one set slot, word 1 lies just past the persistent region, and position 1 of the second
    // channel would land on it. The 77 must survive.
    clip.cached(1) = 77;
    clip.sample(0.5f);
    EXPECT_EQ(clip.cached(1), 77u);
    // The first channel yields 5 and the second 10, so the second was still sampled, without a
    // cached key, and overwrote the first.
    EXPECT_EQ(clip.slot(0).m_value[0], 10.0f);
    EXPECT_EQ(clip.cached(0), 0u);
}

} // namespace
