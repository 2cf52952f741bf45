// The octree's spatial questions: leaves inside planes or an oriented box, and the first record
// a ray meets.
#include <cfloat>
#include <cmath>

#include "engine/core/maths/PMatrix.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "engine/scene/hierarchy/POctree.h"
#include "engine/scene/hierarchy/POctreeData.h"

namespace Plinth::PHierarchy {

using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;

// Tests two opposite corners of the box per plane instead of all eight, picked by the signs. For
// the plane x >= 0 (normal (1, 0, 0), w 0) and sign -1 on x, a box with centre x -5 and half size
// 1 has its corner furthest along the normal at -4. With radius 3 the sum is -1 and the node is
// Outside; with radius 4 it is 0, which no longer counts as outside.
POctreeClassification POctree::classify(const PFrustumPlanes& planes, float radius, const PPlaneSigns& signs) const
{
    bool intersecting = false;
    for (int i = 0; i < 6; ++i) {
        const Vector4& plane = planes.m_planes[i];
        Vector3 towardsNormal;
        Vector3 awayFromNormal;
        for (int axis = 0; axis < 3; ++axis) {
            towardsNormal[axis] = m_center[axis] - signs.m_signs[i][axis] * m_halfSize[axis];
            awayFromNormal[axis] = m_center[axis] + signs.m_signs[i][axis] * m_halfSize[axis];
        }
        const Vector3 normal = plane.getXYZ();
        if (dot(normal, towardsNormal) + plane.getW() + radius < 0.0f)
            return POctreeClassification::Outside;
        // Only noted, not returned: a later plane may still put the whole box outside, and that
        // answer takes precedence.
        if (dot(normal, awayFromNormal) + plane.getW() + radius <= 0.0f)
            intersecting = true;
    }
    return intersecting ? POctreeClassification::Intersecting : POctreeClassification::Inside;
}

// Writes at `count` without a bounds check, so the caller provides room for one head per non-empty
// leaf. The same radius goes down to every descendant in place of the descendant's own, and a node
// found Inside hands over its whole subtree without further plane tests.
void POctree::collectLeafListsInPlanes(POctreeData** lists, uint32_t& count, const PFrustumPlanes& planes,
                                       const PPlaneSigns& signs, float radius) const
{
    if (hasUnreachableChildren())
        return;
    switch (classify(planes, radius, signs)) {
    case POctreeClassification::Inside:
        collectLeafLists(lists, count);
        break;
    case POctreeClassification::Outside:
        break;
    case POctreeClassification::Intersecting:
        if (m_octreeChildren) {
            for (const POctree& child : m_octreeChildren->m_children)
                child.collectLeafListsInPlanes(lists, count, planes, signs, radius);
        } else if (m_octreeData) {
            lists[count++] = m_octreeData;
        }
        break;
    }
}

namespace {

// Sized for every record of the subtree, then trimmed to what the walk found.
template <class Collect>
PResult collectTrimmed(PArray<POctreeData*>& lists, uint32_t capacity, Collect collect)
{
    // The array's earlier contents are lost, even when the walk then finds nothing and the array
    // ends up empty.
    if (const PResult result = lists.resizeDiscardingContents(capacity); result != PE_OK)
        return result;
    uint32_t count = 0;
    collect(lists.getElements(), count);
    return lists.resize(count);
}

} // namespace

PResult POctree::getLeafListsInPlanes(PArray<POctreeData*>& lists, const PFrustumPlanes& planes) const
{
    if (hasUnreachableChildren())
        return PE_NOT_INITIALISED;
    const PPlaneSigns signs = computePlaneSigns(planes);
    // The total object count is enough room: a leaf adds one head, and only when it holds at least
    // one record.
    return collectTrimmed(lists, m_totalObjectCount, [&](POctreeData** elements, uint32_t& count) {
        collectLeafListsInPlanes(elements, count, planes, signs, m_maxRadius);
    });
}

PResult POctree::getLeafListsInBox(PArray<POctreeData*>& lists, float width, float height, float depth,
                                   const Matrix4& transform) const
{
    // Into the box's unit cube: its six clip planes bound exactly the box.
    Matrix4 toBox;
    // The transform has to be affine and invertible, and the three extents non-zero because each
    // is a divisor below. With width 4, a point at x 2 in the box's own space scales to 1, the
    // edge of the cube; with depth 10, a point at z 5 scales to -1, as the z axis is flipped.
    inverseAffineMatrix4(toBox, transform);
    const Matrix4 scale(Vector4(2.0f / width, 0.0f, 0.0f, 0.0f), Vector4(0.0f, 2.0f / height, 0.0f, 0.0f),
                        Vector4(0.0f, 0.0f, -2.0f / depth, 0.0f), Vector4(0.0f, 0.0f, 0.0f, 1.0f));
    return getLeafListsInPlanes(lists, computeFrustumPlanes(scale * toBox));
}

// Projects the centre onto the ray and takes half the chord from there by Pythagoras, which holds
// only for a direction of length 1. From the origin along x, a sphere at x 10 with radius 2 gives
// 10 - 2 = 8. A sphere at x 1 with radius 2 contains the origin and gives the exit, 1 + 2 = 3.
float raySphereIntersection(const Vector3& origin, const Vector3& unitDirection, const Vector3& centre, float radius)
{
    const Vector3 toCentre = centre - origin;
    const float along = dot(toCentre, unitDirection);
    const float distanceSquared = dot(toCentre, toCentre);
    const float radiusSquared = radius * radius;
    const bool outside = distanceSquared > radiusSquared;
    const float missSquared = distanceSquared - along * along;
    // A centre behind the origin rules the sphere out only when the origin is outside it. The
    // second test also keeps the square root below from a negative argument.
    if ((along < 0.0f && outside) || missSquared > radiusSquared)
        return -1.0f;
    const float halfChord = std::sqrt(radiusSquared - missSquared);
    return outside ? along - halfChord : along + halfChord;
}

PResult POctree::raycast(const Vector3& start, const Vector3& end, POctreeData*& hit, float& distance) const
{
    const Vector3 direction = normalize(end - start);
    // The helper axis must not be parallel to the ray, or the cross product would shrink to zero
    // and could not be normalised; a nearly vertical ray therefore uses z instead of y.
    const Vector3 up = std::fabs(direction.getY()) > 0.999f ? Vector3(0.0f, 0.0f, 1.0f) : Vector3(0.0f, 1.0f, 0.0f);
    const Vector3 side = normalize(cross(up, direction));
    const Vector3 across = cross(direction, side);

    // The segment, lengthened by the largest radius at both ends, in a square tube of that half width.
    const float reach = m_maxRadius;
    const Vector3 first = start - direction * reach;
    const Vector3 last = end + direction * reach;
    auto planeThrough = [](const Vector3& normal, const Vector3& point) {
        return Vector4(normal, -dot(normal, point));
    };
    // The normals point into the tube. From x 0 to x 10 along the x axis with reach 2, the planes
    // enclose x from -2 to 12 and 2 units to each side in y and z.
    const PFrustumPlanes volume = {{planeThrough(side, first - side * reach), planeThrough(-side, first + side * reach),
                                    planeThrough(across, first - across * reach),
                                    planeThrough(-across, first + across * reach), planeThrough(direction, first),
                                    planeThrough(-direction, last)}};
    const PPlaneSigns signs = computePlaneSigns(volume);

    // Set before the first return that can fail, so the caller reads no hit rather than stale
    // values after an error.
    hit = nullptr;
    distance = FLT_MAX;
    if (hasUnreachableChildren())
        return PE_NOT_INITIALISED;
    PArray<POctreeData*> lists;
    if (const PResult result = collectTrimmed(lists, m_totalObjectCount, [&](POctreeData** elements, uint32_t& count) {
            // Radius 0, because the tube has already been widened by the largest radius; passing
            // it again would only let in more leaves.
            collectLeafListsInPlanes(elements, count, volume, signs, 0.0f);
        });
        result != PE_OK)
        return result;
    for (uint32_t i = 0; i < lists.getCount(); ++i) {
        for (POctreeData* record = lists[i]; record; record = record->getNext(lists[i])) {
            if (!record->getBounds()->m_worldMatrix)
                continue;
            const float along =
                raySphereIntersection(start, direction, record->getCachedPosition(), record->getPlainRadius());
            // Greater than zero drops the -1 of a miss, and the strict comparison keeps the first
            // record found when two are equally near.
            if (along > 0.0f && along < distance) {
                distance = along;
                hit = record;
            }
        }
    }
    return PE_OK;
}

} // namespace Plinth::PHierarchy
