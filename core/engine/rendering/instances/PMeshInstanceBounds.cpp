/*
 * Places a local box in the world and tests it against a clip volume. Both jobs work on the box's
 * eight corners: the bounds path transforms one corner and adds transformed edges, while the clip
 * test multiplies each corner in full because it needs w. Results are computed afresh from the
 * stored box and matrix on each call, so a change to either shows at the next one.
 */
#include "engine/rendering/instances/PMeshInstanceBounds.h"

#include <algorithm>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/rendering/instances/PMeshInstance.h"

namespace Plinth::PRendering {

using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Point3;
using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;

PLINTH_CLASS_DESCRIPTOR(s_boundsDescriptor, PCompiledClassDescriptor<PMeshInstanceBounds>("PMeshInstanceBounds"));

void PMeshInstanceBounds::getTransformedBounds(Vector3& minimum, Vector3& maximum, const Matrix4& matrix) const
{
    // Corner 0 plus every combination of the three transformed edges.
    Vector3 corners[8];
    getBoxCornersUnder(corners, Vector3(m_min[0], m_min[1], m_min[2]), Vector3(m_size[0], m_size[1], m_size[2]), matrix);
    // Starting from a real corner keeps the origin out of a box that does not contain it.
    minimum = corners[0];
    maximum = corners[0];
    for (const Vector3& corner : corners) {
        for (int axis = 0; axis < 3; ++axis) {
            // A unit box turned 90 degrees about z sends its x edge to +y and its y edge to -x, so
            // x runs from -1 to 0 and y from 0 to 1.
            minimum[axis] = std::min(minimum[axis], corner[axis]);
            maximum[axis] = std::max(maximum[axis], corner[axis]);
        }
    }
}

void PMeshInstanceBounds::getWorldBounds(Vector3& minimum, Vector3& maximum) const
{
    getTransformedBounds(minimum, maximum, PWorldMatrix::expand(m_worldMatrix));
}

void PMeshInstanceBounds::setFromMinMax(const Vector3& minimum, const Vector3& maximum)
{
    // Nothing is sorted or checked: a minimum of 5 and a maximum of 2 store a size of -3, which
    // still yields the corners 5 and 2.
    setFromOriginAndExtent(minimum, maximum - minimum);
}

void PMeshInstanceBounds::setFromOriginAndExtent(const Vector3& origin, const Vector3& extent)
{
    for (int axis = 0; axis < 3; ++axis) {
        m_min[axis] = origin[axis];
        m_size[axis] = extent[axis];
    }
}

bool PMeshInstanceBounds::isBoxInClipVolume(const Matrix4& clip) const
{
    // The qualified name is needed because the one-argument member hides the free function here.
    return Plinth::PRendering::isBoxInClipVolume(Vector3(m_min[0], m_min[1], m_min[2]),
                                                 Vector3(m_size[0], m_size[1], m_size[2]), clip);
}

bool PMeshInstanceBounds::isVisible(const Matrix4& viewProjection) const
{
    // The world matrix stands on the right so that it applies first, taking local corners straight
    // to clip space.
    return isBoxInClipVolume(m_worldMatrix ? viewProjection * m_worldMatrix->getMatrix4() : viewProjection);
}

bool isBoxInClipVolume(const Vector3& origin, const Vector3& extent, const Matrix4& clip)
{
    // One bit per plane, kept while every corner so far lies beyond it. Codes 1 and 8 leave 0,
    // which ends the loop early because no plane can reject the box any more.
    uint32_t common = 0x3f;
    for (uint32_t corner = 0; corner < 8 && common; ++corner) {
        const Vector4 point(origin.getX() + ((corner & 1) ? extent.getX() : 0.0f),
                            origin.getY() + ((corner & 2) ? extent.getY() : 0.0f),
                            origin.getZ() + ((corner & 4) ? extent.getZ() : 0.0f), 1.0f);
        const Vector4 projected = clip * point;
        common &= computeClipOutcode(projected.getX(), projected.getY(), projected.getZ(), projected.getW());
    }
    return common == 0;
}

void getBoxCornersUnder(Vector3 (&corners)[8], const Vector3& corner, const Vector3& size, const Matrix4& matrix)
{
    corners[0] = Vector3(matrix * Point3(corner));
    // Edges are directions, so they take the basis columns without translation; corner 0 already
    // carries it. The matrix must be affine, since w is dropped.
    const Vector3 edges[3] = {matrix.getCol(0).getXYZ() * size.getX(), matrix.getCol(1).getXYZ() * size.getY(),
                              matrix.getCol(2).getXYZ() * size.getZ()};
    for (uint32_t combination = 1; combination < 8; ++combination) {
        // Combination 5 is binary 101: corner 0 plus the x and z edges.
        corners[combination] = corners[0];
        for (uint32_t axis = 0; axis < 3; ++axis) {
            if (combination & (1u << axis))
                corners[combination] += edges[axis];
        }
    }
}

uint32_t computeClipOutcode(float x, float y, float z, float w)
{
    // Opposite bits can both be set when w is negative: (0, 0, 0, -1) gives 63.
    return (x > w ? 1u : 0u) | (y > w ? 2u : 0u) | (z > w ? 4u : 0u) | (x < -w ? 8u : 0u) | (y < -w ? 16u : 0u) |
           (z < -w ? 32u : 0u);
}

void PMeshInstanceBounds::setFromMeshInstance(PMeshInstance& instance)
{
    m_worldMatrix = instance.m_localToWorldMatrix;
    m_meshInstance = &instance;
    // The old box must be read before the last line relinks the instance; if this record is
    // already the instance's, it copies onto itself.
    const PMeshInstanceBounds* old = instance.m_bounds;
    for (int axis = 0; axis < 3; ++axis) {
        m_min[axis] = old ? old->m_min[axis] : 0.0f;
        m_size[axis] = old ? old->m_size[axis] : 0.0f;
    }
    instance.m_bounds = this;
}

void PMeshInstanceBounds::reflectRegister()
{
    PClassDescriptor& d = s_boundsDescriptor;
    bindMember<"m_meshInstance", &PMeshInstanceBounds::m_meshInstance>(d);
    bindMember<"m_worldMatrix", &PMeshInstanceBounds::m_worldMatrix>(d);
    bindMember<"m_min", &PMeshInstanceBounds::m_min>(d);
    bindMember<"m_size", &PMeshInstanceBounds::m_size>(d);
}

} // namespace Plinth::PRendering
