/*
 * Checks how a single blend tree leaf finds its clips, keeps its time and hands its record to a
 * caller's list. A test fills a clip library and names the node's clip, then binds it, which gives
 * the node its clip and time controller; start and advanceClock come after that. advanceClock
 * moves a clock that the nodes share, so a time is measured from the node's last start. Lists are
 * built by pushing at the head, with the node owning the record it links in.
 */
#include <gtest/gtest.h>

#include "engine/animation/PAnimationEventList.h"
#include "game/animation/BTAnimationNode.h"
#include "game/animation/tests/BlendTreeFixtures.h"

using namespace Vornak::Animation;
using namespace Vornak::Animation::Testing;
using Plinth::PAnimation::PAnimationClip;
using Plinth::PAnimation::PTimeController;

namespace {

float clipTime(const BTAnimationNode& node) { return node.mBlendableClip.mTimeController->getTime(); }

TEST(BTAnimationNodeBind, FindsItsClipAndTheMirroredOneByExactName)
{
    ClipLibrary clips{{"walk", 0.5f, 2.0f, true}, {"walk_m", 0, 1}, {"run", 0, 1}, {"run_mid", 0, 1}};
    clips.addUntimed("pose");
    const struct {
        const char* name;
        Plinth::PResult result;
        const char* mirrored;
    } cases[] = {
        {"walk", Plinth::PE_OK, "walk_m"},
        {"run", Plinth::PE_OK, nullptr},  // "run_mid" is no mirror of "run"
        {"wal", Plinth::PE_NOT_FOUND, nullptr},
        {"", Plinth::PE_NOT_FOUND, nullptr},
        {"pose", Plinth::PE_INSUFFICIENT_INFORMATION, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BTAnimationNode node;
        node.setAnimationName(c.name);
        EXPECT_EQ(node.bind(&clips.mSet, nullptr), c.result);
        // Only a name that is not found has to leave the clip null; for the untimed "pose" just
        // the result and the missing mirror are checked.
        if (c.result == Plinth::PE_NOT_FOUND) {
            EXPECT_EQ(node.mBlendableClip.mAnimationClip, nullptr);
        }
        EXPECT_EQ(node.mMirroredClip, c.mirrored ? clips.find(c.mirrored) : nullptr);
    }

    BTAnimationNode walk;
    walk.setAnimationName("walk");
    ASSERT_EQ(walk.bind(&clips.mSet, nullptr), Plinth::PE_OK);
    EXPECT_EQ(walk.mBlendableClip.mAnimationClip, clips.find("walk"));
    EXPECT_FLOAT_EQ(walk.mBlendableClip.mAnimationClipStartTime_s, 0.5f);
    // The clip's keys run from 0.5 to 2, so its length is 2 - 0.5 = 1.5 and not its last key time.
    EXPECT_FLOAT_EQ(walk.mBlendableClip.mAnimationClipLength_s, 1.5f);
    EXPECT_TRUE(clips.find("walk_m")->m_isRebased) << "the mirror plays as its clip does";
    EXPECT_EQ(walk.mBlendableClip.mTimeController, &walk.mBlendableClip.mTimeScaleOffsetController);

    BTAnimationNode noSet;
    noSet.setAnimationName("walk");
    // A missing set gives the same result as an unknown name.
    EXPECT_EQ(noSet.bind(nullptr, nullptr), Plinth::PE_NOT_FOUND);
}

TEST(BTAnimationNodeMirror, SwitchesOnlyWhenTheSetHasTheMirroredClip)
{
    ClipLibrary clips{{"walk", 0, 1}, {"walk_m", 0, 1}, {"idle", 0, 1}};
    BTAnimationNode walk, idle;
    walk.setAnimationName("walk");
    idle.setAnimationName("idle");
    ASSERT_EQ(walk.bind(&clips.mSet, nullptr), Plinth::PE_OK);
    ASSERT_EQ(idle.bind(&clips.mSet, nullptr), Plinth::PE_OK);

    walk.setMirrored(true, nullptr, &clips.mSet);
    // The library has no "idle_m", so the request must change neither the clip nor the mirrored
    // flag.
    idle.setMirrored(true, nullptr, &clips.mSet);
    EXPECT_EQ(walk.mBlendableClip.mAnimationClip, clips.find("walk_m"));
    EXPECT_TRUE(walk.mBlendableClip.mMirrored);
    EXPECT_EQ(idle.mBlendableClip.mAnimationClip, clips.find("idle"));
    EXPECT_FALSE(idle.mBlendableClip.mMirrored);

    walk.setMirrored(false, nullptr, &clips.mSet);
    EXPECT_EQ(walk.mBlendableClip.mAnimationClip, clips.find("walk"));
    EXPECT_FALSE(walk.mBlendableClip.mMirrored);
}

TEST(BTAnimationNodeClock, AStartPlacesTheClipAtThatFractionOfItsCycle)
{
    ClipLibrary clips{{"throw", 1.0f, 3.0f}, {"loop0", 0.0f, 2.0f}, {"loop1", 1.0f, 3.0f}};
    // A start places the clip at first key + phase * length: "throw" at 0.25 is 1 + 0.25 * 2 =
    // 1.5. "loop1" starts at 2 and 1.5 s later stands at 3.5, past its last key 3, so one length
    // of 2 is taken off and 1.5 remains.
    const struct {
        const char* name;
        bool looping;
        float phase;
        float advance;
        float expected;
    } cases[] = {
        {"throw", false, 0.25f, 0.0f, 1.5f},
        {"throw", false, 0.25f, 2.0f, 3.5f},  // played once, the clock runs on past the end
        {"loop0", true, 0.25f, 0.0f, 0.5f},
        {"loop0", true, 0.25f, 2.0f, 0.5f},
        {"loop1", true, 0.5f, 0.0f, 2.0f},
        {"loop1", true, 0.5f, 1.5f, 1.5f},  // wraps into [first key, last key)
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " +" << c.advance);
        BTAnimationNode node;
        node.setAnimationName(c.name);
        node.mIsLooping = c.looping;
        ASSERT_EQ(node.bind(&clips.mSet, nullptr), Plinth::PE_OK);
        node.start(c.phase);
        advanceClock(c.advance);
        EXPECT_NEAR(clipTime(node), c.expected, 1e-4f);
    }
}

TEST(BTAnimationNodeClock, PhasesAreClampedFractionsOfTheCycle)
{
    ClipLibrary clips{{"swing", 1.0f, 3.0f}};
    BTAnimationNode node;
    node.setAnimationName("swing");
    ASSERT_EQ(node.bind(&clips.mSet, nullptr), Plinth::PE_OK);
    // A phase of 1 stays 1 instead of wrapping to 0, and a negative one becomes 0.
    const float cases[][2] = {{0.5f, 0.5f}, {1.0f, 1.0f}, {-0.25f, 0.0f}};
    for (const auto& c : cases) {
        node.start(c[0]);
        PlaybackPhase* list = nullptr;
        node.collectPlaybackPhases(list);
        ASSERT_EQ(list, &node.mPlaybackPhase);
        EXPECT_FLOAT_EQ(list->mClipLength_s, 2.0f);
        EXPECT_NEAR(list->mPhase01, c[1], 1e-5f);
    }
    node.start(0.5f);
    // Half of 2 s plus 5 s is 6 s into the clip, a phase of 3 before clamping.
    advanceClock(5.0f);
    PlaybackPhase* list = nullptr;
    node.collectPlaybackPhases(list);
    EXPECT_FLOAT_EQ(list->mPhase01, 1.0f);
}

TEST(BTAnimationNodeClock, OnlyAStartFromTheBeginningFreesTheSlot)
{
    ClipLibrary clips{{"walk", 0, 1}};
    BTAnimationNode node;
    node.setAnimationName("walk");
    ASSERT_EQ(node.bind(&clips.mSet, nullptr), Plinth::PE_OK);
    // A start counts as one from the beginning when its phase is close to 0 on either side:
    // 0.00005 and -0.00005 free the slot, while 0.001 keeps slot 4.
    const struct {
        float phase;
        uint32_t slot;
    } cases[] = {{0.5f, 4}, {0.00005f, 0}, {-0.00005f, 0}, {0.001f, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phase);
        // Set again for each case, because an earlier start may have cleared it.
        node.mBlendableClip.mSlot = 4;
        node.start(c.phase);
        EXPECT_EQ(node.mBlendableClip.mSlot, c.slot);
    }
}

TEST(BTAnimationNodeUpdate, PushesItsRecordWithItsWeightRateAndEvents)
{
    ClipLibrary clips{{"walk", 0, 1}, {"run", 0, 1}};
    Plinth::PAnimation::PAnimationEventList events;
    BTAnimationNode walk, run;
    walk.setAnimationName("walk");
    run.setAnimationName("run");
    ASSERT_EQ(walk.bind(&clips.mSet, nullptr), Plinth::PE_OK);
    ASSERT_EQ(run.bind(&clips.mSet, nullptr), Plinth::PE_OK);
    walk.mWeight01 = 0.3f;
    walk.mTimeScaleFactor = 1.7f;
    walk.mEventList = &events;
    // Differs from the node's own weight, so the 0.3 seen below must have been copied by update.
    walk.mBlendableClip.mWeight01 = 0.0f;

    BTBlendableClip* list = nullptr;
    // Updated first, run ends up behind walk, since each update puts its record at the head.
    run.update(0.1f, list);
    walk.update(0.1f, list);
    ASSERT_EQ(list, &walk.mBlendableClip);
    EXPECT_EQ(list->m_next, &run.mBlendableClip);
    EXPECT_FLOAT_EQ(list->mWeight01, 0.3f);
    EXPECT_FLOAT_EQ(list->mTimeScale, 1.7f);
    EXPECT_EQ(list->mEventList, &events);
}

TEST(BTAnimationNodeUpdate, AClipPlayedOnceReportsItsEndOncePerStart)
{
    ClipLibrary clips{{"throw", 0.0f, 1.0f}, {"loop", 0.0f, 1.0f}};
    FinishProbe parent;
    BTAnimationNode once, loop;
    once.setAnimationName("throw");
    loop.setAnimationName("loop");
    loop.mIsLooping = true;
    for (BTAnimationNode* node : {&once, &loop}) {
        node->mParent = &parent;
        ASSERT_EQ(node->bind(&clips.mSet, nullptr), Plinth::PE_OK);
    }
    // Never started: nothing to report, however far the clock is.
    advanceClock(2.0f);
    BTBlendableClip* unstarted = nullptr;
    once.update(2.0f, unstarted);
    EXPECT_TRUE(parent.mNotices.empty());

    // Starting arms the notice; the update before it found the clock past the end and reported
    // nothing.
    once.start(0.0f);
    loop.start(0.0f);

    // Each step: clock advance, then the notices the parent holds after the update.
    const struct {
        float advance;
        size_t notices;
    } steps[] = {{0.5f, 0}, {0.4997f, 0}, {0.00025f, 1}, {0.5f, 1}};
    // The clip times reached are 0.5, 0.9997, 0.99995 and 1.49995. The third is still short of the
    // end at 1 but close enough to count as finished, and the fourth must not report again.
    for (const auto& step : steps) {
        SCOPED_TRACE(clipTime(once));
        advanceClock(step.advance);
        BTBlendableClip* list = nullptr;
        once.update(step.advance, list);
        // The looping node has the same parent, so a notice from it would raise the count and fail
        // the step.
        loop.update(step.advance, list);
        EXPECT_EQ(parent.mNotices.size(), step.notices);
    }
    EXPECT_EQ(parent.mNotices, std::vector<bool>{false});

    // A new start arms the notice again, and this time the clock lands on the end itself.
    once.start(0.0f);
    advanceClock(1.0f);
    BTBlendableClip* list = nullptr;
    once.update(1.0f, list);
    EXPECT_EQ(parent.mNotices.size(), 2u);
}

TEST(BTAnimationNodeCollect, ListsItsRecordOnceWithItsEvents)
{
    ClipLibrary clips{{"walk", 0, 1}};
    Plinth::PAnimation::PAnimationEventList events;
    BTAnimationNode walk;
    walk.setAnimationName("walk");
    walk.mEventList = &events;
    ASSERT_EQ(walk.bind(&clips.mSet, nullptr), Plinth::PE_OK);

    BTBlendableClip other;
    BTBlendableClip* list = &other;
    walk.collectClips(list);
    // The second call must find the record already listed. Pushing it again would make its m_next
    // point to itself, which loses `other` and leaves a list without an end.
    walk.collectClips(list);
    ASSERT_EQ(list, &walk.mBlendableClip);
    EXPECT_EQ(list->m_next, &other);
    EXPECT_EQ(list->mEventList, &events);
}

} // namespace
