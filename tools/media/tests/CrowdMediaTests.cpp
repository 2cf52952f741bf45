// The crowd's models as the built tree holds them: every model the crowd looks up, by the crowd's
// own names, with coarser levels of fewer vertices and the heads' last level a card.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BuiltMedia.h"
#include "engine/animation/PAnimationClip.h"
#include "engine/animation/PAnimationSet.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PCluster.h"
#include "engine/geometry/PMesh.h"
#include "game/match/crowd/CrowdSeating.h"

using namespace Plinth;
using namespace Vornak::dov;

namespace {

class CrowdMediaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(Vornak::Media::loadBuiltMedia({"effects/Ground.qz", "textures/Plain.qz", "characters/Crowd.qz"},
                                                m_clusters),
                  "");
    }

    template <class T>
    static T* published(const char* name)
    {
        const PAssetReference* reference = PAssetReference::find(name);
        if (!reference || !reference->getAssetType().isTypeOf(getClassDescriptorFor<T>()))
            return nullptr;
        return static_cast<T*>(static_cast<PBase*>(reference->getAsset().m_object));
    }

    // The vertices of the model published under the name, every segment drawn with a material; 0
    // when it is missing or a segment has no material.
    static uint32_t vertexCount(const std::string& name)
    {
        const auto* found = published<PGeometry::PMesh>(name.c_str());
        if (!found)
            return 0;
        const PGeometry::PMesh& mesh = *found;
        uint32_t vertices = 0;
        for (uint32_t s = 0; s < mesh.m_meshSegments.getCount(); ++s) {
            if (!mesh.m_defaultMaterials.getMaterial(s))
                return 0;
            vertices += mesh.m_meshSegments[s].m_vertexData[0].m_elementCount;
        }
        return vertices;
    }

    std::vector<std::unique_ptr<PCluster>> m_clusters;
};

TEST_F(CrowdMediaTest, EveryModelTheCrowdLooksUpIsBuiltCoarserAtEachLevel)
{
    for (uint32_t body = 1; body <= kCrowdBodyTypeCount; ++body) {
        uint32_t finer = ~0u;
        for (uint32_t level = 0; level < kCrowdBodyLevelCount; ++level) {
            const std::string name = crowdBodyModelPath(body, level);
            const uint32_t vertices = vertexCount(name);
            EXPECT_GT(vertices, 0u) << name;
            EXPECT_LT(vertices, finer) << name;
            finer = vertices;
        }
    }
    for (const bool right : {false, true}) {
        uint32_t finer = ~0u;
        for (uint32_t level = 0; level < kCrowdPartLevelCount; ++level) {
            const std::string name = crowdHandModelPath(right, level);
            const uint32_t vertices = vertexCount(name);
            EXPECT_GT(vertices, 0u) << name;
            EXPECT_LE(vertices, finer) << name;
            finer = vertices;
        }
    }
    for (uint32_t head = 0; head < kCrowdHeadTypeCount; ++head) {
        uint32_t finer = ~0u;
        for (uint32_t level = 0; level < kCrowdPartLevelCount; ++level) {
            const std::string name = crowdHeadModelName(head, level);
            const uint32_t vertices = vertexCount(name);
            EXPECT_GT(vertices, 0u) << name;
            EXPECT_LT(vertices, finer) << name;
            finer = vertices;
        }
        EXPECT_EQ(finer, 4u) << "the last level of head " << head << " is a card";
    }
}

// Clip index is pose number: a member's queue asks for poses by index.
TEST_F(CrowdMediaTest, TheAnimationSetHoldsEveryPoseOverASkeletonWithTheAttachmentJoints)
{
    const auto* set = published<PAnimation::PAnimationSet>(kCrowdAnimationSetName);
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->getAnimationClipCount(), kCrowdPoseCount);
    for (uint32_t pose = 0; pose < kCrowdPoseCount; ++pose)
        EXPECT_STREQ(set->getAnimationClip(pose)->getName().getText(), ("Pose" + std::to_string(pose)).c_str());

    const auto* skeleton = published<PGeometry::PMesh>(kCrowdSkeletonName);
    ASSERT_NE(skeleton, nullptr);
    for (const char* joint : {kCrowdHeadJoint, kCrowdLeftPalmJoint, kCrowdRightPalmJoint}) {
        bool found = false;
        for (uint32_t b = 0; b < skeleton->m_matrixNames.getCount(); ++b)
            found = found || skeleton->m_matrixNames[b] == joint;
        EXPECT_TRUE(found) << joint;
    }
}

} // namespace
