#pragma once
// A node of the octree that sorts mesh-instance bounds by the position of their centres: a leaf
// with a circular list of records, or an inner node with a pooled block of eight children. Every
// node remembers the largest object radius that passed through it, so that its box grown by that
// radius holds all of its objects; queries and culling rely on this.
// Stopping the hierarchy module frees the pool with the blocks it gave out: from then on every
// operation on a node with children answers PE_NOT_INITIALISED, or does nothing when it answers
// nothing, and a destroyed node leaves its block alone. A leaf still works.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/maths/Vectormath.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/core/threads/PThreadPool.h"
#include "engine/scene/hierarchy/PFrustumPlanes.h"

namespace Plinth::PRendering {
class PCheckVisibleBoundsJobCommon;
class PMaterialSelectorBase;
class PRenderer;
struct PRenderBatchContext;
struct PViewRecord;
} // namespace Plinth::PRendering

namespace Plinth::PHierarchy {

class POctreeChildren;
class POctreeData;

// How a node's box, grown by a radius, lies against a set of planes.
enum class POctreeClassification : uint32_t { Inside = 0, Outside = 1, Intersecting = 2 };

class alignas(16) POctree : public PBase {
public:
    PLINTH_REFLECTED_CLASS(POctree);

    using Vector3 = Vectormath::Scalar::Aos::Vector3;

    static constexpr uint32_t DefaultMaxLevel = 10;
    static constexpr uint32_t DefaultObjectsPerLevel = 1;
    // Records this far outside a root on an axis are still taken (2^-22).
    static constexpr float RootTolerance = 2.384185791015625e-07f;

    // Centre and half size 0, the default limits, no parent.
    POctree();
    POctree(const Vector3& center, const Vector3& halfSize, uint32_t objectsPerLevel, uint32_t maxLevel,
            POctree* parent, uint32_t level);
    // Gives a pooled child block back; records are left as they are.
    ~POctree();
    POctree(const POctree&) = delete;
    POctree& operator=(const POctree&) = delete;

    // PE_UNKNOWN_ERROR on a node that has children.
    PResult initialise(const Vector3& center, const Vector3& halfSize, uint32_t objectsPerLevel, uint32_t maxLevel,
                       POctree* parent, uint32_t level);
    // Axis bits x 1, y 2, z 4 set where the position is at or above the centre (never on an axis
    // of half size 0).
    uint32_t getChildIndex(const Vector3& position) const;

    // On a root, with the record's cached position up to date. PE_INVALID_ARGUMENT outside the
    // root, PE_OUT_OF_MEMORY when a split finds no child block.
    PResult insert(POctreeData& record);
    // PE_INVALID_ARGUMENT for a record in no node (or in an empty one). Never merges.
    PResult removeObject(POctreeData& record);
    // On a root, after the record's bounds moved: reinserts it when it left its leaf's box.
    PResult updateObject(POctreeData& record);
    void updateAllObjects();
    // Takes every record out, reshapes this root and puts them back; those now outside stay out.
    PResult rebuild(const Vector3& center, const Vector3& halfSize, uint32_t objectsPerLevel, uint32_t maxLevel);
    // Takes every record out and drops the children; geometry, limits and radius stay.
    void clear();
    // Folds children whose records together fit this node's limit into it, climbing to the parent
    // after each fold; with `recursive`, also tries every descendant.
    PResult mergeNodes(bool recursive);
    // The fold of mergeNodes without giving the child blocks back: they are appended to `blocks`.
    // Parallel merges collect on workers and give back on the owning thread.
    void collectMergeBlocks(PArray<POctreeChildren*>& blocks, bool recursive);
    static void releaseMergeBlocks(const PArray<POctreeChildren*>& blocks);
    // mergeNodes with one job per child on the job pool (each child merged here while the pool is
    // not running), then the fold of this node alone.
    PResult mergeNodesParallel(PThreadPool& pool = PThreadPool::getGlobalThreadPool());

    // Culling into a visibility job's slice, entries at the records' cached positions. The leaf
    // test runs the job's box test only with `testView`.
    void collectVisible(PRendering::PCheckVisibleBoundsJobCommon& job, bool testView) const;
    void collectAllVisible(PRendering::PCheckVisibleBoundsJobCommon& job) const;
    void collectVisibleInPlanes(PRendering::PCheckVisibleBoundsJobCommon& job, const PFrustumPlanes& planes,
                                float radius, const PPlaneSigns& signs) const;
    // Appends the head of every non-empty leaf of the subtree, depth first, children 0 to 7.
    void collectLeafLists(POctreeData** lists, uint32_t& count) const;

    // Box grown by `radius` against six planes and their signs.
    POctreeClassification classify(const PFrustumPlanes& planes, float radius, const PPlaneSigns& signs) const;
    // The heads of the non-empty leaves that lie inside or across the planes; intersecting leaves
    // come whole, so callers test the records themselves.
    PResult getLeafListsInPlanes(PArray<POctreeData*>& lists, const PFrustumPlanes& planes) const;
    // The same for the box of full extents width, height and depth placed by `transform`.
    PResult getLeafListsInBox(PArray<POctreeData*>& lists, float width, float height, float depth,
                              const Vectormath::Scalar::Aos::Matrix4& transform) const;
    void collectLeafListsInPlanes(POctreeData** lists, uint32_t& count, const PFrustumPlanes& planes,
                                  const PPlaneSigns& signs, float radius) const;
    // The record with a world matrix whose sphere the ray from `start` towards `end` meets first;
    // null and the largest float when none.
    PResult raycast(const Vector3& start, const Vector3& end, POctreeData*& hit, float& distance) const;
    // Culls this tree for the camera on the job pool and draws what is visible in depth order (the
    // visibility set's `mode`). The set's answer when the culling cannot be queued (PE_OUT_OF_MEMORY,
    // or PE_NOT_INITIALISED without the job pool or the preprocess ring); else the draw's result.
    PResult renderVisible(PRendering::PRenderer& renderer, const PRendering::PViewRecord& camera, int32_t mode,
                          const PRendering::PRenderBatchContext& batch,
                          const PRendering::PMaterialSelectorBase* selector) const;

    const Vector3& getCenter() const { return m_center; }
    const Vector3& getHalfSize() const { return m_halfSize; }
    float getMaxRadius() const { return m_maxRadius; }
    uint32_t getLevel() const { return m_level; }
    uint32_t getMaxLevel() const { return m_maxLevel; }
    uint32_t getObjectsPerLevel() const { return m_objectsPerLevel; }
    uint32_t getCurrentObjectCount() const { return m_currentObjectCount; }
    uint32_t getTotalObjectCount() const { return m_totalObjectCount; }
    POctreeData* getDataHead() const { return m_octreeData; }
    POctreeChildren* getChildren() const { return m_octreeChildren; }
    POctree* getChild(uint32_t index) const;
    POctree* getParent() const { return m_parent; }
    void setParent(POctree* parent) { m_parent = parent; }
    // The node has children while the hierarchy module is stopped: its block may be freed (a
    // loaded block is not told apart without reading it).
    bool hasUnreachableChildren() const;

    // Reflection hooks: the members, and construction in the default state.
    static void reflectRegister();
    static POctree* reflectConstruct(void* place);

private:
    bool joinsLeaf(const POctreeData& record) const;
    void appendToList(POctreeData& record);
    PResult split();
    void releaseChildren();
    // Every record of the subtree, leaf lists depth first, each from its head.
    PArray<POctreeData*> gatherRecords() const;
    bool containsInLeafBox(const Vector3& position) const;
    void reinsertFromRoot(POctreeData& record);
    Vector3 m_center;
    Vector3 m_halfSize;
    float m_maxRadius = 0.0f;
    uint32_t m_level = 0;
    uint32_t m_maxLevel = DefaultMaxLevel;
    uint32_t m_objectsPerLevel = DefaultObjectsPerLevel;
    uint32_t m_currentObjectCount = 0;
    uint32_t m_totalObjectCount = 0;
    POctreeData* m_octreeData = nullptr;
    POctreeChildren* m_octreeChildren = nullptr;
    POctree* m_parent = nullptr;
};

// The eight children of an inner node. Only blocks a split took from the "POctreeChildren" pool
// (marked) go back to it; a block made otherwise, as by a cluster load, is left alone.
class alignas(16) POctreeChildren : public PBase {
public:
    PLINTH_REFLECTED_CLASS(POctreeChildren);

    explicit POctreeChildren(bool fromPool = false) : m_fromPool(fromPool) {}

    bool isFromPool() const { return m_fromPool != 0; }

    static void reflectRegister();
    // Unmarked: a block its descriptor builds never goes to the pool.
    static POctreeChildren* reflectConstruct(void* place);

    unsigned char m_fromPool;
    POctree m_children[8];
};

// The ray-sphere distance the ray cast uses: the entry point from outside, the exit point from
// inside; -1 when the ray misses or the sphere lies behind an origin outside it.
float raySphereIntersection(const Vectormath::Scalar::Aos::Vector3& origin,
                            const Vectormath::Scalar::Aos::Vector3& unitDirection,
                            const Vectormath::Scalar::Aos::Vector3& centre, float radius);

} // namespace Plinth::PHierarchy
