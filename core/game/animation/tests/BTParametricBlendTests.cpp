// The linear and locomotion blends over stand-in leaves: which children play for a blend value
// or a speed, with what weight and rate, how the locomotion crossfade follows the speed from one
// pair of motions to the next and back, and the lists and thresholds they refuse.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>

#include "engine/testsupport/FailingAllocations.h"
#include "game/animation/BTLinearBlendNode.h"
#include "game/animation/BTLocomotionBlendNode.h"
#include "game/animation/tests/ProbeNode.h"

namespace Vornak::Animation::Testing {
namespace {

using Plinth::PArray;

PArray<BTNode*, 4> nodeArray(std::initializer_list<BTNode*> nodes)
{
    PArray<BTNode*, 4> array(uint32_t(nodes.size()));
    uint32_t i = 0;
    for (BTNode* node : nodes)
        array[i++] = node;
    return array;
}

PArray<float, 4> floatArray(std::initializer_list<float> values)
{
    PArray<float, 4> array(uint32_t(values.size()));
    uint32_t i = 0;
    for (float value : values)
        array[i++] = value;
    return array;
}

constexpr float kNear = 1e-5f;

TEST(BTLinearBlendNodeTest, TheTwoChildrenAroundTheValueBlend)
{
    struct Case {
        float value;
        // Expected weights of children 0, 1, 2; a negative weight means the child does not play.
        float weights[3];
    };
    const Case cases[] = {
        {0.75f, {-1.0f, 0.5f, 0.5f}},
        {0.25f, {0.5f, 0.5f, -1.0f}},
        {0.6f, {-1.0f, 0.8f, 0.2f}},
        // At the top the last child plays alone and the first comes along with weight 0.
        {1.0f, {0.0f, -1.0f, 1.0f}},
        {0.0f, {1.0f, 0.0f, -1.0f}},
        {-0.5f, {1.0f, 0.0f, -1.0f}},
        {7.0f, {0.0f, -1.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        ProbeNode leaves[3];
        BTLinearBlendNode blend;
        ASSERT_EQ(blend.setBlendNodes(nodeArray({&leaves[0], &leaves[1], &leaves[2]})), Plinth::PE_OK);
        EXPECT_FLOAT_EQ(blend.mIntervalSize, 0.5f);
        blend.mBlendValue = c.value;
        blend.mWeight01 = 0.5f;
        blend.mTimeScaleFactor = 2.0f;
        BTBlendableClip* list = nullptr;
        blend.update(0.1f, list);
        int32_t playing = 0;
        for (int i = 0; i < 3; ++i) {
            const BTBlendableClip* contribution = recordIn(list, leaves[i]);
            ASSERT_EQ(contribution != nullptr, c.weights[i] >= 0.0f) << c.value << " child " << i;
            if (!contribution)
                continue;
            ++playing;
            EXPECT_NEAR(contribution->mWeight01, c.weights[i] * 0.5f, kNear) << c.value << " child " << i;
            EXPECT_FLOAT_EQ(contribution->mTimeScale, 2.0f);
        }
        EXPECT_EQ(lengthOf(list), playing);
    }
}

TEST(BTLinearBlendNodeTest, StartsEveryChildAndReportsThePairItPlays)
{
    ProbeNode leaves[3];
    BTLinearBlendNode blend;
    ASSERT_EQ(blend.setBlendNodes(nodeArray({&leaves[0], &leaves[1], &leaves[2]})), Plinth::PE_OK);
    blend.mTimeOffset_s = 0.5f;
    blend.start(0.5f);
    for (const ProbeNode& leaf : leaves)
        EXPECT_FLOAT_EQ(leaf.mStartPhase, 1.0f);
    blend.start(1.0f);
    for (const ProbeNode& leaf : leaves) {
        EXPECT_EQ(leaf.mStarts, 2);
        EXPECT_FLOAT_EQ(leaf.mStartPhase, 0.5f);
    }

    blend.mBlendValue = 0.75f;
    BTBlendableClip* list = nullptr;
    blend.update(0.1f, list);
    EXPECT_EQ(blend.mActiveAnimationA, &leaves[1]);
    EXPECT_EQ(blend.mActiveAnimationB, &leaves[2]);
    PlaybackPhase* phases = nullptr;
    blend.collectPlaybackPhases(phases);
    ASSERT_NE(phases, nullptr);
    EXPECT_EQ(phases, &leaves[2].mPhase);
    EXPECT_EQ(phases->m_next, &leaves[1].mPhase);
    EXPECT_EQ(phases->m_next->m_next, nullptr);
}

TEST(BTLinearBlendNodeTest, RefusesListsThatCannotBlend)
{
    ProbeNode a, b;
    BTLinearBlendNode blend;
    // Without children the blend adds nothing.
    BTBlendableClip* list = nullptr;
    blend.update(0.1f, list);
    EXPECT_EQ(list, nullptr);

    ASSERT_EQ(blend.setBlendNodes(nodeArray({&a, &b})), Plinth::PE_OK);
    for (const PArray<BTNode*, 4>& refused :
         {nodeArray({}), nodeArray({&a}), nodeArray({&a, nullptr}), nodeArray({&a, &b, &a})}) {
        EXPECT_EQ(blend.setBlendNodes(refused), Plinth::PE_INVALID_ARGUMENT) << refused.getCount();
        EXPECT_EQ(blend.mBlendingNodes.getCount(), 2u);
        EXPECT_FLOAT_EQ(blend.mIntervalSize, 1.0f);
    }
}

// Motions of 1, 0.5 and 0.25 s at the thresholds of 130 hundredths in 30 frames, 200 in 25 and
// 375 in 15.
class BTLocomotionBlendNodeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const float lengths[3] = {1.0f, 0.5f, 0.25f};
        for (int i = 0; i < 3; ++i)
            mLeaves[i].mPhase.mClipLength_s = lengths[i];
        ASSERT_EQ(mBlend.setLocomotionNodes(nodeArray({&mLeaves[0], &mLeaves[1], &mLeaves[2]}),
                                            floatArray({BTLocomotionBlendNode::locomotionSpeed(30, 130),
                                                        BTLocomotionBlendNode::locomotionSpeed(25, 200),
                                                        BTLocomotionBlendNode::locomotionSpeed(15, 375)})),
                  Plinth::PE_OK);
    }

    BTBlendableClip* updateAt(float speed)
    {
        mBlend.mLinearBlendValue = speed;
        BTBlendableClip* list = nullptr;
        mBlend.update(1.0f / 30.0f, list);
        return list;
    }

    ProbeNode mLeaves[3];
    BTLocomotionBlendNode mBlend;
};

constexpr float kWalk = 1.3f / 7.5f;
constexpr float kJog = 2.4f / 7.5f;

TEST_F(BTLocomotionBlendNodeTest, ThresholdsGiveOverlappingIntervals)
{
    EXPECT_FLOAT_EQ(BTLocomotionBlendNode::locomotionSpeed(30, 130), 1.3f);
    ASSERT_EQ(mBlend.mIntervals.getCount(), 3u);
    const float expected[3][2] = {{-99.0f, kJog}, {kWalk, 1.0f}, {kJog, 99.0f}};
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(mBlend.mIntervals[i].mStart, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(mBlend.mIntervals[i].mEnd, expected[i][1]) << i;
        EXPECT_EQ(mLeaves[i].mParent, &mBlend);
    }
    EXPECT_FLOAT_EQ(mBlend.mLowerBoundParamValue, kWalk);
    EXPECT_FLOAT_EQ(mBlend.mUpperBoundParamValue, 1.0f);
}

TEST_F(BTLocomotionBlendNodeTest, SpeedChoosesTheMotionsTheirWeightsAndRates)
{
    struct Case {
        float speed;
        // Expected weight and rate of children 0, 1, 2; a negative weight means it does not play.
        float weights[3];
        float rates[3];
    };
    const Case cases[] = {
        {0.1f, {1.0f, -1.0f, -1.0f}, {0.1f / kWalk, 0.0f, 0.0f}},
        // Midway between walk and jog: a 0.75 s blended cycle.
        {(kWalk + kJog) / 2.0f, {0.5f, 0.5f, -1.0f}, {1.0f / 0.75f, 0.5f / 0.75f, 0.0f}},
        {1.2f, {-1.0f, -1.0f, 1.0f}, {0.0f, 0.0f, 1.2f}},
        // At the fastest threshold the pair of jog and run plays the run alone.
        {1.0f, {-1.0f, 0.0f, 1.0f}, {0.0f, 0.5f / 0.25f, 1.0f}},
    };
    for (const Case& c : cases) {
        SetUp();
        const BTBlendableClip* list = updateAt(c.speed);
        for (int i = 0; i < 3; ++i) {
            const BTBlendableClip* contribution = recordIn(list, mLeaves[i]);
            ASSERT_EQ(contribution != nullptr, c.weights[i] >= 0.0f) << c.speed << " child " << i;
            if (!contribution)
                continue;
            EXPECT_NEAR(contribution->mWeight01, c.weights[i], kNear) << c.speed << " child " << i;
            EXPECT_NEAR(contribution->mTimeScale, c.rates[i], 1e-4f) << c.speed << " child " << i;
        }
    }
}

TEST_F(BTLocomotionBlendNodeTest, TheCrossfadeFollowsTheSpeedFromPairToPairAndBack)
{
    // Walking alone, half-way through the cycle.
    updateAt(0.1f);
    mLeaves[0].mPhase.mPhase01 = 0.5f;
    EXPECT_EQ(mBlend.mActiveNode, &mLeaves[0]);

    // Speeding up: walk is the crossfade's base, jog joins in step with it.
    const float quarter = kWalk + (kJog - kWalk) / 4.0f;
    const BTBlendableClip* list = updateAt(quarter);
    EXPECT_EQ(mBlend.mActiveNode, &mBlend.mSynchedCrossfade);
    EXPECT_EQ(mBlend.mSynchedCrossfade.mBaseNode, &mLeaves[0]);
    EXPECT_EQ(mBlend.mSynchedCrossfade.mGoalNode, &mLeaves[1]);
    EXPECT_FLOAT_EQ(mBlend.mDirection, 1.0f);
    EXPECT_FLOAT_EQ(mLeaves[1].mStartPhase, 0.5f);
    EXPECT_NEAR(recordIn(list, mLeaves[1])->mWeight01, 0.25f, kNear);

    // Within one update the speed moves to the next pair: the crossfade is made again for it.
    list = updateAt(0.5f);
    EXPECT_EQ(mBlend.mSynchedCrossfade.mBaseNode, &mLeaves[1]);
    EXPECT_EQ(mBlend.mSynchedCrossfade.mGoalNode, &mLeaves[2]);
    EXPECT_NEAR(recordIn(list, mLeaves[2])->mWeight01, (0.5f - kJog) / (1.0f - kJog), kNear);
    EXPECT_FALSE(recordIn(list, mLeaves[0]));

    // Slowing down again: jog becomes the base and walk the goal, and the weights stay where the
    // speed puts them.
    list = updateAt(quarter);
    EXPECT_FLOAT_EQ(mBlend.mDirection, 0.0f);
    EXPECT_EQ(mBlend.mSynchedCrossfade.mBaseNode, &mLeaves[1]);
    EXPECT_EQ(mBlend.mSynchedCrossfade.mGoalNode, &mLeaves[0]);
    EXPECT_NEAR(recordIn(list, mLeaves[0])->mWeight01, 0.75f, kNear);
    EXPECT_NEAR(recordIn(list, mLeaves[1])->mWeight01, 0.25f, kNear);

    // A single motion again takes up the phase of the pair's first motion.
    mLeaves[0].mPhase.mPhase01 = 0.3f;
    updateAt(0.1f);
    EXPECT_EQ(mBlend.mActiveNode, &mLeaves[0]);
    EXPECT_FLOAT_EQ(mLeaves[0].mStartPhase, 0.3f);
}

TEST_F(BTLocomotionBlendNodeTest, ASpeedNoIntervalHoldsKeepsWhatPlays)
{
    updateAt(1.2f);
    for (float speed : {150.0f, -99.0f, std::numeric_limits<float>::quiet_NaN()}) {
        const BTBlendableClip* list = updateAt(speed);
        EXPECT_EQ(mBlend.mActiveNode, &mLeaves[2]) << speed;
        ASSERT_TRUE(recordIn(list, mLeaves[2])) << speed;
        EXPECT_FLOAT_EQ(recordIn(list, mLeaves[2])->mTimeScale, 1.2f) << speed;
    }
}

TEST_F(BTLocomotionBlendNodeTest, RefusesNodesAndThresholdsThatDoNotMatch)
{
    ProbeNode other;
    struct Case {
        PArray<BTNode*, 4> nodes;
        PArray<float, 4> thresholds;
    };
    const Case cases[] = {
        {nodeArray({&other}), floatArray({1.0f})},
        {nodeArray({&other, &mLeaves[0]}), floatArray({1.0f})},
        {nodeArray({&other, &mLeaves[0]}), floatArray({2.0f, 1.0f})},
        {nodeArray({&other, &mLeaves[0]}), floatArray({1.0f, 1.0f})},
        {nodeArray({&other, &mLeaves[0]}), floatArray({0.0f, 1.0f})},
        {nodeArray({&other, &mLeaves[0]}), floatArray({1.0f, std::numeric_limits<float>::infinity()})},
        {nodeArray({&other, nullptr}), floatArray({1.0f, 2.0f})},
        {nodeArray({&other, &other}), floatArray({1.0f, 2.0f})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mBlend.setLocomotionNodes(c.nodes, c.thresholds), Plinth::PE_INVALID_ARGUMENT);
        EXPECT_EQ(mBlend.mAnimationNodes.getCount(), 3u);
        EXPECT_EQ(other.mParent, nullptr);
    }
}

TEST_F(BTLocomotionBlendNodeTest, OutOfMemoryLeavesANodeThatPlaysNothing)
{
    updateAt(1.2f);
    for (int32_t allowed : {0, 1}) {
        const PArray<BTNode*, 4> nodes = nodeArray({&mLeaves[0], &mLeaves[1]});
        const PArray<float, 4> thresholds = floatArray({1.0f, 2.0f});
        {
            Plinth::Testing::FailingAllocations failing(allowed);
            EXPECT_EQ(mBlend.setLocomotionNodes(nodes, thresholds), Plinth::PE_OUT_OF_MEMORY) << allowed;
        }
        EXPECT_EQ(mBlend.mAnimationNodes.getCount(), 0u);
        EXPECT_EQ(mBlend.mIntervals.getCount(), 0u);
        EXPECT_EQ(updateAt(0.5f), nullptr);
    }
}

} // namespace
} // namespace Vornak::Animation::Testing
