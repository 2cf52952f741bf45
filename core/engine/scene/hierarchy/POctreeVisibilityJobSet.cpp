/*
 * Culls octrees against a camera's clip volume on a thread pool and also merges sparse subtrees in
 * parallel. A job set computes the planes once, cuts each octree into subtree jobs that write to
 * their own slices of the results, and hands the visible entries on to be drawn. Jobs point to the
 * tree's nodes and to the set's planes and signs, so the tree must stay unchanged and the set
 * alive until they have finished. Parallel merging changes the tree, so it must not overlap with
 * culling of the same tree.
 */
#include "engine/scene/hierarchy/POctreeVisibilityJobSet.h"

#include <new>

#include "engine/core/world/PCluster.h"
#include "engine/core/world/PWorld.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "engine/scene/hierarchy/POctreeData.h"
#include "engine/scene/hierarchy/POctreeWorld.h"

namespace Plinth::PHierarchy {

using PRendering::PCheckVisibleBoundsJobCommon;
using PRendering::PVisibleEntry;

void POctree::collectVisible(PCheckVisibleBoundsJobCommon& job, bool testView) const
{
    // Stops when the successor is the head again; an empty leaf has a null head and is never
    // entered.
    for (const POctreeData* record = m_octreeData; record; record = record->getNext(m_octreeData))
        job.collect(*record->getBounds(), record->getCachedPosition(), testView);
}

void POctree::collectAllVisible(PCheckVisibleBoundsJobCommon& job) const
{
    if (hasUnreachableChildren())
        return;
    if (m_octreeChildren) {
        for (const POctree& child : m_octreeChildren->m_children)
            child.collectAllVisible(job);
    } else {
        // No view test: callers come here only for a node already classified as Inside, which
        // covers its whole subtree.
        collectVisible(job, false);
    }
}

// The radius is the one given at the top and stays the same all the way down. Only leaves that
// cross a plane pay for the box test of each record.
void POctree::collectVisibleInPlanes(PCheckVisibleBoundsJobCommon& job, const PFrustumPlanes& planes, float radius,
                                     const PPlaneSigns& signs) const
{
    if (hasUnreachableChildren())
        return;
    switch (classify(planes, radius, signs)) {
    case POctreeClassification::Inside:
        collectAllVisible(job);
        break;
    case POctreeClassification::Outside:
        break;
    case POctreeClassification::Intersecting:
        if (m_octreeChildren) {
            for (const POctree& child : m_octreeChildren->m_children)
                child.collectVisibleInPlanes(job, planes, radius, signs);
        } else {
            collectVisible(job, true);
        }
        break;
    }
}

PResult POctree::mergeNodesParallel(PThreadPool& pool)
{
    if (hasUnreachableChildren())
        return PE_NOT_INITIALISED;
    // A leaf has nothing to share out, so the ordinary merge handles it.
    if (!m_octreeChildren)
        return mergeNodes(false);
    // With their parent links cleared no job climbs out of its own subtree.
    POctree* const children = m_octreeChildren->m_children;
    for (uint32_t i = 0; i < 8; ++i)
        children[i].m_parent = nullptr;
    PInternal::PMergeOctreeNodesJob* jobs = nullptr;
    PInternal::PMergeOctreeNodesJob** tail = &jobs;
    for (uint32_t i = 0; i < 8; ++i) {
        PInternal::PMergeOctreeNodesJob* job =
            pool.isRunning() ? PFreelistJobPool<PInternal::PMergeOctreeNodesJob>::create() : nullptr;
        if (!job) {
            // Without a job, or a pool to run it, the child merges here.
            children[i].mergeNodes(true);
            continue;
        }
        job->m_node = &children[i];
        pool.addJobAndFlush(job);
        *tail = job;
        tail = &job->m_next;
    }
    // The list is walked in the order of queueing. Waiting comes first because the job writes its
    // block list until it ends, and the successor is read before the job is destroyed.
    while (PInternal::PMergeOctreeNodesJob* job = jobs) {
        pool.waitForJob(job);
        jobs = job->m_next;
        releaseMergeBlocks(job->m_blocks);
        PFreelistJobPool<PInternal::PMergeOctreeNodesJob>::destroy(job);
    }
    // Every job has ended by now. The links must be back before the final merge, which may fold
    // these children into this node or climb further up.
    for (uint32_t i = 0; i < 8; ++i)
        children[i].m_parent = this;
    return mergeNodes(false);
}

namespace PInternal {

void PCheckVisibleBoundsJob::execute(void*, uint32_t, uint32_t)
{
    // Rewinds the slice, so that a run starts from an empty result.
    m_resultsEnd = m_resultsBegin;
    if (m_classification == POctreeClassification::Inside)
        m_node->collectAllVisible(*this);
    else
        m_node->collectVisibleInPlanes(*this, *m_planes, m_radius, *m_signs);
    sortResults();
}

void PMergeOctreeNodesJob::execute(void*, uint32_t, uint32_t)
{
    // Only collects the emptied blocks; mergeNodesParallel gives them back after waiting for this
    // job.
    m_node->collectMergeBlocks(m_blocks, true);
}

} // namespace PInternal

// The base constructor has to run first, as it provides the view projection from which the planes
// are computed.
POctreeVisibilityJobSet::POctreeVisibilityJobSet(const PRendering::PViewRecord& camera, int32_t mode, PThreadPool& pool)
    : PVisibilityJobSet(camera, mode, pool)
{
    // Once for the pass: jobs of one octree read them while the next octree is added.
    m_planes = computeFrustumPlanes(*m_viewProjection);
    m_signs = computePlaneSigns(m_planes);
}

// Takes one result slot for each record of the subtree before queueing, so jobs running at the
// same time write to separate ranges. The job gets the addresses of the set's planes and signs,
// not copies.
PResult POctreeVisibilityJobSet::addNodeJob(const POctree& node, POctreeClassification classification, float radius)
{
    PVisibleEntry* entries = nullptr;
    if (const PResult result = takeResults(node.getTotalObjectCount(), entries); result != PE_OK)
        return result;
    PInternal::PCheckVisibleBoundsJob* job = PFreelistJobPool<PInternal::PCheckVisibleBoundsJob>::create();
    if (!job)
        return PE_OUT_OF_MEMORY;
    job->m_viewProjection = m_viewProjection;
    job->m_depthPlane = m_depthPlane;
    job->m_classification = classification;
    job->m_node = &node;
    job->m_planes = &m_planes;
    job->m_signs = &m_signs;
    job->m_radius = radius;
    job->m_resultsBegin = entries;
    job->m_resultsEnd = entries;
    job->m_occluders = m_occluders;
    submitJob(*job);
    return PE_OK;
}

// Splits a large subtree into several jobs. A node without children becomes a single job however
// many records it holds, since a leaf's list is not divided.
PResult POctreeVisibilityJobSet::addSubtreeJobs(const POctree& node, POctreeClassification classification, float radius)
{
    if (!node.getChildren() || node.getTotalObjectCount() <= kMaxRecordsPerJob)
        return addNodeJob(node, classification, radius);
    // Classified here as its job would, so that its children's jobs take over where that job
    // would have gone on; they follow each other in the order that job would have collected in.
    const POctreeClassification own = classification == POctreeClassification::Inside
                                          ? classification
                                          : node.classify(m_planes, radius, m_signs);
    if (own == POctreeClassification::Outside)
        return PE_OK;
    for (uint32_t i = 0; i < 8; ++i) {
        if (const PResult result = addSubtreeJobs(*node.getChild(i), own, radius); result != PE_OK)
            return result;
    }
    return PE_OK;
}

PResult POctreeVisibilityJobSet::addOctree(const POctree& root)
{
    // A stopped hierarchy module has freed the child blocks it gave out, which the jobs would read.
    if (!m_pool.isRunning() || root.hasUnreachableChildren())
        return PE_NOT_INITIALISED;
    PVisibleEntry* entries = nullptr;
    // Sized by the root's current count because only the root's own list is written to this slice;
    // the children's jobs take their own.
    if (const PResult result = takeResults(root.getCurrentObjectCount(), entries); result != PE_OK)
        return result;
    PInternal::PCheckVisibleBoundsJob* rootJob = PFreelistJobPool<PInternal::PCheckVisibleBoundsJob>::create();
    if (!rootJob)
        return PE_OUT_OF_MEMORY;
    rootJob->m_viewProjection = m_viewProjection;
    rootJob->m_depthPlane = m_depthPlane;
    rootJob->m_occluders = m_occluders;
    rootJob->m_resultsBegin = entries;
    rootJob->m_resultsEnd = entries;
    PResult result = PE_OK;
    const POctreeClassification classification = root.classify(m_planes, root.getMaxRadius(), m_signs);
    if (classification != POctreeClassification::Outside) {
        if (root.getChildren()) {
            for (uint32_t i = 0; i < 8 && result == PE_OK; ++i)
                result = addSubtreeJobs(*root.getChild(i), classification, root.getMaxRadius());
        } else if (root.getDataHead()) {
            // Runs on the calling thread: the root job is never executed by the pool, it merely
            // carries the entries collected here.
            root.collectVisible(*rootJob, classification == POctreeClassification::Intersecting);
            rootJob->sortResults();
        }
    }
    // Reached on every path once the job exists, even when the root is outside or a child's job
    // failed, so the set always receives it.
    appendJob(*rootJob);
    return result;
}

// Serves world and cluster iterators alike. It starts at the iterator's current object, so a
// caller that has already looked at the first one must not have advanced past it.
template <class Iterator>
PResult POctreeVisibilityJobSet::addOctreeWorlds(Iterator& it)
{
    for (; it.getObject(); it.next()) {
        auto& octrees = *static_cast<POctreeWorld*>(static_cast<PBase*>(it.getObject()));
        if (const PResult result = addOctree(octrees.getStaticOctree()); result != PE_OK)
            return result;
        if (const PResult result = addOctree(octrees.getDynamicOctree()); result != PE_OK)
            return result;
    }
    return PE_OK;
}

// Only the first POctreeWorld decides the mode: when it is absent, or both its octrees are empty,
// the world's bounds are added directly. In octree mode the same iterator then visits that object
// and all that follow.
PResult POctreeVisibilityJobSet::beginFromWorld(const PWorld& world, bool useOctree)
{
    PWorld::ObjectIterator it(world, getClassDescriptorFor<POctreeWorld>());
    auto* first = static_cast<POctreeWorld*>(static_cast<PBase*>(it.getObject()));
    m_octreeMode = useOctree && first &&
                   (first->getStaticOctree().getTotalObjectCount() != 0 ||
                    first->getDynamicOctree().getTotalObjectCount() != 0);
    return m_octreeMode ? addOctreeWorlds(it) : addWorldBounds(world);
}

// Unlike the world variant, the mere presence of a POctreeWorld selects octree mode, even when its
// octrees hold no records.
PResult POctreeVisibilityJobSet::beginFromCluster(const PCluster& cluster)
{
    PCluster::ObjectIteratorBase it(cluster, getClassDescriptorFor<POctreeWorld>());
    m_octreeMode = it.getObject() != nullptr;
    return m_octreeMode ? addOctreeWorlds(it) : addClusterBounds(cluster);
}

PResult POctree::renderVisible(PRendering::PRenderer& renderer, const PRendering::PViewRecord& camera, int32_t mode,
                               const PRendering::PRenderBatchContext& batch,
                               const PRendering::PMaterialSelectorBase* selector) const
{
    // Occluder geometry does not exist yet: the clip volume alone culls.
    POctreeVisibilityJobSet set(camera, mode);
    // Reserved before any job is added, with room for every record of the tree, as the jobs keep
    // raw pointers into the results.
    set.reserveResults(getTotalObjectCount());
    if (const PResult result = set.addOctree(*this); result != PE_OK)
        return result;
    return set.renderVisible(renderer, batch, selector);
}

} // namespace Plinth::PHierarchy
