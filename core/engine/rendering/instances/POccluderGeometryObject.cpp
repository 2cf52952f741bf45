/*
 * Reduces a closed, convex triangle mesh to face planes, corner vertices and the edges where two
 * faces bend, packed behind the object's header in one cluster allocation. The build's steps share
 * state and run in a fixed order: pair the edges, drop the flat ones while numbering faces and
 * vertices, then write, so a refused shape allocates nothing in the cluster. The accessors find
 * each payload part from the counts alone, and on load the fixup checks those counts and the index
 * bytes against the storage present.
 */
#include "engine/rendering/instances/POccluderGeometryObject.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/containers/PArray.h"
#include "engine/core/maths/PVectormathReflection.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PIChildClassVisitor.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PTypeDefault.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/geometry/PShape.h"
#include "engine/rendering/instances/POccluderPlanes.h"
#include "engine/rendering/renderer/PVisibilityJobSet.h"

namespace Plinth::POccluderGeometry {

using PRendering::PPlaneSet;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Point3;
using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;

static_assert(sizeof(PPlaneSet) == POccluderGeometryObject::kPlaneBlockSize);

namespace {

// The payload holds no pointers and lives in the object's own block: nothing to free one by one.
// Counts out of range describe no payload, so no walk reaches beyond it before the load refuses it.
void visitOccluderPayload(POccluderGeometryObject& object, PIChildClassVisitor& visitor)
{
    if (visitor.deletesChildren() || object.m_planeCount >= POccluderGeometryObject::kMaxCount ||
        object.m_vertexCount >= POccluderGeometryObject::kMaxCount)
        return;
    auto* blocks = const_cast<PPlaneSet*>(object.getPlaneBlocks());
    visitor.visitChild(blocks, object.getPlaneBlockCount(), &getClassDescriptorFor<Matrix4>(), 0);
    visitor.visitChild(const_cast<Vector4*>(object.getVertices()), object.m_vertexCount,
                       &getClassDescriptorFor<Point3>(), 0);
    // Edge faces and edge vertices lie back to back, two bytes each per edge, so one run covers
    // both.
    visitor.visitChild(const_cast<uint8_t*>(object.getEdgePlanes()), 4 * object.m_edgeCount, getTypeFor<uint8_t>(), 0);
}

constexpr uint32_t kNone = 0xFFFFFFFFu;
constexpr uint32_t kBucketCount = 16;

// A directed edge (a, b) of the first triangle that has it, and the triangle that has (b, a).
struct EdgeRecord {
    uint32_t m_a;
    uint32_t m_b;
    uint32_t m_first;
    uint32_t m_second;
    uint32_t m_next; // the next record of the bucket, in insertion order
};

struct Face {
    Vector3 m_normal;
    // -n.p of the representative, the opposite sign of a stored plane's d; used only to compare
    // faces.
    float m_offset;
    uint32_t m_triangle; // the representative
};

// Everything the build reads and keeps while it runs; the arrays free themselves on every path.
class OccluderBuild {
public:
    OccluderBuild(const uint32_t* indices, const float* positions, float tolerance)
        : m_indices(indices), m_positions(positions), m_tolerance(tolerance)
    {
    }

    Vector3 position(uint32_t vertex) const
    {
        return {m_positions[3 * vertex], m_positions[3 * vertex + 1], m_positions[3 * vertex + 2]};
    }
    const uint32_t* triangle(uint32_t t) const { return m_indices + 3 * size_t(t); }
    // False for a triangle without area, whose normal has no direction.
    bool triangleNormal(uint32_t t, Vector3& normal) const
    {
        const uint32_t* i = triangle(t);
        const Vector3 p0 = position(i[0]);
        const Vector3 n = cross(position(i[1]) - p0, position(i[2]) - p0);
        const float lengthSquared = lengthSqr(n);
        // Written so that NaN fails as well as zero; a cross product whose square overflows or
        // vanishes in a float counts as no area too.
        if (!(lengthSquared > 0.0f) || !std::isfinite(lengthSquared))
            return false;
        normal = normalize(n);
        return true;
    }

    PResult buildEdgeTable(uint32_t triangles);
    PResult classifyEdges(uint32_t triangles, uint32_t vertices);
    POccluderGeometryObject* write(PCluster& cluster) const;

private:
    PResult giveFace(uint32_t t);

    const uint32_t* m_indices;
    const float* m_positions;
    float m_tolerance;
    PArray<EdgeRecord> m_records;
    uint32_t m_recordCount = 0;
    uint32_t m_heads[kBucketCount];
    PArray<uint32_t> m_featureEdges;
    uint32_t m_featureEdgeCount = 0;
    // Face index + 1 per triangle; 0 for none yet.
    PArray<uint32_t> m_faceOfTriangle;
    Face m_faces[POccluderGeometryObject::kMaxCount];
    uint32_t m_faceCount = 0;
    // Rank + 1 per shape vertex that ends a feature edge; 0 for the others.
    PArray<uint32_t> m_vertexRank;
    uint32_t m_vertexCount = 0;
};

PResult OccluderBuild::buildEdgeTable(uint32_t triangles)
{
    // Room for the worst case, in which no edge finds its partner; a closed mesh fills half of it.
    if (m_records.resizeDiscardingContents(3 * triangles) != PE_OK)
        return PE_OUT_OF_MEMORY;
    uint32_t tails[kBucketCount];
    for (uint32_t bucket = 0; bucket < kBucketCount; ++bucket)
        m_heads[bucket] = tails[bucket] = kNone;
    for (uint32_t t = 0; t < triangles; ++t) {
        const uint32_t* i = triangle(t);
        for (uint32_t corner = 0; corner < 3; ++corner) {
            const uint32_t a = i[corner];
            const uint32_t b = i[(corner + 1) % 3];
            // The sum is the same for (a, b) and (b, a), so both directions land in one bucket: 3
            // and 18 give 21 & 15 = 5 either way.
            const uint32_t bucket = (a + b) & (kBucketCount - 1);
            uint32_t r = m_heads[bucket];
            // A record already paired is no match: a third face on an edge leaves the mesh unclosed.
            while (r != kNone && !(m_records[r].m_a == b && m_records[r].m_b == a && m_records[r].m_second == kNone))
                r = m_records[r].m_next;
            if (r != kNone) {
                m_records[r].m_second = t;
                continue;
            }
            m_records[m_recordCount] = {a, b, t, kNone, kNone};
            if (tails[bucket] == kNone)
                m_heads[bucket] = m_recordCount;
            else
                m_records[tails[bucket]].m_next = m_recordCount;
            tails[bucket] = m_recordCount++;
        }
    }
    // Each directed edge either opens a record or completes one, so the count falls to half only
    // when every record is paired. A tetrahedron's 12 directed edges leave 6 records; without one
    // triangle, 9 still leave 6 where 4 are expected, and the mesh is refused.
    return m_recordCount == (3 * uint64_t(triangles)) / 2 ? PE_OK : PE_INVALID_ARGUMENT;
}

PResult OccluderBuild::giveFace(uint32_t t)
{
    if (m_faceOfTriangle[t] != 0)
        return PE_OK;
    Vector3 n;
    if (!triangleNormal(t, n))
        return PE_INVALID_ARGUMENT;
    const float e = -dot(n, position(triangle(t)[0]));
    for (uint32_t face = 0; face < m_faceCount; ++face) {
        // One tolerance bounds both the cosine and the distance: at 0.01 the normals may differ by
        // about 8 degrees and the offsets by less than 0.01 units. The first face that fits wins
        // and keeps its representative's plane; nothing is averaged.
        if (dot(m_faces[face].m_normal, n) > 1.0f - m_tolerance && std::fabs(e - m_faces[face].m_offset) < m_tolerance) {
            m_faceOfTriangle[t] = face + 1;
            return PE_OK;
        }
    }
    // At most 255 faces, so the highest index, 254, fits the payload's byte and the stored count
    // passes validate.
    if (m_faceCount == POccluderGeometryObject::kMaxCount - 1)
        return PE_INVALID_ARGUMENT;
    m_faces[m_faceCount] = {n, e, t};
    m_faceOfTriangle[t] = ++m_faceCount;
    return PE_OK;
}

PResult OccluderBuild::classifyEdges(uint32_t triangles, uint32_t vertices)
{
    if (m_featureEdges.resizeDiscardingContents(m_recordCount) != PE_OK ||
        m_faceOfTriangle.resizeDiscardingContents(triangles) != PE_OK ||
        m_vertexRank.resizeDiscardingContents(vertices) != PE_OK)
        return PE_OUT_OF_MEMORY;
    for (uint32_t bucket = 0; bucket < kBucketCount; ++bucket) {
        for (uint32_t r = m_heads[bucket]; r != kNone; r = m_records[r].m_next) {
            const EdgeRecord& edge = m_records[r];
            Vector3 n;
            if (edge.m_second == kNone || !triangleNormal(edge.m_first, n))
                return PE_INVALID_ARGUMENT;
            const uint32_t* second = triangle(edge.m_second);
            const auto isEnd = [&edge](uint32_t v) { return v == edge.m_a || v == edge.m_b; };
            // The corner of the second triangle that is not on the shared edge.
            const uint32_t f = !isEnd(second[0]) ? second[0] : !isEnd(second[1]) ? second[1] : second[2];
            // n has unit length, so h is that corner's signed height over the first triangle's
            // plane, in the shape's own units. In a unit cube it is -1 across a cube edge and 0
            // across the diagonal that splits a side.
            const float h = dot(n, position(f)) - dot(n, position(triangle(edge.m_first)[0]));
            // A corner above the plane means the two triangles fold inwards: the solid is not
            // convex, and the whole shape is refused.
            if (h > m_tolerance)
                return PE_INVALID_ARGUMENT;
            if (!(h < -m_tolerance))
                continue;
            m_featureEdges[m_featureEdgeCount++] = r;
            m_vertexRank[edge.m_a] = 1;
            m_vertexRank[edge.m_b] = 1;
            // Only triangles beside a feature edge get a face. One surrounded by flat edges keeps
            // 0, which write never reads, since it looks up the triangles of feature edges alone.
            if (PResult result = giveFace(edge.m_first); result != PE_OK)
                return result;
            if (PResult result = giveFace(edge.m_second); result != PE_OK)
                return result;
        }
    }
    // Turns the marks into ranks in ascending vertex order: if only vertices 2, 5 and 7 are
    // marked, they get 1, 2 and 3 and fill the payload's slots 0, 1 and 2.
    for (uint32_t v = 0; v < vertices; ++v) {
        if (m_vertexRank[v] != 0)
            m_vertexRank[v] = ++m_vertexCount;
    }
    return m_vertexCount < POccluderGeometryObject::kMaxCount ? PE_OK : PE_INVALID_ARGUMENT;
}

POccluderGeometryObject* OccluderBuild::write(PCluster& cluster) const
{
    const PClassDescriptor& descriptor = getClassDescriptorFor<POccluderGeometryObject>();
    // For a cube, 6 faces, 8 vertices and 12 edges take 2 * 64 + 8 * 16 + 12 * 4 = 304 bytes.
    const uint64_t payloadBytes = POccluderGeometryObject::payloadSize(m_faceCount, m_vertexCount, m_featureEdgeCount);
    void* base = cluster.create(1, descriptor, uint32_t(payloadBytes));
    if (!base)
        return nullptr;
    auto* object = static_cast<POccluderGeometryObject*>(static_cast<PBase*>(base));
    // The counts go in first: the payload accessors work out their offsets from them.
    object->m_planeCount = m_faceCount;
    object->m_vertexCount = m_vertexCount;
    object->m_edgeCount = m_featureEdgeCount;

    auto* blocks = const_cast<PPlaneSet*>(object->getPlaneBlocks());
    // Runs to the end of the last block: with 6 faces, lanes 6 and 7 get the zero normal instead
    // of staying unwritten.
    for (uint32_t lane = 0; lane < 4 * object->getPlaneBlockCount(); ++lane) {
        POccluderPlane plane{Vector3(0.0f, 0.0f, 0.0f), -0.0f};
        if (lane < m_faceCount) {
            const Face& face = m_faces[lane];
            plane = planeFromNormalAndPoint(face.m_normal, position(triangle(face.m_triangle)[0]));
        }
        writePlaneLane(blocks[lane / 4], lane % 4, plane);
    }

    constexpr float kLargest = std::numeric_limits<float>::max();
    Vector3 minBounds(kLargest, kLargest, kLargest);
    Vector3 maxBounds(-kLargest, -kLargest, -kLargest);
    auto* vertices = const_cast<Vector4*>(object->getVertices());
    for (uint32_t v = 0; v < m_vertexRank.getCount(); ++v) {
        // Vertices that touch only flat edges are neither stored nor counted into the bounds.
        if (m_vertexRank[v] == 0)
            continue;
        const Vector3 p = position(v);
        vertices[m_vertexRank[v] - 1] = Vector4(p.getX(), p.getY(), p.getZ(), 0.0f);
        for (int axis = 0; axis < 3; ++axis) {
            minBounds[axis] = std::min(minBounds[axis], p[axis]);
            maxBounds[axis] = std::max(maxBounds[axis], p[axis]);
        }
    }
    object->m_minBounds = minBounds;
    object->m_maxBounds = maxBounds;

    auto* edgePlanes = const_cast<uint8_t*>(object->getEdgePlanes());
    auto* edgeVertices = const_cast<uint8_t*>(object->getEdgeVertices());
    for (uint32_t e = 0; e < m_featureEdgeCount; ++e) {
        const EdgeRecord& edge = m_records[m_featureEdges[e]];
        // giveFace succeeded for both triangles of each feature edge, so both lookups are at least
        // 1 and taking 1 off cannot wrap. The first face is the one in which the edge runs from
        // m_a to m_b.
        edgePlanes[2 * e] = uint8_t(m_faceOfTriangle[edge.m_first] - 1);
        edgePlanes[2 * e + 1] = uint8_t(m_faceOfTriangle[edge.m_second] - 1);
        edgeVertices[2 * e] = uint8_t(m_vertexRank[edge.m_a] - 1);
        edgeVertices[2 * e + 1] = uint8_t(m_vertexRank[edge.m_b] - 1);
    }
    return object;
}

} // namespace

PLINTH_CLASS_DESCRIPTOR(s_occluderObjectDescriptor,
                        PCompiledClassDescriptor<POccluderGeometryObject, PBase, PClassDescriptorHeader>(
                            "POccluderGeometryObject", visitOccluderPayload));

POccluderGeometryObject* POccluderGeometryObject::createFromShape(PCluster& cluster, const PGeometry::PShape& shape,
                                                                  float tolerance)
{
    PArray<uint32_t> indexScratch;
    // The build keeps the table pointers without copying, and they may point into the scratch
    // arrays, so these have to live until write is done.
    const uint32_t* indices = shape.getIndices32(&indexScratch);
    const uint32_t triangles = shape.m_indexCount / 3;
    // The negated test turns away a NaN tolerance as well. An empty shape has to stop here, as its
    // zero records would match the count buildEdgeTable expects.
    if (!indices || triangles == 0 || !(tolerance > 0.0f))
        return nullptr;
    // The build looks up positions and vertex ranks by these indices without a check of its own.
    for (uint32_t i = 0; i < 3 * triangles; ++i) {
        if (indices[i] >= shape.m_vertexCount)
            return nullptr;
    }
    // Both tables are read before the build starts: either one missing fails it alike.
    PArray<float> positionScratch;
    const float* positions = shape.getVertexPositions(&positionScratch);
    if (!positions)
        return nullptr;
    OccluderBuild build(indices, positions, tolerance);
    if (build.buildEdgeTable(triangles) != PE_OK || build.classifyEdges(triangles, shape.m_vertexCount) != PE_OK)
        return nullptr;
    return build.write(cluster);
}

const PPlaneSet* POccluderGeometryObject::getPlaneBlocks() const { return reinterpret_cast<const PPlaneSet*>(payload()); }

const Vector4* POccluderGeometryObject::getVertices() const
{
    // The blocks take a multiple of 64 bytes, so the vertices keep the object's 16-byte alignment.
    // For the cube they begin at byte 128, the edge faces at 256 and the edge vertices at 280.
    return reinterpret_cast<const Vector4*>(payload() + getPlaneBlockCount() * kPlaneBlockSize);
}

const uint8_t* POccluderGeometryObject::getEdgePlanes() const
{
    return reinterpret_cast<const uint8_t*>(getVertices() + m_vertexCount);
}

const uint8_t* POccluderGeometryObject::getEdgeVertices() const { return getEdgePlanes() + 2 * size_t(m_edgeCount); }

PResult POccluderGeometryObject::validate(uint64_t payloadBytes) const
{
    // Sizes come first: the pointers below depend on the counts and may be read only once the
    // payload is known to fit. The sum is 64-bit, so a huge edge count cannot wrap round to a
    // small size.
    if (m_planeCount >= kMaxCount || m_vertexCount >= kMaxCount ||
        payloadSize(m_planeCount, m_vertexCount, m_edgeCount) > payloadBytes)
        return PE_CORRUPT_DATA;
    const uint8_t* planes = getEdgePlanes();
    const uint8_t* vertices = getEdgeVertices();
    for (uint32_t i = 0; i < 2 * m_edgeCount; ++i) {
        if (planes[i] >= m_planeCount || vertices[i] >= m_vertexCount)
            return PE_CORRUPT_DATA;
    }
    return PE_OK;
}

PResult POccluderGeometryObject::reflectFixupInstance(PInstanceList& instanceList)
{
    // The storage ends after all slots of the list, used or not, plus the trailing bytes; each
    // live object is checked against the distance from its own payload to that end.
    const unsigned char* end = instanceList.m_storage + size_t(instanceList.m_capacity) * instanceList.getClassSize() +
                               instanceList.m_trailingBytes;
    return instanceList.forEachLiveObject([end](void* base) {
        const auto* object = static_cast<const POccluderGeometryObject*>(static_cast<PBase*>(base));
        return object->validate(uint64_t(end - object->payload()));
    });
}

void POccluderGeometryObject::reflectRegister()
{
    PClassDescriptor& d = s_occluderObjectDescriptor;
    // Only header fields are bound; the payload reaches a walk through visitOccluderPayload
    // instead.
    bindMember<"m_planeCount", &POccluderGeometryObject::m_planeCount>(d);
    bindMember<"m_vertexCount", &POccluderGeometryObject::m_vertexCount>(d);
    bindMember<"m_edgeCount", &POccluderGeometryObject::m_edgeCount>(d);
    bindMember<"m_minBounds", &POccluderGeometryObject::m_minBounds>(d);
    bindMember<"m_maxBounds", &POccluderGeometryObject::m_maxBounds>(d);
}

} // namespace Plinth::POccluderGeometry
