// The presentation's animation requests on a player's bound tree: reactions on the upper-body
// layer, counted; other requests on the top state machine, a dive setting its blend; the pelvis
// overlay let go by either.
#include <gtest/gtest.h>

#include "game/animation/BTFSMNode.h"
#include "game/animation/BTMaskNode.h"
#include "game/animation/BTMixNode.h"
#include "game/animation/BlendTree.h"
#include "game/characters/AnimationNodeIds.h"
#include "game/characters/BlendTreeBuilders.h"
#include "game/characters/PlayerAnimationRequest.h"
#include "game/characters/StateMachineData.h"
#include "game/characters/testsupport/CharacterTreeFixtures.h"

namespace Vornak::dov::Testing {
namespace {

using Animation::BTFSMNode;

// GoogleTest makes a new fixture object for each test, so the tree, the state machines and the
// mask counts start fresh every time.
class PlayerAnimationRequestTest : public TreeTest {
protected:
    void SetUp() override
    {
        // The base set-up must come first: it registers the animation classes and gives mFactory
        // the cluster that the builder places its nodes in.
        TreeTest::SetUp();
        Animation::BTMixNode* root = buildPlayerBlendTree(mFactory, mSkeleton.instance.get(), nullptr);
        ASSERT_NE(root, nullptr);
        mTree.setRootNode(root);
        // The cache is bound after the root is set because it is filled with nodes of that tree.
        // The three pointers checked next are the ones the tests dereference through plays; a
        // failed ASSERT in SetUp keeps the test body from running.
        ASSERT_EQ(mData.bind(mTree, mCluster, mClips.set, mSkeleton.instance.get()), Plinth::PE_OK);
        ASSERT_NE(mData.topStates, nullptr);
        ASSERT_NE(mData.upperBodyActions, nullptr);
        ASSERT_NE(mData.diveCatch, nullptr);
    }
    static bool plays(const BTFSMNode& machine, int32_t id)
    {
        return machine.mActiveStateIndex == machine.findStateIndexById(id);
    }

    Skeleton mSkeleton{"Male1_Pelvis", "Male1_Head", "Male1_RThigh"};
    Animation::SkeletalBlendTree mTree;
    ClipSet mClips{mCluster, {"ReferencePose"}};
    PlayerStateMachineData mData;
};

TEST_F(PlayerAnimationRequestTest, AReactionPlaysOnTheUpperBodyLayerWhichCountsItsReactions)
{
    // The request's fields are mode, kind and state. Here the mode alone sends it to the
    // upper-body layer, and the kind stays 0.
    requestPlayerAnimation({PlayerAnimationRequest::kReaction, 0, AnimationId::kWaveOff}, mData);
    EXPECT_EQ(mData.upperBodyMaskUsers, 1u);
    EXPECT_EQ(mData.locomotionMask->mMask, &mData.upperBodyMask);
    EXPECT_TRUE(plays(*mData.upperBodyActions, AnimationId::kWaveOff));
    // Nothing releases the first reaction, so the second one raises the count from 1 to 2 while
    // the same machine moves on to the new state.
    requestPlayerAnimation({PlayerAnimationRequest::kReaction, 0, AnimationId::kReachTag}, mData);
    EXPECT_EQ(mData.upperBodyMaskUsers, 2u);
    EXPECT_TRUE(plays(*mData.upperBodyActions, AnimationId::kReachTag));
    // The top state machine is left to what the player does.
    EXPECT_FALSE(plays(*mData.topStates, AnimationId::kReactions));
}

TEST_F(PlayerAnimationRequestTest, OtherRequestsSwitchTheTopStateMachineAndADiveAlsoItsBlend)
{
    const struct {
        const char* what;
        int32_t kind;
        int32_t state;
        bool diveBlend;
    } cases[] = {
        {"a reaction state", 0, AnimationId::kReactions, false},
        {"a dive", PlayerAnimationRequest::kDive, AnimationId::kDiveCatch, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing the dive machine keeps the cases independent of their order, as a blend left by
        // an earlier dive would fail a case that expects none.
        mData.diveCatch->clearState();
        requestPlayerAnimation({0, c.kind, c.state}, mData);
        EXPECT_TRUE(plays(*mData.topStates, c.state));
        EXPECT_EQ(plays(*mData.diveCatch, AnimationId::kDiveBlend), c.diveBlend);
        EXPECT_EQ(mData.upperBodyMaskUsers, 0u);
    }
}

TEST_F(PlayerAnimationRequestTest, EitherRequestLetsThePelvisOverlayGo)
{
    for (const int32_t mode : {0, PlayerAnimationRequest::kReaction}) {
        SCOPED_TRACE(mode);
        // Two users are taken so that the check tells a full reset from a single release: one
        // request must bring the count from 2 to 0, not to 1.
        mData.acquirePelvisMask();
        mData.acquirePelvisMask();
        ASSERT_EQ(mData.pelvisMaskUsers, 2u);
        // The state has to belong to the machine that the mode addresses, so mode 0 asks for a top
        // state and kReaction for an upper-body one.
        requestPlayerAnimation({mode, 0, mode ? AnimationId::kWaveOff : AnimationId::kReactions}, mData);
        EXPECT_EQ(mData.pelvisMaskUsers, 0u);
    }
}

} // namespace
} // namespace Vornak::dov::Testing
