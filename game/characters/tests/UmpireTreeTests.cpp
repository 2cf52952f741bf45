// The umpire's state tree bound to a skeleton as a character binds it: its cache, the prop layers
// of the movement mixes, a crossfade request on the top state machine, mirroring through node
// 2012, an idle choice drawn from the shared counter, and the mask counts that the requests keep.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/GlobalRandomState.h"
#include "game/animation/BTAnimationNode.h"
#include "game/animation/BTFSMNode.h"
#include "game/animation/BTMaskNode.h"
#include "game/animation/BTMixNode.h"
#include "game/animation/BTRandNode.h"
#include "game/animation/BlendTree.h"
#include "game/animation/StateMachineScheduler.h"
#include "game/characters/BlendTreeBuilders.h"
#include "game/characters/StateMachineData.h"
#include "game/characters/testsupport/CharacterTreeFixtures.h"

namespace Vornak::dov::Testing {
namespace {

using namespace Animation;
using Plinth::getClassDescriptorFor;

// Adds a mirrored twin for a single clip, so that the mirroring test has one clip that can be
// swapped and others that cannot. The name must be in the list before ClipSet is made, since its
// constructor compiles the set.
std::vector<std::string> umpireClipNames()
{
    std::vector<std::string> names = catalogueClipNames();
    names.emplace_back("Umpire_StrikeCall_m");
    return names;
}

// The active children of a mix, by index.
std::vector<uint32_t> activeLayers(const BTMixNode& mix)
{
    std::vector<uint32_t> layers;
    // The outer loop runs over the available nodes, so the result rises by index whatever the
    // order of the active list: a list linked as 3, 0, 1 still gives 0, 1, 3. With no active node
    // the result is empty.
    for (uint32_t i = 0; i < mix.mAvailableNodes.getCount(); ++i) {
        for (const BTNode* active = mix.mActiveNodes; active; active = active->m_next) {
            if (active == mix.mAvailableNodes[i])
                layers.push_back(i);
        }
    }
    return layers;
}

// The look-at node needs its pose mesh to bind, so the umpire's state tree is the tree's root here.
class UmpireTree : public TreeTest {
protected:
    void SetUp() override
    {
        TreeTest::SetUp();
        Plinth::PAnimation::Testing::prepareNetworkPools();
        mTree.setRootNode(buildUmpireStateTree(mFactory));
        ASSERT_EQ(mTree.setSlotCount(kCharacterBlendSlotCount), Plinth::PE_OK);
        // Unlike the player fixtures, this one binds the tree itself, so its clip nodes point at
        // real clips that a test can inspect. The root and slot count are set before that, and the
        // cache is bound last.
        ASSERT_EQ(mTree.bind(mClips.set, mSkeleton.instance.get(), mScheduler, &mCluster,
                             std::string(kReferencePoseClipName).c_str(), nullptr),
                  Plinth::PE_OK);
        ASSERT_EQ(mData.bind(mTree, mCluster, mClips.set, mSkeleton.instance.get()), Plinth::PE_OK);
    }

    Skeleton mSkeleton{"Male1_Pelvis", "Male1_Head", "Male1_RThigh"};
    ClipSet mClips{mCluster, umpireClipNames()};
    // The scheduler is declared before the tree, which takes its address. Members are destroyed in
    // reverse order, so the scheduler outlives the tree.
    StateMachineScheduler mScheduler;
    SkeletalBlendTree mTree{true, &mScheduler};
    UmpireStateMachineData mData;
};

TEST_F(UmpireTree, TheCacheHoldsTheCommonPartAndTheCallsAndIdles)
{
    ASSERT_NE(mData.topStates, nullptr);
    EXPECT_EQ(mData.topStates->getStateCount(), 3u);
    EXPECT_EQ(mData.topStates->findStateIndexById(6014), 2);
    ASSERT_NE(mData.movement, nullptr);
    // The movement layer has no upper-body actions.
    EXPECT_EQ(mData.movement->mAvailableNodes.getCount(), 1u);
    // The umpire has no trading card states, so the shared part of the cache leaves this pointer
    // null; code working on either character must allow for that.
    EXPECT_EQ(mData.tradingCards, nullptr);
    EXPECT_EQ(mData.topMask->mUserID, 2013);
    EXPECT_EQ(mData.locomotionMask->mUserID, 2009);
    EXPECT_EQ(mData.calls->mUserID, 6001);
    EXPECT_EQ(mData.calls->getStateCount(), 21u);
    EXPECT_EQ(mData.idles->mUserID, 6014);
    // Both arrays share one index: entry 0 pairs the choice 6002 with the family 6005, and the
    // other two pairs are also three ids apart.
    const int32_t choices[] = {6002, 6006, 6010};
    const int32_t families[] = {6005, 6009, 6013};
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_NE(mData.idleChoices[i], nullptr);
        EXPECT_EQ(mData.idleChoices[i]->mUserID, choices[i]);
        ASSERT_NE(mData.idleFamilies[i], nullptr);
        EXPECT_EQ(mData.idleFamilies[i]->mUserID, families[i]);
    }
    EXPECT_EQ(UmpireStateMachineData::strikeoutCalls, (std::array<int32_t, 4>{5010, 5011, 5012, 5013}));
}

TEST_F(UmpireTree, PropLayersStartOffAndSwitchInAllFourMixesTogether)
{
    const int32_t mixIds[] = {2002, 2003, 2004, 2001};
    for (size_t i = 0; i < 4; ++i) {
        ASSERT_NE(mData.movementMixes[i], nullptr);
        EXPECT_EQ(mData.movementMixes[i]->mUserID, mixIds[i]);
        // Layer 0 alone is active at the start; the hand targets add layers on top of it and never
        // replace it.
        EXPECT_EQ(activeLayers(*mData.movementMixes[i]), std::vector<uint32_t>{0});
    }
    // The ball is layer 1 and the glove layer 3. With both on, the mixes show 0, 1 and 3; taking
    // the ball off must leave the glove as it was.
    mData.setHandTarget(HandTarget::Ball, true);
    mData.setHandTarget(HandTarget::Glove, true);
    for (BTMixNode* mix : mData.movementMixes)
        EXPECT_EQ(activeLayers(*mix), (std::vector<uint32_t>{0, 1, 3}));
    mData.setHandTarget(HandTarget::Ball, false);
    for (BTMixNode* mix : mData.movementMixes)
        EXPECT_EQ(activeLayers(*mix), (std::vector<uint32_t>{0, 3}));
}

TEST_F(UmpireTree, ACallCrossfadesTheTopStateMachineOverItsBlendTime)
{
    BTFSMNode& top = *mData.topStates;
    // Entering the idles first gives the crossfade a state to fade from.
    top.setStateById(6014);
    top.setStateByIdWithParam(6001, 0.2f);
    // The index names the target state at once, while the active node is still the crossfade
    // between the two. Code asking which state is playing therefore gets the new one during the
    // blend.
    EXPECT_EQ(top.mActiveStateIndex, 1);
    EXPECT_EQ(top.mActiveNode, &top.mCrossFadeNode);
    BTBlendableClip* list = nullptr;
    // A step of 0.1 s in a blend of 0.2 s puts the crossfade at 0.5. The second step reaches the
    // full time, and the calls node itself then takes the crossfade node's place.
    top.update(0.1f, list);
    EXPECT_NEAR(top.mCrossFadeNode.mCrossFadeValue, 0.5f, 1e-4f);
    EXPECT_EQ(top.mActiveNode, &top.mCrossFadeNode);
    // The list is passed by reference and reset here, so the second update starts with no clips
    // from the first.
    list = nullptr;
    top.update(0.1f, list);
    EXPECT_EQ(top.mActiveNode, mData.calls);
}

TEST_F(UmpireTree, MirroringTheTopStateMachinePlaysTheMirroredClips)
{
    auto* strikeCall = static_cast<BTAnimationNode*>(mTree.findNode(5016));
    auto* foulBall = static_cast<BTAnimationNode*>(mTree.findNode(5022));
    // The swap shows in the clip nodes right away, with no update in between.
    mData.setMirrored(true);
    EXPECT_TRUE(strikeCall->mBlendableClip.mMirrored);
    EXPECT_EQ(std::string(strikeCall->mBlendableClip.mAnimationClip->getName().getText()), "Umpire_StrikeCall_m");
    // A clip without a mirrored twin plays as authored.
    EXPECT_FALSE(foulBall->mBlendableClip.mMirrored);
    mData.setMirrored(false);
    EXPECT_EQ(std::string(strikeCall->mBlendableClip.mAnimationClip->getName().getText()), "Umpire_StrikeCall");
}

TEST_F(UmpireTree, AnIdleFidgetIsChosenByTheSharedCounter)
{
    struct Case {
        size_t mFamily;
        int32_t mFidgets;
        uint32_t mCounter;
        const char* mFidget;
    };
    // Each family's fidget choice, fresh, entered with the counter at a fixed value.
    const Case cases[] = {
        {0, 6003, 0, "UmpireIdles_Looking_Around"},
        {1, 6007, 41, "UmpireIdles_Standing_Lean"},
        {2, 6011, 1000, "UmpireIdles_Stretch_Lean"},
    };
    for (const Case& c : cases) {
        // Fixing the shared counter makes the draw repeatable; without it the result would depend
        // on draws made earlier in the process.
        resetGlobalRandomState(c.mCounter);
        mData.idleFamilies[c.mFamily]->setState(1);
        auto* fidgets = static_cast<BTRandNode*>(mTree.findNode(c.mFidgets));
        ASSERT_NE(fidgets->mActiveNode, nullptr);
        EXPECT_EQ(std::string(static_cast<BTAnimationNode*>(fidgets->mActiveNode)->mAnimationName.getText()),
                  c.mFidget)
            << c.mCounter;
        // Entering the state uses exactly one draw, so a counter of 41 ends at 42. An extra draw
        // would shift the later choices of everything that shares the counter.
        EXPECT_EQ(getGlobalRandomState().mCounter, c.mCounter + 1);
    }
}

TEST_F(UmpireTree, MaskUsersRaiseAMaskOnceAndDropItWithTheLast)
{
    // The starting value plus the interval is where the ramp ends, so the test can read a mask's
    // target without running any time.
    const TimedLinearFloatParam& upper = *mData.upperBodyMask.mTimedFloatParam;
    mData.acquireUpperBodyMask(0.15f);
    // The second user only adds to the count. The duration stays 0.15, as the ramp belongs to the
    // first user.
    mData.acquireUpperBodyMask(0.3f);
    EXPECT_EQ(mData.upperBodyMaskUsers, 2u);
    EXPECT_EQ(mData.locomotionMask->mMask, &mData.upperBodyMask);
    EXPECT_FLOAT_EQ(upper.mDuration_s, 0.15f);
    EXPECT_FLOAT_EQ(upper.mStartingValue + upper.mInterval, 1.0f);
    // One user remains, so the target stays at 1. The next release is the last one: it turns the
    // target to 0 and its own 0.25 becomes the duration.
    mData.releaseUpperBodyMask(0.2f);
    EXPECT_FLOAT_EQ(upper.mStartingValue + upper.mInterval, 1.0f);
    mData.releaseUpperBodyMask(0.25f);
    EXPECT_EQ(mData.upperBodyMaskUsers, 0u);
    EXPECT_FLOAT_EQ(upper.mStartingValue + upper.mInterval, 0.0f);
    EXPECT_FLOAT_EQ(upper.mDuration_s, 0.25f);
    // A release without a user changes nothing.
    mData.releaseUpperBodyMask(0.5f);
    EXPECT_EQ(mData.upperBodyMaskUsers, 0u);
    EXPECT_FLOAT_EQ(upper.mDuration_s, 0.25f);

    const TimedLinearFloatParam& pelvis = *mData.pelvisMask.mTimedFloatParam;
    // The pelvis mask takes no time argument: it rises at once, with a duration of 0, and falls
    // over 0.2 s.
    mData.acquirePelvisMask();
    EXPECT_EQ(mData.topMask->mMask, &mData.pelvisMask);
    EXPECT_FLOAT_EQ(pelvis.mDuration_s, 0.0f);
    mData.releasePelvisMask();
    EXPECT_FLOAT_EQ(pelvis.mStartingValue + pelvis.mInterval, 0.0f);
    EXPECT_FLOAT_EQ(pelvis.mDuration_s, 0.2f);

    mData.acquirePelvisMask();
    mData.acquireUpperBodyMask(0.15f);
    // The weight is set by hand because no update has run; without this, the zero expected after
    // the reset would prove nothing. The reset drops both counts, whoever holds them, and stops
    // the pelvis ramp, which could otherwise move the weight again.
    mData.pelvisMask.mMaskWeight = 0.6f;
    mData.resetMasks();
    EXPECT_EQ(mData.pelvisMaskUsers, 0u);
    EXPECT_EQ(mData.upperBodyMaskUsers, 0u);
    EXPECT_EQ(mData.pelvisMask.mMaskWeight, 0.0f);
    EXPECT_FALSE(mData.pelvisMask.mTimedFloatParam->mEnabled);
}

} // namespace
} // namespace Vornak::dov::Testing
