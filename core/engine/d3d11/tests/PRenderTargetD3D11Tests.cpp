/*
 * Checks which Direct3D textures and views a render target makes for 2D, cube and 3D textures.
 * Each test gives a texture dimensions and a format, wraps it in a target, has the views created
 * and then looks at their descriptions: dimension, slices, format and resource. Creating the views
 * creates the texture's objects too. Release depends on the kind: for a 2D texture, releasing the
 * target's views or the texture takes the other's objects along, while a cube texture outlives its
 * target's views.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/d3d11/PD3D11Context.h"
#include "engine/d3d11/tests/ResourceTestCalls.h"
#include "engine/d3d11/testsupport/D3D11TestEnvironment.h"
#include "engine/device/PD3D11ContextLock.h"
#include "engine/rendering/resources/PRenderTarget.h"
#include "engine/rendering/resources/PTexture.h"
#include "engine/rendering/resources/PTextureFormatBase.h"

namespace Plinth::Testing {
namespace {

using namespace PRendering;

// Direct3D's view dimensions.
constexpr uint32_t kRtvTexture2D = 4;
constexpr uint32_t kRtvTexture2DArray = 5;
constexpr uint32_t kRtvTexture2DMS = 6;
constexpr uint32_t kRtvTexture3D = 8;
// Depth views number their dimensions differently from colour views: 4 is a 2D array here but a
// plain 2D texture above, so the two sets cannot be mixed.
constexpr uint32_t kDsvTexture2D = 3;
constexpr uint32_t kDsvTexture2DArray = 4;
constexpr uint32_t kSrvTexture2D = 4;

const PTextureFormatBase* format(const char* name) { return PTextureFormatBase::findStaticFormat(name); }

class RenderTargetD3D11Test : public ::testing::Test {
protected:
    // The fixture outlives the locals of a test body, so the textures and targets declared there
    // are created, inspected and destroyed with the context lock held.
    PD3D11ContextLock m_lock;
};

TEST_F(RenderTargetD3D11Test, A4xTargetDrawsIntoItsOwnTextureAndResolvesIntoTheTexture)
{
    PTexture2D texture;
    ASSERT_EQ(texture.setDimensions(4, 4, format("RGBA8"), 0), PE_OK);
    // The target is declared after the texture it draws into and is therefore destroyed first; the
    // other tests keep the same order.
    PRenderTarget target(texture);
    target.m_msaaType = 4;
    ASSERT_EQ(target.createViews(), PE_OK);
    EXPECT_TRUE(texture.isCreated());
    const PTexture2DEntryD3D11& entry = texture.m_platformEntries[0];
    ASSERT_NE(entry.m_multisampledTexture, nullptr);
    EXPECT_EQ(describeTexture(entry.m_multisampledTexture).SampleDesc.Count, 4u);
    // The texture's own description stays at one sample; the four samples belong to the extra
    // texture in the entry.
    EXPECT_EQ(texture.m_d3dDesc.SampleDesc.Count, 1u);
    // The target view over the multisampled texture, the shader view over the single-sampled one.
    ASSERT_NE(target.m_colourView, nullptr);
    const ViewDesc colour = describeView(target.m_colourView);
    EXPECT_EQ(colour.m_dimension, kRtvTexture2DMS);
    EXPECT_EQ(colour.m_resource, entry.m_multisampledTexture);
    const ViewDesc shader = describeView(entry.m_shaderView);
    EXPECT_EQ(shader.m_dimension, kSrvTexture2D);
    EXPECT_EQ(shader.m_resource, entry.m_texture);

    // Clearing the multisampled texture and resolving it must put the same colour into all 16
    // texels of the texture that shaders read. The green value 0.5 becomes 0.5 * 255 = 127.5 in an
    // 8-bit channel and is expected as 128.
    ASSERT_EQ(clearAndResolve(target.m_colourView, {1.0f, 0.5f, 0.0f, 1.0f}, entry.m_multisampledTexture,
                              entry.m_texture, 28),
              PE_OK);
    std::vector<uint8_t> read;
    // Four texels of 4 bytes make a row of 16 bytes, and there are 4 rows. The loop relies on the
    // rows being packed: texel 5, the second of the second row, starts at byte 20.
    ASSERT_EQ(readSubresource(entry.m_texture, 0, 16, 4, read), PE_OK);
    for (uint32_t texel = 0; texel < 16; ++texel) {
        EXPECT_EQ(read[texel * 4 + 0], 255) << texel;
        EXPECT_EQ(read[texel * 4 + 1], 128) << texel;
        EXPECT_EQ(read[texel * 4 + 2], 0) << texel;
        EXPECT_EQ(read[texel * 4 + 3], 255) << texel;
    }
}

TEST_F(RenderTargetD3D11Test, SampleRequestsFallBackToWhatTheDeviceSupports)
{
    // With a limit of 4, a request for 16 samples is cut to 4, and one for 3 also ends at 4
    // instead of failing. With a limit of 1, a request for 4 leaves an ordinary texture, so the
    // view has the plain 2D dimension and not the multisampled one.
    const struct {
        uint32_t supported;
        uint8_t requested;
        uint32_t samples;
        uint32_t dimension;
    } cases[] = {{4, 16, 4, kRtvTexture2DMS}, {4, 3, 4, kRtvTexture2DMS}, {1, 4, 1, kRtvTexture2D}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.requested);
        // Declared inside the loop and ahead of the texture, so each case has its own limit and
        // the limit stays in place until the case's texture and target are gone.
        ScopedD3D11Seams seams;
        seams.seams().m_maxSampleCount = c.supported;
        PTexture2D texture;
        // Multisampled textures have no mip chain to generate.
        texture.m_textureFlags &= ~PTextureCommonBase::kFullMipChain;
        ASSERT_EQ(texture.setDimensions(4, 4, format("RGBA8"), 0), PE_OK);
        PRenderTarget target(texture);
        target.m_msaaType = c.requested;
        // Without a separate copy the texture itself is multisampled.
        target.m_renderTargetFlags = 0;
        ASSERT_EQ(target.createViews(), PE_OK);
        EXPECT_EQ(texture.m_platformEntries[0].m_multisampledTexture, nullptr);
        EXPECT_EQ(texture.m_d3dDesc.SampleDesc.Count, c.samples);
        ASSERT_NE(target.m_colourView, nullptr);
        EXPECT_EQ(describeView(target.m_colourView).m_dimension, c.dimension);
    }
}

TEST_F(RenderTargetD3D11Test, A2DTargetsViewsGoWithItsTextureAndComeBackOnDemand)
{
    PTexture2D texture;
    ASSERT_EQ(texture.setDimensions(4, 4, format("RGBA8"), 0), PE_OK);
    PRenderTarget target(texture);
    // Constructing the target makes no views; they first appear with ensureViews or createViews.
    EXPECT_FALSE(target.hasViews());
    ASSERT_EQ(target.ensureViews(), PE_OK);
    ASSERT_TRUE(target.hasViews());
    // Kept to show that a second ensureViews leaves the existing view in place instead of making a
    // new one.
    ID3D11RenderTargetView* view = target.m_colourView;
    EXPECT_EQ(describeView(view).m_dimension, kRtvTexture2D);
    EXPECT_EQ(target.ensureViews(), PE_OK);
    EXPECT_EQ(target.m_colourView, view);
    // The flags are shader resource, 0x8, plus render target, 0x20: the texture can be drawn into
    // and then sampled.
    EXPECT_EQ(texture.m_d3dDesc.BindFlags, 0x28u);

    // Releasing the views releases the texture's objects too.
    EXPECT_EQ(target.releaseViews(), PE_OK);
    EXPECT_FALSE(target.hasViews());
    EXPECT_FALSE(texture.isCreated());
    EXPECT_EQ(texture.m_platformEntries[0].m_texture, nullptr);
    // And releasing the texture drops the target's views first.
    ASSERT_EQ(target.createViews(), PE_OK);
    EXPECT_TRUE(texture.isCreated());
    EXPECT_EQ(texture.releasePlatformData(), PE_OK);
    EXPECT_FALSE(target.hasViews());

    // Without dimensions and a format there is nothing to create a texture from, so createViews
    // reports that instead of making views.
    PTexture2D unknown;
    PRenderTarget nothingToDraw(unknown);
    EXPECT_EQ(nothingToDraw.createViews(), PE_INSUFFICIENT_INFORMATION);
}

TEST_F(RenderTargetD3D11Test, DepthTargetsGetDepthViews)
{
    PTexture2D texture;
    texture.m_textureFlags &= ~PTextureCommonBase::kFullMipChain;
    ASSERT_EQ(texture.setDimensions(4, 4, format("DEPTH24S8"), 0), PE_OK);
    PRenderTarget target(texture);
    ASSERT_EQ(target.createViews(), PE_OK);
    EXPECT_EQ(target.m_colourView, nullptr);
    ASSERT_NE(target.m_depthView, nullptr);
    const ViewDesc depth = describeView(target.m_depthView);
    EXPECT_EQ(depth.m_dimension, kDsvTexture2D);
    // The same texture has two formats. The depth view uses 45, D24_UNORM_S8_UINT, and the shader
    // view uses 46, R24_UNORM_X8_TYPELESS, which lets a shader read the 24 depth bits as a red
    // channel.
    EXPECT_EQ(depth.m_format, 45u);
    EXPECT_EQ(describeView(texture.m_platformEntries[0].m_shaderView).m_format, 46u);
}

TEST_F(RenderTargetD3D11Test, CubeTargetsGetAWholeViewAndOnePerFace)
{
    // One colour and one depth format, because the target keeps their views in different members
    // and each kind has its own view dimensions.
    for (const char* name : {"RGBA8", "DEPTH32"}) {
        SCOPED_TRACE(name);
        PTextureCubeMap texture;
        texture.m_textureFlags &= ~PTextureCommonBase::kFullMipChain;
        ASSERT_EQ(texture.setDimensions(4, format(name), 0), PE_OK);
        PRenderTarget target(texture);
        ASSERT_EQ(target.createViews(), PE_OK);
        EXPECT_TRUE(texture.isCreated());
        // Either branch collects its views into the same two variables, so the checks after it
        // serve both formats. The face counts are asserted before the loops index the arrays.
        const bool depth = texture.m_format->isDepth();
        std::vector<ViewDesc> faces;
        ViewDesc whole;
        if (depth) {
            ASSERT_NE(target.m_depthView, nullptr);
            ASSERT_EQ(target.m_faceDepthViews.getCount(), 6u);
            EXPECT_EQ(target.m_faceColourViews.getCount(), 0u);
            whole = describeView(target.m_depthView);
            for (uint32_t face = 0; face < 6; ++face)
                faces.push_back(describeView(target.m_faceDepthViews[face]));
        } else {
            ASSERT_NE(target.m_colourView, nullptr);
            ASSERT_EQ(target.m_faceColourViews.getCount(), 6u);
            whole = describeView(target.m_colourView);
            for (uint32_t face = 0; face < 6; ++face)
                faces.push_back(describeView(target.m_faceColourViews[face]));
        }
        // A cube's faces are six slices of one texture, so even a single face is seen as a 2D
        // array: face 4 has first slice 4 and a count of 1, while the whole view covers slices 0
        // to 5.
        const uint32_t arrayDimension = depth ? kDsvTexture2DArray : kRtvTexture2DArray;
        EXPECT_EQ(whole.m_dimension, arrayDimension);
        EXPECT_EQ(whole.m_firstSlice, 0u);
        EXPECT_EQ(whole.m_sliceCount, 6u);
        for (uint32_t face = 0; face < 6; ++face) {
            EXPECT_EQ(faces[face].m_dimension, arrayDimension);
            EXPECT_EQ(faces[face].m_firstSlice, face);
            EXPECT_EQ(faces[face].m_sliceCount, 1u);
            EXPECT_EQ(faces[face].m_resource, texture.m_platformEntries[0].m_texture);
        }
        EXPECT_EQ(target.releaseViews(), PE_OK);
        // The counts are unsigned, so a sum of zero means that both arrays are empty.
        EXPECT_EQ(target.m_faceColourViews.getCount() + target.m_faceDepthViews.getCount(), 0u);
        // A cube target's release leaves its texture.
        EXPECT_TRUE(texture.isCreated());
    }
}

TEST_F(RenderTargetD3D11Test, A3DTargetDrawsIntoEverySliceOrIntoOneAndRefusesDepth)
{
    PTexture3D volume;
    volume.m_textureFlags &= ~PTextureCommonBase::kFullMipChain;
    ASSERT_EQ(volume.setDimensions(4, 4, 3, format("RGBA8"), 0), PE_OK);
    PRenderTarget target(volume);
    ASSERT_EQ(target.createViews(), PE_OK);
    ASSERT_NE(target.m_colourView, nullptr);
    const ViewDesc colour = describeView(target.m_colourView);
    EXPECT_EQ(colour.m_dimension, kRtvTexture3D);
    EXPECT_EQ(colour.m_resource, volume.m_platformEntries[0].m_texture);
    // For a volume the slice fields count depth slices. The whole view covers 0 to 2, and the view
    // for slice 2 starts at 2 and covers one, all of them over the same texture.
    EXPECT_EQ(colour.m_firstSlice, 0u);
    EXPECT_EQ(colour.m_sliceCount, 3u);
    ASSERT_EQ(target.m_sliceColourViews.getCount(), 3u);
    for (uint32_t slice = 0; slice < 3; ++slice) {
        const ViewDesc one = describeView(target.m_sliceColourViews[slice]);
        EXPECT_EQ(one.m_dimension, kRtvTexture3D);
        EXPECT_EQ(one.m_firstSlice, slice);
        EXPECT_EQ(one.m_sliceCount, 1u);
        EXPECT_EQ(one.m_resource, volume.m_platformEntries[0].m_texture);
    }
    EXPECT_EQ(target.releaseViews(), PE_OK);
    EXPECT_EQ(target.m_sliceColourViews.getCount(), 0u);

    // Direct3D 11 has no depth view over a 3D texture, so creation must fail and leave the target
    // without views.
    PTexture3D depth;
    depth.m_textureFlags &= ~PTextureCommonBase::kFullMipChain;
    ASSERT_EQ(depth.setDimensions(4, 4, 2, format("DEPTH32"), 0), PE_OK);
    PRenderTarget depthTarget(depth);
    EXPECT_EQ(depthTarget.createViews(), PE_UNKNOWN_ERROR);
    EXPECT_FALSE(depthTarget.hasViews());
}

} // namespace
} // namespace Plinth::Testing
