// The blend trees: a walk's clips on controller slots that stick to their clips, a pool of slots
// that grows and rebuilds the network, mirror signs, and the generic tree's slots in list order.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/animation/PAnimationEventList.h"
#include "engine/animation/PTimeController.h"
#include "engine/core/world/PCluster.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/FailingAllocations.h"
#include "game/animation/BlendTree.h"
#include "game/animation/BTAnimationNode.h"
#include "game/animation/StateMachineScheduler.h"
#include "game/animation/tests/MovingClips.h"

namespace Vornak::Animation {
namespace {

using Plinth::PE_OK;
using Plinth::PAnimation::PTimeController;
using Testing::MovingClipSet;
using Testing::OneJointMesh;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;

// Plays its first `mPlaying` children at once, merged as every container merges them.
class EveryChildNode : public BTNode {
public:
    EveryChildNode() : BTNode(Plinth::getClassDescriptorFor<BTNode>()) {}

    void collectPlaybackPhases(PlaybackPhase*& list) override { collectPlaybackPhasesOf(playing(), list); }
    void collectClips(BTBlendableClip*& list) override { collectClipsOf(mChildren, list); }
    void setMirrored(bool mirrored, Plinth::PCluster* cluster, Plinth::PAnimation::PAnimationSet* set) override
    {
        setMirroredOf(mChildren, mirrored, cluster, set);
    }
    void update(float dt, BTBlendableClip*& list) override
    {
        for (BTNode* child : playing())
            updateChild(*child, dt, list);
        applyOwnWeightAndRate(list);
    }
    void start(float phase) override
    {
        for (BTNode* child : mChildren)
            child->start(childStartPhase(phase));
    }
    Plinth::PResult bind(Plinth::PAnimation::PAnimationSet* set, Plinth::PCluster* cluster) override
    {
        return bindAll(mChildren, set, cluster);
    }
    BTNode* findNode(int32_t id) override { return findNodeIn(mChildren, id); }

    Children playing() const { return Children(mChildren).first(mPlaying); }

    std::vector<BTNode*> mChildren;
    size_t mPlaying = 0;
};

// "c0" .. "c25" of one second, "c0" mirrored as "c0_m", and the reference pose "ref".
std::vector<Testing::MovingClip> treeClips()
{
    std::vector<Testing::MovingClip> specs{{"ref", 1.0f}, {"c0_m", 1.0f}};
    for (int i = 0; i < 26; ++i)
        specs.push_back({"c" + std::to_string(i), 1.0f});
    return specs;
}

class SkeletalTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        Plinth::PAnimation::Testing::prepareNetworkPools();
        for (int i = 0; i < 26; ++i) {
            mLeaves[i].setAnimationName(("c" + std::to_string(i)).c_str());
            mLeaves[i].mIsLooping = true;
            mRoot.mChildren.push_back(&mLeaves[i]);
        }
        mTree.setRootNode(&mRoot);
    }

    void bind(uint32_t slots = 21)
    {
        ASSERT_EQ(mTree.setSlotCount(slots), PE_OK);
        ASSERT_EQ(mTree.bind(mClips.set, mMesh.instance.get(), mScheduler, &mCluster, "ref", nullptr), PE_OK);
    }
    void step(size_t playing, float dt = 0.1f)
    {
        mRoot.mPlaying = playing;
        ASSERT_EQ(PTimeController::advanceGlobalTime(dt), PE_OK);
        mTree.update(dt, mScheduler);
    }
    uint32_t slotOf(int leaf) const { return mLeaves[leaf].mBlendableClip.mSlot; }

    // Trees made in the cluster tell the scheduler when they go.
    StateMachineScheduler mScheduler;
    Plinth::PCluster mCluster;
    MovingClipSet mClips{mCluster, treeClips()};
    OneJointMesh mMesh;
    BTAnimationNode mLeaves[26];
    EveryChildNode mRoot;
    SkeletalBlendTree mTree{true, &mScheduler};
};

TEST_F(SkeletalTree, BindingMakesTheReferencePoseAndActivatesTheTreeOrRefusesWithCodes)
{
    SkeletalBlendTree rootless(true, &mScheduler);
    EXPECT_EQ(rootless.bind(mClips.set, mMesh.instance.get(), mScheduler, &mCluster, "ref", nullptr),
              Plinth::PE_INSUFFICIENT_DATA);
    EXPECT_TRUE(rootless.mSuspended);
    // A clip the set lacks is the leaves' own refusal.
    mLeaves[3].setAnimationName("missing");
    EXPECT_EQ(mTree.bind(mClips.set, mMesh.instance.get(), mScheduler, &mCluster, "ref", nullptr),
              Plinth::PE_NOT_FOUND);
    EXPECT_TRUE(mTree.mSuspended);

    mLeaves[3].setAnimationName("c3");
    bind();
    EXPECT_FALSE(mTree.mSuspended);
    ASSERT_NE(mTree.mReferencePose, nullptr);
    EXPECT_TRUE(mTree.mReferencePose->mAnimationName == "ref");
    EXPECT_TRUE(mTree.mReferencePose->mIsLooping);
    EXPECT_EQ(mTree.getAnimationInterface(), &mTree.mAnimationNetwork);
    EXPECT_EQ(mTree.findNode(-1), &mRoot);
    mLeaves[7].mUserID = 7;
    EXPECT_EQ(mTree.findNode(7), &mLeaves[7]);
    EXPECT_EQ(mTree.findNode(8), nullptr);
}

TEST_F(SkeletalTree, MoreClipsThanSlotsGrowThePoolAndRebuildTheNetworkBeforeSlotsAreGiven)
{
    bind(21);
    const uint32_t sourcesBefore = mTree.mAnimationNetwork.m_animationDataSources.getCount();
    {
        // Without memory for the slots the update changes nothing.
        Plinth::Testing::FailingAllocations noMemory;
        step(25);
        EXPECT_GT(noMemory.getRefused(), 0);
    }
    EXPECT_EQ(mTree.getSlotCount(), 21u);
    EXPECT_EQ(mTree.mBlender.m_sources.getCount(), 21u);
    EXPECT_EQ(mTree.mAnimationNetwork.m_animationDataSources.getCount(), sourcesBefore);

    step(25);
    EXPECT_EQ(mTree.getSlotCount(), 26u);
    EXPECT_EQ(mTree.mBlender.m_sources.getCount(), 26u);
    // A controller and a filter per new slot joined the network.
    EXPECT_EQ(mTree.mAnimationNetwork.m_animationDataSources.getCount(), sourcesBefore + 2 * 5);
    EXPECT_GE(Plinth::PAnimation::PAnimationNetworkInstance::getSlotBufferCapacity(),
              mTree.mAnimationNetwork.m_slotArrayElementsRequired);
    std::set<uint32_t> slots;
    for (int leaf = 0; leaf < 25; ++leaf) {
        slots.insert(slotOf(leaf));
        EXPECT_EQ(mTree.getSlotController(slotOf(leaf))->m_animationClip, mLeaves[leaf].mBlendableClip.mAnimationClip);
        EXPECT_FLOAT_EQ(mTree.mBlender.mWeights[slotOf(leaf)], 1.0f);
    }
    EXPECT_EQ(slots.size(), 25u);
    EXPECT_EQ(*slots.begin(), 1u);
    EXPECT_EQ(mTree.getSlotController(0)->m_animationClip, mClips.clip("ref"));
    EXPECT_FLOAT_EQ(mTree.mBlender.mWeights[0], 1.0f);

    // The grown network evaluates: the clips move the joint.
    ASSERT_EQ(mTree.mAnimationNetwork.submitJob(), PE_OK);
    ASSERT_EQ(mTree.mAnimationNetwork.waitForJob(), PE_OK);
    EXPECT_NE(mMesh.instance->m_currentPose[0].toMatrix4().getTranslation().getX(), 0.0f);
}

TEST_F(SkeletalTree, AClipKeepsItsSlotAndANewcomerTakesASlotFreeInBothUpdates)
{
    bind(8);
    // Later children come first in the list: c2, c1, c0.
    step(3);
    EXPECT_EQ(slotOf(2), 1u);
    EXPECT_EQ(slotOf(1), 2u);
    EXPECT_EQ(slotOf(0), 3u);

    // c3 held slot 3 as well and comes first: it keeps it, c0 moves to the lowest slot used by
    // neither update (1 and 2 were used by the last one); c2 stopped and its slot goes quiet.
    mRoot.mChildren[2] = &mLeaves[3];
    mLeaves[3].mBlendableClip.mSlot = 3;
    step(3);
    EXPECT_EQ(slotOf(3), 3u);
    EXPECT_EQ(slotOf(1), 2u);
    EXPECT_EQ(slotOf(0), 4u);
    EXPECT_FLOAT_EQ(mTree.mBlender.mWeights[1], 0.0f);
    EXPECT_EQ(mTree.getSlotFilter(1)->mMask, nullptr);
    EXPECT_EQ(mTree.getSlotController(4)->m_animationClip, mClips.clip("c0"));

    // With every free slot used in the last update, the lowest free in this one is taken.
    mRoot.mChildren = {&mLeaves[0], &mLeaves[1], &mLeaves[3], &mLeaves[4], &mLeaves[5], &mLeaves[6], &mLeaves[7]};
    step(7);
    std::vector<uint32_t> used;
    for (int leaf : {0, 1, 3, 4, 5, 6, 7})
        used.push_back(slotOf(leaf));
    std::sort(used.begin(), used.end());
    EXPECT_EQ(used, (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7}));
    // c0 comes first and keeps its slot; every slot was used before, so c8, which held the same
    // slot, takes the lowest free now.
    mRoot.mChildren = {&mLeaves[8], &mLeaves[0]};
    mLeaves[8].mBlendableClip.mSlot = slotOf(0);
    step(2);
    EXPECT_EQ(slotOf(0), 4u);
    EXPECT_EQ(slotOf(8), 1u);
}

TEST_F(SkeletalTree, AMirroredClipTurnsItsSlotsSignAndTheNextClipThereTurnsItBack)
{
    {
        Plinth::Testing::CapturingSink sink;
        mTree.mirror(&mLeaves[0], true);
        ASSERT_EQ(sink.m_lines.size(), 1u);
        EXPECT_EQ(sink.m_lines[0].channel, 3);
        EXPECT_EQ(sink.m_lines[0].text, "Can not mirror nodes on unbound BlendTree, please call bind()\n");
    }
    EXPECT_FALSE(mLeaves[0].mBlendableClip.mMirrored);

    bind();
    // c1 has no mirror and stays as it is.
    mTree.mirror(&mRoot, true);
    EXPECT_TRUE(mLeaves[0].mBlendableClip.mMirrored);
    EXPECT_FALSE(mLeaves[1].mBlendableClip.mMirrored);
    step(2);
    const uint32_t slot = slotOf(0);
    EXPECT_EQ(mTree.getSlotController(slot)->m_animationClip, mClips.clip("c0_m"));
    EXPECT_FLOAT_EQ(mTree.mBlender.mSigns[slot], -1.0f);
    EXPECT_FLOAT_EQ(mTree.mBlender.mSigns[slotOf(1)], 1.0f);

    mRoot.mChildren = {&mLeaves[2]};
    mLeaves[2].mBlendableClip.mSlot = slot;
    step(1);
    ASSERT_EQ(slotOf(2), slot);
    EXPECT_FLOAT_EQ(mTree.mBlender.mSigns[slot], 1.0f);
}

TEST_F(SkeletalTree, ARateChangeKeepsTheClipsTimeAndTheSchedulerSkipsItOffScreen)
{
    bind();
    step(1);
    BTBlendableClip& clip = mLeaves[0].mBlendableClip;
    const float before = clip.mTimeController->getTime();
    mLeaves[0].mTimeScaleFactor = 3.0f;
    step(1, 0.0f);
    EXPECT_NEAR(clip.mTimeController->getTime(), before, 1e-5f);
    EXPECT_FLOAT_EQ(clip.mTimeScaleOffsetController.m_scale, 3.0f);

    // A box behind the camera is not visible; without a visibility object the tree is always ready.
    EXPECT_TRUE(mTree.isReady(Matrix4::identity()));
    Plinth::PRendering::PMeshInstanceBounds bounds;
    bounds.setFromMinMax(Vector3(-1.0f, -1.0f, 5.0f), Vector3(1.0f, 1.0f, 6.0f));
    mTree.mVisibility = &bounds;
    EXPECT_FALSE(mTree.isReady(Matrix4::identity()));
    bounds.setFromMinMax(Vector3(-0.5f, -0.5f, 0.25f), Vector3(0.5f, 0.5f, 0.75f));
    EXPECT_TRUE(mTree.isReady(Matrix4::identity()));
}

TEST_F(SkeletalTree, TheSchedulerEvaluatesTheTreesOfTheClustersOnceTheyAreUpdated)
{
    void* place = mCluster.allocateObject(Plinth::getClassDescriptorFor<SkeletalBlendTree>(), 1);
    ASSERT_NE(place, nullptr);
    auto& tree = *new (place) SkeletalBlendTree(true, &mScheduler);
    tree.setRootNode(&mRoot);
    ASSERT_EQ(tree.setSlotCount(4), PE_OK);
    ASSERT_EQ(tree.bind(mClips.set, mMesh.instance.get(), mScheduler, &mCluster, "ref", nullptr), PE_OK);
    Plinth::PCluster* const clusters[] = {&mCluster};
    ASSERT_EQ(mScheduler.rebuildLists(clusters), PE_OK);
    ASSERT_EQ(mScheduler.getStateMachines().getTotal(), 1u);

    mRoot.mPlaying = 1;
    ASSERT_EQ(PTimeController::advanceGlobalTime(0.25f), PE_OK);
    mScheduler.updateDeterministic(0.25f);
    // Both clips move the joint by (2, 4, 6) per second: c0 added onto the reference pose.
    const float time = tree.mReferencePose->mBlendableClip.mTimeController->getTime() +
                       mLeaves[0].mBlendableClip.mTimeController->getTime();
    const Vector3 moved = mMesh.instance->m_currentPose[0].toMatrix4().getTranslation();
    EXPECT_NEAR(moved.getX(), 2.0f * time, 1e-4f);
    EXPECT_NEAR(moved.getY(), 4.0f * time, 1e-4f);
    EXPECT_NEAR(moved.getZ(), 6.0f * time, 1e-4f);
}

TEST_F(SkeletalTree, TheEventsAClipCrossesReachTheTreesHandlersWhileItsJobIsPrepared)
{
    Plinth::PAnimation::PAnimationEventList events;
    ASSERT_EQ(events.addEvent({0.15f, 0x20000 | 268}), PE_OK);
    mLeaves[0].mEventList = &events;
    bind();
    Testing::CodeListener listener;
    Event::ConnectionHandle connection;
    mTree.connectAnimationEvents(connection, &Testing::CodeListener::onCode, &listener);
    ASSERT_TRUE(connection);

    for (int frame = 0; frame < 2; ++frame) {
        step(1);
        ASSERT_EQ(mTree.mAnimationNetwork.submitJob(), PE_OK);
        ASSERT_EQ(mTree.mAnimationNetwork.waitForJob(), PE_OK);
        // The clip is at 0.1 s after the first frame and at 0.2 s after the second.
        EXPECT_EQ(listener.mCodes.size(), size_t(frame)) << frame;
    }
    EXPECT_EQ(listener.mCodes, (std::vector<uint32_t>{0x20000 | 268}));
}

TEST(GenericTree, ClipsTakeSlotsInListOrderAndTheOtherInputsWeighNothing)
{
    Plinth::PAnimation::Testing::prepareNetworkPools();
    Plinth::PCluster cluster;
    const Testing::MovingClip specs[] = {{"a", 1.0f}, {"b", 0.5f}, {"c", 2.0f}};
    MovingClipSet clips(cluster, specs);
    StateMachineScheduler scheduler;
    BTAnimationNode leaves[3];
    EveryChildNode root;
    for (int i = 0; i < 3; ++i) {
        leaves[i].setAnimationName(std::string(1, char('a' + i)).c_str());
        root.mChildren.push_back(&leaves[i]);
    }
    GenericBlendTree tree(false, &scheduler);
    EXPECT_EQ(tree.bind(clips.set, nullptr, 0, scheduler, &cluster), Plinth::PE_INSUFFICIENT_DATA);
    tree.setRootNode(&root);
    ASSERT_EQ(tree.setSlotCount(4), PE_OK);
    ASSERT_EQ(tree.bind(clips.set, nullptr, 0, scheduler, &cluster), PE_OK);
    EXPECT_FALSE(tree.mSuspended);

    root.mPlaying = 2;
    leaves[0].mWeight01 = 0.25f;
    leaves[1].mWeight01 = 0.75f;
    tree.update(0.1f, scheduler);
    // Later children come first: b takes slot 0, a slot 1.
    EXPECT_EQ(tree.getSlotController(0)->m_animationClip, clips.clip("b"));
    EXPECT_EQ(tree.getSlotController(1)->m_animationClip, clips.clip("a"));
    EXPECT_EQ(std::vector<float>(tree.mBlender.m_sourceWeights.getElements(),
                                 tree.mBlender.m_sourceWeights.getElements() + 4),
              (std::vector<float>{0.75f, 0.25f, 0.0f, 0.0f}));
    EXPECT_TRUE(tree.isReady(Matrix4::identity()));
}

} // namespace
} // namespace Vornak::Animation
