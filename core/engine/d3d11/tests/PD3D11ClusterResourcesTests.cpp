// Clusters saved with the engine's writer, their Direct3D data appended as the platform writes it,
// and loaded on the shared device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/PUtility.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PCluster.h"
#include "engine/d3d11/tests/ResourceTestCalls.h"
#include "engine/d3d11/testsupport/ClusterPlatformData.h"
#include "engine/d3d11/testsupport/D3D11TestEnvironment.h"
#include "engine/device/PD3D11ContextLock.h"
#include "engine/geometry/PDataBlock.h"
#include "engine/rendering/resources/PSamplerState.h"
#include "engine/rendering/resources/PTexture.h"
#include "engine/rendering/resources/PTextureFormatBase.h"
#include "engine/serialization/PUtilitySerialization.h"
#include "engine/testsupport/ClusterBytes.h"
#include "engine/testsupport/MeshFixtures.h"

namespace Plinth::Testing {
namespace {

using namespace PRendering;
using namespace PSerialization;

// The result of create is taken as a PBase before it is narrowed to T, which lets the compiler
// adjust the address where the PBase part is not at the start of T. Neither cast is checked at run
// time, so the descriptor must be T's own.
template <class T>
T* make(PCluster& cluster)
{
    return static_cast<T*>(static_cast<PBase*>(cluster.create(1, getClassDescriptorFor<T>())));
}

// Takes the iterator's starting object without testing for an end, so ask just for classes that
// saveAndLoad puts into the cluster.
template <class T>
T* firstOf(const PCluster& cluster)
{
    PCluster::ObjectIteratorBase it(cluster, getClassDescriptorFor<T>());
    return static_cast<T*>(static_cast<PBase*>(it.getObject()));
}

// Counts up from the seed, so a read that starts at the wrong byte shows: pattern(8, 'a') is
// "abcdefgh".
std::string pattern(size_t size, char seed)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = char(seed + i);
    return bytes;
}

class D3D11ClusterResourcesTest : public ::testing::Test {
protected:
    // The data blocks' classes and stream types come with the geometry module.
    void SetUp() override
    {
        // Serialization comes up before the geometry module and goes down after it. A failed
        // ASSERT here keeps the test body from running.
        ASSERT_EQ(PUtilitySerialization::instance().initialize(), PE_OK);
        ASSERT_EQ(PUtility::find("Geometry")->initialize(), PE_OK);
    }
    void TearDown() override
    {
        PUtility::find("Geometry")->terminate();
        PUtilitySerialization::instance().terminate();
    }

    // A 2 x 2 RGBA8 texture of one level, a vertex block 4 bytes into the vertex data, an index
    // block and a sampler, saved with the data and loaded again.
    PResult saveAndLoad(PCluster& loaded, uint32_t vertexOffset, const std::string& texels)
    {
        std::string bytes;
        {
            // The saved cluster dies with this scope, before the load, so the loaded one has
            // nothing but the bytes to draw on.
            PCluster saved;
            PTexture2D* texture = make<PTexture2D>(saved);
            // Cleared before the dimensions are set, so no full mip chain is asked for and 2 x 2 x
            // 4 = 16 bytes are the whole texture.
            texture->m_textureFlags = 0;
            EXPECT_EQ(texture->setDimensions(2, 2, PTextureFormatBase::findStaticFormat("RGBA8"), 0), PE_OK);
            PGeometry::PDataBlock* vertices = make<PGeometry::PDataBlock>(saved);
            PGeometry::Testing::fillBlock(*vertices, 8, 2, {{"Vertex", 0, 2}});
            vertices->m_offsetInVertexBuffer = vertexOffset;
            PGeometry::PIndexDataBlock* indices = make<PGeometry::PIndexDataBlock>(saved);
            PGeometry::Testing::fillIndices(*indices, 8, 2);
            make<PSamplerState>(saved);
            // Index bytes go first, then vertex bytes, then texels. The lower-case and upper-case
            // patterns tell the first two apart after loading.
            PlatformDataWriter writer(pattern(8, 'a'), pattern(20, 'A'), texels, 16);
            bytes = saveToBytes(saved, writer);
        }
        return loadFromBytes(bytes, loaded);
    }

    // As a member it is taken before SetUp and given back after TearDown, so loading, reading back
    // and releasing all happen under the lock.
    PD3D11ContextLock m_lock;
};

std::string bufferBytes(ID3D11Buffer* buffer)
{
    std::vector<uint8_t> bytes;
    EXPECT_EQ(readBuffer(buffer, bytes), PE_OK);
    return {bytes.begin(), bytes.end()};
}

TEST_F(D3D11ClusterResourcesTest, ALoadedClusterGetsItsDeviceObjectsAndReleasesThemWithItsObjects)
{
    const std::string texels = pattern(16, 'x');
    // On the heap so that the test can choose when the cluster dies and look at the reference
    // counts afterwards.
    auto* loaded = new PCluster;
    ASSERT_EQ(saveAndLoad(*loaded, 4, texels), PE_OK);

    const PGeometry::PDataBlock* vertices = firstOf<PGeometry::PDataBlock>(*loaded);
    ASSERT_NE(vertices->m_buffers[0].m_buffer, nullptr);
    // With offset 4 the block's 16 bytes are "E" to "T" of the 20. They sit at the start of a
    // buffer of their own, which is why the offset reads 0 after loading.
    EXPECT_EQ(bufferBytes(vertices->m_buffers[0].m_buffer), pattern(20, 'A').substr(4));
    EXPECT_EQ(vertices->m_offsetInVertexBuffer, 0u);
    const PGeometry::PIndexDataBlock* indices = firstOf<PGeometry::PIndexDataBlock>(*loaded);
    ASSERT_NE(indices->m_buffers[0].m_buffer, nullptr);
    EXPECT_EQ(bufferBytes(indices->m_buffers[0].m_buffer), pattern(8, 'a'));

    PTexture2D* texture = firstOf<PTexture2D>(*loaded);
    EXPECT_TRUE(texture->isCreated());
    std::vector<uint8_t> read;
    ASSERT_EQ(readSubresource(texture->m_platformEntries[0].m_texture, 0, 8, 2, read), PE_OK);
    EXPECT_EQ(std::string(read.begin(), read.end()), texels);
    const PSamplerState* sampler = firstOf<PSamplerState>(*loaded);
    ASSERT_NE(sampler->m_samplerState, nullptr);

    // The test's own references outlive the cluster's.
    void* objects[] = {vertices->m_buffers[0].m_buffer, indices->m_buffers[0].m_buffer,
                       texture->m_platformEntries[0].m_texture, sampler->m_samplerState};
    // The pointers are copied out and held before the delete, since the objects that store them go
    // with the cluster. If the cluster let go of its own references, each drop below gives up the
    // last one and returns 0.
    for (void* object : objects)
        holdReference(object);
    delete loaded;
    for (void* object : objects)
        EXPECT_EQ(dropReference(object), 0u);
}

TEST_F(D3D11ClusterResourcesTest, DataOutsideTheSharedBlocksIsRefused)
{
    {
        // The vertex block's 16 bytes would run past the 20 of the cluster.
        PCluster loaded;
        EXPECT_EQ(saveAndLoad(loaded, 8, pattern(16, 'x')), PE_CORRUPT_DATA);
    }
    {
        // The texture's chain is cut short.
        PCluster loaded;
        // Offset 4 is valid, as 4 + 16 = 20, so the refusal comes from the texels: 12 bytes where
        // 16 are needed.
        EXPECT_EQ(saveAndLoad(loaded, 4, pattern(12, 'x')), PE_UNKNOWN_ERROR);
    }
}

} // namespace
} // namespace Plinth::Testing
