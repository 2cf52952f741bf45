#pragma once
// A scene's octree object: a static octree for objects that do not move and a dynamic one for
// those that do, both built from the world's own extent and limits.
#include "engine/scene/hierarchy/POctree.h"

namespace Plinth::PHierarchy {

class alignas(16) POctreeWorld : public PBase {
public:
    PLINTH_REFLECTED_CLASS(POctreeWorld);

    // Both roots at the origin with half size 0 and the default limits.
    POctreeWorld();
    POctreeWorld(const POctreeWorld&) = delete;
    POctreeWorld& operator=(const POctreeWorld&) = delete;

    // Both roots, static first, then the world's own members; a root's refusal is answered and
    // leaves the members as they were.
    PResult rebuild(const POctree::Vector3& center, const POctree::Vector3& halfSize, uint32_t objectsPerLevel,
                    uint32_t maxLevel);
    void updateAllObjects();
    void updateDynamicObjects();
    // The parallel merge of the dynamic octree, then of the static one; or of the dynamic alone.
    PResult mergeNodesParallel(PThreadPool& pool = PThreadPool::getGlobalThreadPool());
    PResult mergeDynamicNodesParallel(PThreadPool& pool = PThreadPool::getGlobalThreadPool());
    void clear();

    POctree& getStaticOctree() { return m_octree; }
    POctree& getDynamicOctree() { return m_dynamicOctree; }

    static void reflectRegister();
    static POctreeWorld* reflectConstruct(void* place);

    POctree::Vector3 m_center;
    POctree::Vector3 m_halfSize;
    uint32_t m_objectsPerLevel = POctree::DefaultObjectsPerLevel;
    uint32_t m_maxLevel = POctree::DefaultMaxLevel;
    POctree m_octree;
    // Declared last, so its children are given back first.
    POctree m_dynamicOctree;
};

} // namespace Plinth::PHierarchy
