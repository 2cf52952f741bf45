// The reaching nodes' pose meshes as the build writes them, read from the runtime tree (their bytes
// kept in processor memory, without a device) by the pose-blending nodes they are for: every node
// the trees build finds its mesh, and the look's gaze meets its mesh wherever it turns, playing the
// poses that turn its way.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/BaseClassRegistration.h"
#include "base/ClusterFixupMarker.h"
#include "base/MathConstants.h"
#include "engine/animation/PAnimationClip.h"
#include "engine/animation/PAnimationSet.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/testsupport/ProcessorMemoryResources.h"
#include "game/animation/BTAnimationNode.h"
#include "game/animation/BlendTreeReflection.h"
#include "game/animation/BTIKNode.h"
#include "game/animation/BTLookAtNode.h"
#include "game/animation/BTNodeFactories.h"
#include "game/characters/AnimationNodeIds.h"
#include "game/characters/PlayerAnimationCatalogue.h"
#include "BuiltMedia.h"

using namespace Plinth;
using namespace Vornak::Media;
using Vectormath::Scalar::Aos::Vector3;

namespace {

constexpr std::string_view kMediaRoot = "harvo/media/";

// The cluster that publishes a pose mesh, relative to the built tree: the name up to its '#'.
std::string clusterOf(std::string_view poseMesh)
{
    return std::string(poseMesh.substr(kMediaRoot.size(), poseMesh.find('#') - kMediaRoot.size())) + ".qz";
}

// Reads a reaching node's pose mesh from the built tree, its bytes kept in processor memory while
// the node copies it.
void loadBuiltPoseMesh(std::string_view poseMesh, Vornak::Animation::BTIKNode& node)
{
    Testing::ProcessorMemoryResources bytes;
    std::vector<std::unique_ptr<PCluster>> clusters;
    const std::string path = clusterOf(poseMesh);
    {
        const Testing::ProcessorMemoryResources::Installed installed(bytes);
        ASSERT_EQ(loadBuiltMedia({path.c_str()}, clusters), "");
    }
    ASSERT_EQ(node.loadSampleMesh(std::string(poseMesh).c_str()), PE_OK);
}

} // namespace

// Each reaching node reads its mesh as the trees build it: a point per pose.
TEST(PoseMeshMediaTest, EveryReachingNodeOfTheTreesFindsItsPoseMeshInTheBuiltTree)
{
    std::set<std::string_view> meshes;
    for (const Vornak::dov::ClipCatalogue* catalogue : Vornak::dov::allCatalogues()) {
        for (const Vornak::dov::CatalogueClipRun& run : catalogue->runs) {
            if (run.poseMesh.empty() || !meshes.insert(run.poseMesh).second)
                continue;
            SCOPED_TRACE(run.poseMesh);
            ASSERT_TRUE(run.poseMesh.starts_with(kMediaRoot));
            Vornak::Animation::BTIKNode node;
            loadBuiltPoseMesh(run.poseMesh, node);
            ASSERT_FALSE(::testing::Test::HasFatalFailure());
            EXPECT_EQ(node.mSamplePositions.getCount(), uint32_t(run.count));
        }
    }
    EXPECT_TRUE(meshes.contains(Vornak::dov::findCatalogueRun(Vornak::dov::AnimationId::kLookAt)->poseMesh));
}

// The look over the built set and its built mesh, its gaze turning all the way in one update: a
// target far off in any direction, up and down included, has the gaze meet a triangle, whose poses
// play at a whole weight; and as the target moves from his right round to his left (-x to +x) the
// poses played lie further along the set, which turns that way.
TEST(PoseMeshMediaTest, TheLooksGazeMeetsItsPoseMeshWhereverItTurns)
{
    ASSERT_TRUE(Vornak::registerBaseClasses() && Vornak::Animation::registerAnimationClasses());
    const Vornak::dov::CatalogueClipRun* run = Vornak::dov::findCatalogueRun(Vornak::dov::AnimationId::kLookAt);
    ASSERT_NE(run, nullptr);
    const std::string mesh = clusterOf(run->poseMesh);
    Testing::ProcessorMemoryResources bytes;
    std::vector<std::unique_ptr<PCluster>> clusters;
    {
        const Testing::ProcessorMemoryResources::Installed installed(bytes);
        ASSERT_EQ(loadBuiltMedia({"characters/baseballplayer_animations.ags.qz", mesh.c_str()}, clusters), "");
    }
    ASSERT_EQ(Vornak::ClusterFixupMarker::fixupCluster(*clusters[0]), PE_OK);
    auto* set = published<PAnimation::PAnimationSet>(std::string(Vornak::dov::kPlayerAnimationSetName));
    auto* skeleton = published<PGeometry::PMesh>(std::string(Vornak::dov::kPlayerSkeletonName));
    ASSERT_TRUE(set && skeleton);

    PRendering::PMeshInstance body(*skeleton);
    PCluster nodes;
    Vornak::Animation::BTLookAtNode look;
    look.mUserID = run->nodeId;
    ASSERT_EQ(look.loadSampleMesh(std::string(run->poseMesh).c_str()), PE_OK);
    PArray<Vornak::Animation::BTNode*, 4> poses(uint32_t(run->count));
    std::map<std::string, int32_t> poseNumbers;
    for (int32_t k = 1; k <= run->count; ++k) {
        const std::string clip = Vornak::dov::runClipName(*run, k);
        poseNumbers[clip] = k;
        poses[uint32_t(k - 1)] = Vornak::Animation::createClusterAnimationNode(nodes, clip.c_str(), false);
        ASSERT_NE(poses[uint32_t(k - 1)], nullptr);
    }
    ASSERT_EQ(look.setSampleNodes(poses), PE_OK);
    ASSERT_EQ(look.bind(set, &nodes), PE_OK);
    ASSERT_EQ(look.setBones("Male1_Neck", "Male1_Head", &body), PE_OK);
    look.setLimits(1.0f, 1000.0f, 1.0f);

    // The weighted pose number played for a target at the yaw (towards +x) and elevation, in
    // degrees; 0 when the gaze misses the mesh.
    const auto posePlayed = [&](float yaw, float elevation) {
        constexpr float kRadiansPerDegree = Vornak::MathConstants<float>::pi / 180.0f;
        const float y = yaw * kRadiansPerDegree, e = elevation * kRadiansPerDegree;
        look.setActive(true, 0.0f);
        look.mTargetPosition = 1000.0f * Vector3(std::cos(e) * std::sin(y), -std::cos(e) * std::cos(y), std::sin(e));
        Vornak::Animation::BTBlendableClip* list = nullptr;
        look.update(1.0f / 30.0f, list);
        bool hit = false;
        float distance = 0.0f;
        look.getTargetPoint(hit, distance);
        float weight = 0.0f, number = 0.0f;
        for (const Vornak::Animation::BTBlendableClip* record = list; record; record = record->m_next) {
            const auto pose = poseNumbers.find(record->mAnimationClip->getName().getText());
            EXPECT_NE(pose, poseNumbers.end());
            if (pose == poseNumbers.end())
                continue;
            weight += record->mWeight01;
            number += record->mWeight01 * float(pose->second);
        }
        EXPECT_NEAR(weight, 1.0f, 1e-4f) << yaw << ", " << elevation;
        return hit ? number : 0.0f;
    };
    for (float yaw = -180.0f; yaw <= 180.0f; yaw += 30.0f) {
        for (const float elevation : {-90.0f, -45.0f, -20.0f, 0.0f, 20.0f, 45.0f, 90.0f})
            EXPECT_GT(posePlayed(yaw, elevation), 0.0f) << yaw << ", " << elevation;
    }
    float last = 0.0f;
    for (float yaw = -120.0f; yaw <= 120.0f; yaw += 20.0f) {
        const float played = posePlayed(yaw, 0.0f);
        EXPECT_GT(played, last) << yaw;
        last = played;
    }
}

// The running stabs are chosen for a ball that passes wide of the fielder, crossing his front or
// coming at him: their built reach (in his frame, facing -y, the glove hand on +x) meets either
// ball's line, whichever way it travels, so that the glove can be put on the ball's path.
TEST(PoseMeshMediaTest, TheRunningStabsReachMeetsABallCrossingHisFrontOrComingPastHisSide)
{
    struct Line {
        const char* what;
        Vector3 from;
        Vector3 direction;
    };
    const struct {
        int32_t node;
        // The fielder's side that the stab reaches out to: +1 the glove side.
        float side;
    } stabs[] = {{Vornak::dov::AnimationId::kRunForehandCatchIK, 1.0f}, {Vornak::dov::AnimationId::kRunBackhandCatchIK, -1.0f}};
    for (const auto& stab : stabs) {
        const Vornak::dov::CatalogueClipRun* run = Vornak::dov::findCatalogueRun(stab.node);
        ASSERT_NE(run, nullptr);
        SCOPED_TRACE(run->poseMesh);
        Vornak::Animation::BTIKNode node;
        loadBuiltPoseMesh(run->poseMesh, node);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        const Line lines[] = {
            {"crossing a metre ahead, towards the glove side", {-5.0f, -1.0f, 0.9f}, {1.0f, 0.0f, 0.0f}},
            {"crossing a metre ahead, towards the throwing side", {5.0f, -1.0f, 0.9f}, {-1.0f, 0.0f, 0.0f}},
            {"crossing low, half a metre ahead", {-5.0f, -0.6f, 0.2f}, {1.0f, 0.0f, 0.0f}},
            {"coming at him a metre to the side", {stab.side, -8.0f, 1.2f}, {0.0f, 1.0f, 0.0f}},
        };
        for (const Line& line : lines) {
            SCOPED_TRACE(line.what);
            node.setTargetRay(Vectormath::Scalar::Aos::Point3(line.from), line.direction);
            bool hit = false;
            float miss = 0.0f;
            node.getTargetPoint(hit, miss);
            EXPECT_TRUE(hit) << "misses by " << miss;
        }
    }
}
