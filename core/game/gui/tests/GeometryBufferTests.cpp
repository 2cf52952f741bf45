// Geometry buffers: clipping edges, batches by material, storage reuse and the render effect's
// shader, with the program's default GUI shader.
#include <gtest/gtest.h>

#include <CEGUI/RenderEffectManager.h>

#include <vector>

#include "engine/rendering/materials/PMaterial.h"
#include "game/gui/GeometryBuffer.h"
#include "game/gui/ShaderEffect.h"
#include "game/gui/Texture.h"
#include "game/gui/testsupport/GuiTestEnvironment.h"

namespace Vornak::Gui::Testing {
namespace {

class GeometryBufferTest : public ::testing::Test {
protected:
    // The buffer goes first, as it may still refer to materials of the textures.
    ~GeometryBufferTest() override
    {
        mRenderer.destroyGeometryBuffer(mBuffer);
        mRenderer.destroyTexture(mA);
        mRenderer.destroyTexture(mB);
    }

    void append(uint32_t count)
    {
        // The vertices are value-initialised, since these tests look at counts and materials and
        // not at positions.
        const std::vector<CEGUI::Vertex> vertices(count);
        mBuffer.appendGeometry(vertices.data(), count);
    }

    // Must stay the first member: the initialisers of the buffer and the textures below create
    // them through it.
    Renderer& mRenderer = GuiTestEnvironment::renderer();
    GeometryBuffer& mBuffer = static_cast<GeometryBuffer&>(mRenderer.createGeometryBuffer());
    Texture& mA = static_cast<Texture&>(mRenderer.createTexture("A", CEGUI::Sizef(8.0f, 8.0f)));
    Texture& mB = static_cast<Texture&>(mRenderer.createTexture("B", CEGUI::Sizef(8.0f, 8.0f)));
};

TEST_F(GeometryBufferTest, ClippingEdgesAreWholePixelsNotBelowZero)
{
    // Edges round to the nearest pixel, halves upwards, and then stop at zero: 20.5 becomes 21,
    // 719.49 becomes 719 and -3.7 becomes 0.
    struct Case {
        CEGUI::Rectf mIn;
        CEGUI::Rectf mStored;
    } const cases[] = {
        {{-3.7f, 10.2f, 20.5f, 30.5f}, {0.0f, 10.0f, 21.0f, 31.0f}},
        {{0.49f, -0.5f, 1279.5f, 719.49f}, {0.0f, 0.0f, 1280.0f, 719.0f}},
    };
    for (const Case& c : cases) {
        mBuffer.setClippingRegion(c.mIn);
        EXPECT_EQ(mBuffer.getClippingRegion(), c.mStored) << c.mIn.left();
    }
}

TEST_F(GeometryBufferTest, AChangeOfMaterialStartsABatch)
{
    mBuffer.setActiveTexture(&mA);
    append(6);
    // Drops the first six vertices, so the 18 counted at the end are 3 x 6 from the loop alone.
    mBuffer.reset();
    for (Texture* texture : {&mA, &mB, &mA}) {
        mBuffer.setActiveTexture(texture);
        // The same texture again continues the batch.
        mBuffer.setActiveTexture(texture);
        append(6);
    }
    // The second use of A does not join the first batch, because B was drawn in between and the
    // drawing order must hold.
    ASSERT_EQ(mBuffer.getBatchesInUse(), 3u);
    const std::vector<GeometryBuffer::Batch>& batches = mBuffer.getBatches();
    EXPECT_EQ(batches[0].mMaterialIndex, 0u);
    EXPECT_EQ(batches[1].mMaterialIndex, 1u);
    // The third batch is new but its material is not, so it shares index 0 with the first.
    EXPECT_EQ(batches[2].mMaterialIndex, 0u);
    for (const GeometryBuffer::Batch& batch : batches)
        EXPECT_EQ(batch.mVertexCount, 6u);
    // Not the number of batches in use, which is 3: this count is 2 here, matching the two
    // distinct materials.
    EXPECT_EQ(mBuffer.getBatchCount(), 2u);
    EXPECT_EQ(mBuffer.getVertexCount(), 18u);
    EXPECT_EQ(mBuffer.getMaterials().getMaterial(0), mA.getMaterial(GuiTestEnvironment::sDefaultShader));
}

TEST_F(GeometryBufferTest, StorageIsReusedAndOnlyGrowthRemakesTheBatch)
{
    mBuffer.setActiveTexture(&mA);
    append(12);
    mBuffer.draw();
    // The reference is used to the end of the test, so it relies on the resets keeping the batch
    // object in place.
    const GeometryBuffer::Batch& batch = mBuffer.getBatches()[0];
    EXPECT_FALSE(batch.mDirty);

    mBuffer.reset();
    append(6);
    EXPECT_FALSE(batch.mDirty);
    // Six vertices fit into the storage of 12, which keeps its size, so the size of the vector is
    // not the number in use.
    EXPECT_EQ(batch.mVertices.size(), 12u);
    // 6 + 7 = 13 exceeds 12, so the storage grows and the batch must be made anew before it is
    // drawn.
    append(7);
    EXPECT_TRUE(batch.mDirty);
    EXPECT_EQ(batch.mVertices.size(), 13u);

    mBuffer.resetAndRelease();
    // Releasing frees the vertices but leaves the batch itself.
    EXPECT_TRUE(batch.mVertices.empty());
    EXPECT_EQ(mBuffer.getVertexCount(), 0u);
    EXPECT_EQ(mBuffer.getBatchCount(), 1u);
}

// An effect listed under a name in a cluster of the test's, registered with CEGUI as loading does.
TEST_F(GeometryBufferTest, ARenderEffectsShaderDrawsLaterVerticesUntilItIsCleared)
{
    Plinth::PCluster cluster;
    ShaderEffect* effect = nullptr;
    GuiTestEnvironment::publish(cluster, "Glow.fx", GuiTestEnvironment::makeShader(cluster));
    ASSERT_EQ(createShaderEffect(cluster, "Glow", "Glow", effect), Plinth::PE_OK);
    // CEGUI creates effects by registered name, so this has to come before the create call below.
    effect->registerEffect();

    mBuffer.setActiveTexture(&mA);
    Plinth::PRendering::PMaterial* plain = mBuffer.getMaterial();
    CEGUI::RenderEffect& glow = CEGUI::RenderEffectManager::getSingleton().create("Glow", nullptr);
    mBuffer.setRenderEffect(&glow);
    EXPECT_EQ(mBuffer.getShader(), effect->mShader);
    EXPECT_EQ(mBuffer.getMaterial()->m_effectVariant, effect->mShader);
    // A new shader means a new material, so setting the effect moves on from batch 0 to batch 1
    // although no vertices were appended.
    EXPECT_EQ(mBuffer.getCurrentBatchIndex(), 1u);

    mBuffer.setRenderEffect(nullptr);
    EXPECT_EQ(mBuffer.getRenderEffect(), nullptr);
    // Clearing the effect gives back the very same material object, not an equal copy.
    EXPECT_EQ(mBuffer.getMaterial(), plain);
    // Destroyed only after the buffer has let go of it, and before the cluster deletes the effect
    // and shader behind it.
    CEGUI::RenderEffectManager::getSingleton().destroy(glow);
    cluster.deleteAllInstances();
}

} // namespace
} // namespace Vornak::Gui::Testing
