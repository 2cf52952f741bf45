// The pelvis and upper-body masks over a set of the character's bones: which slots each weighs 0
// by bone and channel kind, one mask per name for every character, and a skeleton without a bone.
#include <gtest/gtest.h>

#include <string>

#include "engine/animation/PAnimationKeyDataType.h"
#include "engine/animation/PAnimationSet.h"
#include "engine/core/world/PAssetReference.h"
#include "game/animation/TargetMask.h"
#include "game/characters/PlayerBlendMasks.h"
#include "game/characters/testsupport/CharacterTreeFixtures.h"

namespace Vornak::dov::Testing {
namespace {

using Animation::TargetMask;
using Plinth::PAnimation::PAnimationKeyType;

// The mask's weight of the slot of that key type on that joint.
float weightOf(const TargetMask& mask, int32_t joint, PAnimationKeyType type)
{
    const Plinth::PAnimation::PAnimationSet& set = *mask.mAnimationSet;
    for (uint32_t t = 0; t < set.m_targets.getCount(); ++t) {
        if (int32_t(set.m_targets[t].getTargetIndex()) != joint)
            continue;
        const int32_t slot = set.findSlotListIndex(&Plinth::PAnimation::Testing::keyType(type), t);
        if (slot >= 0)
            return mask.mSlotWeights[uint32_t(slot)];
    }
    ADD_FAILURE() << "no slot on joint " << joint;
    return -1.0f;
}

class BlendMasks : public TreeTest {
protected:
    ClipSet mClips{mCluster, {"Idle_Ready", "Locomotion_Forward_Run"}};
    Skeleton mSkeleton{"Male1_Pelvis", "Male1_Head", "Male1_RThigh"};
};

TEST_F(BlendMasks, EachMaskZeroesItsBonesOfItsKinds)
{
    const TargetMask* upperBody = makeUpperBodyBlendMask(mCluster, mClips.set, mSkeleton.instance.get());
    const TargetMask* pelvis = makePelvisBlendMask(mCluster, mClips.set, mSkeleton.instance.get());
    ASSERT_NE(upperBody, nullptr);
    ASSERT_NE(pelvis, nullptr);
    ASSERT_EQ(pelvis->mSlotWeights.getCount(), mClips.set->m_slotArrayIndices.getCount());

    struct Case {
        int32_t mJoint;
        PAnimationKeyType mType;
        float mUpperBody;
        float mPelvis;
    };
    const Case cases[] = {
        // The pelvis mask keeps the pelvis's rotation (kind 1) and weighs its translation 0.
        {kPelvisJoint, PAnimationKeyType::Translation, 1.0f, 0.0f},
        {kPelvisJoint, PAnimationKeyType::Rotation, 1.0f, 1.0f},
        {kHeadJoint, PAnimationKeyType::Translation, 0.0f, 1.0f},
        {kThighJoint, PAnimationKeyType::Translation, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(weightOf(*upperBody, c.mJoint, c.mType), c.mUpperBody) << c.mJoint;
        EXPECT_EQ(weightOf(*pelvis, c.mJoint, c.mType), c.mPelvis) << c.mJoint;
    }
    EXPECT_NE(Plinth::PAssetReference::find(kPelvisBlendMaskName), nullptr);
}

TEST_F(BlendMasks, EveryLaterCharacterGetsTheSameMasks)
{
    TargetMask* first = makeUpperBodyBlendMask(mCluster, mClips.set, mSkeleton.instance.get());
    Plinth::PCluster other;
    Skeleton headless{"Male1_Pelvis"};
    EXPECT_EQ(makeUpperBodyBlendMask(other, mClips.set, headless.instance.get()), first);
    EXPECT_EQ(makePelvisBlendMask(mCluster, mClips.set, mSkeleton.instance.get()),
              makePelvisBlendMask(other, mClips.set, headless.instance.get()));
}

TEST_F(BlendMasks, ABoneTheSkeletonLacksLeavesItsSlotsWeighted)
{
    // This skeleton has none of the upper body's bones: the set's joint 1 is a knee here.
    Skeleton legs{"Male1_Pelvis", "Male1_RKnee", "Male1_RThigh"};
    const TargetMask* upperBody = makeUpperBodyBlendMask(mCluster, mClips.set, legs.instance.get());
    ASSERT_NE(upperBody, nullptr);
    for (uint32_t slot = 0; slot < upperBody->mSlotWeights.getCount(); ++slot)
        EXPECT_EQ(upperBody->mSlotWeights[slot], 1.0f) << slot;

    TargetMask unset;
    EXPECT_EQ(unset.setBoneWeight(0, 0.0f, TargetMask::kAllKinds), Plinth::PE_NOT_INITIALISED);
}

} // namespace
} // namespace Vornak::dov::Testing
