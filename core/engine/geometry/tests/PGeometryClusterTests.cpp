// Meshes saved with the engine's writer and loaded back: a sound mesh answers its lookups from the
// cluster's storage; a mesh whose indices, counts or sizes point outside its own data is refused.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/geometry/tests/GeometryFixtures.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/ClusterBytes.h"

using namespace Plinth;
using namespace Plinth::PGeometry;
using namespace Plinth::PGeometry::Testing;
using Plinth::Testing::loadFromBytes;
using Plinth::Testing::saveToBytes;

namespace {

// Loaded and finished as the level loader does, which runs the classes' after-load checks.
PResult loadCluster(const std::string& bytes, PCluster& cluster)
{
    if (const PResult result = loadFromBytes(bytes, cluster))
        return result;
    return PCluster::finishAssetReferences(cluster);
}

PMesh* makeMesh(PCluster& cluster)
{
    return static_cast<PMesh*>(static_cast<PBase*>(cluster.create(1, getClassDescriptorFor<PMesh>())));
}

// The bytes of the two-segment mesh after `change`.
std::string savedMesh(const std::function<void(PMesh&)>& change = {})
{
    PCluster cluster;
    PMesh* mesh = makeMesh(cluster);
    fillTwoSegmentMesh(*mesh);
    if (change)
        change(*mesh);
    return saveToBytes(cluster);
}

template <class Block>
void expectNoRunTimeState(const Block& block)
{
    EXPECT_EQ(block.m_state, 0u);
    EXPECT_EQ(block.m_cpuData, nullptr);
    for (uint32_t e = 0; e < block.m_buffers.getCount(); ++e) {
        const PDataBlockBufferD3D11& entry = block.m_buffers[e];
        EXPECT_EQ(entry.m_buffer, nullptr);
        EXPECT_EQ(entry.m_view, nullptr);
        EXPECT_EQ(entry.m_sharedView, nullptr);
        EXPECT_EQ(entry.m_stagingBuffer, nullptr);
        EXPECT_EQ(entry.m_useCount, 0);
    }
}

const PMesh* loadedMesh(const PCluster& cluster)
{
    PCluster::ObjectIteratorBase it(cluster, getClassDescriptorFor<PMesh>());
    return static_cast<const PMesh*>(static_cast<PBase*>(it.getObject()));
}

TEST(LoadedMesh, FindsItsJointsStreamsAndSkeleton)
{
    PCluster cluster;
    ASSERT_EQ(loadCluster(savedMesh(), cluster), PE_OK);
    const PMesh* mesh = loadedMesh(cluster);
    ASSERT_NE(mesh, nullptr);

    EXPECT_EQ(mesh->getJointCount(), 3u);
    EXPECT_EQ(mesh->findMatrix("head"), 2);
    EXPECT_EQ(mesh->findMatrix("spine"), 1);
    EXPECT_EQ(mesh->findMatrix("Head"), -1);
    EXPECT_TRUE(mesh->m_matrixNames.isBorrowed());
    EXPECT_EQ(mesh->m_matrixParents[0], -1);
    EXPECT_EQ(mesh->m_matrixParents[2], 1);
    EXPECT_EQ(mesh->m_defaultPose[2].m_elements[13], 2.0f);
    ASSERT_EQ(mesh->m_skeletonMatrices.getCount(), 2u);
    EXPECT_EQ(mesh->m_skeletonMatrices[1].m_elements[15], 25.0f);
    EXPECT_EQ(mesh->m_skeletonBounds[1].m_hierarchyMatrixIndex, 2u);
    EXPECT_EQ(mesh->m_skeletonBounds[1].m_size[1], 2.0f);

    ASSERT_EQ(mesh->m_meshSegments.getCount(), 2u);
    const PMeshSegment& skinned = mesh->m_meshSegments[0];
    EXPECT_EQ(skinned.m_matrixIndex, -1);
    EXPECT_EQ(skinned.m_primitiveType, uint32_t(PE_PRIMITIVE_TRIANGLELIST));
    ASSERT_EQ(skinned.m_skinBones.getCount(), 2u);
    EXPECT_EQ(skinned.m_skinBones[1].m_hierarchyMatrixIndex, 2u);
    EXPECT_EQ(skinned.m_skinBones[1].m_skeletonMatrixIndex, 1u);
    EXPECT_EQ(skinned.m_indexData.m_type, 12u);
    EXPECT_EQ(skinned.m_indexData.m_elementCount, 3u);

    // Streams are found by the render data type values themselves, over the blocks in order.
    const PDataBlockD3D11* block = nullptr;
    const PVertexStream* normal = skinned.findVertexStream(renderDataType("Normal"), &block);
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(block, skinned.getVertexDataBlock(0));
    EXPECT_EQ(normal->m_offset, 12u);
    EXPECT_EQ(normal->m_type, 2u);
    const PVertexStream* st = skinned.findVertexStream(renderDataType("ST"), &block);
    ASSERT_NE(st, nullptr);
    EXPECT_EQ(block, skinned.getVertexDataBlock(1));
    EXPECT_EQ(block->m_stride, 8u);
    EXPECT_FALSE(skinned.hasVertexStream(renderDataType("Color")));

    const PMeshSegment& rigid = mesh->m_meshSegments[1];
    EXPECT_EQ(rigid.m_materialIndex, 1u);
    EXPECT_EQ(rigid.m_matrixIndex, 2);
    EXPECT_TRUE(rigid.hasVertexStream(renderDataType("Color")));
    EXPECT_EQ(rigid.m_indexData.getIndexSize(), 4u);
    // Loaded blocks have their single buffer entry in place, with nothing created yet.
    EXPECT_EQ(rigid.m_vertexData[0].m_buffers.getCount(), 1u);
    EXPECT_EQ(rigid.m_vertexData[0].m_buffers[0].m_buffer, nullptr);
    EXPECT_EQ(rigid.m_vertexData[0].m_state, 0u);
}

// The Direct3D 11 objects and counts of a block in use are never stored: a block saved with three
// busy entries loads with three empty ones.
TEST(LoadedMesh, BufferEntriesLoadEmpty)
{
    int fake = 0;
    std::string bytes;
    {
        PCluster source;
        PMesh* mesh = makeMesh(source);
        fillTwoSegmentMesh(*mesh);
        PDataBlockD3D11& block = mesh->m_meshSegments[1].m_vertexData[0];
        PIndexDataBlockD3D11& indices = mesh->m_meshSegments[1].m_indexData;
        ASSERT_EQ(block.m_buffers.resize(3), PE_OK);
        for (uint32_t e = 0; e < 3; ++e) {
            block.m_buffers[e].m_buffer = reinterpret_cast<ID3D11Buffer*>(&fake);
            block.m_buffers[e].m_sharedView = reinterpret_cast<ID3D11UnorderedAccessView*>(&fake);
            block.m_buffers[e].m_useCount = 2;
        }
        block.m_state = 1;
        block.m_cpuData = &fake;
        indices.m_state = 1;
        bytes = saveToBytes(source);
        // The stand-ins name no Direct3D objects and no queued commands: the blocks go unbound.
        for (uint32_t e = 0; e < 3; ++e)
            block.m_buffers[e] = PDataBlockBufferD3D11();
        block.m_state = 0;
        indices.m_state = 0;
    }
    PCluster cluster;
    ASSERT_EQ(loadCluster(bytes, cluster), PE_OK);
    const PMeshSegment& segment = loadedMesh(cluster)->m_meshSegments[1];
    EXPECT_EQ(segment.m_vertexData[0].m_buffers.getCount(), 3u);
    expectNoRunTimeState(segment.m_vertexData[0]);
    expectNoRunTimeState(segment.m_indexData);
}

// A skeleton's matrices are stored float-aligned, so their list may follow others at any 4-byte
// step; they are read 16 bytes at a time and are placed at 16 all the same. Two small objects
// saved ahead of the mesh move everything behind them by 8 bytes: whichever lead-in leaves the
// matrices on a 16-byte boundary by chance, the other would not.
TEST(LoadedMesh, SkeletonMatricesLieOn16ByteBoundariesWhateverComesBefore)
{
    for (const uint32_t leadIn : {0u, 2u}) {
        SCOPED_TRACE(leadIn);
        std::string bytes;
        {
            PCluster source;
            if (leadIn) {
                ASSERT_NE(source.create(leadIn, getClassDescriptorFor<PSkinBoneRemap>()), nullptr);
            }
            fillTwoSegmentMesh(*makeMesh(source));
            bytes = saveToBytes(source);
        }
        PCluster cluster;
        ASSERT_EQ(loadCluster(bytes, cluster), PE_OK);
        const PMesh* mesh = loadedMesh(cluster);
        ASSERT_NE(mesh, nullptr);
        ASSERT_EQ(mesh->getJointCount(), 3u);
        ASSERT_EQ(mesh->m_skeletonMatrices.getCount(), 2u);
        for (const PArray<PMatrix4>* matrices : {&mesh->m_defaultPose, &mesh->m_skeletonMatrices}) {
            for (uint32_t m = 0; m < matrices->getCount(); ++m)
                EXPECT_EQ(reinterpret_cast<uintptr_t>(&(*matrices)[m]) % 16, 0u) << m;
        }
        EXPECT_EQ(mesh->m_defaultPose[2].m_elements[13], 2.0f);
    }
}

TEST(LoadedMesh, ReferencesOutsideItsDataAreRefused)
{
    struct Case {
        const char* what;
        std::function<void(PMesh&)> change;
    };
    const Case cases[] = {
        {"index count past the index data", [](PMesh& m) { m.m_meshSegments[0].m_indexData.m_elementCount = 4; }},
        {"32-bit indices in 16-bit room", [](PMesh& m) { m.m_meshSegments[0].m_indexData.m_type = 8; }},
        {"elements past the vertex data", [](PMesh& m) { m.m_meshSegments[1].m_vertexData[0].m_elementCount = 5; }},
        {"stride past the vertex data", [](PMesh& m) { m.m_meshSegments[0].m_vertexData[1].m_stride = 9; }},
        {"stream offset past the stride", [](PMesh& m) { m.m_meshSegments[0].m_vertexData[0].m_streams[1].m_offset = 16; }},
        {"stream type wider than the stride",
         [](PMesh& m) { m.m_meshSegments[0].m_vertexData[1].m_streams[0].m_type = 2; }},
        {"segment matrix past the joints", [](PMesh& m) { m.m_meshSegments[1].m_matrixIndex = 3; }},
        {"segment matrix below the world", [](PMesh& m) { m.m_meshSegments[1].m_matrixIndex = -2; }},
        {"bone joint past the joints", [](PMesh& m) { m.m_meshSegments[0].m_skinBones[0].m_hierarchyMatrixIndex = 3; }},
        {"bone past the skeleton matrices",
         [](PMesh& m) { m.m_meshSegments[0].m_skinBones[1].m_skeletonMatrixIndex = 2; }},
        {"bounds past the joints", [](PMesh& m) { m.m_skeletonBounds[0].m_hierarchyMatrixIndex = 3; }},
        {"parent past the joints", [](PMesh& m) { m.m_matrixParents[2] = 3; }},
        {"fewer parents than joints", [](PMesh& m) { ASSERT_EQ(m.m_matrixParents.resize(2), PE_OK); }},
        {"more names than joints",
         [](PMesh& m) {
             ASSERT_EQ(m.m_matrixNames.resize(4), PE_OK);
             ASSERT_EQ(m.m_matrixNames[3].set("tail"), PE_OK);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PCluster cluster;
        EXPECT_EQ(loadCluster(savedMesh(c.change), cluster), PE_CORRUPT_DATA);
    }
}

// Every byte of the saved mesh flipped in turn, and the file cut at every length: each load is
// refused or gives a mesh whose lookups stay inside its data.
TEST(LoadedMesh, DamagedFilesAreRefusedOrSound)
{
    const std::string valid = savedMesh();
    Plinth::Testing::SilentSink sink;
    auto loadAndWalk = [](const std::string& bytes) {
        PCluster cluster;
        if (loadCluster(bytes, cluster) != PE_OK)
            return;
        const PMesh* mesh = loadedMesh(cluster);
        if (!mesh)
            return;
        // What drawing reads: each joint's parent, each bone's joint and skeleton matrix, each
        // segment's matrix and streams.
        float sum = 0.0f;
        for (uint32_t j = 0; j < mesh->getJointCount(); ++j) {
            const int32_t parent = mesh->m_matrixParents[j];
            sum += mesh->m_defaultPose[parent < 0 ? j : uint32_t(parent)].m_elements[0];
        }
        for (uint32_t b = 0; b < mesh->m_skeletonBounds.getCount(); ++b)
            sum += mesh->m_defaultPose[mesh->m_skeletonBounds[b].m_hierarchyMatrixIndex].m_elements[0];
        for (uint32_t s = 0; s < mesh->m_meshSegments.getCount(); ++s) {
            const PMeshSegment& segment = mesh->m_meshSegments[s];
            if (segment.m_matrixIndex >= 0)
                sum += mesh->m_defaultPose[uint32_t(segment.m_matrixIndex)].m_elements[0];
            for (uint32_t b = 0; b < segment.m_skinBones.getCount(); ++b) {
                sum += mesh->m_defaultPose[segment.m_skinBones[b].m_hierarchyMatrixIndex].m_elements[0];
                sum += mesh->m_skeletonMatrices[segment.m_skinBones[b].m_skeletonMatrixIndex].m_elements[0];
            }
            segment.hasVertexStream(PRenderDataType::findStaticType("Color"));
            // Buffer entries and block state are the program's alone: nothing of them comes from
            // the file, however many entries it claims.
            for (uint32_t b = 0; b < segment.m_vertexData.getCount(); ++b)
                expectNoRunTimeState(segment.m_vertexData[b]);
            expectNoRunTimeState(segment.m_indexData);
        }
        mesh->findMatrix("head");
        [[maybe_unused]] volatile float kept = sum;
    };
    for (size_t at = 0; at < valid.size(); ++at) {
        std::string bytes = valid;
        bytes[at] = char(uint8_t(bytes[at]) ^ 0xFF);
        SCOPED_TRACE(at);
        loadAndWalk(bytes);
    }
    for (size_t length = 0; length < valid.size(); length += 7)
        loadAndWalk(valid.substr(0, length));
}

// Blocks and segments saved on their own are checked as they load, as inside a mesh.
TEST(LoadedBlocks, BlocksAndSegmentsOutsideTheirDataAreRefused)
{
    struct Case {
        const char* what;
        uint32_t indexCount;
        uint32_t vertexCount;
        bool inSegment;
        PResult expected;
    };
    const Case cases[] = {
        {"sound blocks", 6, 4, false, PE_OK},
        {"indices past their data", 7, 4, false, PE_CORRUPT_DATA},
        {"vertices past their data", 6, 5, false, PE_CORRUPT_DATA},
        {"a sound segment", 6, 4, true, PE_OK},
        {"a segment's indices past their data", 7, 4, true, PE_CORRUPT_DATA},
        {"a segment's vertices past their data", 6, 5, true, PE_CORRUPT_DATA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PCluster source;
        PIndexDataBlockD3D11* indices;
        PDataBlockD3D11* vertices;
        if (c.inSegment) {
            auto* segment = static_cast<PMeshSegment*>(
                static_cast<PBase*>(source.create(1, getClassDescriptorFor<PMeshSegment>())));
            ASSERT_EQ(segment->m_vertexData.resize(1), PE_OK);
            indices = &segment->m_indexData;
            vertices = &segment->m_vertexData[0];
        } else {
            indices = static_cast<PIndexDataBlock*>(
                static_cast<PBase*>(source.create(1, getClassDescriptorFor<PIndexDataBlock>())));
            vertices =
                static_cast<PDataBlock*>(static_cast<PBase*>(source.create(1, getClassDescriptorFor<PDataBlock>())));
        }
        fillIndices(*indices, 12, 6);
        indices->m_elementCount = c.indexCount;
        fillBlock(*vertices, 12, 4, {{"Vertex", 0, 2}});
        vertices->m_elementCount = c.vertexCount;
        PCluster loaded;
        EXPECT_EQ(loadCluster(saveToBytes(source), loaded), c.expected);
    }
}

} // namespace
