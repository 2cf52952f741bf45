// Clips and sets: channel edits and what they do to the binding, time ranges, clips found by name,
// and a set of clips saved and loaded with the engine's cluster writer and reader.
#include <gtest/gtest.h>

#include <string>

#include "engine/animation/PAnimationClip.h"
#include "engine/animation/PAnimationSet.h"
#include "engine/testsupport/AnimationFixtures.h"

using namespace Plinth;
using namespace Plinth::PAnimation;
using namespace Plinth::PAnimation::Testing;
using Plinth::Testing::saveToBytes;

namespace {

// Stands for a compiled binding: clips only carry and drop the pointer.
PAnimationClipBinding* fakeBinding()
{
    // Static storage gives the same address on every call, which lets the tests compare a clip's
    // binding against a fresh call. Nothing is ever constructed here, so the pointer must not be
    // dereferenced.
    static uint64_t storage[2];
    return reinterpret_cast<PAnimationClipBinding*>(storage);
}

TEST(Clip, RemovingOrResizingChannelsDropsTheBindingReplacingOneKeepsIt)
{
    PAnimationChannel a, b, c;
    PAnimationClip clip;
    ASSERT_EQ(clip.setAnimationChannelCount(3), PE_OK);
    ASSERT_EQ(clip.setAnimationChannel(0, &a), PE_OK);
    ASSERT_EQ(clip.setAnimationChannel(1, &b), PE_OK);
    ASSERT_EQ(clip.setAnimationChannel(2, &c), PE_OK);
    // Set only after the channels are in place, because changing the channel count would clear it
    // again. The two out-of-range calls that follow must fail without touching it.
    clip.m_binding = fakeBinding();
    EXPECT_EQ(clip.setAnimationChannel(3, &a), PE_OUT_OF_RANGE);
    EXPECT_EQ(clip.removeAnimationChannel(3), PE_OUT_OF_RANGE);
    EXPECT_EQ(clip.m_binding, fakeBinding());

    // The last channel takes the removed one's place.
    ASSERT_EQ(clip.removeAnimationChannel(0), PE_OK);
    EXPECT_EQ(clip.m_binding, nullptr);
    // Channels a, b, c become c, b: only the last channel changes its index, so an index kept for
    // it from before the removal is stale.
    ASSERT_EQ(clip.getAnimationChannelCount(), 2u);
    EXPECT_EQ(clip.getAnimationChannel(0), &c);
    EXPECT_EQ(clip.getAnimationChannel(1), &b);
    EXPECT_EQ(clip.getAnimationChannel(2), nullptr);

    // Resizing drops the binding even to the same count; new channels are null.
    clip.m_binding = fakeBinding();
    ASSERT_EQ(clip.setAnimationChannelCount(2), PE_OK);
    EXPECT_EQ(clip.m_binding, nullptr);
    EXPECT_EQ(clip.getAnimationChannel(1), &b);
    ASSERT_EQ(clip.setAnimationChannelCount(4), PE_OK);
    EXPECT_EQ(clip.getAnimationChannel(3), nullptr);

    ASSERT_EQ(clip.setAnimationConstantChannelCount(1), PE_OK);
    // Constant channels are held by value, so a new one is an element with a null key type, where
    // a new keyed channel is a null pointer. An index past the end gives null for both kinds.
    EXPECT_EQ(clip.getAnimationConstantChannel(0)->m_keyType, nullptr);
    EXPECT_EQ(clip.getAnimationConstantChannel(1), nullptr);
    clip.m_binding = fakeBinding();
    // Removing a constant channel drops the binding just as removing a keyed one does.
    ASSERT_EQ(clip.removeAnimationConstantChannel(0), PE_OK);
    EXPECT_EQ(clip.getAnimationConstantChannelCount(), 0u);
    EXPECT_EQ(clip.m_binding, nullptr);
    EXPECT_EQ(clip.removeAnimationConstantChannel(0), PE_OUT_OF_RANGE);
}

TEST(Clip, CopiesShareChannelsAndBindingButDropTheirOwn)
{
    PAnimationChannel a, b;
    PAnimationClip clip;
    clip.setName("Run");
    ASSERT_EQ(clip.setAnimationChannelCount(2), PE_OK);
    clip.setAnimationChannel(0, &a);
    clip.setAnimationChannel(1, &b);
    ASSERT_EQ(clip.setAnimationConstantChannelCount(1), PE_OK);
    clip.m_constantChannels[0].m_value[0] = 2.0f;
    clip.m_binding = fakeBinding();
    clip.m_isRebased = true;

    // The copy gets its own array of channel pointers, its own constant channels and its own name,
    // while the keyed channels and the binding are the same objects in both clips.
    PAnimationClip copy = clip;
    EXPECT_EQ(copy.getAnimationChannel(1), &b);
    EXPECT_EQ(copy.m_binding, fakeBinding());
    EXPECT_TRUE(copy.m_isRebased);
    EXPECT_NE(copy.getAnimationConstantChannel(0), clip.getAnimationConstantChannel(0));
    EXPECT_EQ(copy.getAnimationConstantChannel(0)->m_value[0], 2.0f);
    clip.setName("Walk");
    EXPECT_STREQ(copy.getName().getText(), "Run");

    ASSERT_EQ(copy.removeAnimationChannel(0), PE_OK);
    // Dropping clears only this clip's pointer. The original goes on using the shared binding and
    // still has both its channels.
    EXPECT_EQ(copy.m_binding, nullptr);
    EXPECT_EQ(clip.m_binding, fakeBinding());
    EXPECT_EQ(clip.getAnimationChannel(0), &a);

    clip.purgeBinding(nullptr);
    EXPECT_EQ(clip.m_binding, nullptr);
}

TEST(Clip, TimeRangesMergeKeyedChannelsWithASetConstantRange)
{
    PAnimationChannelTimes early, late;
    fillTimes(early, {-1.0f, 1.0f});
    fillTimes(late, {0.0f, 2.0f});
    PAnimationChannel fromEarly, fromLate, untimed;
    fillChannel(fromEarly, K::CameraFov, &early, {1, 2});
    fillChannel(fromLate, K::CameraFov, &late, {1, 2});

    struct Case {
        const char* name;
        std::vector<PAnimationChannel*> channels;
        float constantStart;
        float constantEnd;
        PResult result;
        float start;
        float end;
    };
    // An end before the start, as in 1 and -1, means that no constant range is set. Merging takes
    // the smallest start and largest end: [0, 2] and [-1, 1] give [-1, 2], and adding [0.5, 3]
    // gives [-1, 3]. In the last case the failure comes before the constant range is merged, so
    // the end stays 2 and not 3.
    const Case cases[] = {
        {"new clip", {}, 1.0f, -1.0f, PE_INSUFFICIENT_INFORMATION, 0.0f, 0.0f},
        {"constant only", {}, 0.5f, 3.0f, PE_OK, 0.5f, 3.0f},
        {"keyed only", {&fromLate, &fromEarly}, 1.0f, -1.0f, PE_OK, -1.0f, 2.0f},
        {"both", {&fromLate, &fromEarly}, 0.5f, 3.0f, PE_OK, -1.0f, 3.0f},
        // The ranges of the channels before the one without times stay written.
        {"no key times", {&fromLate, &untimed}, 0.5f, 3.0f, PE_INSUFFICIENT_INFORMATION, 0.0f, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PAnimationClip clip;
        // Written directly to the fields, since setConstantChannelTimeRange refuses an end before
        // the start.
        clip.m_constantChannelStartTime = c.constantStart;
        clip.m_constantChannelEndTime = c.constantEnd;
        ASSERT_EQ(clip.setAnimationChannelCount(uint32_t(c.channels.size())), PE_OK);
        for (uint32_t i = 0; i < c.channels.size(); ++i)
            clip.setAnimationChannel(i, c.channels[i]);
        float start = 0.0f;
        float end = 0.0f;
        EXPECT_EQ(clip.getTimeRange(start, end), c.result);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(end, c.end);
        // The duration follows whatever range was written, even when getTimeRange reports an
        // error: the case without key times still gives 2.
        EXPECT_EQ(clip.getDuration(), c.end - c.start);
    }

    PAnimationClip clip;
    float start = 0.0f;
    float end = 0.0f;
    EXPECT_EQ(clip.getConstantChannelTimeRange(start, end), PE_NOT_INITIALISED);
    EXPECT_EQ(clip.setConstantChannelTimeRange(2.0f, 1.0f), PE_OUT_OF_RANGE);
    // Equal start and end are accepted, so a range of zero length is valid and differs from one
    // never set.
    ASSERT_EQ(clip.setConstantChannelTimeRange(1.0f, 1.0f), PE_OK);
    ASSERT_EQ(clip.getConstantChannelTimeRange(start, end), PE_OK);
    EXPECT_EQ(start, 1.0f);
}

TEST(Set, FindsClipsByExactNameBeforeSubstringInSetOrder)
{
    // The set hands back these same objects, so they are declared before it and outlive it.
    PAnimationClip idleA, idle, unnamed, run;
    idleA.setName("IdleA");
    idle.setName("Idle");
    run.setName("Run");
    PAnimationSet set;
    EXPECT_EQ(set.appendAnimation(nullptr), PE_NULL_POINTER);
    EXPECT_EQ(set.getAnimationClipCount(), 0u);
    for (PAnimationClip* clip : {&unnamed, &idleA, &idle, &run})
        ASSERT_EQ(set.appendAnimation(clip), PE_OK);

    // IdleA stands earlier and contains "Idle", yet the exact match wins. "dle" matches no whole
    // name, so the first clip containing it is returned, which is IdleA. Matching is
    // case-sensitive, and the unnamed clip at the front does not get in the way.
    EXPECT_EQ(set.findAnimationClip("Idle"), &idle);
    EXPECT_EQ(set.findAnimationClip("dle"), &idleA);
    EXPECT_EQ(set.findAnimationClip("un"), &run);
    EXPECT_EQ(set.findAnimationClip("idle"), nullptr);
    EXPECT_EQ(set.findAnimationClip(nullptr), nullptr);

    EXPECT_EQ(set.getAnimationClip(4), nullptr);
    EXPECT_EQ(set.indexOfAnimationClip(&idle), 2);
    // The second argument is where the search starts: idleA stands at 1, before 2, and is not
    // found.
    EXPECT_EQ(set.indexOfAnimationClip(&idleA, 2), -1);
    EXPECT_EQ(set.setAnimationClip(4, &idle), PE_OUT_OF_RANGE);
    EXPECT_EQ(set.setAnimationClip(0, nullptr), PE_NULL_POINTER);

    // Removal moves the last clip into the gap.
    ASSERT_EQ(set.removeAnimationClip(&unnamed), PE_OK);
    EXPECT_EQ(set.removeAnimationClip(&unnamed), PE_NOT_FOUND);
    EXPECT_EQ(set.containsAnimationClip(&unnamed), nullptr);
    EXPECT_EQ(set.getAnimationClip(0), &run);
    EXPECT_EQ(set.getAnimationClipCount(), 3u);
    // Down to one clip, held in place.
    ASSERT_EQ(set.removeAnimationClip(&idle), PE_OK);
    // Idle was last and left no gap; removing run now moves idleA from index 1 to 0.
    ASSERT_EQ(set.removeAnimationClip(&run), PE_OK);
    EXPECT_EQ(set.getAnimationClip(0), &idleA);
    EXPECT_EQ(set.containsAnimationClip(&idleA), &idleA);
}

TEST(Set, SlotsAreFoundByKeyDataTypeAndTarget)
{
    PAnimationSet set;
    EXPECT_EQ(set.findSlotListIndex(&keyType(K::Rotation), 0), -1);
    ASSERT_EQ(set.m_slotArrayIndices.resize(3), PE_OK);
    set.m_slotArrayIndices[0] = PAnimationSlotListIndex(&keyType(K::Translation), 0, 0);
    set.m_slotArrayIndices[1] = PAnimationSlotListIndex(&keyType(K::Rotation), 1, 1);
    // This entry shares target 1 with the one before it. The searches for that target below return
    // 1, the lower index.
    set.m_slotArrayIndices[2] = PAnimationSlotListIndex(nullptr, 0, 1);
    EXPECT_EQ(set.findSlotListIndex(&keyType(K::Rotation), 1), 1);
    // The key type alone is not enough: Rotation is in the list, but with target 1.
    EXPECT_EQ(set.findSlotListIndex(&keyType(K::Rotation), 0), -1);
    // A missing key data type counts as the first one.
    EXPECT_EQ(set.findSlotListIndex(nullptr, 1), 1);
    EXPECT_EQ(set.findSlotListIndex(&keyType(K::Translation), 0), 0);
}

TEST(SetClusters, ASetLoadsWithItsClipsChannelsAndNames)
{
    std::string bytes;
    {
        // The writing cluster lives only in this block, so it is gone before loading starts and
        // the loaded objects cannot lean on the originals.
        PCluster cluster;
        auto* times = createIn<PAnimationChannelTimes>(cluster);
        fillTimes(*times, {0.0f, 2.0f});
        auto* channel = createIn<PAnimationChannel>(cluster);
        fillChannel(*channel, K::Translation, times, {0, 0, 0, 0, 2, 4, 6, 0});
        // Both clips come from one allocation, and IdleA is left without channels, so an empty
        // clip makes the round trip too.
        auto* clips = createIn<PAnimationClip>(cluster, 2);
        clips[0].setName("IdleA");
        clips[1].setName("Idle");
        ASSERT_EQ(clips[1].setAnimationChannelCount(1), PE_OK);
        clips[1].setAnimationChannel(0, channel);
        ASSERT_EQ(clips[1].setAnimationConstantChannelCount(1), PE_OK);
        clips[1].m_constantChannels[0].m_keyType = &keyType(K::CameraFov);
        clips[1].m_constantChannels[0].m_value[0] = 45.0f;
        // This range reaches below the keyed range of 0 to 2, so the merged range after loading
        // shows that both parts were saved.
        ASSERT_EQ(clips[1].setConstantChannelTimeRange(-1.0f, 1.0f), PE_OK);
        auto* set = createIn<PAnimationSet>(cluster);
        ASSERT_EQ(set->appendAnimation(&clips[0]), PE_OK);
        ASSERT_EQ(set->appendAnimation(&clips[1]), PE_OK);
        bytes = saveToBytes(cluster);
    }

    PCluster cluster;
    ASSERT_EQ(loadCluster(bytes, cluster), PE_OK);
    ASSERT_EQ(objectsOf<PAnimationSet>(cluster).size(), 1u);
    const PAnimationSet* set = objectsOf<PAnimationSet>(cluster)[0];
    ASSERT_EQ(set->getAnimationClipCount(), 2u);
    const PAnimationClip* idle = set->findAnimationClip("Idle");
    ASSERT_NE(idle, nullptr);
    // A substring search returning clip 0 shows that the names and the order of the clips were
    // both kept.
    EXPECT_EQ(set->findAnimationClip("dle"), set->getAnimationClip(0));
    // Keyed times 0 to 2 merged with the constant range -1 to 1 give -1 to 2, hence 3.
    EXPECT_EQ(idle->getDuration(), 3.0f);
    ASSERT_EQ(idle->getAnimationConstantChannelCount(), 1u);
    // Compared by address: the loaded channel must refer to the very key type object this program
    // uses, not to a loaded copy.
    EXPECT_EQ(idle->getAnimationConstantChannel(0)->m_keyType, &keyType(K::CameraFov));
    EXPECT_EQ(idle->getAnimationConstantChannel(0)->m_value[0], 45.0f);
    float value[4];
    // Evaluating needs the channel, its values and its times all linked up again. Time 0.5 is a
    // quarter of the way from 0 to 2, and a quarter of 6 is 1.5 in the third lane.
    ASSERT_EQ(idle->getAnimationChannel(0)->evaluate(0.5f, value), PE_OK);
    EXPECT_EQ(value[2], 1.5f);
}

} // namespace
