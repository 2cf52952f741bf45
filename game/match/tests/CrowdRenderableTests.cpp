#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "base/GlobalRandomState.h"
#include "engine/core/vocabulary/PRenderDataType.h"
#include "engine/geometry/PDataBlock.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/renderer/PDrawContext_local.h"
#include "engine/rendering/renderer/PViewRecord.h"
#include "game/match/crowd/BaseballCrowdDynamicMesh.h"
#include "game/match/crowd/BaseballCrowdDynamicMeshInstance.h"
#include "game/match/crowd/BaseballCrowdRenderable.h"
#include "game/presentation/CrowdCounters.h"

namespace Vornak::dov {
namespace {

using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;

Matrix4 translation(float x, float y, float z)
{
    Matrix4 m = Matrix4::identity();
    m.setTranslation(Vector3(x, y, z));
    return m;
}

// A model of `segments` segments; the crowd reads only their count.
struct Model {
    explicit Model(uint32_t segments) { EXPECT_EQ(mesh.m_meshSegments.resize(segments), Plinth::PE_OK); }
    Plinth::PGeometry::PMesh mesh;
};

// What the render thread hands the mesh: the captured copy and the five blocks it laid out.
struct CapturedDraw {
    CapturedDraw(const BaseballCrowdDynamicMeshInstance& instance, uint32_t maxInstances)
    {
        const Plinth::PRendering::PDrawContext draw;
        data.resize(sizeof(Plinth::PGeometry::PDynamicInstanceData) + instance.getVertexDataSize(draw));
        auto* header = reinterpret_cast<Plinth::PGeometry::PDynamicInstanceData*>(data.data());
        *header = {1, instance.getVertexDataSize(draw), {}};
        instance.fillVertexData(header->getVertexData(), draw);
        for (uint32_t b = 0; b < blocks.size(); ++b) {
            streams[b].assign(maxInstances * 4, -1.0f);
            blocks[b].m_stride = BaseballCrowdDynamicMesh::kStreamStride;
            blocks[b].m_cpuData = streams[b].data();
            pointers[b] = &blocks[b];
        }
    }
    Plinth::PGeometry::PDynamicInstanceData* instanceData()
    {
        return reinterpret_cast<Plinth::PGeometry::PDynamicInstanceData*>(data.data());
    }
    Vector4 element(uint32_t stream, uint32_t index) const
    {
        const float* v = &streams[stream][index * 4];
        return {v[0], v[1], v[2], v[3]};
    }

    std::vector<unsigned char> data;
    std::array<Plinth::PGeometry::PDataBlock, BaseballCrowdDynamicMesh::kStreamCount> blocks;
    std::array<Plinth::PGeometry::PDataBlock*, BaseballCrowdDynamicMesh::kStreamCount> pointers{};
    std::array<std::vector<float>, BaseballCrowdDynamicMesh::kStreamCount> streams;
};

TEST(CrowdRenderableTest, TheInstanceStreamsCarryEachRecordsWorldRowsRandomValuesAndColourCell)
{
    Model model(2);
    BaseballCrowdDynamicMesh mesh(model.mesh, 3);
    ASSERT_TRUE(mesh.isReady());
    // Every segment of the model reads the five per-instance streams, room for the maximum.
    ASSERT_EQ(mesh.m_segments.getCount(), 2u);
    const char* const types[] = {"InstanceTransform0", "InstanceTransform1", "InstanceTransform2", "InstanceUserData0",
                                 "InstanceUserData1"};
    for (uint32_t segment = 0; segment < 2; ++segment) {
        const auto streams = mesh.getSegmentStreamRange(segment);
        ASSERT_EQ(streams.size(), 5u);
        for (uint32_t s = 0; s < 5; ++s) {
            ASSERT_NE(streams[s].m_renderDataType, nullptr);
            EXPECT_STREQ(streams[s].m_renderDataType->getName(), types[s]);
            EXPECT_TRUE(streams[s].m_renderDataType->isPerInstance());
        }
        EXPECT_EQ(mesh.getSegmentElementCount(segment), 3u);
    }

    std::unique_ptr<BaseballCrowdDynamicMeshInstance> instance(
        static_cast<BaseballCrowdDynamicMeshInstance*>(mesh.createInstance()));
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->getCapacity(), 3u);
    for (uint32_t k = 0; k < 2; ++k) {
        const CrowdDrawRecord record{translation(float(k) + 1.0f, 10.0f, 20.0f),
                                     Vector4(0.1f * float(k), 0.2f, 0.3f, 0.4f),
                                     Vector4(0.03125f, 0.09375f + float(k) * 0.0625f, -1.0f, 0.0f)};
        ASSERT_TRUE(instance->append(record));
    }
    // The instance's matrix follows the record's: here it moves every seat up by 5.
    instance->mMatrix = translation(0.0f, 0.0f, 5.0f);

    CapturedDraw draw(*instance, 3);
    EXPECT_EQ(mesh.updateSegment(1, draw.instanceData(), draw.pointers, nullptr), nullptr);
    EXPECT_EQ(draw.instanceData()->m_pending, 0u);
    for (const Plinth::PGeometry::PDataBlock& block : draw.blocks)
        EXPECT_EQ(block.m_elementCount, 2u);
    for (uint32_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        // Rows: x = 1 + k, y = 10, z = 25 as each row's last element.
        EXPECT_EQ(draw.element(0, k).getX(), 1.0f);
        EXPECT_EQ(draw.element(0, k).getW(), float(k) + 1.0f);
        EXPECT_EQ(draw.element(1, k).getY(), 1.0f);
        EXPECT_EQ(draw.element(1, k).getW(), 10.0f);
        EXPECT_EQ(draw.element(2, k).getZ(), 1.0f);
        EXPECT_EQ(draw.element(2, k).getW(), 25.0f);
        EXPECT_FLOAT_EQ(draw.element(3, k).getX(), 0.1f * float(k));
        EXPECT_EQ(draw.element(3, k).getW(), 0.4f);
        EXPECT_EQ(draw.element(4, k).getY(), 0.09375f + float(k) * 0.0625f);
        EXPECT_EQ(draw.element(4, k).getZ(), -1.0f);
    }
    // Nothing past the records drawn.
    EXPECT_EQ(draw.element(0, 2).getX(), -1.0f);

    // An empty batch draws no instance.
    instance->clear();
    CapturedDraw empty(*instance, 3);
    mesh.updateSegment(0, empty.instanceData(), empty.pointers, nullptr);
    EXPECT_EQ(empty.blocks[0].m_elementCount, 0u);
}

// A crowd seated in front of a camera at the origin that looks along +z (clip space (x, y, z, z),
// 90 degrees wide), its right and up the world's x and y: a seat at distance d has the projected
// size sqrt(2) / d.
class CrowdRenderableSceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetCrowdCounters();
        mCamera.m_viewProjectionMatrix = Matrix4(Vector4(1.0f, 0.0f, 0.0f, 0.0f), Vector4(0.0f, 1.0f, 0.0f, 0.0f),
                                                 Vector4(0.0f, 0.0f, 1.0f, 1.0f), Vector4(0.0f, 0.0f, 0.0f, 0.0f));
        for (auto& levels : mModels.mBodies)
            for (auto& level : levels)
                level = &mBody.mesh;
        for (auto& levels : mModels.mParts)
            for (auto& level : levels)
                level = &mPart.mesh;
    }
    // `count` seats in a row across at the distance, or behind the camera for a negative one.
    void seat(uint32_t count, float distance)
    {
        for (uint32_t i = 0; i < count; ++i)
            mSeats.push_back(translation(0.01f * float(i) - 0.5f, -1.0f, distance));
    }
    std::unique_ptr<BaseballCrowdRenderable> build()
    {
        mAssignments = assignCrowdSeats(uint32_t(mSeats.size()), 1.0f);
        mMembers = std::make_unique<CrowdMembers>(mAssignments, std::span<CrowdClipQueue* const>(),
                                                  std::span<const CrowdPoseRoute>());
        return std::make_unique<BaseballCrowdRenderable>(*mMembers, mSeats, mModels);
    }
    uint32_t frame(BaseballCrowdRenderable& crowd)
    {
        crowd.beginVisibility(mCamera);
        crowd.endVisibility();
        return crowd.update(mCamera);
    }
    // The body records of every member mesh, by level.
    std::array<uint32_t, kCrowdBodyLevelCount> bodyRecords(const BaseballCrowdRenderable& crowd) const
    {
        std::array<uint32_t, kCrowdBodyLevelCount> counts{};
        for (uint32_t body = 0; body < kCrowdBodyTypeCount; ++body)
            for (uint32_t mesh = 0; mesh < kCrowdMeshesPerBodyType; ++mesh)
                for (uint32_t level = 0; level < kCrowdBodyLevelCount; ++level)
                    if (const auto* batch = crowd.getBodyBatch(body, mesh, level))
                        counts[level] += batch->getCount();
        return counts;
    }

    Plinth::PRendering::PViewRecord mCamera;
    Model mBody{2};
    Model mPart{1};
    CrowdModels mModels;
    std::vector<Matrix4> mSeats;
    std::vector<CrowdSeatAssignment> mAssignments;
    std::unique_ptr<CrowdMembers> mMembers;
};

TEST_F(CrowdRenderableSceneTest, OnlySeatsTheCullingStampedThisFrameAreDrawn)
{
    seat(40, 100.0f);
    seat(24, -10.0f);
    auto crowd = build();
    // Before any culling nothing is stamped, and nothing is drawn.
    EXPECT_EQ(crowd->update(mCamera), 0u);
    EXPECT_TRUE(crowd->getDraws().empty());

    const uint32_t batches = frame(*crowd);
    EXPECT_EQ(crowd->getFrameCounter(), 1u);
    EXPECT_GT(batches, 0u);
    EXPECT_EQ(crowd->getDraws().size(), batches);
    // The seats behind the camera are neither stamped nor drawn, nor their heads and hands.
    const auto counts = bodyRecords(*crowd);
    EXPECT_EQ(counts[0] + counts[1] + counts[2] + counts[3], 40u);
    uint32_t heads = 0;
    for (uint32_t head = 0; head < kCrowdHeadTypeCount; ++head)
        for (uint32_t level = 0; level < kCrowdPartLevelCount; ++level)
            if (const auto* batch = crowd->getPartBatch(head, level))
                heads += batch->getCount();
    EXPECT_EQ(heads, 40u);
    uint32_t leftHands = 0;
    for (uint32_t level = 0; level < kCrowdPartLevelCount; ++level)
        leftHands += crowd->getPartBatch(kCrowdLeftHandPart, level)->getCount();
    EXPECT_EQ(leftHands, 40u);
    for (uint32_t body = 0; body < kCrowdBodyTypeCount; ++body)
        for (uint32_t mesh = 0; mesh < kCrowdMeshesPerBodyType; ++mesh)
            for (const CrowdInstance& instance : crowd->getInstances(body, mesh))
                EXPECT_EQ(instance.mVisibilityStamp,
                          instance.mSeat.getTranslation().getZ() > 0.0f ? 1u : CrowdInstance::kNeverSeen);

    // A frame whose culling has not run yet draws nothing from the last frame's stamps.
    crowd->beginVisibility(mCamera);
    EXPECT_EQ(crowd->update(mCamera), 0u);
}

TEST_F(CrowdRenderableSceneTest, SeatsFallIntoTheBodyLevelOfTheirSizeAndFarOnesAreEnlarged)
{
    struct Case {
        float distance;
        uint32_t level;
        float scale;
    };
    // sqrt(2) / d: 0.141, 0.0471, 0.0236, 0.00707.
    const Case cases[] = {{10.0f, 0, 1.0442f}, {30.0f, 1, 1.1326f}, {60.0f, 2, 1.2652f}, {200.0f, 3, 1.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        mSeats.clear();
        // One seat: its member mesh has room at every level.
        seat(1, c.distance);
        auto crowd = build();
        frame(*crowd);
        std::array<uint32_t, kCrowdBodyLevelCount> expected{};
        expected[c.level] = 1;
        EXPECT_EQ(bodyRecords(*crowd), expected);
        for (uint32_t body = 0; body < kCrowdBodyTypeCount; ++body)
            for (uint32_t mesh = 0; mesh < kCrowdMeshesPerBodyType; ++mesh)
                if (const auto* batch = crowd->getBodyBatch(body, mesh, c.level); batch && batch->getCount()) {
                    EXPECT_NEAR(length(batch->getRecord(0).mTransform.getCol(0).getXYZ()), c.scale, 1e-3f);
                }
    }
}

TEST_F(CrowdRenderableSceneTest, AFullLevelZeroBatchSendsNearSeatsToLevelOneAndNoneVanish)
{
    // 512 seats all near: each member mesh of v seats has room v/16 + 1 at level 0, v/8 + 1 at
    // level 1, v/4 + 1 at level 2 and v at level 3.
    seat(512, 5.0f);
    auto crowd = build();
    frame(*crowd);
    std::array<uint32_t, kCrowdBodyLevelCount> expected{};
    for (uint32_t body = 0; body < kCrowdBodyTypeCount; ++body) {
        for (uint32_t mesh = 0; mesh < kCrowdMeshesPerBodyType; ++mesh) {
            uint32_t left = uint32_t(crowd->getInstances(body, mesh).size());
            const auto room = crowdBodyLevelCounts(left);
            for (uint32_t level = 0; level < kCrowdBodyLevelCount && left; ++level) {
                const uint32_t taken = std::min(left, room[level]);
                expected[level] += taken;
                left -= taken;
            }
        }
    }
    EXPECT_GT(expected[1], 0u);
    EXPECT_EQ(bodyRecords(*crowd), expected);
    EXPECT_EQ(expected[0] + expected[1] + expected[2] + expected[3], 512u);
}

TEST_F(CrowdRenderableSceneTest, ColourCellsAreCellCentresFromTheCrowdsOwnCounterNeverTheGames)
{
    resetGlobalRandomState(77);
    seat(300, 20.0f);
    auto crowd = build();
    frame(*crowd);
    EXPECT_EQ(getGlobalRandomState().mCounter, 77u);
    // Every cell is the centre of one of the table's 16 x 16 cells; over 300 seats the palettes
    // give many colours.
    std::vector<std::pair<float, float>> cells;
    for (uint32_t body = 0; body < kCrowdBodyTypeCount; ++body) {
        for (uint32_t mesh = 0; mesh < kCrowdMeshesPerBodyType; ++mesh) {
            for (const CrowdInstance& instance : crowd->getInstances(body, mesh)) {
                for (const float coordinate : {instance.mU, instance.mV}) {
                    const float cell = coordinate * 16.0f - 0.5f;
                    EXPECT_EQ(cell, float(int(cell)));
                    EXPECT_GE(cell, 0.0f);
                    EXPECT_LT(cell, 16.0f);
                }
                cells.emplace_back(instance.mU, instance.mV);
            }
        }
    }
    std::sort(cells.begin(), cells.end());
    EXPECT_GT(std::unique(cells.begin(), cells.end()) - cells.begin(), 40);

    // The same stands from the same counters colour the same way.
    resetCrowdCounters();
    auto again = build();
    EXPECT_EQ(again->getInstances(3, 1).front().mU, crowd->getInstances(3, 1).front().mU);
    EXPECT_EQ(again->getInstances(3, 1).front().mV, crowd->getInstances(3, 1).front().mV);
}

} // namespace
} // namespace Vornak::dov
