// A drawable asset written with the engine's writer and its Direct3D data, loaded on the shared
// device and drawn as a mesh instance through a camera: an effect whose programs (compiled here)
// read the scene-wide view-projection, the instance's model matrix and the material's colour,
// texture and sampler, and a textured quad placed by the instance and the camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/PUtility.h"
#include "engine/core/threads/PThreadPool.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/d3d11/PD3D11Context.h"
#include "engine/d3d11/PEffectAssembly.h"
#include "engine/d3d11/tests/ClusterPlatformData.h"
#include "engine/d3d11/tests/D3D11TestEnvironment.h"
#include "engine/d3d11/tests/RecordingRendererTest.h"
#include "engine/d3d11/tests/RedTestPass.h"
#include "engine/d3d11/tests/ResourceTestCalls.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/PContextSwitch.h"
#include "engine/rendering/PD3D11ContextLock.h"
#include "engine/rendering/PEffect.h"
#include "engine/rendering/PEffectVariant.h"
#include "engine/rendering/PMaterial.h"
#include "engine/rendering/PMaterialSelector.h"
#include "engine/rendering/PMeshInstance.h"
#include "engine/rendering/PRenderThread.h"
#include "engine/rendering/PRenderer.h"
#include "engine/rendering/PRendererForJobs.h"
#include "engine/rendering/PSamplerState.h"
#include "engine/rendering/PSceneRenderPass.h"
#include "engine/rendering/PSceneWideParameterSet.h"
#include "engine/rendering/PShader.h"
#include "engine/rendering/PShaderParameterCapture.h"
#include "engine/rendering/PShaderProgram.h"
#include "engine/rendering/PStructuredBuffer.h"
#include "engine/rendering/PTexture.h"
#include "engine/rendering/PTextureFormatBase.h"
#include "engine/rendering/tests/MaterialTestSupport.h"
#include "engine/rendering/tests/RenderClusterTestSupport.h"
#include "engine/scene/PCamera.h"
#include "engine/serialization/PStreamMemory.h"
#include "engine/serialization/PUtilitySerialization.h"
#include "engine/testsupport/ClusterBytes.h"
#include "engine/testsupport/MeshFixtures.h"

namespace Plinth::Testing {
namespace {

using namespace PRendering;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector4;

constexpr uint32_t kWidth = D3D11TestEnvironment::kWidth;
constexpr uint32_t kHeight = D3D11TestEnvironment::kHeight;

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

constexpr const char* kPixelSource = R"(
cbuffer Parameters : register(b0)
{
    float4 Colour;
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
    return Colour * Image.Sample(ImageSampler, input.uv);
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

// Programs have no default construction: each is built in a list of its own.
template <class Program>
Program* makeProgram(PCluster& cluster)
{
    PInstanceList* list = cluster.allocateInstanceList(1, getClassDescriptorFor<Program>(), 0);
    return list ? new (list->m_firstObject) Program(nullptr) : nullptr;
}

void compileAndReflect(const char* source, const char* profile, PArray<unsigned char, 1>& code,
                       PShaderReflection& reflection)
{
    ASSERT_EQ(compileProgram(source, profile, code), PE_OK);
    std::string error;
    ASSERT_EQ(reflectShader({code.getElements(), code.getCount()}, reflection, error), PE_OK) << error;
}

// The effect draws "Opaque" with one shader of one pass in the one context variant that the key of
// the low-resolution particle switch, off, selects; its blocks and locations are assembled from
// what the programs declare, as the media tools assemble them.
void describeEffect(PEffectVariant& variant, PShaderVertexProgram& vertexProgram,
                    PShaderFragmentProgram& fragmentProgram)
{
    PEffect& effect = *variant.m_effect;
    ASSERT_EQ(effect.m_contextSwitches.resize(1), PE_OK);
    effect.m_contextSwitches[0] = PContextSwitch::findContextSwitch("LOW_RES_PARTICLES");
    ASSERT_EQ(effect.m_contextVariantSwitches.resize(1), PE_OK);
    ASSERT_EQ(effect.m_contextVariantSwitches[0].m_packedSwitches.resize(1), PE_OK);
    effect.m_contextVariantSwitches[0].m_packedSwitches[0] = 0;

    ASSERT_EQ(variant.m_sceneRenderPasses.resize(1), PE_OK);
    PSceneRenderPass& opaque = variant.m_sceneRenderPasses[0];
    opaque.m_passType = PSceneRenderPassType::find("Opaque");
    ASSERT_EQ(opaque.m_shaders.resize(1), PE_OK);
    PShader& shader = opaque.m_shaders[0];
    ASSERT_EQ(shader.m_passes.resize(1), PE_OK);

    PShaderReflection vertex, fragment;
    compileAndReflect(kVertexSource, "vs_4_0", vertexProgram.m_compiledCode, vertex);
    compileAndReflect(kPixelSource, "ps_4_0", fragmentProgram.m_compiledCode, fragment);
    PEffectParameters parameters;
    std::string error;
    ASSERT_EQ(parameters.add(vertex, error), PE_OK) << error;
    ASSERT_EQ(parameters.add(fragment, error), PE_OK) << error;
    ASSERT_EQ(parameters.writeVariant(variant), PE_OK);
    ASSERT_EQ(parameters.writeShader(shader, vertex, error), PE_OK) << error;
    ASSERT_EQ(assembleShaderPass(variant, shader, shader.m_passes[0], vertexProgram, vertex, fragmentProgram, fragment),
              PE_OK);
}

class MeshInstanceDrawTest : public RecordingRendererTest {
protected:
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

    // The asset's cluster with its vertex and texture data.
    std::string writeAsset()
    {
        PCluster saved;
        PEffectVariant* variant = makeVariant(saved, {});
        auto* vertexProgram = makeProgram<PShaderVertexProgram>(saved);
        auto* fragmentProgram = makeProgram<PShaderFragmentProgram>(saved);
        describeEffect(*variant, *vertexProgram, *fragmentProgram);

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
        std::string bytes(1 << 20, '\0');
        PSerialization::PStreamWriterMemory stream(bytes.data(), uint32_t(bytes.size()));
        EXPECT_EQ(PSerialization::PBinary::writeCluster(saved, stream, {}, writer), PE_OK);
        bytes.resize(stream.getPosition());
        return bytes;
    }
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
    PCamera camera;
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

    for (uint32_t row = 0; row < kHeight; ++row) {
        for (uint32_t x = 0; x < kWidth; ++x) {
            std::array<uint8_t, 3> expected = {0, 0, 255};
            if (x >= 24 && x < 56 && row >= 24 && row < 40) {
                const uint8_t* texel = kTexels[row < 32 ? 1 : 0][x < 40 ? 0 : 1];
                expected = {uint8_t(texel[0] / 2), texel[1], texel[2]};
            }
            const uint8_t* pixel = &pixels[(row * kWidth + x) * 3];
            ASSERT_EQ((std::array<uint8_t, 3>{pixel[0], pixel[1], pixel[2]}), expected) << x << ", " << row;
        }
    }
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
}

// The model matrix of every draw the render thread executes, in execution order.
struct DrawLog {
    static inline const PShaderParameterDefinition* s_model = nullptr;
    static inline PRenderCommandHandler s_draw = nullptr;
    static inline std::vector<std::array<float, 16>> s_models;

    static void draw(PD3D11Context* context, PRenderCommand& command)
    {
        const PParameterBufferBase* block = command.m_draw.m_binding.m_parameters[PPassBinding::Instance];
        std::array<float, 16> model{};
        if (block)
            std::memcpy(model.data(), block->getShaderParameterData(*s_model), sizeof(model));
        s_models.push_back(model);
        s_draw(context, command);
    }
};

// Hands out the material once per segment: what the dispatcher measured is gone when a job draws.
class WithdrawingSelector : public PMaterialSelectorBase {
public:
    explicit WithdrawingSelector(PMaterial* material) : m_material(material) {}
    PMaterial* selectMaterial(const PGeometry::PMeshSegment&) const override
    {
        return m_calls.fetch_add(1) % 2 == 0 ? m_material : nullptr;
    }

private:
    PMaterial* m_material;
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
    std::vector<PWorldMatrix> worlds;
    worlds.reserve(kCount);
    std::vector<std::unique_ptr<PMeshInstance>> instances;
    std::vector<PMeshInstance*> list;
    for (uint32_t k = 0; k < kCount; ++k) {
        const float scale = 0.25f;
        worlds.emplace_back(Matrix4(Vector4(scale, 0, 0, 0), Vector4(0, scale, 0, 0), Vector4(0, 0, 1, 0),
                                    Vector4(-1.0f + 0.19f * float(k % 10), -1.0f + 0.19f * float(k / 10), 0, 1)));
        instances.push_back(std::make_unique<PMeshInstance>(*mesh));
        instances.back()->m_localToWorldMatrix = &worlds.back();
        list.push_back(instances.back().get());
    }
    PCamera camera;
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
    const WithdrawingSelector withdrawing(firstOf<PMaterial>(loaded));
    EXPECT_LT(run(true, false, &withdrawing, PE_INSUFFICIENT_INFORMATION).m_models.size(), kCount);

    PThreadPool::getGlobalThreadPool().terminate();
    PRenderThread::instance().setCommandTable(&getD3D11CommandTable());
}

} // namespace
} // namespace Plinth::Testing
