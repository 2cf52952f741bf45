// The player's tree as the builders make it from the catalogue: the top state machine's children,
// the catalogue's exact names, orders, loops and events where they matter, every node owned by one
// parent, and the node cache resolving every id to a node of its class.
#include <gtest/gtest.h>

#include <set>
#include <span>
#include <string>
#include <vector>

#include "engine/animation/PAnimationEventList.h"
#include "game/animation/BTAnimationNode.h"
#include "game/animation/BTFSMNode.h"
#include "game/animation/BTIKNode.h"
#include "game/animation/BTLinearBlendNode.h"
#include "game/animation/BTLocomotionBlendNode.h"
#include "game/animation/BTLookAtNode.h"
#include "game/animation/BTMaskNode.h"
#include "game/animation/BTMixNode.h"
#include "game/animation/BTRandNode.h"
#include "game/animation/BlendTree.h"
#include "game/characters/BlendTreeBuilders.h"
#include "game/characters/StateMachineData.h"
#include "game/characters/testsupport/CharacterTreeFixtures.h"

namespace Vornak::dov::Testing {
namespace {

using namespace Animation;
using Plinth::getClassDescriptorFor;

// A node's children in child order, whatever its kind.
std::vector<BTNode*> childrenOf(BTNode& node)
{
    // The children are reached through the concrete class, so the descriptor, compared by address,
    // picks the cast. The first six branches accept exactly their own class; the last also accepts
    // classes derived from BTIKNode, and it is the one through which the look-at node 2010 gives
    // its clips.
    const Plinth::PClassDescriptor* kind = node.getClassDescriptor();
    // The span stays empty for a node that matches no branch, such as a clip. That empty result is
    // what ends the recursion in collectNodes.
    std::span<BTNode* const> children;
    if (kind == &getClassDescriptorFor<BTFSMNode>())
        children = static_cast<BTFSMNode&>(node).children();
    else if (kind == &getClassDescriptorFor<BTMixNode>())
        children = static_cast<BTMixNode&>(node).children();
    else if (kind == &getClassDescriptorFor<BTRandNode>())
        children = static_cast<BTRandNode&>(node).children();
    else if (kind == &getClassDescriptorFor<BTLinearBlendNode>())
        children = static_cast<BTLinearBlendNode&>(node).children();
    else if (kind == &getClassDescriptorFor<BTLocomotionBlendNode>())
        children = static_cast<BTLocomotionBlendNode&>(node).children();
    else if (kind == &getClassDescriptorFor<BTMaskNode>())
        children = static_cast<BTMaskNode&>(node).children();
    else if (kind->isTypeOf(getClassDescriptorFor<BTIKNode>()))
        children = static_cast<BTIKNode&>(node).children();
    return {children.begin(), children.end()};
}

// Nodes without an id of their own appear as -1, so the list keeps one entry per child and
// positions can be compared as well as ids.
std::vector<int32_t> childIds(BTNode& node)
{
    std::vector<int32_t> ids;
    for (BTNode* child : childrenOf(node))
        ids.push_back(child->mUserID);
    return ids;
}

std::string clipName(BTNode* node)
{
    // Null and nodes of other classes give a placeholder text, so a wrong node shows up as a
    // readable mismatch instead of going through an invalid cast.
    if (!node || node->getClassDescriptor() != &getClassDescriptorFor<BTAnimationNode>())
        return "(not a clip)";
    return static_cast<BTAnimationNode*>(node)->mAnimationName.getText();
}

// Walks parent first and keeps no record of visited nodes. A node held by two parents is therefore
// pushed twice, which NoNodeHasTwoParents relies on. Children must not be null, and a cycle would
// never end.
void collectNodes(BTNode& node, std::vector<BTNode*>& nodes)
{
    nodes.push_back(&node);
    for (BTNode* child : childrenOf(node))
        collectNodes(*child, nodes);
}

// The tree is built but not bound to clips, so these tests read the structure and the names stored
// in the nodes. Only the last test binds the cache.
class PlayerTree : public TreeTest {
protected:
    void SetUp() override
    {
        TreeTest::SetUp();
        mRoot = buildPlayerBlendTree(mFactory, mSkeleton.instance.get(), nullptr);
        ASSERT_NE(mRoot, nullptr);
        // findNode searches the tree from its root, so the root has to be set before a test looks
        // up an id.
        mTree.setRootNode(mRoot);
    }

    Skeleton mSkeleton{"Male1_Pelvis", "Male1_Head", "Male1_RThigh"};
    BTMixNode* mRoot = nullptr;
    SkeletalBlendTree mTree;
};

TEST_F(PlayerTree, TheRootMixesTheMaskedTopStateMachineAndTheLookAt)
{
    EXPECT_EQ(mRoot->mUserID, -1);
    EXPECT_EQ(childIds(*mRoot), (std::vector<int32_t>{2013, 2010}));
    // Goes down from the root to its first child, the mask 2013, and from there to the mask's
    // first child, the top state machine 2012.
    BTNode* top = childrenOf(*childrenOf(*mRoot)[0])[0];
    EXPECT_EQ(top->mUserID, 2012);
    // The order is part of the check because a state machine keeps its active state as an index.
    // The ids do not rise steadily: 2005 is state 0, while 2011 comes after 4123 at index 31 and
    // 4138 ends the list at 32.
    EXPECT_EQ(childIds(*top), (std::vector<int32_t>{2005, 4018, 4019, 4036, 4040, 4041, 4043, 4044, 4047, 4058, 4060,
                                                   4062, 4066, 4067, 4068, 4072, 4074, 4076, 4078, 4080, 4082, 4083,
                                                   4096, 4105, 4106, 4116, 4119, 4120, 4121, 4122, 4123, 2011, 4138}));
    BTNode* movement = childrenOf(*top)[0];
    // The movement mix lays the upper-body actions, 4137, beside the masked locomotion, 2009. Two
    // throws, 4038 and 4046, are states of 4137 and are absent from the top list above.
    EXPECT_EQ(childIds(*movement), (std::vector<int32_t>{2009, 4137}));
    EXPECT_EQ(childIds(*mTree.findNode(4137)),
              (std::vector<int32_t>{4124, 4126, 4128, 4130, 4132, 4134, 4136, 4038, 4046}));
    EXPECT_EQ(childIds(*mTree.findNode(2008)), (std::vector<int32_t>{2007, 2006}));
    // The locomotion blend holds three of the four movement mixes; the fourth, 2001, is not among
    // its children.
    EXPECT_EQ(childIds(*mTree.findNode(2006)), (std::vector<int32_t>{2002, 2003, 2004}));
}

TEST_F(PlayerTree, NoNodeHasTwoParents)
{
    std::vector<BTNode*> nodes;
    collectNodes(*mRoot, nodes);
    // The set drops repeated pointers, so the sizes agree only if the walk met each node once. A
    // shared clip visited twice would leave the set at least one entry smaller than the list.
    EXPECT_EQ(std::set<BTNode*>(nodes.begin(), nodes.end()).size(), nodes.size());
    // The five bench groups each hold their own idle and cheer choices.
    std::vector<std::string> cheers;
    for (BTNode* group : childrenOf(*mTree.findNode(4115))) {
        // The second child of a seated group is its choice of cheers. Names are gathered group by
        // group, so the expected list has both cheers of Seated1 before those of Seated2 and
        // Seated3.
        for (BTNode* cheer : childrenOf(*childrenOf(*group)[1]))
            cheers.push_back(clipName(cheer));
    }
    EXPECT_EQ(cheers, (std::vector<std::string>{"Bench_Seated1FistPump1", "Bench_Seated1Clap1", "Bench_Seated2FistPump1",
                                                "Bench_Seated2Clap1", "Bench_Seated3FistPump1", "Bench_Seated3Clap1"}));
}

TEST_F(PlayerTree, ClipsTakeTheCatalogueNamesOrdersLoopsAndEvents)
{
    // The batter: eleven children, the last one reached by index only.
    const std::vector<BTNode*> batter = childrenOf(*mTree.findNode(4096));
    // This has to be an ASSERT, since the checks below read index 10 and a shorter list would be
    // read past its end.
    ASSERT_EQ(batter.size(), 11u);
    EXPECT_EQ(batter[10]->mUserID, -1);
    EXPECT_EQ(clipName(batter[10]), "BatterStrikeOut_TakeDisagreeUmp");
    EXPECT_EQ(clipName(childrenOf(*mTree.findNode(4022))[35]), "Pitch3_Tired");

    // mCount is the node's full number of children and mIndex a zero-based position among them.
    struct RunCase {
        int32_t mNode;
        size_t mCount;
        size_t mIndex;
        const char* mName;
    };
    // Names in a run are numbered from 1 with two digits, so index 6 is TorsoAndHead07. The two
    // trading card rows cover the step from 09 to 10, and 4056 is checked at its last clip, index
    // 16 of 17.
    const RunCase runs[] = {
        {2010, 31, 6, "TorsoAndHead07"},       {2011, 27, 8, "TradingCards_Pose_09"},
        {2011, 27, 9, "TradingCards_Pose_10"}, {4063, 10, 9, "CatchLineDrive_CatchUp_IK_10"},
        {4064, 4, 0, "CatchLineDrive_CatchLeft_IK_01"}, {4056, 17, 16, "Catching_Catch_IK_17"},
    };
    for (const RunCase& run : runs) {
        const std::vector<BTNode*> clips = childrenOf(*mTree.findNode(run.mNode));
        ASSERT_EQ(clips.size(), run.mCount) << run.mNode;
        EXPECT_EQ(clipName(clips[run.mIndex]), run.mName) << run.mNode;
        // Clips that come from a run play once; none of those sampled here may loop.
        EXPECT_FALSE(static_cast<BTAnimationNode*>(clips[run.mIndex])->mIsLooping);
    }
    // The line-drive catches hold their IK node only.
    for (int32_t lineDrive : {4066, 4067, 4068})
        EXPECT_EQ(childrenOf(*mTree.findNode(lineDrive)).size(), 1u);

    auto* idle = static_cast<BTAnimationNode*>(childrenOf(*mTree.findNode(2001))[0]);
    EXPECT_EQ(clipName(idle), "Idle_Ready");
    EXPECT_TRUE(idle->mIsLooping);
    // This clip carries an id of its own, 1019, so findNode reaches it directly, while Idle_Ready
    // is reached by its position under 2001. Together they cover both loop settings.
    auto* tending = static_cast<BTAnimationNode*>(mTree.findNode(1019));
    EXPECT_EQ(clipName(tending), "Tags_EnterTending");
    EXPECT_FALSE(tending->mIsLooping);

    auto* highFive = static_cast<BTAnimationNode*>(childrenOf(*mTree.findNode(4120))[8]);
    // The list and its count are asserted before use, because the checks below dereference the
    // list and read its tenth event at index 9.
    ASSERT_NE(highFive->mEventList, nullptr);
    const auto& events = highFive->mEventList->m_events;
    ASSERT_EQ(events.getCount(), 10u);
    EXPECT_FLOAT_EQ(events[0].m_time, 1.78f);
    EXPECT_FLOAT_EQ(events[9].m_time, 5.14f);
    EXPECT_EQ(events[0].m_id, 0x2010cu);
    // A clip without events has a null event list, not an empty one, so code that reads events
    // must test the pointer first.
    EXPECT_EQ(static_cast<BTAnimationNode*>(childrenOf(*mTree.findNode(4120))[0])->mEventList, nullptr);
}

TEST_F(PlayerTree, OnlyTheRelaxedIdleChoiceFinishesByItself)
{
    auto* relaxed = static_cast<BTRandNode*>(mTree.findNode(4139));
    // The forced finish falls in a window of 2 to 3 seconds. For the other choices sampled below,
    // a maximum of 0 stands for no forced finish.
    EXPECT_FLOAT_EQ(relaxed->mMinForceFinishTime_s, 2.0f);
    EXPECT_FLOAT_EQ(relaxed->mMaxForceFinishTime_s, 3.0f);
    for (int32_t other : {4140, 4001, 4029, 4048, 4117}) {
        auto* choice = static_cast<BTRandNode*>(mTree.findNode(other));
        EXPECT_EQ(choice->mMaxForceFinishTime_s, 0.0f) << other;
    }
}

TEST_F(PlayerTree, TheLookAtNodeTurnsWithinTheCharacterLimits)
{
    auto* lookAt = static_cast<BTLookAtNode*>(mTree.findNode(2010));
    // The node stores radians while the limits are written in degrees: 2500 degrees come to about
    // 43.63 radians and 550 to about 9.60. The largest head angle, a quarter of pi, is 45 degrees.
    EXPECT_FLOAT_EQ(lookAt->mHeadTurnSpeed, 2500.0f * 3.14159265f / 180.0f);
    EXPECT_FLOAT_EQ(lookAt->mGazeTurnSpeed, 550.0f * 3.14159265f / 180.0f);
    EXPECT_FLOAT_EQ(lookAt->mMaxHeadAngle, 3.14159265f / 4.0f);
    // Bone indices follow the order of the names given to mSkeleton, so Male1_Head is 1 and
    // Male1_Pelvis is 0. The builder has already resolved them, as nothing is bound in this test.
    EXPECT_EQ(lookAt->mBoneIndices[0], 1);
    EXPECT_EQ(lookAt->mBoneIndices[1], 0);
}

TEST_F(PlayerTree, TheCacheResolvesEveryIdToANodeOfItsClass)
{
    PlayerStateMachineData data;
    // Binding the cache needs a compiled clip set, and one holding just the reference pose is
    // enough. The set is created in mCluster, next to the tree's nodes.
    ClipSet clips(mCluster, {"ReferencePose"});
    EXPECT_EQ(data.bind(mTree, mCluster, clips.set, mSkeleton.instance.get()), Plinth::PE_OK);

    // Each row pairs a cached pointer with the id and class it must have. The descriptor is held
    // by reference so that the loop can compare its address, which demands the exact class and not
    // a derived one.
    struct Field {
        const char* mName;
        const BTNode* mNode;
        int32_t mId;
        const Plinth::PClassDescriptor& mClass;
    };
// The name is used twice: as text for the failure message and as a member of the local data. An
// indexed name works too, so movementMixes[0] is printed with its index and read as
// data.movementMixes[0].
#define FIELD(name, id, Class) Field{#name, data.name, id, getClassDescriptorFor<Class>()}
    // The movement mixes are cached as 2002, 2003, 2004 and then 2001, so an index does not follow
    // the ids. Of stanceIdles, stances and ikNodes only some elements are listed.
    const Field fields[] = {
        FIELD(locomotionMask, 2009, BTMaskNode), FIELD(locomotionBlend, 2006, BTLocomotionBlendNode),
        FIELD(movement, 2005, BTMixNode), FIELD(movementStates, 2008, BTFSMNode), FIELD(standStates, 2007, BTFSMNode),
        FIELD(tradingCards, 2011, BTFSMNode), FIELD(movementMixes[0], 2002, BTMixNode),
        FIELD(movementMixes[1], 2003, BTMixNode), FIELD(movementMixes[2], 2004, BTMixNode),
        FIELD(movementMixes[3], 2001, BTMixNode), FIELD(topStates, 2012, BTFSMNode), FIELD(topMask, 2013, BTMaskNode),
        FIELD(lookAt, 2010, BTLookAtNode), FIELD(stanceIdles[0], 4001, BTRandNode),
        FIELD(stanceIdles[3], 4013, BTRandNode), FIELD(stances[1], 4008, BTFSMNode), FIELD(stances[3], 4016, BTFSMNode),
        FIELD(stanceStates, 4017, BTFSMNode), FIELD(fielderIdle, 4018, BTFSMNode), FIELD(cutoffMan, 4019, BTFSMNode),
        FIELD(waveOff, 4124, BTFSMNode), FIELD(layTag, 4082, BTMixNode), FIELD(layTagBlend, 4081, BTLinearBlendNode),
        FIELD(reachTag, 4126, BTMixNode), FIELD(reachTagBlend, 4125, BTLinearBlendNode), FIELD(pitcher, 4036, BTFSMNode),
        FIELD(setReadyIdle, 4029, BTRandNode), FIELD(pitcherIdles, 4020, BTFSMNode), FIELD(pitches, 4021, BTFSMNode),
        FIELD(pitchVariants, 4022, BTFSMNode), FIELD(pitchMix, 4024, BTMixNode),
        FIELD(pitchArmAngle, 4023, BTLinearBlendNode), FIELD(signIdles, 4025, BTFSMNode),
        FIELD(signAnswers, 4026, BTFSMNode), FIELD(comeSet, 4028, BTFSMNode), FIELD(setIdles, 4031, BTFSMNode),
        FIELD(setReadyLooks, 4030, BTRandNode), FIELD(setPitchVariants, 4033, BTFSMNode),
        FIELD(setArmAngle, 4034, BTLinearBlendNode), FIELD(dartThrow, 4046, BTMixNode),
        FIELD(dartThrowBlend, 4045, BTLinearBlendNode), FIELD(underhandToss, 4038, BTMixNode),
        FIELD(underhandTossBlend, 4037, BTLinearBlendNode), FIELD(noPivotThrow, 4043, BTMixNode),
        FIELD(noPivotThrowBlend, 4042, BTLinearBlendNode), FIELD(pivotThrow, 4040, BTMixNode),
        FIELD(pivotThrowBlend, 4039, BTLinearBlendNode), FIELD(fadeAwayThrow, 4047, BTMixNode),
        FIELD(casualThrow, 4044, BTMixNode), FIELD(crowHopThrow, 4041, BTMixNode),
        FIELD(catcherCrouchIdle, 4048, BTRandNode), FIELD(catcherSignalsIdle, 4051, BTRandNode),
        FIELD(catcher, 4058, BTFSMNode), FIELD(catcherCrouchIdles, 4050, BTFSMNode),
        FIELD(catcherSignals, 4053, BTFSMNode), FIELD(catcherBlockBlend, 4054, BTLinearBlendNode),
        FIELD(catcherCatchIK, 4056, BTIKNode), FIELD(batter, 4096, BTFSMNode), FIELD(enterBox, 4084, BTFSMNode),
        FIELD(batterIdle, 4088, BTMixNode), FIELD(batterIdleFingers, 4085, BTFSMNode),
        FIELD(batterIdleArm, 4086, BTFSMNode), FIELD(batterIdleBody, 4087, BTFSMNode), FIELD(ikNodes[0], 4090, BTIKNode),
        FIELD(ikNodes[1], 4097, BTIKNode), FIELD(ikNodes[4], 4103, BTIKNode), FIELD(batterLoad, 3332, BTAnimationNode),
        FIELD(swing, 3334, BTAnimationNode), FIELD(swingStates, 4089, BTFSMNode), FIELD(bunt, 4105, BTFSMNode),
        FIELD(buntEnter, 3379, BTAnimationNode), FIELD(hitBatter, 4083, BTFSMNode), FIELD(batterWalked, 4092, BTFSMNode),
        FIELD(strikeoutLooking, 4094, BTFSMNode), FIELD(strikeoutSwinging, 4093, BTFSMNode),
        FIELD(stepOut, 4095, BTFSMNode), FIELD(runner, 4106, BTFSMNode), FIELD(bench, 4116, BTFSMNode),
        FIELD(benchRailing, 4111, BTFSMNode), FIELD(benchSeated, 4115, BTFSMNode), FIELD(reactions, 4119, BTFSMNode),
        FIELD(homeRun, 4120, BTFSMNode), FIELD(preGame, 4121, BTFSMNode), FIELD(postGame, 4122, BTFSMNode),
        FIELD(upperBodyActions, 4137, BTFSMNode), FIELD(standingCatchIK, 4059, BTIKNode),
        FIELD(catchBaseIK, 4061, BTIKNode), FIELD(lineDriveUpIK, 4063, BTIKNode), FIELD(lineDriveLeftIK, 4064, BTIKNode),
        FIELD(lineDriveRightIK, 4065, BTIKNode), FIELD(slideCatchLeftIK, 4073, BTIKNode),
        FIELD(slideCatchRightIK, 4075, BTIKNode), FIELD(wallCatchLeftIK, 4077, BTIKNode),
        FIELD(wallCatchRightIK, 4079, BTIKNode), FIELD(diveCatch, 4072, BTFSMNode),
        FIELD(diveLowBlend, 4069, BTLinearBlendNode), FIELD(diveHighBlend, 4070, BTLinearBlendNode),
        FIELD(diveBlend, 4071, BTLinearBlendNode), FIELD(runningCatchIK, 4127, BTIKNode),
        FIELD(runUnderhandCatchIK, 4129, BTIKNode), FIELD(runForehandCatchIK, 4131, BTIKNode),
        FIELD(runBackhandCatchIK, 4133, BTIKNode), FIELD(catchRightBlend, 4135, BTLinearBlendNode),
        FIELD(relaxedIdleStates, 4141, BTFSMNode), FIELD(relaxedIdle, 4138, BTFSMNode),
    };
#undef FIELD
    for (const Field& field : fields) {
        // A null pointer ends the test here, before the next two checks dereference it; the
        // streamed name tells which field was left unresolved.
        ASSERT_NE(field.mNode, nullptr) << field.mName;
        EXPECT_EQ(field.mNode->mUserID, field.mId) << field.mName;
        EXPECT_EQ(field.mNode->getClassDescriptor(), &field.mClass) << field.mName;
    }
    // Binding alone takes no mask, so both counts start at zero and the first request is the first
    // user.
    EXPECT_EQ(data.upperBodyMaskUsers, 0u);
    EXPECT_EQ(data.pelvisMaskUsers, 0u);
}

} // namespace
} // namespace Vornak::dov::Testing
