/*
 * Pins down the scene-wide context and the shader constant block derived from it, first their byte
 * layouts and then their values. A context is built from a camera, device values and a viewport
 * size; the constant block is built from that context plus a separate screen size. The value tests
 * go through one helper that fills the context's memory with a chosen byte before building, so
 * that a word left unwritten shows up as a difference between two builds.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "engine/rendering/materials/PSceneWideContext.h"
#include "engine/rendering/renderer/PViewRecord.h"
#include "engine/testsupport/SceneWideTestSupport.h"

using namespace Plinth;
using namespace Plinth::PRendering;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;

namespace SceneWideContextTests {

struct Offset {
    const char* field;
    size_t actual;
    size_t expected;
};

// A mismatch does not stop the loop, so one run reports each wrong offset by its label.
void expectOffsets(std::initializer_list<Offset> offsets)
{
    for (const Offset& o : offsets)
        EXPECT_EQ(o.actual, o.expected) << o.field;
}

TEST(SceneWideContext, CameraBlockKeepsItsStoredLayout)
{
    // Time at 256 and the zeros from 260 fill the last 16 bytes. The view and the camera world
    // matrix take 48 bytes each (128 to 176, 176 to 224) where the two projections take 64.
    EXPECT_EQ(sizeof(PSceneWideContext), 272u);
    expectOffsets({
        {"projection", offsetof(PSceneWideContext, m_projection), 0},
        {"view-projection", offsetof(PSceneWideContext, m_viewProjection), 64},
        {"view", offsetof(PSceneWideContext, m_view), 128},
        {"camera world", offsetof(PSceneWideContext, m_cameraWorld), 176},
        {"near", offsetof(PSceneWideContext, m_nearPlane), 224},
        {"far", offsetof(PSceneWideContext, m_farPlane), 228},
        {"viewport width", offsetof(PSceneWideContext, m_viewportWidth), 232},
        {"viewport height", offsetof(PSceneWideContext, m_viewportHeight), 236},
        {"ambient colour", offsetof(PSceneWideContext, m_ambientColor), 240},
        {"zero after ambient", offsetof(PSceneWideContext, m_zero0), 252},
        {"time", offsetof(PSceneWideContext, m_time), 256},
        {"zeros at the end", offsetof(PSceneWideContext, m_zero1), 260},
    });
}

TEST(SceneWideContext, ConstantBlockKeepsTheShadersLayout)
{
    // Time at 320 is the last word, so the block ends at 324 without padding to a multiple of 16.
    // The 12-byte eye position and ambient colour are each followed by a single float that
    // completes their 16 bytes: 256 + 12 = 268 and 272 + 12 = 284.
    EXPECT_EQ(sizeof(PSceneWideConstantBlock), 324u);
    expectOffsets({
        {"view-projection", offsetof(PSceneWideConstantBlock, m_viewProjection), 0},
        {"view", offsetof(PSceneWideConstantBlock, m_view), 64},
        {"projection", offsetof(PSceneWideConstantBlock, m_projection), 128},
        {"view inverse", offsetof(PSceneWideConstantBlock, m_viewInverse), 192},
        {"eye position", offsetof(PSceneWideConstantBlock, m_eyePosition), 256},
        {"near times far", offsetof(PSceneWideConstantBlock, m_nearTimesFar), 268},
        {"ambient colour", offsetof(PSceneWideConstantBlock, m_ambientColor), 272},
        {"far minus near", offsetof(PSceneWideConstantBlock, m_farMinusNear), 284},
        {"near", offsetof(PSceneWideConstantBlock, m_nearPlane), 288},
        {"far", offsetof(PSceneWideConstantBlock, m_farPlane), 292},
        {"viewport width", offsetof(PSceneWideConstantBlock, m_viewportWidth), 296},
        {"viewport height", offsetof(PSceneWideConstantBlock, m_viewportHeight), 300},
        {"1 / screen width", offsetof(PSceneWideConstantBlock, m_screenWidthInverse), 304},
        {"1 / screen height", offsetof(PSceneWideConstantBlock, m_screenHeightInverse), 308},
        {"screen width", offsetof(PSceneWideConstantBlock, m_screenWidth), 312},
        {"screen height", offsetof(PSceneWideConstantBlock, m_screenHeight), 316},
        {"time", offsetof(PSceneWideConstantBlock, m_time), 320},
    });
}

// Planes at 0.5 and 100 give a product of 50 and a difference of 99.5, which floats hold exactly,
// so the tests can compare with EXPECT_EQ.
PViewRecord makeCamera() { return Testing::makeSceneWideTestCamera(0.5f, 100.0f); }

PSceneWideDeviceState makeDevice()
{
    PSceneWideDeviceState device;
    device.m_ambientColor[0] = 0.25f;
    device.m_ambientColor[1] = 0.5f;
    device.m_ambientColor[2] = 0.75f;
    device.m_time = 12.5f;
    return device;
}

PSceneWideContext build(const PViewRecord& camera, const PSceneWideDeviceState& device, uint8_t garbage)
{
    PSceneWideContext context;
    // Must come before the build: it gives words that the builder skips a known wrong value
    // instead of whatever the stack held.
    memset(&context, garbage, sizeof context);
    buildSceneWideContext(context, camera, device, 1280, 720);
    return context;
}

TEST(SceneWideContext, BuildTakesCameraDeviceAndViewportAndSetsEveryWord)
{
    const PViewRecord camera = makeCamera();
    const PSceneWideDeviceState device = makeDevice();
    const PSceneWideContext context = build(camera, device, 0xAB);

    // The two contexts start from different bytes, so equality means that what the comparison
    // reads does not depend on the earlier memory.
    EXPECT_EQ(context, build(camera, device, 0x5C));
    float viewportWidth;
    // Reads by raw byte offset rather than by member, which ties the value itself to position 232.
    memcpy(&viewportWidth, reinterpret_cast<const char*>(&context) + 232, sizeof viewportWidth);
    EXPECT_EQ(viewportWidth, 1280.0f);
    EXPECT_EQ(context.m_viewportHeight, 720.0f);
    EXPECT_EQ(context.m_nearPlane, 0.5f);
    EXPECT_EQ(context.m_farPlane, 100.0f);
    EXPECT_EQ(context.m_ambientColor[2], 0.75f);
    EXPECT_EQ(context.m_time, 12.5f);
    EXPECT_EQ(context.m_zero0, 0u);
    // The view is expected bit for bit as the camera holds it, without a round trip through
    // another matrix form.
    EXPECT_EQ(memcmp(&context.m_view, &camera.m_viewMatrix, sizeof context.m_view), 0);
    // Projection times the expanded view: the view's translation scaled by the diagonal.
    const Matrix4 viewProjection = context.m_viewProjection.toMatrix4();
    // The view moves by (1, 2, 3) and the projection's diagonal starts with 2, 3, 4, so the
    // products are 2, 6 and 12.
    EXPECT_EQ(viewProjection.getCol(3).getX(), 2.0f);
    EXPECT_EQ(viewProjection.getCol(3).getY(), 6.0f);
    EXPECT_EQ(viewProjection.getCol(3).getZ(), 12.0f);

    PSceneWideDeviceState later = device;
    later.m_time = 13.0f;
    // A new time alone must make contexts unequal; the parameter set moves to a new copy on such a
    // change.
    EXPECT_FALSE(build(camera, later, 0) == context);
}

TEST(SceneWideContext, ConstantBlockHoldsTransposedMatricesAndDerivedValues)
{
    PViewRecord camera = makeCamera();
    // Differs on purpose from the position that the inverse view gives, (-1, -2, -3), so the eye
    // position checks below show that it comes from the world matrix.
    camera.m_worldMatrix.setTranslation(Vector3(5.0f, 6.0f, 7.0f));
    camera.m_hasWorldMatrix = true;
    const PSceneWideContext context = build(camera, makeDevice(), 0);

    PSceneWideConstantBlock block;
    // The screen size differs from the 1280 by 720 viewport, so swapping the two would be noticed.
    buildSceneWideConstantBlock(block, context, 800, 400);
    // Transposed: column 3 (the translation) lies in floats 3, 7 and 11.
    EXPECT_EQ(block.m_viewProjection[3], 2.0f);
    EXPECT_EQ(block.m_viewProjection[11], 12.0f);
    // Element 7 is row 1, column 3 (4 * 1 + 3), the y translation.
    EXPECT_EQ(block.m_view[7], 2.0f);
    EXPECT_EQ(block.m_projection[5], 3.0f);
    EXPECT_EQ(block.m_viewInverse[3], -1.0f);
    EXPECT_EQ(block.m_viewInverse[11], -3.0f);
    // The inverse is a full 4x4 matrix with its last element set, although the stored view has
    // just 12 floats.
    EXPECT_EQ(block.m_viewInverse[15], 1.0f);
    EXPECT_EQ(block.m_eyePosition[0], 5.0f);
    EXPECT_EQ(block.m_eyePosition[2], 7.0f);
    EXPECT_EQ(block.m_nearTimesFar, 50.0f);
    EXPECT_EQ(block.m_farMinusNear, 99.5f);
    EXPECT_EQ(block.m_ambientColor[1], 0.5f);
    EXPECT_EQ(block.m_nearPlane, 0.5f);
    EXPECT_EQ(block.m_farPlane, 100.0f);
    EXPECT_EQ(block.m_viewportWidth, 1280.0f);
    EXPECT_EQ(block.m_viewportHeight, 720.0f);
    EXPECT_EQ(block.m_screenWidthInverse, 1.0f / 800.0f);
    EXPECT_EQ(block.m_screenHeightInverse, 1.0f / 400.0f);
    EXPECT_EQ(block.m_screenWidth, 800.0f);
    EXPECT_EQ(block.m_screenHeight, 400.0f);
    EXPECT_EQ(block.m_time, 12.5f);
}

} // namespace SceneWideContextTests
