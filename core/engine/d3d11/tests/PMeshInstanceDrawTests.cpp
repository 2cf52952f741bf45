// A drawable asset written with the engine's writer and its Direct3D data, loaded on the shared
// device and drawn as a mesh instance through a camera: an effect whose programs (compiled here)
// read the scene-wide view-projection, the instance's model matrix and the material's colour,
// texture and sampler, and a textured quad placed by the instance and the camera.
#include <gtest/gtest.h>

#include <lauxlib.h>
#include <lua.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/containers/PPreprocessRingBuffer.h"
#include "engine/core/memory/PMemory.h"
#include "engine/core/PUtility.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/scripting/PScriptAccessors.h"
#include "engine/core/threads/PThreadPool.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PWorld.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/d3d11/PD3D11Context.h"
#include "engine/d3d11/tests/ResourceTestCalls.h"
#include "engine/d3d11/testsupport/ClusterPlatformData.h"
#include "engine/d3d11/testsupport/CompiledEffects.h"
#include "engine/d3d11/testsupport/D3D11TestCalls.h"
#include "engine/d3d11/testsupport/D3D11TestEnvironment.h"
#include "engine/d3d11/testsupport/RecordingRendererTest.h"
#include "engine/device/PD3D11ContextLock.h"
#include "engine/dynamicgeometry/PModifierNetwork.h"
#include "engine/dynamicgeometry/PModifierNetworkDynamicMesh.h"
#include "engine/dynamicgeometry/PSkinningModifiers.h"
#include "engine/geometry/PDynamicMesh.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/effects/PContextSwitch.h"
#include "engine/rendering/effects/PEffect.h"
#include "engine/rendering/effects/PEffectVariant.h"
#include "engine/rendering/effects/PSceneRenderPass.h"
#include "engine/rendering/effects/PShader.h"
#include "engine/rendering/effects/PShaderProgram.h"
#include "engine/rendering/instances/PDynamicMeshInstance.h"
#include "engine/rendering/instances/PLight.h"
#include "engine/rendering/instances/PLightType.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "engine/rendering/instances/POccluderGeometryInstance.h"
#include "engine/rendering/instances/POccluderGeometryObject.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/materials/PMaterialSelector.h"
#include "engine/rendering/materials/PSceneWideParameterBuffer.h"
#include "engine/rendering/materials/PSceneWideParameterSet.h"
#include "engine/rendering/materials/PShaderParameterCapture.h"
#include "engine/rendering/renderer/PInstanceListWriter.h"
#include "engine/rendering/renderer/PRenderer.h"
#include "engine/rendering/renderer/PRendererForJobs.h"
#include "engine/rendering/renderer/PRenderThread.h"
#include "engine/rendering/renderer/PShaderUsageStatistics.h"
#include "engine/rendering/resources/PSamplerState.h"
#include "engine/rendering/resources/PStructuredBuffer.h"
#include "engine/rendering/resources/PTexture.h"
#include "engine/rendering/resources/PTextureFormatBase.h"
#include "engine/scene/hierarchy/POctree.h"
#include "engine/scene/hierarchy/POctreeData.h"
#include "engine/scene/PCamera.h"
#include "engine/scene/render/PSceneRenderer.h"
#include "engine/scene/render/PSceneRenderTargets.h"
#include "engine/serialization/PUtilitySerialization.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/ClusterBytes.h"
#include "engine/testsupport/DynamicMeshFixtures.h"
#include "engine/testsupport/MaterialTestSupport.h"
#include "engine/testsupport/MeshFixtures.h"
#include "engine/testsupport/OccluderShapes.h"
#include "engine/testsupport/RenderClusterTestSupport.h"
#include "engine/testsupport/SceneTestSupport.h"

namespace Plinth::Testing {
namespace {

using namespace PRendering;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;

constexpr uint32_t kWidth = D3D11TestEnvironment::kWidth;
constexpr uint32_t kHeight = D3D11TestEnvironment::kHeight;
// Data types of the buffer set's material parameters.
constexpr uint8_t kFloat2 = 1;
constexpr uint8_t kRecord = 52;

constexpr const char* kVertexSource = R"(
cbuffer Parameters : register(b0)
{
    float4x4 ViewProj;
    float4x4 Model;
};
struct Output
{
    float4 position : SV_Position;
    float2 uv : TEXCOORD0;
};
Output main(float3 position : POSITION, float2 uv : TEXCOORD0)
{
    Output output;
    float4 world = mul(Model, float4(position, 1.0));
    output.position = mul(ViewProj, world);
    output.uv = uv;
    return output;
}
)";

// Lit variants also take the colour of their light.
constexpr const char* kPixelSource = R"(
cbuffer Parameters : register(b0)
{
    float4 Colour;
#if NUM_LIGHTS > 0
    float4 LightColor;
#endif
};
Texture2D Image : register(t0);
SamplerState ImageSampler : register(s0);
struct Input
{
    float4 position : SV_Position;
    float2 uv : TEXCOORD0;
};
float4 main(Input input) : SV_Target
{
    float4 colour = Colour * Image.Sample(ImageSampler, input.uv);
#if NUM_LIGHTS > 0
    colour = colour * LightColor;
#endif
    return colour;
}
)";

// The unit quad as two triangles, each vertex a position and a texture coordinate whose v runs
// down from the quad's top.
constexpr float kQuad[6][5] = {{0, 0, 0, 0, 1}, {0, 1, 0, 0, 0}, {1, 0, 0, 1, 1},
                               {1, 0, 0, 1, 1}, {0, 1, 0, 0, 0}, {1, 1, 0, 1, 0}};
// Red, green, blue and alpha of the 2 x 2 texture, top row first.
constexpr uint8_t kTexels[2][2][4] = {{{254, 0, 255, 255}, {0, 255, 128, 255}},
                                      {{254, 128, 0, 255}, {100, 200, 50, 255}}};
const Vector4 kColour(0.5f, 1.0f, 1.0f, 1.0f);

// Every pixel of a frame of the first test's placement: the quad's texels in the material's colour,
// blue only where the light lets it through, on the blue clear colour.
void expectQuad(const std::vector<uint8_t>& pixels, bool blueLit)
{
    for (uint32_t row = 0; row < kHeight; ++row) {
        for (uint32_t x = 0; x < kWidth; ++x) {
            std::array<uint8_t, 3> expected = {0, 0, 255};
            if (x >= 24 && x < 56 && row >= 24 && row < 40) {
                const uint8_t* texel = kTexels[row < 32 ? 1 : 0][x < 40 ? 0 : 1];
                expected = {uint8_t(texel[0] / 2), texel[1], blueLit ? texel[2] : uint8_t(0)};
            }
            const uint8_t* pixel = &pixels[(row * kWidth + x) * 3];
            ASSERT_EQ((std::array<uint8_t, 3>{pixel[0], pixel[1], pixel[2]}), expected) << x << ", " << row;
        }
    }
}

// The first test's placement of the quad, which the lit tests share.
const Matrix4 kQuadPlacement(Vector4(1, 0, 0, 0), Vector4(0, 1, 0, 0), Vector4(0, 0, 1, 0),
                             Vector4(-0.5f, -0.5f, 0.0f, 1.0f));

class MeshInstanceDrawTest : public RecordingRendererTest {
protected:
    // The first test's camera, and its opaque pass over the scene-wide parameters.
    void frameQuad()
    {
        m_camera.m_projectionMatrix = Matrix4(Vector4(1, 0, 0, 0), Vector4(0, 0.5f, 0, 0), Vector4(0, 0, 1, 0),
                                              Vector4(0.25f, 0.0f, 0.0f, 1.0f));
        m_camera.m_viewProjectionMatrix = m_camera.m_projectionMatrix;
        m_renderer.setCamera(m_camera);
        m_renderer.setSceneWideSource(&getSceneWideParameterSet());
        m_renderer.setCurrentPassType(PSceneRenderPassType::find("Opaque"));
    }

    void SetUp() override
    {
        ASSERT_EQ(PSerialization::PUtilitySerialization::instance().initialize(), PE_OK);
        ASSERT_EQ(PUtility::find("Geometry")->initialize(), PE_OK);
        RecordingRendererTest::SetUp();
    }

    void TearDown() override
    {
        RecordingRendererTest::TearDown();
        PUtility::find("Geometry")->terminate();
        PSerialization::PUtilitySerialization::instance().terminate();
    }

    // The asset's cluster with its vertex and texture data. Its effect's variants are chosen by the
    // low-resolution particle switch, or with `lit` by one directional light or none.
    std::string writeAsset(bool lit = false)
    {
        PCluster saved;
        PEffectVariant* variant = makeVariant(saved, {});
        PEffect& effect = *variant->m_effect;
        EXPECT_EQ(effect.m_contextSwitches.resize(1), PE_OK);
        effect.m_contextSwitches[0] =
            PContextSwitch::findContextSwitch(lit ? "NUM_LIGHTS" : "LOW_RES_PARTICLES");
        if (lit) {
            const PLightType& directional = PLightType::getBuiltIn(PLightType::BuiltIn::Directional);
            EXPECT_EQ(effect.m_supportedLightTypes.resize(1), PE_OK);
            effect.m_supportedLightTypes[0] = &directional;
            effect.m_supportedLightMask = directional.getMask();
            effect.m_maxLightCount = 1;
        }
        std::string error;
        EXPECT_EQ(describeEffect(*variant, saved, {{"Opaque", kVertexSource, kPixelSource}}, error), PE_OK) << error;

        auto* texture = make<PTexture2D>(saved);
        texture->m_textureFlags = 0;
        EXPECT_EQ(texture->setDimensions(2, 2, PTextureFormatBase::findStaticFormat("RGBA8"), 0), PE_OK);
        auto* sampler = make<PSamplerState>(saved);
        EXPECT_EQ(sampler->setMinFilter(0), PE_OK);
        EXPECT_EQ(sampler->setMagFilter(0), PE_OK);

        PMaterial* material = createMaterial(*variant, saved);
        EXPECT_NE(material, nullptr);
        material->setParameterVector4("Colour", kColour);
        PShaderParameterCaptureBufferTexture2D image;
        image.m_texture = texture;
        EXPECT_EQ(material->m_parameterBuffer->setTexture2DParameter(*findShaderParameterDefinition(*variant, "Image"),
                                                                     &image),
                  PE_OK);
        EXPECT_EQ(material->m_parameterBuffer->setSamplerStateParameter(
                      *findShaderParameterDefinition(*variant, "ImageSampler"), sampler),
                  PE_OK);

        auto* mesh = make<PGeometry::PMesh>(saved);
        EXPECT_EQ(mesh->m_meshSegments.resize(1), PE_OK);
        PGeometry::PMeshSegment& segment = mesh->m_meshSegments[0];
        segment.m_primitiveType = PGeometry::PE_PRIMITIVE_TRIANGLELIST;
        EXPECT_EQ(segment.m_vertexData.resize(1), PE_OK);
        PGeometry::Testing::fillBlock(segment.m_vertexData[0], 20, 6, {{"Vertex", 0, 2}, {"ST", 12, 1}});
        EXPECT_EQ(mesh->m_defaultMaterials.m_materials.resize(1), PE_OK);
        EXPECT_EQ(mesh->m_defaultMaterials.setMaterial(0, material), PE_OK);

        const std::string vertices(reinterpret_cast<const char*>(kQuad), sizeof(kQuad));
        const std::string texels(reinterpret_cast<const char*>(kTexels), sizeof(kTexels));
        PlatformDataWriter writer("", vertices, texels, uint32_t(texels.size()));
        return saveToBytes(saved, writer);
    }

    PViewRecord m_camera;
};

TEST_F(MeshInstanceDrawTest, ALoadedMeshInstanceIsDrawnInItsMaterialsColourTimesItsTexture)
{
    const std::string bytes = writeAsset();
    PCluster loaded;
    ASSERT_EQ(loadCluster(bytes, loaded), PE_OK);
    PGeometry::PMesh* mesh = firstOf<PGeometry::PMesh>(loaded);
    ASSERT_NE(mesh, nullptr);

    // The instance moves the quad to -0.5..0.5; the camera's projection halves its height and
    // shifts it right by a quarter of the target, so that it covers columns 24 to 55 and rows 24 to
    // 39 from the bottom, its texels' edges on pixel edges.
    PMeshInstance instance(*mesh);
    const Vector4 x(1, 0, 0, 0);
    const Vector4 y(0, 1, 0, 0);
    const Vector4 z(0, 0, 1, 0);
    PWorldMatrix world(Matrix4(x, y, z, Vector4(-0.5f, -0.5f, 0.0f, 1.0f)));
    instance.m_localToWorldMatrix = &world;
    PViewRecord camera;
    camera.m_projectionMatrix = Matrix4(x, y * 0.5f, z, Vector4(0.25f, 0.0f, 0.0f, 1.0f));
    camera.m_viewProjectionMatrix = camera.m_projectionMatrix;
    m_renderer.setCamera(camera);
    m_renderer.setSceneWideSource(&getSceneWideParameterSet());
    m_renderer.setCurrentPassType(PSceneRenderPassType::find("Opaque"));

    // Outside a scene nothing is drawn.
    EXPECT_EQ(m_renderer.renderMeshInstance(instance, nullptr, nullptr, 0), PE_ALREADY_SET);
    const std::vector<uint8_t> pixels = drawFrame([&] {
        // A selector without a material for the segment draws nothing.
        const PMaterialSelectorSingleMaterial none(nullptr);
        EXPECT_EQ(m_renderer.renderMeshInstance(instance, &none, nullptr, 0), PE_INSUFFICIENT_INFORMATION);
        EXPECT_EQ(m_renderer.renderMeshInstance(instance, nullptr, nullptr, m_renderer.getFrameCount()), PE_OK);
    });
    expectQuad(pixels, true);

    // The back end binds only what differs from its records: once state changed behind it, the
    // same frame needs the records reset.
    {
        PD3D11ContextLock lock;
        clearDeviceStateBehindTheBackEnd();
        getD3D11Context().resetBindings();
    }
    expectQuad(drawFrame([&] {
        EXPECT_EQ(m_renderer.renderMeshInstance(instance, nullptr, nullptr, m_renderer.getFrameCount()), PE_OK);
    }),
               true);
}

TEST_F(MeshInstanceDrawTest, ALightPicksTheLitContextVariantWhichTakesTheLightsColour)
{
    const std::string bytes = writeAsset(true);
    PCluster loaded;
    ASSERT_EQ(loadCluster(bytes, loaded), PE_OK);
    PWorldMatrix world(kQuadPlacement);
    frameQuad();

    PLight light;
    light.m_lightType = &PLightType::getBuiltIn(PLightType::BuiltIn::Directional);
    light.setColorRGBA(1.0f, 1.0f, 0.0f, 1.0f);
    const PLight* lights[] = {&light};
    for (const bool lit : {true, false}) {
        SCOPED_TRACE(lit);
        // An instance keeps the context variant it found while its material's variant stays: a
        // new one looks again.
        PMeshInstance instance(*firstOf<PGeometry::PMesh>(loaded));
        instance.m_localToWorldMatrix = &world;
        m_renderer.setLights(lit ? lights : nullptr, lit ? 1 : 0);
        expectQuad(drawFrame([&] {
            EXPECT_EQ(m_renderer.renderMeshInstance(instance, nullptr, nullptr, m_renderer.getFrameCount()), PE_OK);
        }),
                   !lit);
    }
    m_renderer.setLights(nullptr, 0);
}

// The light's colour set from a script reaches the shader: the yellow light blocks blue, the white
// one lets it through.
TEST_F(MeshInstanceDrawTest, AScriptSetsTheLightsColourAndTheLitQuadTakesIt)
{
    const std::string bytes = writeAsset(true);
    PCluster loaded;
    ASSERT_EQ(loadCluster(bytes, loaded), PE_OK);
    PWorldMatrix world(kQuadPlacement);
    frameQuad();
    PMeshInstance instance(*firstOf<PGeometry::PMesh>(loaded));
    instance.m_localToWorldMatrix = &world;

    PLight light;
    light.m_lightType = &PLightType::getBuiltIn(PLightType::BuiltIn::Directional);
    const PLight* lights[] = {&light};
    m_renderer.setLights(lights, 1);
    lua_State* state = luaL_newstate();
    PScripting::PScriptAccessors::PObjectAccessor<PLight*>::Push(state, &light);
    lua_setglobal(state, "light");
    for (const auto& [chunk, blueLit] : {std::pair{"light:setColorRGBA(1, 1, 0, 1)", false},
                                         std::pair{"light:setColorRGBA(1, 1, 1, 1)", true}}) {
        SCOPED_TRACE(chunk);
        ASSERT_EQ(luaL_dostring(state, chunk), LUA_OK) << lua_tostring(state, -1);
        expectQuad(drawFrame([&] {
            EXPECT_EQ(m_renderer.renderMeshInstance(instance, nullptr, nullptr, m_renderer.getFrameCount()), PE_OK);
        }),
                   blueLit);
    }
    lua_close(state);
    m_renderer.setLights(nullptr, 0);
}

TEST_F(MeshInstanceDrawTest, ShaderUsageIsCountedPerContextVariantWhileSwitchedOnAndDumpedPerFrame)
{
    const std::string bytes = writeAsset(true);
    PCluster loaded;
    ASSERT_EQ(loadCluster(bytes, loaded), PE_OK);
    PGeometry::PMesh& mesh = *firstOf<PGeometry::PMesh>(loaded);
    // Named material switches are listed, unnamed ones left out.
    PEffectVariant& variant = *mesh.m_defaultMaterials.m_materials[0]->m_effectVariant;
    ASSERT_EQ(variant.m_switches.resize(3), PE_OK);
    ASSERT_EQ(variant.m_switches[0].m_name.set("FOG"), PE_OK);
    ASSERT_EQ(variant.m_switches[2].m_name.set("ALPHA"), PE_OK);
    PViewRecord camera;
    m_renderer.setCamera(camera);
    m_renderer.setSceneWideSource(&getSceneWideParameterSet());
    m_renderer.setCurrentPassType(PSceneRenderPassType::find("Opaque"));
    PLight light;
    light.m_lightType = &PLightType::getBuiltIn(PLightType::BuiltIn::Directional);
    const PLight* lights[] = {&light};

    // Frames drawn with the statistics off count nothing.
    PMeshInstance lit(mesh);
    PMeshInstance unlit(mesh);
    auto drawFrames = [&](uint32_t frames) {
        for (uint32_t f = 0; f < frames; ++f) {
            drawFrame([&] {
                m_renderer.setLights(lights, 1);
                EXPECT_EQ(m_renderer.renderMeshInstance(lit, nullptr, nullptr, m_renderer.getFrameCount()), PE_OK);
                EXPECT_EQ(m_renderer.renderMeshInstance(lit, nullptr, nullptr, m_renderer.getFrameCount()), PE_OK);
                m_renderer.setLights(nullptr, 0);
                if (f == 0) {
                    EXPECT_EQ(m_renderer.renderMeshInstance(unlit, nullptr, nullptr, m_renderer.getFrameCount()),
                              PE_OK);
                }
            });
        }
    };
    drawFrames(1);
    ASSERT_EQ(PShaderUsageStatistics::enable(), PE_OK);
    drawFrames(4);
    const int32_t litIndex = lit.m_segmentContext[0].m_cachedContextVariantIndex;
    const int32_t unlitIndex = unlit.m_segmentContext[0].m_cachedContextVariantIndex;
    ASSERT_NE(litIndex, unlitIndex);

    CapturingSink reports;
    PRenderer::dumpShaderUsageStatistics(0);
    EXPECT_TRUE(reports.m_lines.empty());
    PRenderer::dumpShaderUsageStatistics(4);
    auto line = [](int32_t index, const char* usage) {
        return "MatSwitches: FOG ALPHA SceneRenderPass:Opaque ContextVariantIndex:" + std::to_string(index) +
               " Usage:" + usage + "\n";
    };
    ASSERT_EQ(reports.m_lines.size(), 3u);
    EXPECT_EQ(reports.m_lines[0].text, "Shader usage statistics averaged over 4 frames\n");
    EXPECT_EQ(reports.m_lines[0].channel, Plinth::PChannel::Detail);
    EXPECT_EQ(reports.m_lines[1].text, line(litIndex, "2.000000"));
    EXPECT_EQ(reports.m_lines[2].text, line(unlitIndex, "0.250000"));
    // The counts start again: only what was drawn since is listed.
    reports.m_lines.clear();
    PRenderer::dumpShaderUsageStatistics(4);
    EXPECT_TRUE(reports.m_lines.empty());
    drawFrames(2);
    PRenderer::dumpShaderUsageStatistics(2);
    ASSERT_EQ(reports.m_lines.size(), 3u);
    EXPECT_EQ(reports.m_lines[1].text, line(litIndex, "2.000000"));
    EXPECT_EQ(reports.m_lines[2].text, line(unlitIndex, "0.500000"));
    PShaderUsageStatistics::disable();
    reports.m_lines.clear();
    PRenderer::dumpShaderUsageStatistics(2);
    EXPECT_TRUE(reports.m_lines.empty());
}

TEST_F(MeshInstanceDrawTest, BoneBuffersAreWrittenOncePerFrameAndReadBackTheirMatrices)
{
    PGeometry::PMesh mesh;
    PGeometry::Testing::fillTwoSegmentMesh(mesh);
    PMeshInstance instance(mesh);
    PWorldMatrix world(Matrix4(Vector4(0, 1, 0, 0), Vector4(-1, 0, 0, 0), Vector4(0, 0, 1, 0), Vector4(3, 4, 5, 1)));
    instance.m_localToWorldMatrix = &world;

    ASSERT_EQ(instance.updateSkinningForFrame(m_renderer, 5, nullptr), PE_OK);
    // Only the skinned segment has buffers: one for each of the two frames.
    PStructuredBuffer* written = instance.getBoneBuffer(0);
    ASSERT_NE(written, nullptr);
    EXPECT_NE(instance.getPreviousBoneBuffer(0), nullptr);
    EXPECT_EQ(instance.getBoneBuffer(1), nullptr);
    // The same frame again refreshes nothing; the next writes the other buffer.
    ASSERT_EQ(instance.updateSkinningForFrame(m_renderer, 5, nullptr), PE_OK);
    EXPECT_EQ(instance.getBoneBuffer(0), written);
    ASSERT_EQ(m_renderer.flushCommands(), PE_OK);
    flushRenderThread();

    std::vector<uint8_t> bytes;
    {
        PD3D11ContextLock lock;
        ASSERT_EQ(readBuffer(written->getEntry(0)->m_buffer, bytes), PE_OK);
    }
    ASSERT_EQ(bytes.size(), 2 * sizeof(Matrix4));
    const PArray<PGeometry::PSkinBoneRemap, 2>& bones = mesh.m_meshSegments[0].m_skinBones;
    for (uint32_t b = 0; b < 2; ++b) {
        const Matrix4 expected = transpose(instance.getBoneModelMatrix(bones[b].m_hierarchyMatrixIndex) *
                                           mesh.m_skeletonMatrices[bones[b].m_skeletonMatrixIndex].toMatrix4());
        float read[16];
        std::memcpy(read, bytes.data() + b * sizeof(Matrix4), sizeof(read));
        for (uint32_t e = 0; e < 16; ++e)
            EXPECT_EQ(read[e], expected.m_elements[e]) << "bone " << b << ", element " << e;
    }

    ASSERT_EQ(instance.updateSkinningForFrame(m_renderer, 6, nullptr), PE_OK);
    EXPECT_EQ(instance.getPreviousBoneBuffer(0), written);
    EXPECT_NE(instance.getBoneBuffer(0), written);
    ASSERT_EQ(m_renderer.flushCommands(), PE_OK);
    flushRenderThread();

    // A dynamic mesh that computes the skinned segment skins it itself: no buffer is made or written.
    PGeometry::Testing::RecordingDynamicMesh dynamic;
    dynamic.setSegments({{{{"Vertex", 0, 2}}}});
    PDynamicMeshInstance dynamicInstance(&dynamic);
    PMeshInstance generated(mesh);
    generated.m_dynamicMeshInstance = &dynamicInstance;
    ASSERT_EQ(generated.updateSkinningForFrame(m_renderer, 5, nullptr), PE_OK);
    EXPECT_EQ(generated.getBoneBuffer(0), nullptr);
    EXPECT_EQ(generated.getPreviousBoneBuffer(0), nullptr);
    EXPECT_EQ(m_renderer.getPendingFirst(), nullptr);
}

// The model matrix of every draw the render thread executes, in execution order.
struct DrawLog {
    static inline const PShaderParameterDefinition* s_model = nullptr;
    static inline PRenderCommandHandler s_draw = nullptr;
    static inline std::vector<std::array<float, 16>> s_models;

    static void draw(PRenderContext* context, PRenderCommand& command)
    {
        const PParameterBufferBase* block = command.m_draw.m_binding.m_parameters[PPassBinding::Instance];
        std::array<float, 16> model{};
        if (block)
            std::memcpy(model.data(), block->getShaderParameterData(*s_model), sizeof(model));
        s_models.push_back(model);
        s_draw(context, command);
    }
};

// What the render thread finds in the draw of a dynamic mesh instance; the draw itself is left out.
struct DynamicDrawLog {
    static inline std::vector<PDrawPayload> s_draws;
    static inline std::vector<int32_t> s_meshCounts;
    static inline std::vector<std::vector<int32_t*>> s_counters;

    static void draw(PRenderContext*, PRenderCommand& command)
    {
        s_draws.push_back(command.m_draw);
        s_meshCounts.push_back(command.m_draw.m_dynamicMesh ? command.m_draw.m_dynamicMesh->m_inFlightCount : -1);
        const auto counters = command.m_draw.m_counters->getCounters();
        s_counters.emplace_back(counters.begin(), counters.end());
    }
};

class EightByteInstance : public PDynamicMeshInstance {
public:
    using PDynamicMeshInstance::PDynamicMeshInstance;
    uint32_t getVertexDataSize(const PDrawContext&) const override { return 8; }
    uint32_t fillVertexData(void* destination, const PDrawContext&) const override
    {
        std::memset(destination, 0x3C, 8);
        return 0;
    }
};

// A dynamic mesh instance on the quad: its mesh generates the positions and 16-bit indices, the
// segment keeps feeding the texture coordinates. Each draw command carries the laid-out blocks, the
// index block, the instance's data with its pending mark, and counters of the mesh and instance; the
// render thread prepares the geometry before it draws.
TEST_F(MeshInstanceDrawTest, ADynamicMeshInstancesDrawCarriesItsCapturedGeometry)
{
    const std::string bytes = writeAsset();
    PCluster loaded;
    ASSERT_EQ(loadCluster(bytes, loaded), PE_OK);
    PGeometry::PMesh* mesh = firstOf<PGeometry::PMesh>(loaded);
    ASSERT_NE(mesh, nullptr);
    PGeometry::Testing::RecordingDynamicMesh dynamic;
    dynamic.setSegments({{{{"Vertex", 0, 2}}, 4, -6}});
    EightByteInstance dynamicInstance(&dynamic);
    PMeshInstance instance(*mesh);
    instance.m_dynamicMeshInstance = &dynamicInstance;
    PWorldMatrix world(Matrix4::identity());
    instance.m_localToWorldMatrix = &world;
    const PViewRecord camera;
    m_renderer.setCamera(camera);
    m_renderer.setSceneWideSource(&getSceneWideParameterSet());
    m_renderer.setCurrentPassType(PSceneRenderPassType::find("Opaque"));

    PRenderCommandTable table = getD3D11CommandTable();
    table.set(PRenderCommandId::Draw, &DynamicDrawLog::draw);
    PRenderThread::instance().setCommandTable(&table);
    DynamicDrawLog::s_draws.clear();
    drawFrame([&] { EXPECT_EQ(m_renderer.renderMeshInstance(instance, nullptr, nullptr, 0), PE_OK); });
    PRenderThread::instance().setCommandTable(&getD3D11CommandTable());

    ASSERT_EQ(DynamicDrawLog::s_draws.size(), 1u);
    const PDrawPayload& draw = DynamicDrawLog::s_draws[0];
    EXPECT_EQ(draw.m_dynamicMeshInstance, &dynamicInstance);
    EXPECT_EQ(draw.m_dynamicMesh, &dynamic);
    const auto* blocks = static_cast<const PGeometry::PDataBlock*>(draw.m_streamEntries);
    ASSERT_NE(blocks, nullptr);
    EXPECT_EQ(blocks[0].m_streams.getElements(), &dynamic.m_dynamicStreams[0]);
    EXPECT_EQ(blocks[0].m_dataSize, 48u);
    ASSERT_NE(draw.m_indexData, nullptr);
    EXPECT_EQ(static_cast<const void*>(draw.m_indexData), static_cast<const void*>(blocks + 1));
    EXPECT_EQ(draw.m_indexData->m_elementCount, 6u);
    // The render thread had the mesh generate the geometry once, before the draw ran.
    EXPECT_FALSE(dynamic.hasPendingGeometry(0, blocks, draw.m_indexData));
    EXPECT_EQ(dynamic.m_updates, 1u);
    const auto* data = static_cast<const PGeometry::PDynamicInstanceData*>(draw.m_dynamicVertexData);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->m_pending, 0u);
    EXPECT_EQ(data->m_size, 8u);
    EXPECT_EQ(static_cast<const uint8_t*>(data->getVertexData())[7], 0x3C);
    // Raised by the recording while queued, lowered once executed.
    const std::vector<int32_t*>& counters = DynamicDrawLog::s_counters[0];
    EXPECT_NE(std::find(counters.begin(), counters.end(), &dynamicInstance.m_inFlightCount), counters.end());
    EXPECT_NE(std::find(counters.begin(), counters.end(), &dynamic.m_inFlightCount), counters.end());
    EXPECT_EQ(DynamicDrawLog::s_meshCounts[0], 1);
    EXPECT_EQ(dynamic.m_inFlightCount, 0);
    EXPECT_EQ(dynamicInstance.m_inFlightCount, 0);
    // So is the copy of the material's texture that the draw binds.
    PTexture2D* texture = firstOf<PTexture2D>(loaded);
    ASSERT_NE(texture, nullptr);
    int32_t* textureInUse = &texture->m_platformEntries[texture->m_bufferIndex].m_inUseCount;
    EXPECT_NE(std::find(counters.begin(), counters.end(), textureInUse), counters.end());
    EXPECT_EQ(*textureInUse, 0);

    // A render job's areas are cut for the draw exactly as it is captured, vertex data, laid-out
    // blocks and counters included.
    constexpr uint32_t kWorkers = 3;
    PThreadPool::setWorkerThreadCount(kWorkers);
    ASSERT_EQ(PThreadPool::getGlobalThreadPool().initialize(), PE_OK);
    std::vector<PRendererForJobs> jobRenderers(kWorkers);
    PMeshInstance* const list[] = {&instance};
    PRenderThread::instance().setCommandTable(&table);
    DynamicDrawLog::s_draws.clear();
    drawFrame([&] {
        EXPECT_EQ(m_renderer.renderMeshInstances(list, list + 1, jobRenderers.data(), kWorkers, nullptr), PE_OK);
    });
    PThreadPool::getGlobalThreadPool().terminate();
    PRenderThread::instance().setCommandTable(&getD3D11CommandTable());
    ASSERT_EQ(DynamicDrawLog::s_draws.size(), 1u);
    EXPECT_EQ(DynamicDrawLog::s_draws[0].m_dynamicMesh, &dynamic);
    EXPECT_EQ(dynamic.m_updates, 2u);
    EXPECT_EQ(dynamic.m_inFlightCount, 0);
}

// Instances of the mesh in rows of `columns` from the bottom left of the view: each the mesh scaled
// by `scale`, instance k in column k % columns and row k / columns, the columns `stepX` apart and
// the rows `stepY`.
struct InstanceGrid {
    InstanceGrid(PGeometry::PMesh& mesh, uint32_t count, uint32_t columns, float scale, float stepX, float stepY)
    {
        m_worlds.reserve(count);
        for (uint32_t k = 0; k < count; ++k) {
            m_worlds.emplace_back(Matrix4(Vector4(scale, 0, 0, 0), Vector4(0, scale, 0, 0), Vector4(0, 0, 1, 0),
                                          Vector4(-1.0f + stepX * float(k % columns), -1.0f + stepY * float(k / columns),
                                                  0, 1)));
            m_instances.push_back(std::make_unique<PMeshInstance>(mesh));
            m_instances.back()->m_localToWorldMatrix = &m_worlds.back();
            m_list.push_back(m_instances.back().get());
        }
    }

    std::vector<PWorldMatrix> m_worlds;
    std::vector<std::unique_ptr<PMeshInstance>> m_instances;
    std::vector<PMeshInstance*> m_list;
};

// Hands out the material for its first `answers` calls only: the instances are measured with it
// before any job records, and it is gone when the jobs draw.
class WithdrawingSelector : public PMaterialSelectorBase {
public:
    WithdrawingSelector(PMaterial* material, uint32_t answers) : m_material(material), m_answers(answers) {}
    PMaterial* selectMaterial(const PGeometry::PMeshSegment&) const override
    {
        return m_calls.fetch_add(1) < m_answers ? m_material : nullptr;
    }

private:
    PMaterial* m_material;
    uint32_t m_answers;
    mutable std::atomic<uint32_t> m_calls = 0;
};

TEST_F(MeshInstanceDrawTest, JobsDrawTheSamePixelsAndCommandsInTheSameOrderAsOneThread)
{
    const std::string bytes = writeAsset();
    PCluster loaded;
    ASSERT_EQ(loadCluster(bytes, loaded), PE_OK);
    PGeometry::PMesh* mesh = firstOf<PGeometry::PMesh>(loaded);
    PEffectVariant* variant = firstOf<PEffectVariant>(loaded);
    ASSERT_NE(mesh, nullptr);
    ASSERT_NE(variant, nullptr);

    // 100 small quads on a 10 x 10 grid, each overlapping its right and upper neighbours.
    constexpr uint32_t kCount = 100;
    const InstanceGrid grid(*mesh, kCount, 10, 0.25f, 0.19f, 0.19f);
    const std::vector<PMeshInstance*>& list = grid.m_list;
    const PViewRecord camera;
    m_renderer.setCamera(camera);
    m_renderer.setSceneWideSource(&getSceneWideParameterSet());
    m_renderer.setCurrentPassType(PSceneRenderPassType::find("Opaque"));

    PRenderCommandTable table = getD3D11CommandTable();
    DrawLog::s_model = findShaderParameterDefinition(*variant, "Model");
    DrawLog::s_draw = table.m_handlers[uint32_t(PRenderCommandId::Draw)];
    table.set(PRenderCommandId::Draw, &DrawLog::draw);
    PRenderThread::instance().setCommandTable(&table);

    constexpr uint32_t kWorkers = 3;
    PThreadPool::setWorkerThreadCount(kWorkers);
    ASSERT_EQ(PThreadPool::getGlobalThreadPool().initialize(), PE_OK);
    std::vector<PRendererForJobs> jobRenderers(kWorkers);
    PMeshInstance* const* first = list.data();
    PMeshInstance* const* end = list.data() + list.size();

    struct Run {
        std::vector<uint8_t> m_pixels;
        std::vector<std::array<float, 16>> m_models;
    };
    auto run = [&](bool jobs, bool reverse, const PMaterialSelectorBase* selector, PResult expected) {
        DrawLog::s_models.clear();
        Run made;
        made.m_pixels = drawFrame([&] {
            PRendererForJobs* renderers = jobs ? jobRenderers.data() : nullptr;
            const uint32_t count = jobs ? kWorkers : 0;
            EXPECT_EQ(reverse ? m_renderer.renderMeshInstancesReverse(first, end, renderers, count, selector)
                              : m_renderer.renderMeshInstances(first, end, renderers, count, selector),
                      expected);
        });
        made.m_models = DrawLog::s_models;
        return made;
    };

    const Run single = run(false, false, nullptr, PE_OK);
    ASSERT_EQ(single.m_models.size(), kCount);
    EXPECT_NE(std::count(single.m_pixels.begin(), single.m_pixels.end(), 0), 0);
    const Run jobs = run(true, false, nullptr, PE_OK);
    // The workers recorded them: their renderers took the main renderer's camera.
    EXPECT_EQ(jobRenderers[0].getCamera(), &camera);
    EXPECT_EQ(jobs.m_models, single.m_models);
    EXPECT_EQ(jobs.m_pixels, single.m_pixels);

    // The reverse twin draws the same instances last to first.
    const Run reverse = run(true, true, nullptr, PE_OK);
    const std::vector<std::array<float, 16>> backwards(single.m_models.rbegin(), single.m_models.rend());
    EXPECT_EQ(reverse.m_models, backwards);
    EXPECT_EQ(reverse.m_pixels, run(false, true, nullptr, PE_OK).m_pixels);

    // A failure inside a job reaches the caller; every job still hands its slot over.
    const WithdrawingSelector withdrawing(firstOf<PMaterial>(loaded), kCount);
    EXPECT_EQ(run(true, false, &withdrawing, PE_INSUFFICIENT_INFORMATION).m_models.size(), 0u);

    // Once the render thread ran everything, no scene-wide copy is held by any draw.
    const PSceneWideParameterSet& sceneWide = getSceneWideParameterSet();
    for (uint32_t i = 0; i < sceneWide.getCopyCount(); ++i)
        EXPECT_EQ(std::atomic_ref<int32_t>(sceneWide.getCopy(i)->m_inFlightCount).load(), 0) << i;

    // With the pool stopped nothing would run the jobs: the instances are drawn here.
    PThreadPool::getGlobalThreadPool().terminate();
    EXPECT_EQ(run(true, false, nullptr, PE_OK).m_models, single.m_models);
    PRenderThread::instance().setCommandTable(&getD3D11CommandTable());
}


// The quad skinned over two joints by a "SkinLocal" network: the bottom vertices follow the root,
// the top ones the child joint, which each instance shifts by its own amount, so that every
// instance's packet carries a palette of its own. The texture coordinates stay the segment's.
class SkinnedQuad {
public:
    void build(PGeometry::PMesh& mesh)
    {
        ASSERT_EQ(mesh.m_defaultPose.resize(2), PE_OK);
        ASSERT_EQ(mesh.m_matrixParents.resize(2), PE_OK);
        ASSERT_EQ(mesh.m_skeletonMatrices.resize(2), PE_OK);
        PGeometry::PMeshSegment& segment = mesh.m_meshSegments[0];
        ASSERT_EQ(segment.m_skinBones.resize(2), PE_OK);
        for (uint32_t j = 0; j < 2; ++j) {
            mesh.m_defaultPose[j] = PMatrix4(Matrix4::identity());
            mesh.m_skeletonMatrices[j] = PMatrix4(Matrix4::identity());
            mesh.m_matrixParents[j] = int32_t(j) - 1;
            segment.m_skinBones[j].m_hierarchyMatrixIndex = uint16_t(j);
            segment.m_skinBones[j].m_skeletonMatrixIndex = uint16_t(j);
        }

        constexpr uint32_t kVertices = std::size(kQuad);
        float positions[kVertices][3];
        float normals[kVertices][3];
        float weights[kVertices][4];
        uint8_t bones[kVertices][4];
        for (uint32_t v = 0; v < kVertices; ++v) {
            std::copy_n(kQuad[v], 3, positions[v]);
            std::copy_n(std::array<float, 3>{0, 0, 1}.data(), 3, normals[v]);
            std::copy_n(std::array<float, 4>{1, 0, 0, 0}.data(), 4, weights[v]);
            std::copy_n(std::array<uint8_t, 4>{uint8_t(kQuad[v][1] > 0.5f ? 1 : 0), 0, 0, 0}.data(), 4, bones[v]);
        }
        const std::pair<const void*, uint32_t> sources[] = {
            {positions, sizeof(positions)}, {normals, sizeof(normals)}, {weights, sizeof(weights)}, {bones, sizeof(bones)}};
        PDynamicGeometry::PRenderStream streams[4];
        for (uint32_t i = 0; i < 4; ++i) {
            ASSERT_EQ(m_sources[i].setDataSize(sources[i].second), PE_OK);
            std::memcpy(m_sources[i].m_data.getElements(), sources[i].first, sources[i].second);
            streams[i].m_dataBlock = &m_sources[i];
        }

        ASSERT_EQ(m_network.setModifierCount(1), PE_OK);
        ASSERT_EQ(m_network.setModifier(0, &PDynamicGeometry::getSkinLocalModifier()), PE_OK);
        ASSERT_EQ(m_network.compile(nullptr), PE_OK);
        ASSERT_EQ(m_mesh.m_segments.resize(1), PE_OK);
        m_mesh.m_segments[0].m_streamCount = 1;
        m_mesh.m_segments[0].m_elementCount = kVertices;
        ASSERT_EQ(m_mesh.m_dynamicStreams.resize(1), PE_OK);
        m_mesh.m_dynamicStreams[0].m_renderDataType = PGeometry::PRenderDataType::findStaticType("Vertex");
        m_mesh.m_dynamicStreams[0].m_offset = 0;
        m_mesh.m_dynamicStreams[0].m_type = 2;
        PDynamicGeometry::PModifierNetwork* networks[] = {&m_network};
        ASSERT_EQ(m_mesh.setModifierNetworks(networks, streams), PE_OK);
    }

    // Gives the instance a dynamic instance of the skinned mesh and shifts its top edge by `shift`.
    void attach(PMeshInstance& instance, float shift)
    {
        m_instances.emplace_back(m_mesh.createInstance());
        ASSERT_NE(m_instances.back(), nullptr);
        instance.m_dynamicMeshInstance = m_instances.back().get();
        instance.setPoseTransform(1, PMatrix4(Matrix4::identity().setTranslation(Vector3(shift, 0, 0))));
    }

private:
    PGeometry::PDynamicDataBlock m_sources[4];
    PDynamicGeometry::PModifierNetwork m_network;
    PDynamicGeometry::PModifierNetworkDynamicMesh m_mesh;
    std::vector<std::unique_ptr<PDynamicMeshInstance>> m_instances;
};

TEST_F(MeshInstanceDrawTest, AModifierNetworkMeshDrawsTheSamePixelsThroughJobsAsOnOneThread)
{
    const std::string bytes = writeAsset();
    PCluster loaded;
    ASSERT_EQ(loadCluster(bytes, loaded), PE_OK);
    PGeometry::PMesh* mesh = firstOf<PGeometry::PMesh>(loaded);
    ASSERT_NE(mesh, nullptr);
    SkinnedQuad skinned;
    skinned.build(*mesh);
    ASSERT_FALSE(HasFatalFailure());

    // 30 quads in rows of 6, each overlapping its neighbours, each top edge shifted differently.
    constexpr uint32_t kCount = 30;
    const InstanceGrid grid(*mesh, kCount, 6, 0.4f, 0.3f, 0.35f);
    const std::vector<PMeshInstance*>& list = grid.m_list;
    const PViewRecord camera;
    m_renderer.setCamera(camera);
    m_renderer.setSceneWideSource(&getSceneWideParameterSet());
    m_renderer.setCurrentPassType(PSceneRenderPassType::find("Opaque"));

    constexpr uint32_t kWorkers = 3;
    PThreadPool::setWorkerThreadCount(kWorkers);
    ASSERT_EQ(PThreadPool::getGlobalThreadPool().initialize(), PE_OK);
    std::vector<PRendererForJobs> jobRenderers(kWorkers);
    auto frame = [&](uint32_t workers) {
        return drawFrame([&] {
            EXPECT_EQ(m_renderer.renderMeshInstances(list.data(), list.data() + list.size(),
                                                     workers ? jobRenderers.data() : nullptr, workers, nullptr),
                      PE_OK);
        });
    };
    const std::vector<uint8_t> rigid = frame(0);
    for (uint32_t k = 0; k < kCount; ++k)
        skinned.attach(*list[k], 0.05f * float(k % 7) - 0.15f);
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<uint8_t> single = frame(0);
    const std::vector<uint8_t> jobs = frame(kWorkers);
    // Started anew with workers configured, the render thread runs the networks on its own pool.
    PRenderThread& thread = PRenderThread::instance();
    thread.terminate();
    ASSERT_EQ(thread.initialize(), PE_OK);
    EXPECT_NE(thread.getJobPool(), nullptr);
    const std::vector<uint8_t> pooled = frame(kWorkers);
    PThreadPool::getGlobalThreadPool().terminate();

    // The network moved the quads' top edges, and the workers' packets gave each instance its own,
    // whichever thread ran them.
    EXPECT_NE(single, rigid);
    EXPECT_EQ(jobs, single);
    EXPECT_EQ(pooled, single);
    // Every run finished and every draw was released.
    for (PMeshInstance* instance : list)
        EXPECT_EQ(instance->m_dynamicMeshInstance->m_inFlightCount, 0);
}


// Quads placed in a world through the draw test's camera: each the unit quad under a scale and a
// translation, its bounds record in one cluster, and where its texels land on the 64 x 64 target.
struct PlacedQuad {
    float m_scale;
    float m_x, m_y, m_z;
    bool m_owned; // false: the record names no instance, which hides it
};

// Two on screen (the second farther along the camera's depth plane), one beyond the right edge
// and one without an owner.
constexpr PlacedQuad kPlacedQuads[] = {
    {1.0f, -0.5f, -0.5f, 0.25f, true},
    {0.5f, -1.0f, -1.0f, 0.5f, true},
    {1.0f, 5.0f, 5.0f, 0.0f, true},
    {0.5f, 0.5f, 0.5f, 0.5f, false},
};

class SceneRendererTest : public MeshInstanceDrawTest {
protected:
    static constexpr uint32_t kRingBytes = 1u << 20;
    static constexpr uint32_t kWorkers = 3;

    void SetUp() override
    {
        MeshInstanceDrawTest::SetUp();
        m_ring = allocateAligned(kRingBytes, 16);
        ASSERT_EQ(PPreprocessRingBuffer::instance().initialise(m_ring, kRingBytes), PE_OK);
        PThreadPool::setWorkerThreadCount(kWorkers);
        ASSERT_EQ(PThreadPool::getGlobalThreadPool().initialize(), PE_OK);

        m_bytes = writeAsset();
        ASSERT_EQ(loadCluster(m_bytes, m_asset), PE_OK);
        m_mesh = firstOf<PGeometry::PMesh>(m_asset);
        PEffectVariant* variant = firstOf<PEffectVariant>(m_asset);
        ASSERT_NE(m_mesh, nullptr);
        ASSERT_NE(variant, nullptr);

        constexpr uint32_t count = std::size(kPlacedQuads);
        m_bounds =
            static_cast<PMeshInstanceBounds*>(m_scene.create(count, getClassDescriptorFor<PMeshInstanceBounds>()));
        ASSERT_NE(m_bounds, nullptr);
        m_worlds.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            const PlacedQuad& quad = kPlacedQuads[i];
            m_worlds.emplace_back(Matrix4(Vector4(quad.m_scale, 0, 0, 0), Vector4(0, quad.m_scale, 0, 0),
                                          Vector4(0, 0, 1, 0), Vector4(quad.m_x, quad.m_y, quad.m_z, 1)));
            m_instances.push_back(std::make_unique<PMeshInstance>(*m_mesh));
            m_instances.back()->m_localToWorldMatrix = &m_worlds.back();
            m_bounds[i].setFromOriginAndExtent(Vector3(0, 0, 0), Vector3(1, 1, 0));
            m_bounds[i].m_worldMatrix = &m_worlds.back();
            m_bounds[i].m_meshInstance = quad.m_owned ? m_instances.back().get() : nullptr;
        }
        ASSERT_EQ(PNamespace::computeHierarchyIndices(), PE_OK);
        ASSERT_EQ(m_world.initialiseSlots(), PE_OK);
        m_world.addCluster(m_scene);

        m_camera.m_projectionMatrix =
            Matrix4(Vector4(1, 0, 0, 0), Vector4(0, 0.5f, 0, 0), Vector4(0, 0, 1, 0), Vector4(0.25f, 0, 0, 1));
        m_camera.m_viewProjectionMatrix = m_camera.m_projectionMatrix;
        m_renderer.setSceneWideSource(&getSceneWideParameterSet());

        m_table = getD3D11CommandTable();
        DrawLog::s_model = findShaderParameterDefinition(*variant, "Model");
        DrawLog::s_draw = m_table.m_handlers[uint32_t(PRenderCommandId::Draw)];
        DrawLog::s_models.clear();
        m_table.set(PRenderCommandId::Draw, &DrawLog::draw);
        PRenderThread::instance().setCommandTable(&m_table);
    }

    void TearDown() override
    {
        PRenderThread::instance().setCommandTable(&getD3D11CommandTable());
        m_world.removeCluster(m_scene);
        m_scene.deleteAllInstances();
        PThreadPool::getGlobalThreadPool().terminate();
        EXPECT_EQ(PPreprocessRingBuffer::instance().terminate(), PE_OK);
        deallocate(m_ring);
        MeshInstanceDrawTest::TearDown();
    }

    // The model matrices of the quads of kPlacedQuads, in the order given.
    std::vector<std::array<float, 16>> models(std::initializer_list<uint32_t> quads) const
    {
        std::vector<std::array<float, 16>> made;
        for (uint32_t i : quads) {
            std::array<float, 16> model;
            const Matrix4 matrix = m_worlds[i].getMatrix4();
            std::memcpy(model.data(), &matrix, sizeof(model));
            made.push_back(model);
        }
        return made;
    }

    // A frame of the updated view drawn into the whole back buffer, read back.
    std::vector<uint8_t> renderFrame(Plinth::PSceneRenderer& sceneRenderer, Plinth::PSceneRenderView& view,
                                     PWorld& world)
    {
        return readFrame([&] { EXPECT_EQ(sceneRenderer.render(view, world), PE_OK); });
    }

    // The two quads on screen in their texels (as the single-instance draw test places them) over
    // the clear colour.
    static std::vector<uint8_t> expectedPixels(const std::array<uint8_t, 3>& clear)
    {
        struct Cover {
            uint32_t m_left, m_right, m_bottom, m_top;
        };
        const Cover covers[] = {{24, 56, 24, 40}, {8, 24, 16, 24}};
        std::vector<uint8_t> pixels;
        for (uint32_t row = 0; row < kHeight; ++row) {
            for (uint32_t x = 0; x < kWidth; ++x) {
                std::array<uint8_t, 3> pixel = clear;
                for (const Cover& cover : covers) {
                    if (x < cover.m_left || x >= cover.m_right || row < cover.m_bottom || row >= cover.m_top)
                        continue;
                    const uint8_t* texel = kTexels[row < (cover.m_bottom + cover.m_top) / 2 ? 1 : 0]
                                                  [x < (cover.m_left + cover.m_right) / 2 ? 0 : 1];
                    pixel = {uint8_t(texel[0] / 2), texel[1], texel[2]};
                }
                pixels.insert(pixels.end(), pixel.begin(), pixel.end());
            }
        }
        return pixels;
    }

    std::string m_bytes;
    PCluster m_asset;
    PGeometry::PMesh* m_mesh = nullptr;
    PCluster m_scene;
    PMeshInstanceBounds* m_bounds = nullptr;
    std::vector<PWorldMatrix> m_worlds;
    std::vector<std::unique_ptr<PMeshInstance>> m_instances;
    PWorld m_world;
    PCamera m_camera;
    PRenderCommandTable m_table;
    void* m_ring = nullptr;
};

// A callback that appends its mark to a log and answers a fixed result.
struct LoggedCallback {
    std::string* m_log;
    char m_mark;
    PResult m_result;

    static PResult run(Plinth::PSceneRenderView&, void* data)
    {
        auto* self = static_cast<LoggedCallback*>(data);
        *self->m_log += self->m_mark;
        return self->m_result;
    }
};

// A composite callback that copies the frame's colour target to the back buffer, as the plain
// composite does, and keeps the targets it was given.
struct CompositeCopy {
    std::vector<PRenderTarget*> m_colours;

    static PResult run(PRenderer& renderer, PRenderTarget* colour, void* data)
    {
        static_cast<CompositeCopy*>(data)->m_colours.push_back(colour);
        return renderer.stretchBlit(PRenderTargetBinding(), PRenderTargetBinding(colour, 0), 0);
    }
};

TEST_F(SceneRendererTest, AViewDrawsItsVisibleInstancesNearestFirstWithTheSlotsCallbacks)
{
    using Plinth::PSceneRenderTargets;
    using Plinth::PSceneRenderView;
    constexpr uint32_t kSceneBuffers = 1u << PSceneRenderTargets::kSceneBuffers;
    constexpr uint32_t kCustomComposite = 1u << PSceneRenderTargets::kCustomComposite;
    struct Case {
        const char* m_name;
        uint32_t m_bufferFlags;
        bool m_compositeCallback;
        uint32_t m_messages;
    };
    // Without the scene buffers the frame draws into the bound target; with them into the scene
    // colour buffer, which the composite copies to the back buffer, or hands to the composite
    // callback. Asked for a custom composite without one, it says so once per process and copies.
    const Case cases[] = {{"bound target", 0, false, 0},
                          {"scene buffers", kSceneBuffers, false, 0},
                          {"no composite callback", kSceneBuffers | kCustomComposite, false, 1},
                          {"no composite callback again", kSceneBuffers | kCustomComposite, false, 0},
                          {"composite callback", kSceneBuffers | kCustomComposite, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_name);
        CapturingSink reports;
        Plinth::PSceneRenderer sceneRenderer;
        PSceneRenderTargets targets(&sceneRenderer);
        Plinth::PSceneRenderTargetsDesc description(kWidth, kHeight);
        description.m_flags = c.m_bufferFlags;
        CompositeCopy copy;
        if (c.m_compositeCallback) {
            description.m_compositeCallback = &CompositeCopy::run;
            description.m_compositeUserData = &copy;
        }
        ASSERT_EQ(targets.initialise(description), PE_OK);
        const Plinth::PSceneDrawSettings settings;
        PSceneRenderView view(targets, m_camera, m_renderer, settings, 0.0f);
        view.setClearColour(0.0f, 1.0f, 0.0f);

        // The later of two nodes of a list runs first; its failure ends the list, not the frame.
        std::string log;
        LoggedCallback marks[] = {{&log, 'a', PE_OK},        {&log, 'b', PE_UNKNOWN_ERROR}, {&log, 'o', PE_OK},
                                  {&log, 't', PE_OK},        {&log, 'p', PE_OK},            {&log, 'c', PE_OK},
                                  {&log, 'C', PE_OK}};
        std::vector<Plinth::PSceneRenderCallback> nodes;
        for (LoggedCallback& mark : marks)
            nodes.emplace_back(&LoggedCallback::run, &mark);
        EXPECT_EQ(sceneRenderer.addCallbacks(2, &nodes[0], &nodes[2]), PE_OK);
        EXPECT_EQ(sceneRenderer.addCallbacks(2, &nodes[1], nullptr), PE_OK);
        EXPECT_EQ(sceneRenderer.addCallbacks(4, &nodes[3], nullptr), PE_OK);
        EXPECT_EQ(sceneRenderer.addCallbacks(6, &nodes[4], nullptr), PE_OK);
        EXPECT_EQ(sceneRenderer.addCallbacks(7, &nodes[5], &nodes[6]), PE_OK);
        EXPECT_EQ(sceneRenderer.addCallbacks(8, &nodes[0], nullptr), PE_INVALID_ARGUMENT);

        ASSERT_EQ(view.update(m_world), PE_OK);
        EXPECT_EQ(std::vector<PMeshInstance*>(view.getVisibleBegin(), view.getVisibleEnd()),
                  (std::vector<PMeshInstance*>{m_instances[1].get(), m_instances[0].get()}));

        DrawLog::s_models.clear();
        const std::vector<uint8_t> pixels = renderFrame(sceneRenderer, view, m_world);

        EXPECT_EQ(DrawLog::s_models, models({1, 0}));
        EXPECT_EQ(pixels, expectedPixels({0, 255, 0}));
        EXPECT_EQ(log, "botpcC");
        // The scene stage gave the visible list back.
        EXPECT_EQ(view.getVisibleBegin(), view.getVisibleEnd());
        const std::vector<PRenderTarget*> composited = {&targets.getSceneColour().getTarget()};
        EXPECT_EQ(copy.m_colours, c.m_compositeCallback ? composited : std::vector<PRenderTarget*>{});
        const auto isMessage = [](const ReportedLine& line) {
            return line.channel == 1 && line.text == "Unable to composite to viewport since no deferred in use and no "
                                                     "composite callback provided.\n";
        };
        EXPECT_EQ(uint32_t(std::count_if(reports.m_lines.begin(), reports.m_lines.end(), isMessage)), c.m_messages);
        targets.release();
    }
}

// The fill modes the render thread executes, in order.
struct FillModeLog {
    static inline std::vector<uint32_t> s_modes;
    static inline PRenderCommandHandler s_handler = nullptr;

    static void setFillMode(PRenderContext* context, PRenderCommand& command)
    {
        s_modes.push_back(command.m_value.m_value);
        s_handler(context, command);
    }
};

TEST_F(SceneRendererTest, WireframeCallbacksSwitchTheOpaqueAndTransparentStagesWhileTheByteIsSet)
{
    FillModeLog::s_handler = m_table.m_handlers[uint32_t(PRenderCommandId::SetFillMode)];
    m_table.set(PRenderCommandId::SetFillMode, &FillModeLog::setFillMode);
    Plinth::PSceneRenderer sceneRenderer;
    Plinth::PSceneRenderTargets targets(&sceneRenderer);
    const Plinth::PSceneDrawSettings settings;
    Plinth::PSceneRenderView view(targets, m_camera, m_renderer, settings, 0.0f);
    uint8_t wireframe = 0;
    sceneRenderer.installWireframeCallbacks(&wireframe);
    // The byte is read at every frame; the particle stage, which draws nothing yet, runs no slot.
    const struct {
        uint8_t m_byte;
        std::vector<uint32_t> m_modes;
    } cases[] = {{1, {1, 2, 1, 2}}, {0, {}}};
    for (const auto& c : cases) {
        wireframe = c.m_byte;
        FillModeLog::s_modes.clear();
        ASSERT_EQ(view.update(m_world), PE_OK);
        EXPECT_EQ(m_renderer.setRenderTarget(nullptr, 0), PE_OK);
        EXPECT_EQ(sceneRenderer.render(view, m_world), PE_OK);
        EXPECT_EQ(m_renderer.endFrame(), PE_OK);
        flushRenderThread();
        EXPECT_EQ(FillModeLog::s_modes, c.m_modes) << int(c.m_byte);
    }
}

// A level through a perspective camera at z = 10 looking down -z: a wall occluder of 6 x 6 x 1
// around the origin with a quad drawn on its front face, and 50 unit quads on a grid at z = -5.
// From the camera the wall's front face hides what lies within 3 x 15 / 9.5 = 4.74 of the axis at
// z = -5: the quads at x and y of -4, -2.5, -1, 0.5, 2 and 3.5 by -4, -2, 0 and 2, 24 of them.
TEST_F(SceneRendererTest, AWallOccluderHidesWhatLiesWhollyBehindItAndTheFrameStaysTheSame)
{
    constexpr uint32_t kQuads = 50;
    constexpr uint32_t kHidden = 24;
    PCluster level;
    POccluderGeometry::POccluderGeometryObject* wallShape =
        Testing::makeBoxOccluder(level, Vector3(-3, -3, -0.5f), Vector3(3, 3, 0.5f));
    ASSERT_NE(wallShape, nullptr);
    ASSERT_NE(Testing::makeOccluderInstances(level, wallShape, 1), nullptr);
    auto* bounds =
        static_cast<PMeshInstanceBounds*>(level.create(kQuads + 1, getClassDescriptorFor<PMeshInstanceBounds>()));
    ASSERT_NE(bounds, nullptr);
    std::vector<PWorldMatrix> placements;
    placements.reserve(kQuads + 1);
    std::vector<std::unique_ptr<PMeshInstance>> instances;
    for (uint32_t i = 0; i <= kQuads; ++i) {
        const bool wall = i == kQuads;
        const float scale = wall ? 6.0f : 1.0f;
        const Vector3 corner = wall ? Vector3(-3, -3, 0.5f) : Vector3(-7 + 1.5f * float(i % 10), -4 + 2 * float(i / 10), -5);
        placements.emplace_back(Matrix4(Vector4(scale, 0, 0, 0), Vector4(0, scale, 0, 0), Vector4(0, 0, 1, 0),
                                        Vector4(corner, 1)));
        instances.push_back(std::make_unique<PMeshInstance>(*m_mesh));
        instances.back()->m_localToWorldMatrix = &placements.back();
        bounds[i].setFromOriginAndExtent(Vector3(0, 0, 0), Vector3(1, 1, 0));
        bounds[i].m_worldMatrix = &placements.back();
        bounds[i].m_meshInstance = instances.back().get();
    }
    PWorld world;
    ASSERT_EQ(world.initialiseSlots(), PE_OK);
    world.addCluster(level);

    const PViewRecord record = Testing::perspectiveViewAt(Vector3(0, 0, 10));
    PWorldMatrix cameraPlacement;
    PCamera camera;
    Testing::setCameraView(camera, record, cameraPlacement);

    Plinth::PSceneRenderer sceneRenderer;
    Plinth::PSceneRenderTargets targets(&sceneRenderer);
    const Plinth::PSceneDrawSettings settings;
    const auto frame = [&](Plinth::PSceneRenderView& view, uint32_t& visible) {
        EXPECT_EQ(view.update(world), PE_OK);
        visible = uint32_t(view.getVisibleEnd() - view.getVisibleBegin());
        return renderFrame(sceneRenderer, view, world);
    };

    Plinth::PSceneRenderView view(targets, camera, m_renderer, settings, 0.0f);
    view.clearOption(2); // occluders off
    uint32_t visibleWithout = 0;
    const std::vector<uint8_t> without = frame(view, visibleWithout);
    EXPECT_EQ(visibleWithout, kQuads + 1);
    view.setOption(2);
    uint32_t visibleWith = 0;
    const std::vector<uint8_t> with = frame(view, visibleWith);
    EXPECT_EQ(visibleWith, kQuads + 1 - kHidden);
    EXPECT_TRUE(with == without);
    // The wall is drawn in the middle of the frame over the clear colour in its corner.
    const auto pixel = [&](uint32_t x, uint32_t y) {
        const uint8_t* at = &without[(y * kWidth + x) * 3];
        return std::array<uint8_t, 3>{at[0], at[1], at[2]};
    };
    EXPECT_NE(pixel(kWidth / 2, kHeight / 2), pixel(0, 0));

    // A focus point keeps the wall from hiding it: behind the wall on the axis the line of sight runs
    // through the wall; behind it off to the side (the line passes x = 3.8 at the wall's face) the
    // wall is nearer than the focus. A focus in front of the wall changes nothing.
    const struct {
        const char* m_name;
        Vector3 m_focus;
        uint32_t m_visible;
    } focusCases[] = {
        {"behind on the axis", Vector3(0, 0, -5), kQuads + 1},
        {"behind off the line", Vector3(6, 0, -5), kQuads + 1},
        {"in front", Vector3(0, 0, 5), kQuads + 1 - kHidden},
    };
    for (const auto& c : focusCases) {
        SCOPED_TRACE(c.m_name);
        Plinth::PSceneRenderView focused(targets, camera, m_renderer, settings, 0.0f);
        focused.setFocusPoint(c.m_focus);
        uint32_t visible = 0;
        EXPECT_TRUE(frame(focused, visible) == without);
        EXPECT_EQ(visible, c.m_visible);
    }

    world.removeCluster(level);
    level.deleteAllInstances();
}

TEST_F(SceneRendererTest, CulledDrawsOfAClusterAWorldAndAnOctreeFollowTheSortFlag)
{
    PHierarchy::POctree octree;
    ASSERT_EQ(octree.rebuild(Vector3(0, 0, 0), Vector3(8, 8, 8), 8, 1), PE_OK);
    std::vector<std::unique_ptr<PHierarchy::POctreeData>> records;
    for (uint32_t i = 0; i < std::size(kPlacedQuads); ++i) {
        records.push_back(std::make_unique<PHierarchy::POctreeData>(&m_bounds[i]));
        ASSERT_EQ(octree.insert(*records.back()), PE_OK);
    }
    const PViewRecord& view = m_camera.fillViewRecord();
    m_renderer.setCamera(view);
    m_renderer.setCurrentPassType(PSceneRenderPassType::find("Opaque"));
    const PRenderBatchContext batch;
    // The depth plane is the camera's view z, negated for a flag of 0 or more.
    const struct {
        int32_t m_sortFlag;
        std::vector<std::array<float, 16>> m_order;
    } cases[] = {{-1, models({0, 1})}, {0, models({1, 0})}, {1, models({1, 0})}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_sortFlag);
        const std::function<PResult()> draws[] = {
            [&] { return m_renderer.renderVisibleInCluster(m_scene, view, batch, c.m_sortFlag, nullptr); },
            [&] { return m_renderer.renderVisibleInWorld(m_world, view, batch, c.m_sortFlag, nullptr); },
            [&] { return octree.renderVisible(m_renderer, view, c.m_sortFlag, batch, nullptr); },
        };
        for (const auto& draw : draws) {
            DrawLog::s_models.clear();
            const std::vector<uint8_t> pixels = drawFrame([&] { EXPECT_EQ(draw(), PE_OK); });
            EXPECT_EQ(DrawLog::s_models, c.m_order);
            EXPECT_EQ(pixels, expectedPixels({0, 0, 255}));
        }
    }
    for (auto& record : records)
        ASSERT_EQ(octree.removeObject(*record), PE_OK);
}

TEST_F(SceneRendererTest, JobsDrawACrowdedViewInTheSameOrderAndPixelsAsOneThread)
{
    // 2,000 small quads at seven depths, the rightmost columns beyond the view: enough visible that
    // the jobs merge the list in pieces while they draw it, and equal depths in every culling job.
    constexpr uint32_t kCount = 2000;
    InstanceGrid grid(*m_mesh, kCount, 50, 0.05f, 0.04f, 0.05f);
    PCluster crowd;
    auto* bounds = static_cast<PMeshInstanceBounds*>(crowd.create(kCount, getClassDescriptorFor<PMeshInstanceBounds>()));
    ASSERT_NE(bounds, nullptr);
    for (uint32_t k = 0; k < kCount; ++k) {
        const Vector3 place = grid.m_worlds[k].getMatrix4().getTranslation();
        grid.m_worlds[k].m_matrix.setTranslation(Vector3(place.getX(), place.getY(), 0.1f * float(k % 7)));
        bounds[k].setFromOriginAndExtent(Vector3(0, 0, 0), Vector3(1, 1, 0));
        bounds[k].m_worldMatrix = &grid.m_worlds[k];
        bounds[k].m_meshInstance = grid.m_instances[k].get();
    }
    const PViewRecord& view = m_camera.fillViewRecord();
    m_renderer.setCamera(view);
    m_renderer.setCurrentPassType(PSceneRenderPassType::find("Opaque"));
    std::vector<PRendererForJobs> jobRenderers(kWorkers);
    auto draw = [&](const PRenderBatchContext& batch) {
        DrawLog::s_models.clear();
        const std::vector<uint8_t> pixels =
            drawFrame([&] { EXPECT_EQ(m_renderer.renderVisibleInCluster(crowd, view, batch, 0, nullptr), PE_OK); });
        return std::pair(DrawLog::s_models, pixels);
    };
    const auto single = draw(PRenderBatchContext{});
    EXPECT_GT(single.first.size(), 1500u);
    EXPECT_LT(single.first.size(), kCount);
    const auto jobs = draw(PRenderBatchContext{jobRenderers.data(), kWorkers});
    EXPECT_TRUE(jobs.first == single.first);
    EXPECT_TRUE(jobs.second == single.second);
    crowd.deleteAllInstances();
}

// Counts the stretches it is asked to write, and writes none.
class CountingWriter : public PInstanceListWriter {
public:
    explicit CountingWriter(uint32_t stretches) : m_stretches(stretches) {}
    uint32_t getStretchCount() const override { return m_stretches; }
    void writeStretch(uint32_t, PMeshInstance**, void*, size_t& begin, size_t& end) const override
    {
        ++m_writes;
        begin = end = 0;
    }

    uint32_t m_stretches;
    mutable std::atomic<uint32_t> m_writes = 0;
};

TEST_F(SceneRendererTest, AWrittenListIsRefusedUnwrittenWhenJobsCannotDrawIt)
{
    std::vector<PRendererForJobs> jobRenderers(kWorkers);
    PMeshInstance* list[4] = {};
    const struct {
        const char* m_name;
        uint32_t m_stretches;
        uint32_t m_renderers;
    } cases[] = {{"no stretch", 0, kWorkers},
                 {"too many stretches", PInstanceListWriter::kMaxStretches + 1, kWorkers},
                 {"no renderer per worker", 1, kWorkers - 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_name);
        const CountingWriter writer(c.m_stretches);
        EXPECT_EQ(m_renderer.renderWrittenMeshInstances(list, std::size(list), writer, jobRenderers.data(),
                                                        c.m_renderers, nullptr),
                  PE_INVALID_ARGUMENT);
        EXPECT_EQ(writer.m_writes.load(), 0u);
    }
}

TEST_F(MeshInstanceDrawTest, SceneBuffersAreHalvedForParticlesAndBoundIntoAMaterial)
{
    using Plinth::PSceneRenderTargets;
    PCluster cluster;
    PEffectVariant* variant = makeVariant(cluster, {{"SceneColorBuffer", 66, kRecord},
                                                    {"ParticleDepthBuffer", 66, kRecord},
                                                    {"PointClampSampler", 71, kRecord},
                                                    {"InvSceneBufferSize", 65, kFloat2}});
    PMaterial* material = createMaterial(*variant, cluster);
    ASSERT_NE(material, nullptr);
    PParameterBuffer& parameters = *material->m_parameterBuffer;
    auto slot = [&](const char* name) {
        return static_cast<const PShaderParameterCaptureBufferTextureBase*>(
            parameters.getShaderParameterData(*findShaderParameterDefinition(*variant, name)));
    };
    auto inverseSize = [&] {
        const Vectormath::Scalar::Aos::Vector2 value = parameters.getParameterVector2("InvSceneBufferSize", 0);
        return std::array<float, 2>{value.getX(), value.getY()};
    };

    PSceneRenderTargets targets(nullptr);
    // Before the particle buffers have a size the inverse size is 1.
    EXPECT_EQ(targets.updateInvSceneBufferSize(*material), PE_OK);
    EXPECT_EQ(inverseSize(), (std::array<float, 2>{1.0f, 1.0f}));

    Plinth::PSceneRenderTargetsDesc description(1281, 720);
    description.m_flags = (1u << PSceneRenderTargets::kSceneBuffers) | (1u << PSceneRenderTargets::kParticleBuffers);
    description.m_particleCompositeMaterial = material;
    ASSERT_EQ(targets.initialise(description), PE_OK);
    const struct {
        Plinth::PSceneRenderBuffer& m_buffer;
        uint32_t m_width, m_height;
        const char* m_format;
    } sizes[] = {{targets.getSceneColour(), 1281, 720, "RGBA8"},   {targets.getSceneDepth(), 1281, 720, "DEPTH24"},
                 {targets.getParticleColour(), 640, 360, "RGBA8"}, {targets.getParticleDepth(), 640, 360, "DEPTH24"},
                 {targets.getDownsampledDepth(), 640, 360, "R32F"}};
    for (const auto& size : sizes) {
        EXPECT_EQ(size.m_buffer.getTexture().m_width, size.m_width) << size.m_format;
        EXPECT_EQ(size.m_buffer.getTexture().m_height, size.m_height) << size.m_format;
        EXPECT_STREQ(size.m_buffer.getTexture().getFormatName(), size.m_format);
    }
    // The material sampled the buffers it names through the set's clamp samplers.
    EXPECT_EQ(static_cast<const PShaderParameterCaptureBufferTexture2D*>(slot("SceneColorBuffer"))->m_texture,
              &targets.getSceneColour().getTexture());
    EXPECT_EQ(slot("SceneColorBuffer")->m_samplerState, &targets.getLinearClampSampler());
    EXPECT_EQ(static_cast<const PShaderParameterCaptureBufferTexture2D*>(slot("ParticleDepthBuffer"))->m_texture,
              &targets.getParticleDepth().getTexture());
    EXPECT_EQ(slot("ParticleDepthBuffer")->m_samplerState, &targets.getPointClampSampler());
    EXPECT_EQ(slot("PointClampSampler")->m_parameterType, 71u);
    EXPECT_EQ(slot("PointClampSampler")->m_samplerState, &targets.getPointClampSampler());
    EXPECT_EQ(inverseSize(), (std::array<float, 2>{1.0f / 640.0f, 1.0f / 360.0f}));

    // Resizing follows with the inverse size of the composite material.
    ASSERT_EQ(targets.resize(101, 51), PE_OK);
    EXPECT_EQ(targets.getParticleColour().getTexture().m_width, 50u);
    EXPECT_EQ(targets.getSceneDepth().getTexture().m_height, 51u);
    EXPECT_EQ(inverseSize(), (std::array<float, 2>{1.0f / 50.0f, 1.0f / 25.0f}));

    // A sampler whose place passes the end of the material's buffer is refused.
    const PShaderParameterDefinition& sampler = *findShaderParameterDefinition(*variant, "PointClampSampler");
    parameters.m_parameterBufferSize = sampler.m_bufferLoc.m_offset;
    EXPECT_EQ(targets.bindToMaterial(*material), PE_OUT_OF_RANGE);
    targets.release();
    EXPECT_EQ(targets.getSplitShadowMaps().getCount(), 0u);
}

} // namespace
} // namespace Plinth::Testing
