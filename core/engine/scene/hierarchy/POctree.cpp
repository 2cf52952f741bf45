/*
 * Keeps records in a tree of boxes, each node either a leaf with a circular list or a branch with
 * eight children from a shared pool. insert() walks down by position and splits a full leaf on the
 * way; removeObject() works up from the record's own leaf; an update does both, but only for a
 * record that has left its leaf's box. m_currentObjectCount covers a node's own list,
 * m_totalObjectCount its whole subtree. Removal leaves empty leaves in place until mergeNodes()
 * folds them.
 */
#include "engine/scene/hierarchy/POctree.h"

#include <cmath>
#include <new>

#include "engine/scene/hierarchy/POctreeData.h"
#include "engine/scene/hierarchy/PUtilityHierarchy.h"

namespace Plinth::PHierarchy {

POctree::POctree() : m_center(0.0f, 0.0f, 0.0f), m_halfSize(0.0f, 0.0f, 0.0f) {}

POctree::POctree(const Vector3& center, const Vector3& halfSize, uint32_t objectsPerLevel, uint32_t maxLevel,
                 POctree* parent, uint32_t level)
    : m_center(center), m_halfSize(halfSize), m_level(level), m_maxLevel(maxLevel), m_objectsPerLevel(objectsPerLevel),
      m_parent(parent)
{
}

// Records are not detached here and keep their m_octree, so clear() has to come first when they
// outlive the tree.
POctree::~POctree()
{
    releaseChildren();
    m_octreeData = nullptr;
}

PResult POctree::initialise(const Vector3& center, const Vector3& halfSize, uint32_t objectsPerLevel,
                            uint32_t maxLevel, POctree* parent, uint32_t level)
{
    if (m_octreeChildren)
        return PE_UNKNOWN_ERROR;
    m_center = center;
    m_halfSize = halfSize;
    m_objectsPerLevel = objectsPerLevel;
    m_maxLevel = maxLevel;
    m_parent = parent;
    m_level = level;
    return PE_OK;
}

// Child blocks live in the pool's memory, so once the pool has stopped the pointer may no longer
// be followed.
bool POctree::hasUnreachableChildren() const
{
    return m_octreeChildren && !PUtilityHierarchy::getOctreeChildrenPool();
}

POctree* POctree::getChild(uint32_t index) const
{
    return m_octreeChildren && index < 8 ? &m_octreeChildren->m_children[index] : nullptr;
}

// Bits 0, 1 and 2 stand for x, y and z, set when the position is on or above the centre: with the
// centre at the origin, (3, -1, 0) gives 1 + 4 = 5. An axis with no extent never sets its bit.
uint32_t POctree::getChildIndex(const Vector3& position) const
{
    uint32_t index = 0;
    for (int axis = 0; axis < 3; ++axis) {
        if (m_halfSize[axis] != 0.0f && position[axis] >= m_center[axis])
            index |= 1u << axis;
    }
    return index;
}

// A leaf at the last level takes records without limit, and an empty leaf accepts one even with a
// capacity of 0. Only the head's placement is compared.
bool POctree::joinsLeaf(const POctreeData& record) const
{
    // Records sharing one transform (the meshes of one object) always stay together.
    return m_currentObjectCount < m_objectsPerLevel || m_level == m_maxLevel || !m_octreeData ||
           record.getPlacement() == m_octreeData->getPlacement();
}

// The head's m_prev is the tail, so no walk is needed to add at the end. The subtree total is left
// alone: insert() has already counted the record, and a merge does not change it.
void POctree::appendToList(POctreeData& record)
{
    if (!m_octreeData) {
        record.linkToSelf();
        m_octreeData = &record;
    } else {
        record.m_prev = m_octreeData->m_prev;
        record.m_next = m_octreeData;
        m_octreeData->m_prev->m_next = &record;
        m_octreeData->m_prev = &record;
    }
    record.m_octree = this;
    ++m_currentObjectCount;
}

PResult POctree::split()
{
    PFreelist* pool = PUtilityHierarchy::getOctreeChildrenPool();
    void* storage = pool ? pool->allocate() : nullptr;
    if (!storage)
        return PE_OUT_OF_MEMORY;
    m_octreeChildren = new (storage) POctreeChildren(true);
    const Vector3 childHalfSize = m_halfSize * 0.5f;
    for (uint32_t i = 0; i < 8; ++i) {
        Vector3 center = m_center;
        for (int axis = 0; axis < 3; ++axis)
            center[axis] += (i & (1u << axis)) ? childHalfSize[axis] : -childHalfSize[axis];
        m_octreeChildren->m_children[i].initialise(center, childHalfSize, m_objectsPerLevel, m_maxLevel, this,
                                                   m_level + 1);
    }
    for (POctreeData* record = m_octreeData; record;) {
        // The next record is read before unlink() changes the links; a record that is its own next
        // is the last. m_octree must be null before the insertion, or the child's insert() would
        // take the record as already placed.
        POctreeData* next = record->m_next == record ? nullptr : record->m_next;
        record->unlink();
        record->m_octree = nullptr;
        m_octreeChildren->m_children[getChildIndex(record->m_cachedPosition)].insert(*record);
        record = next;
    }
    m_octreeData = nullptr;
    m_currentObjectCount = 0;
    return PE_OK;
}

PResult POctree::insert(POctreeData& record)
{
    if (hasUnreachableChildren())
        return PE_NOT_INITIALISED;
    // Inserting a record that is already placed only widens m_maxRadius, which no method here
    // lowers again.
    const float radius = record.getRotatedRadius();
    if (radius > m_maxRadius)
        m_maxRadius = radius;
    if (record.m_octree)
        return PE_OK;
    const Vector3& position = record.m_cachedPosition;
    // Only the root tests its box, and by position alone, not by radius; lower nodes rely on
    // getChildIndex() to send them the right records.
    if (m_level == 0) {
        for (int axis = 0; axis < 3; ++axis) {
            if (std::fabs(position[axis] - m_center[axis]) > m_halfSize[axis] + RootTolerance)
                return PE_INVALID_ARGUMENT;
        }
    }
    // Counted on the way down and taken back on failure. Any failure below this node is passed on
    // as PE_INVALID_ARGUMENT; PE_OUT_OF_MEMORY is returned only when this node's own split fails.
    ++m_totalObjectCount;
    if (!m_octreeChildren) {
        if (joinsLeaf(record)) {
            appendToList(record);
            return PE_OK;
        }
        if (const PResult result = split(); result != PE_OK) {
            --m_totalObjectCount;
            return result;
        }
    }
    if (m_octreeChildren->m_children[getChildIndex(position)].insert(record) == PE_OK)
        return PE_OK;
    --m_totalObjectCount;
    return PE_INVALID_ARGUMENT;
}

PResult POctree::removeObject(POctreeData& record)
{
    if (hasUnreachableChildren())
        return PE_NOT_INITIALISED;
    POctree* node = record.m_octree;
    if (!node || node->m_currentObjectCount == 0)
        return PE_INVALID_ARGUMENT;
    // The leaf comes from the record, so this works from any node of the tree. The ancestors'
    // totals must drop too, because gatherRecords() sizes its arrays by them.
    for (POctree* ancestor = node->m_parent; ancestor; ancestor = ancestor->m_parent)
        --ancestor->m_totalObjectCount;
    if (node->m_octreeData == &record)
        node->m_octreeData = record.m_next == &record ? nullptr : record.m_next;
    if (--node->m_currentObjectCount == 0)
        node->m_octreeData = nullptr;
    --node->m_totalObjectCount;
    record.unlink();
    record.m_octree = nullptr;
    return PE_OK;
}

bool POctree::containsInLeafBox(const Vector3& position) const
{
    // Both faces count as inside, while getChildIndex() gives a shared face to the upper child. A
    // record resting on its leaf's upper face therefore stays where it is.
    for (int axis = 0; axis < 3; ++axis) {
        if (position[axis] < m_center[axis] - m_halfSize[axis] || position[axis] > m_center[axis] + m_halfSize[axis])
            return false;
    }
    return true;
}

PResult POctree::updateObject(POctreeData& record)
{
    if (hasUnreachableChildren())
        return PE_NOT_INITIALISED;
    record.updateCachedPosition();
    const float radius = record.getPlainRadius();
    if (radius > m_maxRadius)
        m_maxRadius = radius;
    if (!record.m_octree)
        return PE_INVALID_ARGUMENT;
    if (record.m_octree->containsInLeafBox(record.m_cachedPosition))
        return PE_OK;
    if (const PResult result = removeObject(record); result != PE_OK)
        return result;
    // insert() starts at this node, so call this on the root: the removal lowers the totals of all
    // ancestors, but only nodes from here down are raised again. A record that has left the root's
    // box ends in no leaf.
    return insert(record);
}

void POctree::collectLeafLists(POctreeData** lists, uint32_t& count) const
{
    if (hasUnreachableChildren())
        return;
    if (m_octreeChildren) {
        for (const POctree& child : m_octreeChildren->m_children)
            child.collectLeafLists(lists, count);
    } else if (m_octreeData) {
        // One head per non-empty leaf, so an array of m_totalObjectCount entries is enough.
        lists[count++] = m_octreeData;
    }
}

PArray<POctreeData*> POctree::gatherRecords() const
{
    PArray<POctreeData*> heads;
    PArray<POctreeData*> records;
    if (heads.resizeDiscardingContents(m_totalObjectCount) != PE_OK ||
        records.resizeDiscardingContents(m_totalObjectCount) != PE_OK)
        return records;
    uint32_t headCount = 0;
    collectLeafLists(heads.getElements(), headCount);
    uint32_t recordCount = 0;
    for (uint32_t i = 0; i < headCount; ++i) {
        for (POctreeData* record = heads[i]; record && recordCount < records.getCount();
             record = record->getNext(heads[i]))
            records[recordCount++] = record;
    }
    records.resize(recordCount);
    return records;
}

void POctree::updateAllObjects()
{
    if (hasUnreachableChildren())
        return;
    // A snapshot is needed because moving a record relinks the very lists a walk would be
    // following.
    const PArray<POctreeData*> records = gatherRecords();
    for (uint32_t i = 0; i < records.getCount(); ++i) {
        POctreeData& record = *records[i];
        record.updateCachedPosition();
        const float radius = record.getPlainRadius();
        if (radius > m_maxRadius)
            m_maxRadius = radius;
        if (!record.m_octree || record.m_octree->containsInLeafBox(record.m_cachedPosition))
            continue;
        if (removeObject(record) == PE_OK)
            insert(record);
    }
}

void POctree::releaseChildren()
{
    POctreeChildren* children = m_octreeChildren;
    m_octreeChildren = nullptr;
    // A pool already stopped has freed its blocks with it.
    PFreelist* pool = PUtilityHierarchy::getOctreeChildrenPool();
    if (!children || !pool || !children->isFromPool())
        return;
    children->~POctreeChildren();
    pool->release(children);
}

PResult POctree::rebuild(const Vector3& center, const Vector3& halfSize, uint32_t objectsPerLevel, uint32_t maxLevel)
{
    if (hasUnreachableChildren())
        return PE_NOT_INITIALISED;
    const PArray<POctreeData*> records = gatherRecords();
    // Records have to leave while their leaves still exist; releasing the children first would
    // leave m_octree pointing into freed blocks.
    for (uint32_t i = 0; i < records.getCount(); ++i)
        removeObject(*records[i]);
    for (uint32_t i = 0; i < records.getCount(); ++i) {
        records[i]->updateCachedPosition();
        const float radius = records[i]->getPlainRadius();
        if (radius > m_maxRadius)
            m_maxRadius = radius;
    }
    releaseChildren();
    m_octreeData = nullptr;
    m_center = center;
    m_halfSize = halfSize;
    m_maxLevel = maxLevel;
    m_objectsPerLevel = objectsPerLevel;
    // This node becomes a root, so insert() tests the new box; a record outside it stays unplaced,
    // and the result is still PE_OK.
    m_level = 0;
    m_parent = nullptr;
    for (uint32_t i = 0; i < records.getCount(); ++i) {
        records[i]->updateCachedPosition();
        insert(*records[i]);
    }
    return PE_OK;
}

void POctree::clear()
{
    if (hasUnreachableChildren())
        return;
    const PArray<POctreeData*> records = gatherRecords();
    for (uint32_t i = 0; i < records.getCount(); ++i)
        removeObject(*records[i]);
    m_octreeData = nullptr;
    releaseChildren();
}

// The climb after a fold passes true, so even a call with recursive false can go on into the
// parent's other subtrees.
void POctree::collectMergeBlocks(PArray<POctreeChildren*>& blocks, bool recursive)
{
    if (!m_octreeChildren || hasUnreachableChildren())
        return;
    uint32_t childRecords = 0;
    bool hasGrandchildren = false;
    for (const POctree& child : m_octreeChildren->m_children) {
        childRecords += child.m_currentObjectCount;
        hasGrandchildren |= child.m_octreeChildren != nullptr;
    }
    // Folds only when all eight children are leaves and their records fit in one: with a capacity
    // of 8, children holding 3 and 2 fold, while 6 and 3 do not.
    if (!hasGrandchildren && m_currentObjectCount + childRecords <= m_objectsPerLevel) {
        for (POctree& child : m_octreeChildren->m_children) {
            while (POctreeData* record = child.m_octreeData) {
                child.m_octreeData = record->m_next == record ? nullptr : record->m_next;
                record->unlink();
                appendToList(*record);
                --child.m_currentObjectCount;
            }
        }
        // The block is only set aside. The climb can fold the block that holds this very node
        // while calls on it are still running, so mergeNodes() releases the memory after the whole
        // pass has returned.
        blocks.append(m_octreeChildren);
        m_octreeChildren = nullptr;
        // Folding may have made the parent sparse enough to fold as well.
        if (m_parent)
            m_parent->collectMergeBlocks(blocks, true);
        return;
    }
    // A fold that climbed back up may have removed this node's children.
    for (uint32_t i = 0; recursive && i < 8 && m_octreeChildren; ++i)
        m_octreeChildren->m_children[i].collectMergeBlocks(blocks, true);
}

void POctree::releaseMergeBlocks(const PArray<POctreeChildren*>& blocks)
{
    PFreelist* pool = PUtilityHierarchy::getOctreeChildrenPool();
    for (uint32_t i = 0; i < blocks.getCount(); ++i) {
        if (pool && blocks[i]->isFromPool()) {
            blocks[i]->~POctreeChildren();
            pool->release(blocks[i]);
        }
    }
}

PResult POctree::mergeNodes(bool recursive)
{
    if (hasUnreachableChildren())
        return PE_NOT_INITIALISED;
    PArray<POctreeChildren*> blocks;
    collectMergeBlocks(blocks, recursive);
    releaseMergeBlocks(blocks);
    return PE_OK;
}

} // namespace Plinth::PHierarchy
