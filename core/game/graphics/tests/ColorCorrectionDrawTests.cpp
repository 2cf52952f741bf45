// The colour corrections drawn on the program's device with the effects the media build compiles,
// over a small fixture image, and read back: an identity table leaves the image as it is and the
// right way up, a table that exchanges red and blue exchanges them, and the anti-aliased grade
// softens a hard diagonal edge while it leaves smooth areas alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/PUtility.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/world/PCluster.h"
#include "engine/d3d11/testsupport/D3D11TestEnvironment.h"
#include "engine/d3d11/testsupport/RecordingRendererTest.h"
#include "engine/device/PD3D11ContextLock.h"
#include "engine/postprocessing/PPostProcessingResources.h"
#include "engine/rendering/effects/PEffectVariant.h"
#include "engine/rendering/effects/PSceneRenderPass.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/resources/PTexture.h"
#include "engine/rendering/resources/PTextureFormatBase.h"
#include "engine/serialization/PClusterReader.h"
#include "engine/serialization/PStreamMemory.h"
#include "engine/serialization/PUtilitySerialization.h"
#include "engine/testsupport/ClusterReflectionSupport.h"
#include "game/graphics/ColorCorrection.h"

namespace Vornak::Graphics::PostProcessing {
namespace {

using namespace Plinth;
using namespace Plinth::PRendering;
using Plinth::Testing::D3D11TestEnvironment;

constexpr uint32_t kSide = D3D11TestEnvironment::kWidth;
constexpr uint32_t kTableSide = 16;

using Texel = std::array<uint8_t, 4>;

// Red rising to the right, green rising downwards, blue fixed: every row and column differs, so an
// image turned over or mirrored shows.
Texel gradient(uint32_t x, uint32_t y) { return {uint8_t(x * 4), uint8_t(y * 4), 96, 255}; }

// Black above the diagonal from the top-left corner, white below it.
Texel diagonalEdge(uint32_t x, uint32_t y) { return y > x ? Texel{255, 255, 255, 255} : Texel{0, 0, 0, 255}; }

class ColorCorrectionDrawTest : public Plinth::Testing::RecordingRendererTest {
protected:
    void SetUp() override
    {
        Plinth::Testing::registerClusterReflection();
        ASSERT_EQ(PUtility::find("Geometry")->initialize(), PE_OK);
        PNamespace::initialiseClasses();
        RecordingRendererTest::SetUp();
        std::ifstream file(HARVO_MEDIA_BUILD_DIR "/harvo/media/effects/ColorCorrection.qz", std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        ASSERT_TRUE(file) << "the effects are not built";
        PD3D11ContextLock lock;
        PSerialization::PStreamReaderMemory stream(bytes.data(), uint32_t(bytes.size()));
        ASSERT_EQ(PSerialization::PBinary::readCluster(stream, m_effects), PE_OK);
        ASSERT_EQ(PCluster::resolveAssetReferences(m_effects), PE_OK);
        ASSERT_EQ(PCluster::finishAssetReferences(m_effects), PE_OK);
    }

    void TearDown() override
    {
        {
            PD3D11ContextLock lock;
            m_textures.deleteAllInstances();
            PPostProcessing::getPostProcessingCluster().deleteAllInstancesInChain();
            m_effects.deleteAllInstances();
        }
        RecordingRendererTest::TearDown();
        PUtility::find("Geometry")->terminate();
        PSerialization::PUtilitySerialization::instance().terminate();
    }

    // A material of the loaded effect that draws in `passes` passes: one for the grade, two for the
    // anti-aliased grade.
    PMaterial* material(uint32_t passes)
    {
        for (PCluster::ObjectIteratorBase it(m_effects, getClassDescriptorFor<PEffectVariant>()); it.getObject(); it.next()) {
            auto* variant = static_cast<PEffectVariant*>(static_cast<PBase*>(it.getObject()));
            if (variant->m_sceneRenderPasses.getCount() == passes)
                return createMaterial(*variant, m_textures);
        }
        ADD_FAILURE() << "no effect of " << passes << " passes";
        return nullptr;
    }

    PTexture2D* image(Texel (*texel)(uint32_t, uint32_t))
    {
        std::vector<uint8_t> texels;
        for (uint32_t y = 0; y < kSide; ++y)
            for (uint32_t x = 0; x < kSide; ++x)
                for (uint8_t channel : texel(x, y))
                    texels.push_back(channel);
        auto* made = static_cast<PTexture2D*>(static_cast<PBase*>(m_textures.create(1, getClassDescriptorFor<PTexture2D>())));
        made->m_textureFlags = 0;
        EXPECT_EQ(made->setDimensions(kSide, kSide, PTextureFormatBase::findStaticFormat("RGBA8"), 0), PE_OK);
        PD3D11ContextLock lock;
        EXPECT_EQ(made->createPlatformData(texels.data(), true, false, false), PE_OK);
        return made;
    }

    // Texel (r, g, b) of the table holds `map` of its own colour.
    PTexture3D* table(Texel (*map)(uint8_t red, uint8_t green, uint8_t blue))
    {
        std::vector<uint8_t> texels;
        for (uint32_t b = 0; b < kTableSide; ++b)
            for (uint32_t g = 0; g < kTableSide; ++g)
                for (uint32_t r = 0; r < kTableSide; ++r)
                    for (uint8_t channel : map(uint8_t(r * 17), uint8_t(g * 17), uint8_t(b * 17)))
                        texels.push_back(channel);
        auto* made = static_cast<PTexture3D*>(static_cast<PBase*>(m_textures.create(1, getClassDescriptorFor<PTexture3D>())));
        made->m_textureFlags = 0;
        EXPECT_EQ(made->setDimensions(kTableSide, kTableSide, kTableSide, PTextureFormatBase::findStaticFormat("RGBA8"), 0),
                  PE_OK);
        PD3D11ContextLock lock;
        EXPECT_EQ(made->createPlatformData(texels.data(), true, false, false), PE_OK);
        return made;
    }

    // The effect drawn onto the display from the image: rows of red, green and blue bytes, the top
    // row first.
    std::vector<uint8_t> draw(PPostProcessing::PPostEffectBase& effect, PTexture2D& input)
    {
        const std::vector<uint8_t> bottomFirst =
            readFrame([&] { EXPECT_EQ(effect.render(m_renderer, nullptr, &input, nullptr, nullptr), PE_OK); });
        std::vector<uint8_t> topFirst(bottomFirst.size());
        for (uint32_t row = 0; row < kSide; ++row)
            std::copy_n(bottomFirst.begin() + (kSide - 1 - row) * kSide * 3, kSide * 3, topFirst.begin() + row * kSide * 3);
        return topFirst;
    }

    static const uint8_t* at(const std::vector<uint8_t>& pixels, uint32_t x, uint32_t y)
    {
        return &pixels[(y * kSide + x) * 3];
    }

    PCluster m_effects;
    PCluster m_textures;
};

Texel identity(uint8_t red, uint8_t green, uint8_t blue) { return {red, green, blue, 255}; }
Texel redForBlue(uint8_t red, uint8_t green, uint8_t blue) { return {blue, green, red, 255}; }

TEST_F(ColorCorrectionDrawTest, TheTableMapsEveryPixelOfTheImageInPlace)
{
    struct Case {
        const char* name;
        bool antiAliased;
        Texel (*map)(uint8_t, uint8_t, uint8_t);
    };
    const Case cases[] = {
        {"identity", false, identity},
        {"red for blue", false, redForBlue},
        // Smooth everywhere: the anti-aliasing finds no edge to soften.
        {"identity, anti-aliased", true, identity},
        {"red for blue, anti-aliased", true, redForBlue},
    };
    PTexture2D* input = image(gradient);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ColorCorrection plain;
        ColorCorrectionFXAA antiAliased;
        ColorCorrectionPasses& effect =
            c.antiAliased ? static_cast<ColorCorrectionPasses&>(antiAliased) : static_cast<ColorCorrectionPasses&>(plain);
        effect.m_effectMaterial = material(c.antiAliased ? 2 : 1);
        ASSERT_NE(effect.m_effectMaterial, nullptr);
        plain.mColorCorrectionLUT = antiAliased.mColorCorrectionLUT = table(c.map);
        const std::vector<uint8_t> frame = draw(effect, *input);
        int worst = 0;
        for (uint32_t y = 0; y < kSide; ++y) {
            for (uint32_t x = 0; x < kSide; ++x) {
                const Texel source = gradient(x, y);
                const Texel expected = c.map(source[0], source[1], source[2]);
                for (uint32_t channel = 0; channel < 3; ++channel)
                    worst = std::max(worst, std::abs(int(at(frame, x, y)[channel]) - int(expected[channel])));
            }
        }
        EXPECT_LE(worst, 2);
        PD3D11ContextLock lock;
        plain.releaseResources();
        antiAliased.releaseResources();
    }
}

TEST_F(ColorCorrectionDrawTest, TheAntiAliasedGradeSoftensAHardDiagonalEdgeAndKeepsFlatAreas)
{
    ColorCorrectionFXAA effect;
    effect.m_effectMaterial = material(2);
    ASSERT_NE(effect.m_effectMaterial, nullptr);
    effect.mColorCorrectionLUT = table(identity);
    const std::vector<uint8_t> frame = draw(effect, *image(diagonalEdge));
    uint32_t softened = 0;
    for (uint32_t y = 4; y < kSide - 4; ++y) {
        for (uint32_t x = 4; x < kSide - 4; ++x) {
            const int value = at(frame, x, y)[0];
            const int distance = std::abs(int(x) - int(y));
            if (distance >= 3) {
                // Away from the edge: untouched.
                EXPECT_EQ(value, diagonalEdge(x, y)[0]) << x << ", " << y;
            } else if (value > 16 && value < 239) {
                ++softened;
            }
        }
    }
    // Most steps along the edge take a value between black and white.
    EXPECT_GT(softened, (kSide - 8) / 2);
    PD3D11ContextLock lock;
    effect.releaseResources();
}

} // namespace
} // namespace Vornak::Graphics::PostProcessing
