// The crowd's models as the built tree holds them: every model the crowd looks up, by the crowd's
// own names, with coarser levels of fewer vertices and the heads' last level a card.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BuiltMedia.h"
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

    // The vertices of the model published under the name, every segment drawn with a material; 0
    // when it is missing or a segment has no material.
    static uint32_t vertexCount(const std::string& name)
    {
        const PAssetReference* reference = PAssetReference::find(name.c_str());
        if (!reference || !reference->getAssetType().isTypeOf(getClassDescriptorFor<PGeometry::PMesh>()))
            return 0;
        const auto& mesh = *static_cast<PGeometry::PMesh*>(static_cast<PBase*>(reference->getAsset().m_object));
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

} // namespace
