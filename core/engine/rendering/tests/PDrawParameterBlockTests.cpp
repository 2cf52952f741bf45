// The parameter blocks of one draw as a renderer builds them in its data part: the instance's
// transforms and skinning palette, the pass's light, shadow and object values, the material's copy
// with its defaults, and the gathering and sizing that choose them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/core/vocabulary/PRenderDataType.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/effects/PEffectVariant.h"
#include "engine/rendering/effects/PShader.h"
#include "engine/rendering/instances/PDynamicMeshInstance.h"
#include "engine/rendering/instances/PLight.h"
#include "engine/rendering/instances/PLightType.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/instances/PShadowCaster_local.h"
#include "engine/rendering/materials/PShaderParameterCapture.h"
#include "engine/rendering/renderer/PDrawContext_local.h"
#include "engine/rendering/renderer/PRendererBase.h"
#include "engine/rendering/renderer/PVertexStreamResolution_local.h"
#include "engine/rendering/renderer/PViewRecord.h"
#include "engine/rendering/resources/PDefaultTextureSet.h"
#include "engine/rendering/resources/PRenderTarget.h"
#include "engine/rendering/resources/PStructuredBuffer.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/DynamicMeshFixtures.h"
#include "RenderingTestSupport.h"

namespace Plinth::Testing {
namespace {

using namespace PRendering;
using S = PShaderParameterSemantic;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;

// Data type codes as the definitions carry them. The number of a type the palette builder cannot
// use appears in its report: the value 3 here is the 3 in "unknown PTypeID:3" below.
constexpr uint8_t kFloat4 = 3;
constexpr uint8_t kMatrix3x4 = 48;
constexpr uint8_t kMatrix4x4 = 49;
constexpr uint8_t kNoData = 52;
// What the data part holds before a block is built: slots left alone keep it.
constexpr uint8_t kUntouched = 0xAB;

// A pure move, so its inverse is the same move with the signs turned and the expected values below
// can be added up by hand.
Matrix4 translation(float x, float y, float z)
{
    Matrix4 m = Matrix4::identity();
    m.setTranslation(Vector3(x, y, z));
    return m;
}

// Builds one entry of a block layout. Offsets are in bytes from the start of the block, size word
// included, which is why the layouts below start at 16 rather than 0.
PShaderParameterDefinition definition(uint8_t code, uint8_t dataType, uint16_t offset, uint16_t size,
                                      uint16_t lightIndex = 0, uint16_t count = 0)
{
    PShaderParameterDefinition d;
    d.m_parameterType = code;
    d.m_dataType = dataType;
    d.m_arrayElementCount = count;
    d.m_bufferLoc.m_offset = offset;
    // Size and light index share one 16-bit field: the size takes the low 13 bits, the light index
    // the top three. A size must stay below 8192 and an index below 8, or one spills into the
    // other. Size 16 for light 7 is 16 | 57344 = 57360.
    d.m_bufferLoc.m_size = uint16_t(size | (lightIndex << 13));
    return d;
}

// Copies the bytes out instead of casting the pointer, so an offset needs no particular alignment
// and the read breaks no aliasing rule.
template <class T>
T at(const void* block, uint32_t offset)
{
    T value;
    memcpy(&value, static_cast<const uint8_t*>(block) + offset, sizeof value);
    return value;
}

// Compares consecutive floats, four bytes apart, starting at a byte offset. The comparison allows
// a few units in the last place, so products and cosines need not match bit for bit.
void expectFloats(const void* block, uint32_t offset, std::initializer_list<float> expected)
{
    uint32_t i = 0;
    for (float value : expected) {
        EXPECT_FLOAT_EQ(at<float>(block, offset + 4 * i), value) << "float " << i << " at " << offset;
        ++i;
    }
}

// True while all the bytes of the range still hold the fill pattern. It tells a slot that was
// skipped from one that was written with zeros, which matters because several missing sources
// below do write zeros.
bool untouched(const void* block, uint32_t offset, uint32_t bytes)
{
    for (uint32_t i = 0; i < bytes; ++i) {
        if (static_cast<const uint8_t*>(block)[offset + i] != kUntouched)
            return false;
    }
    return true;
}

// A renderer over one part of its own with a camera 5 back along z; the data part is filled with
// a pattern before each block so that unwritten slots show.
class DrawParameterBlockTest : public RenderingClassTest {
protected:
    static constexpr uint32_t kDataBytes = 16 * 1024;
    static constexpr uint32_t kCommandBytes = 16 * sizeof(PRenderCommand);

    void SetUp() override
    {
        RenderingClassTest::SetUp();
        // The 16 spare bytes let the base move up to the next multiple of 16. An address ending in
        // 8 moves by 8; one already aligned moves by (16 - 0) % 16 = 0. The vector must not grow
        // after this, because m_data and the renderer point into it.
        m_block.assign(kDataBytes + kCommandBytes + 16, 0);
        uint8_t* base = m_block.data() + (16 - reinterpret_cast<uintptr_t>(m_block.data()) % 16) % 16;
        m_data = base;
        memset(m_data, kUntouched, kDataBytes);
        // The data part and the command part lie back to back in the one allocation, data first.
        m_renderer.initializeCommandBuffer(base, kDataBytes, base + kDataBytes, kCommandBytes, 1);

        // The view moves the world by -5 along z, which puts the eye at (0, 0, 5).
        m_camera.m_viewMatrix = PMatrix4x3(translation(0.0f, 0.0f, -5.0f));
        // Set by hand and not derived from the view matrix above. A slot filled from the wrong one
        // of the two therefore shows different numbers.
        m_camera.m_viewProjectionMatrix = Matrix4(Vector4(2.0f, 0.0f, 0.0f, 0.0f), Vector4(0.0f, 3.0f, 0.0f, 0.0f),
                                                  Vector4(0.0f, 0.0f, 1.0f, -1.0f), Vector4(0.0f, 0.0f, 4.0f, 0.0f));
        m_renderer.setCamera(m_camera);

        m_world = translation(1.0f, 2.0f, 3.0f);
        m_draw.m_meshInstance = nullptr;
        m_draw.m_worldMatrix = &m_world;
        // The inverse of m_world, also set by hand. A test that changes one of them has to change
        // the other to keep world and object space consistent.
        m_draw.m_worldToObject = translation(-1.0f, -2.0f, -3.0f);
        m_draw.m_effectVariant = &m_variant;
        m_draw.m_shader = &m_shader;
    }
    void TearDown() override
    {
        // Recording ends while the memory it writes to and the camera it was given still exist.
        m_renderer.finishRecording();
        RenderingClassTest::TearDown();
    }

    // Appends to the variant's list, so a second call in one test adds to the first unless the
    // list is destroyed in between. A failed ASSERT leaves this helper alone; the calling test
    // runs on.
    void useInstanceDefinitions(std::initializer_list<PShaderParameterDefinition> definitions, uint16_t blockSize)
    {
        for (const PShaderParameterDefinition& d : definitions)
            ASSERT_EQ(m_variant.m_untweakableShaderParameterDefinitions.append(d), PE_OK);
        m_variant.m_untweakableParameterBufferSize = blockSize;
    }
    // The same for the shader's per-pass list, with the same appending. The block size is set
    // apart from the definitions, so a test can let a definition reach past the end of the block.
    void usePassDefinitions(std::initializer_list<PShaderParameterDefinition> definitions, uint32_t blockSize)
    {
        for (const PShaderParameterDefinition& d : definitions)
            ASSERT_EQ(m_shader.m_parameterDefinitionsForPasses.append(d), PE_OK);
        m_shader.m_parameterBufferSize = blockSize;
    }

    // Declared ahead of the renderer, so it is destroyed after it and the renderer's memory
    // outlives the renderer.
    std::vector<uint8_t> m_block;
    uint8_t* m_data = nullptr;
    PRendererBase m_renderer{nullptr};
    PViewRecord m_camera;
    Matrix4 m_world;
    PEffectVariant m_variant{nullptr};
    PShader m_shader;
    PDrawContext m_draw;
    PMeshSegmentContext m_lights;
};

// ---- instance block

// A skinned mesh of 30 bones: skeleton matrix i moves i along x, joint i's world matrix i along y,
// and bone i pairs joint i with skeleton matrix i, so palette entry i is a move by (i, i, 0).
class SkinnedInstanceTest : public DrawParameterBlockTest {
protected:
    void SetUp() override
    {
        DrawParameterBlockTest::SetUp();
        ASSERT_EQ(m_mesh.m_meshSegments.resize(1), PE_OK);
        ASSERT_EQ(m_mesh.m_skeletonMatrices.resize(kBones), PE_OK);
        ASSERT_EQ(m_mesh.m_meshSegments[0].m_skinBones.resize(kBones), PE_OK);
        for (uint16_t i = 0; i < kBones; ++i) {
            // Moves add up whichever way they are multiplied: for bone 3 the skeleton matrix gives
            // (3, 0, 0), the joint (0, 3, 0) and the palette entry (3, 3, 0). Different values per
            // bone show a shifted or repeated entry.
            m_mesh.m_skeletonMatrices[i] = PMatrix4(translation(float(i), 0.0f, 0.0f));
            m_joints[i] = translation(0.0f, float(i), 0.0f);
            m_mesh.m_meshSegments[0].m_skinBones[i] = {};
            m_mesh.m_meshSegments[0].m_skinBones[i].m_hierarchyMatrixIndex = i;
            m_mesh.m_meshSegments[0].m_skinBones[i].m_skeletonMatrixIndex = i;
        }
        m_instance = new PMeshInstance(m_mesh);
        m_draw.m_meshInstance = m_instance;
        m_draw.m_segment = &m_mesh.m_meshSegments[0];
        // The draw holds a pointer to the fixture's array, so a test may change a joint after this
        // point and the next block sees it.
        m_draw.m_jointMatrices = m_joints;
    }
    void TearDown() override
    {
        // The instance was built on the mesh, so it goes before the mesh's arrays are released.
        delete m_instance;
        m_mesh.releaseArrays();
        DrawParameterBlockTest::TearDown();
    }

    static constexpr uint16_t kBones = 30;
    PGeometry::PMesh m_mesh;
    PMeshInstance* m_instance = nullptr;
    Matrix4 m_joints[kBones];
};

// Builds the same palette into slots of different sizes. The number of matrices written is the
// smaller of the bone count and what the slot holds, and an end marker follows when the slot has
// space after the last one.
TEST_F(SkinnedInstanceTest, ThePaletteFillsItsSlotAndMarksItsEndWhenRoomIsLeft)
{
    const struct {
        const char* what;
        uint8_t dataType;
        uint32_t slotMatrices;
        uint32_t matrixBytes;
        uint32_t written;
        bool marker;
    } cases[] = {
        // The marker at byte 1440 of the slot.
        {"3x4 matrices, room for 40", kMatrix3x4, 40, 48, 30, true},
        {"3x4 matrices, room for 20", kMatrix3x4, 20, 48, 20, false},
        {"4x4 matrices, room for 40", kMatrix4x4, 40, 64, 30, true},
        {"3x4 matrices, room for exactly 30", kMatrix3x4, 30, 48, 30, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        memset(m_data, kUntouched, kDataBytes);
        // Going back to the start of the recording keeps four blocks of up to 2592 bytes from
        // adding up in the data part. The pattern is laid down again because the new block lands
        // on the bytes of the last one.
        m_renderer.restartRecording();
        // The helper appends, so the definition of the previous case has to go first.
        m_variant.m_untweakableShaderParameterDefinitions.destroy();
        // The largest slot is 40 * 64 = 2560 bytes, below the 8192 at which the size would run
        // into the light index bits.
        const uint16_t slotBytes = uint16_t(c.slotMatrices * c.matrixBytes);
        // The block ends 16 bytes after the slot, so that writing past it would show.
        useInstanceDefinitions({definition(S::boneTransforms, c.dataType, 16, slotBytes)}, uint16_t(16 + slotBytes + 16));
        const PParameterBufferBase* block = m_renderer.buildInstanceParameterBuffer(m_draw);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->m_parameterBufferSize, 32u + slotBytes);
        for (uint32_t i = 0; i < c.written; ++i) {
            const uint32_t offset = 16 + i * c.matrixBytes;
            // A 3x4 matrix is stored as four columns of three floats, so the move is in floats 9
            // to 11. A 4x4 matrix has four floats to a column and the move in floats 12 to 14.
            if (c.dataType == kMatrix3x4)
                expectFloats(block, offset, {1, 0, 0, 0, 1, 0, 0, 0, 1, float(i), float(i), 0});
            else
                expectFloats(block, offset, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, float(i), float(i), 0, 1});
        }
        // The first byte after the last matrix: 16 + 30 * 48 = 1456 for thirty 3x4 matrices, 16 +
        // 20 * 48 = 976 for the slot with room for 20.
        const uint32_t end = 16 + c.written * c.matrixBytes;
        if (c.marker) {
            EXPECT_EQ(at<uint32_t>(block, end), 0xFFFFFFFFu);
            // The marker is a single 32-bit word; the bytes after it keep the pattern.
            EXPECT_TRUE(untouched(block, end + 4, 4));
        } else {
            // Here the slot is full, so these 16 bytes are the tail of the block behind it. A
            // marker written regardless would land in them.
            EXPECT_TRUE(untouched(block, end, 16));
        }
    }
}

TEST_F(SkinnedInstanceTest, APaletteOfAnotherDataTypeIsReportedOnceAndLeftUnwritten)
{
    // A 64-byte slot would hold a matrix, so it is the type code alone that rules the palette out.
    // The bone count comes after it in the list to show that the remaining definitions are still
    // handled.
    useInstanceDefinitions({definition(S::boneTransforms, kFloat4, 16, 64), definition(S::boneCount, 0, 80, 4)}, 96);
    CapturingSink sink;
    for (int draw = 0; draw < 2; ++draw) {
        const PParameterBufferBase* block = m_renderer.buildInstanceParameterBuffer(m_draw);
        ASSERT_NE(block, nullptr);
        EXPECT_TRUE(untouched(block, 16, 64));
        // The bone count is stored as a float, not as an integer.
        EXPECT_EQ(at<float>(block, 80), 30.0f);
    }
    // Another test may have met the message first; it is reported at most once per run.
    ASSERT_LE(sink.m_lines.size(), 1u);
    for (const ReportedLine& line : sink.m_lines)
        EXPECT_EQ(line.text, "Could not process skeleton matrices of unknown PTypeID:3\n");
}

TEST_F(SkinnedInstanceTest, TransformsFollowTheWorldMatrixAndTheCamera)
{
    // The slots follow one another without gaps: six 4x4 matrices of 64 bytes and one vector of
    // 16, from 16 to 352 + 64 = 416, the block size.
    useInstanceDefinitions({definition(S::model, kMatrix4x4, 16, 64), definition(S::modelview, kMatrix4x4, 80, 64),
                            definition(S::modeli, kMatrix4x4, 144, 64), definition(S::modelt, kMatrix4x4, 208, 64),
                            definition(S::eyePositionOS, kFloat4, 272, 16),
                            definition(S::modelviewprojit, kMatrix4x4, 288, 64),
                            definition(S::modelviewproj, kMatrix4x4, 352, 64)},
                           416);
    const PParameterBufferBase* block = m_renderer.buildInstanceParameterBuffer(m_draw);
    ASSERT_NE(block, nullptr);
    expectFloats(block, 16, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1});
    // The view moves 5 along -z.
    expectFloats(block, 80 + 48, {1, 2, -2, 1});
    // The last column of a 4x4 matrix starts 48 bytes in. For the inverse it holds the world
    // position with its signs turned.
    expectFloats(block, 144 + 48, {-1, -2, -3, 1});
    // Transposed: the translation is the bottom row.
    expectFloats(block, 208 + 12, {1});
    // Byte 28 is float 7, the last of the second column. In the transposed matrix it holds the y
    // part of the move; the x part is in float 3, at byte 12.
    expectFloats(block, 208 + 28, {2});
    // The eye at (0, 0, 5) in world space is (-1, -2, 2) in object space.
    expectFloats(block, 272, {-1, -2, 2, 1});
    EXPECT_TRUE(untouched(block, 288, 64)) << "nothing is written for modelviewprojit";
    // The model matrix is applied first, then view and projection, so the world matrix stands on
    // the right.
    const Matrix4 product = m_camera.m_viewProjectionMatrix * m_world;
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(at<float>(block, 352 + 4 * i), product.m_elements[i]);

    // Without a world matrix the model slot keeps what it had.
    m_draw.m_worldMatrix = nullptr;
    // The first block left a matrix in this place, so the pattern has to be restored or the old
    // values would look like a fresh write.
    memset(m_data, kUntouched, kDataBytes);
    m_renderer.restartRecording();
    block = m_renderer.buildInstanceParameterBuffer(m_draw);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(untouched(block, 16, 64));
}

TEST_F(SkinnedInstanceTest, BoneBufferRecordsNameTheSegmentsBuffers)
{
    useInstanceDefinitions({definition(S::BoneTransformConstantBuffer, kNoData, 16, 32),
                            definition(S::PrevBoneTransformConstantBuffer, kNoData, 48, 32)},
                           80);
    ASSERT_EQ(m_instance->m_boneBuffers.resize(1), PE_OK);
    // The buffer sits at the index of its segment, here 0. The previous frame's list is left
    // empty, which gives the second record nothing to name.
    m_instance->m_boneBuffers[0] = createBoneTransformBuffer(kBones);
    m_instance->m_boneBuffers[0]->m_bufferIndex = 5;
    const PParameterBufferBase* block = m_renderer.buildInstanceParameterBuffer(m_draw);
    ASSERT_NE(block, nullptr);
    const auto& current = *reinterpret_cast<const PShaderParameterCaptureBufferStructuredBuffer*>(
        reinterpret_cast<const uint8_t*>(block) + 16);
    EXPECT_EQ(current.m_parameterType, 72u);
    // The index is copied from the buffer itself, so it has to be set on the buffer before the
    // block is built.
    EXPECT_EQ(current.m_textureBufferIndex, 5u);
    EXPECT_EQ(current.m_structuredBuffer, m_instance->m_boneBuffers[0]);
    // No previous buffer for the segment: a record without buffer.
    const auto& previous = *reinterpret_cast<const PShaderParameterCaptureBufferStructuredBuffer*>(
        reinterpret_cast<const uint8_t*>(block) + 48);
    EXPECT_EQ(previous.m_parameterType, 72u);
    // Zero and null are written on purpose. A record that was skipped would still show the
    // pattern, 0xABABABAB, in this word.
    EXPECT_EQ(previous.m_textureBufferIndex, 0u);
    EXPECT_EQ(previous.m_structuredBuffer, nullptr);
}

TEST_F(SkinnedInstanceTest, NoCameraOrNoRoomGivesNoBlock)
{
    useInstanceDefinitions({definition(S::boneCount, 0, 16, 4)}, 32);
    PRendererBase cameraless(nullptr);
    // This renderer borrows the fixture's memory and is never given a camera. Its recording is
    // finished before the fixture's own renderer builds anything there.
    cameraless.initializeCommandBuffer(m_data, 1024, m_data + 1024, kCommandBytes, 1);
    EXPECT_EQ(cameraless.buildInstanceParameterBuffer(m_draw), nullptr);
    cameraless.finishRecording();

    // 0xFFF0 is 65520 bytes, four times the 16384 of the data part, so the reservation fails and
    // the caller gets null instead of a short block.
    m_variant.m_untweakableParameterBufferSize = 0xFFF0;
    EXPECT_EQ(m_renderer.buildInstanceParameterBuffer(m_draw), nullptr);
}

// ---- pass block

class PassBlockTest : public DrawParameterBlockTest {
protected:
    void SetUp() override
    {
        DrawParameterBlockTest::SetUp();
        // The light stands at (4, 0, 0). The light keeps a pointer to this matrix, so a test can
        // move it by setting the matrix again.
        m_lightMatrix.setMatrix(translation(4.0f, 0.0f, 0.0f));
        m_light.m_localToWorldMatrix = &m_lightMatrix;
        m_light.m_lightType = &PLightType::getBuiltIn(PLightType::BuiltIn::Spot);
        m_lights.m_lights[0] = &m_light;
        m_lights.m_lightCount = 1;
    }

    // Builds a block on freshly patterned memory at the start of the recording. The next call
    // reuses the same bytes, so a block must be checked before build() is called again.
    const PParameterBufferBase* build()
    {
        memset(m_data, kUntouched, kDataBytes);
        m_renderer.restartRecording();
        return m_renderer.buildPassParameterBuffer(m_draw, m_lights, 0);
    }

    PWorldMatrix m_lightMatrix;
    PLight m_light;
};

// Equal ranges and equal cones would divide by zero in the fall-off terms. The expected values
// show the smallest differences used in their place.
TEST_F(PassBlockTest, AttenuationAndSpotAnglesStayFiniteForEqualRangesAndCones)
{
    usePassDefinitions({definition(S::lightAttenuation, kFloat4, 16, 16), definition(S::lightSpotAngles, kFloat4, 32, 16),
                        definition(S::combinedlightattenuationcoeff0, kFloat4, 48, 16),
                        definition(S::combinedlightattenuationcoeff1, kFloat4, 64, 16)},
                       80);
    const struct {
        const char* what;
        float inner, outer;
        // Inner range, outer range, 1 / (outer - inner) and -inner / (outer - inner). Ranges 2 and
        // 4 give 0.5 and -1. The difference is held to at least 0.000001, and an outer range of
        // the largest float gives a fixed set of values instead.
        Vector4 attenuation;
    } cases[] = {
        {"no fall-off", 0.0f, std::numeric_limits<float>::max(), Vector4(99999.0f, 100000.0f, 0.0f, -100000.0f)},
        {"equal ranges", 5.0f, 5.0f, Vector4(5.0f, 5.0f, 1.0f / 0.000001f, -5.0f / 0.000001f)},
        {"a fall-off", 2.0f, 4.0f, Vector4(2.0f, 4.0f, 0.5f, -1.0f)},
    };
    m_light.m_innerConeAngle = m_light.m_outerConeAngle = 0.5f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_light.m_innerRange = c.inner;
        m_light.m_outerRange = c.outer;
        const PParameterBufferBase* block = build();
        ASSERT_NE(block, nullptr);
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(at<float>(block, 16 + 4 * i), c.attenuation[i]);
        // With equal cones the outer angle is moved out by 0.001. The outer cosine is lowered by
        // 0.001 on its own account: the cosine of 0.501 would be only about 0.0005 lower.
        expectFloats(block, 32, {0.5f, 0.501f, std::cos(0.5f), std::cos(0.5f) - 0.001f});
        for (uint32_t offset = 48; offset < 80; offset += 4)
            EXPECT_TRUE(std::isfinite(at<float>(block, offset))) << offset;
    }
}

// One vector serves up to four lights, with light i in component i. Each slot holds one
// coefficient for all of them, and a component without a spot or range term gets the neutral 0 or
// 1.
TEST_F(PassBlockTest, CombinedCoefficientsTakeOneComponentPerLight)
{
    PLight directional;
    directional.m_lightType = &PLightType::getBuiltIn(PLightType::BuiltIn::Directional);
    m_lights.m_lights[1] = &directional;
    m_lights.m_lightCount = 2;
    m_light.setRange(1.0f, 3.0f);
    usePassDefinitions({definition(S::combinedlightattenuationcoeff0, kFloat4, 16, 16),
                        definition(S::combinedlightattenuationcoeff1, kFloat4, 32, 16),
                        definition(S::combinedlightspotcoeff0, kFloat4, 48, 16),
                        definition(S::combinedlightspotcoeff1, kFloat4, 64, 16)},
                       80);
    const PParameterBufferBase* block = build();
    ASSERT_NE(block, nullptr);
    // The cone terms are taken from the light, so this test checks where they are placed and not
    // how they are computed.
    const PCombinedLightCoefficients spot = m_light.computeCombinedLightCoefficients();
    // The spot light fills component 0, the directional light keeps 0, 1, 0, 1, the empty slots too.
    expectFloats(block, 16, {-1.0f / 8.0f, 0, 0, 0});
    // The fall-off is linear in squared distance. Ranges 1 and 3 give a factor of -1 / (9 - 1) and
    // a constant of 9 / 8, so distance 1 yields -1/8 + 9/8 = 1 and distance 3 yields -9/8 + 9/8 =
    // 0.
    expectFloats(block, 32, {1.0f / 8.0f + 1.0f, 1, 1, 1});
    // The numbering crosses over: coefficient 0 of the block takes m_spot1, the factor, and
    // coefficient 1 takes m_spot0, the constant.
    expectFloats(block, 48, {spot.m_spot1, 0, 0, 0});
    expectFloats(block, 64, {spot.m_spot0, 1, 1, 1});
}

TEST_F(PassBlockTest, LightValuesAreTakenInEachSpace)
{
    m_light.setColorRGBA(1.0f, 0.5f, 0.25f, 1.0f);
    m_light.m_intensity = 2.0f;
    Matrix4 turned = translation(4.0f, 0.0f, 0.0f);
    turned.setCol(2, Vector4(0.0f, 0.0f, 2.0f, 0.0f)); // a scaled z axis still gives a unit direction
    m_lightMatrix.setMatrix(turned);
    usePassDefinitions({definition(S::lightColorIntensity, kFloat4, 16, 16), definition(S::lightPositionWS, kFloat4, 32, 16),
                        definition(S::lightPositionOS, kFloat4, 48, 16), definition(S::lightPositionCS, kFloat4, 64, 16),
                        definition(S::lightDirectionWS, kFloat4, 80, 16), definition(S::lodBlendValue, kFloat4, 96, 16)},
                       112);
    m_draw.m_lodBlendValue = 0.25f;
    const PParameterBufferBase* block = build();
    ASSERT_NE(block, nullptr);
    // Intensity 2 scales all four components, alpha included.
    expectFloats(block, 16, {2.0f, 1.0f, 0.5f, 2.0f});
    expectFloats(block, 32, {4, 0, 0, 1});
    // Object space takes the draw's own move away: (4, 0, 0) - (1, 2, 3) = (3, -2, -3).
    expectFloats(block, 48, {3, -2, -3, 1});
    // The light's world position moved by the view's -5 along z. Positions carry 1 in the last
    // component, the direction below carries 0.
    expectFloats(block, 64, {4, 0, -5, 1});
    expectFloats(block, 80, {0, 0, 1, 0});
    // A single blend value is repeated in all four components, so a shader may read it from
    // whichever it likes.
    expectFloats(block, 96, {0.25f, 0.25f, 0.25f, 0.25f});
}

TEST_F(PassBlockTest, MissingLightsCastersAndSlotsNeverReachMemoryTheyDoNotHave)
{
    // The fill pattern read as a 64-bit pointer, which is what a sampler word holds when nobody
    // writes it.
    PSamplerState* ringSampler = reinterpret_cast<PSamplerState*>(uintptr_t(0xABABABABABABABABull));
    // A slot past the count still names the light of an earlier draw.
    m_lights.m_lights[2] = &m_light;
    // Each entry asks for something the draw does not have or names bytes it may not write.
    // Missing sources get neutral values, while an entry whose range does not fit the block's
    // values is skipped whole.
    usePassDefinitions({
                           definition(S::lightColor, kFloat4, 0, 16),                   // inside the size word
                           definition(S::lightColor, kFloat4, 16, 16, 7),               // light 7: no such light
                           definition(S::lightColor, kFloat4, 32, 16, 2),               // past the set's count
                           definition(S::shadowTransformSplit0, kMatrix4x4, 48, 64),    // the light has no caster
                           definition(S::shadowMapSplit0, kNoData, 112, 24),            // the same
                           definition(S::shadowSplitDistances, kFloat4, 144, 16),       // the same
                           definition(S::lightColor, kFloat4, 160, 32),                 // runs past the block
                       },
                       176);
    const PParameterBufferBase* block = build();
    ASSERT_NE(block, nullptr);
    // The size word sits at the start of the block. The colour at offset 0 would have replaced it.
    EXPECT_EQ(block->m_parameterBufferSize, 176u);
    expectFloats(block, 16, {0, 0, 0, 0});
    expectFloats(block, 32, {0, 0, 0, 0});
    // A light without a shadow caster gives the identity for its shadow transform, not zeros.
    expectFloats(block, 48, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    const auto& map = *reinterpret_cast<const PShaderParameterCaptureBufferTexture2D*>(
        reinterpret_cast<const uint8_t*>(block) + 112);
    EXPECT_EQ(map.m_parameterType, 66u);
    EXPECT_EQ(map.m_textureBufferIndex, 0u);
    EXPECT_EQ(map.m_samplerState, ringSampler) << "the sampler word stays";
    EXPECT_EQ(map.m_texture, nullptr);
    expectFloats(block, 144, {0, 0, 0, 0});
    // The entry asks for bytes 160 to 192 of a 176-byte block. It is not cut down to the 16 bytes
    // that would fit; they stay as they were.
    EXPECT_TRUE(untouched(block, 160, 16));
}

TEST_F(PassBlockTest, ShadowValuesComeFromTheCastersSplits)
{
    PShadowCaster caster;
    ASSERT_EQ(caster.m_splits.resize(2), PE_OK);
    caster.m_splits[0].m_farPlane = 50.0f;
    caster.m_splits[1].m_farPlane = 100.0f;
    caster.m_splits[0].m_shadowTransform = translation(1.0f, 0.0f, 0.0f);
    caster.m_splits[1].m_shadowTransform = translation(2.0f, 0.0f, 0.0f);
    // The draw finds the caster through its light, so no shadow value is reachable without a light
    // in the slot.
    m_light.m_shadowCaster = &caster;
    usePassDefinitions({definition(S::shadowTransformSplit1, kMatrix3x4, 16, 48),
                        definition(S::shadowTransformSplit3, kMatrix4x4, 64, 64),
                        definition(S::shadowSplitDistances, kFloat4, 128, 16),
                        definition(S::shadowTransformArray, kMatrix3x4, 144, 192, 0, 4),
                        definition(S::shadowMapSplit1, kNoData, 336, 24)},
                       368);
    CapturingSink sink;
    const PParameterBufferBase* block = build();
    ASSERT_NE(block, nullptr);
    // Split 1 moves by 2 along x, seen in float 9 of the 3x4 form.
    expectFloats(block, 16, {1, 0, 0, 0, 1, 0, 0, 0, 1, 2, 0, 0});
    // The far planes of the splits in order, with 100000 for the two components that have no split
    // behind them.
    expectFloats(block, 128, {50.0f, 100.0f, 100000.0f, 100000.0f});
    // Four matrices asked for, two splits: two written.
    expectFloats(block, 144 + 36, {1, 0, 0});
    // The second matrix of the array starts at 144 + 48 = 192, and its move 36 bytes, or nine
    // floats, further on.
    expectFloats(block, 192 + 36, {2, 0, 0});
    // Two of four matrices fill 96 of the slot's 192 bytes, so the rest, from 240 to 336, keeps
    // the pattern.
    EXPECT_TRUE(untouched(block, 240, 96));
    const auto& map = *reinterpret_cast<const PShaderParameterCaptureBufferTexture2D*>(
        reinterpret_cast<const uint8_t*>(block) + 336);
    // The sampler comes from the caster itself and is written even though the split has no map to
    // go with it.
    EXPECT_EQ(map.m_samplerState, &caster.m_samplerState);
    EXPECT_EQ(map.m_texture, nullptr);

    // Definitions are handled in list order, so the missing split 3 is reported before the missing
    // map. The array cut from four matrices to two gives no report; a line about it would fail the
    // loop below.
    ASSERT_GE(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].channel, 1);
    EXPECT_EQ(sink.m_lines[0].text, "Shadow split transform 3 requested by shader; shadow caster only has 2 splits.\n");
    // The split without a shadow map is reported once per run, which another test may have used.
    for (size_t i = 1; i < sink.m_lines.size(); ++i)
        EXPECT_EQ(sink.m_lines[i].text, "Error: shadow caster has no shadow map for this split.\n");
}

TEST_F(PassBlockTest, ObjectBuffersWithoutASegmentAreReportedWithoutALight)
{
    // With no light in the set, the object buffers must still be handled, since they depend on the
    // mesh and not on a light.
    m_lights.m_lightCount = 0;
    m_lights.m_lights[0] = nullptr;
    // The name is what the report prints, so it is set here although the block itself holds no
    // names.
    PShaderParameterDefinition positions = definition(S::ObjectVertexPositionBuffer, kNoData, 16, 24);
    ASSERT_EQ(positions.m_name.set("Positions"), PE_OK);
    PShaderParameterDefinition indices = definition(S::ObjectIndexBuffer, kNoData, 48, 24);
    ASSERT_EQ(indices.m_name.set("Indices"), PE_OK);
    usePassDefinitions({positions, indices}, 80);
    CapturingSink sink;
    const PParameterBufferBase* block = build();
    ASSERT_NE(block, nullptr);
    // The record's type is filled in even when no data was found for it.
    EXPECT_EQ(at<uint32_t>(block, 16), 222u);
    EXPECT_EQ(at<uint32_t>(block, 48), 226u);
    ASSERT_EQ(sink.m_lines.size(), 2u);
    EXPECT_EQ(sink.m_lines[0].text, "Could not find data block on mesh instance for shader parameter 'Positions'.\n");
    EXPECT_EQ(sink.m_lines[1].text, "Could not find index data block on mesh instance for shader parameter 'Indices'.\n");
}

// ---- material block

class MaterialBlockTest : public DrawParameterBlockTest {
protected:
    void SetUp() override
    {
        DrawParameterBlockTest::SetUp();
        // A material's values start behind its own object, rounded up to 16 bytes; a size of 100
        // would give 112. The offsets have to be worked out from the class descriptor, as the size
        // of the object is not fixed here.
        const uint16_t start = uint16_t((getClassDescriptorFor<PParameterBuffer>().getSize() + 15) & ~15u);
        m_start = start;
        for (const PShaderParameterDefinition& d :
             {definition(S::texture, kNoData, start, 24), definition(S::sampler, kNoData, uint16_t(start + 32), 24),
              definition(S::sampler, kNoData, uint16_t(start + 64), 24), definition(S::color, kFloat4, uint16_t(start + 96), 16),
              definition(S::texture3d, kNoData, uint16_t(start + 112), 24),
              definition(S::structuredBuffer, kNoData, uint16_t(start + 144), 32)})
            ASSERT_EQ(m_variant.m_tweakableShaderParameterDefinitions.append(d), PE_OK);
        m_variant.m_tweakableParameterBufferSize = uint16_t(start + 176);
        // The material is laid out from the variant, so the definitions and the size must be in
        // place before it is created.
        m_material = createParameterBuffer(m_variant, m_cluster);
        ASSERT_NE(m_material, nullptr);
    }

    // Slots by position in the list above: 0 texture, 1 and 2 samplers, 3 colour, 4 volume
    // texture, 5 structured buffer.
    const PShaderParameterDefinition& slot(uint32_t i) const { return m_variant.m_tweakableShaderParameterDefinitions[i]; }
    template <class Record>
    const Record& record(const PParameterBufferBase& block, uint32_t i) const
    {
        // The copy keeps the layout of the material, so the definitions that address the material
        // address the copy too.
        return *reinterpret_cast<const Record*>(reinterpret_cast<const uint8_t*>(&block) + slot(i).m_bufferLoc.m_offset);
    }

    uint32_t m_start = 0;
    PCluster m_cluster;
    PParameterBuffer* m_material = nullptr;
};

TEST_F(MaterialBlockTest, TheCopyFillsInDefaultsAndBufferIndicesAndKeepsTheMaterialsValues)
{
    PSamplerState sampler;
    // Slots 0 and 1 are left unset to receive the defaults; slot 2 shows that a sampler the
    // material does have is kept.
    m_material->setSamplerStateParameter(slot(2), &sampler);
    const float colour[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    ASSERT_EQ(m_material->setParameterFloats(slot(3), 0, 4, colour), PE_OK);
    PTexture3D volume;
    volume.m_bufferIndex = 3;
    PShaderParameterCaptureBufferTexture3D volumeRecord;
    volumeRecord.m_textureBufferIndex = 7; // stale: refreshed from the texture
    volumeRecord.m_texture = &volume;
    ASSERT_EQ(m_material->setTexture3DParameter(slot(4), &volumeRecord), PE_OK);
    PStructuredBuffer buffer;
    // The record below is given the buffer but not this index, which the copy has to look up.
    buffer.m_bufferIndex = 2;
    PShaderParameterCaptureBufferStructuredBuffer bufferRecord;
    bufferRecord.m_structuredBuffer = &buffer;
    ASSERT_EQ(m_material->setShaderParameterValue(slot(5), &bufferRecord), PE_OK);

    const PParameterBufferBase* block = m_renderer.buildMaterialParameterBuffer(*m_material);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
    EXPECT_EQ(block->m_parameterBufferSize, m_material->m_parameterBufferSize);
    PDefaultTextureSet& defaults = getDefaultTextureSet();

    const auto& texture = record<PShaderParameterCaptureBufferTexture2D>(*block, 0);
    EXPECT_EQ(texture.m_parameterType, 66u);
    EXPECT_EQ(texture.m_texture, &defaults.m_texture2D);
    EXPECT_EQ(texture.m_textureBufferIndex, 0u);
    EXPECT_EQ(record<PShaderParameterCaptureBufferSampler>(*block, 1).m_samplerState, &defaults.m_samplerState);
    EXPECT_EQ(record<PShaderParameterCaptureBufferSampler>(*block, 2).m_samplerState, &sampler);
    expectFloats(block, m_start + 96, {0.1f, 0.2f, 0.3f, 0.4f});
    // 3 from the texture replaces the 7 that was stored with the record.
    EXPECT_EQ(record<PShaderParameterCaptureBufferTexture3D>(*block, 4).m_textureBufferIndex, 3u);
    EXPECT_EQ(record<PShaderParameterCaptureBufferTexture3D>(*block, 4).m_texture, &volume);
    EXPECT_EQ(record<PShaderParameterCaptureBufferStructuredBuffer>(*block, 5).m_textureBufferIndex, 2u);

    // The material changes afterwards; the queued copy does not.
    const float other[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    ASSERT_EQ(m_material->setParameterFloats(slot(3), 0, 4, other), PE_OK);
    // The copy holds its own sampler pointer, so clearing the material's does not bring in the
    // default for a draw already queued.
    m_material->setSamplerStateParameter(slot(2), nullptr);
    expectFloats(block, m_start + 96, {0.1f, 0.2f, 0.3f, 0.4f});
    EXPECT_EQ(record<PShaderParameterCaptureBufferSampler>(*block, 2).m_samplerState, &sampler);
}

// ---- gathering and sizing

TEST_F(MaterialBlockTest, TheShadersFrequencyBitsChooseTheBlocksAndTheirSpace)
{
    m_variant.m_untweakableParameterBufferSize = 64;
    usePassDefinitions({definition(S::shadowMapSplit0, kNoData, 16, 24)}, 96);
    ASSERT_EQ(m_shader.m_streamDefinitionsForPasses.resize(2), PE_OK);

    PParameterSources sources;
    // A leftover pointer and, below, a count of 9 show that gathering clears its outputs even when
    // no block is asked for.
    sources.m_blocks[1] = reinterpret_cast<PParameterBufferBase*>(&sources);
    uint32_t instances = 9;
    ASSERT_EQ(m_renderer.gatherParameterSources(sources, 0, m_material, m_draw, m_lights, instances, nullptr), PE_OK);
    for (PParameterBufferBase* block : sources.m_blocks)
        EXPECT_EQ(block, nullptr);
    EXPECT_EQ(sources.m_dynamicVertexData, nullptr);
    EXPECT_EQ(instances, 0u);

    // The bits pick the blocks: material goes to entry 1 and per-draw to entry 3. Entry 2, the
    // instance block, stays null although the variant has a size for it, because its bit is not
    // set.
    ASSERT_EQ(m_renderer.gatherParameterSources(sources, PShader::kMaterialParameters | PShader::kPerDrawParameters,
                                                m_material, m_draw, m_lights, instances, nullptr),
              PE_OK);
    EXPECT_EQ(sources.m_blocks[0], nullptr) << "no scene-wide source";
    EXPECT_NE(sources.m_blocks[1], nullptr);
    EXPECT_EQ(sources.m_blocks[2], nullptr);
    ASSERT_NE(sources.m_blocks[3], nullptr);
    EXPECT_EQ(sources.m_blocks[3]->m_parameterBufferSize, 96u);

    PDrawDataSize size;
    PRendererBase::computeDrawDataSize(size, 0xF, m_material, m_variant, m_shader, nullptr);
    // Counters: the material's two textures and buffer, the shader's map, two streams and two more.
    const uint32_t counters = 3 + 1 + 2 + 2;
    // One size word and a pointer per counter, rounded up to 16. With 8-byte words and pointers
    // that is 8 + 64 = 72, which becomes 80.
    const uint32_t list = uint32_t((sizeof(size_t) + sizeof(void*) * counters + 15) & ~size_t(15));
    EXPECT_EQ(size.m_resourceListBytes, list);
    EXPECT_EQ(size.m_dynamicStreamBytes, 0u);
    // The material's size is rounded up to 16 first; 64 and 96 are multiples of 16 already.
    EXPECT_EQ(size.m_totalBytes, ((m_material->m_parameterBufferSize + 15) & ~15u) + 64 + 96 + list);
    // Scene-wide values take no space in the draw's data, so just the list is left, and no
    // material is needed to size it.
    PRendererBase::computeDrawDataSize(size, PShader::kSceneWideParameters, nullptr, m_variant, m_shader, nullptr);
    EXPECT_EQ(size.m_totalBytes, size.m_resourceListBytes);
}

// ---- dynamic mesh draws

// An instance whose draws carry 40 bytes of its own.
class FortyByteInstance : public PDynamicMeshInstance {
public:
    using PDynamicMeshInstance::PDynamicMeshInstance;
    // Must agree with the bytes fillVertexData writes, because the space is reserved from this
    // number.
    uint32_t getVertexDataSize(const PDrawContext&) const override { return 40; }
    uint32_t fillVertexData(void* destination, const PDrawContext&) const override
    {
        memset(destination, 0x5A, 40);
        return 0;
    }
};

// What a dynamic draw's capture takes of the data area is what the size computation measured: the
// per-draw block with the laid-out blocks after its values, and the instance's data.
TEST_F(MaterialBlockTest, ADynamicDrawTakesWhatItsSizeCounts)
{
    // 88 is not a multiple of 16, so the blocks laid out behind the values start at 96. That is
    // the 96 used in the checks further down.
    usePassDefinitions({definition(S::shadowMapSplit0, kNoData, 16, 24)}, 88);
    ASSERT_EQ(m_shader.m_streamDefinitionsForPasses.resize(1), PE_OK);
    m_shader.m_streamDefinitionsForPasses[0].m_renderType = PGeometry::Testing::renderDataType("Color");
    m_shader.m_streamDefinitionsForPasses[0].m_bufferLoc.m_offset = 48;
    PGeometry::Testing::RecordingDynamicMesh mesh;
    mesh.setSegments({{{{"Vertex", 0, 2}}}, {{{"Vertex", 0, 2}, {"Normal", 12, 2}, {"Color", 0, 19}}, 6, -300}});
    FortyByteInstance instance(&mesh);
    // Selects the second segment, the one with several streams and indices. The sizing and the
    // capture both read it from the draw, so it is set before either runs.
    m_draw.m_segmentIndex = 1;
    const uint32_t frequencies = PShader::kPerDrawParameters | PShader::kMaterialParameters;

    PDrawDataSize size;
    PRendererBase::computeDrawDataSize(size, frequencies, m_material, m_variant, m_shader, &instance, &m_draw);
    // Room for two data blocks and one index block, rounded up to 16 as one piece.
    EXPECT_EQ(size.m_dynamicStreamBytes,
              (2 * sizeof(PGeometry::PDataBlock) + sizeof(PGeometry::PIndexDataBlock) + 15) & ~size_t(15));
    // Everything but the counter list, which the draw writes after its capture.
    const auto* before = static_cast<uint8_t*>(m_renderer.reserveData(16));
    PParameterSources sources;
    uint32_t instanceCount = 0;
    ASSERT_EQ(m_renderer.gatherParameterSources(sources, frequencies, m_material, m_draw, m_lights, instanceCount, &instance),
              PE_OK);
    const auto* after = static_cast<uint8_t*>(m_renderer.reserveData(16));
    // The stream bytes are added because m_totalBytes does not contain them; the instance's 40
    // bytes with their header are part of it. Sizing and capture have to change together, or a
    // draw would take more than was set aside for it.
    EXPECT_EQ(uint32_t(after - before - 16), size.m_totalBytes - size.m_resourceListBytes + size.m_dynamicStreamBytes);

    const auto* data = static_cast<const PGeometry::PDynamicInstanceData*>(sources.m_dynamicVertexData);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->m_pending, 1u);
    EXPECT_EQ(data->m_size, 40u);
    // Byte 39 is the last of the forty.
    EXPECT_EQ(at<uint8_t>(data->getVertexData(), 39), 0x5A);

    // The laid-out blocks and the index block lie inside the per-draw block.
    PParameterBufferBase& perDraw = *sources.m_blocks[PPassBinding::PerDraw];
    // Both pointers are filled in by the binding call and point into the per-draw block, so they
    // are valid no longer than that block.
    PGeometry::PDataBlock* blocks = nullptr;
    PGeometry::PIndexDataBlock* indices = nullptr;
    const PStreamDraw streams{nullptr, nullptr, nullptr, &m_shader, "", 1};
    EXPECT_EQ(bindDynamicStreams(perDraw, streams, instanceCount, &mesh, &blocks, &indices), 1u);
    const auto* start = reinterpret_cast<const uint8_t*>(&perDraw);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(blocks), start + 96);
    ASSERT_NE(indices, nullptr);
    // One past the index block is the end of the laid-out data, which must stay within the
    // measured bytes.
    EXPECT_LE(reinterpret_cast<const uint8_t*>(indices + 1), start + 96 + size.m_dynamicStreamBytes);
    // The instance's data starts behind the laid-out blocks, so neither overwrites the other.
    EXPECT_LE(start + 96 + size.m_dynamicStreamBytes, static_cast<const uint8_t*>(sources.m_dynamicVertexData));

    // Without the draw, or on a segment without streams, nothing dynamic is counted.
    PRendererBase::computeDrawDataSize(size, frequencies, m_material, m_variant, m_shader, &instance);
    EXPECT_EQ(size.m_dynamicStreamBytes, 0u);
    // The mesh has segments 0 and 1, so index 2 names none and the count must come out as zero
    // instead of reading past the list.
    m_draw.m_segmentIndex = 2;
    PRendererBase::computeDrawDataSize(size, frequencies, m_material, m_variant, m_shader, &instance, &m_draw);
    EXPECT_EQ(size.m_dynamicStreamBytes, 0u);
}

} // namespace
} // namespace Plinth::Testing
