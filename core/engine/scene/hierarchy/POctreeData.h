#pragma once
// One record of the octree: links one mesh-instance bounds into a leaf's circular list and caches
// the world position of the bounds' centre, by which the octree sorts it.
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/maths/Vectormath.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Plinth::PRendering {
class PMeshInstanceBounds;
}

namespace Plinth::PHierarchy {

class POctree;

class alignas(16) POctreeData : public PBase {
public:
    PLINTH_REFLECTED_CLASS(POctreeData);

    // In no node, linked to itself, its position computed at once.
    explicit POctreeData(PRendering::PMeshInstanceBounds* bounds);
    // Leaves its neighbours but not its leaf's head or counts: remove it from the octree first.
    ~POctreeData();
    POctreeData(const POctreeData&) = delete;
    POctreeData& operator=(const POctreeData&) = delete;

    // The centre of the local box under the bounds' world matrix (the local centre without one).
    PResult updateCachedPosition();
    // The successor, or null when it is the head the walk started from.
    POctreeData* getNext(const POctreeData* head) const { return m_next == head ? nullptr : m_next; }
    // Half the extent under the linear part of the bounds' world matrix, and without it.
    float getRotatedRadius() const;
    float getPlainRadius() const;
    const void* getPlacement() const;

    POctree* getOctree() const { return m_octree; }
    const Vectormath::Scalar::Aos::Vector3& getCachedPosition() const { return m_cachedPosition; }
    PRendering::PMeshInstanceBounds* getBounds() const { return m_bounds; }

    static void reflectRegister();
    // A record of the module's empty bounds, until a load or its owner gives it its own.
    static POctreeData* reflectConstruct(void* place);

private:
    friend class POctree;

    void linkToSelf() { m_next = m_prev = this; }
    void unlink();

    POctree* m_octree = nullptr;
    Vectormath::Scalar::Aos::Vector3 m_cachedPosition;
    PRendering::PMeshInstanceBounds* m_bounds;
    POctreeData* m_next;
    POctreeData* m_prev;
};

} // namespace Plinth::PHierarchy
