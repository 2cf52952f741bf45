/*
 * Checks the billboard mesh by drawing it into plain memory and reading the vertices back. A
 * drawing test fills mBillboards, records a view block in front of the call, hands updateSegment a
 * set of streams and compares both the floats and the element counts. The view tests check
 * computeBillboardView by itself. A second fixture registers the reflected classes, which the
 * tests that create mesh instances in a cluster need.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "engine/core/PUtility.h"
#include "engine/core/reflection/PClassRegistration.h"
#include "engine/core/world/PCluster.h"
#include "engine/geometry/PDataBlock.h"
#include "engine/geometry/PMesh.h"
#include "engine/geometry/PMeshSegment.h"
#include "engine/rendering/PUtilityRendering.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "engine/rendering/renderer/PDrawContext_local.h"
#include "engine/rendering/renderer/PViewRecord.h"
#include "engine/testsupport/FailingAllocations.h"
#include "engine/testsupport/ReflectionTestSupport.h"
#include "game/graphics/BillboardDynamicMesh.h"

using namespace Plinth;
using namespace Vornak::Graphics;
using Plinth::PGeometry::PDataBlock;
using Plinth::PGeometry::PDynamicInstanceData;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Point3;
using Vectormath::Scalar::Aos::Vector2;
using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;

namespace {

struct Float3 {
    float x, y, z;
};

// The view block of a draw as the renderer records it: the record, then the block.
struct alignas(16) RecordedView {
    // updateSegment gets the address of this header alone and has to find the view behind it, so
    // no other member may come between the two.
    PDynamicInstanceData mHeader = {1, sizeof(BillboardView), {}};
    BillboardView mView = {};
};

// Mapped streams of room for `vertices` each; a stream left out is not mapped.
struct MappedStreams {
    // Bit s of the mask hands over stream s. 0xF maps all four; 0xB, binary 1011, leaves out
    // stream 2, the normals.
    explicit MappedStreams(uint32_t vertices, uint32_t mask = 0xF)
    {
        // Floats per vertex for position, texture coordinates, normal and colour: six vertices
        // take 18, 12, 18 and 24.
        constexpr uint32_t kFloats[BillboardDynamicMesh::kStreamCount] = {3, 2, 3, 4};
        for (uint32_t s = 0; s < BillboardDynamicMesh::kStreamCount; ++s) {
            // The -7 here and the 99 below are values no draw in these tests produces, so finding
            // them afterwards shows that a stream was not written.
            mData[s].assign(size_t(vertices) * kFloats[s], -7.0f);
            mBlocks[s].setData(mData[s].data(), uint32_t(mData[s].size() * sizeof(float)));
            mBlocks[s].m_elementCount = 99;
            // The mesh sees a null pointer for an unmapped stream, while the block itself stays
            // here so that its count can still be checked.
            mHanded[s] = (mask >> s) & 1 ? &mBlocks[s] : nullptr;
        }
    }
    Float3 position(uint32_t v) const { return {mData[0][v * 3], mData[0][v * 3 + 1], mData[0][v * 3 + 2]}; }
    Vector2 st(uint32_t v) const { return {mData[1][v * 2], mData[1][v * 2 + 1]}; }

    std::vector<float> mData[BillboardDynamicMesh::kStreamCount];
    PDataBlock mBlocks[BillboardDynamicMesh::kStreamCount];
    PDataBlock* mHanded[BillboardDynamicMesh::kStreamCount];
};

// Seen from the eye on +z, looking down -z: right +x, up +y.
BillboardView frontView(float eyeZ = 10.0f) { return {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, eyeZ, 0}}; }

Billboard billboardAt(float x, float y, float z, float size = 1.0f)
{
    Billboard billboard;
    billboard.mPosition = Point3(x, y, z);
    billboard.mSize = size;
    return billboard;
}

class BillboardMeshTest : public ::testing::Test {
protected:
    // The ASSERT macros return from this helper only; the calling test goes on, with the failure
    // recorded.
    void setBillboards(const std::vector<Billboard>& billboards)
    {
        ASSERT_EQ(mMesh.setBillboardCount(uint32_t(billboards.size())), PE_OK);
        for (uint32_t i = 0; i < billboards.size(); ++i)
            mMesh.mBillboards[i] = billboards[i];
        ASSERT_EQ(mMesh.configureStreams(), PE_OK);
    }
    // One executed draw from `view` into the streams; the vertices it wrote.
    uint32_t draw(const BillboardView& view, MappedStreams& streams)
    {
        RecordedView recorded;
        recorded.mView = view;
        mMesh.updateSegment(0, &recorded.mHeader, streams.mHanded, nullptr);
        EXPECT_EQ(recorded.mHeader.m_pending, 0u) << "the view block is released";
        // Stream 0 speaks for the draw, so the result is a vertex count only when positions are
        // mapped; otherwise it is the untouched 99.
        return streams.mBlocks[0].m_elementCount;
    }

    BillboardDynamicMesh mMesh;
};

void expectNear(const Float3& actual, const Float3& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

TEST_F(BillboardMeshTest, CornersTextureCoordinatesNormalsAndColoursInTriangleOrder)
{
    // Size 2 puts the corners 1 away from the centre, so every x and y is 1 or -1. Each corner has
    // its own texture coordinates, so two corners changing places would show.
    Billboard billboard = billboardAt(0, 0, 0, 2.0f);
    billboard.mUVs[0] = Vector2(1, 0);
    billboard.mUVs[1] = Vector2(0, 0);
    billboard.mUVs[2] = Vector2(1, 1);
    billboard.mUVs[3] = Vector2(0, 1);
    billboard.mColor = Vector4(0.25f, 0.5f, 0.75f, 1.0f);
    setBillboards({billboard});
    MappedStreams streams(6);
    ASSERT_EQ(draw(frontView(), streams), 6u);

    // Corners 0 to 3 at +U+R, +U-R, -U+R, -U-R, drawn as c0 c1 c3, c0 c3 c2.
    const Float3 expected[6] = {{1, 1, 0}, {-1, 1, 0}, {-1, -1, 0}, {1, 1, 0}, {-1, -1, 0}, {1, -1, 0}};
    // The same corner order applied to mUVs: vertex 2 is corner 3 with (0, 1), vertex 5 is corner
    // 2 with (1, 1).
    const Vector2 uvs[6] = {{1, 0}, {0, 0}, {0, 1}, {1, 0}, {0, 1}, {1, 1}};
    for (uint32_t v = 0; v < 6; ++v) {
        expectNear(streams.position(v), expected[v], "corner");
        EXPECT_EQ(streams.st(v).getX(), uvs[v].getX()) << v;
        EXPECT_EQ(streams.st(v).getY(), uvs[v].getY()) << v;
        // All six vertices share one normal, +z towards the eye, and the billboard's one colour.
        EXPECT_EQ((std::vector<float>(streams.mData[2].begin() + v * 3, streams.mData[2].begin() + v * 3 + 3)),
                  (std::vector<float>{0, 0, 1}));
        EXPECT_EQ((std::vector<float>(streams.mData[3].begin() + v * 4, streams.mData[3].begin() + v * 4 + 4)),
                  (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
    }
    // (0, 0) lands on the +U-R corner, (1, 1) on the -U+R one.
    expectNear(streams.position(1), {-1, 1, 0}, "(0, 0)");
    expectNear(streams.position(5), {1, -1, 0}, "(1, 1)");
    for (const PDataBlock& block : streams.mBlocks)
        EXPECT_EQ(block.m_elementCount, 6u);
}

// Billboards on the z axis seen from the eye at z = 10: only those in front of it are emitted when
// normals are written, and the emitted ones follow each other.
TEST_F(BillboardMeshTest, FacingTestDropsBillboardsBehindTheEyeOnlyWithNormals)
{
    struct Case {
        const char* name;
        std::vector<Billboard> billboards;
        uint32_t mask;
        uint32_t vertices;
        float firstX, lastX;
    };
    // A billboard at z = 20 lies behind the eye and one at z = 10 in its plane, which counts as
    // not in front. Dropping one of three leaves 2 * 6 = 12 vertices; without normals all three
    // stay, giving 18.
    const Case cases[] = {
        {"middle one behind", {billboardAt(-5, 0, 0), billboardAt(0, 0, 20), billboardAt(5, 0, 0)}, 0xF, 12, -5, 5},
        {"behind, no normals", {billboardAt(-5, 0, 0), billboardAt(0, 0, 20), billboardAt(5, 0, 0)}, 0xB, 18, -5, 5},
        {"in the eye plane", {billboardAt(3, 0, 10)}, 0xF, 0, 0, 0},
        {"empty list", {}, 0xF, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setBillboards(c.billboards);
        MappedStreams streams(18, c.mask);
        ASSERT_EQ(draw(frontView(), streams), c.vertices);
        // Each mapped stream must report the same count, 0 included, while an unmapped one keeps
        // its 99.
        for (uint32_t s = 0; s < BillboardDynamicMesh::kStreamCount; ++s)
            EXPECT_EQ(streams.mBlocks[s].m_elementCount, (c.mask >> s) & 1 ? c.vertices : 99u) << s;
        if (c.vertices) {
            // Corner 3 of the first billboard's first triangle, and of the last billboard's.
            EXPECT_NEAR(streams.position(2).x, c.firstX - 0.5f, 1e-5f);
            // The last triangle is c0 c3 c2, so the final vertex is corner 2, on the right: 5 +
            // 0.5 = 5.5 at size 1. Vertex 2 above is corner 3, on the left: -5 - 0.5 = -5.5.
            // Together they show that the survivors keep their order.
            EXPECT_NEAR(streams.position(c.vertices - 1).x, c.lastX + 0.5f, 1e-5f);
        }
    }
}

// Without normals and colours a vertex needs both a position and texture coordinates.
TEST_F(BillboardMeshTest, MappedStreamCombinations)
{
    struct Case {
        uint32_t mask;
        uint32_t vertices;
    };
    // Bits 0 to 3 are positions, texture coordinates, normals and colours. 0x1 and 0x2 hold half
    // of the required pair and give no vertices, 0x3 holds both; 0x4 or 0x8 alone is enough for
    // all six.
    const Case cases[] = {{0xF, 6}, {0x3, 6}, {0x1, 0}, {0x2, 0}, {0x0, 0}, {0x4, 6}, {0x8, 6}, {0x9, 6}, {0x6, 6}};
    setBillboards({billboardAt(0, 0, 0)});
    for (const Case& c : cases) {
        MappedStreams streams(6, c.mask);
        RecordedView recorded;
        recorded.mView = frontView();
        // Called directly because draw reports the count of stream 0, which several of these masks
        // do not map.
        mMesh.updateSegment(0, &recorded.mHeader, streams.mHanded, nullptr);
        for (uint32_t s = 0; s < BillboardDynamicMesh::kStreamCount; ++s)
            EXPECT_EQ(streams.mBlocks[s].m_elementCount, (c.mask >> s) & 1 ? c.vertices : 99u)
                << "mask " << c.mask << " stream " << s;
        // The view block has to be released even when no vertex was written, as with mask 0x0.
        EXPECT_EQ(recorded.mHeader.m_pending, 0u);
    }
}

TEST_F(BillboardMeshTest, DepthOffsetMovesTheQuadAwayFromTheEyeWithoutResizingIt)
{
    Billboard billboard = billboardAt(0, 0, 0, 2.0f);
    // The eye is at z = 10, so away from it means towards -z: the quad moves from z = 0 to z = -1.
    // The corners stay at 1 and -1; scaling to keep the apparent size at distance 11 would have
    // made them 1.1.
    billboard.mDepthOffset = 1.0f;
    setBillboards({billboard});
    MappedStreams streams(6);
    ASSERT_EQ(draw(frontView(), streams), 6u);
    expectNear(streams.position(0), {1, 1, -1}, "corner 0");
    expectNear(streams.position(2), {-1, -1, -1}, "corner 3");
}

// A draw handed no view block (a compound's ring block could not be had) writes no vertices.
TEST_F(BillboardMeshTest, NoViewBlockWritesNothing)
{
    setBillboards({billboardAt(0, 0, 0)});
    MappedStreams streams(6);
    mMesh.updateSegment(0, nullptr, streams.mHanded, nullptr);
    // Mapped streams must be set to 0, not left at 99, or the draw would take the old count for
    // new vertices.
    for (const PDataBlock& block : streams.mBlocks)
        EXPECT_EQ(block.m_elementCount, 0u);
    // A count of 0 does not show whether floats were written, so the data is checked as well.
    EXPECT_EQ(streams.mData[0][0], -7.0f);
}

TEST_F(BillboardMeshTest, CountResizeKeepsBillboardsAndAddsDefaults)
{
    setBillboards({billboardAt(1, 0, 0, 3.0f), billboardAt(2, 0, 0, 4.0f)});
    // Growing from two to three keeps the first two as they were; the new one must have size 1 and
    // an opaque white colour.
    ASSERT_EQ(mMesh.setBillboardCount(3), PE_OK);
    EXPECT_EQ(mMesh.mBillboards[0].mSize, 3.0f);
    EXPECT_EQ(mMesh.mBillboards[1].mPosition.getX(), 2.0f);
    EXPECT_EQ(mMesh.mBillboards[2].mSize, 1.0f);
    EXPECT_EQ(mMesh.mBillboards[2].mColor.getW(), 1.0f);
    EXPECT_EQ(mMesh.mBillboards[2].mColor.getX(), 1.0f);
    EXPECT_EQ(mMesh.configureStreams(), PE_OK);
    // Three billboards at six vertices each.
    EXPECT_EQ(mMesh.getSegmentElementCount(0), 18u);
    EXPECT_EQ(mMesh.m_dynamicStreams.getCount(), 4u);
    EXPECT_TRUE(mMesh.m_dynamicStreams.isBorrowed());
    EXPECT_EQ(mMesh.m_dynamicStreams[2].m_type, 2);
    EXPECT_EQ(mMesh.m_dynamicStreams[3].m_streamSet, 0xFF);

    {
        // Lasts to the end of this block, so the checks after it run with memory available again.
        // They show that the failed growth left the count and the contents alone.
        Testing::FailingAllocations noMemory;
        EXPECT_EQ(mMesh.setBillboardCount(5), PE_OUT_OF_MEMORY);
    }
    EXPECT_EQ(mMesh.mBillboards.getCount(), 3u);
    EXPECT_EQ(mMesh.mBillboards[0].mSize, 3.0f);

    // A borrowed list is copied into storage of the mesh's own even at the same count.
    Billboard loaded[2] = {billboardAt(7, 0, 0), billboardAt(8, 0, 0)};
    // The array is on this function's stack, while mMesh belongs to the fixture and outlives the
    // test body, so the list must not go on pointing at it.
    ASSERT_EQ(mMesh.mBillboards.setBorrowedStorage(loaded, 2), PE_OK);
    ASSERT_EQ(mMesh.setBillboardCount(2), PE_OK);
    EXPECT_FALSE(mMesh.mBillboards.isBorrowed());
    // Comparing addresses proves that a copy was made, which the flag alone would not.
    EXPECT_NE(mMesh.mBillboards.getElements(), loaded);
    EXPECT_EQ(mMesh.mBillboards[1].mPosition.getX(), 8.0f);

    ASSERT_EQ(mMesh.setBillboardCount(0), PE_OK);
    // A count of 0 gives the storage back instead of keeping it for later use.
    EXPECT_EQ(mMesh.mBillboards.getElements(), nullptr);
}

// Builds the camera's world matrix from its columns. The third points away from the view, so a
// camera looking along +y has back = (0, -1, 0).
Matrix4 cameraLooking(const Vector3& right, const Vector3& up, const Vector3& back, const Vector3& eye)
{
    return Matrix4(Vector4(right, 0), Vector4(up, 0), Vector4(back, 0), Vector4(eye, 1));
}

// The view block's axes for cameras at several angles, a straight-down one among them: unit,
// square to each other and facing the eye, right x up pointing back at the camera.
TEST(BillboardViewTest, AxesFromTheCameraIncludingOneLookingStraightDown)
{
    struct Case {
        const char* name;
        Matrix4 camera;
        Float3 right, up;
    };
    // About 0.707, the sine and cosine of 45 degrees, so that (0, s, s) has length 1.
    const float s = std::sqrt(0.5f);
    // In the first two cases both expected axes are the camera's own, negated. Turning both leaves
    // their cross product alone: (-1, 0, 0) x (0, 0, -1) = (0, -1, 0), which is the back vector.
    // In the two vertical cases they equal the camera's right and up.
    const Case cases[] = {
        {"along +y", cameraLooking({1, 0, 0}, {0, 0, 1}, {0, -1, 0}, {0, -10, 0}), {-1, 0, 0}, {0, 0, -1}},
        {"tilted down", cameraLooking({1, 0, 0}, {0, s, s}, {0, -s, s}, {0, -5, 5}), {-1, 0, 0}, {0, -s, -s}},
        {"straight down", cameraLooking({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 10}), {1, 0, 0}, {0, 1, 0}},
        {"straight up", cameraLooking({0, 1, 0}, {1, 0, 0}, {0, 0, -1}, {0, 0, -10}), {0, 1, 0}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BillboardView view = computeBillboardView(c.camera, Matrix4::identity());
        expectNear({view.mRight[0], view.mRight[1], view.mRight[2]}, c.right, "right");
        expectNear({view.mUp[0], view.mUp[1], view.mUp[2]}, c.up, "up");
        const Vector3 right(view.mRight[0], view.mRight[1], view.mRight[2]);
        const Vector3 up(view.mUp[0], view.mUp[1], view.mUp[2]);
        const Vector3 back = c.camera.getCol(2).getXYZ();
        // The dot product reaches 1 when the cross product has unit length and lies along back, so
        // one number covers squareness, length and facing.
        EXPECT_NEAR(dot(cross(right, up), back), 1.0f, 1e-5f) << "facing the camera";
    }
}

// In the instance's frame the axes and the eye are rotated; the eye is not moved by the
// instance's translation.
TEST(BillboardViewTest, AxesAndEyeRotatedIntoTheInstanceFrame)
{
    const Matrix4 camera = cameraLooking({1, 0, 0}, {0, 0, 1}, {0, -1, 0}, {0, -10, 0});
    // The inverse of this quarter turn takes (x, y) to (y, -x): the world's right (-1, 0, 0)
    // becomes (0, 1, 0) and the eye (0, -10, 0) becomes (-10, 0, 0). Applying the translation too
    // would have put the eye at (-10, 100, 0).
    Matrix4 instance = Matrix4::rotationZ(float(M_PI) / 2.0f);
    instance.setTranslation(Vector3(100, 0, 0));
    const BillboardView view = computeBillboardView(camera, inverse(instance));
    expectNear({view.mRight[0], view.mRight[1], view.mRight[2]}, {0, 1, 0}, "right");
    expectNear({view.mUp[0], view.mUp[1], view.mUp[2]}, {0, 0, -1}, "up");
    expectNear({view.mEye[0], view.mEye[1], view.mEye[2]}, {-10, 0, 0}, "eye");
}

// From a straight-down camera the quads stay square and face it.
TEST_F(BillboardMeshTest, StraightDownCameraDrawsSquareFacingQuads)
{
    setBillboards({billboardAt(0, 0, 0, 2.0f)});
    // This test takes the view from the draw context's camera through the instance, where the
    // others write the block by hand.
    BillboardDynamicMeshInstance instance(&mMesh);
    PRendering::PViewRecord camera;
    camera.m_worldMatrix = PMatrix4x3(cameraLooking({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 10}));
    camera.m_hasWorldMatrix = true;
    PRendering::PDrawContext context;
    context.m_camera = &camera;
    // Three rows of four floats, for right, up and eye: 3 * 4 * 4 = 48 bytes.
    ASSERT_EQ(instance.getVertexDataSize(context), 48u);
    RecordedView recorded;
    // Writes straight into the recorded block, so the draw below reads what the instance produced.
    ASSERT_EQ(instance.fillVertexData(&recorded.mView, context), 0u);
    MappedStreams streams(6);
    mMesh.updateSegment(0, &recorded.mHeader, streams.mHanded, nullptr);
    ASSERT_EQ(streams.mBlocks[0].m_elementCount, 6u);
    for (uint32_t v = 0; v < 6; ++v) {
        const Float3 p = streams.position(v);
        // An axis normalised from a zero vector would be not-a-number, and a vertical view is
        // where a cross product with a vertical axis becomes zero. The assertion ends the test at
        // the first such vertex.
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << v;
        EXPECT_NEAR(std::fabs(p.x), 1.0f, 1e-5f) << v;
        EXPECT_NEAR(std::fabs(p.y), 1.0f, 1e-5f) << v;
        EXPECT_NEAR(p.z, 0.0f, 1e-5f) << v;
    }
}

class BillboardRenderObjectsTest : public Testing::ReflectionTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first, then the core types and the base class, then the modules
        // whose classes the tests create.
        ReflectionTest::SetUp();
        PType::registerCoreTypes();
        PInternal::registerBaseClass();
        for (const char* module : {"Rendering", "Geometry"}) {
            PUtility* utility = PUtility::find(module);
            ASSERT_NE(utility, nullptr) << module;
            ASSERT_EQ(utility->initialize(), PE_OK) << module;
        }
        PStaticClassTable::registerAll();
    }
    void TearDown() override
    {
        // mCluster outlives TearDown, so its instances are deleted here while their classes are
        // still registered. The base fixture, set up first, is taken down last.
        mCluster.deleteAllInstances();
        PRendering::PUtilityRendering::instance().terminate();
        ReflectionTest::TearDown();
    }

    PCluster mCluster;
};

TEST_F(BillboardRenderObjectsTest, MeshInstanceBoundedByEveryBillboardsFullSize)
{
    BillboardDynamicMesh mesh;
    ASSERT_EQ(mesh.setBillboardCount(2), PE_OK);
    mesh.mBillboards[0] = billboardAt(0, 0, 0, 2.0f);
    mesh.mBillboards[1] = billboardAt(10, 0, 0, 1.0f);
    ASSERT_EQ(mesh.configureStreams(), PE_OK);
    // An address with no object behind it: the mesh has to pass the pointer on without following
    // it, and the test only compares it.
    auto* material = reinterpret_cast<PRendering::PMaterial*>(uintptr_t(0x40));
    BillboardDynamicMeshInstance* instance = nullptr;
    PRendering::PMeshInstance* meshInstance = nullptr;
    ASSERT_EQ(mesh.createRenderObjects(mCluster, material, instance, meshInstance), PE_OK);
    ASSERT_NE(meshInstance, nullptr);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(meshInstance->m_dynamicMeshInstance, instance);
    EXPECT_EQ(instance->m_dynamicMesh, &mesh);
    const PGeometry::PMesh& drawn = meshInstance->getMesh();
    ASSERT_EQ(drawn.m_meshSegments.getCount(), 1u);
    EXPECT_EQ(drawn.m_meshSegments[0].m_primitiveType, 2u);
    ASSERT_EQ(drawn.m_defaultMaterials.getMaterialCount(), 1u);
    EXPECT_EQ(drawn.m_defaultMaterials.getMaterial(0), material);
    EXPECT_EQ(meshInstance->m_segmentContext.getCount(), 1u);
    const PRendering::PMeshInstanceBounds& bounds = *meshInstance->m_bounds;
    EXPECT_EQ(bounds.m_meshInstance, meshInstance);
    // Each billboard is padded by its full size, not half of it. On x the first spans -2 to 2 and
    // the second 9 to 11, so the box runs from -2 to 11, a size of 13; on y and z the larger one
    // decides, -2 to 2.
    const float minimum[3] = {-2, -2, -2}, size[3] = {13, 4, 4};
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_FLOAT_EQ(bounds.m_min[axis], minimum[axis]) << axis;
        EXPECT_FLOAT_EQ(bounds.m_size[axis], size[axis]) << axis;
    }

    BillboardDynamicMesh empty;
    // The same two pointers are filled again, so the checks below look at the second instance.
    // With no billboard to lower it, the minimum stays at FLT_MAX and the size comes out negative.
    ASSERT_EQ(empty.createRenderObjects(mCluster, material, instance, meshInstance), PE_OK);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(meshInstance->m_bounds->m_min[axis], FLT_MAX) << "the empty box stays inverted";
        EXPECT_LT(meshInstance->m_bounds->m_size[axis], 0.0f);
    }
}

TEST_F(BillboardRenderObjectsTest, OutOfMemoryWhenTheObjectsCannotBeMade)
{
    BillboardDynamicMesh mesh;
    BillboardDynamicMeshInstance* instance = nullptr;
    PRendering::PMeshInstance* meshInstance = nullptr;
    // Declared after the mesh, so the failure under test is that of createRenderObjects.
    Testing::FailingAllocations noMemory;
    EXPECT_EQ(mesh.createRenderObjects(mCluster, nullptr, instance, meshInstance), PE_OUT_OF_MEMORY);
}

} // namespace
