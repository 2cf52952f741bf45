#pragma once
// A camera's visibility set that culls octrees: the root is classified on the owning thread, each
// child subtree is culled by one job on the pool into a slice sized by its record count (a large
// one by the jobs of its own children, and so on down), and the sorted slices are merged like the
// base set's. Without a populated octree the set culls the bounds objects its base's way, so a
// pass always waits and gathers through the same calls.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/rendering/renderer/PVisibilityJobSet.h"
#include "engine/scene/hierarchy/POctree.h"

namespace Plinth {
class PCluster;
class PWorld;
} // namespace Plinth

namespace Plinth::PHierarchy {

namespace PInternal {

// Culls one octree subtree: whole without tests when its parent lay inside, else through the planes.
class PCheckVisibleBoundsJob : public PRendering::PCheckVisibleBoundsJobCommon {
public:
    PCheckVisibleBoundsJob() : PCheckVisibleBoundsJobCommon("POctreeTraversalJob") {}

    static constexpr const char* kPoolName = "PCheckVisibleBoundsJob";

    void execute(void* scratch, uint32_t scratchSize, uint32_t workerIndex) override;
    void destroy() override { PFreelistJobPool<PCheckVisibleBoundsJob>::destroy(this); }

    POctreeClassification m_classification = POctreeClassification::Intersecting;
    const POctree* m_node = nullptr;
    const PFrustumPlanes* m_planes = nullptr;
    float m_radius = 0.0f;
    const PPlaneSigns* m_signs = nullptr;
};

// Merges one subtree; the child blocks it frees wait in the job for the owning thread.
class PMergeOctreeNodesJob : public PFreelistAllocatedThreadPoolJob {
public:
    PMergeOctreeNodesJob() : PFreelistAllocatedThreadPoolJob("POctreeTraversalJob") {}

    static constexpr const char* kPoolName = "PMergeOctreeNodesJob";

    void execute(void* scratch, uint32_t scratchSize, uint32_t workerIndex) override;

    PMergeOctreeNodesJob* m_next = nullptr;
    POctree* m_node = nullptr;
    PArray<POctreeChildren*> m_blocks;
};

} // namespace PInternal

class POctreeVisibilityJobSet : public PRendering::PVisibilityJobSet {
public:
    POctreeVisibilityJobSet(const PRendering::PViewRecord& camera, int32_t mode,
                            PThreadPool& pool = PThreadPool::getGlobalThreadPool());

    // The octrees of the world's POctreeWorld objects (static, then dynamic, of each) when
    // `useOctree` is set and the first of them holds records; else the world's bounds objects.
    PResult beginFromWorld(const PWorld& world, bool useOctree);
    // The cluster's octrees whenever it holds a POctreeWorld, else its bounds objects.
    // Both answer the first failure of the adds they make.
    PResult beginFromCluster(const PCluster& cluster);
    // Queues one octree: a job per child of the root, or the root's own records culled here.
    // PE_OUT_OF_MEMORY when a slice or a job cannot be had (what was queued stays);
    // PE_NOT_INITIALISED, queuing nothing, while the set's pool is not running, or while the
    // hierarchy module is not and the root has children, and without the preprocess ring.
    PResult addOctree(const POctree& root);

    // Whether the last begin went through octrees.
    bool isOctreeMode() const { return m_octreeMode; }

private:
    template <class Iterator>
    PResult addOctreeWorlds(Iterator& it);
    PResult addNodeJob(const POctree& node, POctreeClassification classification, float radius);
    // One job for the subtree, or, when it holds more than kMaxRecordsPerJob records, the jobs of
    // its children in their order. `classification` is the parent's.
    PResult addSubtreeJobs(const POctree& node, POctreeClassification classification, float radius);

    // Subtrees differ in size and in how much of them the view cuts: jobs of at most this many
    // records, where the tree allows, keep the workers evenly busy. The cut does not depend on the
    // pool, so a pass does the same work however many workers run it.
    static constexpr uint32_t kMaxRecordsPerJob = 2048;

    PFrustumPlanes m_planes;
    PPlaneSigns m_signs;
    bool m_octreeMode = false;
};

} // namespace Plinth::PHierarchy
