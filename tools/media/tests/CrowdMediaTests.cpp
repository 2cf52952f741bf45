// The crowd's media as the built tree holds them: every model the crowd looks up, by the crowd's
// own names, with coarser levels of fewer vertices and the heads' last level a card, drawn with the
// crowd's effects; the animation set and its routes into the hubs.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "BuiltMedia.h"
#include "MediaBuilders.h"
#include "engine/animation/PAnimationClip.h"
#include "engine/animation/PAnimationSet.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PCluster.h"
#include "base/RawDataBlock.h"
#include "engine/core/vocabulary/PRenderDataType.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/effects/PEffect.h"
#include "engine/rendering/effects/PEffectVariant.h"
#include "engine/rendering/effects/PSceneRenderPass.h"
#include "engine/rendering/effects/PShader.h"
#include "engine/rendering/effects/PShaderStreamDefinition.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/materials/PShaderParameterCapture.h"
#include "engine/rendering/resources/PTexture.h"
#include "game/graphics/MaterialParameters.h"
#include "game/match/crowd/CrowdPoseRoutes.h"
#include "game/match/crowd/CrowdSeating.h"

using namespace Plinth;
using namespace Vornak::dov;

namespace {

class CrowdMediaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The hub routes are a raw data block.
        ASSERT_TRUE(Vornak::Media::registerGuiAssetClasses());
        ASSERT_EQ(Vornak::Media::loadBuiltMedia({"effects/Crowd.qz", "maps/crowd/CrowdMaps.qz", "characters/Crowd.qz"},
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

// Every crowd model is drawn with a crowd effect whose pass reads the seat from the five instance
// streams: bodies with the body effect, the heads' last level with the card's, the rest with the
// head's.
TEST_F(CrowdMediaTest, EveryModelIsDrawnWithACrowdEffectReadingTheInstanceStreams)
{
    auto effectOf = [](const std::string& model) -> std::string {
        const auto* mesh = published<PGeometry::PMesh>(model.c_str());
        const PRendering::PMaterial* material = mesh ? mesh->m_defaultMaterials.getMaterial(0) : nullptr;
        const PRendering::PEffectVariant* variant = material ? material->m_effectVariant : nullptr;
        if (!variant || !variant->m_effect || variant->m_sceneRenderPasses.getCount() == 0)
            return "";
        std::vector<std::string> streams;
        const auto& shaders = variant->m_sceneRenderPasses[0].m_shaders;
        for (uint32_t s = 0; s < shaders.getCount(); ++s) {
            const auto& definitions = shaders[s].m_streamDefinitionsForPasses;
            for (uint32_t d = 0; d < definitions.getCount(); ++d)
                if (definitions[d].m_renderType && definitions[d].m_renderType->isPerInstance())
                    streams.push_back(definitions[d].m_renderType->getName());
        }
        if (streams.size() < 5)
            return "only " + std::to_string(streams.size()) + " instance streams";
        for (const char* name : {"harvo/media/shaders/CrowdMember_Body.fx", "harvo/media/shaders/CrowdMember_Head.fx",
                                 "harvo/media/shaders/CrowdMember_Head_Billboard.fx"})
            if (published<PRendering::PEffectVariant>(name) == variant)
                return name;
        return "another effect";
    };
    const std::string body = "harvo/media/shaders/CrowdMember_Body.fx";
    const std::string head = "harvo/media/shaders/CrowdMember_Head.fx";
    const std::string card = "harvo/media/shaders/CrowdMember_Head_Billboard.fx";
    for (uint32_t level = 0; level < kCrowdBodyLevelCount; ++level)
        EXPECT_EQ(effectOf(crowdBodyModelPath(7, level)), body) << level;
    for (uint32_t level = 0; level < kCrowdPartLevelCount; ++level) {
        EXPECT_EQ(effectOf(crowdHeadModelName(3, level)), level + 1 == kCrowdPartLevelCount ? card : head) << level;
        EXPECT_EQ(effectOf(crowdHandModelPath(true, level)), head) << level;
    }
}

// The heads below the card and the hands wear the crowd's colour table (their caps at the seat's
// cell) and a rim that fades from 30 to 60 metres off; each keeps its own skin as its colour.
TEST_F(CrowdMediaTest, TheHeadsWearTheColourTableAndARimThatFadesWithDistance)
{
    const auto* table = published<PRendering::PTexture2D>("harvo/media/maps/crowd/crowd_colors.png");
    ASSERT_NE(table, nullptr);
    for (const std::string& model : {crowdHeadModelName(3, 0), crowdHeadModelName(9, 1), crowdHandModelPath(false, 0)}) {
        SCOPED_TRACE(model);
        const auto* mesh = published<PGeometry::PMesh>(model.c_str());
        ASSERT_NE(mesh, nullptr);
        const PRendering::PMaterial* material = mesh->m_defaultMaterials.getMaterial(0);
        ASSERT_NE(material, nullptr);
        const auto* sampler = Vornak::Graphics::textureParameter(*material, "TextureSampler");
        ASSERT_NE(sampler, nullptr);
        EXPECT_EQ(sampler->m_texture, table);
        for (const auto& [name, value] : {std::pair{"RimNear", 30.0f}, std::pair{"RimFar", 60.0f}, std::pair{"MaterialDiffuse", 1.0f}})
            EXPECT_EQ(Vornak::Graphics::floatParameters(*material, name, 1), std::vector<float>{value}) << name;
    }
}

// With the records that come with the animation set, every pose has a route to its hub, so no walk
// through the hubs is left without one.
TEST_F(CrowdMediaTest, TheHubRoutesLeadEveryPoseToItsHub)
{
    const auto* block = published<Vornak::RawDataBlock>(kCrowdHubRoutesName);
    ASSERT_NE(block, nullptr);
    std::vector<CrowdPoseRoute> routes;
    ASSERT_EQ(readCrowdHubRoutes({block->getBytes(), block->getSize()}, routes), PE_OK);
    addCrowdHubRoutes(routes);
    const auto table = getCrowdPoseRoutes();
    for (int32_t pose = 0; pose < int32_t(kCrowdPoseCount); ++pose) {
        const int32_t hub = pose < kCrowdHubC ? kCrowdHubA : kCrowdHubC;
        if (pose != hub) {
            EXPECT_NE(findCrowdPoseRoute(table, pose, hub), nullptr) << pose;
        }
    }
    EXPECT_NE(findCrowdPoseRoute(table, kCrowdHubA, kCrowdHubC), nullptr);
    EXPECT_NE(findCrowdPoseRoute(table, kCrowdHubC, kCrowdHubA), nullptr);
    // The built-in routes keep their precedence: the table's own route from 2 to 0 comes first.
    EXPECT_EQ(findCrowdPoseRoute(table, 2, 0)->poses[0], 3);
}

} // namespace
