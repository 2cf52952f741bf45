#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/animation/PAnimationSet.h"
#include "engine/core/world/PCluster.h"
#include "engine/testsupport/FailingAllocations.h"
#include "game/animation/BTMaskNode.h"
#include "game/animation/BTMixNode.h"
#include "game/animation/TargetMask.h"
#include "game/animation/tests/BlendTreeFixtures.h"
#include "game/animation/tests/ProbeNode.h"

using namespace Vornak::Animation;
using Vornak::Animation::Testing::FinishProbe;
using Vornak::Animation::Testing::ProbeNode;
using Vornak::Animation::Testing::updated;

namespace {

// A mask with the given weights, used through an instance made in the cluster.
struct MaskFixture {
    explicit MaskFixture(std::vector<float> weights)
    {
        EXPECT_EQ(mask.mSlotWeights.resize(uint32_t(weights.size())), Plinth::PE_OK);
        for (uint32_t slot = 0; slot < weights.size(); ++slot)
            mask.mSlotWeights[slot] = weights[slot];
        EXPECT_EQ(instance.initialize(&mask, &cluster), Plinth::PE_OK);
    }
    std::vector<float> outputs() const
    {
        return {instance.mOutputSlotWeights.getElements(),
                instance.mOutputSlotWeights.getElements() + instance.mOutputSlotWeights.getCount()};
    }

    Plinth::PCluster cluster;
    TargetMask mask;
    TargetMaskInstance instance;
};

} // namespace

TEST(TargetMaskInstance, StrengthBlendsTheMaskWeightsFromNothingToAll)
{
    MaskFixture fixture({0.0f, 0.5f, 1.0f});
    const struct {
        float strength;
        std::vector<float> outputs;
    } cases[] = {
        {0.0f, {1.0f, 1.0f, 1.0f}},
        {0.25f, {0.75f, 0.875f, 1.0f}},
        {1.0f, {0.0f, 0.5f, 1.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strength);
        fixture.instance.mMaskWeight = c.strength;
        fixture.instance.update();
        EXPECT_EQ(fixture.outputs(), c.outputs);
    }
}

TEST(TargetMaskInstance, InitialisingSizesTheOutputsAndMakesAStoppedRamp)
{
    MaskFixture fixture({0.5f, 0.5f});
    TargetMaskInstance& instance = fixture.instance;
    EXPECT_EQ(instance.mTargetMask, &fixture.mask);
    EXPECT_EQ(instance.mCluster, &fixture.cluster);
    EXPECT_EQ(instance.mOutputSlotWeights.getCount(), 2u);
    ASSERT_NE(instance.mTimedFloatParam, nullptr);
    instance.mMaskWeight = 0.5f;
    instance.mTimedFloatParam->update(1.0f);
    EXPECT_EQ(instance.mMaskWeight, 0.5f);

    instance.fadeOut(1.0f);
    instance.mTimedFloatParam->update(0.5f);
    EXPECT_FLOAT_EQ(instance.mMaskWeight, 0.25f);

    // Out of memory at any allocation, the ramp's or the weights', leaves the instance as it was.
    Plinth::PResult result = Plinth::PE_OUT_OF_MEMORY;
    for (int32_t allowed = 0; result == Plinth::PE_OUT_OF_MEMORY; ++allowed) {
        ASSERT_LT(allowed, 8);
        TargetMaskInstance other;
        {
            Plinth::Testing::FailingAllocations dry(allowed);
            result = other.initialize(&fixture.mask, &fixture.cluster);
        }
        if (result != Plinth::PE_OUT_OF_MEMORY)
            break;
        EXPECT_EQ(other.mTargetMask, nullptr) << allowed;
        EXPECT_EQ(other.mCluster, nullptr) << allowed;
        EXPECT_EQ(other.mTimedFloatParam, nullptr) << allowed;
        EXPECT_EQ(other.mOutputSlotWeights.getCount(), 0u) << allowed;
    }
    EXPECT_EQ(result, Plinth::PE_OK);
}

TEST(TargetMask, InitialisingGivesEverySlotOfTheSetFullWeight)
{
    Plinth::PAnimation::PAnimationSet set;
    TargetMask mask;
    EXPECT_EQ(mask.initialize(&set), Plinth::PE_OK);
    EXPECT_EQ(mask.mSlotWeights.getCount(), 0u);
    EXPECT_EQ(mask.mAnimationSet, &set);

    ASSERT_EQ(set.m_slotArrayIndices.resize(3), Plinth::PE_OK);
    EXPECT_EQ(mask.initialize(&set), Plinth::PE_OK);
    ASSERT_EQ(mask.mSlotWeights.getCount(), 3u);
    EXPECT_EQ(mask.mSlotWeights[2], 1.0f);

    // Weights that cannot be sized for another set: nothing written, the mask keeps its set.
    Plinth::PAnimation::PAnimationSet larger;
    ASSERT_EQ(larger.m_slotArrayIndices.resize(5), Plinth::PE_OK);
    mask.mSlotWeights[2] = 0.25f;
    {
        Plinth::Testing::FailingAllocations dry;
        EXPECT_EQ(mask.initialize(&larger), Plinth::PE_OUT_OF_MEMORY);
    }
    EXPECT_EQ(mask.mAnimationSet, &set);
    ASSERT_EQ(mask.mSlotWeights.getCount(), 3u);
    EXPECT_EQ(mask.mSlotWeights[2], 0.25f);
}

TEST(BTMaskNode, AnInnerMaskWinsAndClipsOutsideKeepTheOuterOne)
{
    ProbeNode free;
    ProbeNode covered;
    BTMaskNode inner;
    inner.setChildNode(&covered);
    BTMixNode mix;
    mix.addChild(free);
    mix.addChild(inner);
    BTMaskNode outer;
    outer.setChildNode(&mix);
    TargetMaskInstance innerMask;
    TargetMaskInstance outerMask;
    inner.fadeIn(&innerMask, 0.0f);
    outer.fadeIn(&outerMask, 0.0f);
    outer.mWeight01 = 0.5f;

    updated(outer, 0.1f);
    EXPECT_EQ(covered.mClip.mMask, &innerMask);
    EXPECT_EQ(free.mClip.mMask, &outerMask);
    EXPECT_EQ(free.mClip.mWeight01, 0.5f);
}

TEST(BTMaskNode, AFadedOutMaskIsDroppedAfterTheRampEnds)
{
    MaskFixture fixture({0.0f});
    ProbeNode child;
    BTMaskNode node;
    node.setChildNode(&child);
    Vornak::TimedLinearFloatParam& ramp = *fixture.instance.mTimedFloatParam;
    node.fadeIn(&fixture.instance, 0.2f);
    ramp.update(0.2f);
    EXPECT_EQ(fixture.instance.mMaskWeight, 1.0f);

    node.fadeOut(0.2f);
    ramp.update(0.1f);
    updated(node, 0.1f);
    EXPECT_EQ(node.mMask, &fixture.instance);
    ramp.update(0.1f);
    // The update in which the ramp has ended still masks; the next one does not.
    updated(node, 0.1f);
    EXPECT_EQ(child.mClip.mMask, &fixture.instance);
    EXPECT_EQ(node.mMask, nullptr);
    updated(node, 0.1f);
    EXPECT_EQ(child.mClip.mMask, nullptr);
}

TEST(BTMaskNode, EverythingGoesToTheChildButItsEnd)
{
    ProbeNode child(7);
    FinishProbe parent;
    BTMaskNode node;
    node.mParent = &parent;
    EXPECT_EQ(updated(node, 0.1f), nullptr);
    node.setChildNode(&child);
    node.mTimeOffset_s = 0.5f;
    node.start(0.25f);
    EXPECT_EQ(child.mStartPhase, 0.75f);
    EXPECT_EQ(node.findNode(7), &child);
    child.finish();
    EXPECT_TRUE(parent.mNotices.empty());
}
