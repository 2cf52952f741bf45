#include <gtest/gtest.h>

#include <array>

#include "base/ClusterObjectFactory.h"
#include "engine/animation/PAnimationEventList.h"
#include "engine/core/world/PCluster.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/ClusterTestSupport.h"
#include "game/animation/BTAnimationNode.h"
#include "game/animation/BTNodeFactories.h"

using namespace Vornak::Animation;
using Plinth::getClassDescriptorFor;
using Plinth::PAnimation::PAnimationEvent;
using Plinth::PAnimation::PAnimationEventList;

namespace {

class NodeFactoryTest : public Plinth::Testing::ReflectionTest {
protected:
    void SetUp() override
    {
        ReflectionTest::SetUp();
        registerAndInitialise({&getClassDescriptorFor<PAnimationEvent>(), &getClassDescriptorFor<PAnimationEventList>(),
                               &getClassDescriptorFor<BTNode>(), &getClassDescriptorFor<BTAnimationNode>()});
        ASSERT_EQ(mFactory.setCluster(&mCluster), Plinth::PE_OK);
    }
    void TearDown() override
    {
        mFactory.terminate();
        mCluster.deleteAllInstances();
        ReflectionTest::TearDown();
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

TEST_F(NodeFactoryTest, AFactoryWithoutClusterReportsAndAnswersNull)
{
    mFactory.terminate();
    const ClipEventSpec event{0.5f, 0x20000u, 270u};
    Plinth::Testing::CapturingSink sink;
    EXPECT_EQ(createBTAnimationNode(mFactory, "walk", false, 3), nullptr);
    EXPECT_EQ(createEventList(mFactory, std::span(&event, 1)), nullptr);
    ASSERT_EQ(sink.m_lines.size(), 2u);
    EXPECT_EQ(sink.m_lines[0].channel, 3);
    EXPECT_EQ(sink.m_lines[0].text, "Failed to allocate memory for BTAnimationNode\n");
    EXPECT_EQ(sink.m_lines[1].channel, 3);
    EXPECT_EQ(sink.m_lines[1].text, "Failed to allocate memory for PAnimation::PAnimationEventList\n");
}

} // namespace
