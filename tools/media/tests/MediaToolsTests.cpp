// The media tools' builders, run on small descriptions: what they write loads back through the
// engine's reader with the described contents, the same description gives the same bytes, a
// malformed description is refused with its file and line, and damaged clusters are refused
// rather than crashed on.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/PEngine.h"
#include "engine/core/vocabulary/PRenderDataType.h"
#include "engine/core/world/PClusterDependencyList.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/d3d11/PShaderCompiler.h"
#include "engine/geometry/PMaterialSet.h"
#include "engine/geometry/PMesh.h"
#include "engine/physics/PCameraControllerComponent.h"
#include "engine/rendering/effects/PContextSwitch.h"
#include "engine/rendering/effects/PEffect.h"
#include "engine/rendering/effects/PEffectVariant.h"
#include "engine/rendering/effects/PSceneRenderPassType.h"
#include "engine/rendering/effects/PShader.h"
#include "engine/rendering/effects/PShaderParameterSemantic.h"
#include "engine/rendering/effects/PShaderPass.h"
#include "engine/rendering/effects/PShaderProgram.h"
#include "engine/rendering/instances/PLight.h"
#include "engine/rendering/instances/PLightType.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "engine/rendering/instances/POccluderGeometryInstance.h"
#include "engine/rendering/instances/POccluderGeometryObject.h"
#include "engine/rendering/instances/PShadowCaster_local.h"
#include "engine/rendering/instances/PShadowCasterType.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/materials/PParameterBuffer.h"
#include "engine/rendering/materials/PSceneWideParameterSet.h"
#include "engine/rendering/materials/PShaderParameterCapture.h"
#include "engine/rendering/resources/PSamplerState.h"
#include "engine/rendering/resources/PTexture.h"
#include "engine/rendering/resources/PTextureFormatBase.h"
#include "engine/scene/PCamera.h"
#include "engine/scene/PInstancesComponent.h"
#include "engine/scene/PNode.h"
#include "engine/serialization/PClusterReader.h"
#include "engine/serialization/PStreamMemory.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/core/world/PEntity.h"
#include "engine/core/world/PWorldMatrix.h"
#include "game/EntityMembers.h"
#include "game/ObjectIterators.h"
#include "game/SimulationComponent.h"
#include "game/audio/AudibleComponent.h"
#include "MediaBuilders.h"
#include "MediaCluster.h"
#include "MediaSource.h"

using namespace Plinth;
using namespace Vornak::Media;

namespace {

// Brings the engine up once before the first test and down after the last, since the tests share
// its class descriptors, built-in formats and cluster reader. The assertion in SetUp is fatal:
// when the engine does not start, googletest runs none of the tests instead of letting them fail
// one by one.
class EngineEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_EQ(initialiseEngine(), PE_OK); }
    void TearDown() override { terminateEngine(); }
};

// The call runs while the program's globals are initialised, so the environment is registered
// before RUN_ALL_TESTS starts. googletest takes ownership of the object and deletes it, so nothing
// here may do so. The variable exists only to make the call, hence the attribute.
[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new EngineEnvironment);

using Build = bool (*)(MediaSource&, MediaCluster&);

// Declared ahead because the calls form a ring: build() installs readFixture as the dependency
// reader, and readFixture calls build() to make the clusters it hands out.
bool readFixture(const std::string& path, std::string& bytes);
bool readSourceFixture(const std::string& path, std::string& text);

// The saved cluster; empty, with the refusal in `error`, when the builder refuses the text.
std::string build(Build builder, const std::string& text, std::string* error = nullptr)
{
    // The source keeps the parsed text and the refusal, the cluster what the builder makes of
    // them. Both are locals, so they are gone before the next build starts; only the saved bytes
    // and the error text leave the function.
    MediaSource source;
    MediaCluster cluster;
    // Both readers have to be set before the builder runs, because it asks for HLSL files and for
    // dependency clusters through them. They answer from memory, so the paths in the descriptions
    // name entries of the two fixtures below and not files on disk.
    source.setFileReader(readSourceFixture);
    cluster.setDependencyReader(readFixture);
    std::string bytes;
    // The name passed here is the one refusals start with, as in "bad.yaml:4: ...". The && keeps
    // the builder away from a text that did not parse, and the save is reached only when the
    // builder accepts, so `bytes` is still empty after either kind of refusal.
    if (source.parse("bad.yaml", text) && builder(source, cluster)) {
        EXPECT_EQ(cluster.save(bytes), PE_OK);
    }
    // A caller that passes no `error` expects the build to succeed, so a refusal fails the running
    // test right here with its message. A caller that passes one has to compare the text itself,
    // as nothing is reported for it.
    if (error)
        *error = source.error();
    else
        EXPECT_EQ(source.error(), "");
    return bytes;
}

// Reads straight from the string's memory, so `bytes` must stay alive and unchanged during the
// call. The stream takes a 32-bit length, which the small clusters of these tests fit. A refusal
// comes back as a result other than PE_OK, and an empty string is one of the inputs refused.
PResult load(const std::string& bytes, PCluster& cluster)
{
    PSerialization::PStreamReaderMemory stream(bytes.data(), uint32_t(bytes.size()));
    return PSerialization::PBinary::readCluster(stream, cluster);
}

// Takes the object the iterator stands on when it is created; a cluster without a T gives null,
// which passes through both casts unchanged. The second cast is an unchecked downcast, so T has to
// derive from PBase. The object belongs to the cluster, and the pointer is good only as long as
// the cluster lives.
template <class T>
T* firstOf(const PCluster& cluster)
{
    PCluster::ObjectIteratorBase it(cluster, getClassDescriptorFor<T>());
    return static_cast<T*>(static_cast<PBase*>(it.getObject()));
}

// Four by four texels make levels of 16, 4 and 1 texels, 84 bytes at four bytes a texel. The
// corruption test counts on those 84 bytes as the tail it must not cut, and the same-bytes test
// swaps the word "checker" for "noise", so a change to the size, format or pattern reaches both.
const char* const kChecker = R"(
texture:
  name: Grass
  width: 4
  height: 4
  format: RGBA8
  pattern: checker
  size: 2
  colours:
    - [1, 0, 0, 1]
    - [0, 0, 1, 1]
)";

// A vertex is three numbers of position and two of texture coordinate. The segment asks for
// material 1, not 0, so whoever draws this mesh with a list of materials needs two of them: the
// level tests list Red twice, and a node that lists it once is refused.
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

// Its vertex program moves the vertex only where the camera is orthographic and its pixel program
// reads a light's colour only where there is one, so that the context variants of either switch
// compile differently.
const char* const kHlsl = R"(
cbuffer Parameters : register(b0)
{
    float4x4 ViewProj;
    float4x4 Model;
    float4 Colour;
    float4 Tints[2];
#if NUM_LIGHTS > 0
    float4 LightColor;
#endif
};
Texture2D Image : register(t1);
SamplerState ImageSampler : register(s2);
struct Surface
{
    float4 position : SV_Position;
    float2 uv : TEXCOORD0;
};
Surface TestVertex(float3 position : POSITION, float2 uv : TEXCOORD0)
{
    Surface surface;
    surface.position = mul(ViewProj, mul(Model, float4(position, 1.0)));
#if ORTHO_CAMERA
    surface.position.w = 1.0;
#endif
    surface.uv = uv;
    return surface;
}
float4 TestPixel(Surface surface) : SV_Target
{
    float4 colour = Colour * Tints[1] * Image.Sample(ImageSampler, surface.uv);
#if NUM_LIGHTS > 0
    colour = colour * LightColor;
#endif
    return colour;
}
)";

// The two switches have two states each, which gives four variants. Their order in the list is the
// order of the words in a variant's key: the camera's word comes first and the lights' second, as
// the expected keys in the effect test are written.
const char* const kEffect = R"(
effect:
  name: Test
  source: Test.hlsl
  lights: {count: 1, types: [DirectionalLight]}
  switches: [ORTHO_CAMERA, NUM_LIGHTS]
  passes:
    - {type: Opaque, vertex: TestVertex, pixel: TestPixel}
)";

// The effect is named by the name it publishes, "Test", and not by its path; the dependency list
// is what makes that name known. Tints fills a float4[2], so its eight numbers are two elements of
// four, and the material test reads back the second one.
const char* const kMaterial = R"(
material:
  name: Red
  dependencies: [effects/Test.qz, textures/Grass.qz]
  effect: Test
  parameters:
    Colour: [1, 0, 0, 1]
    Tints: [0.5, 0.5, 0.5, 1, 0.25, 0.5, 0.75, 1]
    Image: Grass
    ImageSampler: {filter: point, wrap: mirror}
)";

// The order of the dependencies matters. Red.qz imports the effect and the texture, so both stand
// before it; a list where an import is not published by an earlier entry is refused, which the
// malformed descriptions check with this very mesh.
const char* const kRedQuad = R"(
mesh:
  name: RedQuad
  dependencies: [effects/Test.qz, textures/Grass.qz, materials/Red.qz]
  materials: [Red]
  segments:
    - material: 0
      vertices: [[0, 0, 0, 0, 0], [1, 0, 0, 1, 0], [0, 0, 1, 0, 1]]
      indices: [0, 2, 1]
)";

// A light's colour, taken away where its combined cascade's first split and map hide the point.
const char* const kShadowedHlsl = R"(
cbuffer Parameters : register(b0)
{
    float4x4 ViewProj;
#if NUM_LIGHTS > 0
    float4 LightColor;
#endif
#ifdef SHADOWTYPE_0
    float4x4 ShadowTransformSplit0;
#endif
};
#ifdef SHADOWTYPE_0
Texture2D ShadowMapSplit0 : register(t0);
SamplerState ShadowMapSampler : register(s0);
#endif
float4 TestVertex(float3 position : POSITION) : SV_Position { return mul(ViewProj, float4(position, 1.0)); }
float4 TestPixel(float4 position : SV_Position) : SV_Target
{
    float4 colour = float4(1.0, 1.0, 1.0, 1.0);
#if NUM_LIGHTS > 0
    colour = LightColor;
#endif
#ifdef SHADOWTYPE_0
    float4 at = mul(ShadowTransformSplit0, position);
    colour = colour * floor(saturate(ShadowMapSplit0.Sample(ShadowMapSampler, at.xy).r - at.z + 1.0));
#endif
    return colour;
}
)";

// The HLSL the tests' effects name, a source that does not compile, one that reads a shadow map,
// one that reads the scene-wide time as four numbers, and sources that include a file beside them
// or one that is not there.
bool readSourceFixture(const std::string& path, std::string& text)
{
    // Paths are compared whole, so an include reaches this function as the bare name written in
    // the #include line. An unknown path leaves `text` alone and returns false, which the refusal
    // cases for Gone.hlsl and Nowhere.hlsli depend on: neither name may be added here.
    if (path == "Test.hlsl")
        text = kHlsl;
    else if (path == "Broken.hlsl")
        text = "float4 TestVertex() : SV_Position { return undeclared; }\n";
    else if (path == "Shadowed.hlsl")
        text = kShadowedHlsl;
    else if (path == "Included.hlsl")
        text = "#include \"Shared.hlsli\"\n"
               "float4 TestVertex(float3 position : POSITION) : SV_Position { return float4(position, 1.0); }\n"
               "float4 TestPixel() : SV_Target { return SHARED_COLOUR; }\n";
    else if (path == "Shared.hlsli")
        text = "#ifdef SECOND\n#define SHARED_COLOUR float4(0.0, 1.0, 0.0, 1.0)\n"
               "#else\n#define SHARED_COLOUR float4(1.0, 0.0, 0.0, 1.0)\n#endif\n";
    else if (path == "Unincluded.hlsl")
        text = "#include \"Nowhere.hlsli\"\n";
    else if (path == "WideTime.hlsl")
        text = "cbuffer Parameters : register(b0) { float4 Time; };\n"
               "float4 TestVertex(float3 position : POSITION) : SV_Position { return float4(position, 1.0) * Time; }\n"
               "float4 TestPixel() : SV_Target { return Time; }\n";
    else
        return false;
    return true;
}

// The clusters the tests' descriptions depend on, built once, each after those it depends on: a
// build holds what its loaded dependencies publish, so none is built inside another.
bool readFixture(const std::string& path, std::string& bytes)
{
    // Filled by the first request and kept for the rest of the program. The stored bytes are
    // handed out as copies, so a test can change what it receives without touching what later
    // builds read.
    static std::map<std::string, std::string> clusters;
    // The builds below call this function again for their own dependencies. The right side of the
    // first assignment is evaluated before its entry is made, so the map is still empty during
    // that build, and a dependency in kQuad would start the filling over without end. From then on
    // the map is not empty, and an inner call goes straight to the lookup.
    if (clusters.empty()) {
        clusters["meshes/Quad.qz"] = build(buildMesh, kQuad);
        clusters["textures/Grass.qz"] = build(buildTexture, kChecker);
        // The effect and the texture come before the material that needs them, and the material
        // before the mesh that lists it. An inner lookup finds only what has been stored already,
        // so moving an entry above one of its dependencies would get its build refused and store
        // an empty cluster.
        clusters["effects/Test.qz"] = build(buildEffect, kEffect);
        clusters["materials/Red.qz"] = build(buildMaterial, kMaterial);
        clusters["meshes/RedQuad.qz"] = build(buildMesh, kRedQuad);
    }
    // A path without an entry is reported as unreadable. The refusal case for meshes/Gone.qz
    // relies on it, since the builder turns the false into its "cannot load" message.
    const auto found = clusters.find(path);
    if (found == clusters.end())
        return false;
    bytes = found->second;
    return true;
}

// Spells a run of RGBA8 texels in letters: R is red, B is blue and any other letter, written M in
// the tests, is the average of the two. Half of 255 is 127.5, which rounds up to 0x80. The lengths
// are given because the bytes contain zeros, where a plain C string would end.
std::string texels(std::initializer_list<char> colours)
{
    std::string bytes;
    for (char colour : colours)
        bytes += colour == 'R' ? std::string("\xFF\x00\x00\xFF", 4)
                 : colour == 'B' ? std::string("\x00\x00\xFF\xFF", 4)
                                 : std::string("\x80\x00\x80\xFF", 4);
    return bytes;
}

// Checks the texture twice over: the object through the engine's reader, and the texels through
// the raw bytes, since the chain lies behind the cluster and is not read without a device.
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
    // The count leaves out level 0. A texture of 4 by 4 has levels of 4, 2 and 1 texels a side, so
    // two levels follow the first and the expected number is 2.
    EXPECT_EQ(texture->m_mipmapCount, 2u);
    // Level 0 in cells of two texels, level 1 one texel a cell, level 2 their rounded average.
    const std::string chain = texels({'R', 'R', 'B', 'B', 'R', 'R', 'B', 'B', 'B', 'B', 'R', 'R', 'B', 'B', 'R', 'R',
                                      'R', 'B', 'B', 'R', 'M'});
    // Has to hold before the next line subtracts the two sizes, or the unsigned difference would
    // wrap and substr would throw. The chain is 21 texels of 4 bytes, so the comparison covers the
    // last 84 bytes of the file.
    ASSERT_GT(bytes.size(), chain.size());
    EXPECT_EQ(bytes.substr(bytes.size() - chain.size()), chain);
}

TEST(MediaTextureTest, PatternsAndLevelsFollowTheDescription)
{
    // One row of the table: the settings put into the description, the number of levels expected
    // below level 0, and the two rows of level 0 as sixteen letters for texels(), the upper row
    // first. Stripes of size 1 change from row to row, so the upper row is all red and the lower
    // all blue.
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
        // Level 0 is 16 texels, 64 bytes. With a further level, of 4 by 1 texels, 16 bytes more
        // follow it, so the rows start 80 bytes before the end; with "levels: 1" nothing follows
        // and they start 64 bytes before it. The 4 * 4 holds for this one size of texture only.
        const size_t chain = rows.size() + (test.m_mipCount ? 4 * 4 : 0);
        EXPECT_EQ(bytes.substr(bytes.size() - chain, rows.size()), rows);
    }
}

// Arrows drawn in their cells of an atlas, on the first colour: one cell's arrow points right, the
// other's up (a quarter turn anticlockwise); texels outside the cells keep the ground.
TEST(MediaTextureTest, ArrowsPointTheirWayInTheirCells)
{
    // An entry under "arrows" gives the left and top texel of a cell and a turn in degrees. The
    // cells start at x 0 and x 16, and between them they fill the 32 by 16 texels. "levels: 1"
    // leaves nothing behind level 0, so the last 2048 bytes of the file are the picture itself.
    const std::string text = "texture:\n  width: 32\n  height: 16\n  format: RGBA8\n  pattern: arrows\n  size: 16\n"
                             "  levels: 1\n  colours: [[1, 0, 0, 1], [0, 0, 1, 1]]\n  arrows: [[0, 0, 0], [16, 0, 90]]\n";
    const std::string bytes = build(buildTexture, text);
    const size_t chain = 32 * 16 * 4;
    ASSERT_GT(bytes.size(), chain);
    const std::string texelBytes = bytes.substr(bytes.size() - chain);
    // Rows of 32 texels are stored one after the other, the top one first, four bytes to a texel.
    // The texel at 24, 8 therefore starts at byte (8 * 32 + 24) * 4 = 1120.
    auto at = [&](uint32_t x, uint32_t y) { return texelBytes.substr((size_t(y) * 32 + x) * 4, 4); };
    const std::string arrow = texels({'B'}), ground = texels({'R'});
    // A place in the whole texture, not in a cell, and whether the arrow covers it. The second
    // cell's places are those of a turned arrow: its tip is near y 3, towards the top of the
    // picture, and 29, 13 lies beside the shaft below the head.
    struct Case {
        uint32_t x, y;
        bool onArrow;
    };
    // Each cell: its middle, a texel near the tip, one beside the shaft where the head does not reach.
    const Case cases[] = {{8, 8, true},   {12, 8, true},  {3, 8, true},   {8, 2, false},  {3, 2, false},
                          {24, 8, true},  {24, 3, true},  {24, 12, true}, {29, 8, false}, {29, 13, false}};
    for (const Case& c : cases)
        EXPECT_EQ(at(c.x, c.y), c.onArrow ? arrow : ground) << c.x << ", " << c.y;
}

// A flip-book of four puffs in cells of 16: frame 0 in the bottom-left cell, then along the row,
// then up, the order the tiled texture-coordinate generator plays them. Each frame reaches further
// across its cell's middle row and is fainter than the one before.
TEST(MediaTextureTest, PuffsSwellAndThinFrameByFrameInTheFlipBooksOrder)
{
    const std::string text = "texture:\n  width: 32\n  height: 32\n  format: RGBA8\n  pattern: puffs\n  size: 16\n"
                             "  levels: 1\n  colours: [[1, 1, 1, 0], [1, 1, 1, 1]]\n";
    const std::string bytes = build(buildTexture, text);
    const size_t chain = 32 * 32 * 4;
    ASSERT_GT(bytes.size(), chain);
    const std::string texelBytes = bytes.substr(bytes.size() - chain);
    // Picks the fourth byte of a texel, its alpha. Both colours of the description are white and
    // differ only in alpha, so alpha alone tells how much of a puff covers a texel. The cast to
    // uint8_t keeps values above 127 from turning negative where char is signed.
    auto alpha = [&](uint32_t x, uint32_t y) { return uint8_t(texelBytes[(size_t(y) * 32 + x) * 4 + 3]); };
    // The expected frames in playing order. The picture is stored from its top row, while the
    // flip-book starts at the bottom, so frame 0 has its cell at y 16 and frame 2 at y 0. From
    // frame to frame the reach grows by two texels and the upper limit of the alpha drops by about
    // a quarter of the full value.
    const struct {
        uint32_t x0, y0; // the frame's cell
        uint32_t reach;  // texels covered along the row through its middle
        uint8_t densest;
    } frames[] = {{0, 16, 8, 255}, {16, 16, 10, 192}, {0, 0, 12, 128}, {16, 0, 14, 64}};
    for (uint32_t f = 0; f < 4; ++f) {
        uint32_t reach = 0;
        uint8_t densest = 0;
        for (uint32_t x = 0; x < 16; ++x) {
            // Row 8 of the 16 in the cell runs through the puff's middle, where it is widest. The
            // cell's corner is added to both coordinates, so a frame drawn in the wrong cell shows
            // up as a wrong reach.
            const uint8_t a = alpha(frames[f].x0 + x, frames[f].y0 + 8);
            reach += a > 0;
            densest = std::max(densest, a);
        }
        EXPECT_EQ(reach, frames[f].reach) << "frame " << f;
        // The puffs have soft edges, so the strongest alpha is held between two limits and not to
        // one value. Frame 0 has to peak above 153 and at most at 255, and frame 3 above 38.4 and
        // at most at 64. The two ranges do not meet.
        EXPECT_LE(densest, frames[f].densest) << "frame " << f;
        EXPECT_GT(densest, frames[f].densest * 0.6) << "frame " << f;
    }
}

// DXT1 stores 4 by 4 texels in a block of 8 bytes. The checker's cells are 4 texels wide, so in
// level 0 a block covers exactly one cell and holds a single colour, which makes its bytes
// predictable.
TEST(MediaTextureTest, ABlockCompressedTextureStoresEveryLevelInWholeBlocks)
{
    const std::string text = "texture:\n  width: 8\n  height: 8\n  format: DXT1\n  pattern: checker\n  size: 4\n"
                             "  colours: [[1, 0, 0, 1], [0, 0, 1, 1]]\n";
    const std::string bytes = build(buildTexture, text);
    PCluster loaded;
    ASSERT_EQ(load(bytes, loaded), PE_OK);
    const PRendering::PTexture2D* texture = firstOf<PRendering::PTexture2D>(loaded);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->m_format, PRendering::PTextureFormatBase::findStaticFormat("DXT1"));
    EXPECT_EQ(texture->m_mipmapCount, 3u);
    // Levels of 8, 4, 2 and 1 texels a side take 4, 1, 1 and 1 blocks of 8 bytes; level 0's
    // blocks are the checker's solid cells, red, blue, blue, red, each in its one colour.
    const std::string red("\x00\xF8\x00\xF8\0\0\0\0", 8), blue("\x1F\x00\x1F\x00\0\0\0\0", 8);
    // The argument counts all levels, level 0 included, so it is one more than m_mipmapCount. The
    // levels take 4, 1, 1 and 1 blocks, for a block is the least a level can occupy: 7 * 8 = 56
    // bytes.
    ASSERT_EQ(texture->getMipChainDataSize(4), 56u);
    ASSERT_GT(bytes.size(), 56u);
    // Only level 0 is compared, the first 32 of the 56 bytes. A block starts with two 16-bit
    // colours, low byte first: red is 0xF800 and is stored as 00 F8, blue is 0x001F and is stored
    // as 1F 00. Both colours of a block are the same and its index bits are zero.
    EXPECT_EQ(bytes.substr(bytes.size() - 56, 32), red + blue + blue + red);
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
    // Three floats of position and two of texture coordinate take 5 * 4 = 20 bytes. Both streams
    // share the one block of vertices, so the second, ST, starts 12 bytes in, right behind the
    // position.
    EXPECT_EQ(vertices.m_stride, 20u);
    EXPECT_EQ(vertices.m_elementCount, 4u);
    ASSERT_EQ(vertices.m_streams.getCount(), 2u);
    EXPECT_STREQ(vertices.m_streams[0].m_renderDataType->getName(), "Vertex");
    EXPECT_EQ(vertices.m_streams[0].m_offset, 0u);
    EXPECT_STREQ(vertices.m_streams[1].m_renderDataType->getName(), "ST");
    EXPECT_EQ(vertices.m_streams[1].m_offset, 12u);
    const PGeometry::PIndexDataBlockD3D11& indices = segment.m_indexData;
    EXPECT_EQ(indices.m_elementCount, 6u);
    // Two bytes an index. The lowest and highest index used are stored along with the data; for
    // the indices 0, 2, 1, 0, 3, 2 they are 0 and 3, which spans the four vertices.
    EXPECT_EQ(indices.getIndexSize(), 2u);
    EXPECT_EQ(indices.m_minimumIndex, 0u);
    EXPECT_EQ(indices.m_maximumIndex, 3u);

    // The index data, then the vertex data, end the file.
    const uint16_t indexData[] = {0, 2, 1, 0, 3, 2};
    // The vertices are expected in the order of the description, five floats to each. With 12
    // bytes of indices in front of 80 bytes of vertices, and nothing between or behind them, the
    // last 92 bytes of the file are known exactly.
    const float vertexData[] = {-1, 0, -1, 0, 0, 1, 0, -1, 1, 0, 1, 0, 1, 1, 1, -1, 0, 1, 0, 1};
    std::string data(reinterpret_cast<const char*>(indexData), sizeof indexData);
    data.append(reinterpret_cast<const char*>(vertexData), sizeof vertexData);
    ASSERT_GT(bytes.size(), data.size());
    EXPECT_EQ(bytes.substr(bytes.size() - data.size()), data);
}

// The level test reads the first object of most kinds, so it counts on this description holding
// one camera, one light and one mesh, and on Overview being its first node. Ground has to give its
// bounds because its mesh comes from a dependency. The text ends inside the level's mapping, which
// lets a test append further keys to it.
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
      bounds: [[-1, -1, 0], [1, 1, 0.5]]
)";

// The level built from the text, loaded with its imports resolved against the quad mesh, loaded
// into `meshes`.
void loadLevel(const std::string& text, PCluster& meshes, PCluster& loaded)
{
    // Built first: the tool publishes the mesh itself, from the dependency it loads.
    const std::string level = build(buildLevel, text);
    // The mesh has to be loaded and published before the level's references are resolved two lines
    // below, for that is when the name Quad is looked up. The assertions return only from this
    // function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
    ASSERT_EQ(load(build(buildMesh, kQuad), meshes), PE_OK);
    ASSERT_EQ(load(level, loaded), PE_OK);
    ASSERT_EQ(PCluster::resolveAssetReferences(loaded), PE_OK);
}

TEST(MediaLevelTest, ALevelLoadsWithItsDependenciesNodesCameraLightAndMeshInstance)
{
    // Declared before the level's cluster and so destroyed after it: the level points into this
    // one once its references are resolved.
    PCluster meshes;
    PCluster loaded;
    ASSERT_NO_FATAL_FAILURE(loadLevel(kLevel, meshes, loaded));
    // The instance imports the mesh its dependency publishes.
    const PRendering::PMeshInstance* instance = firstOf<PRendering::PMeshInstance>(loaded);
    ASSERT_NE(instance, nullptr);
    // The comparison is by address: the instance must point at the very mesh that lies in the
    // other cluster. An equal copy written into the level would fail.
    PGeometry::PMesh* mesh = firstOf<PGeometry::PMesh>(meshes);
    EXPECT_EQ(instance->m_mesh, mesh);
    // The writer cannot point into an imported object, so the level keeps its own copy of the
    // mesh's default materials.
    ASSERT_EQ(instance->m_materialSet, firstOf<PGeometry::PMaterialSet>(loaded));
    EXPECT_EQ(instance->m_materialSet->getMaterialCount(), mesh->m_defaultMaterials.getMaterialCount());
    ASSERT_NE(instance->m_localToWorldMatrix, nullptr);
    // Culling finds the instance through its bounds record, which boxes the mesh where it stands.
    const PRendering::PMeshInstanceBounds* bounds = firstOf<PRendering::PMeshInstanceBounds>(loaded);
    ASSERT_NE(bounds, nullptr);
    EXPECT_EQ(instance->getBounds(), bounds);
    EXPECT_EQ(bounds->m_meshInstance, instance);
    EXPECT_EQ(bounds->m_worldMatrix, instance->m_localToWorldMatrix);
    // The record keeps the lower corner and the size, where the description gives two corners.
    // From [-1, -1, 0] and [1, 1, 0.5] follow the sizes 2, 2 and 0.5, in the mesh's own space; the
    // matrix shared with the instance places the box.
    for (uint32_t axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(bounds->m_min[axis], axis < 2 ? -1.0f : 0.0f);
        EXPECT_EQ(bounds->m_size[axis], axis < 2 ? 2.0f : 0.5f);
    }

    const PClusterDependencyList* dependencies = firstOf<PClusterDependencyList>(loaded);
    ASSERT_NE(dependencies, nullptr);
    // The order counts as well as the number, since a dependency may import only what earlier ones
    // publish. The list has to come back as it was written.
    ASSERT_EQ(dependencies->m_dependencyList.getCount(), 2u);
    EXPECT_STREQ(dependencies->m_dependencyList[0].getText(), "meshes/Quad.qz");
    EXPECT_STREQ(dependencies->m_dependencyList[1].getText(), "textures/Grass.qz");

    PCluster::ObjectIteratorBase nodes(loaded, getClassDescriptorFor<PScene::PNode>());
    const auto* overview = static_cast<const PScene::PNode*>(static_cast<PBase*>(nodes.getObject()));
    ASSERT_NE(overview, nullptr);
    EXPECT_STREQ(overview->getName().getText(), "Overview");

    const PCameraPerspective* camera = firstOf<PCameraPerspective>(loaded);
    ASSERT_NE(camera, nullptr);
    // The description gives the field of view in degrees and the camera keeps radians: 90 degrees
    // become half of pi.
    EXPECT_FLOAT_EQ(camera->m_FOV, 3.14159265f / 2);
    EXPECT_FLOAT_EQ(camera->m_nearPlane, 0.5f);
    EXPECT_FLOAT_EQ(camera->m_farPlane, 800.0f);
    // The camera and its node share one matrix object, so the camera needs no place of its own.
    // The checks on the world matrix below are thereby checks on the node's position and target
    // too.
    ASSERT_EQ(camera->getLocalToWorldMatrix(), overview->getLocalToWorldMatrix());
    // The level's camera is its main one: it takes over rendering once the level is up.
    const auto* controller = firstOf<PGameplay::PCameraControllerComponent>(loaded);
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->m_camera, camera);
    EXPECT_TRUE(controller->m_isMainCamera);
    // The camera stands at its position and looks down its -z at the target.
    const Vectormath::Scalar::Aos::Matrix4 world = camera->getLocalToWorldMatrix()->getMatrix4();
    // Points are sent through the matrix to see where it puts them. The camera stands at 0, 20, 10
    // and looks at 0, 0, 10, so its own origin lands at y 20 and a point one unit ahead at y 19,
    // with z still at 10.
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

// An occluder node's corners and triangles, as a level's node under "occluder" gives them.
std::string occluderLines(const char* corners, const char* triangles)
{
    return std::string("        vertices: ") + corners + "\n        triangles: " + triangles + "\n";
}
// The unit cube, corner i at 1 in x with bit 0, y with bit 1 and z with bit 2, its triangles wound
// outwards.
const char* const kCubeCorners = "[[0, 0, 0], [1, 0, 0], [0, 1, 0], [1, 1, 0], [0, 0, 1], [1, 0, 1], [0, 1, 1], [1, 1, 1]]";
// Two triangles to a face. For example, 0, 4, 6 are the corners (0, 0, 0), (0, 0, 1) and (0, 1,
// 1); the cross product of the edges from the first corner is (-1, 0, 0), which points out of the
// face at x 0. Turning one triangle round, or dropping one, stops the list from being a closed
// solid wound outwards.
const char* const kCubeTriangles = "[[0, 4, 6], [0, 6, 2], [1, 3, 7], [1, 7, 5], [0, 1, 5], [0, 5, 4], [2, 6, 7], "
                                   "[2, 7, 3], [0, 2, 3], [0, 3, 1], [4, 5, 7], [4, 7, 6]]";

// The raw text stops right after "occluder:", and the cube's two lines are appended to complete
// the last node. Pole and Ground draw the same mesh and differ in casts_shadow and in place; the
// test tells their instances apart by Pole's x of 5.
const std::string kShadowLevel = std::string(R"(
level:
  dependencies: [meshes/Quad.qz, textures/Grass.qz]
  nodes:
    - name: Sun
      position: [0, 100, 50]
      target: [0, 0, 0]
      light:
        type: DirectionalLight
        colour: [1, 1, 1, 1]
        intensity: 1
        shadow: {type: CombinedCascadedShadowMap, splits: 4, bias: 0.002}
    - name: Pole
      position: [5, 0, 0]
      mesh: Quad
      bounds: [[-1, -1, 0], [1, 1, 0.5]]
      casts_shadow: true
    - name: Ground
      position: [0, 0, 0]
      mesh: Quad
      bounds: [[-1, -1, 0], [1, 1, 0.5]]
      casts_shadow: false
    - name: Wall
      position: [10, 20, 0]
      occluder:
)") + occluderLines(kCubeCorners, kCubeTriangles);

// A stadium's sound emitter: an entity with its logic, its place, an audible component and its
// named members, each of the type its value reads as.
TEST(MediaLevelTest, AnEntityListsItsNodesMeshInstanceAndStandsWhereItDoes)
{
    PCluster meshes;
    PCluster loaded;
    // The appended lines are indented by two, so "entities" becomes a key of the level beside
    // "nodes". The entity names the node Ground, whose mesh instance it is to list; it gives
    // neither a position nor any logic.
    ASSERT_NO_FATAL_FAILURE(loadLevel(std::string(kLevel) + "  entities:\n    - {name: Screen, mesh_instance: Ground}\n",
                                      meshes, loaded));
    const PRendering::PMeshInstance* instance = firstOf<PRendering::PMeshInstance>(loaded);
    const auto* listed = firstOf<PInstancesComponent>(loaded);
    ASSERT_TRUE(instance && listed);
    EXPECT_EQ(listed->getInstanceOfType(&getClassDescriptorFor<PRendering::PMeshInstance>()).m_object, instance);
    ASSERT_NE(listed->getEntity(), nullptr);
    // Compared by address: the entity takes the instance's own matrix and not a copy of its
    // values, so the two cannot drift apart.
    EXPECT_EQ(listed->getEntity()->getWorldMatrix(), instance->m_localToWorldMatrix);
    // It needs no logic.
    EXPECT_EQ(firstOf<Vornak::Game::SimulationComponent>(loaded), nullptr);
}

TEST(MediaLevelTest, AnEntityKeepsItsPlaceAudibleComponentAndNamedMembers)
{
    PCluster loaded;
    // How a member is written decides its type: an unquoted word is a text, false a flag, 3 a
    // whole number and 0.5 a number. Label is in quotes so that 12 stays a text. The level has no
    // nodes, so the entity's place can come only from its own position.
    ASSERT_EQ(load(build(buildLevel, "level:\n  nodes: []\n  entities:\n    - name: MurmurLeft\n"
                                     "      logic: AudioEmitter\n      audible: true\n      position: [-30, 10, 5]\n"
                                     "      members: {Event: StandsMurmur, Dynamic: false, Count: 3, Gain: 0.5, "
                                     "Label: \"12\"}\n"),
                   loaded),
              PE_OK);
    const auto* simulation = firstOf<Vornak::Game::SimulationComponent>(loaded);
    ASSERT_NE(simulation, nullptr);
    EXPECT_STREQ(simulation->mLogicClassDescName.getText(), "AudioEmitter");
    const PEntity* entity = simulation->getEntity();
    ASSERT_NE(entity, nullptr);
    EXPECT_NE(Vornak::Game::findComponent<Vornak::Game::AudibleComponent>(*entity), nullptr);
    ASSERT_NE(entity->getWorldMatrix(), nullptr);
    const Vectormath::Scalar::Aos::Vector3 at = entity->getWorldMatrix()->getMatrix4().getTranslation();
    // Exact comparison is fine here, since -30, 10 and 5 have exact float values and the position
    // passes through without arithmetic that would round them. Comparing vectors shows all three
    // numbers in one failure message.
    EXPECT_EQ((std::vector<float>{at.getX(), at.getY(), at.getZ()}), (std::vector<float>{-30.0f, 10.0f, 5.0f}));

    PString text;
    // Starts as true because the stored member is false: a read that claims success without
    // writing the value would be noticed. The other variables start empty or at zero for the same
    // reason.
    bool flag = true;
    int32_t whole = 0;
    float number = 0.0f;
    EXPECT_TRUE(Vornak::Game::readEntityMember(loaded, *entity, "Event", text));
    EXPECT_STREQ(text.getText(), "StandsMurmur");
    EXPECT_TRUE(Vornak::Game::readEntityMember(loaded, *entity, "Dynamic", flag));
    EXPECT_FALSE(flag);
    EXPECT_TRUE(Vornak::Game::readEntityMember(loaded, *entity, "Count", whole));
    EXPECT_EQ(whole, 3);
    EXPECT_TRUE(Vornak::Game::readEntityMember(loaded, *entity, "Gain", number));
    EXPECT_EQ(number, 0.5f);
    EXPECT_TRUE(Vornak::Game::readEntityMember(loaded, *entity, "Label", text));
    EXPECT_STREQ(text.getText(), "12");
    // A member read as another type, or one the entity lacks, leaves the value alone.
    EXPECT_FALSE(Vornak::Game::readEntityMember(loaded, *entity, "Event", flag));
    EXPECT_FALSE(Vornak::Game::readEntityMember(loaded, *entity, "Volume", number));
    EXPECT_EQ(number, 0.5f);
    EXPECT_FALSE(flag);
}

TEST(MediaLevelTest, ALightCastsThroughItsCasterMeshesSayWhetherTheyCastAndOccludersAreBuiltFromTheirSolids)
{
    PCluster meshes;
    PCluster loaded;
    ASSERT_NO_FATAL_FAILURE(loadLevel(kShadowLevel, meshes, loaded));

    PRendering::PLight* light = firstOf<PRendering::PLight>(loaded);
    const PRendering::PShadowCaster* caster = firstOf<PRendering::PShadowCaster>(loaded);
    ASSERT_NE(light, nullptr);
    ASSERT_NE(caster, nullptr);
    // The link is checked from both ends, as the light points to its caster and the caster back to
    // its light. Both pointers stay within the level's own cluster.
    EXPECT_EQ(light->m_shadowCaster, caster);
    EXPECT_EQ(caster->m_light, light);
    EXPECT_EQ(caster->m_shadowCasterType, PRendering::PShadowCasterType::findByName("CombinedCascadedShadowMap"));
    EXPECT_EQ(caster->m_splits.getCount(), 4u);
    EXPECT_FLOAT_EQ(caster->m_zbias, 0.002f);

    std::map<std::string, uint32_t> flags;
    for (PCluster::ObjectIteratorBase it(loaded, getClassDescriptorFor<PRendering::PMeshInstance>()); it.getObject();
         it.next()) {
        const auto* instance = static_cast<const PRendering::PMeshInstance*>(static_cast<PBase*>(it.getObject()));
        // The instances carry no names here, so their place tells them apart: Pole stands at x 5
        // and Ground at x 0, and any limit between the two would do.
        flags[instance->m_localToWorldMatrix->getMatrix4().getTranslation().getX() > 1.0f ? "Pole" : "Ground"] =
            instance->m_flags;
    }
    // Equality and not a bit test: casting a shadow is to be the one flag set on Pole, and Ground
    // is to have none.
    EXPECT_EQ(flags["Pole"], PRendering::PMeshInstance::kCastsShadow);
    EXPECT_EQ(flags["Ground"], 0u);

    // The cube keeps its six faces, eight corners and twelve edges, placed by its node.
    const auto* occluder = firstOf<POccluderGeometry::POccluderGeometryObject>(loaded);
    const auto* instance = firstOf<POccluderGeometry::POccluderGeometryInstance>(loaded);
    ASSERT_NE(occluder, nullptr);
    ASSERT_NE(instance, nullptr);
    // Twelve triangles went in. Pairs that lie in one plane are merged into a face, and the
    // diagonal between them is dropped: of the 18 edges of the triangles, 6 are such diagonals and
    // 12 remain. The counts fit a closed solid, 8 - 12 + 6 = 2.
    EXPECT_EQ(occluder->m_planeCount, 6u);
    EXPECT_EQ(occluder->m_vertexCount, 8u);
    EXPECT_EQ(occluder->m_edgeCount, 12u);
    EXPECT_EQ(instance->m_occluder, occluder);
    ASSERT_NE(instance->m_localToWorldMatrix, nullptr);
    EXPECT_FLOAT_EQ(instance->m_localToWorldMatrix->getMatrix4().getTranslation().getY(), 20.0f);
}

using PRendering::PShaderParameterDefinition;
using Location = PRendering::PShaderParameterCaptureBufferLocationTypeConstantBuffer;
using LocationTable = PRendering::PShaderPassParameterLocationTypesConstantBuffer;

// Walks the list and compares whole names; null when the name is not there. The result points into
// the array, so it is good only while the cluster that owns the definitions is loaded and the
// array is left alone.
const PShaderParameterDefinition* findIn(const PArray<PShaderParameterDefinition>& definitions, const std::string& name)
{
    for (uint32_t i = 0; i < definitions.getCount(); ++i) {
        if (definitions[i].m_name == name.c_str())
            return &definitions[i];
    }
    return nullptr;
}

// The record of the table at `place` (a constant buffer offset or a register), and the block whose
// run holds it; null when none.
const Location* findLocation(const LocationTable& table, uint32_t place, uint32_t& block)
{
    // The table is one array divided into four runs, one for each block, given by a start and a
    // count. `block` is the caller's variable used as the loop counter: on a hit it keeps the
    // number of the run that held the record, and after a miss it is 4, which is not a block.
    for (block = 0; block < 4; ++block) {
        for (uint32_t i = 0; i < table.m_parameterCount[block]; ++i) {
            const Location& location = table.m_parameterLocations[table.m_parameterStart[block] + i];
            if (location.m_constantBufferLocation == place)
                return &location;
        }
    }
    return nullptr;
}

// Every value and resource the program declares, read back from its saved code, has a record that
// reads its slot in the block its name belongs to.
void expectLocationsAsDeclared(const PRendering::PShaderProgramD3D11& program, const LocationTable& values,
                               const LocationTable& resources, const PRendering::PEffectVariant& variant,
                               const PRendering::PShader& shader,
                               const std::vector<std::pair<std::string, uint32_t>>& blocks)
{
    // The compiled code is the yardstick: what it declares is read back from the saved bytes and
    // compared with the tables the builder wrote next to it. A table that disagreed would have
    // values copied to places the program does not read.
    PRendering::PShaderReflection reflection;
    std::string error;
    ASSERT_EQ(PRendering::reflectShader({program.m_compiledCode.getElements(), program.m_compiledCode.getCount()},
                                        reflection, error),
              PE_OK);
    EXPECT_EQ(program.m_constantBufferSize, reflection.m_constantBufferSize);
    EXPECT_EQ(program.m_globalConstantBufferIndex, reflection.m_constantBufferSlot);
    // The position in this array is the block's number, the same that findLocation() reports: 0
    // for the scene-wide set, 1 for the material, 2 for the instance and 3 for the draw.
    // Reordering the entries would look names up in the wrong block.
    const PArray<PShaderParameterDefinition>* lists[] = {
        &PRendering::getSceneWideParameterSet().getDefinitions(), &variant.m_tweakableShaderParameterDefinitions,
        &variant.m_untweakableShaderParameterDefinitions, &shader.m_parameterDefinitionsForPasses};
    // Checks one name: its record exists, lies in the expected block and reads from the offset of
    // that block's definition. An assertion inside a lambda leaves only the lambda, so the
    // remaining names are still checked after one fails.
    auto expectRecord = [&](const std::string& name, const LocationTable& table, uint32_t place, uint32_t size) {
        SCOPED_TRACE(name);
        uint32_t block = 0;
        const Location* location = findLocation(table, place, block);
        ASSERT_NE(location, nullptr);
        // Four stands for a name that `blocks` does not list. A record that was found has a block
        // from 0 to 3, so the assertion below then fails, and a program that declares a new name
        // cannot pass unnoticed.
        uint32_t expectedBlock = 4;
        for (const auto& [known, knownBlock] : blocks)
            expectedBlock = known == name ? knownBlock : expectedBlock;
        ASSERT_EQ(block, expectedBlock);
        const PShaderParameterDefinition* definition = findIn(*lists[block], name);
        ASSERT_NE(definition, nullptr);
        // Two offsets are involved. The record was found by its place in the program's constant
        // buffer, or its register; m_offset is where the value lies in the block it is read from,
        // and this has to agree with the definition.
        EXPECT_EQ(location->m_offset, definition->m_bufferLoc.m_offset);
        EXPECT_EQ(location->m_size, size);
    };
    // Values are found by their offset in the constant buffer, and the record's size has to be the
    // size the code declares.
    for (const PRendering::PReflectedVariable& variable : reflection.m_variables)
        expectRecord(variable.m_name, values, variable.m_offset, variable.m_size);
    // Textures and samplers are found by their register in the second table, and their records
    // have size 0. Their registers are read from the code too, so a source is free to leave gaps,
    // as Test.hlsl does with t1 and s2.
    for (const PRendering::PReflectedResource& resource : reflection.m_resources)
        expectRecord(resource.m_name, resources, resource.m_slot, 0);
}

// An effect that takes a light's shadow kind has a variant for the light with that shadow beside
// the one without, and only that variant reads the shadow's split transform and map.
TEST(MediaEffectTest, AnEffectTakingAShadowKindGetsAVariantThatReadsThatShadow)
{
    // NUM_LIGHTS is the only switch, so a variant's key is a single word, and the shadow kind is
    // told by that same word. The source reads the shadow only inside SHADOWTYPE_0, which the
    // builder has to define for the one variant whose light casts it.
    const std::string bytes = build(buildEffect, "effect:\n  name: E\n  source: Shadowed.hlsl\n"
                                                 "  lights: {count: 1, types: [DirectionalLight], "
                                                 "shadows: [CombinedCascadedShadowMap]}\n"
                                                 "  switches: [NUM_LIGHTS]\n"
                                                 "  passes:\n    - {type: Opaque, vertex: TestVertex, pixel: TestPixel}\n");
    PCluster loaded;
    ASSERT_EQ(load(bytes, loaded), PE_OK);
    const PRendering::PEffect* effect = firstOf<PRendering::PEffect>(loaded);
    const PRendering::PEffectVariant* variant = firstOf<PRendering::PEffectVariant>(loaded);
    ASSERT_NE(effect, nullptr);
    ASSERT_NE(variant, nullptr);
    const PRendering::PShadowCasterType* combined =
        PRendering::PShadowCasterType::findByName("CombinedCascadedShadowMap");
    // Equal to the mask of the one kind listed, so no other shadow kind may be marked as
    // supported.
    EXPECT_EQ(effect->m_supportedShadowCasterMask, combined->getMask());

    const uint32_t directional =
        PRendering::PLightType::getBuiltIn(PRendering::PLightType::BuiltIn::Directional).getIndex();
    uint32_t lit = 0;
    uint32_t shadowed = 0;
    // A light is coded as the index of its shadow kind times 32 plus the index of its type. With a
    // type of 2 and a kind of 3, for instance, the code would be 3 * 32 + 2 = 98. A light without
    // a shadow is the bare type index.
    const uint32_t codes[] = {directional, combined->getIndex() * 32 + directional};
    // packLightKey takes the place to write to as a pointer variable, so `cursor` is aimed at one
    // word and then aimed anew at the other before the second call.
    uint32_t* cursor = &lit;
    PRendering::PContextSwitchLights::packLightKey(&codes[0], 1, cursor);
    cursor = &shadowed;
    PRendering::PContextSwitchLights::packLightKey(&codes[1], 1, cursor);
    const uint32_t keys[] = {0, lit, shadowed};
    ASSERT_EQ(variant->m_sceneRenderPasses.getCount(), 1u);
    const PRendering::PSceneRenderPass& opaque = variant->m_sceneRenderPasses[0];
    ASSERT_EQ(opaque.m_shaders.getCount(), 3u);
    for (uint32_t key : keys) {
        SCOPED_TRACE(key);
        // The test does not assume how the three keys are sorted. It asks the effect for the key's
        // index, and the same index picks the shader within the pass, because a pass holds one
        // shader for each variant in key order.
        const int32_t index = effect->searchVariantKey(&key, 1);
        ASSERT_GE(index, 0);
        const PArray<PShaderParameterDefinition>& definitions =
            opaque.m_shaders[uint32_t(index)].m_parameterDefinitionsForPasses;
        const PShaderParameterDefinition* transform = findIn(definitions, "ShadowTransformSplit0");
        const PShaderParameterDefinition* map = findIn(definitions, "ShadowMapSplit0");
        // The two variants without a shadow must not declare its parameters at all. They would
        // otherwise ask for a transform and a map that no light of theirs provides.
        if (key != shadowed) {
            EXPECT_EQ(transform, nullptr);
            EXPECT_EQ(map, nullptr);
            continue;
        }
        ASSERT_NE(transform, nullptr);
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(transform->m_parameterType, PRendering::PShaderParameterSemantic::shadowTransformSplit0);
        EXPECT_EQ(map->m_parameterType, PRendering::PShaderParameterSemantic::shadowMapSplit0);
    }
}

TEST(MediaEffectTest, ASourceIncludesTheFilesBesideItAndAPassAddsItsOwnDefines)
{
    // Both passes name the same two entry points of the same source. Only the second defines
    // SECOND, which turns SHARED_COLOUR in the included file from red to green, so a difference in
    // the code proves that the define reached the include.
    const std::string bytes =
        build(buildEffect, "effect:\n  name: E\n  source: Included.hlsl\n  passes:\n"
                           "    - {type: Opaque, vertex: TestVertex, pixel: TestPixel}\n"
                           "    - {type: DeferredRender, vertex: TestVertex, pixel: TestPixel, defines: {SECOND: 1}}\n");
    PCluster loaded;
    ASSERT_EQ(load(bytes, loaded), PE_OK);
    const PRendering::PEffectVariant* variant = firstOf<PRendering::PEffectVariant>(loaded);
    ASSERT_NE(variant, nullptr);
    ASSERT_EQ(variant->m_sceneRenderPasses.getCount(), 2u);
    std::vector<std::string> pixelCodes;
    for (uint32_t p = 0; p < 2; ++p) {
        const auto* program = static_cast<const PRendering::PShaderProgramD3D11*>(
            variant->m_sceneRenderPasses[p].m_shaders[0].m_passes[0].m_fragmentProgram);
        // With no switches there is a single variant, so the first shader and its first pass are
        // the ones to read. The code is copied into strings so that the two programs can be
        // compared byte for byte after the loop.
        ASSERT_NE(program, nullptr);
        pixelCodes.emplace_back(reinterpret_cast<const char*>(program->m_compiledCode.getElements()),
                                program->m_compiledCode.getCount());
    }
    // One entry point, two colours.
    EXPECT_NE(pixelCodes[0], pixelCodes[1]);

    std::string error;
    // The other side of includes: a name the file reader does not know is refused, and the message
    // carries the included file's name. Only that part is searched for, because the compiler's own
    // words stand around it.
    EXPECT_TRUE(build(buildEffect,
                      "effect:\n  name: E\n  source: Unincluded.hlsl\n  passes:\n"
                      "    - {type: Opaque, vertex: TestVertex, pixel: TestPixel}\n",
                      &error)
                    .empty());
    EXPECT_NE(error.find("cannot read \"Nowhere.hlsli\""), std::string::npos) << error;
}

TEST(MediaEffectTest, AnEffectLoadsWithSortedContextKeysAndTheLocationsItsProgramsDeclare)
{
    const std::string bytes = build(buildEffect, kEffect);
    PCluster loaded;
    ASSERT_EQ(load(bytes, loaded), PE_OK);
    const PRendering::PEffect* effect = firstOf<PRendering::PEffect>(loaded);
    const PRendering::PEffectVariant* variant = firstOf<PRendering::PEffectVariant>(loaded);
    ASSERT_NE(effect, nullptr);
    ASSERT_NE(variant, nullptr);
    ASSERT_EQ(effect->m_effectVariants.getCount(), 1u);
    EXPECT_EQ(effect->m_effectVariants[0], variant);
    EXPECT_EQ(variant->m_effect, effect);
    ASSERT_EQ(effect->m_contextSwitches.getCount(), 2u);
    EXPECT_EQ(effect->m_contextSwitches[0], PRendering::PContextSwitch::findContextSwitch("ORTHO_CAMERA"));
    // Both keys of each switch (the camera's on or off; no light or one directional light), in the
    // key search's order.
    uint32_t lit = 0;
    // The key word for one directional light is computed with the engine's own packing, so the
    // test does not depend on how the bits are laid out. The word for no light is 0.
    uint32_t* cursor = &lit;
    const uint32_t directional =
        PRendering::PLightType::getBuiltIn(PRendering::PLightType::BuiltIn::Directional).getIndex();
    PRendering::PContextSwitchLights::packLightKey(&directional, 1, cursor);
    // Sorted by the first word and then by the second, the first being ORTHO_CAMERA. Variant k
    // therefore has the orthographic camera when k is 2 or 3 and a light when k is odd, which the
    // checks below use through k % 2 and the positions in `codes`.
    const std::vector<std::vector<uint32_t>> keys = {{0, 0}, {0, lit}, {1, 0}, {1, lit}};
    ASSERT_EQ(effect->m_contextVariantSwitches.getCount(), keys.size());
    for (uint32_t k = 0; k < keys.size(); ++k) {
        const PSharray<uint32_t>& words = effect->m_contextVariantSwitches[k].m_packedSwitches;
        EXPECT_EQ(std::vector<uint32_t>(words.getElements(), words.getElements() + words.getCount()), keys[k]);
        // Searching for a key has to give back the position it is stored at. The search depends on
        // the sorted order, so a key out of place would be missed or lead to another variant's
        // programs.
        EXPECT_EQ(effect->searchVariantKey(keys[k].data(), 2), int32_t(k));
    }

    // Scene-wide names read the scene-wide block, the model matrix the instance's, the light's colour
    // the draw's, the rest the material's.
    const std::vector<std::pair<std::string, uint32_t>> blocks = {{"ViewProj", 0}, {"Model", 2},     {"Colour", 1},
                                                                  {"Tints", 1},    {"Image", 1},     {"ImageSampler", 1},
                                                                  {"LightColor", 3}};
    const auto& tweakable = variant->m_tweakableShaderParameterDefinitions;
    // The four that a material may set: Colour, Tints, Image and ImageSampler. Model is kept apart
    // in the untweakable list, and that is why a material that tries to set Model is refused as if
    // the effect had no such parameter.
    ASSERT_EQ(tweakable.getCount(), 4u);
    EXPECT_EQ(findIn(tweakable, "Tints")->m_arrayElementCount, 2u);
    EXPECT_EQ(findIn(tweakable, "Image")->m_parameterType, PRendering::PShaderParameterSemantic::texture);
    EXPECT_EQ(findIn(tweakable, "ImageSampler")->m_parameterType, PRendering::PShaderParameterSemantic::sampler);
    ASSERT_EQ(variant->m_untweakableShaderParameterDefinitions.getCount(), 1u);
    EXPECT_EQ(variant->m_untweakableShaderParameterDefinitions[0].m_parameterType,
              PRendering::PShaderParameterSemantic::model);

    ASSERT_EQ(variant->m_sceneRenderPasses.getCount(), 1u);
    const PRendering::PSceneRenderPass& opaque = variant->m_sceneRenderPasses[0];
    EXPECT_EQ(opaque.m_passType, PRendering::PSceneRenderPassType::find("Opaque"));
    ASSERT_EQ(opaque.m_shaders.getCount(), keys.size());
    // Vertex then pixel code of each variant.
    std::vector<std::string> codes;
    for (uint32_t k = 0; k < keys.size(); ++k) {
        SCOPED_TRACE(k);
        const PRendering::PShader& shader = opaque.m_shaders[k];
        ASSERT_EQ(shader.m_passes.getCount(), 1u);
        const PRendering::PShaderPass& pass = shader.m_passes[0];
        ASSERT_NE(pass.m_vertexProgram, nullptr);
        ASSERT_NE(pass.m_fragmentProgram, nullptr);
        // The vertex and the pixel program have tables of their own, one for values and one for
        // resources, as each program is compiled with its own layout. They share the definitions
        // of the variant and the shader.
        expectLocationsAsDeclared(*pass.m_vertexProgram, pass.m_vertexParameterLocation,
                                  pass.m_vertexTexParameterLocation, *variant, shader, blocks);
        expectLocationsAsDeclared(*pass.m_fragmentProgram, pass.m_fragmentParameterLocation,
                                  pass.m_fragmentTexParameterLocation, *variant, shader, blocks);
        // Only the lit variants read the light: the draw's block holds it after the streams.
        ASSERT_EQ(shader.m_parameterDefinitionsForPasses.getCount(), k % 2);
        if (k % 2) {
            EXPECT_EQ(shader.m_parameterDefinitionsForPasses[0].m_parameterType,
                      PRendering::PShaderParameterSemantic::lightColor);
            // The light's colour must start behind the start of the last stream's record, and with
            // its 16 bytes, a float4, it must end within the draw's block. The exact offset is
            // left open, so padding between the two is allowed.
            EXPECT_GE(shader.m_parameterDefinitionsForPasses[0].m_bufferLoc.m_offset,
                      shader.m_streamDefinitionsForPasses[1].m_bufferLoc.m_offset + 1);
            EXPECT_LE(shader.m_parameterDefinitionsForPasses[0].m_bufferLoc.m_offset + 16u, shader.m_parameterBufferSize);
        }
        // The streams' records lie in the draw's block, and the input layout reads them as declared.
        ASSERT_EQ(shader.m_streamDefinitionsForPasses.getCount(), 2u);
        EXPECT_STREQ(shader.m_streamDefinitionsForPasses[1].m_name.getText(), "TEXCOORD0");
        EXPECT_STREQ(shader.m_streamDefinitionsForPasses[1].m_renderType->getName(), "ST");
        ASSERT_EQ(pass.m_streamLocations.getCount(), 2u);
        // The pass finds a stream through an offset into the draw's block, which has to be the one
        // the shader's definition gives. TEXCOORD0 is checked because it is the second stream and
        // so not at the start of the list.
        EXPECT_EQ(pass.m_streamLocations[1].m_offset, shader.m_streamDefinitionsForPasses[1].m_bufferLoc.m_offset);
        const auto& inputs = pass.m_vertexProgram->m_inputLayout.m_streams;
        ASSERT_EQ(inputs.getCount(), 2u);
        EXPECT_STREQ(inputs[0].m_semantic.getText(), "POSITION");
        EXPECT_EQ(inputs[0].m_d3dFormat, 6u);
        EXPECT_EQ(inputs[1].m_d3dFormat, 16u);
        for (const PRendering::PShaderProgramD3D11* program :
             {static_cast<const PRendering::PShaderProgramD3D11*>(pass.m_vertexProgram),
              static_cast<const PRendering::PShaderProgramD3D11*>(pass.m_fragmentProgram)}) {
            const auto& code = program->m_compiledCode;
            // Two entries are added for a variant, the vertex code and then the pixel code, so
            // variant k has its vertex program at 2 * k and its pixel program at 2 * k + 1.
            codes.emplace_back(reinterpret_cast<const char*>(code.getElements()), code.getCount());
        }
    }
    // Each variant is compiled with its own key's definitions: the orthographic camera's vertex
    // programs carry one instruction more, as the lit ones carry the light in the draw's block.
    EXPECT_GT(codes[4].size(), codes[0].size());
    // Entries 4 and 0 are the vertex programs of variants 2 and 0, both unlit and differing in the
    // camera; 6 and 2 are those of variants 3 and 1, both lit. Either pair differs in the
    // ORTHO_CAMERA line alone.
    EXPECT_GT(codes[6].size(), codes[2].size());
}

TEST(MediaMaterialTest, AMaterialLoadsWithItsValuesTextureAndSamplerOnItsImportedEffect)
{
    // Built before anything is loaded, since this build loads the effect and the texture itself to
    // find their names. With the clusters below already in place those names would be taken.
    const std::string bytes = build(buildMaterial, kMaterial);
    PCluster effects, textures;
    ASSERT_EQ(load(build(buildEffect, kEffect), effects), PE_OK);
    ASSERT_EQ(load(build(buildTexture, kChecker), textures), PE_OK);
    PCluster loaded;
    ASSERT_EQ(load(bytes, loaded), PE_OK);
    // Only after this call do the material's pointers lead to the variant and the texture in the
    // other two clusters, so those have to be loaded by now. The three clusters must all live
    // until the end of the test.
    ASSERT_EQ(PCluster::resolveAssetReferences(loaded), PE_OK);
    const PRendering::PMaterial* material = firstOf<PRendering::PMaterial>(loaded);
    ASSERT_NE(material, nullptr);
    const PRendering::PEffectVariant* variant = firstOf<PRendering::PEffectVariant>(effects);
    EXPECT_EQ(material->m_effectVariant, variant);
    const PRendering::PParameterBuffer& buffer = *material->m_parameterBuffer;
    EXPECT_EQ(buffer.m_parameterBufferSize, variant->m_tweakableParameterBufferSize);
    const auto& definitions = variant->m_tweakableShaderParameterDefinitions;
    // Only the second half of `tints` is filled and read: the call asks for element 1 and is given
    // the address four floats in. The values expected there are the last four of the eight in the
    // description.
    float colour[4], tints[8];
    ASSERT_EQ(buffer.getParameterFloats(*findIn(definitions, "Colour"), 0, 4, colour), PE_OK);
    EXPECT_EQ(std::vector<float>(colour, colour + 4), (std::vector<float>{1, 0, 0, 1}));
    ASSERT_EQ(buffer.getParameterFloats(*findIn(definitions, "Tints"), 1, 4, tints + 4), PE_OK);
    EXPECT_EQ(std::vector<float>(tints + 4, tints + 8), (std::vector<float>{0.25f, 0.5f, 0.75f, 1}));
    const auto* image = static_cast<const PRendering::PShaderParameterCaptureBufferTexture2D*>(
        buffer.getShaderParameterData(*findIn(definitions, "Image")));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->m_texture, firstOf<PRendering::PTexture2D>(textures));
    const auto* sampler = static_cast<const PRendering::PShaderParameterCaptureBufferSampler*>(
        buffer.getShaderParameterData(*findIn(definitions, "ImageSampler")));
    ASSERT_NE(sampler, nullptr);
    // The sampler state is described within the material, so it lives in the material's own
    // cluster, while the texture above comes from another one.
    ASSERT_EQ(sampler->m_samplerState, firstOf<PRendering::PSamplerState>(loaded));
    EXPECT_EQ(sampler->m_samplerState->m_minFilter, 0u);
    EXPECT_EQ(sampler->m_samplerState->m_wrapT, 4u);
}

TEST(MediaMeshTest, AMeshAndItsInstancesDrawWithTheMaterialsItsDependenciesPublish)
{
    // The mesh and the level are both built while no cluster of this test is loaded, and the
    // fixture's bytes are fetched after them. The order is part of the test and not just tidiness.
    const std::string mesh = build(buildMesh, kRedQuad);
    // The second node draws a mesh without default materials in those it lists.
    const std::string level = build(buildLevel, "level:\n  dependencies: [effects/Test.qz, textures/Grass.qz, "
                                                "materials/Red.qz, meshes/RedQuad.qz, meshes/Quad.qz]\n  nodes:\n"
                                                "    - {name: A, position: [0, 0, 0], mesh: RedQuad,\n"
                                                "       bounds: [[-1, -1, 0], [1, 1, 0]]}\n"
                                                "    - {name: B, position: [0, 0, 0], mesh: Quad,\n"
                                                "       materials: [Red, Red], bounds: [[-1, -1, 0], [1, 1, 0]]}\n");
    // Loaded only after every build: a loaded cluster's names are taken for the builds.
    std::string bytes[4];
    ASSERT_TRUE(readFixture("effects/Test.qz", bytes[0]) && readFixture("textures/Grass.qz", bytes[1]) &&
                readFixture("materials/Red.qz", bytes[2]) && readFixture("meshes/Quad.qz", bytes[3]));
    // Loaded in the order of their dependencies, and resolved one by one as soon as what they
    // import is there. The clusters are destroyed in the reverse order, the level first and the
    // effect last, so none outlives what it points into.
    PCluster effects, textures, materials, meshes, quads, levels;
    ASSERT_EQ(load(bytes[0], effects), PE_OK);
    ASSERT_EQ(load(bytes[1], textures), PE_OK);
    ASSERT_EQ(load(bytes[2], materials), PE_OK);
    ASSERT_EQ(PCluster::resolveAssetReferences(materials), PE_OK);
    ASSERT_EQ(load(mesh, meshes), PE_OK);
    ASSERT_EQ(PCluster::resolveAssetReferences(meshes), PE_OK);
    ASSERT_EQ(load(bytes[3], quads), PE_OK);
    ASSERT_EQ(load(level, levels), PE_OK);
    ASSERT_EQ(PCluster::resolveAssetReferences(levels), PE_OK);
    PRendering::PMaterial* red = firstOf<PRendering::PMaterial>(materials);
    const PGeometry::PMesh* loaded = firstOf<PGeometry::PMesh>(meshes);
    ASSERT_EQ(loaded->m_defaultMaterials.getMaterialCount(), 1u);
    EXPECT_EQ(loaded->m_defaultMaterials.getMaterial(0), red);
    PCluster::ObjectIteratorBase instances(levels, getClassDescriptorFor<PRendering::PMeshInstance>());
    std::vector<const PRendering::PMeshInstance*> drawn;
    for (; instances.getObject(); instances.next())
        drawn.push_back(static_cast<const PRendering::PMeshInstance*>(static_cast<PBase*>(instances.getObject())));
    ASSERT_EQ(drawn.size(), 2u);
    // Node A lists no materials and gets the mesh's default, Red.
    EXPECT_EQ(drawn[0]->getMaterialSet().getMaterial(0), red);
    EXPECT_EQ(drawn[1]->m_mesh, firstOf<PGeometry::PMesh>(quads));
    // Node B's mesh uses material 1, so its list needs two entries, and the second is the one that
    // is drawn with. Both are the same object, taken from the materials' cluster.
    ASSERT_EQ(drawn[1]->getMaterialSet().getMaterialCount(), 2u);
    EXPECT_EQ(drawn[1]->getMaterialSet().getMaterial(1), red);
}

TEST(MediaBuildTest, TheSameDescriptionGivesTheSameBytes)
{
    // Replaces the seven letters of the pattern's name and leaves the rest of the description
    // alone. The noise pattern is the one worth repeating, because its texels look random and
    // still have to come out the same in both builds.
    const std::string noise = std::string(kChecker).replace(std::string(kChecker).find("checker"), 7, "noise");
    for (const auto& [builder, text] : {std::pair<Build, std::string>{buildTexture, noise}, {buildMesh, kQuad}, {buildEffect, kEffect},
                                     {buildMaterial, kMaterial}, {buildLevel, kLevel}}) {
        const std::string first = build(builder, text);
        // Needed before the comparison: two refused builds would both give empty strings and pass
        // as equal.
        ASSERT_FALSE(first.empty());
        EXPECT_EQ(build(builder, text), first);
    }
}

// A material of the test effect setting one parameter, on its line 6.
std::string material(const char* parameter)
{
    // The parameter goes into the text as it is and has to stay on one line. The lines before it
    // are fixed at five, so a refusal that concerns the parameter is expected at "bad.yaml:6".
    return std::string("material:\n  name: M\n  dependencies: [effects/Test.qz, textures/Grass.qz]\n  effect: Test\n"
                       "  parameters:\n    ") +
           parameter + "\n";
}

// A level of one light of the type, casting a shadow of the kind (at line 6).
std::string shadowLight(const std::string& lightType, const std::string& shadowType)
{
    return "level:\n  nodes:\n    - name: A\n      position: [0, 0, 0]\n      light:\n        {type: " + lightType +
           ", colour: [1, 1, 1, 1], intensity: 1, shadow: {type: " + shadowType + ", splits: 1, bias: 0}}\n";
}

// A level of one occluder (its corners at line 6, its triangles at line 7).
std::string occluderLevel(const char* corners, const char* triangles)
{
    return "level:\n  nodes:\n    - name: A\n      position: [0, 0, 0]\n      occluder:\n" +
           occluderLines(corners, triangles);
}

// A level of one node (line 3) whose body is described on line 5.
std::string bodyLevel(const char* body)
{
    return std::string("level:\n  nodes:\n    - name: A\n      position: [0, 0, 0]\n      body: ") + body + "\n";
}

// `depth` nodes, each the only child of the one before, on one line.
std::string nestedNodes(int depth)
{
    // Opens all the nodes first and closes them afterwards. A depth of 1 gives "{name: N,
    // position: [0, 0, 0], children: []}"; a greater depth puts the next node between the
    // innermost brackets. The innermost node has an empty list of children, which lets it stand
    // without a camera, light or mesh.
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "{name: N, position: [0, 0, 0], children: [";
    for (int i = 0; i < depth; ++i)
        text += "]}";
    return text;
}

TEST(MediaSourceTest, MalformedDescriptionsAreRefusedWithTheirFileAndLine)
{
    // A builder, a text it must refuse and the whole message expected. Lines are counted from 1,
    // and these texts start on their first line without a leading line break, unlike the raw
    // strings above.
    struct Case {
        Build m_builder;
        std::string m_text;
        const char* m_error;
    };
    // Many texts break off or lack further keys after the fault under test, so the messages also
    // fix which check comes first: "width: 0" is refused for its range although the height is
    // missing too. The numbers in the messages follow from the text. One vertex allows indices
    // from 0 to 0, a texture of 4 by 4 has at most 3 levels, and one listed light type allows a
    // light count of at most 1.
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
        {buildTexture, "texture:\n  width: 4\n  height: 4\n  format: RGBA8\n  pattern: cells\n  size: 2\n"
                       "  colours: [[1, 0, 0, 1], [0, 1, 0, 1], [0, 0, 1, 1], [1, 1, 0, 1], [1, 0, 1, 1]]\n",
         "bad.yaml:7: expected 1 to 4 colours, one a cell"},
        {buildTexture, "texture:\n  width: 24\n  height: 16\n  format: RGBA8\n  pattern: puffs\n  size: 16\n"
                       "  colours: [[1, 1, 1, 0], [1, 1, 1, 1]]\n",
         "bad.yaml:6: a shape's texture is whole cells of \"size\" texels a side"},
        {buildTexture, "texture:\n  width: 16\n  height: 16\n  format: RGBA8\n  pattern: disc\n  size: 16\n"
                       "  aspect: 0.5\n  colours: [[1, 1, 1, 0], [1, 1, 1, 1]]\n",
         "bad.yaml:7: only flecks take an aspect"},
        {buildTexture, "texture:\n  width: 16\n  height: 16\n  format: RGBA8\n  pattern: flecks\n  size: 16\n"
                       "  aspect: 0\n  colours: [[1, 1, 1, 0], [1, 1, 1, 1]]\n",
         "bad.yaml:7: expected a number from 0.05 to 1"},
        {buildTexture, "texture:\n  width: 8\n  height: 8\n  format: RGBA8\n  pattern: arrows\n  size: 4\n"
                       "  colours: [[1, 0, 0, 1], [0, 1, 0, 1]]\n  arrows: [[6, 0, 0]]\n",
         "bad.yaml:8: an arrow's cell lies outside the texture"},
        {buildEffect, "effect:\n  name: E\n  source: Test.hlsl\n  semantics: {InstanceTransform0: Nothing}\n"
                      "  passes: [{type: Opaque, vertex: TestVertex, pixel: TestPixel}]\n",
         "bad.yaml:4: unknown render data type"},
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
         "bad.yaml:3: a node holds one camera, light, mesh, skinned or morphed mesh, occluder, sprite or emitter"},
        {buildLevel,
         "level:\n  nodes:\n    - name: A\n      position: [0, 0, 0]\n      emitter: {material: Nowhere, particles: 8}\n",
         "bad.yaml:5: no dependency publishes the material \"Nowhere\""},
        {buildLevel, "level:\n  nodes:\n    - name: A\n      position: [0, 0, 0]\n      camera:\n        fov: 180\n",
         "bad.yaml:6: expected a number from 1 to 179"},
        {buildLevel, "level:\n  nodes:\n    - name: A\n      position: [0, 0, 0]\n"
                     "      light: {type: Torch, colour: [1, 1, 1, 1], intensity: 1}\n",
         "bad.yaml:5: unknown light type \"Torch\""},
        {buildLevel, shadowLight("PointLight", "CascadedShadowMap"), "bad.yaml:6: a PointLight cannot cast a CascadedShadowMap shadow"},
        {buildLevel, shadowLight("SpotLight", "CombinedCascadedShadowMap"),
         "bad.yaml:6: a SpotLight cannot cast a CombinedCascadedShadowMap shadow"},
        {buildLevel, shadowLight("DirectionalLight", "PCFShadowMap"),
         "bad.yaml:6: a DirectionalLight cannot cast a PCFShadowMap shadow"},
        {buildLevel, shadowLight("DirectionalLight", "SoftShadow"), "bad.yaml:6: unknown shadow type \"SoftShadow\""},
        {buildLevel, occluderLevel(kCubeCorners, "[[0, 4, 6], [0, 6, 2], [1, 3, 7], [1, 7, 5], [0, 1, 5], [0, 5, 4], "
                                                 "[2, 6, 7], [2, 7, 3], [0, 2, 3], [0, 3, 1], [4, 5, 7]]"),
         "bad.yaml:7: the occluder must be a closed, convex solid wound outwards"},
        // The last corner pushed into the middle dents three faces inwards.
        {buildLevel, occluderLevel("[[0, 0, 0], [1, 0, 0], [0, 1, 0], [1, 1, 0], [0, 0, 1], [1, 0, 1], [0, 1, 1], "
                                   "[0.5, 0.5, 0.5]]", kCubeTriangles),
         "bad.yaml:7: the occluder must be a closed, convex solid wound outwards"},
        {buildLevel, occluderLevel(kCubeCorners, "[[0, 4, 8]]"), "bad.yaml:7: expected a whole number from 0 to 7"},
        {buildLevel, occluderLevel("[[0, 0, 0], [1, 0, 0], [0, 1, 0]]", "[[0, 1, 2], [0, 2, 1]]"),
         "bad.yaml:6: a solid needs four corners at least"},
        {buildLevel, "level:\n  dependencies: [textures/Grass.qz, [b]]\n  nodes: []\n",
         "bad.yaml:2: expected a cluster path"},
        {buildLevel, "level:\n  dependencies: [textures/Grass.qz, meshes/Gone.qz]\n  nodes: []\n",
         "bad.yaml:2: cannot load \"meshes/Gone.qz\""},
        {buildLevel, "level:\n  dependencies: [textures/Grass.qz, meshes/RedQuad.qz]\n  nodes: []\n",
         "bad.yaml:2: \"meshes/RedQuad.qz\" imports \"Red\", which no dependency listed before it publishes"},
        {buildLevel, "level:\n  dependencies: [effects/Test.qz, textures/Grass.qz, materials/Red.qz, meshes/Quad.qz]\n"
                     "  nodes:\n    - name: A\n      position: [0, 0, 0]\n      mesh: Quad\n      materials: [Red]\n"
                     "      bounds: [[-1, -1, 0], [1, 1, 0]]\n",
         "bad.yaml:7: segment 0's material is not listed"},
        {buildLevel, "level:\n  dependencies: [textures/Grass.qz]\n  nodes:\n    - name: A\n"
                     "      position: [0, 0, 0]\n      mesh: Quad\n",
         "bad.yaml:6: no dependency publishes the mesh \"Quad\""},
        {buildLevel, "level:\n  dependencies: [meshes/Quad.qz]\n  nodes:\n    - name: A\n"
                     "      position: [0, 0, 0]\n      mesh: Quad\n",
         "bad.yaml:6: the mesh \"Quad\" comes from a dependency: give the node its bounds"},
        {buildLevel, "level:\n  dependencies: [meshes/Quad.qz]\n  nodes:\n    - name: A\n"
                     "      position: [0, 0, 0]\n      mesh: Quad\n      bounds: [[1, 0, 0], [0, 1, 1]]\n",
         "bad.yaml:7: the first corner must be the lower one"},
        {buildLevel, "level:\n  nodes: []\n  entities: {a: 1}\n", "bad.yaml:3: \"entities\" must be a sequence"},
        {buildLevel, "level:\n  nodes: []\n  entities:\n    - {name: A, mesh_instance: Screen}\n",
         "bad.yaml:4: no one node is named \"Screen\""},
        {buildLevel, "level:\n  nodes:\n    - {name: Screen, position: [0, 0, 0], children: []}\n  entities:\n"
                     "    - {name: A, mesh_instance: Screen}\n",
         "bad.yaml:5: the node \"Screen\" holds no mesh"},

        {buildLevel, "level:\n  nodes: []\n  entities:\n    - name: A\n", "bad.yaml:4: missing \"logic\""},
        {buildLevel, "level:\n  nodes: []\n  entities:\n    - {name: A, logic: L, active_on_add: maybe}\n",
         "bad.yaml:4: \"active_on_add\" must be true or false"},
        {buildLevel, "level:\n  nodes: []\n  entities:\n    - {name: A, logic: L, members: [1]}\n",
         "bad.yaml:4: \"members\" must map names to texts, flags or numbers"},
        {buildLevel, "level:\n  nodes: []\n  entities:\n    - {name: A, logic: L, members: {Event: [1]}}\n",
         "bad.yaml:4: a member is a name and a text, flag or number"},
        {buildLevel, "level:\n  dependencies: [textures/Grass.qz]\n  nodes: []\n  entities:\n"
                     "    - {name: A, logic: L, layouts: [Grass]}\n",
         "bad.yaml:5: no dependency publishes the layout \"Grass\""},
        {buildEffect, "effect:\n  name: E\n  source: Gone.hlsl\n  passes:\n    - {type: Opaque, vertex: V, pixel: P}\n",
         "bad.yaml:3: cannot read \"Gone.hlsl\""},
        {buildEffect, "effect:\n  name: E\n  source: Test.hlsl\n  passes:\n    - {type: Sideways, vertex: V, pixel: P}\n",
         "bad.yaml:5: unknown pass type \"Sideways\""},
        {buildEffect, "effect:\n  name: E\n  source: Test.hlsl\n  passes: []\n", "bad.yaml:4: an effect needs a pass"},
        {buildEffect, "effect:\n  name: E\n  source: WideTime.hlsl\n  passes:\n"
                      "    - {type: Opaque, vertex: TestVertex, pixel: TestPixel}\n",
         "bad.yaml:5: \"Time\" is read as another type than the scene-wide set's"},
        {buildEffect, "effect:\n  name: E\n  source: Test.hlsl\n  switches: [ORTHO_CAMERA, NO_SUCH_SWITCH]\n"
                      "  passes:\n    - {type: Opaque, vertex: TestVertex, pixel: TestPixel}\n",
         "bad.yaml:4: unknown context switch"},
        {buildEffect, "effect:\n  name: E\n  source: Test.hlsl\n  lights: {count: 1, types: [DirectionalLight], "
                      "shadows: [NoShadow]}\n  passes:\n    - {type: Opaque, vertex: TestVertex, pixel: TestPixel}\n",
         "bad.yaml:4: unknown shadow type"},
        {buildEffect, "effect:\n  name: E\n  source: Test.hlsl\n  lights: {count: 1, types: [Torch]}\n"
                      "  passes:\n    - {type: Opaque, vertex: TestVertex, pixel: TestPixel}\n",
         "bad.yaml:4: unknown light type"},
        {buildEffect, "effect:\n  name: E\n  source: Test.hlsl\n  lights:\n    count: 2\n    types: [DirectionalLight]\n"
                      "  passes:\n    - {type: Opaque, vertex: TestVertex, pixel: TestPixel}\n",
         "bad.yaml:5: expected a whole number from 1 to 1"},
        {buildMesh, "mesh:\n  name: M\n  dependencies: [effects/Test.qz, textures/Grass.qz, materials/Red.qz]\n"
                    "  materials: [Red, Blue]\n  segments:\n    - {material: 0, vertices: [[0, 0, 0, 0, 0]], indices: [0, 0, 0]}\n",
         "bad.yaml:4: no dependency publishes the material"},
        {buildMesh, "mesh:\n  name: M\n  dependencies: [effects/Test.qz, textures/Grass.qz, materials/Red.qz]\n"
                    "  materials: [Red]\n  segments:\n    - {material: 1, vertices: [[0, 0, 0, 0, 0]], indices: [0, 0, 0]}\n",
         "bad.yaml:4: segment 0's material is not listed"},
        {buildMaterial, "material:\n  name: M\n  effect: Test\n  parameters: {}\n",
         "bad.yaml:3: no dependency publishes the effect \"Test\""},
        {buildMaterial, material("Shine: [1]"), "bad.yaml:6: the effect has no material parameter \"Shine\""},
        {buildMaterial, material("Model: [1]"), "bad.yaml:6: the effect has no material parameter \"Model\""},
        {buildMaterial, material("Colour: [1, 0]"), "bad.yaml:6: expected a sequence of 4 numbers"},
        {buildMaterial, material("Image: Gone"), "bad.yaml:6: no dependency publishes the texture \"Gone\""},
        {buildMaterial, material("ImageSampler: {filter: blurry, wrap: clamp}"), "bad.yaml:6: unknown filter \"blurry\""},
        {buildLevel, bodyLevel("{type: floating, box: [1, 1, 1]}"), "bad.yaml:5: unknown body type \"floating\""},
        {buildLevel, bodyLevel("{type: static, box: [1, 1, 1], mass: 2}"), "bad.yaml:5: only a dynamic body has a mass"},
        {buildLevel, bodyLevel("{type: dynamic, box: [1, 1, 1]}"), "bad.yaml:5: missing \"mass\""},
        {buildLevel, bodyLevel("{type: static, box: [1, 0, 1]}"), "bad.yaml:5: a box's half extents must be above 0"},
        {buildLevel, "level:\n  nodes:\n    - name: A\n      position: [0, 0, 0]\n      children: {}\n",
         "bad.yaml:5: \"children\" must be a sequence"},
        {buildLevel, "level:\n  nodes:\n    - " + nestedNodes(34) + "\n", "bad.yaml:3: nodes nest deeper than 32"},
        {buildLevel, "level:\n  nodes:\n    - {name: A, position: [0, 0, 0], children: []}\n  templates:\n"
                     "    - {name: T, root: B}\n",
         "bad.yaml:5: no node is named \"B\""},
        {buildLevel, "level:\n  nodes:\n    - {name: A, position: [0, 0, 0], children: []}\n"
                     "    - {name: A, position: [1, 0, 0], children: []}\n  templates:\n    - {name: T, root: A}\n",
         "bad.yaml:6: more than one node is named \"A\""},
        {buildLevel, "level:\n  nodes:\n    - {name: A, position: [0, 0, 0], children: []}\n  templates:\n"
                     "    - {name: T, root: A}\n    - {name: T, root: A}\n",
         "bad.yaml:6: two templates are named \"T\""},
        {buildLevel, "level:\n  nodes: []\n  spawner:\n    materials: [Nowhere]\n",
         "bad.yaml:4: no dependency publishes the material \"Nowhere\""},
    };
    for (const Case& test : cases) {
        // The description itself is the trace, since the cases have no names; a failure prints the
        // text that caused it.
        SCOPED_TRACE(test.m_text);
        std::string error;
        EXPECT_TRUE(build(test.m_builder, test.m_text, &error).empty());
        // The whole message is compared, its line number included, so a change to a builder's
        // wording or to the order of its checks has to be carried over into the table.
        EXPECT_EQ(error, test.m_error);
    }
}

// HLSL that does not compile is refused at its pass with the compiler's own message, which names
// the HLSL file and line in turn.
TEST(MediaSourceTest, HlslThatDoesNotCompileIsRefusedWithTheCompilersMessage)
{
    // Two ways to fail. Broken.hlsl has an error in the body of TestVertex, so the vertex program
    // fails first and the missing pixel entry point is not what is reported. Test.hlsl has a good
    // TestVertex, so the build gets as far as the entry point Absent, which the source does not
    // define.
    for (const char* source : {"Broken.hlsl", "Test.hlsl"}) {
        SCOPED_TRACE(source);
        std::string error;
        const std::string text = std::string("effect:\n  name: E\n  source: ") + source +
                                 "\n  passes:\n    - {type: Opaque, vertex: TestVertex, pixel: Absent}\n";
        EXPECT_TRUE(build(buildEffect, text, &error).empty());
        const std::string entry = source == std::string("Broken.hlsl") ? "TestVertex" : "Absent";
        // Searching backwards from position 0 can match only at the very start, so this asks
        // whether the message begins with the given text. What follows is the compiler's own
        // message, which is not fixed here.
        EXPECT_EQ(error.rfind("bad.yaml:5: \"" + entry + "\" does not compile: ", 0), 0u) << error;
        // Only the error inside a function body is required to name the HLSL file. For the missing
        // entry point the start of the message is all that is checked.
        if (entry == "TestVertex") {
            EXPECT_NE(error.find("Broken.hlsl"), std::string::npos) << error;
        }
    }
}

// Every cut of a written texture, mesh, effect, material or level cluster is refused; any changed byte is refused or loads,
// never crashes. Texture chains are read only by a device, which this program does not make, so
// the texture's cuts stop before its 84 bytes of chain.
TEST(MediaClusterCorruptionTest, DamagedClustersAreRefusedNotCrashedOn)
{
    Testing::SilentSink sink;
    // m_unreadTail is the number of bytes at the end that a cut may remove without the reader
    // noticing. It has to be smaller than the file, as it is subtracted from an unsigned size.
    struct Case {
        Build m_builder;
        const char* m_text;
        size_t m_unreadTail;
    };
    // The texture's 84 bytes are its levels of 16, 4 and 1 texels at 4 bytes each, and they have
    // to follow any change to kChecker. The other clusters have no such tail, so a cut anywhere in
    // them must be refused.
    for (const Case& test : {Case{buildTexture, kChecker, 84}, Case{buildMesh, kQuad, 0}, Case{buildEffect, kEffect, 0},
                             Case{buildMaterial, kMaterial, 0}, Case{buildLevel, kLevel, 0}}) {
        const std::string valid = build(test.m_builder, test.m_text);
        ASSERT_FALSE(valid.empty());
        // Starts with an empty file and goes on in steps of 7. Since 7 shares no factor with 4 or
        // 8, the cuts do not keep to word boundaries but fall at all offsets within a word in
        // turn.
        for (size_t length = 0; length < valid.size() - test.m_unreadTail; length += 7) {
            // A new cluster for each attempt, destroyed before the next one, so that whatever a
            // partial load left behind cannot influence the following result.
            PCluster loaded;
            EXPECT_NE(load(valid.substr(0, length), loaded), PE_OK) << "cut at " << length;
        }
        // Goes through all the bytes, the unread tail included, and inverts one at a time in a new
        // copy. The other bytes keep their values, so a crash can be traced to a single position.
        for (size_t at = 0; at < valid.size(); ++at) {
            std::string bytes = valid;
            bytes[at] = char(uint8_t(bytes[at]) ^ 0xFF);
            PCluster loaded;
            // The result is ignored on purpose. A change in a plain value, such as a vertex
            // coordinate, leaves a cluster that loads, while one in the structure is refused; both
            // are accepted, and the test asks only that the program gets through the load and the
            // cluster's destruction.
            load(bytes, loaded);
        }
    }
}

} // namespace
