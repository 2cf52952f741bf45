#include <gtest/gtest.h>

#include <array>

#include "base/ClusterObjectFactory.h"
#include "engine/animation/PAnimationEventList.h"
#include "engine/core/world/PCluster.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/ClusterTestSupport.h"
#include "game/animation/BTAnimationNode.h"
#include "game/animation/BTFSMNode.h"
#include "game/animation/BTLinearBlendNode.h"
#include "game/animation/BTLocomotionBlendNode.h"
#include "game/animation/BTLookAtNode.h"
#include "game/animation/BTMaskNode.h"
#include "game/animation/BTMixNode.h"
#include "game/animation/BlendTreeReflection.h"
#include "game/animation/BTNodeFactories.h"
#include "game/animation/BTRandNode.h"
#include "game/animation/tests/ProbeNode.h"

using namespace Vornak::Animation;
using Vornak::Animation::Testing::ProbeNode;
using Plinth::getClassDescriptorFor;
using Plinth::PAnimation::PAnimationEvent;
using Plinth::PAnimation::PAnimationEventList;

namespace {

// The program's engine runs from the first test to the last, and later tests save and load clusters
// of its classes: the layer's classes join its namespace here rather than replacing it.
class NodeFactoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(registerAnimationClasses());
        ASSERT_EQ(mFactory.setCluster(&mCluster), Plinth::PE_OK);
    }
    void TearDown() override
    {
        mFactory.terminate();
        mCluster.deleteAllInstances();
    }

    bool inCluster(const void* object) const
    {
        for (const Plinth::PInstanceList* list : Plinth::Testing::instanceLists(mCluster)) {
            if (list->holdsSlotAddress(object))
                return true;
        }
        return false;
    }

    Plinth::PCluster mCluster;
    Vornak::ClusterObjectFactory mFactory;
};

TEST_F(NodeFactoryTest, ClipLeavesAreMadeInTheClusterAndSetUp)
{
    PAnimationEventList events;
    BTAnimationNode* plain = createBTAnimationNode(mFactory, "walk", true);
    BTAnimationNode* withId = createBTAnimationNode(mFactory, "throw", false, 268, &events);
    BTAnimationNode* direct = createClusterAnimationNode(mCluster, "refpose", true);
    for (BTAnimationNode* node : {plain, withId, direct}) {
        ASSERT_NE(node, nullptr);
        EXPECT_TRUE(inCluster(node));
        EXPECT_EQ(node->getClassDescriptor(), &getClassDescriptorFor<BTAnimationNode>());
    }
    EXPECT_TRUE(plain->mAnimationName == "walk");
    EXPECT_TRUE(plain->mIsLooping);
    EXPECT_EQ(plain->mUserID, -1);
    EXPECT_EQ(plain->mEventList, nullptr);
    EXPECT_TRUE(withId->mAnimationName == "throw");
    EXPECT_FALSE(withId->mIsLooping);
    EXPECT_EQ(withId->mUserID, 268);
    EXPECT_EQ(withId->mEventList, &events);
    EXPECT_TRUE(direct->mAnimationName == "refpose");
    EXPECT_TRUE(direct->mIsLooping);
    EXPECT_EQ(direct->mUserID, -1);
}

TEST_F(NodeFactoryTest, EventListsKeepTheGivenOrderWithCombinedCodes)
{
    std::array<ClipEventSpec, 10> specs{};
    for (uint32_t i = 0; i < specs.size(); ++i)
        specs[i] = {0.1f * float(i), 0x20000u, 263u + i};
    for (size_t count : {size_t(1), size_t(3), size_t(10)}) {
        SCOPED_TRACE(count);
        PAnimationEventList* list = createEventList(mFactory, std::span(specs).first(count));
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(inCluster(list));
        ASSERT_EQ(list->m_events.getCount(), count);
        for (uint32_t i = 0; i < count; ++i) {
            EXPECT_FLOAT_EQ(list->m_events[i].m_time, 0.1f * float(i));
            EXPECT_EQ(list->m_events[i].m_id, 0x20000u | (263u + i));
        }
    }
}

TEST_F(NodeFactoryTest, ContainersAddTheirChildrenInOrderAndReportANullOne)
{
    ProbeNode a, b;
    const std::array<BTNode*, 3> nodes{&a, nullptr, &b};
    const auto check = [&](auto create, auto children, const char* message) {
        SCOPED_TRACE(message);
        Plinth::Testing::CapturingSink sink;
        auto* node = create(mFactory, nodes, 21);
        ASSERT_NE(node, nullptr);
        EXPECT_TRUE(inCluster(node));
        EXPECT_EQ(node->mUserID, 21);
        const Plinth::PArray<BTNode*, 4>& array = node->*children;
        ASSERT_EQ(array.getCount(), 2u);
        EXPECT_EQ(array[0], &a);
        EXPECT_EQ(array[1], &b);
        EXPECT_EQ(b.mParent, node);
        ASSERT_EQ(sink.m_lines.size(), 1u);
        EXPECT_EQ(sink.m_lines[0].channel, 3);
        EXPECT_EQ(sink.m_lines[0].text, message);
    };
    check(createBTFSMNode, &BTFSMNode::mAvailableStatesArray, "Attempting to add NULL child node to BTFSMNode!\n");
    check(createBTMixNode, &BTMixNode::mAvailableNodes, "Attempting to add NULL child node to BTMixNode!\n");
    check(createBTRandNode, &BTRandNode::mAvailableNodes, "Attempting to add NULL child node to BTRandNode!\n");

    BTMaskNode* mask = createBTMaskNode(mFactory, &a, 22);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->mChildNode, &a);
    EXPECT_EQ(mask->mUserID, 22);
}

TEST_F(NodeFactoryTest, BlendsTakeTheirChildrenOrAreAnsweredWithNull)
{
    ProbeNode a, b, c;
    const std::array<BTNode*, 3> three{&a, &b, &c};
    const std::array<float, 3> thresholds{0.5f, 1.0f, 2.0f};

    BTLinearBlendNode* linear = createBTLinearBlendNode(mFactory, three, 12);
    ASSERT_NE(linear, nullptr);
    EXPECT_TRUE(inCluster(linear));
    EXPECT_EQ(linear->mUserID, 12);
    ASSERT_EQ(linear->mBlendingNodes.getCount(), 3u);
    EXPECT_EQ(linear->mBlendingNodes[2], &c);
    EXPECT_FALSE(linear->mBlendingNodes.isBorrowed()) << "the node keeps a copy of its own";

    BTLocomotionBlendNode* locomotion = createBTLocomotionBlendNode(mFactory, three, thresholds);
    ASSERT_NE(locomotion, nullptr);
    EXPECT_EQ(locomotion->mUserID, -1);
    ASSERT_EQ(locomotion->mAnimationNodes.getCount(), 3u);
    EXPECT_FALSE(locomotion->mAnimationNodes.isBorrowed());
    EXPECT_EQ(c.mParent, locomotion);

    // Refused set-ups: one child only, and a threshold missing.
    EXPECT_EQ(createBTLinearBlendNode(mFactory, std::span(three).first(1), 13), nullptr);
    EXPECT_EQ(createBTLocomotionBlendNode(mFactory, three, std::span(thresholds).first(2), 14), nullptr);
}

TEST_F(NodeFactoryTest, PoseNodesAreSetUpAsFarAsTheyCanBe)
{
    struct : BTIKNode::AttachmentCallback {
        void getAttachment(int32_t, Plinth::PMatrix4x3*&) override {}
    } callback;
    ProbeNode a, b;
    const std::array<BTNode*, 2> poses{&a, &b};

    // No mesh of that name: the node still takes its poses and callback.
    BTIKNode* ik = createBTIKNode(mFactory, "NoSuchPoseMesh", poses, &callback, 40);
    ASSERT_NE(ik, nullptr);
    EXPECT_TRUE(inCluster(ik));
    EXPECT_EQ(ik->mUserID, 40);
    EXPECT_EQ(ik->mSampleNodes.getCount(), 2u);
    EXPECT_EQ(ik->mAttachmentCallback, &callback);

    // No skeleton: the limits are set, the bones are not.
    BTLookAtNode* lookAt =
        createBTLookAtNode(mFactory, "NoSuchPoseMesh", poses, &callback, 2.0f, 3.0f, 0.5f, "Head", "Neck", nullptr, 41);
    ASSERT_NE(lookAt, nullptr);
    EXPECT_EQ(lookAt->mUserID, 41);
    EXPECT_EQ(lookAt->mSampleNodes.getCount(), 2u);
    EXPECT_EQ(lookAt->mAttachmentCallback, &callback);
    EXPECT_FLOAT_EQ(lookAt->mHeadTurnSpeed, 2.0f);
    EXPECT_FLOAT_EQ(lookAt->mGazeTurnSpeed, 3.0f);
    EXPECT_FLOAT_EQ(lookAt->mMaxHeadAngle, 0.5f);
    EXPECT_EQ(lookAt->mSkeleton, nullptr);
}

TEST_F(NodeFactoryTest, AFactoryWithoutClusterReportsAndAnswersNull)
{
    mFactory.terminate();
    ProbeNode a, b;
    const std::array<BTNode*, 2> nodes{&a, &b};
    const std::array<float, 2> thresholds{1.0f, 2.0f};
    const ClipEventSpec event{0.5f, 0x20000u, 270u};
    const struct {
        const void* (*create)(Vornak::ClusterObjectFactory&, std::span<BTNode* const>, std::span<const float>,
                              const ClipEventSpec&);
        const char* message;
    } cases[] = {
        {[](auto& f, auto, auto, auto&) -> const void* { return createBTAnimationNode(f, "walk", false, 3); },
         "Failed to allocate memory for BTAnimationNode\n"},
        {[](auto& f, auto, auto, auto& e) -> const void* { return createEventList(f, std::span(&e, 1)); },
         "Failed to allocate memory for PAnimation::PAnimationEventList\n"},
        {[](auto& f, auto n, auto, auto&) -> const void* { return createBTFSMNode(f, n); },
         "Failed to allocate memory for BTFSMNode!\n"},
        {[](auto& f, auto n, auto, auto&) -> const void* { return createBTMixNode(f, n); },
         "Failed to allocate memory for BTMixNode!\n"},
        {[](auto& f, auto n, auto, auto&) -> const void* { return createBTRandNode(f, n); },
         "Failed to allocate memory for BTRandNode!\n"},
        {[](auto& f, auto n, auto, auto&) -> const void* { return createBTMaskNode(f, n[0]); },
         "Failed to allocate memory for BTMaskNode!\n"},
        {[](auto& f, auto n, auto, auto&) -> const void* { return createBTLinearBlendNode(f, n); },
         "Failed to allocate memory for BTLinearBlendNode!\n"},
        {[](auto& f, auto n, auto t, auto&) -> const void* { return createBTLocomotionBlendNode(f, n, t); },
         "Failed to allocate memory for BTLocomotionBlendNode!\n"},
        {[](auto& f, auto n, auto, auto&) -> const void* { return createBTIKNode(f, "pose", n, nullptr); },
         "Failed to allocate memory for BTIKNode\n"},
        {[](auto& f, auto n, auto, auto&) -> const void* {
             return createBTLookAtNode(f, "pose", n, nullptr, 1, 1, 1, "a", "b", nullptr);
         },
         "Failed to allocate memory for BTLookAtNode\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        Plinth::Testing::CapturingSink sink;
        EXPECT_EQ(c.create(mFactory, nodes, thresholds, event), nullptr);
        ASSERT_EQ(sink.m_lines.size(), 1u);
        EXPECT_EQ(sink.m_lines[0].channel, 3);
        EXPECT_EQ(sink.m_lines[0].text, c.message);
    }
    EXPECT_EQ(a.mParent, nullptr);
}

} // namespace
