/*
 * Runs an umpire against real resource loading without shipped assets. The clips and a three-joint
 * skeleton go into a cluster under the names the character looks up, and the umpire then loads
 * from there. Services and published assets must be in place before loadResources, which SetUp
 * proves by demanding a blend tree.
 */
#pragma once
// An umpire whose tree is made, as the character makes it, in the test's cluster from the clip set
// and skeleton published under the character's names (the skeleton's pelvis, head and thigh).
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/core/world/PAssetReference.h"
#include "engine/testsupport/AnimationFixtures.h"
#include "game/animation/StateMachineScheduler.h"
#include "game/characters/UmpireBase.h"
#include "game/characters/testsupport/CharacterTreeFixtures.h"

namespace Vornak::dov::Testing {

class UmpireOnPublishedTree : public TreeTest {
protected:
    void SetUp() override
    {
        TreeTest::SetUp();
        Plinth::PAnimation::Testing::prepareNetworkPools();
        ASSERT_EQ(mScheduler.allocateEvaluationBuffer(), Plinth::PE_OK);
        ASSERT_EQ(mSkeleton.mesh.m_matrixParents.resize(3), Plinth::PE_OK);
        // Joint 0 is the root with parent -1; joints 1 and 2 both hang from it.
        for (uint32_t joint = 0; joint < 3; ++joint)
            mSkeleton.mesh.m_matrixParents[joint] = joint == 0 ? -1 : 0;
        publish(kPlayerAnimationSetName, mClips.set);
        publish(kPlayerSkeletonName, &mSkeleton.mesh);
        mUmpire.setAnimationServices(&mFactory, &mScheduler);
        mUmpire.loadResources();
        ASSERT_NE(mUmpire.getBlendTree(), nullptr);
    }
    void TearDown() override
    {
        // The umpire lets go of its tree while the published assets still exist; they are deleted
        // last.
        mUmpire.release();
        TreeTest::TearDown();
        mMedia.deleteAllInstances();
    }

    template <class Asset>
    void publish(std::string_view name, Asset* asset)
    {
        ASSERT_NE(Plinth::PAssetReference::create(std::string(name).c_str(), asset,
                                                  Plinth::getClassDescriptorFor<Asset>(), mMedia),
                  nullptr);
    }

    // Declared before mClips, whose constructor already uses it.
    Plinth::PCluster mMedia;
    ClipSet mClips{mMedia, catalogueClipNames()};
    Skeleton mSkeleton{"Male1_Pelvis", "Male1_Head", "Male1_RThigh"};
    Animation::StateMachineScheduler mScheduler;
    UmpireBase mUmpire{0, 1};
};

} // namespace Vornak::dov::Testing
