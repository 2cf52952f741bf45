/*
 * Joins a billboard mesh and a recording mesh into one compound and follows a draw through it.
 * Recording writes one entry per sub-instance, each pointing to a ring buffer block with that
 * sub-instance's data. The update then hands every sub-mesh its block and its slice of the seven
 * streams, and gives the blocks back. A draw must therefore be recorded before it is executed, and
 * the ring must be running for the entries to get blocks.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/PUtility.h"
#include "engine/core/containers/PPreprocessRingBuffer.h"
#include "engine/core/reflection/PClassRegistration.h"
#include "engine/core/world/PCluster.h"
#include "engine/geometry/PDataBlock.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/PUtilityRendering.h"
#include "engine/rendering/renderer/PDrawContext_local.h"
#include "engine/testsupport/DynamicMeshFixtures.h"
#include "engine/testsupport/FailingAllocations.h"
#include "engine/testsupport/ReflectionTestSupport.h"
#include "game/graphics/BillboardDynamicMesh.h"
#include "game/graphics/CompoundDynamicMesh.h"

using namespace Plinth;
using namespace Vornak::Graphics;
using Plinth::PGeometry::PDataBlock;
using Plinth::PGeometry::PDynamicInstanceData;
using Plinth::PGeometry::Testing::DynamicSegment;
using Plinth::PGeometry::Testing::RecordingDynamicMesh;
using Vectormath::Scalar::Aos::Point3;

namespace {

constexpr uint32_t kRingBytes = 1 << 16;
alignas(16) unsigned char gRing[kRingBytes];

// An instance asking for a fixed amount of data, filled with a marker byte.
class FixedDataInstance : public PRendering::PDynamicMeshInstance {
public:
    // The size is chosen per test; zero stands for a sub-instance that has nothing to record.
    FixedDataInstance(PGeometry::PDynamicMesh* mesh, uint32_t size) : PDynamicMeshInstance(mesh), mSize(size) {}
    uint32_t getVertexDataSize(const PRendering::PDrawContext&) const override { return mSize; }
    uint32_t fillVertexData(void* destination, const PRendering::PDrawContext&) const override
    {
        // The marker byte lets a test see that this instance's data landed in its own block.
        std::memset(destination, 0x5A, mSize);
        return 0;
    }
    uint32_t mSize;
};

// A compound of a billboard mesh (4 streams) and a recording mesh of three streams, with their
// instances, drawn into seven mapped streams.
class CompoundMeshTest : public Testing::ReflectionTest {
protected:
    void SetUp() override
    {
        ReflectionTest::SetUp();
        PType::registerCoreTypes();
        PInternal::registerBaseClass();
        for (const char* module : {"Rendering", "Geometry"}) {
            PUtility* utility = PUtility::find(module);
            ASSERT_NE(utility, nullptr) << module;
            ASSERT_EQ(utility->initialize(), PE_OK) << module;
        }
        PStaticClassTable::registerAll();
        ASSERT_EQ(PPreprocessRingBuffer::instance().initialise(gRing, kRingBytes), PE_OK);

        // Ten billboards account for the 60 elements expected later, six for each.
        ASSERT_EQ(mBillboards.setBillboardCount(10), PE_OK);
        for (uint32_t i = 0; i < 10; ++i)
            // In front of the draw's camera, at the origin looking down -z.
            mBillboards.mBillboards[i].mPosition = Point3(float(i), 0, -10);
        ASSERT_EQ(mBillboards.configureStreams(), PE_OK);
        // Three streams, 100 elements and 30 indices. Each update reports five written elements, a
        // number that can't be mistaken for the billboards' 60.
        mRecording.setSegments({{{{"Vertex", 0, 2}, {"ST", 0, 1}, {"Color", 0, 3}}, 100, 30}});
        mRecording.m_writtenElements = 5;
    }
    void TearDown() override
    {
        PPreprocessRingBuffer::instance().terminate();
        mCluster.deleteAllInstances();
        PRendering::PUtilityRendering::instance().terminate();
        ReflectionTest::TearDown();
    }
    void build(uint32_t recordingDataSize)
    {
        // The sub-instances are added in the order of their meshes, so entry 0 belongs to the
        // billboards and entry 1 to the recording mesh.
        mRecordingInstance = std::make_unique<FixedDataInstance>(&mRecording, recordingDataSize);
        ASSERT_EQ(mCompound.addDynamicMesh(&mBillboards), PE_OK);
        ASSERT_EQ(mCompound.addDynamicMesh(&mRecording), PE_OK);
        mInstance = mCompound.createInstance(mCluster);
        ASSERT_NE(mInstance, nullptr);
        ASSERT_EQ(mInstance->addInstance(&mBillboardInstance), PE_OK);
        ASSERT_EQ(mInstance->addInstance(mRecordingInstance.get()), PE_OK);
        ASSERT_EQ(mCompound.initialize(&mCluster), PE_OK);
    }
    // The draw recorded as the renderer records it: the record, then the entries.
    PDynamicInstanceData* record()
    {
        const uint32_t size = mInstance->getVertexDataSize(mContext);
        // Rounds the header plus entries up to whole 16-byte words, which also keeps the record
        // aligned. The words start as zero, so bytes that fillVertexData leaves alone can be
        // recognised.
        mRecorded.assign((sizeof(PDynamicInstanceData) + size + 15) / 16, {});
        auto* data = reinterpret_cast<PDynamicInstanceData*>(mRecorded.data());
        *data = {1, size, {}};
        EXPECT_EQ(mInstance->fillVertexData(data->getVertexData(), mContext), 0u);
        return data;
    }
    const CompoundDrawEntry* entries() const
    {
        return reinterpret_cast<const CompoundDrawEntry*>(
            reinterpret_cast<const PDynamicInstanceData*>(mRecorded.data())->getVertexData());
    }
    // Runs the draw into seven streams of room for 100 vertices of four floats.
    void execute(PDynamicInstanceData* data)
    {
        for (uint32_t s = 0; s < 7; ++s) {
            // 100 vertices of four floats are 400 floats, or 1600 bytes. The -1 filling shows
            // whether a stream was written at all.
            mStreamData[s].assign(400, -1.0f);
            mBlocks[s].setData(mStreamData[s].data(), 1600);
            // A preset that no test expects afterwards, so a sub-mesh that fails to set its
            // element count is noticed.
            mBlocks[s].m_elementCount = 99;
            mHanded[s] = &mBlocks[s];
        }
        EXPECT_EQ(mCompound.updateSegment(0, data, mHanded, nullptr), nullptr);
    }

    struct alignas(16) Word {
        unsigned char mBytes[16];
    };
    PCluster mCluster;
    BillboardDynamicMesh mBillboards;
    BillboardDynamicMeshInstance mBillboardInstance{&mBillboards};
    RecordingDynamicMesh mRecording;
    std::unique_ptr<FixedDataInstance> mRecordingInstance;
    CompoundDynamicMesh mCompound;
    CompoundDynamicMeshInstance* mInstance = nullptr;
    PRendering::PDrawContext mContext;
    std::vector<Word> mRecorded;
    std::vector<float> mStreamData[7];
    PDataBlock mBlocks[7];
    PDataBlock* mHanded[7];
};

// Four billboard streams and three recorded ones make seven, with the recording mesh's streams at
// 4 to 6. The compound must own the joined list, and its element count is the maximum of the
// sub-meshes', not their sum.
TEST_F(CompoundMeshTest, StreamsAndSegmentJoinTheSubMeshes)
{
    build(0);
    ASSERT_EQ(mCompound.m_dynamicStreams.getCount(), 7u);
    EXPECT_FALSE(mCompound.m_dynamicStreams.isBorrowed());
    EXPECT_EQ(mCompound.m_dynamicStreams[3].m_renderDataType, mBillboards.m_dynamicStreams[3].m_renderDataType);
    EXPECT_EQ(mCompound.m_dynamicStreams[6].m_type, 3);
    EXPECT_EQ(mCompound.getSegmentStreamCount(0), 7u);
    EXPECT_EQ(mCompound.getSegmentElementCount(0), 100u) << "the larger of 60 and 100";
    EXPECT_EQ(mCompound.getSegmentIndexCount(0), 30);
    ASSERT_NE(mCompound.m_mesh, nullptr);
    EXPECT_EQ(mCompound.m_mesh->m_meshSegments.getCount(), 1u);
}

// Each sub-mesh gets its own block and its own slice of the streams; the blocks go back to the ring.
TEST_F(CompoundMeshTest, EachSubMeshFillsItsSliceFromItsOwnBlock)
{
    build(24);
    // Two entries of 16 bytes each. The sub-instances' own 48 and 24 bytes are not counted,
    // because they go into ring blocks.
    ASSERT_EQ(mInstance->getVertexDataSize(mContext), 32u);
    PDynamicInstanceData* data = record();
    const CompoundDrawEntry* entry = entries();
    EXPECT_EQ(entry[0].mStreamBase, 0u);
    EXPECT_EQ(entry[0].mSize, 48u);
    EXPECT_EQ(entry[1].mStreamBase, 4u);
    EXPECT_EQ(entry[1].mSize, 24u);
    ASSERT_NE(entry[0].mBlock, nullptr);
    ASSERT_NE(entry[1].mBlock, nullptr);
    // A block starts with its own PDynamicInstanceData header, so the marker bytes begin right
    // after it.
    EXPECT_EQ(static_cast<const unsigned char*>(entry[1].mBlock->getData())[sizeof(PDynamicInstanceData)], 0x5A);
    // The block pointers are set aside before the draw, so the blocks can still be examined once
    // it has given them up.
    PPreprocessRingBufferBlock* blocks[2] = {entry[0].mBlock, entry[1].mBlock};

    execute(data);
    for (uint32_t s = 0; s < 4; ++s)
        EXPECT_EQ(mBlocks[s].m_elementCount, 60u) << "billboard stream " << s;
    for (uint32_t s = 4; s < 7; ++s)
        EXPECT_EQ(mBlocks[s].m_elementCount, 5u) << "recording stream " << s;
    ASSERT_EQ(mRecording.m_updatedBlocks.size(), 3u);
    // The recording mesh sees its slice as if it started at stream 0, although its first block is
    // the fifth of the compound.
    EXPECT_EQ(mRecording.m_updatedBlocks[0], &mBlocks[4]);
    EXPECT_EQ(mRecording.m_updatedData, blocks[1]->getData());
    EXPECT_FALSE(blocks[0]->isBusy());
    EXPECT_FALSE(blocks[1]->isBusy());
    EXPECT_EQ(data->m_pending, 0u);
}

// A sub-instance asking for no data gets no block; one whose block the ring cannot give gets none
// either. Their sub-meshes are handed null and write no vertices.
TEST_F(CompoundMeshTest, SubMeshesWithoutABlockAreHandedNull)
{
    build(0);
    execute(record());
    // The entry is still written for a sub-instance without data, which keeps entries and
    // sub-meshes in step.
    EXPECT_EQ(entries()[1].mSize, 0u);
    EXPECT_EQ(entries()[1].mBlock, nullptr);
    EXPECT_EQ(mRecording.m_updatedData, nullptr);
    EXPECT_EQ(mBlocks[4].m_elementCount, 5u) << "the sub-mesh still runs";

    // Shutting the ring down makes the next request for a block fail. The entry keeps the
    // requested size of 48, so a null block and not the size is what tells that there is no data.
    PPreprocessRingBuffer::instance().terminate();
    PDynamicInstanceData* data = record();
    EXPECT_EQ(entries()[0].mSize, 48u);
    EXPECT_EQ(entries()[0].mBlock, nullptr) << "the ring gave no block";
    execute(data);
    for (uint32_t s = 0; s < 4; ++s)
        EXPECT_EQ(mBlocks[s].m_elementCount, 0u) << s;
    EXPECT_EQ(mStreamData[0][0], -1.0f);
    EXPECT_EQ(mRecording.m_updatedData, nullptr);
    // One update for each of the two draws, both with null data: a missing block does not skip the
    // sub-mesh.
    EXPECT_EQ(mRecording.m_updates, 2u);
    // TearDown terminates the ring, so it is started again here.
    ASSERT_EQ(PPreprocessRingBuffer::instance().initialise(gRing, kRingBytes), PE_OK);
}

TEST_F(CompoundMeshTest, WithoutSubInstancesOneEntryOfRoomIsLeftUnwritten)
{
    mInstance = mCompound.createInstance(mCluster);
    ASSERT_NE(mInstance, nullptr);
    // Room for one entry is asked for even when there are none to write; record then shows that
    // those 16 bytes keep their zeros.
    EXPECT_EQ(mInstance->getVertexDataSize(mContext), 16u);
    record();
    const auto* bytes = reinterpret_cast<const unsigned char*>(entries());
    for (uint32_t i = 0; i < 16; ++i)
        EXPECT_EQ(bytes[i], 0u);
}

TEST_F(CompoundMeshTest, FailuresLeaveTheListsAndReportOutOfMemory)
{
    // Both lists hold one element before memory runs out, so a failed add that dropped the old
    // contents would be seen below.
    ASSERT_EQ(mCompound.addDynamicMesh(&mBillboards), PE_OK);
    CompoundDynamicMeshInstance instance(&mCompound);
    ASSERT_EQ(instance.addInstance(&mBillboardInstance), PE_OK);
    {
        // Allocations fail until the end of this block, which keeps the later checks and the
        // tear-down outside the shortage.
        Testing::FailingAllocations noMemory;
        EXPECT_EQ(mCompound.addDynamicMesh(&mRecording), PE_OUT_OF_MEMORY);
        EXPECT_EQ(instance.addInstance(&mBillboardInstance), PE_OUT_OF_MEMORY);
        EXPECT_EQ(mCompound.initialize(&mCluster), PE_OUT_OF_MEMORY) << "no mesh";
    }
    EXPECT_EQ(mCompound.mDynamicMeshes.getCount(), 1u);
    EXPECT_EQ(mCompound.mDynamicMeshes[0], &mBillboards);
    EXPECT_EQ(instance.mInstances.getCount(), 1u);
    EXPECT_EQ(mCompound.m_mesh, nullptr);
}

} // namespace
