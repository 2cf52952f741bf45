#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/GlobalRandomState.h"
#include "engine/testsupport/CapturingSink.h"
#include "game/animation/BTMixNode.h"
#include "game/animation/BTRandNode.h"
#include "game/animation/tests/BlendTreeFixtures.h"
#include "game/animation/tests/ProbeNode.h"

using namespace Vornak::Animation;
using Vornak::Animation::Testing::FinishProbe;
using Vornak::Animation::Testing::lengthOf;
using Vornak::Animation::Testing::ProbeNode;
using Vornak::Animation::Testing::updated;
using Vornak::Animation::Testing::weightIn;

namespace {

template <class Container>
struct Children {
    Children()
    {
        for (ProbeNode& probe : probes)
            node.addChild(probe);
        node.mParent = &parent;
    }
    int32_t playing() const
    {
        for (int32_t index = 0; index < 3; ++index) {
            if (node.mActiveNode == &probes[index])
                return index;
        }
        return -1;
    }

    std::array<ProbeNode, 3> probes;
    Container node;
    FinishProbe parent;
};

class BTRandNodeTest : public ::testing::Test {
protected:
    void SetUp() override { Vornak::resetGlobalRandomState(); }
    void TearDown() override { Vornak::resetGlobalRandomState(); }

    Children<BTRandNode> rand;
};

} // namespace

TEST(BTMixNode, ChildrenPlayTogetherAndAreSwitchedByIndex)
{
    Plinth::Testing::CapturingSink sink;
    Children<BTMixNode> mix;
    mix.probes[0].mWeight01 = 0.3f;
    mix.node.mWeight01 = 0.5f;
    const BTBlendableClip* list = updated(mix.node, 0.1f);
    EXPECT_EQ(lengthOf(list), 3);
    EXPECT_FLOAT_EQ(weightIn(list, mix.probes[0]), 0.15f);
    EXPECT_FLOAT_EQ(weightIn(list, mix.probes[2]), 0.5f);

    mix.node.setSubtreeActive(false, 1);
    EXPECT_EQ(weightIn(updated(mix.node, 0.1f), mix.probes[1]), -1.0f);
    mix.node.setSubtreeActive(true, 1);
    mix.node.setSubtreeActive(true, 1);
    mix.node.addChild(mix.probes[2]);
    EXPECT_EQ(lengthOf(updated(mix.node, 0.1f)), 3);

    mix.node.setSubtreeActive(true, 4);
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].text, "BTMixNode attempting to actibate subtree with index 4 which is out of range\n");
}

TEST(BTMixNode, StartsAndPhasesReachOnlyThePlayingChildren)
{
    Children<BTMixNode> mix;
    mix.node.mTimeOffset_s = 0.5f;
    mix.node.setSubtreeActive(false, 0);
    mix.node.start(0.75f);
    EXPECT_EQ(mix.probes[0].mStarts, 0);
    EXPECT_EQ(mix.probes[1].mStartPhase, 0.25f);
    PlaybackPhase* phases = nullptr;
    mix.node.collectPlaybackPhases(phases);
    EXPECT_NE(phases, nullptr);
    EXPECT_EQ(phases->m_next->m_next, nullptr);
    BTBlendableClip* clips = nullptr;
    mix.node.collectClips(clips);
    EXPECT_EQ(lengthOf(clips), 3);
}

TEST(BTMixNode, AForcedFinishIsReportedOnEveryUpdateUntilReset)
{
    Children<BTMixNode> mix;
    mix.node.mForceFinishParam.set(0.5f, true);
    mix.node.mForceFinishParam.start();
    updated(mix.node, 0.25f);
    EXPECT_TRUE(mix.parent.mNotices.empty());
    updated(mix.node, 0.25f);
    updated(mix.node, 0.25f);
    EXPECT_EQ(mix.parent.mNotices, (std::vector<bool>{false, false}));
    mix.node.resetFinished();
    updated(mix.node, 0.25f);
    EXPECT_EQ(mix.parent.mNotices.size(), 2u);
    // A child's own end goes up unchanged.
    mix.probes[1].finish();
    EXPECT_EQ(mix.parent.mNotices, (std::vector<bool>{false, false, false}));
}

TEST_F(BTRandNodeTest, ChoicesFollowTheSharedCounterAndNeverRepeat)
{
    // Draws 1 to 6 of a fresh counter, taken modulo 3 and then 2 candidates counted from the most
    // recently listed child.
    std::vector<int32_t> played;
    for (int32_t choice = 0; choice < 6; ++choice) {
        rand.node.start(0.0f);
        played.push_back(rand.playing());
    }
    EXPECT_EQ(played, (std::vector<int32_t>{2, 0, 2, 1, 2, 1}));
    EXPECT_EQ(Vornak::getGlobalRandomState().mCounter, 6u);
}

TEST_F(BTRandNodeTest, OneEnabledChildPlaysAlwaysWithoutADraw)
{
    rand.node.setChoiceEnabled(0, false);
    rand.node.setChoiceEnabled(2, false);
    for (int32_t choice = 0; choice < 3; ++choice) {
        rand.node.start(0.0f);
        EXPECT_EQ(rand.playing(), 1);
    }
    EXPECT_EQ(rand.probes[1].mStarts, 3);
    EXPECT_EQ(Vornak::getGlobalRandomState().mCounter, 0u);
}

TEST_F(BTRandNodeTest, ADisabledPlayingChildPlaysOnButIsNoCandidate)
{
    rand.node.start(0.0f);
    ASSERT_EQ(rand.playing(), 2);
    rand.node.setChoiceEnabled(2, false);
    EXPECT_EQ(rand.playing(), 2);
    EXPECT_EQ(weightIn(updated(rand.node, 0.1f), rand.probes[2]), 1.0f);
    // Candidates from the highest index down: 1, 0; draw 2 picks the second.
    rand.node.start(0.0f);
    EXPECT_EQ(rand.playing(), 0);
}

TEST_F(BTRandNodeTest, ARandomPlayTimeEndsTheChoice)
{
    // Without a maximum there is no timer and no draw for it.
    rand.node.start(0.0f);
    updated(rand.node, 100.0f);
    EXPECT_TRUE(rand.parent.mNotices.empty());

    rand.node.setForceFinishTimes(2.0f, 4.0f);
    rand.node.mLoopAfterFinished = true;
    rand.node.start(0.0f);
    // Draw 2 chose; draw 3 gives 0.0506387, so the delay is 2.1012774 s.
    updated(rand.node, 2.1f);
    EXPECT_TRUE(rand.parent.mNotices.empty());
    updated(rand.node, 0.01f);
    EXPECT_EQ(rand.parent.mNotices, std::vector<bool>{true});
    // Looping chose again (draw 4) and drew a new delay (draw 5).
    EXPECT_EQ(rand.playing(), 1);
    EXPECT_EQ(Vornak::getGlobalRandomState().mCounter, 5u);
}

TEST_F(BTRandNodeTest, AChildsEndReachesTheParentAsTrue)
{
    Plinth::Testing::CapturingSink sink;
    EXPECT_EQ(updated(rand.node, 0.1f), nullptr);
    rand.node.start(0.0f);
    rand.probes[2].finish();
    EXPECT_EQ(rand.parent.mNotices, std::vector<bool>{true});

    rand.node.setChoiceEnabled(3, true);
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].text, "BTRandNode attempting to modify choice at index 3, which is out range\n");
}
