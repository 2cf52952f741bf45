/*
 * Keeps two octrees, one for objects that stay put and one for those that move, on the same extent
 * and limits, so that an update or a merge can be confined to the moving set.
 */
#include "engine/scene/hierarchy/POctreeWorld.h"

namespace Plinth::PHierarchy {

POctreeWorld::POctreeWorld() : m_center(0.0f, 0.0f, 0.0f), m_halfSize(0.0f, 0.0f, 0.0f)
{
    // The members' defaults are already in place here, so a root without children starts with
    // them; one that has children is left as it is.
    for (POctree* root : {&m_octree, &m_dynamicOctree}) {
        if (!root->getChildren())
            root->initialise(m_center, m_halfSize, m_objectsPerLevel, m_maxLevel, nullptr, 0);
    }
}

PResult POctreeWorld::rebuild(const POctree::Vector3& center, const POctree::Vector3& halfSize,
                              uint32_t objectsPerLevel, uint32_t maxLevel)
{
    for (POctree* root : {&m_octree, &m_dynamicOctree}) {
        if (const PResult result = root->rebuild(center, halfSize, objectsPerLevel, maxLevel); result != PE_OK)
            return result;
    }
    m_center = center;
    m_halfSize = halfSize;
    m_objectsPerLevel = objectsPerLevel;
    m_maxLevel = maxLevel;
    return PE_OK;
}

void POctreeWorld::updateAllObjects()
{
    m_dynamicOctree.updateAllObjects();
    m_octree.updateAllObjects();
}

void POctreeWorld::updateDynamicObjects() { m_dynamicOctree.updateAllObjects(); }

void POctreeWorld::clear()
{
    m_dynamicOctree.clear();
    m_octree.clear();
}

PResult POctreeWorld::mergeNodesParallel(PThreadPool& pool)
{
    // A failed dynamic merge returns before the static octree is touched.
    if (const PResult result = m_dynamicOctree.mergeNodesParallel(pool); result != PE_OK)
        return result;
    return m_octree.mergeNodesParallel(pool);
}

PResult POctreeWorld::mergeDynamicNodesParallel(PThreadPool& pool)
{
    return m_dynamicOctree.mergeNodesParallel(pool);
}

} // namespace Plinth::PHierarchy
