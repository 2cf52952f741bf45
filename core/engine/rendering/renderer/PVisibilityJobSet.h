#pragma once
// Finds which mesh instances one camera can see and the order to draw them in: bounds records
// are cut into blocks of at most 100, each block is culled on the job pool into its own slice of
// (instance, depth) entries sorted by depth, and the slices are merged in pieces of the depth range
// on the job pool, or on the owning thread when the pass is small. A pass drawn by job renderers has
// the renderer's jobs merge the pieces, and draws the first while later ones are being merged.
// A set lives for one pass on the stack of the thread that owns it; only the jobs run elsewhere.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/core/diagnostics/PResult.h"
#include "engine/core/maths/Vectormath.h"
#include "engine/core/threads/PThreadPool.h"
#include "engine/core/threads/PThreadPoolJob.h"
#include "engine/rendering/renderer/POccluderSelection.h"
#include "engine/rendering/renderer/PProcessObjectBlockThreadPoolJobData.h"
#include "engine/rendering/renderer/PViewRecord.h"

namespace Plinth {
class PCluster;
class PPreprocessRingBufferBlock;
class PWorld;
} // namespace Plinth

namespace Plinth::PRendering {

class PMaterialSelectorBase;
class PMeshInstance;
class PMeshInstanceBounds;
class PRenderer;
struct PRenderBatchContext;

struct PVisibleEntry {
    PMeshInstance* m_meshInstance;
    float m_depth;
    // The entry's place in its job's slice as written: equal depths keep that order.
    uint32_t m_order;
};

// Whether a is drawn before b: the nearer first, equal depths (the two zeros alike) in their order
// in the slice, and a NaN beyond the infinity of its sign, so that sorting sees a strict order.
bool compareVisibleEntryDistance(const PVisibleEntry& a, const PVisibleEntry& b);

// Four planes by component: x, y and z coefficients, then the constants. A point p lies behind
// plane i when x[i] p.x + y[i] p.y + z[i] p.z - d[i] < 0.
struct PPlaneSet {
    float m_x[4];
    float m_y[4];
    float m_z[4];
    float m_d[4];
};

// Byte i is 1 when the point lies behind plane i (a NaN distance counts as in front).
uint32_t planeSetOutsideMask(const PPlaneSet& set, const Vectormath::Scalar::Aos::Vector3& point);
// The box corner + (0 or size) per axis under `matrix`: -1 as soon as a corner lies behind a plane
// of a set of [first, end) (the first set is always tested); else 1 when a corner lies in front of
// every plane of `final`, 0 when every corner lies behind one of them.
int32_t classifyBoxAgainstPlaneSets(const PPlaneSet* first, const PPlaneSet* end, const PPlaneSet& final,
                                    const Vectormath::Scalar::Aos::Vector3& corner,
                                    const Vectormath::Scalar::Aos::Vector3& size,
                                    const Vectormath::Scalar::Aos::Matrix4& matrix);

// The occluders of a frame in one block: each hides what lies inside all of its silhouette planes
// and behind one of its cap planes. Occluder k has m_blockCounts[k] silhouette blocks, right after
// those of occluder k - 1, and cap block k; the first count of 0 ends the set.
struct POccluderSet {
    static constexpr uint32_t kMaxOccluders = 4;
    static constexpr uint32_t kMaxSilhouetteBlocks = 12;

    uint32_t m_blockCounts[kMaxOccluders] = {};
    PPlaneSet m_silhouettes[kMaxSilhouetteBlocks];
    PPlaneSet m_caps[kMaxOccluders];
};
static_assert(sizeof(POccluderSet) == 1040);

// False when one occluder of the set hides the whole box (origin + 0 or extent per axis, under
// `world`).
bool isNotOccluded(const POccluderSet& occluders, const Vectormath::Scalar::Aos::Vector3& origin,
                   const Vectormath::Scalar::Aos::Vector3& extent, const Vectormath::Scalar::Aos::Matrix4& world);

// d + ((a x + b y) + c z), summed in that order: the depth of a visible entry, the same on every
// path for the same point.
float planeDistance(const Vectormath::Scalar::Aos::Vector4& plane, const Vectormath::Scalar::Aos::Vector3& point);

// What every culling job shares: the set's view data, its slice of entries and its place in the
// set's job list. A job lives in an element of its class's pool and goes back there on destroy.
// Jobs of one pool block run side by side and move their cursors at every entry: a cache line
// each keeps them from slowing one another.
class alignas(64) PCheckVisibleBoundsJobCommon : public PFreelistAllocatedThreadPoolJob {
public:
    using PFreelistAllocatedThreadPoolJob::PFreelistAllocatedThreadPoolJob;

    // Runs the destructor and gives the element back to the job's pool.
    virtual void destroy() = 0;

    // Appends an entry at `centre`'s depth for a record that names an instance and passes the box
    // test (with `testView` and a view-projection) and the occluder test (with occluders).
    void collect(const PMeshInstanceBounds& bounds, const Vectormath::Scalar::Aos::Vector3& centre, bool testView);
    // Orders the slice by ascending depth; equal depths keep their order.
    void sortResults();

    uint32_t getResultCount() const { return uint32_t(m_resultsEnd - m_resultsBegin); }
    const PVisibleEntry* getResultsBegin() const { return m_resultsBegin; }
    const PVisibleEntry* getResultsEnd() const { return m_resultsEnd; }
    PCheckVisibleBoundsJobCommon* getNext() const { return m_next; }

    // Null lets every box pass the view test.
    const Vectormath::Scalar::Aos::Matrix4* m_viewProjection = nullptr;
    Vectormath::Scalar::Aos::Vector4 m_depthPlane;
    PVisibleEntry* m_resultsEnd = nullptr;
    // The read cursor while the set merges.
    PVisibleEntry* m_resultsBegin = nullptr;
    const POccluderSet* m_occluders = nullptr;
    PCheckVisibleBoundsJobCommon* m_next = nullptr;
    // While the set merges: the depth key of the job's current entry above the job's place in the
    // set's list, so that one comparison orders two jobs and ties go to the earlier job.
    uint64_t m_mergeKey = 0;
    // False for a job whose slice was filled on the owning thread: nothing to wait for.
    bool m_submitted = false;
};

namespace PInternal {

// Culls one block of at most 100 bounds records.
class PCheckVisibleBoundsJob : public PCheckVisibleBoundsJobCommon,
                               public PProcessObjectBlockThreadPoolJobData<const PMeshInstanceBounds> {
public:
    PCheckVisibleBoundsJob() : PCheckVisibleBoundsJobCommon("PCheckVisibleBoundsJob") {}

    static constexpr const char* kPoolName = "PCheckVisibleBoundsJob";

    void execute(void* scratch, uint32_t scratchSize, uint32_t workerIndex) override;
    void destroy() override { PFreelistJobPool<PCheckVisibleBoundsJob>::destroy(this); }
};

} // namespace PInternal

class PVisibilityJobSet {
public:
    static constexpr uint32_t kRecordsPerJob = 100;

    // The depth plane is the camera's view-space z, negated for a mode of 0 or more so that
    // nearer instances come first. Jobs go to `pool`, the engine's global one by default.
    PVisibilityJobSet(const PViewRecord& camera, int32_t mode, PThreadPool& pool = PThreadPool::getGlobalThreadPool());
    // Waits for outstanding jobs and gives everything back (reset).
    ~PVisibilityJobSet();
    PVisibilityJobSet(const PVisibilityJobSet&) = delete;
    PVisibilityJobSet& operator=(const PVisibilityJobSet&) = delete;

    // Takes storage for `count` entries in advance, which later runs use while it lasts.
    // PE_NOT_INITIALISED without the preprocess ring, PE_OUT_OF_MEMORY when the ring has no room
    // for the block; the set is then unchanged.
    PResult reserveResults(uint32_t count);
    // The jobs of later runs skip what these occluders hide; they must not change until the jobs
    // have been waited for.
    void setOccluders(const POccluderSet* occluders) { m_occluders = occluders; }

    // Occluders are scored for this camera instead of the set's own (a copy is kept).
    void setCullingCamera(const PViewRecord& camera) { m_cullingCamera = camera; }
    // No occluder that this segment passes right through is used (a copy is kept).
    void setSightSegment(const PSightSegment& segment) { m_sightSegment = segment; }
    // Scores the run of `count` occluder instances `stride` bytes apart for the culling camera,
    // rejecting those that cannot help; the scores wait for buildOcclusionBuffer. A run the ring
    // has no room for is left out.
    void addOccluders(const POccluderGeometry::POccluderGeometryInstance* first, uint32_t count, uint32_t stride);
    // addOccluders for every run of consecutive live POccluderGeometryInstance objects of the world.
    void addWorldOccluders(const PWorld& world);
    // The occluder set of the best occluders scored so far, which the jobs of later runs use; nothing
    // when none was scored (or there is no room to build the set). The scores are given back.
    void buildOcclusionBuffer();
    void releaseOccluderChunks();
    const POccluderSet* getOccluders() const { return m_occluders; }

    // Queues one job per 100 records of the run (the last takes the rest), `stride` bytes apart.
    // PE_OUT_OF_MEMORY when the run has no result storage (nothing is queued) or the job pool
    // cannot grow (the jobs already queued stay).
    // Each add answers PE_NOT_INITIALISED, queuing nothing, while the set's pool is not running or
    // there is no preprocess ring to take result storage from.
    PResult addBounds(const PMeshInstanceBounds* first, uint32_t count, uint32_t stride);
    // addBounds for every run of consecutive live PMeshInstanceBounds objects (and objects of its
    // subclasses) of the cluster's lists, or of every cluster of the world; the first failure ends it.
    PResult addClusterBounds(const PCluster& cluster);
    // Also PE_NOT_INITIALISED when the world cannot list the bounds: their class is not registered
    // and indexed, or the world's slots were made before it was.
    PResult addWorldBounds(const PWorld& world);

    // Waits for every job, drops those that found nothing and answers the number of entries.
    uint32_t waitForJobs();
    // After waitForJobs: writes the visible instances in ascending depth from `destination`
    // (room for the count waitForJobs gave) and answers the end, or null when nothing was written.
    // Ties between jobs go to the earlier job. Every job and result block is given back.
    PMeshInstance** gatherSorted(PMeshInstance** destination);

    // Waits for the jobs and draws what they found in depth order with the renderer's batch drawing
    // (PE_OUT_OF_MEMORY when the sorted list has no room in the ring, PE_NOT_INITIALISED when there
    // is no ring; nothing drawn), then gives the jobs and results back. The draw's result otherwise.
    PResult renderVisible(PRenderer& renderer, const PRenderBatchContext& batch, const PMaterialSelectorBase* selector);

    void cancelJobs();
    // Gives back the jobs, the results, the scores and the occluder set.
    void reset();

    const Vectormath::Scalar::Aos::Vector4& getDepthPlane() const { return m_depthPlane; }
    const PCheckVisibleBoundsJobCommon* getFirstJob() const { return m_jobs; }
    const PViewRecord& getCamera() const { return m_camera; }

protected:
    // A slice of `count` entries from the reserved storage when it has room, else from a new
    // ring block; the ring's answer when it gives nothing.
    PResult takeResults(uint32_t count, PVisibleEntry*& entries);
    void appendJob(PCheckVisibleBoundsJobCommon& job);
    void submitJob(PCheckVisibleBoundsJobCommon& job);
    void releaseResultBlocks();

    // A copy: the set culls for the camera as it was when the set was made.
    const PViewRecord m_camera;
    const Vectormath::Scalar::Aos::Matrix4* m_viewProjection;
    Vectormath::Scalar::Aos::Vector4 m_depthPlane;
    const POccluderSet* m_occluders = nullptr;
    PThreadPool& m_pool;

private:
    // At the start of every ring block of results.
    struct ResultBlockNode {
        ResultBlockNode* m_next;
        PPreprocessRingBufferBlock* m_block;
    };

    // At the start of every ring block of occluder scores; the scores follow.
    struct OccluderChunk {
        OccluderChunk* m_next;
        PPreprocessRingBufferBlock* m_block;
        uint32_t m_count;
    };

    PResult takeResultBlock(uint32_t count, ResultBlockNode*& node);
    // Gives back the jobs that found nothing, numbers the others in list order for the merge and
    // answers their entries.
    size_t numberJobsToMerge(uint32_t& jobCount);
    // gatherSorted once the jobs are numbered.
    PMeshInstance** gatherNumbered(PMeshInstance** destination, size_t total, uint32_t jobCount);
    // Write the `total` entries of the listed jobs in merged order from `destination`: split into
    // `count` pieces merged side by side on the pool, or all on this thread.
    void mergeInPieces(PMeshInstance** destination, size_t total, uint32_t count);
    void mergeHere(PMeshInstance** destination, size_t total);
    // Gives back every job and result block once the merge has read them.
    void releaseMergedJobs();

    PCheckVisibleBoundsJobCommon* m_jobs = nullptr;
    PCheckVisibleBoundsJobCommon** m_jobTail = &m_jobs;
    ResultBlockNode* m_resultBlocks = nullptr;
    ResultBlockNode** m_resultBlocksTail = &m_resultBlocks;
    PVisibleEntry* m_reservedCursor = nullptr;
    uint32_t m_reservedCount = 0;
    std::optional<PViewRecord> m_cullingCamera;
    std::optional<PSightSegment> m_sightSegment;
    OccluderChunk* m_occluderChunks = nullptr;
    OccluderChunk** m_occluderChunksTail = &m_occluderChunks;
    std::unique_ptr<POccluderSet> m_occlusionBuffer;
};

} // namespace Plinth::PRendering
