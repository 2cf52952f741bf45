#pragma once
// The shape of an occluder, reduced to what a shadow-volume test needs: the face planes four to a
// block (transposed, so that four planes are tested at once), the corner vertices, and the feature
// edges with the two faces that meet at each. The 48-byte header is followed by its payload:
// plane blocks, vertices (x, y, z, 0), edge faces (two bytes each), edge vertices (two bytes each).
// Plane and vertex counts stay below 256 so that an edge names them in one byte each.
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"
#include "engine/core/maths/Vectormath.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Plinth {
class PCluster;
class PInstanceList;
namespace PGeometry {
class PShape;
}
namespace PRendering {
struct PPlaneSet;
}
} // namespace Plinth

namespace Plinth::POccluderGeometry {

class alignas(16) POccluderGeometryObject : public PBase {
public:
    PLINTH_REFLECTED_CLASS(POccluderGeometryObject);

    static constexpr uint32_t kMaxCount = 256;
    // Four planes: four x, four y, four z components and four constants.
    static constexpr uint32_t kPlaneBlockSize = 64;

    // Zero counts and zero bounds.
    POccluderGeometryObject() = default;

    // An occluder of the closed, convex solid the shape's triangles wind around ((P1 - P0) x
    // (P2 - P0) points out), allocated in `cluster`. Edges whose faces bend by less than
    // `tolerance` are dropped and faces that agree within it share one plane. Null, leaving nothing
    // in the cluster, for an open, concave or degenerate shape, an index beyond its vertices, 256
    // faces or vertices, or a failed allocation.
    static POccluderGeometryObject* createFromShape(PCluster& cluster, const PGeometry::PShape& shape, float tolerance);

    static constexpr uint32_t planeBlockCount(uint32_t planes) { return (planes + 3) / 4; }
    // The payload's byte size for the counts.
    static constexpr uint64_t payloadSize(uint32_t planes, uint32_t vertices, uint32_t edges)
    {
        return uint64_t(planeBlockCount(planes)) * kPlaneBlockSize + uint64_t(vertices) * 16u +
               uint64_t(edges) * 4u;
    }

    uint32_t getPlaneBlockCount() const { return planeBlockCount(m_planeCount); }
    const PRendering::PPlaneSet* getPlaneBlocks() const;
    const Vectormath::Scalar::Aos::Vector4* getVertices() const;
    // Two plane indices per edge.
    const uint8_t* getEdgePlanes() const;
    // Two vertex indices per edge: the edge's direction in its first face.
    const uint8_t* getEdgeVertices() const;

    // PE_CORRUPT_DATA when the counts reach 256, the payload is shorter than `payloadBytes`
    // available, or an edge names a plane or vertex beyond the counts.
    PResult validate(uint64_t payloadBytes) const;

    static PResult reflectFixupInstance(PInstanceList& instanceList);
    static void reflectRegister();

    uint32_t m_planeCount = 0;
    uint32_t m_vertexCount = 0;
    uint32_t m_edgeCount = 0;
    uint32_t m_reserved = 0;
    Vectormath::Scalar::Aos::Vector3 m_minBounds{0.0f, 0.0f, 0.0f};
    Vectormath::Scalar::Aos::Vector3 m_maxBounds{0.0f, 0.0f, 0.0f};

private:
    const unsigned char* payload() const { return reinterpret_cast<const unsigned char*>(this + 1); }
};

static_assert(sizeof(POccluderGeometryObject) == 48);

} // namespace Plinth::POccluderGeometry
