#pragma once
// Clips for the trees' tests, made with the runtime's own builders in a cluster: each clip moves
// joint 0 of a mesh instance from the origin to (2, 4, 6) per second of its length, and a set holds
// them compiled; plus a mesh instance of one joint for skeletal trees to bind to, and a listener
// that keeps the event codes a tree raises.
#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/animation/PAnimationChannel.h"
#include "engine/animation/PAnimationClip.h"
#include "engine/animation/PAnimationSet.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/testsupport/AnimationFixtures.h"

namespace Vornak::Animation::Testing {

using Plinth::PAnimation::PAnimationClip;
using Plinth::PAnimation::PAnimationSet;
using Plinth::PAnimation::Testing::createIn;

struct MovingClip {
    std::string mName;
    float mLength_s;
};

struct MovingClipSet {
    MovingClipSet(Plinth::PCluster& cluster, std::span<const MovingClip> clips)
    {
        using namespace Plinth::PAnimation;
        set = createIn<PAnimationSet>(cluster);
        for (const MovingClip& moving : clips) {
            auto* times = createIn<PAnimationChannelTimes>(cluster);
            Plinth::PAnimation::Testing::fillTimes(*times, {0.0f, moving.mLength_s});
            auto* channel = createIn<PAnimationChannel>(cluster);
            const float end = 2.0f * moving.mLength_s;
            Plinth::PAnimation::Testing::fillChannel(*channel, PAnimationKeyType::Translation, times,
                                 {0, 0, 0, 0, end, 2 * end, 3 * end, 0});
            EXPECT_EQ(channel->setDataMemberTarget(&Plinth::getClassDescriptorFor<Plinth::PRendering::PMeshInstance>(),
                                                   nullptr, "m_currentPose", 0),
                      Plinth::PE_OK);
            auto* clip = createIn<PAnimationClip>(cluster);
            clip->setName(moving.mName.c_str());
            EXPECT_EQ(clip->setAnimationChannelCount(1), Plinth::PE_OK);
            clip->setAnimationChannel(0, channel);
            EXPECT_EQ(set->appendAnimation(clip), Plinth::PE_OK);
        }
        EXPECT_EQ(set->compile(cluster), Plinth::PE_OK);
    }

    PAnimationClip* clip(const char* name) const { return set->findAnimationClip(name); }

    PAnimationSet* set;
};

// One joint at the identity.
struct OneJointMesh {
    OneJointMesh()
    {
        EXPECT_EQ(mesh.m_defaultPose.resize(1), Plinth::PE_OK);
        EXPECT_EQ(mesh.m_matrixNames.resize(1), Plinth::PE_OK);
        mesh.m_defaultPose[0] = Plinth::PMatrix4(Vectormath::Scalar::Aos::Matrix4::identity());
        EXPECT_EQ(mesh.m_matrixNames[0].set("hip"), Plinth::PE_OK);
        instance = std::make_unique<Plinth::PRendering::PMeshInstance>(mesh);
    }
    Plinth::PGeometry::PMesh mesh;
    std::unique_ptr<Plinth::PRendering::PMeshInstance> instance;
};

struct CodeListener {
    void onCode(uint32_t code) { mCodes.push_back(code); }
    std::vector<uint32_t> mCodes;
};

} // namespace Vornak::Animation::Testing
