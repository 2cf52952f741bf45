/*
 * Builds the planes that bound the region an occluder hides from a camera. Faces are sorted by the
 * side the camera is on, edges between differing faces each give a side plane through the camera,
 * and three box faces form the cap. Side classification happens in local space, while the planes
 * come out in world space, packed four to a set.
 */
#include "engine/rendering/instances/POccluderGeometryInstance.h"

#include <new>

#include "engine/core/maths/PMatrix.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PMethodBinding.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/rendering/instances/POccluderGeometryObject.h"
#include "engine/rendering/instances/POccluderPlanes.h"
#include "engine/rendering/renderer/POccluderDebugLines.h"
#include "engine/rendering/renderer/PVisibilityJobSet.h"

namespace Plinth::POccluderGeometry {

using PRendering::PPlaneSet;
using PRendering::PViewRecord;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Point3;
using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;

PLINTH_CLASS_DESCRIPTOR(s_occluderInstanceDescriptor,
                        PCompiledClassDescriptor<POccluderGeometryInstance, PBase,
                                                 PClassDescriptorWithoutDefaultConstructor>("POccluderGeometryInstance"));

// Returns one past the last silhouette set written. A result equal to the silhouette argument
// means no occlusion, and then neither output has been touched, so the cap must not be read. The
// caller provides room for kMaxSilhouettePlanes planes, rounded up to whole sets of four.
PPlaneSet* POccluderGeometryInstance::computeOcclusionPlanes(const PViewRecord& view, PPlaneSet* silhouette,
                                                             PPlaneSet* cap) const
{
    if (!m_occluder)
        return silhouette;
    const POccluderGeometryObject& occluder = *m_occluder;
    const Matrix4 world = PWorldMatrix::expand(m_localToWorldMatrix);
    Matrix4 inverseWorld = Matrix4::identity();
    if (m_localToWorldMatrix)
        inverseAffineMatrix4(inverseWorld, world);
    const Vector3 camera = view.m_worldMatrix.getTranslation();
    const Vector3 localCamera(inverseWorld * Point3(camera));

    // Four faces at a time, one lane each: 1 when the camera lies behind the face.
    uint8_t behind[POccluderGeometryObject::kMaxCount + 3];
    const PPlaneSet* blocks = occluder.getPlaneBlocks();
    for (uint32_t block = 0; block < occluder.getPlaneBlockCount(); ++block) {
        // The mask holds a byte per lane: 0x00010001 marks lanes 0 and 2. Blocks are written
        // whole, which is why the array has three spare entries.
        const uint32_t mask = PRendering::planeSetOutsideMask(blocks[block], localCamera);
        for (uint32_t lane = 0; lane < 4; ++lane)
            behind[4 * block + lane] = uint8_t(mask >> (8 * lane));
    }

    POccluderPlane planes[kMaxSilhouettePlanes];
    uint32_t planeCount = 0;
    Vector3 sum(0.0f, 0.0f, 0.0f);
    const uint8_t* edgePlanes = occluder.getEdgePlanes();
    const uint8_t* edgeVertices = occluder.getEdgeVertices();
    const Vector4* vertices = occluder.getVertices();
    for (uint32_t edge = 0; edge < occluder.m_edgeCount; ++edge) {
        // An edge is on the silhouette only when exactly one of its two faces is turned away from
        // the camera.
        const uint8_t firstFace = behind[edgePlanes[2 * edge]];
        if (firstFace == behind[edgePlanes[2 * edge + 1]])
            continue;
        // Dropping the surplus planes would leave the region open on those sides and hide too
        // much, so the whole occluder is given up.
        if (planeCount == kMaxSilhouettePlanes)
            return silhouette;
        const Vector4& a = vertices[edgeVertices[2 * edge]];
        const Vector4& b = vertices[edgeVertices[2 * edge + 1]];
        const Vector3 worldA(world * Point3(a.getX(), a.getY(), a.getZ()));
        const Vector3 worldB(world * Point3(b.getX(), b.getY(), b.getZ()));
        // Both end points go in, so the mean later divides by twice the plane count: 6 edges add
        // 12 points.
        sum += worldA + worldB;
        const Vector3 toA = worldA - camera;
        const Vector3 toB = worldB - camera;
        // Swapping the vectors flips the normal, keeping all side planes facing consistently. This
        // relies on each edge's vertex order matching its first face.
        planes[planeCount] = firstFace ? planeFromVectors(toA, toB, camera) : planeFromVectors(toB, toA, camera);
        // This call also advances planeCount, so it cannot be removed on its own.
        PRendering::appendOccluderDebugLine(worldA, worldB, planes[planeCount++].m_normal);
    }
    // This happens when no edge separates differing faces, as from inside a convex shape; it also
    // keeps the mean below from dividing by zero.
    if (planeCount == 0)
        return silhouette;

    // The cap faces away from the camera on each local axis, through the box face farthest along
    // the direction from the camera to the silhouette. Side and face go together: on an axis the
    // direction does not lean along, a face of one side with the sign of the other would put
    // everything between the camera and the shape behind the cap.
    const Vector3 direction = inverseWorld.getUpper3x3() * (sum / float(2 * planeCount) - camera);
    Point3 corner;
    for (int axis = 0; axis < 3; ++axis)
        corner[axis] = direction[axis] < 0.0f ? occluder.m_minBounds[axis] : occluder.m_maxBounds[axis];
    // The three chosen faces meet at this corner, so one point serves all three planes.
    const Vector3 worldCorner(world * corner);
    *cap = PPlaneSet{};
    // A direction of (2, -1, 0) takes the maximum x face with normal -x, the minimum y face with
    // +y and, as 0 is not below 0, the maximum z face with -z.
    for (int axis = 0; axis < 3; ++axis) {
        const Vector4 column = world.getCol(axis);
        const float sign = direction[axis] < 0.0f ? 1.0f : -1.0f;
        // A basis column is perpendicular to its box face only while the axes stay orthogonal, so
        // the world matrix must not shear.
        const Vector3 normal(sign * column.getX(), sign * column.getY(), sign * column.getZ());
        writePlaneLane(*cap, uint32_t(axis), planeFromNormalAndPoint(normal, worldCorner));
    }

    PPlaneSet* out = silhouette;
    // Six planes fill one set and lanes 0 and 1 of the next, whose other lanes stay
    // value-initialised; out ends two sets on.
    for (uint32_t first = 0; first < planeCount; first += 4, ++out) {
        *out = PPlaneSet{};
        for (uint32_t lane = 0; lane < 4 && first + lane < planeCount; ++lane)
            writePlaneLane(*out, lane, planes[first + lane]);
    }
    return out;
}

POccluderGeometryInstance* POccluderGeometryInstance::reflectConstruct(void* place)
{
    // The constructor needs an occluder, so without a fallback nothing is built in the given
    // storage.
    POccluderGeometryObject* occluder = getFallbackObjectFor<POccluderGeometryObject>();
    return occluder ? new (place) POccluderGeometryInstance(occluder) : nullptr;
}

void POccluderGeometryInstance::reflectRegister()
{
    PClassDescriptor& d = s_occluderInstanceDescriptor;
    bindMember<"m_occluder", &POccluderGeometryInstance::m_occluder>(d);
    bindMember<"m_localToWorldMatrix", &POccluderGeometryInstance::m_localToWorldMatrix>(d);
    bindMethod<"getLocalToWorldMatrix", &POccluderGeometryInstance::getLocalToWorldMatrix>(d);
}

} // namespace Plinth::POccluderGeometry
