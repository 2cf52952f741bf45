// Particle emitters drawn on the shared device: particles written by hand into a record buffer
// and bound to an emitter instance, whose mesh instance the renderer draws through the dynamic-
// mesh path (the instance's render record when the draw is recorded, the emitter's segment update
// on the render thread), then read back from the 64 x 64 back buffer. Quads come from the
// generators; an emitter of instance transforms draws a loaded mesh once per particle.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/core/PUtility.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/d3d11/testsupport/ClusterPlatformData.h"
#include "engine/d3d11/testsupport/CompiledEffects.h"
#include "engine/d3d11/testsupport/RecordingRendererTest.h"
#include "engine/geometry/PMesh.h"
#include "engine/geometry/PMeshSegment.h"
#include "engine/geometry/PVertexSemanticBindings.h"
#include "engine/particles/PParticleTypeRegistry.h"
#include "engine/particles/model/PEmitter.h"
#include "engine/particles/model/PEmitterInstance.h"
#include "engine/particles/model/PParticleElementConfigs.h"
#include "engine/rendering/effects/PEffectVariant.h"
#include "engine/rendering/effects/PSceneRenderPass.h"
#include "engine/rendering/effects/PSceneRenderPassType.h"
#include "engine/rendering/effects/PShader.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/materials/PSceneWideParameterSet.h"
#include "engine/rendering/renderer/PViewRecord.h"
#include "engine/scene/PWorldUpAxis.h"
#include "engine/serialization/PUtilitySerialization.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/ClusterBytes.h"
#include "engine/testsupport/MeshFixtures.h"
#include "engine/testsupport/RenderClusterTestSupport.h"

namespace Plinth::Testing {
namespace {

using namespace PRendering;
using PParticle::PEmitter;
using PParticle::PEmitterInstance;
using PParticle::PParticleElement;
using PParticle::PParticleGeomGenType;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;

constexpr uint32_t kWidth = D3D11TestEnvironment::kWidth;
constexpr uint32_t kHeight = D3D11TestEnvironment::kHeight;

constexpr const char* kColourVertexSource = R"(
cbuffer Parameters : register(b0)
{
    float4x4 ViewProj;
    float4x4 Model;
};
struct Output
{
    float4 position : SV_Position;
    float4 colour : COLOR0;
};
Output main(float3 position : POSITION, float4 colour : COLOR)
{
    Output output;
    output.position = mul(ViewProj, mul(Model, float4(position, 1.0)));
    output.colour = colour;
    return output;
}
)";
constexpr const char* kColourPixelSource = R"(
float4 main(float4 position : SV_Position, float4 colour : COLOR0) : SV_Target
{
    return colour;
}
)";

// The texture coordinates as red and green: they show which way up a quad lies.
constexpr const char* kCoordinatesVertexSource = R"(
cbuffer Parameters : register(b0)
{
    float4x4 ViewProj;
    float4x4 Model;
};
struct Output
{
    float4 position : SV_Position;
    float2 st : TEXCOORD0;
};
Output main(float3 position : POSITION, float2 st : TEXCOORD0)
{
    Output output;
    output.position = mul(ViewProj, mul(Model, float4(position, 1.0)));
    output.st = st;
    return output;
}
)";
constexpr const char* kCoordinatesPixelSource = R"(
float4 main(float4 position : SV_Position, float2 st : TEXCOORD0) : SV_Target
{
    return float4(st, 0.0, 1.0);
}
)";

// Each vertex of the mesh placed by its instance's three rows.
constexpr const char* kInstancedVertexSource = R"(
cbuffer Parameters : register(b0)
{
    float4x4 ViewProj;
    float4x4 Model;
};
float4 main(float3 position : POSITION, float4 row0 : InstanceTransform0, float4 row1 : InstanceTransform1,
            float4 row2 : InstanceTransform2) : SV_Position
{
    const float4 p = float4(position, 1.0);
    const float3 placed = float3(dot(row0, p), dot(row1, p), dot(row2, p));
    return mul(ViewProj, mul(Model, float4(placed, 1.0)));
}
)";
constexpr const char* kYellowPixelSource = R"(
float4 main(float4 position : SV_Position) : SV_Target
{
    return float4(1.0, 1.0, 0.0, 1.0);
}
)";

// A camera's world matrix from its right, up and backward axes, at the origin.
Matrix4 cameraLooking(const Vector3& right, const Vector3& up, const Vector3& backward)
{
    return Matrix4(Vector4(right, 0), Vector4(up, 0), Vector4(backward, 0), Vector4(0, 0, 0, 1));
}

// A particle: where it is, its colour and its orientation (a quaternion).
struct Particle {
    Vector3 m_position;
    std::array<float, 4> m_colour;
    std::array<float, 4> m_orientation = {0, 0, 0, 1};
};

class ParticleDrawTest : public RecordingRendererTest {
protected:
    static void SetUpTestSuite() { PParticle::initializeParticleTypes(); }
    static void TearDownTestSuite() { PParticle::terminateParticleTypes(); }

    void SetUp() override
    {
        ASSERT_EQ(PSerialization::PUtilitySerialization::instance().initialize(), PE_OK);
        ASSERT_EQ(PUtility::find("Geometry")->initialize(), PE_OK);
        RecordingRendererTest::SetUp();
    }

    void TearDown() override
    {
        setWorldZUp(false);
        RecordingRendererTest::TearDown();
        PUtility::find("Geometry")->terminate();
        PSerialization::PUtilitySerialization::instance().terminate();
    }

    // An emitter of the named generators, and an instance attached with one transparent pass of
    // the programs (alpha-blended without depth when `blended`): drawing the emitter's own mesh,
    // or `instanced` once per particle, placed at the origin.
    void makeEmitter(std::initializer_list<const char*> generators, const char* vertexSource,
                     const char* pixelSource, bool blended, PGeometry::PMesh* instanced = nullptr)
    {
        std::vector<const PParticleGeomGenType*> geomGens;
        for (const char* name : generators)
            geomGens.push_back(PNamedSemantic<PParticleGeomGenType>::findByName(name));
        CapturingSink sink;
        ASSERT_EQ(m_emitter.initialize(nullptr, 8, {}, {}, geomGens), PE_OK);
        std::string error;
        PResult result = PE_OK;
        PMaterial* material = createEffectMaterial(m_cluster, {{"Transparent", vertexSource, pixelSource}}, error, result);
        ASSERT_NE(material, nullptr) << error;
        if (blended) {
            for (uint32_t k = 0; k < material->m_effectVariant->m_sceneRenderPasses[0].m_shaders.getCount(); ++k) {
                PShaderPassStateD3D11& state = material->m_effectVariant->m_sceneRenderPasses[0].m_shaders[k].m_passes[0].m_state;
                // Source alpha over the inverse, as the particle effect's alpha-blended technique.
                state.m_blendDesc.RenderTarget[0] = {1, 5, 6, 1, 2, 1, 1, 0x0f};
                state.m_depthDesc.DepthEnable = 0;
            }
        }
        m_instance = std::make_unique<PEmitterInstance>(m_emitter);
        if (instanced) {
            ASSERT_EQ(instanced->m_defaultMaterials.m_materials.resize(1), PE_OK);
            ASSERT_EQ(instanced->m_defaultMaterials.setMaterial(0, material), PE_OK);
            ASSERT_EQ(m_instance->attachMeshInstance(nullptr, *instanced, Matrix4::identity(), nullptr), PE_OK);
        } else {
            ASSERT_EQ(m_instance->attachMeshInstance(nullptr, material, Matrix4::identity(), nullptr), PE_OK);
        }

        for (uint32_t i = 0; i < m_emitter.m_elements.getCount(); ++i) {
            PParticle::PParticleElementConfig config;
            config.m_type = m_emitter.m_elements[i];
            ASSERT_EQ(m_layout.m_configs.append(config), PE_OK);
        }
        ASSERT_EQ(m_layout.computeLayout(), PE_OK);
    }

    // The particles as records of the emitter's layout, bound to the instance.
    void bindParticles(const std::vector<Particle>& particles)
    {
        uint32_t colourOffset = 0, orientationOffset = 0;
        const bool coloured =
            m_layout.findOffset(&PParticle::getParticleElementType(PParticleElement::Color), colourOffset) == PE_OK;
        const bool oriented = m_layout.findOffset(&PParticle::getParticleElementType(PParticleElement::Orientation3D),
                                                  orientationOffset) == PE_OK;
        m_records.assign(m_layout.m_stride * particles.size(), 0);
        for (uint32_t i = 0; i < particles.size(); ++i) {
            uint8_t* record = m_records.data() + m_layout.m_stride * i;
            m_layout.initialiseRecord(record);
            std::memcpy(record, particles[i].m_position.m_elements, 3 * sizeof(float));
            if (coloured)
                std::memcpy(record + colourOffset, particles[i].m_colour.data(), sizeof(particles[i].m_colour));
            if (oriented)
                std::memcpy(record + orientationOffset, particles[i].m_orientation.data(),
                            sizeof(particles[i].m_orientation));
        }
        m_instance->m_particleData = m_records.data();
        m_instance->m_particleStride = m_layout.m_stride;
        m_instance->m_elementConfigs = &m_layout;
        m_instance->m_particleCount = uint32_t(particles.size());
    }

    // One frame of the instance seen by a camera with that world matrix, whose projection keeps
    // a quarter of the view's x and y (a unit is 8 pixels) and a hundredth of its depth.
    std::vector<uint8_t> drawThrough(const Matrix4& cameraWorld)
    {
        const Matrix4 projection(Vector4(0.25f, 0, 0, 0), Vector4(0, 0.25f, 0, 0), Vector4(0, 0, -0.01f, 0),
                                 Vector4(0, 0, 0, 1));
        PViewRecord camera;
        camera.m_worldMatrix = PMatrix4x3(cameraWorld);
        camera.m_hasWorldMatrix = true;
        camera.m_viewMatrix = PMatrix4x3(inverse(cameraWorld));
        camera.m_projectionMatrix = projection;
        camera.m_viewProjectionMatrix = projection * inverse(cameraWorld);
        m_renderer.setCamera(camera);
        m_renderer.setSceneWideSource(&getSceneWideParameterSet());
        m_renderer.setCurrentPassType(PSceneRenderPassType::find("Transparent"));
        PMeshInstance* list[] = {&m_instance->m_meshInstance};
        return drawFrame([&] { EXPECT_EQ(m_renderer.renderMeshInstances(list, list + 1, nullptr, 0, nullptr), PE_OK); });
    }

    PCluster m_cluster;
    PEmitter m_emitter;
    std::unique_ptr<PEmitterInstance> m_instance;
    PParticle::PParticleElementConfigs m_layout;
    std::vector<uint8_t> m_records;
};

// The red, green and blue bytes at column x, row y counted from the top.
std::array<int, 3> pixelAt(const std::vector<uint8_t>& pixels, uint32_t x, uint32_t y)
{
    const uint8_t* pixel = &pixels[((kHeight - 1 - y) * kWidth + x) * 3];
    return {pixel[0], pixel[1], pixel[2]};
}

void expectNear(const std::array<int, 3>& actual, const std::array<int, 3>& expected, const char* what)
{
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(actual[size_t(c)], expected[size_t(c)], 2) << what << " channel " << c;
}

TEST_F(ParticleDrawTest, TheSortedAlphaBlendedDrawShowsTheNearestParticleOnTop)
{
    makeEmitter({"GenerateCameraAlignedQuads", "GenerateColor"}, kColourVertexSource, kColourPixelSource, true);
    ASSERT_FALSE(HasFatalFailure());
    // Stored nearest first, the farthest in the middle: 2-unit quads 5, 20 and 10 units away,
    // all over the centre of the target.
    const float alpha = 0.75f;
    bindParticles({{Vector3(-0.6f, 0, -5), {1, 0, 0, alpha}},
                   {Vector3(0.6f, 0, -20), {1, 1, 1, alpha}},
                   {Vector3(0, 0, -10), {0, 1, 0, alpha}}});
    const Matrix4 camera = Matrix4::identity();

    // Over the blue clear colour: the white one, the green one, then the red one.
    auto over = [alpha](const std::array<float, 3>& under, const std::array<float, 4>& colour) {
        std::array<float, 3> out;
        for (int c = 0; c < 3; ++c)
            out[size_t(c)] = alpha * colour[size_t(c)] + (1 - alpha) * under[size_t(c)];
        return out;
    };
    auto bytes = [](const std::array<float, 3>& colour) {
        return std::array<int, 3>{int(colour[0] * 255 + 0.5f), int(colour[1] * 255 + 0.5f), int(colour[2] * 255 + 0.5f)};
    };
    const std::array<float, 3> clear = {0, 0, 1};
    const std::array<float, 4> red = {1, 0, 0}, white = {1, 1, 1}, green = {0, 1, 0};
    const struct Case {
        bool sort;
        std::array<int, 3> centre;
    } cases[] = {
        {true, bytes(over(over(over(clear, white), green), red))},
        // Storage order leaves the middle one on top.
        {false, bytes(over(over(over(clear, red), white), green))},
    };
    for (const Case& c : cases) {
        m_emitter.m_sortParticles = c.sort;
        const std::vector<uint8_t> pixels = drawThrough(camera);
        expectNear(pixelAt(pixels, 32, 32), c.centre, c.sort ? "sorted" : "unsorted");
        // Only the nearest covers the left edge of the group, only the farthest its right.
        expectNear(pixelAt(pixels, 20, 32), bytes(over(clear, red)), "left");
        expectNear(pixelAt(pixels, 44, 32), bytes(over(clear, white)), "right");
        expectNear(pixelAt(pixels, 32, 5), bytes(clear), "above");
    }
    EXPECT_EQ(m_instance->m_inFlightCount, 0);
    EXPECT_EQ(m_emitter.m_inFlightCount, 0);
}

TEST_F(ParticleDrawTest, CamerasLookingAlongTheGroundDrawUprightQuadsInAZUpWorld)
{
    setWorldZUp(true);
    makeEmitter({"GenerateCameraAlignedQuads", "GenerateFullTexCoords"}, kCoordinatesVertexSource,
                kCoordinatesPixelSource, false);
    ASSERT_FALSE(HasFatalFailure());
    const Vector3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    // Each camera sees its particle 10 units ahead, one unit right and one up: a 2-unit quad
    // over columns 32 to 47 and rows 16 to 31 from the top.
    const Matrix4 turned = Matrix4::rotationZ(std::numbers::pi_v<float> / 2).setTranslation(Vector3(3, 4, 0));
    const struct Case {
        const char* what;
        Matrix4 camera;
        Matrix4 placement;
        Vector3 particle;
    } cases[] = {
        {"along +y", cameraLooking(x, z, -y), Matrix4::identity(), Vector3(1, 10, 1)},
        {"along -y", cameraLooking(-x, z, y), Matrix4::identity(), Vector3(-1, -10, 1)},
        {"along +x", cameraLooking(-y, z, -x), Matrix4::identity(), Vector3(10, -1, 1)},
        // Local particles of an instance turned a quarter about up, at (1, 10, 1) in the world.
        {"along +y, turned instance", cameraLooking(x, z, -y), turned, Vector3(6, 2, 1)},
    };
    for (const Case& c : cases) {
        m_instance->getLocalToWorldMatrix()->setMatrix(c.placement);
        bindParticles({{c.particle, {}}});
        const std::vector<uint8_t> pixels = drawThrough(c.camera);
        // The quad's top right corner has coordinates (0, 0), its bottom left (1, 1).
        for (uint32_t row = 0; row < kHeight; ++row) {
            for (uint32_t column = 0; column < kWidth; ++column) {
                std::array<int, 3> expected = {0, 0, 255};
                if (column >= 32 && column < 48 && row >= 16 && row < 32) {
                    const float u = (48.0f - (float(column) + 0.5f)) / 16.0f;
                    const float v = (float(row) + 0.5f - 16.0f) / 16.0f;
                    expected = {int(u * 255 + 0.5f), int(v * 255 + 0.5f), 0};
                }
                const std::array<int, 3> actual = pixelAt(pixels, column, row);
                bool near = true;
                for (int k = 0; k < 3; ++k)
                    near = near && std::abs(actual[size_t(k)] - expected[size_t(k)]) <= 2;
                ASSERT_TRUE(near) << c.what << " at " << column << ", " << row << ": " << actual[0] << " "
                                  << actual[1] << " " << actual[2];
            }
        }
    }
}

// A rectangle one unit wide and half a unit high about its centre, as a loaded mesh whose
// vertices live on the device.
std::string rectangleMesh()
{
    PCluster saved;
    auto* mesh = make<PGeometry::PMesh>(saved);
    EXPECT_EQ(mesh->m_meshSegments.resize(1), PE_OK);
    PGeometry::PMeshSegment& segment = mesh->m_meshSegments[0];
    segment.m_primitiveType = PGeometry::PE_PRIMITIVE_TRIANGLELIST;
    EXPECT_EQ(segment.m_vertexData.resize(1), PE_OK);
    PGeometry::Testing::fillBlock(segment.m_vertexData[0], 12, 6, {{"Vertex", 0, 2}});
    const float corners[6][3] = {{-0.5f, -0.25f, 0}, {0.5f, -0.25f, 0}, {0.5f, 0.25f, 0},
                                 {-0.5f, -0.25f, 0}, {0.5f, 0.25f, 0},  {-0.5f, 0.25f, 0}};
    PlatformDataWriter writer("", std::string(reinterpret_cast<const char*>(corners), sizeof(corners)), "", 0);
    return saveToBytes(saved, writer);
}

TEST_F(ParticleDrawTest, AnEmitterOfInstanceTransformsDrawsItsMeshOncePerParticle)
{
    const char* rows[] = {"InstanceTransform0", "InstanceTransform1", "InstanceTransform2"};
    PUserSemanticBinding bindings[] = {{rows[0], PGeometry::PRenderDataType::findStaticType(rows[0])},
                                       {rows[1], PGeometry::PRenderDataType::findStaticType(rows[1])},
                                       {rows[2], PGeometry::PRenderDataType::findStaticType(rows[2])}};
    PCluster loaded;
    ASSERT_EQ(loadCluster(rectangleMesh(), loaded), PE_OK);
    PGeometry::PMesh* mesh = firstOf<PGeometry::PMesh>(loaded);
    ASSERT_NE(mesh, nullptr);
    makeEmitter({"GenerateInstanceTransforms"}, kInstancedVertexSource, kYellowPixelSource, false, mesh);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(m_emitter.requiresMesh());
    // One as the mesh lies, one turned a quarter about the view axis: standing, half as wide.
    const float half = std::sqrt(0.5f);
    bindParticles({{Vector3(-2, 0, -10), {}}, {Vector3(2, 1, -10), {}, {0, 0, half, half}}});
    const std::vector<uint8_t> pixels = drawThrough(Matrix4::identity());

    struct Rectangle {
        uint32_t left, right, top, bottom;
    };
    const Rectangle covered[] = {{12, 20, 30, 34}, {46, 50, 20, 28}};
    for (uint32_t row = 0; row < kHeight; ++row) {
        for (uint32_t column = 0; column < kWidth; ++column) {
            bool inside = false;
            for (const Rectangle& r : covered)
                inside = inside || (column >= r.left && column < r.right && row >= r.top && row < r.bottom);
            const std::array<int, 3> expected = inside ? std::array<int, 3>{255, 255, 0} : std::array<int, 3>{0, 0, 255};
            ASSERT_EQ(pixelAt(pixels, column, row), expected) << column << ", " << row;
        }
    }
    EXPECT_EQ(m_instance->m_inFlightCount, 0);
}

} // namespace
} // namespace Plinth::Testing
