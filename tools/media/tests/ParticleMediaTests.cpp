// The particles' media as the built tree holds them: two effects drawing quads from the emitters'
// three streams, blended or added among the transparent objects, the pictures' shapes in their
// alpha, and a material for each kind of particle.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "BuiltMedia.h"
#include "engine/core/vocabulary/PRenderDataType.h"
#include "engine/rendering/effects/PEffectVariant.h"
#include "engine/rendering/effects/PSceneRenderPass.h"
#include "engine/rendering/effects/PSceneRenderPassType.h"
#include "engine/rendering/effects/PShader.h"
#include "engine/rendering/effects/PShaderPass.h"
#include "engine/rendering/effects/PShaderProgram.h"
#include "engine/rendering/effects/PShaderStreamDefinition.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/materials/PShaderParameterCapture.h"
#include "engine/rendering/resources/PTexture.h"
#include "engine/rendering/resources/PTextureFormatBase.h"
#include "game/graphics/MaterialParameters.h"

using namespace Plinth;
using namespace Plinth::PRendering;
using Vornak::Media::allOf;
using Vornak::Media::published;

namespace {

// Names the texture cluster both for the loader and for alphaOf, which opens the same file again
// to read its bytes. The two must agree, or the offsets worked out from the loaded textures would
// be applied to another file.
const char* const kTextures = "textures/Particles.qz";

// Each test gets the particle clusters loaded afresh, then looks objects up by their published
// names. The tests of shape go further and take texel values from the built file through alphaOf,
// since they judge the pictures themselves and not only the objects that refer to them.
class ParticleMediaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The textures must stay second in this list, because alphaOf takes them from
        // m_clusters[1]. A fatal failure here keeps the test body from running, so the tests can
        // index m_clusters.
        ASSERT_EQ(Vornak::Media::loadBuiltMedia(
                      {"effects/Particle.qz", kTextures, "materials/ParticleSmoke.qz", "materials/ParticleSoftDisc.qz",
                       "materials/ParticleGlow.qz", "materials/ParticleSpark.qz", "materials/ParticleDirtFlecks.qz",
                       "materials/ParticleGrassFlecks.qz"},
                      m_clusters),
                  "");
    }

    // The alpha of level 0 of the named four-byte texture, row by row, read from the texel chains
    // that end the built cluster in the order its textures were made.
    std::vector<uint8_t> alphaOf(const char* name) const
    {
        // Opened in binary mode, since a translated line ending would shift the offsets counted
        // back from the end.
        std::ifstream file(std::string(HARVO_MEDIA_BUILD_DIR "/harvo/media/") + kTextures, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        const std::vector<PTexture2D*> textures = allOf<PTexture2D>(*m_clusters[1]);
        uint64_t chains = 0;
        // The size is asked for m_mipmapCount + 1 levels. The step in the loop below must ask for
        // the same number, or the walk would drift away from the start of the next chain.
        for (const PTexture2D* texture : textures)
            chains += texture->getMipChainDataSize(texture->m_mipmapCount + 1);
        // Counting back from the end avoids having to know how much precedes the texels. In a file
        // of 10000 bytes that ends in chains of 1000 and 2000, the first chain starts at 7000 and
        // the second at 8000.
        size_t at = bytes.size() - size_t(chains);
        for (const PTexture2D* texture : textures) {
            // Found by identity: the texture published under the name is the same object as one in
            // the cluster's list.
            if (texture == published<PTexture2D>(name)) {
                std::vector<uint8_t> alpha(size_t(texture->m_width) * texture->m_height);
                // Level 0 leads its chain and alpha is the last of a texel's four bytes. In a
                // picture 64 wide, texel (32, 32) is i = 32 * 64 + 32 = 2080, so its alpha lies
                // 2080 * 4 + 3 = 8323 bytes past the chain's start. Block-compressed textures,
                // such as the smoke atlas, can't be read this way.
                for (size_t i = 0; i < alpha.size(); ++i)
                    alpha[i] = uint8_t(bytes[at + i * 4 + 3]);
                return alpha;
            }
            at += size_t(texture->getMipChainDataSize(texture->m_mipmapCount + 1));
        }
        // A fatal assertion can't be used in a function that returns a value, so the failure is
        // recorded here and the empty result then stops the caller at its check of the size.
        ADD_FAILURE() << "no texture " << name;
        return {};
    }

    // Owns the loaded clusters, in the order of the list in SetUp.
    std::vector<std::unique_ptr<PCluster>> m_clusters;
};

// Follows each effect from its variant through its one scene pass and one shader to the D3D11
// state. The counts are asserted fatally before the first element is taken, so a missing pass or
// shader ends the test instead of being indexed.
TEST_F(ParticleMediaTest, BothEffectsDrawTheEmittersStreamsAmongTheTransparentObjectsWithoutWritingDepth)
{
    // D3D11 blend factors: the colour onto what is there, then the target's alpha.
    const struct {
        const char* name;
        // The colour's source factor is 5, the source's alpha, for both effects, so it isn't
        // listed. With the two terms added, a source of 0.4 at alpha 0.25 over a target of 0.8
        // gives 0.1 + 0.6 = 0.7 when blended and 0.1 + 0.8 = 0.9 when additive.
        int32_t destination, alphaSource, alphaDestination;
    } cases[] = {
        {"ParticleBlended", 6, 2, 6}, // by the source's alpha, over
        {"ParticleAdditive", 2, 1, 2}, // weighed by the source's alpha, added; the target's alpha kept
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto* variant = published<PEffectVariant>(c.name);
        ASSERT_NE(variant, nullptr);
        ASSERT_EQ(variant->m_sceneRenderPasses.getCount(), 1u);
        const PSceneRenderPass& pass = variant->m_sceneRenderPasses[0];
        EXPECT_EQ(pass.m_passType, PSceneRenderPassType::find("Transparent"));
        ASSERT_EQ(pass.m_shaders.getCount(), 1u);
        const PShader& shader = pass.m_shaders[0];
        std::vector<std::string> streams;
        for (uint32_t d = 0; d < shader.m_streamDefinitionsForPasses.getCount(); ++d)
            streams.push_back(shader.m_streamDefinitionsForPasses[d].m_renderType->getName());
        // Compared as a whole list, so an extra stream or a changed order fails as well as a
        // missing one.
        EXPECT_EQ(streams, (std::vector<std::string>{"Vertex", "Color", "ST"}));
        ASSERT_EQ(shader.m_passes.getCount(), 1u);
        const PShaderPassStateD3D11& state = shader.m_passes[0].m_state;
        EXPECT_EQ(state.m_depthDesc.DepthEnable, 1) << "hidden by what stands in front";
        EXPECT_EQ(state.m_depthDesc.DepthWriteMask, 0);
        const PD3D11RenderTargetBlendDesc& target = state.m_blendDesc.RenderTarget[0];
        // Gathered into one list so that a failure prints all five values together; the leading 1
        // means that blending is on.
        EXPECT_EQ((std::vector<int32_t>{target.BlendEnable, target.SrcBlend, target.DestBlend, target.SrcBlendAlpha,
                                        target.DestBlendAlpha}),
                  (std::vector<int32_t>{1, 5, c.destination, c.alphaSource, c.alphaDestination}));
    }
}

// The soft disc and the glow share one picture and differ in their effect, so the effect has to be
// checked as well as the texture.
TEST_F(ParticleMediaTest, EachMaterialShowsItsPictureThroughItsEffectUntinted)
{
    const struct {
        const char* material;
        const char* effect;
        const char* texture;
    } cases[] = {
        {"ParticleSmoke", "ParticleBlended", "ParticleSmokeAtlasTexture"},
        {"ParticleSoftDisc", "ParticleBlended", "ParticleSoftDiscTexture"},
        {"ParticleGlow", "ParticleAdditive", "ParticleSoftDiscTexture"},
        {"ParticleSpark", "ParticleAdditive", "ParticleSparkStreakTexture"},
        {"ParticleDirtFlecks", "ParticleBlended", "ParticleDirtFlecksTexture"},
        {"ParticleGrassFlecks", "ParticleBlended", "ParticleGrassFlecksTexture"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.material);
        const auto* material = published<PMaterial>(c.material);
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(material->m_effectVariant, published<PEffectVariant>(c.effect));
        const auto* image = Vornak::Graphics::textureParameter(*material, "Image");
        ASSERT_NE(image, nullptr);
        // Checked before the comparison below, where two null pointers would otherwise count as a
        // match if the name weren't found either.
        ASSERT_NE(image->m_texture, nullptr);
        EXPECT_EQ(image->m_texture, published<PTexture2D>(c.texture));
        EXPECT_EQ(Vornak::Graphics::floatParameters(*material, "Colour", 4), (std::vector<float>{1, 1, 1, 1}));
    }
    // The smoke's flip-book: four tiles of 32 texels across and down, kept small in blocks.
    const auto* atlas = published<PTexture2D>("ParticleSmokeAtlasTexture");
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->m_width, 128u);
    EXPECT_EQ(atlas->m_height, 128u);
    // At 16 bytes for a block of 4 by 4 texels, level 0 takes 32 * 32 * 16 = 16384 bytes, a
    // quarter of the 65536 it would need at four bytes a texel.
    EXPECT_EQ(atlas->m_format, PTextureFormatBase::findStaticFormat("DXT5"));
}

TEST_F(ParticleMediaTest, TheSoftDiscFallsFromFullAtItsCentreToNothingAtItsRim)
{
    const std::vector<uint8_t> alpha = alphaOf("ParticleSoftDiscTexture");
    ASSERT_EQ(alpha.size(), 64u * 64u);
    auto at = [&](uint32_t x, uint32_t y) { return alpha[y * 64 + x]; };
    // The disc's true centre lies between texels 31 and 32, so by the mirroring checked below the
    // four texels around it are all full.
    EXPECT_EQ(at(32, 32), 255);
    // The fall is strict along the whole radius: no two neighbours may be equal, so a flat core or
    // a clipped edge would fail.
    for (uint32_t x = 33; x < 64; ++x)
        EXPECT_LT(at(x, 32), at(x - 1, 32)) << x;
    // Two opposite corners, a third one and the middle of the left edge; the symmetry below
    // carries the zero to the other edges' middles and the last corner.
    for (const auto& [x, y] : {std::pair{0u, 0u}, std::pair{63u, 0u}, std::pair{0u, 32u}, std::pair{63u, 63u}})
        EXPECT_EQ(at(x, y), 0) << x << ", " << y;
    // Round: the same mirrored either way and turned about the diagonal.
    for (uint32_t y = 0; y < 64; ++y)
        for (uint32_t x = 0; x < 64; ++x)
            ASSERT_TRUE(at(x, y) == at(63 - x, y) && at(x, y) == at(x, 63 - y) && at(x, y) == at(y, x)) << x << ", " << y;
}

TEST_F(ParticleMediaTest, TheSparkStreaksHeadLeadsAtTheTopAndItsTailFadesDownward)
{
    const std::vector<uint8_t> alpha = alphaOf("ParticleSparkStreakTexture");
    ASSERT_EQ(alpha.size(), 32u * 32u);
    auto at = [&](uint32_t x, uint32_t y) { return alpha[y * 32 + x]; };
    // Down the middle: a short rise to the head four texels in, then a fall over the rest.
    for (uint32_t y = 1; y < 4; ++y)
        EXPECT_GT(at(16, y), at(16, y - 1)) << y;
    // Starting at row 5 makes row 4 brighter than all the rows beneath it, the last of which is
    // row 31.
    for (uint32_t y = 5; y < 32; ++y)
        EXPECT_LT(at(16, y), at(16, y - 1)) << y;
    EXPECT_GT(at(16, 4), 240);
    EXPECT_LT(at(16, 31), 16);
    // Across: brightest in the middle, soft to the sides, mirrored.
    for (uint32_t x = 17; x < 32; ++x) {
        EXPECT_LT(at(x, 4), at(x - 1, 4)) << x;
        // Column x pairs with 31 - x, so 17 is held against 14 and 31 against 0.
        EXPECT_EQ(at(x, 4), at(31 - x, 4)) << x;
    }
}

TEST_F(ParticleMediaTest, EveryFleckCellHoldsADifferentSolidFleckAndGrassClippingsAreSlim)
{
    // Texels covered in each picture, indexed as names is: 0 for dirt, 1 for grass. The sums
    // outlive the loop for the comparison at the end.
    uint32_t covered[2] = {};
    const char* names[] = {"ParticleDirtFlecksTexture", "ParticleGrassFlecksTexture"};
    for (uint32_t t = 0; t < 2; ++t) {
        SCOPED_TRACE(names[t]);
        const std::vector<uint8_t> alpha = alphaOf(names[t]);
        ASSERT_EQ(alpha.size(), 32u * 32u);
        std::vector<std::vector<uint8_t>> cells(4);
        for (uint32_t cell = 0; cell < 4; ++cell) {
            // The picture is two cells by two, 16 texels a side, numbered along the rows. Cell 1
            // starts at (16, 0), cell 2 at (0, 16) and cell 3 at (16, 16), whose first texel is
            // alpha[16 * 32 + 16], or 528.
            const uint32_t x0 = cell % 2 * 16, y0 = cell / 2 * 16;
            for (uint32_t y = y0; y < y0 + 16; ++y)
                cells[cell].insert(cells[cell].end(), alpha.begin() + y * 32 + x0, alpha.begin() + y * 32 + x0 + 16);
            // Within a cell's own copy a row is 16 texels, not 32, so (8, 8) is index 136.
            EXPECT_EQ(cells[cell][8 * 16 + 8], 255) << "solid at the middle of cell " << cell;
            // The corners are indices 0, 15, 240 and 255 of the cell's 256 texels.
            for (const uint32_t corner : {0u, 15u, 15u * 16u, 16u * 16u - 1u})
                EXPECT_EQ(cells[cell][corner], 0) << "clear at the corners of cell " << cell;
            // A texel counts as covered when its alpha is above the middle of the range, so soft
            // edges are split instead of counted whole.
            covered[t] += uint32_t(std::count_if(cells[cell].begin(), cells[cell].end(), [](uint8_t a) { return a > 127; }));
        }
        // Starting b after a compares each of the six pairs once and never a cell with itself.
        for (uint32_t a = 0; a < 4; ++a)
            for (uint32_t b = a + 1; b < 4; ++b)
                EXPECT_NE(cells[a], cells[b]) << "cells " << a << " and " << b << " tumble through different shapes";
    }
    // Doubling the grass avoids the rounding that halving the dirt would bring: 200 against 401
    // passes as 400 < 401, while 401 / 2 would round down to 200 and fail.
    EXPECT_LT(covered[1] * 2, covered[0]);
}

} // namespace
