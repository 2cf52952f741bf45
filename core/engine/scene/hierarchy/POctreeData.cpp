/*
 * Keeps an octree record's place in its leaf's circular list and derives from its mesh-instance
 * bounds the centre and radii the tree works with. The centre is a cached copy, so it has to be
 * refreshed after the box or world matrix changes, whereas the radii are computed afresh at each
 * call.
 */
#include "engine/scene/hierarchy/POctreeData.h"

#include "engine/rendering/instances/PMeshInstanceBounds.h"

namespace Plinth::PHierarchy {

using Vectormath::Scalar::Aos::Vector3;

namespace {

Vector3 halfSizeOf(const PRendering::PMeshInstanceBounds& bounds)
{
    return Vector3(bounds.m_size[0], bounds.m_size[1], bounds.m_size[2]) * 0.5f;
}

} // namespace

POctreeData::POctreeData(PRendering::PMeshInstanceBounds* bounds) : m_bounds(bounds)
{
    linkToSelf();
    updateCachedPosition();
}

POctreeData::~POctreeData()
{
    unlink();
    m_octree = nullptr;
}

// Joining the record to itself at the end makes a second call harmless: a record alone in its ring
// rewrites only its own pointers.
void POctreeData::unlink()
{
    m_prev->m_next = m_next;
    m_next->m_prev = m_prev;
    linkToSelf();
}

PResult POctreeData::updateCachedPosition()
{
    const Vector3 minimum(m_bounds->m_min[0], m_bounds->m_min[1], m_bounds->m_min[2]);
    const Vector3 maximum = minimum + Vector3(m_bounds->m_size[0], m_bounds->m_size[1], m_bounds->m_size[2]);
    const Vector3 localCentre = (minimum + maximum) * 0.5f;
    if (!m_bounds->m_worldMatrix) {
        m_cachedPosition = localCentre;
        return PE_OK;
    }
    const Vectormath::Scalar::Aos::Matrix4 world = PWorldMatrix::expand(m_bounds->m_worldMatrix);
    // The product with a Vector3 applies only the linear part of the matrix, so the translation is
    // added separately.
    m_cachedPosition = world * localCentre + world.getTranslation();
    return PE_OK;
}

float POctreeData::getRotatedRadius() const
{
    const Vector3 halfSize = halfSizeOf(*m_bounds);
    if (!m_bounds->m_worldMatrix)
        return length(halfSize);
    return length(PWorldMatrix::expand(m_bounds->m_worldMatrix) * halfSize);
}

float POctreeData::getPlainRadius() const { return length(halfSizeOf(*m_bounds)); }

const void* POctreeData::getPlacement() const { return m_bounds->m_worldMatrix; }

} // namespace Plinth::PHierarchy
