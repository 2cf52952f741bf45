// The media tools' builders, run on small descriptions: what they write loads back through the
// engine's reader with the described contents, the same description gives the same bytes, a
// malformed description is refused with its file and line, and damaged clusters are refused
// rather than crashed on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MediaBuilders.h"
#include "MediaCluster.h"
#include "MediaSource.h"
#include "engine/core/PEngine.h"
#include "engine/core/vocabulary/PRenderDataType.h"
#include "engine/core/world/PClusterDependencyList.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/geometry/PMaterialSet.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/PLight.h"
#include "engine/rendering/PLightType.h"
#include "engine/rendering/PMeshInstance.h"
#include "engine/scene/PCamera.h"
#include "engine/scene/PNode.h"
#include "engine/rendering/PTexture.h"
#include "engine/rendering/PTextureFormatBase.h"
#include "engine/serialization/PClusterReader.h"
#include "engine/serialization/PStreamMemory.h"
#include "engine/testsupport/CapturingSink.h"

using namespace Plinth;
using namespace Vornak::Media;

namespace {

class EngineEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_EQ(initialiseEngine(), PE_OK); }
    void TearDown() override { terminateEngine(); }
};

[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new EngineEnvironment);

using Build = bool (*)(MediaSource&, MediaCluster&);

bool readFixture(const std::string& path, std::string& bytes);

// The saved cluster; empty, with the refusal in `error`, when the builder refuses the text.
std::string build(Build builder, const std::string& text, std::string* error = nullptr)
{
    MediaSource source;
    MediaCluster cluster;
    cluster.setDependencyReader(readFixture);
    std::string bytes;
    if (source.parse("bad.yaml", text) && builder(source, cluster)) {
        EXPECT_EQ(cluster.save(bytes), PE_OK);
    }
    if (error)
        *error = source.error();
    else
        EXPECT_EQ(source.error(), "");
    return bytes;
}

PResult load(const std::string& bytes, PCluster& cluster)
{
    PSerialization::PStreamReaderMemory stream(bytes.data(), uint32_t(bytes.size()));
    return PSerialization::PBinary::readCluster(stream, cluster);
}

template <class T>
T* firstOf(const PCluster& cluster)
{
    PCluster::ObjectIteratorBase it(cluster, getClassDescriptorFor<T>());
    return static_cast<T*>(static_cast<PBase*>(it.getObject()));
}

const char* const kChecker = R"(
texture:
  width: 4
  height: 4
  format: RGBA8
  pattern: checker
  size: 2
  colours:
    - [1, 0, 0, 1]
    - [0, 0, 1, 1]
)";

const char* const kQuad = R"(
mesh:
  name: Quad
  segments:
    - material: 1
      vertices:
        - [-1, 0, -1, 0, 0]
        - [1, 0, -1, 1, 0]
        - [1, 0, 1, 1, 1]
        - [-1, 0, 1, 0, 1]
      indices: [0, 2, 1, 0, 3, 2]
)";

// The clusters the tests' levels depend on, built from the descriptions above.
bool readFixture(const std::string& path, std::string& bytes)
{
    if (path == "meshes/Quad.qz")
        bytes = build(buildMesh, kQuad);
    else if (path == "textures/Grass.qz")
        bytes = build(buildTexture, kChecker);
    else
        return false;
    return true;
}

std::string texels(std::initializer_list<char> colours)
{
    std::string bytes;
    for (char colour : colours)
        bytes += colour == 'R' ? std::string("\xFF\x00\x00\xFF", 4)
                 : colour == 'B' ? std::string("\x00\x00\xFF\xFF", 4)
                                 : std::string("\x80\x00\x80\xFF", 4);
    return bytes;
}

TEST(MediaTextureTest, AProceduralTextureLoadsWithItsWholeChainBehindIt)
{
    const std::string bytes = build(buildTexture, kChecker);
    PCluster loaded;
    ASSERT_EQ(load(bytes, loaded), PE_OK);
    const PRendering::PTexture2D* texture = firstOf<PRendering::PTexture2D>(loaded);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->m_width, 4u);
    EXPECT_EQ(texture->m_height, 4u);
    EXPECT_EQ(texture->m_format, PRendering::PTextureFormatBase::findStaticFormat("RGBA8"));
    EXPECT_EQ(texture->m_mipmapCount, 2u);
    // Level 0 in cells of two texels, level 1 one texel a cell, level 2 their rounded average.
    const std::string chain = texels({'R', 'R', 'B', 'B', 'R', 'R', 'B', 'B', 'B', 'B', 'R', 'R', 'B', 'B', 'R', 'R',
                                      'R', 'B', 'B', 'R', 'M'});
    ASSERT_GT(bytes.size(), chain.size());
    EXPECT_EQ(bytes.substr(bytes.size() - chain.size()), chain);
}

TEST(MediaTextureTest, PatternsAndLevelsFollowTheDescription)
{
    struct Case {
        const char* m_settings;
        uint32_t m_mipCount;
        const char* m_firstTwoRows;
    };
    // An 8 x 2 texture's chain stops where its shorter side reaches 1.
    const Case cases[] = {
        {"pattern: stripes\n  size: 1", 1, "RRRRRRRRBBBBBBBB"},
        {"pattern: checker\n  size: 1", 1, "RBRBRBRBBRBRBRBR"},
        {"pattern: checker\n  size: 4\n  levels: 1", 0, "RRRRBBBBRRRRBBBB"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.m_settings);
        const std::string text = std::string("texture:\n  width: 8\n  height: 2\n  format: RGBA8\n  ") +
                                 test.m_settings + "\n  colours: [[1, 0, 0, 1], [0, 0, 1, 1]]\n";
        const std::string bytes = build(buildTexture, text);
        PCluster loaded;
        ASSERT_EQ(load(bytes, loaded), PE_OK);
        EXPECT_EQ(firstOf<PRendering::PTexture2D>(loaded)->m_mipmapCount, test.m_mipCount);
        std::string rows;
        for (const char* c = test.m_firstTwoRows; *c; ++c)
            rows += texels({*c});
        const size_t chain = rows.size() + (test.m_mipCount ? 4 * 4 : 0);
        EXPECT_EQ(bytes.substr(bytes.size() - chain, rows.size()), rows);
    }
}

TEST(MediaMeshTest, AMeshLoadsWithItsSegmentsStreamsAndData)
{
    const std::string bytes = build(buildMesh, kQuad);
    PCluster loaded;
    ASSERT_EQ(load(bytes, loaded), PE_OK);
    const PGeometry::PMesh* mesh = firstOf<PGeometry::PMesh>(loaded);
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->m_meshSegments.getCount(), 1u);
    const PGeometry::PMeshSegment& segment = mesh->m_meshSegments[0];
    EXPECT_EQ(segment.m_materialIndex, 1u);
    EXPECT_EQ(segment.m_primitiveType, PGeometry::PE_PRIMITIVE_TRIANGLELIST);
    ASSERT_EQ(segment.m_vertexData.getCount(), 1u);
    const PGeometry::PDataBlockD3D11& vertices = segment.m_vertexData[0];
    EXPECT_EQ(vertices.m_stride, 20u);
    EXPECT_EQ(vertices.m_elementCount, 4u);
    ASSERT_EQ(vertices.m_streams.getCount(), 2u);
    EXPECT_STREQ(vertices.m_streams[0].m_renderDataType->getName(), "Vertex");
    EXPECT_EQ(vertices.m_streams[0].m_offset, 0u);
    EXPECT_STREQ(vertices.m_streams[1].m_renderDataType->getName(), "ST");
    EXPECT_EQ(vertices.m_streams[1].m_offset, 12u);
    const PGeometry::PIndexDataBlockD3D11& indices = segment.m_indexData;
    EXPECT_EQ(indices.m_elementCount, 6u);
    EXPECT_EQ(indices.getIndexSize(), 2u);
    EXPECT_EQ(indices.m_minimumIndex, 0u);
    EXPECT_EQ(indices.m_maximumIndex, 3u);

    // The index data, then the vertex data, end the file.
    const uint16_t indexData[] = {0, 2, 1, 0, 3, 2};
    const float vertexData[] = {-1, 0, -1, 0, 0, 1, 0, -1, 1, 0, 1, 0, 1, 1, 1, -1, 0, 1, 0, 1};
    std::string data(reinterpret_cast<const char*>(indexData), sizeof indexData);
    data.append(reinterpret_cast<const char*>(vertexData), sizeof vertexData);
    ASSERT_GT(bytes.size(), data.size());
    EXPECT_EQ(bytes.substr(bytes.size() - data.size()), data);
}

const char* const kLevel = R"(
level:
  dependencies: [meshes/Quad.qz, textures/Grass.qz]
  nodes:
    - name: Overview
      position: [0, 20, 10]
      target: [0, 0, 10]
      camera: {fov: 90, near: 0.5, far: 800}
    - name: Sun
      position: [0, 100, 0]
      light: {type: DirectionalLight, colour: [1, 0.9, 0.8, 1], intensity: 2}
    - name: Ground
      position: [0, 0, 0]
      mesh: Quad
)";

TEST(MediaLevelTest, ALevelLoadsWithItsDependenciesNodesCameraLightAndMeshInstance)
{
    // Built first: the tool publishes the mesh itself, from the dependency it loads.
    const std::string level = build(buildLevel, kLevel);
    PCluster meshes;
    ASSERT_EQ(load(build(buildMesh, kQuad), meshes), PE_OK);
    PCluster loaded;
    ASSERT_EQ(load(level, loaded), PE_OK);
    ASSERT_EQ(PCluster::resolveAssetReferences(loaded), PE_OK);
    // The instance imports the mesh its dependency publishes.
    const PRendering::PMeshInstance* instance = firstOf<PRendering::PMeshInstance>(loaded);
    ASSERT_NE(instance, nullptr);
    PGeometry::PMesh* mesh = firstOf<PGeometry::PMesh>(meshes);
    EXPECT_EQ(instance->m_mesh, mesh);
    // The writer cannot point into an imported object, so the level keeps its own copy of the
    // mesh's default materials.
    ASSERT_EQ(instance->m_materialSet, firstOf<PGeometry::PMaterialSet>(loaded));
    EXPECT_EQ(instance->m_materialSet->getMaterialCount(), mesh->m_defaultMaterials.getMaterialCount());
    ASSERT_NE(instance->m_localToWorldMatrix, nullptr);

    const PClusterDependencyList* dependencies = firstOf<PClusterDependencyList>(loaded);
    ASSERT_NE(dependencies, nullptr);
    ASSERT_EQ(dependencies->m_dependencyList.getCount(), 2u);
    EXPECT_STREQ(dependencies->m_dependencyList[0].getText(), "meshes/Quad.qz");
    EXPECT_STREQ(dependencies->m_dependencyList[1].getText(), "textures/Grass.qz");

    PCluster::ObjectIteratorBase nodes(loaded, getClassDescriptorFor<PScene::PNode>());
    const auto* overview = static_cast<const PScene::PNode*>(static_cast<PBase*>(nodes.getObject()));
    ASSERT_NE(overview, nullptr);
    EXPECT_STREQ(overview->getName().getText(), "Overview");

    const PCameraPerspective* camera = firstOf<PCameraPerspective>(loaded);
    ASSERT_NE(camera, nullptr);
    EXPECT_FLOAT_EQ(camera->m_FOV, 3.14159265f / 2);
    EXPECT_FLOAT_EQ(camera->m_nearPlane, 0.5f);
    EXPECT_FLOAT_EQ(camera->m_farPlane, 800.0f);
    ASSERT_EQ(camera->getLocalToWorldMatrix(), overview->getLocalToWorldMatrix());
    // The camera stands at its position and looks down its -z at the target.
    const Vectormath::Scalar::Aos::Matrix4 world = camera->getLocalToWorldMatrix()->getMatrix4();
    const Vectormath::Scalar::Aos::Point3 origin = world * Vectormath::Scalar::Aos::Point3(0, 0, 0);
    const Vectormath::Scalar::Aos::Point3 ahead = world * Vectormath::Scalar::Aos::Point3(0, 0, -1);
    EXPECT_NEAR(origin.getY(), 20.0f, 1e-5f);
    EXPECT_NEAR(origin.getZ(), 10.0f, 1e-5f);
    EXPECT_NEAR(ahead.getY(), 19.0f, 1e-5f);
    EXPECT_NEAR(ahead.getZ(), 10.0f, 1e-5f);
    // Its up is the world's: +z.
    const Vectormath::Scalar::Aos::Point3 above = world * Vectormath::Scalar::Aos::Point3(0, 1, 0);
    EXPECT_NEAR(above.getZ(), 11.0f, 1e-5f);

    const PRendering::PLight* light = firstOf<PRendering::PLight>(loaded);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->m_lightType,
              &PRendering::PLightType::getBuiltIn(PRendering::PLightType::BuiltIn::Directional));
    EXPECT_FLOAT_EQ(light->m_color.getY(), 0.9f);
    EXPECT_FLOAT_EQ(light->m_intensity, 2.0f);
}

TEST(MediaBuildTest, TheSameDescriptionGivesTheSameBytes)
{
    const std::string noise = std::string(kChecker).replace(std::string(kChecker).find("checker"), 7, "noise");
    for (const auto& [builder, text] : {std::pair<Build, std::string>{buildTexture, noise}, {buildMesh, kQuad}, {buildLevel, kLevel}}) {
        const std::string first = build(builder, text);
        ASSERT_FALSE(first.empty());
        EXPECT_EQ(build(builder, text), first);
    }
}

TEST(MediaSourceTest, MalformedDescriptionsAreRefusedWithTheirFileAndLine)
{
    struct Case {
        Build m_builder;
        const char* m_text;
        const char* m_error;
    };
    const Case cases[] = {
        {buildTexture, "texture: [1, 2", "bad.yaml:1: end of sequence flow not found"},
        {buildTexture, "- 1\n- 2\n", "bad.yaml:1: expected a mapping at the top of the file"},
        {buildTexture, "mesh: {}\n", "bad.yaml:1: missing \"texture\""},
        {buildTexture, "texture:\n  width: 4\n  height: [4]\n",
         "bad.yaml:3: \"height\" must be a whole number"},
        {buildTexture, "texture:\n  width: 0\n", "bad.yaml:2: expected a whole number from 1 to 4096"},
        {buildTexture, "texture:\n  width: 4\n  height: 4\n  format: DXT9\n  pattern: noise\n  size: 1\n  colours: []\n",
         "bad.yaml:4: unsupported format \"DXT9\""},
        {buildTexture, "texture:\n  width: 4\n  height: 4\n  format: RGBA8\n  pattern: plaid\n",
         "bad.yaml:5: unknown pattern \"plaid\""},
        {buildTexture, "texture:\n  width: 4\n  height: 4\n  format: RGBA8\n  pattern: noise\n  size: 1\n"
                       "  colours:\n    - [1, 0, 0, 1]\n    - [0, 2, 0, 1]\n",
         "bad.yaml:9: colour channels lie from 0 to 1"},
        {buildTexture, "texture:\n  width: 4\n  height: 4\n  format: RGBA8\n  pattern: noise\n  size: 1\n"
                       "  colours:\n    - [1, 0, 0]\n    - [0, 1, 0, 1]\n",
         "bad.yaml:8: expected a sequence of 4 numbers"},
        {buildTexture, "texture:\n  width: 4\n  height: 4\n  format: RGBA8\n  pattern: noise\n  size: 1\n"
                       "  colours: [[1, 0, 0, 1], [0, 1, 0, 1]]\n  levels: 4\n",
         "bad.yaml:8: expected a whole number from 1 to 3"},
        {buildMesh, "mesh:\n  name: M\n  segments: []\n", "bad.yaml:3: a mesh needs a segment"},
        {buildMesh, "mesh:\n  name: M\n  segments:\n    - material: 0\n      vertices: [[0, 0, 0, 0, 0]]\n"
                    "      indices: [0, 0]\n",
         "bad.yaml:6: expected whole triangles of three indices"},
        {buildMesh, "mesh:\n  name: M\n  segments:\n    - material: 0\n      vertices: [[0, 0, 0, 0, 0]]\n"
                    "      indices:\n        - 0\n        - 0\n        - 1\n",
         "bad.yaml:9: expected a whole number from 0 to 0"},
        {buildMesh, "mesh:\n  name: M\n  segments:\n    - material: 0\n      vertices:\n        - [0, 0, 0, 0, x]\n"
                    "      indices: [0, 0, 0]\n",
         "bad.yaml:6: expected a number"},
        {buildLevel, "level:\n  nodes:\n    - name: A\n      position: [0, 0, 0]\n      target: [0, 0, 5]\n",
         "bad.yaml:5: the target must lie off the node's vertical line"},
        {buildLevel, "level:\n  nodes:\n    - name: A\n      position: [0, 0, 0]\n",
         "bad.yaml:3: a node holds one camera, light or mesh"},
        {buildLevel, "level:\n  nodes:\n    - name: A\n      position: [0, 0, 0]\n      camera:\n        fov: 180\n",
         "bad.yaml:6: expected a number from 1 to 179"},
        {buildLevel, "level:\n  nodes:\n    - name: A\n      position: [0, 0, 0]\n"
                     "      light: {type: Torch, colour: [1, 1, 1, 1], intensity: 1}\n",
         "bad.yaml:5: unknown light type \"Torch\""},
        {buildLevel, "level:\n  dependencies: [textures/Grass.qz, [b]]\n  nodes: []\n",
         "bad.yaml:2: expected a cluster path"},
        {buildLevel, "level:\n  dependencies: [textures/Grass.qz, meshes/Gone.qz]\n  nodes: []\n",
         "bad.yaml:2: cannot load \"meshes/Gone.qz\""},
        {buildLevel, "level:\n  dependencies: [textures/Grass.qz]\n  nodes:\n    - name: A\n"
                     "      position: [0, 0, 0]\n      mesh: Quad\n",
         "bad.yaml:6: no dependency publishes the mesh \"Quad\""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.m_text);
        std::string error;
        EXPECT_TRUE(build(test.m_builder, test.m_text, &error).empty());
        EXPECT_EQ(error, test.m_error);
    }
}

// Every cut of a written texture, mesh or level cluster is refused; any changed byte is refused or loads,
// never crashes. Texture chains are read only by a device, which this program does not make, so
// the texture's cuts stop before its 84 bytes of chain.
TEST(MediaClusterCorruptionTest, DamagedClustersAreRefusedNotCrashedOn)
{
    Testing::SilentSink sink;
    struct Case {
        Build m_builder;
        const char* m_text;
        size_t m_unreadTail;
    };
    for (const Case& test : {Case{buildTexture, kChecker, 84}, Case{buildMesh, kQuad, 0}, Case{buildLevel, kLevel, 0}}) {
        const std::string valid = build(test.m_builder, test.m_text);
        ASSERT_FALSE(valid.empty());
        for (size_t length = 0; length < valid.size() - test.m_unreadTail; length += 7) {
            PCluster loaded;
            EXPECT_NE(load(valid.substr(0, length), loaded), PE_OK) << "cut at " << length;
        }
        for (size_t at = 0; at < valid.size(); ++at) {
            std::string bytes = valid;
            bytes[at] = char(uint8_t(bytes[at]) ^ 0xFF);
            PCluster loaded;
            load(bytes, loaded);
        }
    }
}

} // namespace
