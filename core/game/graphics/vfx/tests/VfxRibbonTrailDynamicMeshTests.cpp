// The ribbon mesh and its instance: the stream layout, the frame data an instance records, the
// segment update's vertices, indices and counts (with the clamp and the missing semantics), the
// data released each frame, and the fixed world-space bounds.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/vocabulary/PRenderDataType.h"
#include "engine/geometry/PDataBlock.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "game/graphics/vfx/VfxRibbonTrailTesselationSemantic.h"
#include "game/graphics/vfx/VfxRibbonTrailUpdateSemantic.h"
#include "game/graphics/vfx/tests/RibbonFixtures.h"

namespace Vornak::Graphics::Testing {
namespace {

using Plinth::PE_OK;
using Plinth::PGeometry::PDataBlock;
using Plinth::PGeometry::PIndexDataBlock;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;

// A tessellator that writes nothing and answers a fixed quad count.
class FixedTesselation : public VfxRibbonTrailTesselationSemantic {
public:
    explicit FixedTesselation(uint32_t quads) : mQuads(quads) {}
    // Neither argument is touched, so the streams keep whatever fill they had and the counts the
    // segment update sets follow from mQuads alone.
    uint32_t tesselate(const VfxRibbonTrailFrameData&, const VfxRibbonStreamTable&) const override { return mQuads; }
    uint32_t mQuads;
};

// The blocks a draw of the segment hands the update: one per stream, each over storage of its own
// for the segment's vertices, and an index block of the given element code.
struct SegmentBlocks {
    std::vector<float> mStorage[VfxRibbonStreamTable::kStreamCount];
    PDataBlock mBlocks[VfxRibbonStreamTable::kStreamCount];
    PDataBlock* mHanded[VfxRibbonStreamTable::kStreamCount];
    // Storage is 32-bit wide for either index code; 16-bit indices pack into its first half. The
    // fill marks slots the update never wrote: it reads back as 0xEEEEEEEE or 0xEEEE, both far
    // above the largest vertex number, 2049.
    std::vector<uint32_t> mIndexStorage = std::vector<uint32_t>(VfxRibbonTrailDynamicMesh::kMaxIndices, 0xEEEEEEEEu);
    PIndexDataBlock mIndices;

    // Wires the blocks to storage inside this same object. mHanded, the stream blocks and mIndices
    // all hold plain pointers into it, so a copy would still refer to the original's blocks and
    // buffers; build one in place for each update.
    explicit SegmentBlocks(uint8_t indexCode)
    {
        for (uint32_t s = 0; s < VfxRibbonStreamTable::kStreamCount; ++s) {
            // Each object starts from the same fill, so whole buffers of two objects can be
            // compared: entries beyond the written vertices match unless an update wrote too far.
            mStorage[s].assign(VfxRibbonTrailDynamicMesh::kMaxVertices * VfxRibbonStreamTable::kFloatsPerVertex[s],
                               -7.0f);
            mBlocks[s].setData(mStorage[s].data(), uint32_t(mStorage[s].size() * sizeof(float)));
            // 77 can't come from an update: vertex counts are 2q + 2 and index counts 6q for q
            // quads, both even. A count still at 77 therefore means the block was left alone.
            mBlocks[s].m_elementCount = 77;
            mHanded[s] = &mBlocks[s];
        }
        mIndices.m_type = indexCode;
        mIndices.m_cpuData = mIndexStorage.data();
        mIndices.m_elementCount = 77;
    }
    // Reads index i at the width the block was given. The 16-bit case finds it at byte 2 * i and
    // copies it out, because reading the uint32_t storage through a uint16_t pointer would break
    // the aliasing rules.
    uint32_t index(uint32_t i) const
    {
        if (mIndices.m_type == Plinth::PGeometry::kIndex32Type)
            return mIndexStorage[i];
        uint16_t value;
        std::memcpy(&value, reinterpret_cast<const uint8_t*>(mIndexStorage.data()) + 2 * i, 2);
        return value;
    }
};

class RibbonMeshTest : public RibbonTest {
protected:
    // Runs the segment update on what the instance recorded.
    void runSegment(Recorded& recorded, SegmentBlocks& blocks)
    {
        EXPECT_EQ(mMesh.updateSegment(0, &recorded.header(), blocks.mHanded, &blocks.mIndices), nullptr);
    }
    // A Beam ribbon that fades over a second, emitting from a clone of a Default history.
    void makeBeamRibbon()
    {
        // The semantics go onto the mesh before the instance is created, since creation is where
        // the instance gets its own emission semantic from the mesh's.
        mMesh.mEmissionSemantic = &mDefault;
        mMesh.mUpdateSemantic = &mFade;
        mMesh.mTesselationSemantic = &mBeam;
        ASSERT_EQ(mMesh.createInstanceWithMaterial(mCluster, nullptr, &mPlacement, mRibbon), PE_OK);
        ASSERT_NE(mRibbon, nullptr);
        ASSERT_NE(mRibbon->mEmissionSemantic, nullptr);
        // From here the fixture's helpers work on the new ribbon, so record() captures the history
        // that emitAlongX() builds up in mRibbon.
        mInstance = mRibbon;
    }
    // The source moves along x by one unit per 1/4 s frame, for `frames` frames.
    void emitAlongX(uint32_t frames)
    {
        mRibbon->mEmissionSemantic->start();
        for (uint32_t f = 0; f < frames; ++f) {
            // The source is moved before each emission because the emission samples the placement.
            // Five frames put it at x = 0, 1, 2, 3 and 4.
            placeAt(Vector3(float(f), 0, 0));
            mRibbon->mEmissionSemantic->emit(*mRibbon, 0.25f);
        }
    }

    VfxRibbonTrailEmissionSemanticDefault mDefault;
    VfxRibbonTrailUpdateSemanticFade mFade;
    VfxRibbonTrailTesselationSemanticBeam mBeam;
    // Null until makeBeamRibbon() has run; emitAlongX() dereferences it, so that call has to come
    // first.
    VfxRibbonTrailDynamicMeshInstance* mRibbon = nullptr;
};

TEST_F(RibbonMeshTest, InitializeLaysOutOneSegmentOfFiveStreamsSizedForTheLargestRibbon)
{
    // A separate mesh shows the state before initialisation, as the fixture's mMesh already has
    // its streams and render mesh.
    VfxRibbonTrailDynamicMesh fresh;
    for (const Plinth::PGeometry::PVertexStream& stream : fresh.m_dynamicStreamDescriptors) {
        EXPECT_EQ(stream.m_type, 0x34);
        EXPECT_EQ(stream.m_streamSet, 255);
        EXPECT_EQ(stream.m_renderDataType, nullptr);
    }
    EXPECT_EQ(fresh.createInstance(mCluster, nullptr), nullptr) << "no render mesh yet";

    const struct {
        const char* mType;
        uint8_t mCode;
    } streams[] = {{"Vertex", 2}, {"Normal", 2}, {"ST", 1}, {"Tangent", 2}, {"Color", 3}};
    ASSERT_EQ(mMesh.m_dynamicStreams.getCount(), 5u);
    ASSERT_EQ(mMesh.m_segments.getCount(), 1u);
    for (uint32_t s = 0; s < 5; ++s) {
        SCOPED_TRACE(streams[s].mType);
        EXPECT_EQ(mMesh.getStreamRenderDataType(0, s), Plinth::PGeometry::PRenderDataType::findStaticType(streams[s].mType));
        // Needed beside the comparison above, which would also hold if the type lookup failed and
        // both sides were null.
        EXPECT_NE(mMesh.getStreamRenderDataType(0, s), nullptr);
        EXPECT_EQ(mMesh.m_dynamicStreams[s].m_type, streams[s].mCode);
        EXPECT_EQ(mMesh.m_dynamicStreams[s].m_offset, 0u);
    }
    EXPECT_EQ(mMesh.getSegmentStreamCount(0), 5u);
    // Room for 1024 quads: 2 * 1024 + 2 = 2050 vertices, as neighbouring quads share an edge, and
    // 6 * 1024 = 6144 indices. The highest vertex number, 2049, fits a 16-bit index.
    EXPECT_EQ(mMesh.getSegmentElementCount(0), 2050u);
    EXPECT_EQ(mMesh.getSegmentIndexCount(0), 6144);
    EXPECT_EQ(mMesh.countZeroEntriesInSegmentRange(0), 5u) << "each stream is a block of its own";
    ASSERT_NE(mMesh.m_mesh, nullptr);
    ASSERT_EQ(mMesh.m_mesh->m_meshSegments.getCount(), 1u);
    EXPECT_EQ(mMesh.m_mesh->m_meshSegments[0].m_primitiveType, uint32_t(Plinth::PGeometry::PE_PRIMITIVE_TRIANGLELIST));
}

TEST_F(RibbonMeshTest, SetupGivesAWorldSpaceBoxThatShowsTheTrail)
{
    Plinth::PRendering::PMeshInstance& drawn = mInstance->mMeshInstance;
    ASSERT_NE(mInstance->mMeshInstanceBounds, nullptr);
    EXPECT_EQ(mInstance->mMeshInstanceBounds, drawn.m_bounds);
    EXPECT_EQ(mInstance->mMeshInstanceBounds->m_worldMatrix, nullptr) << "the vertices are world positions";
    EXPECT_EQ(drawn.m_flags & 1u, 1u);
    EXPECT_EQ(drawn.m_localToWorldMatrix, &mPlacement) << "what the emission samples";
    EXPECT_EQ(drawn.m_dynamicMeshInstance, mInstance);
    EXPECT_EQ(drawn.m_materialSet, &mInstance->mMaterialSet);
    EXPECT_EQ(mInstance->mMaterialSet.getMaterialCount(), 1u);
    EXPECT_EQ(drawn.m_instanceSegment, nullptr);
    EXPECT_TRUE(mInstance->isShown());
    mInstance->setShown(false);
    EXPECT_FALSE(mInstance->isShown());
    // While the instance is hidden, its bounds refer to no mesh instance.
    EXPECT_EQ(mInstance->mMeshInstanceBounds->m_meshInstance, nullptr);

    // The box stays put wherever the source goes: points past 200 on an axis lie outside it.
    placeAt(Vector3(500, 0, 0));
    Vector3 low, high;
    mInstance->mMeshInstanceBounds->getWorldBounds(low, high);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(low[i], -200.0f);
        EXPECT_EQ(high[i], 200.0f);
    }
    EXPECT_GT(250.0f, high[0]);
}

TEST_F(RibbonMeshTest, AnInstanceWithoutHistoryRecordsEmptyTrails)
{
    // The fixture's instance has no emission semantic, as when the history cannot be cloned.
    mMesh.mUpdateSemantic = &mFade;
    // Update and tessellation are both set, so the missing history is the only thing that can
    // leave the trails empty.
    mMesh.mTesselationSemantic = &mBeam;
    EXPECT_TRUE(mInstance->isEmpty());
    auto recorded = record();
    EXPECT_EQ(recorded->frame().mTrailA.mNumPoints, 0u);
    EXPECT_EQ(recorded->frame().mTrailB.mNumPoints, 0u);
    SegmentBlocks blocks(Plinth::PGeometry::kIndex32Type);
    runSegment(*recorded, blocks);
    EXPECT_EQ(blocks.mIndices.m_elementCount, 0u);
    // The vertex count is 2q + 2 even for no quads, which gives 2; it is the index count of 0 that
    // makes the draw empty.
    EXPECT_EQ(blocks.mBlocks[0].m_elementCount, 2u);
    EXPECT_EQ(recorded->header().m_pending, 0u);
}

TEST_F(RibbonMeshTest, ADrawRecordsTheCameraAndTrailsAndTheUpdateWritesTheStrip)
{
    makeBeamRibbon();
    EXPECT_NE(mRibbon->mEmissionSemantic, &mDefault) << "the instance keeps a history of its own";
    emitAlongX(5);
    Matrix4 camera = Matrix4::identity();
    // An unrotated camera in front of the trail, which runs along x at z = 0, so the expected view
    // direction is simply (0, 0, -1).
    camera.setTranslation(Vector3(2, 0, 10));
    for (const uint8_t code : {Plinth::PGeometry::kIndex32Type, Plinth::PGeometry::kIndex16Type}) {
        SCOPED_TRACE(int(code));
        // Recorded anew for each index width, because the segment update hands the frame data back
        // when it finishes.
        auto recorded = record(camera);
        const VfxRibbonTrailFrameData& frame = recorded->frame();
        EXPECT_EQ(frame.mCameraPosition.getX(), 2.0f);
        EXPECT_EQ(frame.mCameraPosition.getZ(), 10.0f);
        EXPECT_EQ(frame.mViewDirection.getZ(), -1.0f) << "the camera looks down its -z";
        ASSERT_EQ(frame.mTrailA.getAnchorCount(), 5u) << "four samples and the tip";
        EXPECT_EQ(frame.mTrailA.mPoints[1].getX(), frame.mTrailA.mPoints[0].getX()) << "handles are computed";

        SegmentBlocks blocks(code);
        runSegment(*recorded, blocks);
        EXPECT_EQ(recorded->header().m_pending, 0u) << "the frame data goes back";
        // The same strip Beam writes from the recorded frame.
        SegmentBlocks direct(code);
        VfxRibbonStreamTable table;
        for (uint32_t s = 0; s < VfxRibbonStreamTable::kStreamCount; ++s)
            table.mStreams[s] = direct.mStorage[s].data();
        // Running Beam directly on the same frame yields the expected quad count and vertices, so
        // the test hard-codes neither.
        const uint32_t quads = mBeam.tesselate(frame, table);
        // The checks below read the indices of the first two quads and then the last index. With
        // three quads or more, that last one lies beyond the first twelve.
        ASSERT_GT(quads, 2u);
        EXPECT_EQ(blocks.mIndices.m_elementCount, 6 * quads);
        for (const PDataBlock& block : blocks.mBlocks)
            EXPECT_EQ(block.m_elementCount, 2 * quads + 2);
        // Compares the full buffers, so a write past the last vertex shows up as well as a wrong
        // vertex.
        for (uint32_t s = 0; s < VfxRibbonStreamTable::kStreamCount; ++s)
            EXPECT_EQ(blocks.mStorage[s], direct.mStorage[s]) << "stream " << s;
        // Quad k: (2k, 2k + 1, 2k + 2) and (2k + 2, 2k + 1, 2k + 3).
        const uint32_t expected[12] = {0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5};
        for (uint32_t i = 0; i < 12; ++i)
            EXPECT_EQ(blocks.index(i), expected[i]) << "index " << i;
        // The last quad is k = quads - 1, whose final corner 2k + 3 equals 2 * quads + 1, the last
        // of the 2 * quads + 2 vertices.
        EXPECT_EQ(blocks.index(6 * quads - 1), 2 * quads + 1);
    }
}

TEST_F(RibbonMeshTest, QuadCountsAreClampedAndMissingSemanticsStillReleaseTheData)
{
    const struct {
        // Each row follows 6q indices and 2q + 2 vertices: 3 quads give 18 and 8. An answer of
        // 2000 is cut to 1024 and so gives the same counts as 1024 itself.
        uint32_t mAnswered, mIndices, mVertices;
    } cases[] = {{0, 0, 2}, {3, 18, 8}, {1024, 6144, 2050}, {2000, 6144, 2050}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mAnswered);
        FixedTesselation tesselation(c.mAnswered);
        // The mesh keeps a pointer to a local that lasts one round. The next round replaces it,
        // and the null set after the loop drops the last one before another update runs.
        mMesh.mTesselationSemantic = &tesselation;
        auto recorded = record();
        SegmentBlocks blocks(Plinth::PGeometry::kIndex32Type);
        runSegment(*recorded, blocks);
        EXPECT_EQ(blocks.mIndices.m_elementCount, c.mIndices);
        for (const PDataBlock& block : blocks.mBlocks)
            EXPECT_EQ(block.m_elementCount, c.mVertices);
        EXPECT_EQ(recorded->header().m_pending, 0u);
        // With no indices, mIndices - 1 would wrap round to the largest uint32_t and read far
        // outside the storage.
        if (c.mIndices) {
            // The last index must name the last vertex: for 3 quads index 17 is 7, and for the
            // clamped 2000 index 6143 is 2049.
            EXPECT_EQ(blocks.index(c.mIndices - 1), c.mVertices - 1);
        }
    }
    mMesh.mTesselationSemantic = nullptr;
    auto recorded = record();
    SegmentBlocks untouched(Plinth::PGeometry::kIndex32Type);
    runSegment(*recorded, untouched);
    EXPECT_EQ(recorded->header().m_pending, 0u) << "released without a tessellator";
    EXPECT_EQ(untouched.mIndices.m_elementCount, 77u) << "nothing written";
    EXPECT_EQ(untouched.mBlocks[0].m_elementCount, 77u);
}

TEST_F(RibbonMeshTest, WithoutAnUpdateSemanticTheTrailsStayEmpty)
{
    makeBeamRibbon();
    // Cleared after the ribbon exists, since makeBeamRibbon() sets it.
    mMesh.mUpdateSemantic = nullptr;
    emitAlongX(5);
    // The history does hold samples, so the empty trails recorded below come from the missing
    // update semantic and not from a lack of emission.
    EXPECT_FALSE(mRibbon->isEmpty());
    auto recorded = record();
    EXPECT_EQ(recorded->frame().mTrailA.mNumPoints, 0u);
    SegmentBlocks blocks(Plinth::PGeometry::kIndex16Type);
    runSegment(*recorded, blocks);
    EXPECT_EQ(blocks.mIndices.m_elementCount, 0u);
    EXPECT_EQ(blocks.mBlocks[0].m_elementCount, 2u);
}

} // namespace
} // namespace Vornak::Graphics::Testing
