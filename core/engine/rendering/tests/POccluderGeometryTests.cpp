// Occluders: shapes built from triangle lists and refused when open, concave or degenerate; the
// occlusion volume as the culling test reads it; loaded payloads checked against their counts;
// and the two classes as their descriptors register and build them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/maths/PVectormathReflection.h"
#include "engine/core/PUtility.h"
#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PEngineClassVocabulary.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/geometry/PShape.h"
#include "engine/rendering/instances/POccluderGeometryInstance.h"
#include "engine/rendering/instances/POccluderGeometryObject.h"
#include "engine/rendering/instances/POccluderPlanes.h"
#include "engine/rendering/PUtilityRendering.h"
#include "engine/rendering/renderer/PVisibilityJobSet.h"
#include "engine/serialization/PUtilitySerialization.h"
#include "engine/testsupport/ClusterBytes.h"
#include "engine/testsupport/ClusterReflectionSupport.h"
#include "engine/testsupport/OccluderFixtures.h"
#include "engine/testsupport/ReflectionTestSupport.h"

using namespace Plinth;
using namespace Plinth::POccluderGeometry;
using namespace Plinth::Testing;
using Plinth::PRendering::POccluderSet;
using Plinth::PRendering::PPlaneSet;
using Plinth::PRendering::PViewRecord;
using Vectormath::Scalar::Aos::Matrix3;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;

namespace OccluderGeometryTests {

constexpr float kTolerance = 0.001f;
constexpr float kFineTolerance = 0.00001f;

// An indexed triangle list, three floats a corner and three indices a triangle. Nothing is checked
// here, so a test can hand over an index with no corner behind it or a box without a lid.
struct Mesh {
    std::vector<float> positions;
    std::vector<uint32_t> indices;

    // Returns the index of the corner just added: 3 floats give 3 / 3 - 1 = 0, 27 floats give 8.
    // The shapes below count on this numbering and write many indices as plain numbers.
    uint32_t add(float x, float y, float z)
    {
        positions.insert(positions.end(), {x, y, z});
        return uint32_t(positions.size() / 3 - 1);
    }
    void triangle(uint32_t a, uint32_t b, uint32_t c) { indices.insert(indices.end(), {a, b, c}); }
    // Corners counter-clockwise seen from outside.
    void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
    {
        // Both halves keep the quad's winding and share the diagonal a-c. The diagonal lies inside
        // a flat face, so it must not survive as an edge of the occluder: the cube's 12 triangles
        // have 18 edges, 6 of them diagonals, which leaves the 12 the tests expect.
        triangle(a, b, c);
        triangle(a, c, d);
    }
    void reverseWinding()
    {
        // Swapping two corners turns a triangle's normal round and leaves its edges where they
        // were. The index count must be a multiple of three, or the last step reads past the end.
        for (size_t i = 0; i < indices.size(); i += 3)
            std::swap(indices[i + 1], indices[i + 2]);
    }
};

// The cube [0, 1]^3 with corner i at (bit 0, bit 1, bit 2) of i; the +z face left to the caller
// unless `withTop`.
Mesh cube(bool withTop = true)
{
    Mesh mesh;
    // Corner 5 is binary 101, so it lands at (1, 0, 1).
    for (uint32_t i = 0; i < 8; ++i)
        mesh.add(float(i & 1), float((i >> 1) & 1), float((i >> 2) & 1));
    // The faces follow in the order -x, +x, -y, +y, -z. Here (0, 0, 1) x (0, 1, 0) gives (-1, 0,
    // 0), which points out of the cube; a quad listed the other way round would face inward.
    mesh.quad(0, 4, 6, 2);
    mesh.quad(1, 3, 7, 5);
    mesh.quad(0, 1, 5, 4);
    mesh.quad(2, 6, 7, 3);
    mesh.quad(0, 2, 3, 1);
    // Without this face the edges 4-5, 5-7, 7-6 and 6-4 belong to one triangle each, and the mesh
    // stays open until the caller closes it.
    if (withTop)
        mesh.quad(4, 5, 7, 6);
    return mesh;
}

// The cube with its top made of four triangles meeting at (0.5, 0.5, apex): a roof above 1, a
// dent below.
Mesh roofedCube(float apex)
{
    Mesh mesh = cube(false);
    // The cube took indices 0 to 7, so the apex is corner 8. The flattened roof further down
    // reaches into `positions` by that number.
    const uint32_t top = mesh.add(0.5f, 0.5f, apex);
    // The four triangles go round the rim 4, 5, 7, 6 in the same direction as the quad they
    // replace, so they close the cube and their normals have an upward part.
    mesh.triangle(4, 5, top);
    mesh.triangle(5, 7, top);
    mesh.triangle(7, 6, top);
    mesh.triangle(6, 4, top);
    return mesh;
}

// A prism of `sides` around the z axis (radius 1, z from 0 to 1), its caps fanned from their
// centres.
Mesh prism(uint32_t sides)
{
    // The centres take indices 0 and 1, so side i has its bottom corner at 2 + 2 i and its top
    // corner right after it. The centres lie inside flat caps and do not count as corners of the
    // finished occluder: 16 sides give 32 corners, not 34.
    Mesh mesh;
    const uint32_t bottomCentre = mesh.add(0, 0, 0);
    const uint32_t topCentre = mesh.add(0, 0, 1);
    for (uint32_t i = 0; i < sides; ++i) {
        const float angle = 6.2831853f * float(i) / float(sides);
        mesh.add(std::cos(angle), std::sin(angle), 0);
        mesh.add(std::cos(angle), std::sin(angle), 1);
    }
    for (uint32_t i = 0; i < sides; ++i) {
        const uint32_t b0 = 2 + 2 * i, t0 = b0 + 1;
        // The modulo joins the last side to the first: with 12 sides, i = 11 takes corner 2 as its
        // next bottom corner.
        const uint32_t b1 = 2 + 2 * ((i + 1) % sides), t1 = b1 + 1;
        mesh.quad(b0, b1, t1, t0);
        mesh.triangle(topCentre, t0, t1);
        // The bottom cap is seen from below, so its triangles run against the direction of the top
        // cap's.
        mesh.triangle(bottomCentre, b1, b0);
    }
    return mesh;
}

// A sphere of `rings` bands of `segments` facets: planar quads between the caps' triangles, so
// segments x rings faces on segments x (rings - 1) + 2 corners.
Mesh sphere(uint32_t segments, uint32_t rings)
{
    Mesh mesh;
    const uint32_t north = mesh.add(0, 0, 1);
    const uint32_t south = mesh.add(0, 0, -1);
    // Rings count from 1 because the poles are not rings, and j wraps so that the last facet meets
    // the first. With 16 segments at(1, 0) is 2, at(1, 16) is 2 again and at(2, 0) is 18.
    const auto at = [segments](uint32_t ring, uint32_t j) { return 2 + (ring - 1) * segments + j % segments; };
    for (uint32_t ring = 1; ring < rings; ++ring) {
        const float theta = 3.14159265f * float(ring) / float(rings);
        for (uint32_t j = 0; j < segments; ++j) {
            const float phi = 6.2831853f * float(j) / float(segments);
            mesh.add(std::cos(phi) * std::sin(theta), std::sin(phi) * std::sin(theta), std::cos(theta));
        }
    }
    for (uint32_t j = 0; j < segments; ++j) {
        mesh.triangle(north, at(1, j), at(1, j + 1));
        mesh.triangle(south, at(rings - 1, j + 1), at(rings - 1, j));
        // Quads fill the bands between the first and last ring. For 16 segments and 16 rings that
        // is 14 x 16 quads and 2 x 16 cap triangles, 256 faces, on 16 x 15 + 2 = 242 corners.
        for (uint32_t ring = 1; ring + 1 < rings; ++ring)
            mesh.quad(at(ring + 1, j), at(ring + 1, j + 1), at(ring, j + 1), at(ring, j));
    }
    return mesh;
}

Matrix4 translation(float x, float y, float z)
{
    // The three columns are the identity, so the matrix moves a point and does not turn or scale
    // it.
    return Matrix4(Matrix3(Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)), Vector3(x, y, z));
}

PViewRecord cameraAt(float x, float y, float z)
{
    // The matrix and the flag that marks it as present are set together; the remaining fields keep
    // what PViewRecord gives them.
    PViewRecord view;
    view.m_worldMatrix = PMatrix4x3(translation(x, y, z));
    view.m_hasWorldMatrix = true;
    return view;
}

float distance(const PPlaneSet& block, int lane, const Vector3& p)
{
    // Planes are stored as n . p = d, so the constant is subtracted. The cube's top has n = (0, 0,
    // 1) and d = 1: the point (0, 0, 5) is at 4, and a point on the face is at 0.
    return block.m_x[lane] * p.getX() + block.m_y[lane] * p.getY() + block.m_z[lane] * p.getZ() - block.m_d[lane];
}

class OccluderGeometryTest : public OccluderTest {
protected:
    // Builds the occluder in m_cluster and returns null when the shape is refused. The shape ends
    // with this call while the tests go on reading the result, so the occluder must hold its own
    // data.
    POccluderGeometryObject* build(const Mesh& mesh, float tolerance = kTolerance)
    {
        PGeometry::PShape shape;
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not
        // compile in a function that returns a pointer.
        EXPECT_EQ(shape.setVertices(mesh.positions.data(), uint32_t(mesh.positions.size() / 3),
                                    PGeometry::PShape::kFloat3Format),
                  PE_OK);
        EXPECT_EQ(shape.setIndices(mesh.indices.data(), uint32_t(mesh.indices.size())), PE_OK);
        return POccluderGeometryObject::createFromShape(m_cluster, shape, tolerance);
    }

    uint32_t clusterObjectCount() const
    {
        // Counts the occluders in the cluster by walking the iterator until it has no object left.
        // After a refused build it shows whether a half-made object stayed behind.
        uint32_t count = 0;
        for (PCluster::ObjectIteratorBase it(m_cluster, getClassDescriptorFor<POccluderGeometryObject>());
             it.getObject(); it.next())
            ++count;
        return count;
    }

};

TEST(OccluderPlanes, PlanesHaveUnitNormalsThroughTheirPoint)
{
    // (3, 0, 0) x (0, 5, 0) is (0, 0, 15), which normalises to (0, 0, 1); through z = 2 that gives
    // d = 2. The next plane takes (0, 2, 0) x (4, 0, 0) = (0, 0, -8), so its normal is (0, 0, -1)
    // and d at (1, 1, 1) is -1.
    const POccluderPlane fromPoints = planeFromPoints(Vector3(0, 0, 2), Vector3(3, 0, 2), Vector3(0, 5, 2));
    const POccluderPlane fromVectors = planeFromVectors(Vector3(0, 2, 0), Vector3(4, 0, 0), Vector3(1, 1, 1));
    const POccluderPlane given = planeFromNormalAndPoint(Vector3(0, 2, 0), Vector3(1, 3, 1));
    const struct {
        POccluderPlane plane;
        Vector3 normal;
        float d;
    } cases[] = {
        {fromPoints, Vector3(0, 0, 1), 2.0f},
        {fromVectors, Vector3(0, 0, -1), -1.0f},
        // The given normal is used as it stands.
        {given, Vector3(0, 2, 0), 6.0f},
    };
    for (const auto& c : cases) {
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_FLOAT_EQ(c.plane.m_normal[axis], c.normal[axis]);
        EXPECT_FLOAT_EQ(c.plane.m_d, c.d);
    }
}

TEST_F(OccluderGeometryTest, ACubeKeepsItsSixFacesEightCornersAndTwelveEdges)
{
    const POccluderGeometryObject* cubeOccluder = build(cube());
    ASSERT_NE(cubeOccluder, nullptr);
    EXPECT_EQ(cubeOccluder->m_planeCount, 6u);
    EXPECT_EQ(cubeOccluder->m_vertexCount, 8u);
    EXPECT_EQ(cubeOccluder->m_edgeCount, 12u);
    // Planes are packed four to a block, so six need (6 + 3) / 4 = 2 blocks and leave lanes 2 and
    // 3 of the second one over.
    ASSERT_EQ(cubeOccluder->getPlaneBlockCount(), 2u);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(cubeOccluder->m_minBounds[axis], 0.0f);
        EXPECT_EQ(cubeOccluder->m_maxBounds[axis], 1.0f);
    }
    const PPlaneSet* blocks = cubeOccluder->getPlaneBlocks();
    // Lanes beyond the planes: zero normal, constant -0.0.
    for (int lane = 2; lane < 4; ++lane) {
        EXPECT_EQ(blocks[1].m_x[lane], 0.0f);
        EXPECT_EQ(blocks[1].m_y[lane], 0.0f);
        EXPECT_EQ(blocks[1].m_z[lane], 0.0f);
        uint32_t bits;
        // The bits are compared because 0.0 and -0.0 are equal as floats, and a plain comparison
        // would miss a wrong sign.
        std::memcpy(&bits, &blocks[1].m_d[lane], 4);
        EXPECT_EQ(bits, 0x80000000u);
    }
    // Every face normal is a unit axis pointing out; each appears once.
    std::vector<std::string> normals;
    // Plane j is lane j % 4 of block j / 4: plane 5 is lane 1 of block 1.
    for (uint32_t j = 0; j < 6; ++j) {
        const PPlaneSet& block = blocks[j / 4];
        const Vector3 n(block.m_x[j % 4], block.m_y[j % 4], block.m_z[j % 4]);
        const float d = block.m_d[j % 4];
        EXPECT_FLOAT_EQ(lengthSqr(n), 1.0f);
        // A face lies 0.5 from the centre along its outward normal. For +x that is 0.5 + 0.5 = 1,
        // for -x it is -0.5 + 0.5 = 0. A normal pointing inward would fail here: (-1, 0, 0) on the
        // face x = 1 has d = -1.
        EXPECT_FLOAT_EQ(d, dot(n, Vector3(0.5f, 0.5f, 0.5f)) + 0.5f);
        normals.push_back(std::to_string(int(n.getX())) + std::to_string(int(n.getY())) + std::to_string(int(n.getZ())));
    }
    // Sorted so that the test does not depend on the order in which the faces were found.
    std::sort(normals.begin(), normals.end());
    EXPECT_EQ(normals, (std::vector<std::string>{"-100", "0-10", "00-1", "001", "010", "100"}));
    // The corners in the shape's order; each edge joins two corners lying on both its faces.
    for (uint32_t v = 0; v < 8; ++v)
        EXPECT_EQ(cubeOccluder->getVertices()[v].getX(), float(v & 1));
    for (uint32_t e = 0; e < 12; ++e) {
        // Edge e owns bytes 2 e and 2 e + 1 in both arrays: two plane indices in one, two corner
        // indices in the other.
        const uint8_t* faces = cubeOccluder->getEdgePlanes() + 2 * e;
        const uint8_t* ends = cubeOccluder->getEdgeVertices() + 2 * e;
        EXPECT_NE(faces[0], faces[1]);
        for (int end = 0; end < 2; ++end) {
            const Vector4& corner = cubeOccluder->getVertices()[ends[end]];
            const Vector3 p(corner.getX(), corner.getY(), corner.getZ());
            for (int face = 0; face < 2; ++face)
                EXPECT_FLOAT_EQ(distance(blocks[faces[face] / 4], faces[face] % 4, p), 0.0f) << e;
        }
    }
}

TEST_F(OccluderGeometryTest, FacesWithinTheToleranceShareAPlane)
{
    // The expected counts satisfy corners - edges + faces = 2. The roof has 5 cube faces and 4
    // slopes, 8 + 1 corners and 12 + 4 edges; the 16-sided prism has 16 + 2 faces, 2 x 16 corners
    // and 3 x 16 edges.
    const struct {
        const char* name;
        Mesh mesh;
        uint32_t planes, vertices, edges;
    } cases[] = {
        // The roof's four triangles are faces of their own and its apex a corner.
        {"roof", roofedCube(1.5f), 9, 9, 16},
        // A roof flatter than the tolerance is the cube's top face: one plane, no apex.
        {"flat roof", roofedCube(1.0001f), 6, 8, 12},
        {"prism", prism(16), 18, 32, 48},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const POccluderGeometryObject* occluder = build(c.mesh);
        ASSERT_NE(occluder, nullptr);
        EXPECT_EQ(occluder->m_planeCount, c.planes);
        EXPECT_EQ(occluder->m_vertexCount, c.vertices);
        EXPECT_EQ(occluder->m_edgeCount, c.edges);
    }
}

TEST_F(OccluderGeometryTest, OpenConcaveInvertedOrDegenerateShapesAreRefusedLeavingNothing)
{
    Mesh inverted = cube();
    // Neighbouring triangles still agree with each other after this, so the mesh is as closed as
    // before and differs just in the side its normals point to.
    inverted.reverseWinding();
    Mesh outOfRange = cube();
    // The corners are 0 to 7, so 8 is the first index with nothing behind it.
    outOfRange.indices[4] = 8;
    Mesh flatTriangle = roofedCube(1.5f);
    flatTriangle.positions[3 * 8 + 2] = 1.0f; // the apex drops into the top: the edges stay, the roof has no height
    Mesh thirdFace = cube();
    // Repeats the first triangle of the x = 0 face, so each of its three edges now has three
    // triangles instead of two.
    thirdFace.triangle(0, 4, 6);
    // The last two cases each pass one limit alone: the 128-sided prism has 256 corners but 130
    // faces, the sphere 256 faces but 242 corners. Edges name both by a single byte.
    const struct {
        const char* name;
        Mesh mesh;
        float tolerance;
    } cases[] = {
        {"open box", cube(false), kTolerance},
        {"dent", roofedCube(0.5f), kTolerance},
        {"inward normals", inverted, kTolerance},
        {"index beyond the vertices", outOfRange, kTolerance},
        {"a triangle on an edge twice", thirdFace, kTolerance},
        {"no tolerance", cube(), 0.0f},
        {"no triangles", Mesh{{0, 0, 0}, {}}, kTolerance},
        {"256 corners", prism(128), kTolerance},
        // A finer tolerance keeps the facets near the poles apart.
        {"256 faces", sphere(16, 16), kFineTolerance},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(build(c.mesh, c.tolerance), nullptr);
        EXPECT_EQ(clusterObjectCount(), 0u);
    }
    // 255 corners and 240 faces still fit.
    const POccluderGeometryObject* corners = build(prism(127));
    const POccluderGeometryObject* faces = build(sphere(16, 15), kFineTolerance);
    ASSERT_TRUE(corners && faces);
    // Twice 127 sides. A prism has an even number of corners, so this is the most it can have
    // below 256.
    EXPECT_EQ(corners->m_vertexCount, 254u);
    EXPECT_EQ(faces->m_planeCount, 240u);
}

// The volume of `instance` seen from `view` as the culling test reads it.
struct Volume {
    // Room for three blocks, twelve silhouette planes. Just the first `blocks` entries are filled,
    // so readers must stop there.
    PPlaneSet silhouette[3];
    PPlaneSet cap;
    uint32_t blocks = 0;

    Volume(const POccluderGeometryInstance& instance, const PViewRecord& view)
    {
        // The call returns the position after the last block it wrote, so the difference is the
        // number of blocks, 0 when there is no volume.
        blocks = uint32_t(instance.computeOcclusionPlanes(view, silhouette, &cap) - silhouette);
    }
    // Whether the box [origin, origin + 0.2] is hidden.
    bool hides(const Vector3& origin) const
    {
        POccluderSet set;
        // The set carries this one occluder in slot 0. Count, silhouette and cap belong together,
        // and the identity matrix below puts the box straight into world space.
        set.m_blockCounts[0] = blocks;
        std::copy_n(silhouette, blocks, set.m_silhouettes);
        set.m_caps[0] = cap;
        return !PRendering::isNotOccluded(set, origin, Vector3(0.2f, 0.2f, 0.2f), Matrix4::identity());
    }
};

TEST_F(OccluderGeometryTest, TheVolumeHidesWhatLiesBehindTheCubeAndNothingElse)
{
    POccluderGeometryObject* cubeOccluder = build(cube());
    ASSERT_NE(cubeOccluder, nullptr);
    const POccluderGeometryInstance instance(cubeOccluder);
    // Face on, the camera sees the top alone, whose outline has 4 edges. That outline is 4 away
    // and 0.5 to each side, so at z = -3, 8 away, the volume spans x from -0.5 to 1.5: a box at
    // 0.4 is hidden, one at 3.0 is not. Corner on, three faces are seen and their outline has 6
    // edges.
    const struct {
        const char* name;
        Vector3 camera;
        uint32_t silhouettePlanes;
        Vector3 hidden;
        Vector3 visible[3];
    } cases[] = {
        {"face on", Vector3(0.5f, 0.5f, 5.0f), 4, Vector3(0.4f, 0.4f, -3.0f),
         {Vector3(0.4f, 0.4f, 2.0f), Vector3(3.0f, 0.4f, -3.0f), Vector3(0.4f, 2.0f, -3.0f)}},
        {"corner on", Vector3(5.0f, 5.0f, 5.0f), 6, Vector3(-1.0f, -1.0f, -1.0f),
         {Vector3(2.0f, 2.0f, 2.0f), Vector3(-1.0f, 3.0f, -1.0f), Vector3(-1.0f, -1.0f, 3.0f)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Volume volume(instance, cameraAt(c.camera.getX(), c.camera.getY(), c.camera.getZ()));
        // 4 planes take (4 + 3) / 4 = 1 block and 6 take 2, the second with two padding lanes. The
        // check is fatal because the loop below runs over this count.
        ASSERT_EQ(volume.blocks, (c.silhouettePlanes + 3) / 4);
        // Every silhouette plane passes through the camera; the padding lanes are zero planes.
        for (uint32_t lane = 0; lane < 4 * volume.blocks; ++lane) {
            const PPlaneSet& block = volume.silhouette[lane / 4];
            if (lane < c.silhouettePlanes)
                EXPECT_NEAR(distance(block, int(lane % 4), c.camera), 0.0f, 1e-4f);
            else
                EXPECT_TRUE(block.m_x[lane % 4] == 0 && block.m_y[lane % 4] == 0 && block.m_z[lane % 4] == 0 &&
                            block.m_d[lane % 4] == 0);
        }
        EXPECT_TRUE(volume.hides(c.hidden));
        for (const Vector3& visible : c.visible)
            EXPECT_FALSE(volume.hides(visible)) << visible.getX() << " " << visible.getY() << " " << visible.getZ();
    }
}

TEST_F(OccluderGeometryTest, NoSilhouetteOrTooLargeAOneWritesNothing)
{
    POccluderGeometryObject* cubeOccluder = build(cube());
    POccluderGeometryObject* twelveSides = build(prism(12));
    POccluderGeometryObject* thirteenSides = build(prism(13));
    ASSERT_TRUE(cubeOccluder && twelveSides && thirteenSides);
    // From straight above, a prism shows its top cap alone, so the outline has as many edges as
    // the prism has sides. Twelve fill the three blocks exactly; thirteen would need a fourth. A
    // camera inside the cube faces no side from outside, so there is no outline.
    const struct {
        const char* name;
        POccluderGeometryObject* occluder;
        PViewRecord view;
        uint32_t blocks;
    } cases[] = {
        {"camera inside", cubeOccluder, cameraAt(0.5f, 0.5f, 0.5f), 0},
        {"twelve silhouette edges", twelveSides, cameraAt(0, 0, 5), 3},
        {"thirteen silhouette edges", thirteenSides, cameraAt(0, 0, 5), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const POccluderGeometryInstance instance(c.occluder);
        PPlaneSet silhouette[3];
        PPlaneSet cap;
        // A known byte pattern makes a write to the output visible afterwards.
        std::memset(silhouette, 0x5A, sizeof(silhouette));
        std::memset(&cap, 0x5A, sizeof(cap));
        // With no volume the returned pointer is the start of the array, which callers read as
        // zero blocks.
        EXPECT_EQ(instance.computeOcclusionPlanes(c.view, silhouette, &cap), silhouette + c.blocks);
        if (c.blocks == 0) {
            const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&cap);
            EXPECT_TRUE(std::all_of(bytes, bytes + sizeof(cap), [](unsigned char b) { return b == 0x5A; }));
        }
    }
}

TEST_F(OccluderGeometryTest, TheWorldMatrixPlacesTheVolume)
{
    POccluderGeometryObject* cubeOccluder = build(cube());
    ASSERT_NE(cubeOccluder, nullptr);
    PWorldMatrix placement(translation(10.0f, 0.0f, 0.0f));
    POccluderGeometryInstance placed(cubeOccluder);
    // The instance keeps the address of the placement, so the placement must live as long as the
    // instance is used.
    placed.m_localToWorldMatrix = &placement;
    const POccluderGeometryInstance unplaced(cubeOccluder);

    // Cube and camera are both shifted by 10 along x, so this is the face-on view again, with one
    // block. The box that was hidden at x = 0.4 is now far to the side and must be visible.
    const Volume moved(placed, cameraAt(10.5f, 0.5f, 5.0f));
    EXPECT_EQ(moved.blocks, 1u);
    EXPECT_TRUE(moved.hides(Vector3(10.4f, 0.4f, -3.0f)));
    EXPECT_FALSE(moved.hides(Vector3(0.4f, 0.4f, -3.0f)));
    // Without a world matrix the shape's own space is the world.
    const Volume local(unplaced, cameraAt(0.5f, 0.5f, 5.0f));
    EXPECT_TRUE(local.hides(Vector3(0.4f, 0.4f, -3.0f)));
    EXPECT_FALSE(local.hides(Vector3(10.4f, 0.4f, -3.0f)));
}

TEST_F(OccluderGeometryTest, DamagedCountsAndIndicesAreCorrupt)
{
    POccluderGeometryObject* occluder = build(cube());
    ASSERT_NE(occluder, nullptr);
    // Six planes make 2 blocks of 64 bytes, 8 corners take 16 bytes each and 12 edges 4 bytes
    // each, two for faces and two for ends: 128 + 128 + 48 = 304. One byte less must be refused.
    const uint64_t size = POccluderGeometryObject::payloadSize(6, 8, 12);
    EXPECT_EQ(size, 2 * 64u + 8 * 16u + 12 * 4u);
    EXPECT_EQ(occluder->validate(size), PE_OK);
    EXPECT_EQ(occluder->validate(size - 1), PE_CORRUPT_DATA);

    // The accessors are read-only; the cast lets the test damage the payload in place.
    auto* edgePlanes = const_cast<uint8_t*>(occluder->getEdgePlanes());
    auto* edgeVertices = const_cast<uint8_t*>(occluder->getEdgeVertices());
    // A case changes either a count, through the member pointer, or one payload byte. Thirteen
    // edges would need 308 bytes of the 304. Byte 5 is the second face of edge 2 and byte 23 the
    // second end of edge 11; 6 and 8 are the first values past the planes and the corners.
    const struct {
        const char* name;
        uint32_t POccluderGeometryObject::*count;
        uint32_t value;
        uint8_t* index;
        uint8_t indexValue;
    } cases[] = {
        {"256 planes", &POccluderGeometryObject::m_planeCount, 256, nullptr, 0},
        {"256 vertices", &POccluderGeometryObject::m_vertexCount, 256, nullptr, 0},
        {"more edges than the payload", &POccluderGeometryObject::m_edgeCount, 13, nullptr, 0},
        {"an edge face beyond the planes", nullptr, 0, edgePlanes + 5, 6},
        {"an edge end beyond the vertices", nullptr, 0, edgeVertices + 23, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // This copy holds the counts and bounds but not the payload behind them, so the damaged
        // index byte is saved and put back separately.
        POccluderGeometryObject saved = *occluder;
        uint8_t savedIndex = c.index ? *c.index : 0;
        if (c.count)
            occluder->*c.count = c.value;
        if (c.index)
            *c.index = c.indexValue;
        EXPECT_EQ(occluder->validate(size), PE_CORRUPT_DATA);
        *occluder = saved;
        if (c.index)
            *c.index = savedIndex;
        // Checked again after the repair, so that damage from one case cannot make the next one
        // pass.
        EXPECT_EQ(occluder->validate(size), PE_OK);
    }
}

TEST_F(OccluderGeometryTest, ASavedOccluderLoadsWholeAndADamagedOneIsRefused)
{
    POccluderGeometryObject* occluder = build(roofedCube(1.5f));
    ASSERT_NE(occluder, nullptr);
    const std::string bytes = saveToBytes(m_cluster);
    ASSERT_FALSE(bytes.empty());

    PCluster loaded;
    ASSERT_EQ(loadFromBytes(bytes, loaded), PE_OK);
    PCluster::ObjectIteratorBase it(loaded, getClassDescriptorFor<POccluderGeometryObject>());
    const auto* copy = static_cast<const POccluderGeometryObject*>(static_cast<PBase*>(it.getObject()));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_planeCount, 9u);
    EXPECT_EQ(copy->m_vertexCount, 9u);
    EXPECT_EQ(copy->m_edgeCount, 16u);
    const uint64_t payload = POccluderGeometryObject::payloadSize(9, 9, 16);
    // Nine planes take 3 blocks, so one comparison from the first block covers 192 + 144 + 64 =
    // 400 bytes: planes, corners and edges.
    EXPECT_EQ(std::memcmp(copy->getPlaneBlocks(), occluder->getPlaneBlocks(), payload), 0);

    // The stored edge count, raised past what the payload holds.
    std::string damaged = bytes;
    // The three counts lie next to each other, so the 12 bytes holding 9, 9 and 16 mark the header
    // in the saved data; the edge count is 8 bytes in. The check below must be fatal, because the
    // write uses this position.
    const size_t at = damaged.find(std::string(reinterpret_cast<const char*>(&occluder->m_planeCount), 12));
    ASSERT_NE(at, std::string::npos);
    // 200 edges would need 192 + 144 + 800 = 1136 bytes where 400 are stored.
    const uint32_t edges = 200;
    std::memcpy(&damaged[at + 8], &edges, 4);
    PCluster refused;
    EXPECT_EQ(loadFromBytes(damaged, refused), PE_CORRUPT_DATA);
}

TEST_F(OccluderGeometryTest, TheClassesRegisterTheirMembersAndBuildInstancesOnTheFallbackShape)
{
    const PClassDescriptor& object = getClassDescriptorFor<POccluderGeometryObject>();
    const PClassDescriptor& instance = getClassDescriptorFor<POccluderGeometryInstance>();
    EXPECT_EQ(globalNamespace()->getClassDescriptor("POccluderGeometryObject"), &object);
    EXPECT_EQ(globalNamespace()->getClassDescriptor("POccluderGeometryInstance"), &instance);
    EXPECT_EQ(PEngineClassVocabulary::findTableDescriptor("POccluderGeometryObject"), nullptr);
    EXPECT_EQ(object.getSize(), 48u);
    EXPECT_EQ(object.getAlignment(), 16u);
    EXPECT_TRUE(object.hasFlags(PClassDescriptor::HeaderClass));
    EXPECT_FALSE(object.hasFlags(PClassDescriptor::NoDefaultConstructor));
    EXPECT_TRUE(instance.hasFlags(PClassDescriptor::NoDefaultConstructor));
    // Room for the two pointers and nothing more; a virtual function would add a table pointer and
    // break this.
    EXPECT_EQ(instance.getSize(), 2 * sizeof(void*));

    // Lists name and flags in registration order, with the pointer bit masked out. The cast holds
    // for data members alone, which is why the methods are listed by a loop of their own that
    // reads just the name.
    const auto names = [](const PClassDescriptor::MemberList& list) {
        std::vector<std::pair<std::string, uint32_t>> members;
        for (const PClassMember* member : PSimpleDoubleListRange<PClassMember>(list))
            members.emplace_back(member->m_name, static_cast<const PClassDataMember*>(member)->m_flags &
                                                     ~uint32_t(PClassDataMember::IsPointer));
        return members;
    };
    using Members = std::vector<std::pair<std::string, uint32_t>>;
    EXPECT_EQ(names(object.getDataMembers()), (Members{{"m_planeCount", 0},
                                                       {"m_vertexCount", 0},
                                                       {"m_edgeCount", 0},
                                                       {"m_minBounds", 0},
                                                       {"m_maxBounds", 0}}));
    const Members instanceMembers = names(instance.getDataMembers());
    // Fatal, because the next lines index both entries.
    ASSERT_EQ(instanceMembers.size(), 2u);
    EXPECT_EQ(instanceMembers[0].first, "m_occluder");
    EXPECT_EQ(instanceMembers[1].first, "m_localToWorldMatrix");
    EXPECT_TRUE(instance.findDataMember("m_occluder")->m_flags & PClassDataMember::IsPointer);
    std::vector<std::string> methods;
    for (const PClassMember* method : PSimpleDoubleListRange<PClassMember>(instance.getMethods()))
        methods.emplace_back(method->m_name);
    EXPECT_EQ(methods, std::vector<std::string>{"getLocalToWorldMatrix"});

    // Raw memory, aligned to 16 bytes, in which the descriptor constructs the instance in place.
    alignas(16) unsigned char storage[64];
    ASSERT_TRUE(instance.constructInstance(storage));
    const auto* built = reinterpret_cast<const POccluderGeometryInstance*>(storage);
    EXPECT_EQ(built->m_occluder, getFallbackObjectFor<POccluderGeometryObject>());
    // Needed beside the line above, which would also hold if both pointers were null.
    EXPECT_NE(built->m_occluder, nullptr);
    EXPECT_EQ(built->getLocalToWorldMatrix(), nullptr);
}

} // namespace OccluderGeometryTests
