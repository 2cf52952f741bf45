// A drawable asset as the media build writes it, in one cluster: an effect, its variant with two
// scene render passes, a material of that variant and a skinned mesh drawn with the material. Once
// loaded, the objects find one another the way drawing looks them up.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>

#include "engine/geometry/PMesh.h"
#include "engine/geometry/PVertexSemanticBindings.h"
#include "engine/rendering/effects/PContextSwitch.h"
#include "engine/rendering/effects/PEffect.h"
#include "engine/rendering/effects/PEffectVariant.h"
#include "engine/rendering/effects/PSceneRenderPass.h"
#include "engine/rendering/effects/PSceneRenderPassType.h"
#include "engine/rendering/effects/PShader.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/tests/RenderingEngineTest.h"
#include "engine/testsupport/MaterialTestSupport.h"
#include "engine/testsupport/MeshFixtures.h"
#include "engine/testsupport/RenderClusterTestSupport.h"

using namespace Plinth;
using namespace Plinth::PRendering;
using namespace Plinth::Testing;
using Plinth::PGeometry::PDataBlockD3D11;
using Plinth::PGeometry::PMesh;
using Plinth::PGeometry::PMeshSegment;
using Plinth::PGeometry::PVertexStream;
using Vectormath::Scalar::Aos::Vector4;

namespace RenderClusterTests {

const PSceneRenderPassType& passType(const char* name) { return *PSceneRenderPassType::find(name); }

// The vertex inputs a shader declares, bound to render data types as the effect compiler binds
// them, and a per-draw world matrix.
void describeShader(PShader& shader, std::initializer_list<const char*> semantics)
{
    ASSERT_EQ(shader.m_streamDefinitionsForPasses.resize(uint32_t(semantics.size())), PE_OK);
    uint32_t i = 0;
    for (const char* semantic : semantics) {
        PShaderStreamDefinition& stream = shader.m_streamDefinitionsForPasses[i++];
        ASSERT_EQ(stream.m_name.set(semantic), PE_OK);
        stream.m_renderType = findRenderDataTypeBySemantic(semantic);
        stream.m_index = uint8_t(semanticIndex(semantic));
    }
    ASSERT_EQ(shader.m_parameterDefinitionsForPasses.resize(1), PE_OK);
    PShaderParameterDefinition& world = shader.m_parameterDefinitionsForPasses[0];
    ASSERT_EQ(world.m_name.set("world"), PE_OK);
    world.m_parameterType = 64;
    world.m_dataType = 49;
    world.m_bufferLoc.m_offset = 16;
    world.m_bufferLoc.m_size = 64;
    shader.m_parameterBufferSize = 80;
}

// The effect's one switch is low-resolution particles: key {0} is context variant 0, key {1}
// context variant 1. The variant draws "Opaque" with every input in the full-resolution context and
// without normals in the other; "Shadow" reads positions only.
std::string writeDrawableCluster()
{
    PCluster cluster;
    PEffectVariant* variant = makeVariant(cluster, {{"tint", 65, 3}, {"gloss", 64, 0}});
    PEffect& effect = *variant->m_effect;
    EXPECT_EQ(effect.m_effectFile.set("skinned.fx"), PE_OK);
    EXPECT_EQ(effect.m_contextSwitches.resize(1), PE_OK);
    effect.m_contextSwitches[0] = PContextSwitch::findContextSwitch("LOW_RES_PARTICLES");
    EXPECT_EQ(effect.m_contextVariantSwitches.resize(2), PE_OK);
    for (uint32_t k = 0; k < 2; ++k) {
        EXPECT_EQ(effect.m_contextVariantSwitches[k].m_packedSwitches.resize(1), PE_OK);
        effect.m_contextVariantSwitches[k].m_packedSwitches[0] = k;
    }

    EXPECT_EQ(variant->m_sceneRenderPasses.resize(2), PE_OK);
    PSceneRenderPass& opaque = variant->m_sceneRenderPasses[0];
    PSceneRenderPass& shadow = variant->m_sceneRenderPasses[1];
    opaque.m_passType = &passType("Opaque");
    shadow.m_passType = &passType("Shadow");
    EXPECT_EQ(opaque.m_shaders.resize(2), PE_OK);
    EXPECT_EQ(shadow.m_shaders.resize(2), PE_OK);
    describeShader(opaque.m_shaders[0], {"POSITION", "NORMAL", "TEXCOORD0"});
    describeShader(opaque.m_shaders[1], {"POSITION", "TEXCOORD0"});
    describeShader(shadow.m_shaders[0], {"POSITION"});
    describeShader(shadow.m_shaders[1], {"POSITION"});

    PMaterial* material = createMaterial(*variant, cluster);
    EXPECT_NE(material, nullptr);
    material->setParameterVector4("tint", Vector4(0.5f, 0.25f, 1.0f, 2.0f));

    // Both segments are drawn with the one material.
    PMesh* mesh = make<PMesh>(cluster);
    PGeometry::Testing::fillTwoSegmentMesh(*mesh);
    EXPECT_EQ(mesh->m_defaultMaterials.m_materials.resize(2), PE_OK);
    EXPECT_EQ(mesh->m_defaultMaterials.setMaterial(0, material), PE_OK);
    EXPECT_EQ(mesh->m_defaultMaterials.setMaterial(1, material), PE_OK);
    return saveToBytes(cluster);
}

template <class T>
T readSlot(const PParameterBuffer& buffer, uint32_t offset)
{
    T value;
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(&buffer) + offset, sizeof(T));
    return value;
}

class RenderClusters : public RenderingEngineTest {
protected:
    void TearDown() override { setLowResParticlesEnabled(false); }
};

TEST_F(RenderClusters, ALoadedMeshFindsItsMaterialPassShaderStreamsAndJoints)
{
    const std::string bytes = writeDrawableCluster();
    ASSERT_FALSE(bytes.empty());
    PCluster loaded;
    ASSERT_EQ(loadCluster(bytes, loaded), PE_OK);
    const PEffect* effect = firstOf<PEffect>(loaded);
    const PEffectVariant* variant = firstOf<PEffectVariant>(loaded);
    PMaterial* material = firstOf<PMaterial>(loaded);
    const PParameterBuffer* buffer = firstOf<PParameterBuffer>(loaded);
    const PMesh* mesh = firstOf<PMesh>(loaded);
    ASSERT_TRUE(effect && variant && material && buffer && mesh);

    // Every segment reaches the material, and through it the variant and the buffer.
    ASSERT_EQ(mesh->m_meshSegments.getCount(), 2u);
    const PMeshSegment& skinned = mesh->m_meshSegments[0];
    const PMeshSegment& rigid = mesh->m_meshSegments[1];
    EXPECT_EQ(mesh->m_defaultMaterials.getMaterial(skinned.m_materialIndex), material);
    EXPECT_EQ(mesh->m_defaultMaterials.getMaterial(rigid.m_materialIndex), material);
    EXPECT_EQ(material->m_effectVariant, variant);
    EXPECT_EQ(material->m_parameterBuffer, buffer);
    EXPECT_EQ(variant->m_effect, effect);
    ASSERT_EQ(effect->m_effectVariants.getCount(), 1u);
    EXPECT_EQ(effect->m_effectVariants[0], variant);

    // Each pass type finds its pass through the lookup built on loading; the material asks the same.
    const PSceneRenderPass* passes = variant->m_sceneRenderPasses.getElements();
    ASSERT_EQ(variant->m_sceneRenderPassLookup.getCount(), PSceneRenderPassType::getIdCount());
    EXPECT_EQ(variant->m_sceneRenderPassLookup[uint32_t(passType("Opaque").getId())], &passes[0]);
    EXPECT_EQ(variant->m_sceneRenderPassLookup[uint32_t(passType("Shadow").getId())], &passes[1]);
    EXPECT_EQ(material->getSceneRenderPass(&passType("Opaque")), &passes[0]);
    EXPECT_EQ(material->getSceneRenderPass(&passType("Shadow")), &passes[1]);
    EXPECT_EQ(material->getSceneRenderPass(&passType("Transparent")), nullptr);

    // The material's values sit at the offsets the packing rule gave: a vector on a 16-byte
    // boundary past the header, the float after it.
    const PShaderParameterDefinition* tint = findShaderParameterDefinition(*variant, "tint");
    const PShaderParameterDefinition* gloss = findShaderParameterDefinition(*variant, "gloss");
    ASSERT_TRUE(tint && gloss);
    EXPECT_EQ(tint->m_bufferLoc.m_offset, (sizeof(PParameterBuffer) + 15) & ~size_t(15));
    EXPECT_EQ(gloss->m_bufferLoc.m_offset, tint->m_bufferLoc.m_offset + 16u);
    EXPECT_EQ(readSlot<float>(*buffer, tint->m_bufferLoc.m_offset + 4), 0.25f);
    EXPECT_EQ(readSlot<float>(*buffer, tint->m_bufferLoc.m_offset + 12), 2.0f);
    material->setParameterFloat("gloss", 3.0f);
    EXPECT_EQ(readSlot<float>(*buffer, gloss->m_bufferLoc.m_offset), 3.0f);
    EXPECT_EQ(readSlot<float>(*buffer, tint->m_bufferLoc.m_offset + 12), 2.0f);

    // The context key picks the shader of the draw; the segment finds every stream it reads by the
    // semantic the shader declares, and the rigid segment has no normals for it.
    struct Context {
        bool lowResParticles;
        int32_t variant;
        uint32_t streamCount;
    };
    for (const Context& context : {Context{false, 0, 3}, Context{true, 1, 2}}) {
        SCOPED_TRACE(context.variant);
        setLowResParticlesEnabled(context.lowResParticles);
        ASSERT_EQ(effect->findVariant({}), context.variant);
        const PShader* shader = material->getSceneRenderPass(&passType("Opaque"))->getShader(context.variant);
        ASSERT_NE(shader, nullptr);
        ASSERT_EQ(shader->m_streamDefinitionsForPasses.getCount(), context.streamCount);
        for (uint32_t s = 0; s < context.streamCount; ++s) {
            const PShaderStreamDefinition& input = shader->m_streamDefinitionsForPasses[s];
            const PGeometry::PRenderDataType* type = findRenderDataTypeBySemantic(input.m_name.getText());
            ASSERT_NE(type, nullptr);
            EXPECT_EQ(input.m_renderType, type);
            EXPECT_TRUE(skinned.hasVertexStream(type)) << input.m_name.getText();
        }
        EXPECT_EQ(shader->m_parameterDefinitionsForPasses[0].m_name, "world");
        EXPECT_EQ(shader->m_parameterDefinitionsForPasses[0].m_bufferLoc.m_offset, 16u);
    }
    const PDataBlockD3D11* block = nullptr;
    const PVertexStream* normal = skinned.findVertexStream(findRenderDataTypeBySemantic("NORMAL"), &block);
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(block, skinned.getVertexDataBlock(0));
    EXPECT_EQ(normal->m_offset, 12u);
    const PVertexStream* st = skinned.findVertexStream(findRenderDataTypeBySemantic("TEXCOORD0"), &block);
    ASSERT_NE(st, nullptr);
    EXPECT_EQ(block, skinned.getVertexDataBlock(1));
    EXPECT_FALSE(rigid.hasVertexStream(findRenderDataTypeBySemantic("NORMAL")));

    // Joints by name: the skinned segment's second bone is the head, skinned by the second
    // skeleton matrix; the rigid segment follows the head.
    const int32_t head = mesh->findMatrix("head");
    EXPECT_EQ(head, 2);
    EXPECT_EQ(mesh->findMatrix("spine"), 1);
    EXPECT_EQ(mesh->findMatrix("tail"), -1);
    EXPECT_EQ(int32_t(skinned.m_skinBones[1].m_hierarchyMatrixIndex), head);
    EXPECT_EQ(rigid.m_matrixIndex, head);
    EXPECT_EQ(mesh->m_skeletonMatrices[skinned.m_skinBones[1].m_skeletonMatrixIndex].m_elements[15], 25.0f);
}

} // namespace RenderClusterTests
