// Clip bindings: channels grouped by key data type and mode, the maps and caches in group order,
// refreshed in place or made anew by a rebind, and restored after a save and load so that the clip
// kernel samples the loaded clip.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/animation/PAnimationClip.h"
#include "engine/animation/PAnimationClipBinding_local.h"
#include "engine/animation/PAnimationClipKernel_local.h"
#include "engine/animation/PAnimationSet.h"
#include "engine/testsupport/AnimationFixtures.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/FailingAllocations.h"

using namespace Plinth;
using namespace Plinth::PAnimation;
using namespace Plinth::PAnimation::Testing;
using Plinth::Testing::CapturingSink;
using Plinth::Testing::FailingAllocations;
using Plinth::Testing::saveToBytes;

namespace {

// Slots by target name; -1 for names it does not know.
class SlotsByName : public PAnimationChannelSlots {
public:
    explicit SlotsByName(std::map<std::string, int16_t> slots) : m_slots(std::move(slots)) {}
    int16_t getSlot(const PAnimationChannelBase& channel) const override
    {
        // A channel may have no name. Looking up a null pointer would build a std::string from it,
        // which is undefined, so null goes straight to the "not found" result.
        const char* name = channel.getTargetName();
        const auto found = name ? m_slots.find(name) : m_slots.end();
        return found == m_slots.end() ? int16_t(-1) : found->second;
    }

private:
    // Not changed after construction, so repeated binds through the same object get the same
    // slots.
    std::map<std::string, int16_t> m_slots;
};

// Keyed channels (Translation, linear), (Rotation, quaternion), (Translation, linear), (Scale,
// linear) on targets a to d, and one constant channel on e, all made in the cluster.
struct FourChannelClip {
    // The members are plain pointers to objects in the cluster, so the cluster must outlive the
    // fixture. Fatal assertions cannot be used in a constructor, hence EXPECT here.
    explicit FourChannelClip(PCluster& cluster)
    {
        times = createIn<PAnimationChannelTimes>(cluster);
        fillTimes(*times, {0.0f, 1.0f});
        channels = createIn<PAnimationChannel>(cluster, 4);
        fillChannel(channels[0], K::Translation, times, {0, 0, 0, 0, 1, 2, 3, 0});
        // The two keys are the same rotation with opposite signs, so blending has to take the
        // short arc: halfway gives w = -1, not 0.
        fillChannel(channels[1], K::Rotation, times, {0, 0, 0, 1, 0, 0, 0, -1}, Mode::Quaternion);
        fillChannel(channels[2], K::Translation, times, {5, 5, 5, 0, 7, 7, 7, 0});
        // Scale keys are three floats wide, so these six values are two keys, as in the other
        // channels.
        fillChannel(channels[3], K::Scale, times, {1, 1, 1, 3, 3, 3});
        const char* names[] = {"a", "b", "c", "d"};
        for (uint32_t i = 0; i < 4; ++i)
            channels[i].m_name.set(names[i]);
        clip = createIn<PAnimationClip>(cluster);
        // The count makes the places that the loop below fills with pointers.
        EXPECT_EQ(clip->setAnimationChannelCount(4), PE_OK);
        for (uint32_t i = 0; i < 4; ++i)
            clip->setAnimationChannel(i, &channels[i]);
        EXPECT_EQ(clip->setAnimationConstantChannelCount(1), PE_OK);
        // Keyed channels are referred to by pointer, whereas constant channels live inside the
        // clip's own array and are filled in there.
        PAnimationConstantChannel& constant = clip->m_constantChannels[0];
        constant.m_keyType = &keyType(K::CameraFov);
        constant.m_interp = int32_t(Mode::Step);
        constant.m_name.set("e");
        constant.m_value[0] = 60.0f;
    }

    PAnimationChannelTimes* times;
    PAnimationChannel* channels;
    PAnimationClip* clip;
};

const SlotsByName& fiveSlots()
{
    static const SlotsByName slots({{"a", 0}, {"b", 1}, {"c", 2}, {"d", 3}, {"e", 4}});
    return slots;
}

TEST(ClipBinding, GroupsChannelsByKeyDataTypeThenModeKeepingClipOrderWithinAGroup)
{
    PCluster cluster;
    FourChannelClip fixture(cluster);
    // Binding returns the block and also records it in the clip, which is where sampling picks it
    // up.
    const PAnimationClipBinding* binding = fixture.clip->bind(&cluster, fiveSlots());
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(fixture.clip->m_binding, binding);
    EXPECT_EQ(binding->m_channelCount, 4u);
    EXPECT_EQ(binding->m_constantChannelCount, 1u);
    // The two linear translations share a group, so four channels make three groups: rotation,
    // translation and scale.
    EXPECT_EQ(binding->m_interpCountLength, 3u);
    // The size covers header, group counts and maps but not the caches: 8 + 4 * 2 + (4 + 1) * 4 =
    // 36 bytes, rounded up to 48.
    EXPECT_EQ(binding->m_spuBindingSize, 48u);
    const uint16_t* groups = binding->getGroupCounts();
    // Three groups take four places, and the spare one is zero. The counts add up to the four
    // keyed channels.
    EXPECT_EQ((std::vector<uint16_t>(groups, groups + 4)), (std::vector<uint16_t>{1, 2, 1, 0}));

    // Rotation sorts before translation and scale, so clip channel 1 comes first. Channels 0 and 2
    // are in one group and keep their clip order.
    const uint16_t order[] = {1, 0, 2, 3};
    for (uint32_t p = 0; p < 4; ++p) {
        SCOPED_TRACE(p);
        const auto& map = binding->getKeyedChannelMaps()[p];
        const auto& cache = binding->getDataBlockCaches()[p];
        const PAnimationChannel& channel = fixture.channels[order[p]];
        // Maps and caches run in group order, so this index is the way back from a place in the
        // binding to the clip's channel.
        EXPECT_EQ(cache.m_sourceChannelIndex, order[p]);
        // The fixture's names a to d have the slots 0 to 3, so here the slot equals the channel's
        // index in the clip.
        EXPECT_EQ(map.m_destSlotArrayIndex, int16_t(order[p]));
        EXPECT_EQ(map.m_interp, uint16_t(channel.m_interp));
        // The cache holds raw addresses of times and values. Once a channel's storage moves, they
        // are out of date until the clip is bound again.
        EXPECT_EQ(cache.m_times, fixture.times->getTimes());
        EXPECT_EQ(cache.m_values, channel.m_valueKeys.getElements());
        EXPECT_EQ(cache.getWidth(), channel.getFloatsPerKey());
        EXPECT_EQ(cache.getKeyCount(), 2u);
    }
    EXPECT_EQ(binding->getConstantChannelMaps()[0].m_destSlotArrayIndex, 4);
    EXPECT_EQ(binding->getConstantChannelMaps()[0].m_interp, 2u);
    // The caches lie behind the maps, inside the block.
    EXPECT_GE(static_cast<const void*>(binding->getDataBlockCaches()),
              static_cast<const void*>(binding->getConstantChannelMaps() + 1));
    // The end of the caches must not pass the end of the block, which is the 8-byte header plus
    // the trailing size for three groups, four keyed channels and one constant channel.
    EXPECT_LE(reinterpret_cast<const unsigned char*>(binding->getDataBlockCaches() + 4),
              reinterpret_cast<const unsigned char*>(binding) + 8 + PAnimationClipBinding::getTrailingSize(3, 4, 1));

    // A channel whose target has no slot feeds none.
    fixture.channels[3].m_name.set("unknown");
    // Names do not affect the grouping, so the same block is refreshed. Its last map, the scale
    // channel's, now has no destination.
    EXPECT_EQ(fixture.clip->bind(&cluster, fiveSlots()), binding);
    EXPECT_EQ(binding->getKeyedChannelMaps()[3].m_destSlotArrayIndex, -1);
}

TEST(ClipBinding, MapSizesCountGroupsInFours)
{
    PCluster cluster;
    // Times and channels live on the stack here, since the clip only points to them and nothing is
    // saved.
    PAnimationChannelTimes times;
    fillTimes(times, {0.0f});
    PAnimationChannel keyed[3];
    fillChannel(keyed[0], K::Translation, &times, {0, 0, 0, 0});
    fillChannel(keyed[1], K::Translation, &times, {0, 0, 0, 0});
    fillChannel(keyed[2], K::Scale, &times, {0, 0, 0});
    struct Case {
        uint32_t keyed;
        uint32_t constant;
        uint32_t groups;
        uint16_t size;
    };
    // Each size is 8 bytes of header, two per group count with the groups rounded up to a multiple
    // of four, and four per map, all rounded up to 16. Three constants need 8 + 12 = 20, so 32;
    // three keyed and one constant in two groups need 8 + 8 + 16 = 32 exactly.
    const Case cases[] = {{0, 1, 0, 16}, {0, 2, 0, 16}, {0, 3, 0, 32}, {3, 1, 2, 32}, {1, 0, 1, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.keyed << " keyed, " << c.constant << " constant");
        // A fresh clip for every case, so no binding from the case before can be reused.
        PAnimationClip clip;
        ASSERT_EQ(clip.setAnimationChannelCount(c.keyed), PE_OK);
        for (uint32_t i = 0; i < c.keyed; ++i)
            clip.setAnimationChannel(i, &keyed[i]);
        ASSERT_EQ(clip.setAnimationConstantChannelCount(c.constant), PE_OK);
        const PAnimationClipBinding* binding = clip.bind(&cluster, fiveSlots());
        ASSERT_NE(binding, nullptr);
        EXPECT_EQ(binding->m_interpCountLength, c.groups);
        EXPECT_EQ(binding->m_spuBindingSize, c.size);
        // Without groups the constant maps follow the header.
        if (c.groups == 0) {
            // Zero groups round up to zero places, so the count array takes no room at all.
            EXPECT_EQ(static_cast<const void*>(binding->getConstantChannelMaps()),
                      static_cast<const void*>(reinterpret_cast<const unsigned char*>(binding) + 8));
        }
    }
}

TEST(ClipBinding, RebindsInPlaceWhileCountsAndGroupsHoldAndAnewWhenTheyChange)
{
    PCluster cluster;
    FourChannelClip fixture(cluster);
    PAnimationClipBinding* binding = fixture.clip->bind(&cluster, fiveSlots());
    ASSERT_NE(binding, nullptr);

    // New key storage of the same counts: the same block, new addresses.
    ASSERT_EQ(fixture.channels[3].setKeyTypeAndCount(nullptr, 3), PE_OK);
    // The count goes up and back down, so it ends where it was while the storage has been resized
    // twice.
    ASSERT_EQ(fixture.channels[3].setKeyTypeAndCount(nullptr, 2), PE_OK);
    EXPECT_EQ(fixture.clip->bind(&cluster, fiveSlots()), binding);
    // The block was kept but the address in it was renewed; a bind that skipped the refresh would
    // leave the old one.
    EXPECT_EQ(binding->getDataBlockCaches()[3].m_values, fixture.channels[3].m_valueKeys.getElements());

    // The rotation moves to a group of its own: one group more, a new binding.
    fixture.channels[1].m_interp = int32_t(Mode::Linear);
    // Step mode parts channel 0 from channel 2, so translation now has two groups. With rotation
    // and scale that makes four.
    fixture.channels[0].m_interp = int32_t(Mode::Step);
    PAnimationClipBinding* rebound = fixture.clip->bind(&cluster, fiveSlots());
    ASSERT_NE(rebound, nullptr);
    EXPECT_EQ(rebound->m_interpCountLength, 4u);

    // Changing groups without changing their number refreshes in place.
    fixture.channels[0].m_interp = int32_t(Mode::Linear);
    // The translations swap modes: still four groups, but the linear one is now channel 0 and
    // comes before channel 2.
    fixture.channels[2].m_interp = int32_t(Mode::Step);
    EXPECT_EQ(fixture.clip->bind(&cluster, fiveSlots()), rebound);
    EXPECT_EQ(rebound->getDataBlockCaches()[1].m_sourceChannelIndex, 0u);
    EXPECT_EQ(rebound->getDataBlockCaches()[2].m_sourceChannelIndex, 2u);

    // A clip no binding can describe is left without one.
    fixture.channels[2].m_interp = 7;
    EXPECT_EQ(fixture.clip->bind(&cluster, fiveSlots()), nullptr);
    // The earlier binding is detached too, so a failed bind cannot leave the clip with a
    // description that no longer fits.
    EXPECT_EQ(fixture.clip->m_binding, nullptr);
    fixture.channels[2].m_interp = int32_t(Mode::Linear);
    // The mode was put right first, so the missing times alone are the reason for this refusal.
    fixture.channels[2].m_times = nullptr;
    EXPECT_EQ(fixture.clip->bind(&cluster, fiveSlots()), nullptr);
}

// Samples every slot of the list at t through the clip's binding, in one chunk.
std::vector<PAnimationSlot> sampleSlots(const PAnimationClip& clip, const PAnimationSlotListIndex* slotList,
                                        uint32_t count, float t)
{
    // The clip must already be bound, because the packet below reads through m_binding. The result
    // has one entry per slot in the list.
    std::vector<PAnimationSlot> slots(count);
    // One word per slot, starting at zero, so nothing carries over from an earlier sampling.
    std::vector<uint32_t> persistent(count, 0);
    alignas(16) PAnimationClipPacket packet{};
    packet.m_header = {uint32_t(offsetof(PAnimationClipPacket, m_payload)), 2, {0, 0}};
    packet.m_binding = {clip.m_binding->m_spuBindingSize, clip.m_binding};
    packet.m_constantChannels = {0, clip.m_constantChannels.getElements()};
    // The packet stores the channel counts in 16 bits, hence the casts.
    packet.m_payload = {t, uint16_t(clip.getAnimationChannelCount()), uint16_t(clip.getAnimationConstantChannelCount())};
    PAnimationSlotArray destination{slots.data()};
    // The range runs from 0 to count, so a single call covers the whole list.
    EXPECT_EQ(sampleClip(&destination, nullptr, 0, &packet, persistent.data(), {slotList, count, 0, count}), PE_OK);
    return slots;
}

// The clip's five slots of FourChannelClip.
std::vector<PAnimationSlot> sampleAt(const PAnimationClip& clip, float t)
{
    std::vector<PAnimationSlotListIndex> slotList(5);
    // In slot order, not group order: entry s must be the type of the channel that the fixture's
    // names send to slot s.
    const K types[] = {K::Translation, K::Rotation, K::Translation, K::Scale, K::CameraFov};
    for (uint32_t s = 0; s < 5; ++s)
        slotList[s] = PAnimationSlotListIndex(&keyType(types[s]), 0, s);
    return sampleSlots(clip, slotList.data(), 5, t);
}

TEST(ClipBindingClusters, ALoadedBindingPointsAtTheLoadedKeysAndSamplesTheClip)
{
    // Declared outside the block so that the first cluster is gone before loading starts. What is
    // sampled later can then come only from the loaded objects.
    std::string bytes;
    {
        PCluster cluster;
        FourChannelClip fixture(cluster);
        ASSERT_NE(fixture.clip->bind(&cluster, fiveSlots()), nullptr);
        bytes = saveToBytes(cluster);
    }
    PCluster cluster;
    ASSERT_EQ(loadCluster(bytes, cluster), PE_OK);
    ASSERT_EQ(objectsOf<PAnimationClip>(cluster).size(), 1u);
    const PAnimationClip* clip = objectsOf<PAnimationClip>(cluster)[0];
    const PAnimationClipBinding* binding = clip->m_binding;
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(binding->m_spuBindingSize, 48u);
    const PAnimationChannel* rotation = clip->getAnimationChannel(1);
    // Rotation is first in group order, so cache 0 belongs to clip channel 1. Its addresses must
    // be those of the loaded arrays.
    EXPECT_EQ(binding->getDataBlockCaches()[0].m_values, rotation->m_valueKeys.getElements());
    EXPECT_EQ(binding->getDataBlockCaches()[0].m_times, rotation->m_times->getTimes());

    const std::vector<PAnimationSlot> slots = sampleAt(*clip, 0.5f);
    // At t = 0.5 the keyed values are midpoints: (1, 2, 3) / 2, the flipped rotation, (5 + 7) / 2
    // and (1 + 3) / 2. The constant channel gives its 60 unchanged.
    const float expected[5][4] = {{0.5f, 1, 1.5f, 0}, {0, 0, 0, -1}, {6, 6, 6, 0}, {2, 2, 2, 0}, {60, 0, 0, 0}};
    for (uint32_t s = 0; s < 5; ++s) {
        SCOPED_TRACE(s);
        // A comparison of bytes, stricter than one of values: a lane of -0 where 0 is expected
        // would fail.
        EXPECT_EQ(std::memcmp(slots[s].m_value, expected[s], sizeof expected[s]), 0)
            << slots[s].m_value[0] << " " << slots[s].m_value[1] << " " << slots[s].m_value[2] << " "
            << slots[s].m_value[3];
        EXPECT_EQ(slots[s].m_targetIndex, s);
    }
}

TEST(ClipBindingClusters, ABindingThatDoesNotDescribeItsClipIsRefused)
{
    struct Case {
        const char* name;
        void (*damage)(PAnimationClipBinding&);
    };
    // One fault per case. Channel 4 is one past the last. The key count sits in the low bits and
    // the width starts at bit 24, so the additions make three keys of two and a width of four out
    // of three. The changed group counts add up to 5 for four channels.
    const Case cases[] = {
        {"channel index", [](PAnimationClipBinding& b) { b.getDataBlockCaches()[2].m_sourceChannelIndex = 4; }},
        {"key count", [](PAnimationClipBinding& b) { b.getDataBlockCaches()[2].m_valueWidthAndKeyCount += 1; }},
        {"width", [](PAnimationClipBinding& b) { b.getDataBlockCaches()[3].m_valueWidthAndKeyCount += 1u << 24; }},
        {"group counts", [](PAnimationClipBinding& b) { b.getGroupCounts()[1] = 3; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes;
        {
            PCluster cluster;
            FourChannelClip fixture(cluster);
            // The damage is done after binding and just before saving, since another bind would
            // write the correct values again.
            c.damage(*fixture.clip->bind(&cluster, fiveSlots()));
            bytes = saveToBytes(cluster);
        }
        PCluster cluster;
        EXPECT_EQ(loadCluster(bytes, cluster), PE_CORRUPT_DATA);
    }
}

TEST(SetCompilation, SlotsAreTypeMajorWithANodeCentricReIndexAndClipsBindToThem)
{
    std::string bytes;
    {
        PCluster cluster;
        ThreeBoneSet fixture(cluster);
        // Compiling collects the targets, lays out the slots and binds the set's clips, so no
        // separate bind is needed before saving.
        ASSERT_EQ(fixture.set->compile(cluster), PE_OK);
        bytes = saveToBytes(cluster);
    }
    PCluster cluster;
    ASSERT_EQ(loadCluster(bytes, cluster), PE_OK);
    ASSERT_EQ(objectsOf<PAnimationSet>(cluster).size(), 1u);
    const PAnimationSet* set = objectsOf<PAnimationSet>(cluster)[0];

    ASSERT_EQ(set->m_targets.getCount(), 3u);
    EXPECT_STREQ(set->m_targets[0].getTargetName(), "bone0");
    EXPECT_STREQ(set->m_targets[2].getTargetName(), "bone2");
    struct Slot {
        K type;
        int32_t interp;
        uint32_t target;
        uint32_t reIndex;
    };
    // Sorted by key data type, then target; the re-index lists the sorted place of the per-bone
    // slots (bone0 translation, bone1 rotation and translation, bone2 rotation and scale).
    const Slot expected[] = {
        {K::Rotation, 1, 1, 2},    {K::Rotation, 1, 2, 0}, {K::Translation, 0, 0, 3},
        {K::Translation, 2, 1, 1}, {K::Scale, 0, 2, 4},
    };
    ASSERT_EQ(set->m_slotArrayIndices.getCount(), 5u);
    for (uint32_t s = 0; s < 5; ++s) {
        SCOPED_TRACE(s);
        const PAnimationSlotListIndex& slot = set->m_slotArrayIndices[s];
        EXPECT_EQ(slot.m_animKeyType, &keyType(expected[s].type));
        EXPECT_EQ(slot.m_interp, expected[s].interp);
        EXPECT_EQ(slot.m_targetIndex, expected[s].target);
        // Entry s belongs to the s-th slot in per-bone order, not to the sorted slot it is stored
        // with. Third in bone order is bone1's translation, which sorts to place 3, so entry 2
        // holds 3.
        EXPECT_EQ(slot.m_nodeCentricReIndex, expected[s].reIndex);
    }

    // Groups: Rotation/quaternion (bones 1 and 2), Translation/linear, Translation/step, Scale.
    const PAnimationClip& clip = *set->getAnimationClip(0);
    const PAnimationClipBinding* binding = clip.m_binding;
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(binding->m_interpCountLength, 4u);
    const uint16_t* groups = binding->getGroupCounts();
    EXPECT_EQ((std::vector<uint16_t>(groups, groups + 4)), (std::vector<uint16_t>{2, 1, 1, 1}));
    // The clip lists its channels bone by bone, and grouping by type brings the rotations,
    // channels 1 and 3, to the front.
    const uint16_t sources[] = {1, 3, 0, 2, 4};
    // Slots are sorted by type as well, so for this clip the group order and the slot order
    // coincide.
    const int16_t destinations[] = {0, 1, 2, 3, 4};
    for (uint32_t p = 0; p < 5; ++p) {
        EXPECT_EQ(binding->getDataBlockCaches()[p].m_sourceChannelIndex, sources[p]) << p;
        EXPECT_EQ(binding->getKeyedChannelMaps()[p].m_destSlotArrayIndex, destinations[p]) << p;
        EXPECT_EQ(binding->getDataBlockCaches()[p].m_values, clip.getAnimationChannel(sources[p])->m_valueKeys.getElements());
    }

    const std::vector<PAnimationSlot> slots =
        sampleSlots(clip, set->m_slotArrayIndices.getElements(), set->m_slotArrayIndices.getCount(), 0.5f);
    // Bone1's rotation flips to the short arc; bone2's keys are close enough to blend lane by lane.
    const float values[5][4] = {
        {0, 0, 0, -1}, {0.25f, 0, 0, 0.875f}, {1, 2, 3, 0}, {1, 1, 1, 0}, {1.5f, 2, 2.5f, 0},
    };
    // The sampled slot holds the key data type as a number, not as the pointer used in the slot
    // list: 1 for rotation, 2 for translation, 3 for scale.
    const uint32_t keyTypeWords[5] = {1, 1, 2, 2, 3};
    for (uint32_t s = 0; s < 5; ++s) {
        SCOPED_TRACE(s);
        for (uint32_t lane = 0; lane < 4; ++lane)
            EXPECT_NEAR(slots[s].m_value[lane], values[s][lane], 1e-6f) << lane;
        EXPECT_EQ(slots[s].m_keyType, keyTypeWords[s]);
        EXPECT_EQ(slots[s].m_interp, uint32_t(set->m_slotArrayIndices[s].m_interp));
        EXPECT_EQ(slots[s].m_targetIndex, set->m_slotArrayIndices[s].m_targetIndex);
    }
}

TEST(SetCompilation, TargetsAreSharedAcrossClipsAndTheLaterModeWins)
{
    PCluster cluster;
    ThreeBoneSet fixture(cluster);
    // A second clip: a constant translation on bone0 in step mode, and a fov on a camera target
    // animated by nothing else; targets differing only in index stay apart.
    PAnimationClip* second = createIn<PAnimationClip>(cluster);
    ASSERT_EQ(second->setAnimationConstantChannelCount(3), PE_OK);
    PAnimationConstantChannel* constants = second->m_constantChannels.getElements();
    // Same class and name as the first clip's bone0, so this channel adds neither a target nor a
    // slot.
    ASSERT_EQ(constants[0].setSceneTarget(&getClassDescriptorFor<PBase>(), "bone0"), PE_OK);
    constants[0].m_keyType = &keyType(K::Translation);
    constants[0].m_interp = int32_t(Mode::Step);
    for (uint32_t i : {1u, 2u}) {
        // Index 3 - i gives the first of the pair index 2 and the second index 1, against their
        // order in the clip. The compiled targets must come out with index 1 first.
        ASSERT_EQ(constants[i].setDataMemberTarget(&getClassDescriptorFor<PAnimationChannel>(), nullptr, "m_keyCount", 3 - i),
                  PE_OK);
        constants[i].m_keyType = &keyType(K::CameraFov);
    }
    // Appended after the fixture's clip, which makes this the later of the two that set bone0's
    // translation.
    ASSERT_EQ(fixture.set->appendAnimation(second), PE_OK);
    ASSERT_EQ(fixture.set->compile(cluster), PE_OK);

    ASSERT_EQ(fixture.set->m_targets.getCount(), 5u);
    EXPECT_EQ(fixture.set->m_targets[0].getTargetIndex(), 0u);
    EXPECT_EQ(fixture.set->m_targets[3].getTargetIndex(), 1u);
    EXPECT_EQ(fixture.set->m_targets[4].getTargetIndex(), 2u);
    // The fixture's five slots and one fov slot for each of the two new targets. The constant
    // translation reuses bone0's slot.
    ASSERT_EQ(fixture.set->m_slotArrayIndices.getCount(), 7u);
    const int32_t bone0Translation = fixture.set->findSlotListIndex(&keyType(K::Translation), 0);
    ASSERT_GE(bone0Translation, 0);
    // The first clip asks for linear here, and the step mode of the second replaces it in the
    // shared slot.
    EXPECT_EQ(fixture.set->m_slotArrayIndices[uint32_t(bone0Translation)].m_interp, int32_t(Mode::Step));
    ASSERT_NE(second->m_binding, nullptr);
    EXPECT_EQ(second->m_binding->getConstantChannelMaps()[0].m_destSlotArrayIndex, bone0Translation);
    // The last constant has index 1 and therefore belongs to target 3, not 4.
    EXPECT_EQ(second->m_binding->getConstantChannelMaps()[2].m_destSlotArrayIndex,
              fixture.set->findSlotListIndex(&keyType(K::CameraFov), 3));

    // An empty set compiles to nothing.
    PAnimationSet empty;
    // Compiling without clips is a success, not an error, and leaves both arrays empty.
    EXPECT_EQ(empty.compile(cluster), PE_OK);
    EXPECT_EQ(empty.m_targets.getCount(), 0u);
    EXPECT_EQ(empty.m_slotArrayIndices.getCount(), 0u);
}

// A clip of constant channels on unnamed targets of the given indices and key data types.
PAnimationClip* clipOfUnnamedTargets(PCluster& cluster, std::initializer_list<std::pair<uint32_t, K>> targets)
{
    PAnimationClip* clip = createIn<PAnimationClip>(cluster);
    EXPECT_EQ(clip->setAnimationConstantChannelCount(uint32_t(targets.size())), PE_OK);
    uint32_t i = 0;
    for (const auto& [index, type] : targets) {
        PAnimationConstantChannel& channel = clip->m_constantChannels[i++];
        // The fields are written directly, without a setter, so the name stays null.
        channel.m_type = PE_ANIMATION_TARGET_DATA_MEMBER;
        channel.m_index = index;
        channel.m_keyType = &keyType(type);
    }
    return clip;
}

std::vector<int16_t> constantDestinations(const PAnimationClip& clip)
{
    std::vector<int16_t> destinations;
    // The clip must be bound. Constant maps keep the clip's order, so entry i belongs to constant
    // channel i.
    for (uint32_t i = 0; i < clip.getAnimationConstantChannelCount(); ++i)
        destinations.push_back(clip.m_binding->getConstantChannelMaps()[i].m_destSlotArrayIndex);
    return destinations;
}

TEST(SetCompilation, ChannelsFindTheirTargetsAlsoWhenTheLookupHasNoMemory)
{
    PCluster cluster;
    // Targets without names differ by index alone, so compiling copies no names.
    PAnimationClip* clip = clipOfUnnamedTargets(cluster, {{2, K::Translation}, {0, K::Scale}, {1, K::Translation}});
    // The set and the clip's binding are compiled once with memory available, so that the runs
    // below have a block to refresh.
    PAnimationSet set;
    ASSERT_EQ(set.appendAnimation(clip), PE_OK);
    ASSERT_EQ(set.compile(cluster), PE_OK);
    // Slots: translation of targets 1 and 2, then the scale of target 0.
    const std::vector<int16_t> expected{1, 2, 0};
    // In clip order: translation of target 2 is slot 1, the scale of target 0 is slot 2, and
    // translation of target 1 is slot 0.
    EXPECT_EQ(constantDestinations(*clip), expected);

    // Running dry at every allocation in turn, the lookup's included: either the compile fails or
    // the binding, refreshed in place, finds the same slots.
    for (int32_t allowed = 0; allowed < 12; ++allowed) {
        SCOPED_TRACE(allowed);
        PResult result;
        {
            // The limit ends with this block, so the checks and messages that follow can allocate
            // again.
            FailingAllocations failing(allowed);
            result = set.compile(cluster);
        }
        ASSERT_TRUE(result == PE_OK || result == PE_OUT_OF_MEMORY) << result;
        // Success under a shortage must not mean a poorer answer: if the lookup could not be
        // built, the slots found have to be the same as with it.
        if (result == PE_OK) {
            EXPECT_EQ(constantDestinations(*clip), expected);
        }
    }
}

TEST(SetCompilation, AnUnnamedTargetIsLookedUpAsUnNamedAndACollisionIsReported)
{
    PCluster cluster;
    PAnimationClip* clip = clipOfUnnamedTargets(cluster, {{0, K::Translation}, {0, K::Translation}, {0, K::Scale}});
    // The second and third name the target the first has no name for.
    clip->m_constantChannels[1].m_name.set("Un-named");
    // The second and third channels now agree in type, name and index, so they share one target.
    clip->m_constantChannels[2].m_name.set("Un-named");
    PAnimationSet set;
    ASSERT_EQ(set.appendAnimation(clip), PE_OK);
    // Installed just before compiling, so the captured lines come from the compile alone.
    CapturingSink sink;
    ASSERT_EQ(set.compile(cluster), PE_OK);

    // Two targets, the nameless one first, with slots translation, translation, scale.
    ASSERT_EQ(set.m_targets.getCount(), 2u);
    EXPECT_EQ(set.m_targets[0].getTargetName(), nullptr);
    // The nameless target has a translation slot only, while the named one has a translation and a
    // scale slot. Targets are kept apart here even though the lookup confuses them.
    ASSERT_EQ(set.m_slotArrayIndices.getCount(), 3u);
    // Two channels name the colliding target, but the report comes once, for the target.
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].channel, 3);
    EXPECT_EQ(sink.m_lines[0].text, "Hash collision inserting animation set target lookup entry for animation target "
                                    "with name 'Un-named'\n");
    // The named target is not in the lookup: its channels find the nameless target, whose
    // translation slot they take; it has no scale slot.
    EXPECT_EQ(constantDestinations(*clip), (std::vector<int16_t>{0, 0, -1}));
}

} // namespace
