// The shared procedures without a device: intermediate targets made whole or not at all and their
// resize, and parameter writes that a bad slot or a wrong type refuses without touching the buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/world/PCluster.h"
#include "engine/postprocessing/PPostProcessingResources.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/materials/PParameterBuffer.h"
#include "engine/rendering/materials/PShaderParameterCapture.h"
#include "engine/rendering/resources/PRenderTarget.h"
#include "engine/rendering/resources/PSamplerState.h"
#include "engine/rendering/resources/PTexture.h"
#include "engine/rendering/resources/PTextureFormatBase.h"
#include "engine/testsupport/FailingAllocations.h"
#include "engine/testsupport/MaterialTestSupport.h"
#include "PostProcessingTest.h"

namespace Plinth::Testing {
namespace {

using namespace PPostProcessing;
using namespace PRendering;

// Tests how render targets are created and resized and how parameters are written into a
// material's buffer. Creation is run once with room enough and then with the allocations failing
// at each successive point, counting what stays in the cluster. Resizing works on one target whose
// state carries over from case to case. The parameter writes are judged by the returned result and
// by a byte comparison of the whole buffer before and after. Formats are fetched by their static
// names through the lookup here.
const PTextureFormatBase* format(const char* name) { return PTextureFormatBase::findStaticFormat(name); }

using ResourcesTest = PostProcessingTest;

TEST_F(ResourcesTest, ATargetIsMadeAtExactlyItsSizeWithItsSettingsOrNotAtAll)
{
    struct Case {
        uint32_t width, height;
        const char* format;
        uint8_t memoryType, multisample;
    };
    // The second case gives memory type and multisample different non-zero values, 2 and 4, so
    // that two swapped arguments would be noticed. The first case alone, with 0 for both, could
    // not show that.
    const Case cases[] = {{64, 32, "RGBA8", 0, 0}, {1, 1, "RGBA16F", 2, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        PCluster cluster;
        // Starts as an error so that PE_OK afterwards proves the call wrote its result.
        PResult error = PE_UNKNOWN_ERROR;
        PRenderTarget* target = createRenderTarget(cluster, c.width, c.height, format(c.format), c.memoryType,
                                                   c.multisample, &error);
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(error, PE_OK);
        EXPECT_EQ(target->m_msaaType, c.multisample);
        ASSERT_EQ(target->getKind(), PTextureKind::Texture2D);
        const auto& texture = *static_cast<const PTexture2D*>(target->getTexture());
        // The link has to hold both ways: the target leads to its texture and the texture back to
        // this same target.
        EXPECT_EQ(texture.getRenderTarget(), target);
        EXPECT_EQ(texture.m_width, c.width);
        EXPECT_EQ(texture.m_height, c.height);
        EXPECT_STREQ(texture.getFormatName(), c.format);
        EXPECT_EQ(texture.m_memoryType, c.memoryType);
        EXPECT_EQ(texture.m_mipmapCount, 0u);
        EXPECT_EQ(texture.m_textureFlags & PTextureCommonBase::kFullMipChain, 0);
    }

    // However early the cluster runs dry, nothing is left behind and no sizing error is reported.
    for (int32_t allowed = 0;; ++allowed) {
        SCOPED_TRACE(allowed);
        PCluster cluster;
        PResult error = PE_UNKNOWN_ERROR;
        PRenderTarget* target = nullptr;
        {
            // The inner block ends the allocation limit before the checks run, so they are not
            // themselves short of memory. With 0 allowed the first allocation fails, and each
            // further round lets one more succeed until the target can be made.
            FailingAllocations dry(allowed);
            target = createRenderTarget(cluster, 8, 8, format("RGBA8"), 0, 0, &error);
        }
        // PE_OK comes back even when the target is null, so a caller has to test the pointer to
        // learn that memory ran out.
        EXPECT_EQ(error, PE_OK);
        if (target)
            break;
        EXPECT_EQ(countOf<PRenderTarget>(cluster), 0);
        EXPECT_EQ(countOf<PTexture2D>(cluster), 0);
        // Bounds a loop that has no condition of its own: if creation still fails with 64
        // allocations allowed, the test stops here instead of running on.
        ASSERT_LT(allowed, 64);
    }
}

TEST_F(ResourcesTest, AResizeKeepsTheFormatLeavesATargetOfThatSizeAloneAndRefusesOneWithoutA2DTexture)
{
    struct Case {
        const char* name;
        uint32_t width, height;
        uint8_t samples;
    };
    // The order matters, as each case starts from the state the one before left. From 64 by 32 the
    // first changes nothing, the second only the size, the third only the samples from 0 to 4, and
    // the last the size together with the samples back to 0.
    const Case cases[] = {
        {"same size", 64, 32, 0},
        {"new size", 128, 16, 0},
        {"new samples only", 128, 16, 4},
        {"both", 20, 10, 0},
    };
    PCluster cluster;
    PRenderTarget* target = createRenderTarget(cluster, 64, 32, format("RGBA16F"), 0, 0);
    ASSERT_NE(target, nullptr);
    // Taken once and read after every resize, so the test also relies on a resize changing this
    // texture object in place and not replacing it.
    const auto& texture = *static_cast<const PTexture2D*>(target->getTexture());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(target->resizeWithSamples(c.width, c.height, c.samples), PE_OK);
        EXPECT_EQ(texture.m_width, c.width);
        EXPECT_EQ(texture.m_height, c.height);
        EXPECT_EQ(target->m_msaaType, c.samples);
        EXPECT_STREQ(texture.getFormatName(), "RGBA16F");
        EXPECT_EQ(texture.m_mipmapCount, 0u);
    }
    // Sets 2 samples first, because the plain resize that follows takes no sample count and must
    // keep the one the target has.
    ASSERT_EQ(target->resizeWithSamples(20, 10, 2), PE_OK);
    EXPECT_EQ(target->resize(40, 30), PE_OK);
    EXPECT_EQ(target->m_msaaType, 2);
    EXPECT_EQ(texture.m_width, 40u);

    PTexture3D volume;
    ASSERT_EQ(volume.setDimensions(4, 4, 4, format("RGBA8"), 0), PE_OK);
    PRenderTarget volumeTarget(volume);
    // A target over a 3D texture has no 2D texture to resize. The call reports that as
    // PE_NULL_POINTER and the volume keeps its width of 4.
    EXPECT_EQ(volumeTarget.resize(8, 8), PE_NULL_POINTER);
    EXPECT_EQ(volume.m_width, 4u);
}

TEST_F(ResourcesTest, RefusedParameterWritesLeaveTheBufferAsItWas)
{
    PCluster cluster;
    PEffectVariant* variant = makeVariant(cluster, {{"Image", 66, 52}, {"Scale", 65, 3}, {"Gloss", 64, 0}});
    PMaterial* material = createMaterial(*variant, cluster);
    ASSERT_NE(material, nullptr);
    PParameterBuffer& buffer = *material->m_parameterBuffer;
    const PShaderParameterDefinition& image = *findShaderParameterDefinition(*variant, "Image");
    const PShaderParameterDefinition& scale = *findShaderParameterDefinition(*variant, "Scale");
    PTexture2D texture;
    PSamplerState& sampler = getLinearClampSampler();
    const float values[4] = {0.5f, 0.25f, 0.0f, 0.0f};

    // Makes a definition with the same type and slot size at another offset, so that a refusal can
    // come from the place alone.
    auto moved = [](const PShaderParameterDefinition& definition, uint32_t offset) {
        PShaderParameterDefinition copy;
        copy.m_parameterType = definition.m_parameterType;
        copy.m_dataType = definition.m_dataType;
        copy.m_bufferLoc.m_offset = offset;
        copy.m_bufferLoc.m_size = definition.m_bufferLoc.m_size;
        return copy;
    };
    const uint32_t size = buffer.m_parameterBufferSize;
    // Ends exactly with the buffer. If the buffer had 64 bytes and the slot 16, this offset would
    // be 48 and is accepted, while the next one, 52, would need bytes up to 68 and is refused.
    const PShaderParameterDefinition scaleAtEnd = moved(scale, size - scale.m_bufferLoc.getSlotSize());
    const PShaderParameterDefinition scalePartlyOut = moved(scale, size - scale.m_bufferLoc.getSlotSize() + 4);
    // Offset 0 lies inside the buffer, yet it is refused, because a write there would overwrite
    // the buffer's own size. A check against the end alone would let it through.
    const PShaderParameterDefinition scaleOverHeader = moved(scale, 0);
    // Leaves 8 bytes, too few for a texture's record, which holds two pointers besides its type.
    const PShaderParameterDefinition imagePartlyOut = moved(image, size - 8);

    struct Case {
        const char* name;
        // One signature serves the three kinds of write. The lambdas below capture nothing and so
        // convert to this plain function pointer, each ignoring the arguments it has no use for.
        PResult (*write)(PParameterBuffer&, const PShaderParameterDefinition&, PTexture2D*, PSamplerState&,
                         const float*);
        const PShaderParameterDefinition* definition;
        PResult result;
    };
    auto writeTexture = [](PParameterBuffer& b, const PShaderParameterDefinition& d, PTexture2D* t, PSamplerState& s,
                           const float*) { return writeTextureParameter(b, d, t, s); };
    auto writeSampler = [](PParameterBuffer& b, const PShaderParameterDefinition& d, PTexture2D*, PSamplerState& s,
                           const float*) { return writeSamplerParameter(b, d, s); };
    auto writeFloats = [](PParameterBuffer& b, const PShaderParameterDefinition& d, PTexture2D*, PSamplerState&,
                          const float* v) { return writeFloatsParameter(b, d, {v, 4}); };
    const Case cases[] = {
        {"vector in the last slot", writeFloats, &scaleAtEnd, PE_OK},
        {"vector partly past the end", writeFloats, &scalePartlyOut, PE_OUT_OF_RANGE},
        {"vector over the size word", writeFloats, &scaleOverHeader, PE_OUT_OF_RANGE},
        {"texture partly past the end", writeTexture, &imagePartlyOut, PE_OUT_OF_RANGE},
        {"texture on a vector", writeTexture, &scale, PE_INVALID_ARGUMENT},
        {"sampler partly past the end", writeSampler, &imagePartlyOut, PE_OUT_OF_RANGE},
        {"texture", writeTexture, &image, PE_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto* bytes = reinterpret_cast<const uint8_t*>(static_cast<const PParameterBufferBase*>(&buffer));
        // Copied anew for each case, since the successful writes change the buffer along the way.
        const std::vector<uint8_t> before(bytes, bytes + size);
        EXPECT_EQ(c.write(buffer, *c.definition, &texture, sampler, values), c.result);
        const bool unchanged = std::memcmp(before.data(), bytes, size) == 0;
        // Works in both directions: a refused write must leave the bytes equal and a successful
        // one must change at least one. Repeating a successful case would fail, as it would write
        // the bytes already there.
        EXPECT_EQ(unchanged, c.result != PE_OK);
    }
    // The record a texture parameter holds: its type, 0, the sampler, the texture.
    const auto* record = static_cast<const PShaderParameterCaptureBufferTexture2D*>(buffer.getShaderParameterData(image));
    // Read after the loop because its last case is the one that writes to the real slot of the
    // image; the other cases with that parameter type use a shifted offset and are refused.
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_parameterType, 66u);
    EXPECT_EQ(record->m_textureBufferIndex, 0u);
    EXPECT_EQ(record->m_samplerState, &sampler);
    EXPECT_EQ(record->m_texture, &texture);
}

} // namespace
} // namespace Plinth::Testing
