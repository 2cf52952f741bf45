// The glove reach of the catcher and of every other reaching node as the media build makes it, read
// by the pose-blending node it is for: the built animation set and pose meshes from the runtime
// media tree, the meshes' buffers on the program's device.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/ClusterFixupMarker.h"
#include "engine/animation/PAnimationClip.h"
#include "engine/animation/PAnimationSet.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PCluster.h"
#include "engine/d3d11/PD3D11Context.h"
#include "engine/d3d11/testsupport/D3D11TestCalls.h"
#include "engine/device/PD3D11ContextLock.h"
#include "engine/testsupport/AnimationFixtures.h"
#include "engine/serialization/PClusterReader.h"
#include "engine/serialization/PStreamMemory.h"
#include "game/animation/BTAnimationNode.h"
#include "game/animation/BTIKNode.h"
#include "game/animation/BTNodeFactories.h"
#include "game/characters/PlayerAnimationCatalogue.h"

using namespace Plinth;
using namespace Vornak::Animation;
using namespace Vornak::dov;
using Vectormath::Scalar::Aos::Point3;
using Vectormath::Scalar::Aos::Vector3;

namespace {

const std::string kMediaTree = HARVO_MEDIA_BUILD_DIR "/harvo/media/";

// A cluster of the media tree, loaded and finished as the game's loader finishes it.
void loadMedia(const std::string& path, PCluster& cluster)
{
    std::ifstream file(kMediaTree + path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty()) << path;
    PSerialization::PStreamReaderMemory stream(bytes.data(), uint32_t(bytes.size()));
    ASSERT_EQ(PSerialization::PBinary::readCluster(stream, cluster), PE_OK) << path;
    ASSERT_EQ(PCluster::resolveAssetReferences(cluster), PE_OK) << path;
    ASSERT_EQ(PCluster::finishAssetReferences(cluster), PE_OK) << path;
    ASSERT_EQ(Vornak::ClusterFixupMarker::fixupCluster(cluster), PE_OK) << path;
}

// The engine is the program's (the animation fixtures start it once); the device, which takes the
// pose mesh's buffers, is this suite's.
class CatcherReachTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_window = Plinth::Testing::createHiddenWindow(64, 64);
        ASSERT_NE(s_window, nullptr);
        PRendering::PD3D11ContextLock lock;
        PRendering::PDeviceParameters parameters;
        parameters.m_window = s_window;
        parameters.m_width = 64;
        parameters.m_height = 64;
        ASSERT_EQ(PRendering::getD3D11Context().initialize(&parameters, 1u << 16, 1u << 16), PE_OK);
    }

    static void TearDownTestSuite()
    {
        {
            PRendering::PD3D11ContextLock lock;
            PRendering::getD3D11Context().releaseDevice();
        }
        Plinth::Testing::destroyWindow(s_window);
        s_window = nullptr;
    }

    static void* s_window;
};

void* CatcherReachTest::s_window = nullptr;

} // namespace

// The node takes one pose per point of its mesh, all of one length; a ray through a point plays
// that point's pose alone.
TEST_F(CatcherReachTest, TheCatchersPoseMeshBindsItsPosesAndReachesThem)
{
    PCluster set;
    PCluster poseMesh;
    PCluster nodes;
    loadMedia("characters/baseballplayer_animations.ags.qz", set);
    loadMedia("characters/export/Bodies/animation/Catching/IKMesh_Catching_Catch.dae.qz", poseMesh);
    const PAssetReference* setReference = PAssetReference::find(std::string(kPlayerAnimationSetName).c_str());
    ASSERT_NE(setReference, nullptr);
    auto* animationSet = static_cast<PAnimation::PAnimationSet*>(setReference->getAsset().m_object);

    const CatalogueClipRun* run = findCatalogueRun(4056);
    ASSERT_NE(run, nullptr);
    BTIKNode node;
    node.mUserID = 4056;
    ASSERT_EQ(node.loadSampleMesh(std::string(run->poseMesh).c_str()), PE_OK);
    PArray<BTNode*, 4> poses(uint32_t(run->count));
    for (int32_t k = 1; k <= run->count; ++k) {
        poses[uint32_t(k - 1)] = createClusterAnimationNode(nodes, runClipName(*run, k).c_str(), false);
        ASSERT_NE(poses[uint32_t(k - 1)], nullptr);
    }
    ASSERT_EQ(node.setSampleNodes(poses), PE_OK);
    ASSERT_EQ(node.bind(animationSet, &nodes), PE_OK);
    EXPECT_EQ(node.mSamplePositions.getCount(), 17u);
    EXPECT_EQ(node.mSampleTriangles.getCount(), 21u * 3u);

    // Point 8 of the reach is the middle of the strike zone's height, straight ahead.
    node.start(0.0f);
    node.setTargetRay(Point3(0.0f, -5.0f, 0.55f), Vector3(0.0f, 1.0f, 0.0f));
    BTBlendableClip* list = nullptr;
    node.update(1.0f / 30.0f, list);
    float reached = 0.0f;
    for (const BTBlendableClip* record = list; record; record = record->m_next) {
        if (record->mWeight01 > 0.001f) {
            EXPECT_STREQ(record->mAnimationClip->getName().getText(), "Catching_Catch_IK_08");
            reached += record->mWeight01;
        }
    }
    EXPECT_NEAR(reached, 1.0f, 1e-4f);
}

// Every other reaching node of the tree (the catches, the swing and the bunt, which share one
// mesh) reads its pose mesh from the media tree the same way: one pose per point, all of one
// length, and a ray through a point, coming out from the player at its height, plays that point's
// pose (the running stabs' meshes bend round his side, where a ray from in front would only graze).
TEST_F(CatcherReachTest, EveryReachingNodesPoseMeshBindsItsPosesAndReachesEachPoint)
{
    PCluster set;
    loadMedia("characters/baseballplayer_animations.ags.qz", set);
    const PAssetReference* setReference = PAssetReference::find(std::string(kPlayerAnimationSetName).c_str());
    ASSERT_NE(setReference, nullptr);
    auto* animationSet = static_cast<PAnimation::PAnimationSet*>(setReference->getAsset().m_object);

    constexpr std::string_view kMediaRoot = "harvo/media/";
    std::vector<std::string> meshes;
    std::vector<std::unique_ptr<PCluster>> loaded;
    for (const ClipCatalogue* catalogue : allCatalogues()) {
        for (const CatalogueClipRun& run : catalogue->runs) {
            const std::string mesh(run.poseMesh);
            if (mesh.empty() || run.nodeId == 4056 || run.nodeId == 2010 ||
                std::find(meshes.begin(), meshes.end(), mesh) != meshes.end())
                continue;
            SCOPED_TRACE(mesh);
            meshes.push_back(mesh);
            ASSERT_TRUE(mesh.starts_with(kMediaRoot));
            loaded.push_back(std::make_unique<PCluster>());
            loadMedia(mesh.substr(kMediaRoot.size(), mesh.find('#') - kMediaRoot.size()) + ".qz", *loaded.back());

            PCluster nodes;
            BTIKNode node;
            node.mUserID = run.nodeId;
            ASSERT_EQ(node.loadSampleMesh(mesh.c_str()), PE_OK);
            PArray<BTNode*, 4> poses(uint32_t(run.count));
            for (int32_t k = 1; k <= run.count; ++k) {
                poses[uint32_t(k - 1)] = createClusterAnimationNode(nodes, runClipName(run, k).c_str(), false);
                ASSERT_NE(poses[uint32_t(k - 1)], nullptr);
            }
            ASSERT_EQ(node.setSampleNodes(poses), PE_OK);
            ASSERT_EQ(node.bind(animationSet, &nodes), PE_OK);
            ASSERT_EQ(node.mSamplePositions.getCount(), uint32_t(run.count));
            EXPECT_GT(node.mSampleTriangles.getCount(), 0u);

            for (uint32_t i = 0; i < node.mSamplePositions.getCount(); ++i) {
                const Point3 point = node.mSamplePositions[i];
                const std::string pose = runClipName(run, int32_t(node.mSampleNumbers[i]));
                node.start(0.0f);
                const Point3 player(0.0f, 0.0f, point.getZ());
                node.setTargetRay(player, normalize(point - player));
                BTBlendableClip* list = nullptr;
                node.update(1.0f / 30.0f, list);
                float reached = 0.0f;
                for (const BTBlendableClip* record = list; record; record = record->m_next) {
                    if (record->mWeight01 > 0.001f) {
                        EXPECT_EQ(record->mAnimationClip->getName().getText(), pose);
                        reached += record->mWeight01;
                    }
                }
                EXPECT_NEAR(reached, 1.0f, 1e-4f) << pose;
            }
        }
    }
    EXPECT_EQ(meshes.size(), 15u);
}
