// The pose-space IK and look-at nodes on a pose mesh built with the mesh fixtures, saved with its
// Direct3D data and loaded as the game loads it (its vertices in Direct3D buffers, read back through
// the processor's access) and as a program without a device loads it, on mesh instances published
// as assets: which poses a target ray blends and how, what bind and loading refuse, and how the
// look-at turns its gaze and head within their limits and fades.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>

#include "base/MathConstants.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/d3d11/PD3D11Context.h"
#include "engine/d3d11/testsupport/ClusterPlatformData.h"
#include "engine/d3d11/testsupport/D3D11TestCalls.h"
#include "engine/device/PD3D11ContextLock.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/testsupport/AnimationFixtures.h"
#include "engine/testsupport/ClusterBytes.h"
#include "engine/testsupport/MeshFixtures.h"
#include "engine/testsupport/ProcessorMemoryResources.h"
#include "game/animation/BTIKNode.h"
#include "game/animation/BTLookAtNode.h"
#include "game/animation/tests/ProbeNode.h"

namespace Vornak::Animation::Testing {
namespace {

using Plinth::PArray;
using Plinth::PCluster;
using Plinth::PGeometry::PMesh;
using Plinth::PResult;
using Plinth::PRendering::PMeshInstance;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Point3;
using Vectormath::Scalar::Aos::Vector3;

constexpr float kPi = MathConstants<float>::pi;
constexpr float kNear = 1e-4f;

// A square of four poses in the x-z plane, in two triangles (0 1 2 and 0 2 3); each vertex is a
// position and two texture coordinates, the first of which names the vertex's pose, out of the
// children's order.
constexpr float kReachPoses[] = {
    -1, 0, -1, 3, 0,
    1, 0, -1, 1, 0,
    1, 0, 1, 4, 0,
    -1, 0, 1, 2, 0,
};
constexpr uint16_t kReachPoseTriangles[] = {0, 1, 2, 0, 2, 3};
// Two vertices name the same pose.
constexpr float kTwicePosed[] = {
    -1, 0, -1, 1, 0,
    1, 0, -1, 1, 0,
    1, 0, 1, 2, 0,
};
constexpr uint16_t kTwicePosedTriangles[] = {0, 1, 2};

// The child of each vertex of kReachPoses, by the mesh's pose indices.
constexpr int kPoseOfVertex[4] = {2, 0, 3, 1};

// The pose meshes loaded into a cluster of their own with buffers on the program's device, and
// an instance of each published as "poses#<mesh name>".
class PoseMeshes {
public:
    PoseMeshes()
    {
        load("ReachPoses", kReachPoses, kReachPoseTriangles);
        load("TwicePosed", kTwicePosed, kTwicePosedTriangles);
        // No buffers are made for it: its bytes stay in processor memory.
        const Plinth::Testing::ProcessorMemoryResources::Installed installed(mProcessorMemory);
        load("ReachPosesInMemory", kReachPoses, kReachPoseTriangles);
    }

private:
    // The mesh is published by its name, as the asset pipeline publishes meshes for levels to place.
    void load(const std::string& name, std::span<const float> vertices, std::span<const uint16_t> triangles)
    {
        std::string bytes;
        {
            PCluster built;
            auto* mesh = Plinth::PAnimation::Testing::createIn<PMesh>(built);
            Plinth::PGeometry::Testing::MeshBytes data;
            Plinth::PGeometry::Testing::fillTriangleListMesh(*mesh, vertices, triangles, data);
            ASSERT_NE(Plinth::PAssetReference::create(name.c_str(), mesh, Plinth::getClassDescriptorFor<PMesh>(), built),
                      nullptr);
            Plinth::Testing::PlatformDataWriter writer(data.m_indices, data.m_vertices, "", 0);
            bytes = Plinth::Testing::saveToBytes(built, writer);
            ASSERT_FALSE(bytes.empty());
        }
        auto& cluster = *mClusters.emplace_back(std::make_unique<PCluster>());
        ASSERT_EQ(Plinth::Testing::loadFromBytes(bytes, cluster), Plinth::PE_OK);
        ASSERT_EQ(PCluster::resolveAssetReferences(cluster), Plinth::PE_OK);
        ASSERT_EQ(PCluster::finishAssetReferences(cluster), Plinth::PE_OK);
        PCluster::ObjectIteratorBase it(cluster, Plinth::getClassDescriptorFor<PMesh>());
        auto* mesh = static_cast<PMesh*>(static_cast<Plinth::PBase*>(it.getObject()));
        ASSERT_NE(mesh, nullptr);
        auto& instance = *mInstances.emplace_back(std::make_unique<PMeshInstance>(*mesh));
        ASSERT_NE(Plinth::PAssetReference::create(("poses#" + name).c_str(), &instance,
                                                  Plinth::getClassDescriptorFor<PMeshInstance>(), cluster),
                  nullptr);
    }

    // Before the clusters, which it outlives.
    Plinth::Testing::ProcessorMemoryResources mProcessorMemory;
    std::vector<std::unique_ptr<PCluster>> mClusters;
    std::vector<std::unique_ptr<PMeshInstance>> mInstances;
};

// Gives every node the same attachment.
class FixedAttachment : public BTIKNode::AttachmentCallback {
public:
    void getAttachment(int32_t userID, Plinth::PMatrix4x3*& attachment) override
    {
        mAskedFor = userID;
        attachment = &mMatrix;
    }

    Plinth::PMatrix4x3 mMatrix = Plinth::PMatrix4x3::identity();
    int32_t mAskedFor = 0;
};

PArray<BTNode*, 4> poseArray(ProbeNode* poses, uint32_t count)
{
    PArray<BTNode*, 4> array(count);
    for (uint32_t i = 0; i < count; ++i)
        array[i] = &poses[i];
    return array;
}

class BTIKNodeTest : public ::testing::Test {
protected:
    // The engine is the program's (the animation fixtures start it once); the device is this
    // suite's.
    static void SetUpTestSuite()
    {
        s_window = Plinth::Testing::createHiddenWindow(64, 64);
        ASSERT_NE(s_window, nullptr);
        {
            Plinth::PRendering::PD3D11ContextLock lock;
            Plinth::PRendering::PDeviceParameters parameters;
            parameters.m_window = s_window;
            parameters.m_width = 64;
            parameters.m_height = 64;
            ASSERT_EQ(Plinth::PRendering::getD3D11Context().initialize(&parameters, 1u << 16, 1u << 16),
                      Plinth::PE_OK);
        }
        s_poseMeshes = new PoseMeshes;
    }

    static void TearDownTestSuite()
    {
        delete s_poseMeshes;
        s_poseMeshes = nullptr;
        {
            Plinth::PRendering::PD3D11ContextLock lock;
            Plinth::PRendering::getD3D11Context().releaseDevice();
        }
        Plinth::Testing::destroyWindow(s_window);
        s_window = nullptr;
    }

    // The node on kReachPoses with four poses of one second, bound.
    void SetUp() override
    {
        for (ProbeNode& pose : mPoses)
            pose.mPhase.mClipLength_s = 1.0f;
        mNode.setAttachmentCallback(&mAttachment);
        mNode.mUserID = 7;
        ASSERT_EQ(mNode.loadSampleMesh("poses#ReachPoses"), Plinth::PE_OK);
        ASSERT_EQ(mNode.setSampleNodes(poseArray(mPoses, 4)), Plinth::PE_OK);
        ASSERT_EQ(mNode.bind(nullptr, nullptr), Plinth::PE_OK);
        mNode.start(0.0f);
    }

    BTBlendableClip* reach(const Point3& origin, const Vector3& direction)
    {
        mNode.setTargetRay(origin, direction);
        BTBlendableClip* list = nullptr;
        mNode.update(1.0f / 30.0f, list);
        return list;
    }

    static void* s_window;
    static PoseMeshes* s_poseMeshes;
    ProbeNode mPoses[4];
    FixedAttachment mAttachment;
    BTIKNode mNode;
};

void* BTIKNodeTest::s_window = nullptr;
PoseMeshes* BTIKNodeTest::s_poseMeshes = nullptr;

TEST_F(BTIKNodeTest, LoadsThePoseMeshAndOrdersThePosesByItsVertices)
{
    ASSERT_EQ(mNode.mSamplePositions.getCount(), 4u);
    EXPECT_FLOAT_EQ(mNode.mSamplePositions[2].getX(), 1.0f);
    EXPECT_FLOAT_EQ(mNode.mSamplePositions[2].getZ(), 1.0f);
    ASSERT_EQ(mNode.mSampleTriangles.getCount(), 6u);
    // The two triangles (0 1 2, 0 2 3) share one edge, met first as 2 0 and counted twice.
    struct EdgeCase {
        uint32_t uses, a, b;
    };
    const EdgeCase edges[] = {{1, 0, 1}, {1, 1, 2}, {2, 2, 0}, {1, 2, 3}, {1, 3, 0}};
    ASSERT_EQ(mNode.mSampleEdges.getCount(), 5u);
    for (uint32_t e = 0; e < 5; ++e) {
        EXPECT_EQ(mNode.mSampleEdges[e].mUseCount, edges[e].uses) << e;
        EXPECT_EQ(mNode.mSampleEdges[e].mA, edges[e].a) << e;
        EXPECT_EQ(mNode.mSampleEdges[e].mB, edges[e].b) << e;
    }
    for (uint32_t v = 0; v < 4; ++v)
        EXPECT_EQ(mNode.mSampleNodes[v], &mPoses[kPoseOfVertex[v]]) << v;
    EXPECT_FLOAT_EQ(mNode.mPoseLength_s, 1.0f);
    EXPECT_EQ(mAttachment.mAskedFor, 7);
    EXPECT_EQ(mNode.mAttachmentMatrix, &mAttachment.mMatrix);
}

TEST_F(BTIKNodeTest, APoseMeshLoadedWithoutADeviceIsReadFromProcessorMemory)
{
    const auto* instance = static_cast<const PMeshInstance*>(
        Plinth::PAssetReference::find("poses#ReachPosesInMemory")->getAsset().m_object);
    const Plinth::PGeometry::PMeshSegment& segment = instance->m_mesh->m_meshSegments[0];
    ASSERT_EQ(segment.getVertexDataBlock(0)->m_buffers[0].m_buffer, nullptr);
    ASSERT_EQ(segment.m_indexData.m_buffers[0].m_buffer, nullptr);

    BTIKNode node;
    ASSERT_EQ(node.loadSampleMesh("poses#ReachPosesInMemory"), Plinth::PE_OK);
    ASSERT_EQ(node.mSamplePositions.getCount(), mNode.mSamplePositions.getCount());
    for (uint32_t v = 0; v < node.mSamplePositions.getCount(); ++v) {
        EXPECT_EQ(node.mSamplePositions[v].getX(), mNode.mSamplePositions[v].getX()) << v;
        EXPECT_EQ(node.mSamplePositions[v].getY(), mNode.mSamplePositions[v].getY()) << v;
        EXPECT_EQ(node.mSamplePositions[v].getZ(), mNode.mSamplePositions[v].getZ()) << v;
        EXPECT_EQ(node.mSampleNumbers[v], mNode.mSampleNumbers[v]) << v;
    }
    ASSERT_EQ(node.mSampleTriangles.getCount(), mNode.mSampleTriangles.getCount());
    for (uint32_t i = 0; i < node.mSampleTriangles.getCount(); ++i)
        EXPECT_EQ(node.mSampleTriangles[i], mNode.mSampleTriangles[i]) << i;
    EXPECT_EQ(node.mSampleEdges.getCount(), mNode.mSampleEdges.getCount());
}

TEST_F(BTIKNodeTest, TheTargetRayChoosesAndWeightsThePoses)
{
    struct Case {
        const char* what;
        Point3 origin;
        // The weight of the pose of each vertex; negative where the pose does not play.
        float weights[4];
        float scaleX = 1.0f;
    };
    const float third = 1.0f / 3.0f;
    const Case cases[] = {
        {"through the middle of triangle 0 1 2", Point3(third, -5.0f, -third), {third, third, third, -1.0f}},
        {"through the middle of triangle 0 2 3", Point3(-third, -5.0f, third), {third, -1.0f, third, third}},
        {"beside the middle of edge 1 2", Point3(2.0f, -5.0f, 0.0f), {-1.0f, 0.5f, 0.5f, -1.0f}},
        {"beside edge 0 1 near vertex 1", Point3(0.8f, -5.0f, -2.0f), {0.1f, 0.9f, -1.0f, -1.0f}},
        // Stretched along x the ray meets the mesh at (0.9, 0, -0.5).
        {"stretched along x", Point3(0.45f, -5.0f, -0.5f), {0.05f, 0.7f, 0.25f, -1.0f}, 2.0f},
    };
    for (const Case& c : cases) {
        SetUp();
        mNode.setScale(c.scaleX, 1.0f, 1.0f);
        const BTBlendableClip* list = reach(c.origin, Vector3(0.0f, 1.0f, 0.0f));
        for (uint32_t v = 0; v < 4; ++v) {
            const BTBlendableClip* contribution = recordIn(list, mPoses[kPoseOfVertex[v]]);
            ASSERT_EQ(contribution != nullptr, c.weights[v] >= 0.0f) << c.what << ", vertex " << v;
            if (contribution) {
                EXPECT_NEAR(contribution->mWeight01, c.weights[v], kNear) << c.what << ", vertex " << v;
            }
        }
    }
}

TEST_F(BTIKNodeTest, FollowsTheTargetAndRestartsThePosesInStep)
{
    reach(Point3(0.5f, -5.0f, -0.5f), Vector3(0.0f, 1.0f, 0.0f));
    for (int pose : {2, 0, 3})
        mPoses[pose].mPhase.mPhase01 = 0.4f;
    EXPECT_NEAR(mNode.getActiveClipTime(), 0.4f, kNear);

    const BTBlendableClip* list = reach(Point3(-0.5f, -5.0f, 0.5f), Vector3(0.0f, 1.0f, 0.0f));
    EXPECT_TRUE(recordIn(list, mPoses[1]));
    EXPECT_FALSE(recordIn(list, mPoses[0]));
    for (int pose : {2, 3, 1})
        EXPECT_FLOAT_EQ(mPoses[pose].mStartPhase, 0.4f) << pose;
}

TEST_F(BTIKNodeTest, RequiringOverlapKeepsPosesThatShareNone)
{
    mNode.mRequireOverlap = true;
    // Edge 1 2, then edge 3 0, which shares no pose with it.
    reach(Point3(2.0f, -5.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f));
    const BTBlendableClip* list = reach(Point3(-2.0f, -5.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f));
    EXPECT_FALSE(mNode.mReselect);
    EXPECT_TRUE(recordIn(list, mPoses[kPoseOfVertex[1]]));
    EXPECT_TRUE(recordIn(list, mPoses[kPoseOfVertex[2]]));
    EXPECT_FALSE(recordIn(list, mPoses[kPoseOfVertex[3]]));
}

TEST_F(BTIKNodeTest, TheTargetPointIsProjectedInTheAttachmentsFrame)
{
    // The character stands 10 units along x; the mesh moves with it.
    mAttachment.mMatrix.setTranslation(Vector3(10.0f, 0.0f, 0.0f));
    bool hit = false;
    float distance = -1.0f;
    mNode.setTargetRay(Point3(10.25f, -5.0f, -0.5f), Vector3(0.0f, 1.0f, 0.0f));
    Point3 point = mNode.getTargetPoint(hit, distance);
    EXPECT_TRUE(hit);
    EXPECT_FLOAT_EQ(distance, 0.0f);
    EXPECT_NEAR(point.getX(), 10.25f, kNear);
    EXPECT_NEAR(point.getY(), 0.0f, kNear);
    EXPECT_NEAR(point.getZ(), -0.5f, kNear);

    mNode.setTargetRay(Point3(12.0f, -5.0f, 0.5f), Vector3(0.0f, 1.0f, 0.0f));
    point = mNode.getTargetPoint(hit, distance);
    EXPECT_FALSE(hit);
    EXPECT_NEAR(distance, 1.0f, kNear);
    EXPECT_NEAR(point.getX(), 11.0f, kNear);
    EXPECT_NEAR(point.getZ(), 0.5f, kNear);
}

TEST_F(BTIKNodeTest, BindRefusesPosesThatDoNotMatchTheMesh)
{
    ProbeNode poses[4];
    for (ProbeNode& pose : poses)
        pose.mPhase.mClipLength_s = 1.0f;
    poses[2].mPhase.mClipLength_s = 1.00005f;
    BTIKNode node;
    ASSERT_EQ(node.loadSampleMesh("poses#ReachPoses"), Plinth::PE_OK);
    ASSERT_EQ(node.setSampleNodes(poseArray(poses, 3)), Plinth::PE_OK);
    EXPECT_EQ(node.bind(nullptr, nullptr), Plinth::PE_INSUFFICIENT_DATA);
    // Lengths within 0.0001 of each other pass; a longer one does not.
    ASSERT_EQ(node.setSampleNodes(poseArray(poses, 4)), Plinth::PE_OK);
    poses[3].mPhase.mClipLength_s = 1.5f;
    EXPECT_EQ(node.bind(nullptr, nullptr), Plinth::PE_INSUFFICIENT_DATA);
    poses[3].mPhase.mClipLength_s = 1.0f;
    poses[1].mBindResult = Plinth::PE_NOT_FOUND;
    EXPECT_EQ(node.bind(nullptr, nullptr), Plinth::PE_NOT_FOUND);
    poses[1].mBindResult = Plinth::PE_OK;
    EXPECT_EQ(node.bind(nullptr, nullptr), Plinth::PE_OK);

    PArray<BTNode*, 4> twice(2);
    twice[0] = twice[1] = &poses[0];
    EXPECT_EQ(node.setSampleNodes(twice), Plinth::PE_INVALID_ARGUMENT);
    EXPECT_EQ(node.mSampleNodes.getCount(), 4u);
}

TEST(BTIKNodeWithoutMesh, BindsItsPosesAndHoldsTheFirst)
{
    ProbeNode poses[3];
    for (ProbeNode& pose : poses)
        pose.mPhase.mClipLength_s = 1.0f;
    FixedAttachment attachment;
    BTIKNode node;
    node.mUserID = 4;
    node.setAttachmentCallback(&attachment);
    ASSERT_EQ(node.setSampleNodes(poseArray(poses, 3)), Plinth::PE_OK);
    ASSERT_EQ(node.bind(nullptr, nullptr), Plinth::PE_OK);
    EXPECT_EQ(attachment.mAskedFor, 4);
    node.start(0.0f);
    BTBlendableClip* list = nullptr;
    node.update(1.0f / 30.0f, list);
    const BTBlendableClip* first = recordIn(list, poses[0]);
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->mWeight01, 1.0f);
    EXPECT_FALSE(recordIn(list, poses[1]));
    // A failing pose still fails the bind.
    poses[2].mBindResult = Plinth::PE_NOT_FOUND;
    EXPECT_EQ(node.bind(nullptr, nullptr), Plinth::PE_NOT_FOUND);
}

TEST_F(BTIKNodeTest, LoadingRefusesWhatIsNotAUsablePoseMesh)
{
    // A mesh built in code has no buffers to read.
    PMesh mesh;
    Plinth::PGeometry::Testing::fillTwoSegmentMesh(mesh);
    PMeshInstance unloaded(mesh);
    PCluster cluster;
    ASSERT_NE(Plinth::PAssetReference::create("poses#Unloaded", &unloaded,
                                              Plinth::getClassDescriptorFor<PMeshInstance>(), cluster),
              nullptr);
    struct Case {
        const char* name;
        PResult result;
    };
    const Case cases[] = {
        {"poses#Missing", Plinth::PE_NOT_FOUND},
        {nullptr, Plinth::PE_NOT_FOUND},
        // The mesh itself, not an instance of it.
        {"ReachPoses", Plinth::PE_NOT_FOUND},
        {"poses#TwicePosed", Plinth::PE_CORRUPT_DATA},
        {"poses#Unloaded", Plinth::PE_NULL_POINTER},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mNode.loadSampleMesh(c.name), c.result) << (c.name ? c.name : "null");
        EXPECT_EQ(mNode.mSamplePositions.getCount(), 4u);
        EXPECT_EQ(mNode.mSampleEdges.getCount(), 5u);
    }
}

// A character standing at the origin of its skeleton's world matrix, looking down -y, with the
// pose mesh hung 5 units in front of its eyes.
class BTLookAtNodeTest : public BTIKNodeTest {
protected:
    void SetUp() override
    {
        Plinth::PGeometry::Testing::fillTwoSegmentMesh(mSkeletonMesh);
        mSkeleton = std::make_unique<PMeshInstance>(mSkeletonMesh);
        mSkeleton->m_localToWorldMatrix = &mPlacement;
        mAttachment.mMatrix.setTranslation(Vector3(0.0f, -5.0f, 2.5f));
        mLookAt.setAttachmentCallback(&mAttachment);
        ASSERT_EQ(mLookAt.loadSampleMesh("poses#ReachPoses"), Plinth::PE_OK);
        ASSERT_EQ(mLookAt.setSampleNodes(poseArray(mPoses, 4)), Plinth::PE_OK);
        ASSERT_EQ(mLookAt.bind(nullptr, nullptr), Plinth::PE_OK);
        ASSERT_EQ(mLookAt.setBones("spine", "head", mSkeleton.get()), Plinth::PE_OK);
        mLookAt.setTarget(&mTarget);
    }

    BTBlendableClip* look(const Vector3& target, float dt)
    {
        Matrix4 placement = Matrix4::identity();
        placement.setTranslation(target);
        mTarget.setMatrix(placement);
        BTBlendableClip* list = nullptr;
        mLookAt.update(dt, list);
        return list;
    }

    // The skeleton: joints "root", "spine" and "head".
    PMesh mSkeletonMesh;
    std::unique_ptr<PMeshInstance> mSkeleton;
    Plinth::PWorldMatrix mPlacement;
    Plinth::PWorldMatrix mTarget;
    BTLookAtNode mLookAt;
};

float pitchOf(const Vector3& direction) { return std::acos(direction.getZ() / length(direction)); }
float yawOf(const Vector3& direction) { return std::atan2(direction.getX(), -direction.getY()); }

TEST_F(BTLookAtNodeTest, BonesAreFoundByNameInTheSkeleton)
{
    EXPECT_EQ(mLookAt.mBoneIndices[0], 1);
    EXPECT_EQ(mLookAt.mBoneIndices[1], 2);
    BTLookAtNode other;
    EXPECT_EQ(other.setBones("spine", "neck", mSkeleton.get()), Plinth::PE_NOT_FOUND);
    EXPECT_EQ(other.setBones(nullptr, "head", mSkeleton.get()), Plinth::PE_NULL_POINTER);
    EXPECT_EQ(other.setBones("spine", "head", nullptr), Plinth::PE_NULL_POINTER);
    EXPECT_EQ(other.mSkeleton, nullptr);
    EXPECT_EQ(other.mBoneIndices[0], -1);
}

TEST_F(BTLookAtNodeTest, NothingHappensUntilActive)
{
    const BTBlendableClip* list = look(Vector3(0.5f, -10.0f, 2.0f), 0.1f);
    EXPECT_EQ(list, nullptr);
    EXPECT_FLOAT_EQ(mLookAt.mHeadRotation.getW(), 1.0f);
}

TEST_F(BTLookAtNodeTest, TheGazeTurnsAtItsSpeedAndStopsAtItsLimits)
{
    mLookAt.setActive(true, 0.0f);
    mLookAt.setLimits(1.0f, 1.0f, kPi / 4.0f);
    // Far to the right and level: the gaze turns 0.1 rad in 0.1 s.
    look(Vector3(100.0f, -1.0f, 2.5f), 0.1f);
    EXPECT_NEAR(yawOf(mLookAt.mGazeDirection), 0.1f, kNear);
    EXPECT_NEAR(pitchOf(mLookAt.mGazeDirection), kPi / 2.0f, kNear);

    struct Case {
        const char* what;
        Vector3 target;
        float pitch;
        float yaw;
    };
    const Case cases[] = {
        {"straight above", Vector3(0.0f, -0.001f, 50.0f), kPi / 4.0f, 0.0f},
        {"straight below", Vector3(0.0f, -0.001f, -50.0f), 3.0f * kPi / 4.0f, 0.0f},
        {"behind", Vector3(0.001f, 10.0f, 2.5f), kPi / 2.0f, 0.7f * kPi},
        {"in front, a little left", Vector3(-1.0f, -10.0f, 2.5f), kPi / 2.0f, std::atan2(-1.0f, 10.0f)},
    };
    mLookAt.setLimits(1.0f, 1000.0f, kPi / 4.0f);
    for (const Case& c : cases) {
        look(c.target, 0.1f);
        EXPECT_NEAR(pitchOf(mLookAt.mGazeDirection), c.pitch, kNear) << c.what;
        EXPECT_NEAR(yawOf(mLookAt.mGazeDirection), c.yaw, kNear) << c.what;
        // The target ray leaves the eye along the gaze.
        EXPECT_NEAR(mLookAt.mTargetOrigin.getZ(), 2.5f, kNear) << c.what;
        const Vector3 along = normalize(mLookAt.mTargetDirection);
        EXPECT_NEAR(dot(along, mLookAt.mGazeDirection), 1.0f, kNear) << c.what;
    }
}

TEST_F(BTLookAtNodeTest, TheHeadTurnsTowardsTheTargetWithinItsAngle)
{
    mLookAt.setActive(true, 0.0f);
    mLookAt.setLimits(0.2f, 1.0f, kPi / 4.0f);
    // To the left of the character: a quarter turn about z, limited to an eighth.
    look(Vector3(10.0f, 0.0f, 0.0f), 0.5f);
    const float first = 2.0f * std::acos(mLookAt.mHeadRotation.getW());
    EXPECT_GT(first, 0.05f);
    EXPECT_LT(first, 0.15f);
    EXPECT_NEAR(mLookAt.mHeadRotation.getX(), 0.0f, kNear);
    EXPECT_NEAR(mLookAt.mHeadRotation.getY(), 0.0f, kNear);
    EXPECT_GT(mLookAt.mHeadRotation.getZ(), 0.0f);
    for (int i = 0; i < 20; ++i)
        look(Vector3(10.0f, 0.0f, 0.0f), 0.5f);
    EXPECT_NEAR(2.0f * std::acos(mLookAt.mHeadRotation.getW()), kPi / 4.0f, kNear);
    // Straight ahead the head turns back.
    for (int i = 0; i < 20; ++i)
        look(Vector3(0.0f, -10.0f, 0.0f), 0.5f);
    EXPECT_NEAR(mLookAt.mHeadRotation.getW(), 1.0f, kNear);
}

TEST_F(BTLookAtNodeTest, ReachesAlongTheGazeAndFades)
{
    mLookAt.setLimits(1.0f, 1000.0f, kPi / 4.0f);
    mLookAt.setActive(true, 0.5f);
    // In front of the eyes, through triangle 0 1 2 of the pose mesh.
    const BTBlendableClip* list = look(Vector3(0.5f, -10.0f, 2.0f), 0.25f);
    EXPECT_FLOAT_EQ(mLookAt.mWeight01, 0.5f);
    EXPECT_TRUE(recordIn(list, mPoses[kPoseOfVertex[1]]));
    EXPECT_FALSE(recordIn(list, mPoses[kPoseOfVertex[3]]));
    float total = 0.0f;
    for (const BTBlendableClip* record = list; record; record = record->m_next)
        total += record->mWeight01;
    EXPECT_NEAR(total, 0.5f, kNear);

    // Without aim the poses are left out.
    mLookAt.mAimWeight = 0.0f;
    EXPECT_EQ(look(Vector3(0.5f, -10.0f, 2.0f), 0.25f), nullptr);
    EXPECT_FLOAT_EQ(mLookAt.mWeight01, 1.0f);
    mLookAt.mAimWeight = 1.0f;

    mLookAt.setActive(false, 0.5f);
    look(Vector3(0.5f, -10.0f, 2.0f), 0.25f);
    EXPECT_FLOAT_EQ(mLookAt.mWeight01, 0.5f);
    EXPECT_TRUE(mLookAt.mActive);
    look(Vector3(0.5f, -10.0f, 2.0f), 0.25f);
    EXPECT_FALSE(mLookAt.mActive);
    EXPECT_EQ(look(Vector3(0.5f, -10.0f, 2.0f), 0.25f), nullptr);

    // Without a fade it shows at once and stops at once.
    mLookAt.setActive(true, 0.0f);
    look(Vector3(0.5f, -10.0f, 2.0f), 0.1f);
    EXPECT_FLOAT_EQ(mLookAt.mWeight01, 1.0f);
    mLookAt.setActive(false, 0.0f);
    EXPECT_FALSE(mLookAt.mActive);
}

TEST_F(BTLookAtNodeTest, ATargetOffTheMeshReleasesTheLookAtWhenAsked)
{
    mLookAt.setLimits(1.0f, 1000.0f, kPi / 4.0f);
    mLookAt.mReleaseWhenOutOfRange = true;
    mLookAt.setActive(true, 0.0f);
    look(Vector3(0.5f, -10.0f, 2.0f), 0.1f);
    ASSERT_TRUE(mLookAt.mReselect);
    // Far to the side the gaze ray passes the mesh: the poses stay and the weight fades over 0.3 s.
    const BTBlendableClip* list = look(Vector3(10.0f, -10.0f, 2.5f), 0.1f);
    EXPECT_FALSE(mLookAt.mReselect);
    EXPECT_TRUE(recordIn(list, mPoses[kPoseOfVertex[1]]));
    look(Vector3(10.0f, -10.0f, 2.5f), 0.15f);
    EXPECT_NEAR(mLookAt.mWeight01, 0.5f, kNear);
    EXPECT_TRUE(mLookAt.mActive);
    look(Vector3(10.0f, -10.0f, 2.5f), 0.15f);
    EXPECT_FALSE(mLookAt.mActive);
}

} // namespace
} // namespace Vornak::Animation::Testing
