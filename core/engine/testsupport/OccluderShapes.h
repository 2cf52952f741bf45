#pragma once
// Occluders for tests and benchmarks: box occluders built from their triangles the way the media
// tools build them, instances of them in one instance list of a cluster, as a loaded level holds
// them, and a perspective camera to see them through.
#include <cstdint>
#include <new>

#include "engine/core/maths/PMatrix.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/geometry/PShape.h"
#include "engine/rendering/instances/POccluderGeometryInstance.h"
#include "engine/rendering/instances/POccluderGeometryObject.h"
#include "engine/rendering/renderer/PViewRecord.h"

namespace Plinth::Testing {

// A camera at `position` looking down world -z with a right angle of view, aspect 1, near 0.1 and
// far 100: at distance d the screen spans -d..d.
inline PRendering::PViewRecord perspectiveViewAt(const Vectormath::Scalar::Aos::Vector3& position)
{
    using Vectormath::Scalar::Aos::Matrix4;
    Matrix4 world = Matrix4::identity();
    makeTranslationMatrix4(world, position);
    Matrix4 view;
    inverseAffineMatrix4(view, world);
    PRendering::PViewRecord record;
    buildPerspectiveProjection(record.m_projectionMatrix, 1.5707964f, 1.0f, 0.1f, 100.0f);
    record.m_viewMatrix = PMatrix4x3(view);
    record.m_viewProjectionMatrix = record.m_projectionMatrix * view;
    record.m_worldMatrix = PMatrix4x3(world);
    record.m_hasWorldMatrix = true;
    record.m_nearPlane = 0.1f;
    record.m_farPlane = 100.0f;
    return record;
}

// The closed box [minimum, maximum] as an occluder shape in `cluster`: twelve triangles wound
// outwards, corner i at the maximum in x with bit 0, y with bit 1, z with bit 2.
inline POccluderGeometry::POccluderGeometryObject* makeBoxOccluder(PCluster& cluster,
                                                                   const Vectormath::Scalar::Aos::Vector3& minimum,
                                                                   const Vectormath::Scalar::Aos::Vector3& maximum)
{
    float positions[8][3];
    for (uint32_t i = 0; i < 8; ++i) {
        for (uint32_t axis = 0; axis < 3; ++axis)
            positions[i][axis] = (i >> axis) & 1 ? maximum[int(axis)] : minimum[int(axis)];
    }
    const uint32_t quads[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
    uint32_t indices[36];
    for (uint32_t q = 0; q < 6; ++q) {
        const uint32_t* quad = quads[q];
        const uint32_t triangles[6] = {quad[0], quad[1], quad[2], quad[0], quad[2], quad[3]};
        for (uint32_t k = 0; k < 6; ++k)
            indices[6 * q + k] = triangles[k];
    }
    PGeometry::PShape shape;
    if (shape.setVertices(&positions[0][0], 8, PGeometry::PShape::kFloat3Format) != PE_OK ||
        shape.setIndices(indices, 36) != PE_OK)
        return nullptr;
    return POccluderGeometry::POccluderGeometryObject::createFromShape(cluster, shape, 0.001f);
}

// `count` instances of `occluder`, one after another in a list of their own in `cluster`, placed
// by the matrices given (none: the identity).
inline POccluderGeometry::POccluderGeometryInstance*
makeOccluderInstances(PCluster& cluster, POccluderGeometry::POccluderGeometryObject* occluder, uint32_t count,
                      PWorldMatrix* placements = nullptr)
{
    using POccluderGeometry::POccluderGeometryInstance;
    PInstanceList* list = cluster.allocateInstanceList(count, getClassDescriptorFor<POccluderGeometryInstance>(), 0);
    if (!list)
        return nullptr;
    auto* first = static_cast<POccluderGeometryInstance*>(static_cast<PBase*>(list->m_firstObject));
    for (uint32_t i = 0; i < count; ++i) {
        new (first + i) POccluderGeometryInstance(occluder);
        first[i].m_localToWorldMatrix = placements ? &placements[i] : nullptr;
    }
    return first;
}

} // namespace Plinth::Testing
