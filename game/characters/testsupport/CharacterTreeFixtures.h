#pragma once
// What the character-tree tests share: a skeleton of a few of the character's bones, a set of
// clips made with the runtime's own builders that move them (every clip the catalogue names, or a
// chosen few), and a cluster with the node factory the builders place nodes through.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/ClusterObjectFactory.h"
#include "engine/core/world/PCluster.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/testsupport/AnimationFixtures.h"
#include "game/animation/BlendTreeReflection.h"
#include "game/characters/PlayerAnimationCatalogue.h"

namespace Vornak::dov::Testing {

using Plinth::PAnimation::Testing::createIn;

// Joints at the identity, in the order named.
struct Skeleton {
    explicit Skeleton(std::initializer_list<const char*> joints)
    {
        EXPECT_EQ(mesh.m_defaultPose.resize(uint32_t(joints.size())), Plinth::PE_OK);
        EXPECT_EQ(mesh.m_matrixNames.resize(uint32_t(joints.size())), Plinth::PE_OK);
        uint32_t j = 0;
        for (const char* joint : joints) {
            mesh.m_defaultPose[j] = Plinth::PMatrix4(Vectormath::Scalar::Aos::Matrix4::identity());
            EXPECT_EQ(mesh.m_matrixNames[j++].set(joint), Plinth::PE_OK);
        }
        instance = std::make_unique<Plinth::PRendering::PMeshInstance>(mesh);
    }
    Plinth::PGeometry::PMesh mesh;
    std::unique_ptr<Plinth::PRendering::PMeshInstance> instance;
};

// The character's pelvis, head and right thigh (a bone that neither mask touches).
constexpr int32_t kPelvisJoint = 0;
constexpr int32_t kHeadJoint = 1;
constexpr int32_t kThighJoint = 2;

// Clips of one second, all moving the pelvis (a translation and a rotation) and translating the
// head and the thigh, compiled into one set: so the set has a translation and a rotation slot on
// the pelvis and a translation slot on each other joint.
struct ClipSet {
    ClipSet(Plinth::PCluster& cluster, const std::vector<std::string>& names)
    {
        using namespace Plinth::PAnimation;
        using Plinth::PAnimation::Testing::fillChannel;
        auto* times = createIn<PAnimationChannelTimes>(cluster);
        Plinth::PAnimation::Testing::fillTimes(*times, {0.0f, 1.0f});
        auto* channels = createIn<PAnimationChannel>(cluster, 4);
        fillChannel(channels[0], PAnimationKeyType::Translation, times, {0, 0, 0, 0, 1, 2, 3, 0});
        fillChannel(channels[1], PAnimationKeyType::Rotation, times, {0, 0, 0, 1, 0, 0, 0, 1},
                    PAnimationInterpolation::Quaternion);
        fillChannel(channels[2], PAnimationKeyType::Translation, times, {0, 0, 0, 0, 0, 0, 1, 0});
        fillChannel(channels[3], PAnimationKeyType::Translation, times, {0, 0, 0, 0, 1, 0, 0, 0});
        const uint32_t joints[] = {kPelvisJoint, kPelvisJoint, kHeadJoint, kThighJoint};
        for (uint32_t c = 0; c < 4; ++c) {
            EXPECT_EQ(channels[c].setDataMemberTarget(
                          &Plinth::getClassDescriptorFor<Plinth::PRendering::PMeshInstance>(), nullptr,
                          "m_currentPose", joints[c]),
                      Plinth::PE_OK);
        }
        set = createIn<PAnimationSet>(cluster);
        for (const std::string& name : names) {
            auto* clip = createIn<PAnimationClip>(cluster);
            clip->setName(name.c_str());
            EXPECT_EQ(clip->setAnimationChannelCount(4), Plinth::PE_OK);
            for (uint32_t c = 0; c < 4; ++c)
                clip->setAnimationChannel(c, &channels[c]);
            EXPECT_EQ(set->appendAnimation(clip), Plinth::PE_OK);
        }
        EXPECT_EQ(set->compile(cluster), Plinth::PE_OK);
    }

    Plinth::PAnimation::PAnimationSet* set;
};

// Every clip the catalogue names, with the reference pose.
inline std::vector<std::string> catalogueClipNames()
{
    std::vector<std::string> names{"ReferencePose"};
    for (const ClipCatalogue* catalogue : allCatalogues()) {
        for (const CatalogueClip& clip : catalogue->clips)
            names.emplace_back(clip.name);
        for (const CatalogueClipRun& run : catalogue->runs) {
            for (int32_t k = 1; k <= run.count; ++k)
                names.push_back(runClipName(run, k));
        }
    }
    return names;
}

// A cluster and the node factory bound to it; the animation classes registered.
class TreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Animation::registerAnimationClasses());
        ASSERT_EQ(mFactory.setCluster(&mCluster), Plinth::PE_OK);
    }
    void TearDown() override
    {
        mFactory.terminate();
        mCluster.deleteAllInstances();
    }

    Plinth::PCluster mCluster;
    ClusterObjectFactory mFactory;
};

} // namespace Vornak::dov::Testing
