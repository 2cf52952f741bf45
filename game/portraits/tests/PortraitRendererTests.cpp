// The portrait renderer on the device: a mesh standing where the character stands is drawn through
// a pose's framing into its tile of the atlas, by a blit or by the game's copy quad; the rest of
// the atlas keeps its transparent white clear, the key light's shadow of the character falls on
// what stands behind him, and the renderer's light list is empty again after the draw.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/PUtility.h"
#include "engine/core/containers/PPreprocessRingBuffer.h"
#include "engine/core/memory/PMemory.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/d3d11/PD3D11CommandTable.h"
#include "engine/d3d11/PD3D11Context.h"
#include "engine/d3d11/testsupport/D3D11TestEnvironment.h"
#include "engine/d3d11/testsupport/ShadowedCubeAsset.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/materials/PSceneWideParameterSet.h"
#include "engine/rendering/renderer/PRenderThread.h"
#include "engine/rendering/renderer/PRenderer.h"
#include "engine/rendering/resources/PRenderTarget.h"
#include "engine/serialization/PUtilitySerialization.h"
#include "engine/testsupport/ClusterBytes.h"
#include "engine/testsupport/RenderClusterTestSupport.h"
#include "game/portraits/CardPoses.h"
#include "game/portraits/MugShotAtlasLayout.h"
#include "game/portraits/PortraitRenderer.h"
#include "game/portraits/testsupport/CopyQuadAsset.h"

namespace Vornak::dov {
namespace {

using namespace Plinth;
using namespace Plinth::PRendering;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector4;
using MeshList = PortraitRenderer::MeshList;

constexpr uint32_t kFrame = Plinth::Testing::D3D11TestEnvironment::kWidth;

class PortraitRendererTest : public ::testing::Test {
protected:
    static constexpr uint32_t kDataBytes = 16 * 4096;
    static constexpr uint32_t kCommandBytes = 16 * 32 * sizeof(PRenderCommand);
    static constexpr uint32_t kRingBytes = 1u << 20;

    void SetUp() override
    {
        ASSERT_EQ(PSerialization::PUtilitySerialization::instance().initialize(), PE_OK);
        ASSERT_EQ(PUtility::find("Geometry")->initialize(), PE_OK);
        ASSERT_EQ(PRenderThread::instance().initialize(), PE_OK);
        PRenderThread::instance().setCommandTable(&getD3D11CommandTable());
        ASSERT_EQ(mRenderer.initializeCommandBuffer(mBlock.data(), kDataBytes, kCommandBytes), PE_OK);
        mRing = allocateAligned(kRingBytes, 16);
        ASSERT_EQ(PPreprocessRingBuffer::instance().initialise(mRing, kRingBytes), PE_OK);
        std::string error;
        ASSERT_EQ(Plinth::Testing::writeShadowedCubeAsset(mBytes, error), PE_OK) << error;
        ASSERT_EQ(Plinth::Testing::loadCluster(mBytes, mAsset), PE_OK);
        PGeometry::PMesh* mesh = Plinth::Testing::firstOf<PGeometry::PMesh>(mAsset);
        ASSERT_NE(mesh, nullptr);
        // A column 1 x 1 x 2 standing on the origin, where the portraits' character stands.
        mPlacement = PWorldMatrix(
            Matrix4(Vector4(1, 0, 0, 0), Vector4(0, 1, 0, 0), Vector4(0, 0, 2, 0), Vector4(-0.5f, -0.5f, 0, 1)));
        mInstance = std::make_unique<PMeshInstance>(*mesh);
        mInstance->m_localToWorldMatrix = &mPlacement;
        mRenderer.setSceneWideSource(&getSceneWideParameterSet());
    }

    void TearDown() override
    {
        mPortraits.reset();
        mInstance.reset();
        mCopyQuad.reset();
        mCopyQuadAsset.deleteAllInstances();
        mAsset.deleteAllInstances();
        mRenderer.finishRecording();
        PRenderThread::instance().terminate();
        EXPECT_EQ(PPreprocessRingBuffer::instance().terminate(), PE_OK);
        deallocate(mRing);
        PUtility::find("Geometry")->terminate();
        PSerialization::PUtilitySerialization::instance().terminate();
    }

    // The atlas shrunk onto the 64 x 64 back buffer, cleared to red first: rows of red, green and
    // blue, bottom row first.
    std::vector<uint8_t> readAtlas(uint32_t atlas) { return readTarget(mPortraits->getAtlasTarget(atlas)); }
    std::vector<uint8_t> readTarget(PRenderTarget& target)
    {
        std::vector<uint8_t> pixels(kFrame * kFrame * 3, 0xee);
        const PRenderTargetBinding backBuffer(nullptr, 0);
        const PRenderTargetBinding source(&target, 0);
        EXPECT_EQ(mRenderer.setRenderTarget(nullptr, 0), PE_OK);
        EXPECT_EQ(mRenderer.setViewport(0, 0, kFrame, kFrame), PE_OK);
        EXPECT_EQ(mRenderer.setClearColor(1.0f, 0.0f, 0.0f, 1.0f), PE_OK);
        EXPECT_EQ(mRenderer.beginScene(PRenderer::kClearColor), PE_OK);
        EXPECT_EQ(mRenderer.endScene(), PE_OK);
        EXPECT_EQ(mRenderer.setViewport(0, 0, kFrame, kFrame), PE_OK);
        EXPECT_EQ(mRenderer.stretchBlit(backBuffer, source, 1), PE_OK);
        EXPECT_EQ(mRenderer.readBackBuffer(pixels.data()), PE_OK);
        EXPECT_EQ(mRenderer.endFrame(), PE_OK);
        flushRenderThread();
        return pixels;
    }

    // How many back-buffer pixels of the tile (well inside it) are white, and how many are
    // neither white nor black.
    struct TileCount {
        uint32_t white = 0;
        uint32_t coloured = 0;
        uint32_t black = 0;
    };
    static TileCount countTile(const std::vector<uint8_t>& pixels, uint32_t tile)
    {
        const MugShotTileRect rect = mugShotViewportTile(tile);
        const float scale = float(kFrame) / float(kMugShotAtlasSide);
        TileCount count;
        for (uint32_t row = uint32_t(rect.mY * scale) + 1; row + 1 < uint32_t((rect.mY + rect.mHeight) * scale); ++row) {
            for (uint32_t column = uint32_t(rect.mX * scale) + 1;
                 column + 1 < uint32_t((rect.mX + rect.mWidth) * scale); ++column) {
                const uint8_t* at = &pixels[(row * kFrame + column) * 3];
                const bool white = at[0] > 250 && at[1] > 250 && at[2] > 250;
                const bool black = at[0] < 5 && at[1] < 5 && at[2] < 5;
                count.white += white ? 1 : 0;
                count.coloured += !white && !black ? 1 : 0;
                count.black += black ? 1 : 0;
            }
        }
        return count;
    }

    // The copy quad the game draws a portrait into its tile with.
    PMeshInstance* makeCopyQuad()
    {
        std::string error;
        EXPECT_EQ(Testing::loadCopyQuadAsset(mCopyQuadAsset, error), PE_OK) << error;
        PGeometry::PMesh* loaded = Plinth::Testing::firstOf<PGeometry::PMesh>(mCopyQuadAsset);
        if (!loaded)
            return nullptr;
        mCopyQuad = std::make_unique<PMeshInstance>(*loaded);
        return mCopyQuad.get();
    }

    std::vector<uint8_t> mBlock = std::vector<uint8_t>(kDataBytes + kCommandBytes);
    PRenderer mRenderer{&getD3D11Context()};
    void* mRing = nullptr;
    std::string mBytes;
    PCluster mAsset;
    PCluster mCopyQuadAsset;
    std::unique_ptr<PMeshInstance> mCopyQuad;
    PWorldMatrix mPlacement;
    std::unique_ptr<PMeshInstance> mInstance;
    std::unique_ptr<PortraitRenderer> mPortraits = std::make_unique<PortraitRenderer>();
};

TEST_F(PortraitRendererTest, APortraitLandsInItsTileAndTheRestOfTheAtlasStaysClear)
{
    ASSERT_EQ(mPortraits->createRenderTargets(mRenderer), PE_OK);
    ASSERT_EQ(mPortraits->clearAtlas(mRenderer, 1), PE_OK);
    PMeshInstance* const character[] = {mInstance.get()};
    // Tile 6: second row, second column.
    ASSERT_EQ(mPortraits->renderMugshot(mRenderer, 1, 6, portraitCameraRow(0, 2), character, {}), PE_OK);
    EXPECT_EQ(mRenderer.getLightCount(), 0u);
    // Nothing of the draw waits for the frame: the character may be re-dressed at once.
    EXPECT_EQ(mRenderer.getPendingFirst(), nullptr);

    const std::vector<uint8_t> pixels = readAtlas(1);
    const TileCount drawn = countTile(pixels, 6);
    EXPECT_GT(drawn.coloured, 0u);
    EXPECT_EQ(drawn.white, 0u);
    for (const uint32_t tile : {0u, 5u, 7u, 11u, 19u}) {
        SCOPED_TRACE(tile);
        const TileCount other = countTile(pixels, tile);
        EXPECT_EQ(other.coloured, 0u);
        EXPECT_GT(other.white, 0u);
    }
}

// The copy quad, with the game's copy effect, puts the portrait into its tile alone, as the blit does; a quad whose material
// reads no portrait is refused.
TEST_F(PortraitRendererTest, TheCopyQuadCopiesThePortraitIntoItsTileAlone)
{
    PMeshInstance* quad = makeCopyQuad();
    ASSERT_NE(quad, nullptr);
    ASSERT_EQ(mPortraits->createRenderTargets(mRenderer), PE_OK);
    EXPECT_EQ(mPortraits->setCopyQuad(mInstance.get()), PE_NOT_FOUND);
    ASSERT_EQ(mPortraits->setCopyQuad(quad), PE_OK);
    ASSERT_EQ(mPortraits->clearAtlas(mRenderer, 0), PE_OK);
    PMeshInstance* const character[] = {mInstance.get()};
    ASSERT_EQ(mPortraits->renderMugshot(mRenderer, 0, 13, portraitCameraRow(0, 2), character, {}), PE_OK);
    EXPECT_EQ(mRenderer.getLightCount(), 0u);

    const std::vector<uint8_t> pixels = readAtlas(0);
    const TileCount drawn = countTile(pixels, 13);
    EXPECT_GT(drawn.coloured, 0u);
    EXPECT_EQ(drawn.white, 0u);
    for (const uint32_t tile : {8u, 12u, 14u, 18u}) {
        SCOPED_TRACE(tile);
        const TileCount other = countTile(pixels, tile);
        EXPECT_EQ(other.coloured, 0u);
        EXPECT_GT(other.white, 0u);
    }
}

// The key light's shadow: the character's depth seen from the light darkens the floor he stands on
// (the surface's colour halved where it is shadowed); the floor alone, drawn as a backdrop, casts
// none.
TEST_F(PortraitRendererTest, TheKeyLightCastsTheCharactersShadowOnTheBackdrop)
{
    ASSERT_EQ(mPortraits->createRenderTargets(mRenderer), PE_OK);
    EXPECT_EQ(mPortraits->getKeyLight().m_shadowCaster, &mPortraits->getShadowCaster());
    // A thin column, so that the portrait shows the floor beside him.
    mPlacement = PWorldMatrix(
        Matrix4(Vector4(0.2f, 0, 0, 0), Vector4(0, 0.2f, 0, 0), Vector4(0, 0, 2, 0), Vector4(-0.1f, -0.1f, 0, 1)));
    PWorldMatrix floorPlacement(
        Matrix4(Vector4(40, 0, 0, 0), Vector4(0, 40, 0, 0), Vector4(0, 0, 1, 0), Vector4(-20.0f, -20.0f, -1.0f, 1)));
    PMeshInstance floor(*Plinth::Testing::firstOf<PGeometry::PMesh>(mAsset));
    floor.m_localToWorldMatrix = &floorPlacement;
    PMeshInstance* const backdrop[] = {&floor};
    // Pixels of the portrait's lower rows (the near floor, below the blend of its far edge with the
    // clear) in the cube's colour (0.25, 0.5, 1.0) halved.
    const auto shadowed = [&](MeshList character) {
        EXPECT_EQ(mPortraits->renderMugshot(mRenderer, 0, 0, portraitCameraRow(0, 2), character, backdrop), PE_OK);
        const std::vector<uint8_t> pixels = readTarget(mPortraits->getPortraitTarget());
        uint32_t count = 0;
        for (size_t at = 0; at < size_t(kFrame) * 24 * 3; at += 3)
            count += pixels[at + 2] > 100 && pixels[at + 2] < 156 && pixels[at + 1] > 48 && pixels[at + 1] < 80 ? 1 : 0;
        return count;
    };
    PMeshInstance* const character[] = {mInstance.get()};
    EXPECT_EQ(shadowed({}), 0u);
    EXPECT_GT(shadowed(character), 0u);
    // A mesh keeps the lights of its first draw, the shadow map's: the key light is his from then on.
    ASSERT_GT(mInstance->m_segmentContext.getCount(), 0u);
    EXPECT_EQ(mInstance->m_segmentContext[0].m_lightCount, 1u);
    EXPECT_EQ(mInstance->m_segmentContext[0].m_lights[0], &mPortraits->getKeyLight());
}

// A wall standing behind the character, as the studio's backdrop does: the tile shows no clear
// pixel beside him.
TEST_F(PortraitRendererTest, TheBackdropFillsThePortraitBehindTheCharacter)
{
    ASSERT_EQ(mPortraits->createRenderTargets(mRenderer), PE_OK);
    ASSERT_EQ(mPortraits->clearAtlas(mRenderer, 0), PE_OK);
    // A thin column, so that the portrait shows something beside him.
    mPlacement = PWorldMatrix(
        Matrix4(Vector4(0.2f, 0, 0, 0), Vector4(0, 0.2f, 0, 0), Vector4(0, 0, 2, 0), Vector4(-0.1f, -0.1f, 0, 1)));
    PWorldMatrix wallPlacement(
        Matrix4(Vector4(40, 0, 0, 0), Vector4(0, 1, 0, 0), Vector4(0, 0, 40, 0), Vector4(-20.0f, 3.0f, -20.0f, 1)));
    PMeshInstance wall(*Plinth::Testing::firstOf<PGeometry::PMesh>(mAsset));
    wall.m_localToWorldMatrix = &wallPlacement;
    PMeshInstance* const character[] = {mInstance.get()};
    PMeshInstance* const backdrop[] = {&wall};
    const TileCount alone = [&] {
        EXPECT_EQ(mPortraits->renderMugshot(mRenderer, 0, 2, portraitCameraRow(0, 2), character, {}), PE_OK);
        return countTile(readAtlas(0), 2);
    }();
    ASSERT_EQ(mPortraits->renderMugshot(mRenderer, 0, 2, portraitCameraRow(0, 2), character, backdrop), PE_OK);
    const TileCount behind = countTile(readAtlas(0), 2);
    EXPECT_GT(alone.black, 0u);
    EXPECT_EQ(behind.black, 0u);
    EXPECT_EQ(behind.white, 0u);
}

// What stands behind the character is hidden by him, though it is drawn after him: a red wall
// behind a blue column leaves the column's pixels blue, as many as without the wall.
TEST_F(PortraitRendererTest, WhatStandsBehindTheCharacterIsHiddenByHimThoughDrawnAfterHim)
{
    ASSERT_EQ(mPortraits->createRenderTargets(mRenderer), PE_OK);
    mPlacement = PWorldMatrix(
        Matrix4(Vector4(0.2f, 0, 0, 0), Vector4(0, 0.2f, 0, 0), Vector4(0, 0, 2, 0), Vector4(-0.1f, -0.1f, 0, 1)));
    PCluster redAsset;
    ASSERT_EQ(Plinth::Testing::loadCluster(mBytes, redAsset), PE_OK);
    Plinth::Testing::firstOf<PMaterial>(redAsset)->setParameterVector4("Colour", Vector4(1.0f, 0.0f, 0.0f, 1.0f));
    PWorldMatrix wallPlacement(
        Matrix4(Vector4(40, 0, 0, 0), Vector4(0, 1, 0, 0), Vector4(0, 0, 40, 0), Vector4(-20.0f, 3.0f, -20.0f, 1)));
    PMeshInstance wall(*Plinth::Testing::firstOf<PGeometry::PMesh>(redAsset));
    wall.m_localToWorldMatrix = &wallPlacement;
    PMeshInstance* const character[] = {mInstance.get()};
    const auto blueAndRed = [&](MeshList backdrop) {
        EXPECT_EQ(mPortraits->renderMugshot(mRenderer, 0, 0, portraitCameraRow(0, 2), character, backdrop), PE_OK);
        const std::vector<uint8_t> pixels = readTarget(mPortraits->getPortraitTarget());
        std::pair<uint32_t, uint32_t> count;
        for (size_t at = 0; at < pixels.size(); at += 3) {
            count.first += pixels[at + 2] > 100 && pixels[at] < 80 ? 1 : 0;
            count.second += pixels[at] > 100 && pixels[at + 2] < 50 ? 1 : 0;
        }
        return count;
    };
    const auto alone = blueAndRed({});
    PMeshInstance* const behind[] = {&wall};
    const auto walled = blueAndRed(behind);
    wall.m_localToWorldMatrix = nullptr;
    redAsset.deleteAllInstances();
    EXPECT_GT(alone.first, 0u);
    EXPECT_EQ(alone.second, 0u);
    EXPECT_GT(walled.second, 0u);
    EXPECT_EQ(walled.first, alone.first);
}

TEST_F(PortraitRendererTest, TheCameraTakesTheRowsFramingAndWidenedFieldOfView)
{
    const PortraitCameraRow& row = portraitCameraRow(3, 1);
    mPortraits->placeCamera(row);
    const PCameraPerspective& camera = mPortraits->getCamera();
    EXPECT_NEAR(camera.m_FOV, 0.5843f, 1e-4f);
    EXPECT_FLOAT_EQ(camera.m_aspect, kPortraitAspect);
    EXPECT_FLOAT_EQ(camera.m_nearPlane, kPortraitNear);
    EXPECT_FLOAT_EQ(camera.m_farPlane, kPortraitFar);
    const Matrix4 placement = camera.getLocalToWorldMatrix()->getMatrix4();
    const std::array<float, 3> eye = portraitEye(row);
    EXPECT_NEAR(placement.getTranslation().getX(), eye[0], 1e-5f);
    EXPECT_NEAR(placement.getTranslation().getY(), eye[1], 1e-5f);
    EXPECT_NEAR(placement.getTranslation().getZ(), eye[2], 1e-5f);
    // The camera looks down its -Z.
    EXPECT_NEAR(-placement.getCol(2).getY(), 0.9872f, 1e-3f);
}

} // namespace
} // namespace Vornak::dov
