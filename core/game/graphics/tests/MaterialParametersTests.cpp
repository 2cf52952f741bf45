#include <gtest/gtest.h>

#include <vector>

#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PCluster.h"
#include "engine/rendering/effects/PShaderParameterSemantic.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/materials/PParameterBuffer.h"
#include "engine/rendering/materials/PShaderParameterCapture.h"
#include "engine/rendering/resources/PSamplerState.h"
#include "engine/rendering/resources/PTexture.h"
#include "engine/testsupport/MaterialTestSupport.h"
#include "game/graphics/MaterialParameters.h"

using namespace Plinth;
using namespace Plinth::PRendering;
using Vornak::Graphics::findShaderParameter;
using Vornak::Graphics::floatParameters;
using Vornak::Graphics::setShaderParameterFromAsset;
using Vornak::Graphics::setShaderParameterTexture;
using Vornak::Graphics::textureParameter;

namespace {

using S = PShaderParameterSemantic;
// The data type of a resource's record.
constexpr uint8_t kRecord = 52;

class MaterialParametersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PAssetReference::initialiseLock();
        PEffectVariant* variant = Testing::makeVariant(
            mCluster, {{"TextureSampler", S::texture, kRecord}, {"SecondTextureSampler", S::texture, kRecord}, {"Shininess", S::constant, 0}});
        mMaterial = createMaterial(*variant, mCluster);
        mTexture = static_cast<PTexture2D*>(mCluster.create(1, getClassDescriptorFor<PTexture2D>()));
        ASSERT_NE(PAssetReference::create("maps/Gear01.png", mTexture, getClassDescriptorFor<PTexture2D>(), mCluster),
                  nullptr);
    }
    void TearDown() override
    {
        mCluster.deleteAllInstances();
        PAssetReference::terminateLock();
    }

    PCluster mCluster;
    PMaterial* mMaterial = nullptr;
    PTexture2D* mTexture = nullptr;
    PSamplerState mSampler;
};

TEST_F(MaterialParametersTest, ATextureIsSetByPathWithTheSamplerItIsReadThrough)
{
    ASSERT_NE(mMaterial, nullptr);
    EXPECT_EQ(setShaderParameterFromAsset(*mMaterial, "TextureSampler", "maps/Gear01.png", &mSampler), PE_OK);
    EXPECT_EQ(textureParameter(*mMaterial, "TextureSampler")->m_texture, mTexture);
    EXPECT_EQ(textureParameter(*mMaterial, "TextureSampler")->m_samplerState, &mSampler);
    EXPECT_EQ(setShaderParameterFromAsset(*mMaterial, "SecondTextureSampler", "maps/Gear01.png", nullptr), PE_OK);
    EXPECT_EQ(textureParameter(*mMaterial, "SecondTextureSampler")->m_texture, mTexture);
    EXPECT_EQ(textureParameter(*mMaterial, "SecondTextureSampler")->m_samplerState, nullptr);
}

TEST_F(MaterialParametersTest, ATextureIsSetItselfAndOnlyIntoATextureParameter)
{
    PTexture2D* drawn = static_cast<PTexture2D*>(mCluster.create(1, getClassDescriptorFor<PTexture2D>()));
    EXPECT_EQ(setShaderParameterTexture(*mMaterial, "TextureSampler", drawn, &mSampler), PE_OK);
    EXPECT_EQ(textureParameter(*mMaterial, "TextureSampler")->m_texture, drawn);
    EXPECT_EQ(textureParameter(*mMaterial, "TextureSampler")->m_samplerState, &mSampler);
    for (const char* other : {"Shininess", "DetailSampler"})
        EXPECT_EQ(setShaderParameterTexture(*mMaterial, other, drawn, nullptr), PE_NOT_FOUND) << other;
}

TEST_F(MaterialParametersTest, ParametersAreReadByNameAndOnlyTexturesAsTextures)
{
    ASSERT_NE(textureParameter(*mMaterial, "TextureSampler"), nullptr);
    for (const char* other : {"Shininess", "DetailSampler"})
        EXPECT_EQ(textureParameter(*mMaterial, other), nullptr) << other;
    const float shininess = 0.25f;
    ASSERT_EQ(mMaterial->m_parameterBuffer->setParameterFloats(*findShaderParameter(*mMaterial, "Shininess"), 0, 1,
                                                              &shininess),
              PE_OK);
    EXPECT_EQ(floatParameters(*mMaterial, "Shininess", 1), std::vector<float>{0.25f});
    EXPECT_TRUE(floatParameters(*mMaterial, "DetailSampler", 1).empty());
}

TEST_F(MaterialParametersTest, AMissingParameterOrTextureIsNotFound)
{
    struct Case {
        const char* parameter;
        const char* path;
    };
    const Case cases[] = {
        {"DetailSampler", "maps/Gear01.png"},
        {"Shininess", "maps/Gear01.png"},
        {"TextureSampler", "maps/Gear02.png"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(setShaderParameterFromAsset(*mMaterial, c.parameter, c.path, nullptr), PE_NOT_FOUND) << c.parameter;
    EXPECT_EQ(textureParameter(*mMaterial, "TextureSampler")->m_texture, nullptr);
}

} // namespace
