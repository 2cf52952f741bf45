#pragma once
// The anti-aliasing effects on the device of the draw tests: hand-written effects, targets made in
// the test's cluster, and a fixture image with a hard diagonal edge that the effects must smooth.
#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>

#include "engine/core/containers/PSharray.h"
#include "engine/d3d11/testsupport/CompiledEffects.h"
#include "engine/d3d11/testsupport/D3D11TestEnvironment.h"
#include "engine/postprocessing/PPostProcessingResources.h"
#include "engine/rendering/effects/PSceneRenderPassType.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/resources/PRenderTarget.h"
#include "engine/rendering/resources/PTextureFormatBase.h"
#include "PostEffectDrawTest.h"

namespace Plinth::Testing {

class AntiAliasingTest : public PostEffectDrawTest {
protected:
    // A material of hand-written passes.
    PRendering::PMaterial* writtenEffectMaterial(std::initializer_list<PassSources> passes)
    {
        std::string error;
        PResult result = PE_OK;
        PRendering::PMaterial* material = createEffectMaterial(m_cluster, passes, error, result);
        EXPECT_NE(material, nullptr) << error;
        return material;
    }

    PRendering::PRenderTarget* makeTarget(uint32_t width, uint32_t height, int32_t flags = 0)
    {
        PRendering::PRenderTarget* target = PRendering::createRenderTarget(
            m_cluster, width, height, PRendering::PTextureFormatBase::findStaticFormat("RGBA8"), 0, 0);
        EXPECT_NE(target, nullptr);
        if (target)
            target->m_renderTargetFlags = flags;
        return target;
    }

    // Two colours on either side of an edge through the frame: kUpper where the pixel's centre
    // (x right and y down from the top left) passes the test, kLower elsewhere, drawn into a target
    // of the back buffer's size. The diagonal's test is x > y.
    static constexpr uint8_t kUpper[3] = {230, 200, 40};
    static constexpr uint8_t kLower[3] = {20, 40, 200};

    PRendering::PRenderTarget* drawFixture(const char* test)
    {
        static constexpr const char* kVertex = R"(
float4 main(float3 position : POSITION) : SV_Position { return float4(position, 1.0); }
)";
        const std::string pixel = std::string("#define FIXTURE_TEST(x, y) (") + test + ")\n" + R"(
float4 main(float4 position : SV_Position) : SV_Target
{
    float4 colour = float4(20.0, 40.0, 200.0, 255.0) / 255.0;
    if (FIXTURE_TEST(position.x, position.y))
        colour = float4(230.0, 200.0, 40.0, 255.0) / 255.0;
    return colour;
}
)";
        PRendering::PMaterial* material = writtenEffectMaterial({{"Opaque", kVertex, pixel.c_str()}});
        PRendering::PRenderTarget* target = makeTarget(D3D11TestEnvironment::kWidth, D3D11TestEnvironment::kHeight);
        if (!material || !target)
            return nullptr;
        PSharray<PRendering::PMaterial*> materials;
        EXPECT_EQ(materials.resize(1), PE_OK);
        materials[0] = material;
        EXPECT_EQ(PPostProcessing::drawFullScreenPass(m_renderer, target, PRendering::PSceneRenderPassType::find("Opaque"),
                                                      materials),
                  PE_OK);
        return target;
    }
    PRendering::PRenderTarget* drawDiagonalFixture() { return drawFixture("x > y"); }

    // Whether the effect kept the fixture's colours away from the edge, upright, and left values
    // strictly between them along it.
    static void expectSmoothedDiagonal(const std::vector<uint8_t>& pixels)
    {
        uint32_t changedFlat = 0;
        uint32_t intermediate = 0;
        for (uint32_t y = 0; y < D3D11TestEnvironment::kHeight; ++y) {
            for (uint32_t x = 0; x < D3D11TestEnvironment::kWidth; ++x) {
                const uint8_t* pixel = pixelAt(pixels, x, y);
                const int distance = int(x) - int(y);
                if (distance > 3 || distance < -3) {
                    const uint8_t* expected = distance > 0 ? kUpper : kLower;
                    for (int c = 0; c < 3; ++c)
                        changedFlat += std::abs(int(pixel[c]) - int(expected[c])) > 1;
                } else if (pixel[0] > kLower[0] + 8 && pixel[0] < kUpper[0] - 8) {
                    ++intermediate;
                }
            }
        }
        EXPECT_EQ(changedFlat, 0u);
        // Most of the diagonal's pixels, not a stray few.
        EXPECT_GT(intermediate, D3D11TestEnvironment::kWidth / 2);
    }
};

} // namespace Plinth::Testing
