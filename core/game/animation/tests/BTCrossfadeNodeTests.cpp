/*
 * Checks how the two crossfade nodes mix a base and a goal node into one linked list of clip
 * records. A test wires the fixture's bound leaves into a fade, sets the amount through the fade's
 * param, then updates it and reads weights and rates from the list, or starts it and reads the
 * playback phases. Leaves keep their phase between calls, so tests start them at known phases
 * first and can then tell which side a fade restarted. The plain fade is covered first, then the
 * synched one, which also matches cycle lengths and needs clips on both sides.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testsupport/CapturingSink.h"
#include "game/animation/BTAnimationNode.h"
#include "game/animation/BTCrossfadeNode.h"
#include "game/animation/tests/BlendTreeFixtures.h"

using namespace Vornak::Animation;
using namespace Vornak::Animation::Testing;

namespace {

using Names = std::vector<std::string>;

class CrossfadeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The first element spells out std::pair because the list's type is deduced from it; the
        // bare braces after it then convert to that type.
        for (auto [node, name] : {std::pair{&mWalk, "walk"}, {&mRun, "run"}, {&mStep, "step"}}) {
            node->setAnimationName(name);
            node->mIsLooping = true;
            // The name has to be set first, since bind looks it up in the clip set. A fatal
            // failure here keeps the test body from running on unbound leaves.
            ASSERT_EQ(node->bind(&mClips.mSet, nullptr), Plinth::PE_OK);
        }
    }

    // The node's list after one update: weight and rate of each record, by name.
    static BTBlendableClip* evaluate(BTNode& node)
    {
        // Starts as null because nodes push their records onto the list they are given.
        BTBlendableClip* list = nullptr;
        node.update(1.0f / 30.0f, list);
        return list;
    }

    // Walk lasts 1 s and run 0.5 s; the expected rates of the synched tests depend on that ratio.
    // The flag on step makes it the clip that the list keeps behind the others. Declared before
    // the leaves, so it is destroyed after them.
    ClipLibrary mClips{{"walk", 0.0f, 1.0f}, {"run", 0.0f, 0.5f}, {"step", 0.0f, 0.5f, true}};
    BTAnimationNode mWalk, mRun, mStep;
};

TEST_F(CrossfadeTest, ANewNodeHasItsOwnIdAndAParamOnItsValue)
{
    BTCrossfadeNode fade;
    EXPECT_EQ(fade.mUserID, -99);
    fade.mCrossFadeParam.set(7.0f);
    EXPECT_EQ(fade.mCrossFadeValue, 7.0f);
    BTSynchedCrossfadeNode synched;
    EXPECT_EQ(synched.mUserID, -1);
    synched.mCrossFadeParam.set(-3.0f);
    EXPECT_EQ(synched.mCrossFadeAmount, -3.0f);
}

TEST_F(CrossfadeTest, TheValueIsClampedIntoBaseAndGoalWeights)
{
    const struct {
        float value;
        float base;
        float goal;
    } cases[] = {{0.25f, 0.75f, 0.25f}, {1.3f, 0.0f, 1.0f}, {-0.2f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};
    BTCrossfadeNode fade;
    fade.mBaseNode = &mWalk;
    fade.mGoalNode = &mRun;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        fade.mCrossFadeParam.set(c.value);
        BTBlendableClip* list = evaluate(fade);
        EXPECT_EQ(clipNames(list), (Names{"run", "walk"}));
        EXPECT_FLOAT_EQ(findRecord(list, "walk")->mWeight01, c.base);
        EXPECT_FLOAT_EQ(findRecord(list, "run")->mWeight01, c.goal);
    }
}

// The shared node gets the base's weight, 1 - 0.3 = 0.7, and a single record instead of two that
// would add up to 1.
TEST_F(CrossfadeTest, ANodeThatIsBothBaseAndGoalPlaysOnceAsTheBase)
{
    BTCrossfadeNode fade;
    fade.mBaseNode = &mWalk;
    fade.mGoalNode = &mWalk;
    fade.mCrossFadeParam.set(0.3f);
    BTBlendableClip* list = evaluate(fade);
    EXPECT_EQ(clipNames(list), (Names{"walk"}));
    EXPECT_FLOAT_EQ(list->mWeight01, 0.7f);
}

TEST_F(CrossfadeTest, RebasedClipsFollowTheOthersWhicheverSideTheyComeFrom)
{
    BTCrossfadeNode fade;
    fade.mCrossFadeParam.set(0.5f);
    fade.mBaseNode = &mStep;
    fade.mGoalNode = &mWalk;
    // Pushing the goal in front of the base would give this order anyway; the swapped case below
    // is the one that shows step being placed behind walk.
    EXPECT_EQ(clipNames(evaluate(fade)), (Names{"walk", "step"}));
    fade.mBaseNode = &mWalk;
    fade.mGoalNode = &mStep;
    EXPECT_EQ(clipNames(evaluate(fade)), (Names{"walk", "step"}));
}

TEST_F(CrossfadeTest, AStartRestartsOnlyTheGoal)
{
    BTCrossfadeNode fade;
    fade.mBaseNode = &mWalk;
    fade.mGoalNode = &mRun;
    // Both sides begin at 0.5, so a restart shows as a changed phase.
    mWalk.start(0.5f);
    mRun.start(0.5f);
    fade.mTimeOffset_s = 0.5f;
    // The fade adds its own offset to the requested phase: the goal starts at 0.25 + 0.5 = 0.75,
    // while the base stays at 0.5.
    fade.start(0.25f);
    PlaybackPhase* phases = nullptr;
    fade.collectPlaybackPhases(phases);
    ASSERT_EQ(phases, &mRun.mPlaybackPhase) << "base first, goal pushed last";
    EXPECT_NEAR(phases->mPhase01, 0.75f, 1e-4f);
    EXPECT_NEAR(phases->m_next->mPhase01, 0.5f, 1e-4f);
}

TEST_F(CrossfadeTest, OperationsGoToBaseThenGoalAndStopAtTheFirstFailure)
{
    ClipLibrary other{{"walk", 0, 1}, {"walk_m", 0, 1}};
    BTAnimationNode missing;
    missing.setAnimationName("missing");
    BTCrossfadeNode fade;
    // The base is still null here: bind and mirroring skip the empty side and reach the goal.
    fade.mGoalNode = &mWalk;
    EXPECT_EQ(fade.bind(&other.mSet, nullptr), Plinth::PE_OK);
    fade.setMirrored(true, nullptr, &other.mSet);
    EXPECT_EQ(mWalk.mBlendableClip.mAnimationClip, other.find("walk_m"));

    fade.mBaseNode = &missing;
    // Cleared as a marker: a bind that reached the goal would fill it again.
    mWalk.mNormalClip = nullptr;
    EXPECT_EQ(fade.bind(&other.mSet, nullptr), Plinth::PE_NOT_FOUND);
    EXPECT_EQ(mWalk.mNormalClip, nullptr) << "the goal is not bound after the base failed";

    BTBlendableClip* list = nullptr;
    fade.mBaseNode = &mRun;
    fade.collectClips(list);
    // Walk still holds its mirrored clip, as the failed bind left it alone.
    EXPECT_EQ(clipNames(list), (Names{"walk_m", "run"}));
}

// Each side runs at its own length divided by the blended length, so both cycles end together. At
// amount 0 the blend is 1 s long: walk runs at 1 and run at 0.5. At amount 1 it is 0.5 s: walk
// runs at 2 and run at 1. An amount of 1.5 acts as 1. The node's factor of 2 then multiplies both
// rates.
TEST_F(CrossfadeTest, SynchedCyclesMeetInTheBlendedLength)
{
    BTSynchedCrossfadeNode synched;
    synched.mBaseNode = &mWalk;
    synched.mGoalNode = &mRun;
    synched.mTimeScaleFactor = 2.0f;
    mWalk.start(0.0f);
    // Starting the node is what measures the two lengths.
    synched.start(0.0f);
    ASSERT_FLOAT_EQ(synched.mBaseLength_s, 1.0f);
    ASSERT_FLOAT_EQ(synched.mGoalLength_s, 0.5f);

    const struct {
        float amount;
        float baseWeight;
        float baseRate;
        float goalRate;
    } cases[] = {
        {0.5f, 0.5f, 1.0f / 0.75f, 0.5f / 0.75f},  // both cycles take 0.75 s
        {0.0f, 1.0f, 1.0f, 0.5f},
        {1.0f, 0.0f, 2.0f, 1.0f},
        {1.5f, 0.0f, 2.0f, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        synched.mCrossFadeParam.set(c.amount);
        BTBlendableClip* list = evaluate(synched);
        EXPECT_EQ(clipNames(list), (Names{"run", "walk"}));
        EXPECT_FLOAT_EQ(findRecord(list, "walk")->mWeight01, c.baseWeight);
        EXPECT_FLOAT_EQ(findRecord(list, "run")->mWeight01, 1.0f - c.baseWeight);
        EXPECT_FLOAT_EQ(findRecord(list, "walk")->mTimeScale, c.baseRate * 2.0f);
        EXPECT_FLOAT_EQ(findRecord(list, "run")->mTimeScale, c.goalRate * 2.0f);
    }

    BTSynchedCrossfadeNode half;
    half.mBaseNode = &mWalk;
    EXPECT_EQ(evaluate(half), nullptr) << "nothing plays without both sides";
}

TEST_F(CrossfadeTest, ASynchedStartPutsTheGoalInStepWithTheBase)
{
    BTSynchedCrossfadeNode synched;
    synched.mBaseNode = &mWalk;
    synched.mGoalNode = &mRun;
    mWalk.start(0.3f);
    mRun.start(0.9f);
    // Neither the requested 0.7 nor the goal's earlier 0.9 survives: the goal takes over the
    // base's phase of 0.3, and the base plays on.
    synched.start(0.7f);
    PlaybackPhase* phases = nullptr;
    synched.collectPlaybackPhases(phases);
    ASSERT_NE(phases, nullptr);
    EXPECT_NEAR(phases->mPhase01, 0.3f, 1e-4f);
    EXPECT_NEAR(phases->m_next->mPhase01, 0.3f, 1e-4f);
}

TEST_F(CrossfadeTest, ASynchedStartWithoutClipsOnOneSideReportsAndKeepsTheLengths)
{
    // With neither side set, this fade supplies no clips, which counts the same as a null base.
    BTCrossfadeNode emptyFade;
    const struct {
        BTNode* base;
        BTNode* goal;
        const char* message;
    } cases[] = {
        {&emptyFade, &mRun,
         "BTSynchedCrossfadeNode base clip had no active animations, can not perform a synchronized crossfade\n"},
        {nullptr, &mRun,
         "BTSynchedCrossfadeNode base clip had no active animations, can not perform a synchronized crossfade\n"},
        {&mWalk, &emptyFade,
         "BTSynchedCrossfadeNode goal node provided no animation clips. Can not perform synchronized crossfade!\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        BTSynchedCrossfadeNode synched;
        synched.mBaseNode = c.base;
        synched.mGoalNode = c.goal;
        // Marker values that differ from the clips' real lengths, so a start that measured
        // anything before giving up would show.
        synched.mBaseLength_s = 0.25f;
        synched.mGoalLength_s = 0.125f;
        mRun.start(0.5f);
        // Created anew for each case, after the goal's own start, so that it holds just the one
        // report expected from the synched start.
        Plinth::Testing::CapturingSink sink;
        synched.start(0.0f);
        ASSERT_EQ(sink.m_lines.size(), 1u);
        EXPECT_EQ(sink.m_lines[0].channel, 3);
        EXPECT_EQ(sink.m_lines[0].text, c.message);
        EXPECT_FLOAT_EQ(synched.mBaseLength_s, 0.25f);
        EXPECT_FLOAT_EQ(synched.mGoalLength_s, 0.125f);
        PlaybackPhase* phases = nullptr;
        mRun.collectPlaybackPhases(phases);
        EXPECT_NEAR(phases->mPhase01, 0.5f, 1e-4f) << "nothing was started";
    }
}

} // namespace
