#pragma once
// A drawable sprite collection on the program's one device: a quad mesh, a 512 x 256 atlas texture
// and a material whose effect takes the texture with its sampler, all in one cluster; the sprite
// classes registered; and the records of the collection's last upload read back from its block.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/reflection/PClassRegistration.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/world/PCluster.h"
#include "engine/d3d11/testsupport/D3D11TestEnvironment.h"
#include "engine/device/PD3D11ContextLock.h"
#include "engine/geometry/PDataBlock.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/resources/PTexture.h"
#include "engine/sprite/PSpriteCollection.h"
#include "engine/testsupport/MaterialTestSupport.h"
#include "engine/testsupport/RenderClusterTestSupport.h"

namespace Plinth::PSprite::Testing {

using namespace Plinth::Testing;

constexpr uint8_t kTextureWithSampler = 66;
constexpr uint8_t kSampler = 71;
constexpr uint8_t kRecord = 52;

// Through the module's static class table, as the engine's start registers them.
inline void registerSpriteClasses()
{
    PStaticClassTable::registerAll();
    PNamespace::initialiseClasses();
}

class SpriteTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { registerSpriteClasses(); }
};

struct SpriteScene {
    explicit SpriteScene(std::initializer_list<ParameterRow> parameters = {{"TextureSampler", kTextureWithSampler, kRecord},
                                                                          {"LinearClampSampler", kSampler, kRecord}})
    {
        texture = make<PRendering::PTexture2D>(cluster);
        texture->m_width = 512;
        texture->m_height = 256;
        material = PRendering::createMaterial(*makeVariant(cluster, parameters), cluster);
    }

    PResult initialize(uint32_t capacity, bool sort = false)
    {
        return collection.initialize(cluster, capacity, material, texture, &mesh, sort);
    }

    // Adds `count` sprites, the n-th at x = n and depth -n, in one bracket.
    std::vector<uint32_t> addSprites(uint32_t count)
    {
        std::vector<uint32_t> ids;
        collection.map();
        for (uint32_t n = 0; n < count; ++n) {
            uint32_t id = 0;
            EXPECT_EQ(collection.addSprite(id), PE_OK);
            EXPECT_EQ(collection.setPosition(id, float(id), 0.0f), PE_OK);
            ids.push_back(id);
        }
        EXPECT_EQ(collection.unmap(), PE_OK);
        return ids;
    }

    // The records of the buffer the last upload wrote, as many as the block's element count.
    std::vector<PSpriteAttributes> uploaded()
    {
        PGeometry::PDataBlockD3D11& block = *collection.getInstanceDataBlock();
        PRendering::PD3D11ContextLock lock;
        PGeometry::PDataBlockMapping mapping;
        EXPECT_EQ(block.mapBufferForRead(block.m_currentBuffer, mapping), PE_OK);
        std::vector<PSpriteAttributes> records(block.m_elementCount);
        if (mapping.m_data && !records.empty())
            std::memcpy(static_cast<void*>(records.data()), mapping.m_data, records.size() * sizeof(PSpriteAttributes));
        block.unmapBuffer(block.m_currentBuffer);
        return records;
    }

    std::vector<float> uploadedX()
    {
        std::vector<float> x;
        for (const PSpriteAttributes& record : uploaded())
            x.push_back(record.m_posX);
        return x;
    }

    PCluster cluster;
    PGeometry::PMesh mesh;
    PRendering::PTexture2D* texture = nullptr;
    PRendering::PMaterial* material = nullptr;
    PSpriteCollection collection;
};

} // namespace Plinth::PSprite::Testing
