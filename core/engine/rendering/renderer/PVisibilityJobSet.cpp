#include "engine/rendering/renderer/PVisibilityJobSet.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include "engine/core/containers/PPreprocessRingBuffer.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PWorld.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "engine/rendering/instances/POccluderGeometryInstance.h"
#include "engine/rendering/renderer/PInstanceListWriter.h"
#include "engine/rendering/renderer/PRenderer.h"

namespace Plinth::PRendering {

using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Point3;
using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;

uint32_t planeSetOutsideMask(const PPlaneSet& set, const Vector3& point)
{
    uint32_t mask = 0;
    for (uint32_t i = 0; i < 4; ++i) {
        const float s = ((set.m_x[i] * point.getX() + set.m_y[i] * point.getY()) + set.m_z[i] * point.getZ()) - set.m_d[i];
        if (s < 0.0f)
            mask |= 1u << (8 * i);
    }
    return mask;
}

namespace {

int32_t classifyCorners(const PPlaneSet* first, const PPlaneSet* end, const PPlaneSet& final, const Vector3 (&corners)[8])
{
    const PPlaneSet* set = first;
    do {
        for (const Vector3& point : corners) {
            if (planeSetOutsideMask(*set, point) != 0)
                return -1;
        }
    } while (++set < end);
    for (const Vector3& point : corners) {
        if (planeSetOutsideMask(final, point) == 0)
            return 1;
    }
    return 0;
}

} // namespace

int32_t classifyBoxAgainstPlaneSets(const PPlaneSet* first, const PPlaneSet* end, const PPlaneSet& final,
                                    const Vector3& corner, const Vector3& size, const Matrix4& matrix)
{
    Vector3 corners[8];
    getBoxCornersUnder(corners, corner, size, matrix);
    return classifyCorners(first, end, final, corners);
}

bool isNotOccluded(const POccluderSet& occluders, const Vector3& origin, const Vector3& extent, const Matrix4& world)
{
    if (occluders.m_blockCounts[0] == 0)
        return true;
    // The corners once for every occluder.
    Vector3 corners[8];
    getBoxCornersUnder(corners, origin, extent, world);
    const PPlaneSet* blocks = occluders.m_silhouettes;
    for (uint32_t k = 0; k < POccluderSet::kMaxOccluders && occluders.m_blockCounts[k] != 0; ++k) {
        const uint32_t count = occluders.m_blockCounts[k];
        if (classifyCorners(blocks, blocks + count, occluders.m_caps[k], corners) == 0)
            return false;
        blocks += count;
    }
    return true;
}

float planeDistance(const Vector4& plane, const Vector3& point)
{
    return plane.getW() + ((plane.getX() * point.getX() + plane.getY() * point.getY()) + plane.getZ() * point.getZ());
}

void PCheckVisibleBoundsJobCommon::collect(const PMeshInstanceBounds& bounds, const Vector3& centre, bool testView)
{
    if (!bounds.m_meshInstance)
        return;
    if (testView && m_viewProjection && !bounds.isVisible(*m_viewProjection))
        return;
    if (m_occluders &&
        !isNotOccluded(*m_occluders, Vector3(bounds.m_min[0], bounds.m_min[1], bounds.m_min[2]),
                       Vector3(bounds.m_size[0], bounds.m_size[1], bounds.m_size[2]),
                       PWorldMatrix::expand(bounds.m_worldMatrix)))
        return;
    *m_resultsEnd = PVisibleEntry{bounds.m_meshInstance, planeDistance(m_depthPlane, centre),
                                  uint32_t(m_resultsEnd - m_resultsBegin)};
    ++m_resultsEnd;
}

namespace {

// The depth as an unsigned key in the same order, both zeros equal and a NaN beyond the infinity
// of its sign: a strict total order, which sorting and merging need whatever the data.
uint32_t depthKey(float depth)
{
    uint32_t bits = 0;
    depth += 0.0f;
    std::memcpy(&bits, &depth, sizeof bits);
    return (bits & 0x80000000u) ? ~bits : bits | 0x80000000u;
}

} // namespace

void PCheckVisibleBoundsJobCommon::sortResults()
{
    // In place: jobs run side by side, and a sort that takes memory would have them queue for it.
    std::sort(m_resultsBegin, m_resultsEnd, compareVisibleEntryDistance);
}

bool compareVisibleEntryDistance(const PVisibleEntry& a, const PVisibleEntry& b)
{
    const uint32_t keyA = depthKey(a.m_depth);
    const uint32_t keyB = depthKey(b.m_depth);
    return keyA < keyB || (keyA == keyB && a.m_order < b.m_order);
}

namespace PInternal {

void PCheckVisibleBoundsJob::execute(void*, uint32_t, uint32_t)
{
    m_resultsEnd = m_resultsBegin;
    for (uint32_t i = 0; i < m_count; ++i) {
        const PMeshInstanceBounds& bounds = getObject(i);
        const Point3 localCentre(bounds.m_min[0] + 0.5f * bounds.m_size[0], bounds.m_min[1] + 0.5f * bounds.m_size[1],
                                 bounds.m_min[2] + 0.5f * bounds.m_size[2]);
        const Vector3 centre = Vector3(bounds.m_worldMatrix ? bounds.m_worldMatrix->getMatrix4() * localCentre : localCentre);
        collect(bounds, centre, true);
    }
    sortResults();
}

} // namespace PInternal

PVisibilityJobSet::PVisibilityJobSet(const PViewRecord& camera, int32_t mode, PThreadPool& pool)
    : m_camera(camera), m_viewProjection(&m_camera.m_viewProjectionMatrix), m_pool(pool)
{
    const Matrix4 view = camera.m_viewMatrix.toMatrix4();
    const Vector4 viewZ(view.getElem(0, 2), view.getElem(1, 2), view.getElem(2, 2), view.getElem(3, 2));
    m_depthPlane = mode >= 0 ? -viewZ : viewZ;
}

PVisibilityJobSet::~PVisibilityJobSet()
{
    reset();
}

PResult PVisibilityJobSet::takeResultBlock(uint32_t count, ResultBlockNode*& node)
{
    PPreprocessRingBufferBlock* block = nullptr;
    const uint64_t size = sizeof(ResultBlockNode) + uint64_t(count) * sizeof(PVisibleEntry);
    node = nullptr;
    if (const PResult result = PPreprocessRingBuffer::instance().allocate(size, block); result != PE_OK)
        return result;
    node = new (block->getData()) ResultBlockNode{nullptr, block};
    *m_resultBlocksTail = node;
    m_resultBlocksTail = &node->m_next;
    return PE_OK;
}

PResult PVisibilityJobSet::reserveResults(uint32_t count)
{
    ResultBlockNode* node = nullptr;
    if (const PResult result = takeResultBlock(count, node); result != PE_OK)
        return result;
    m_reservedCursor = reinterpret_cast<PVisibleEntry*>(node + 1);
    m_reservedCount = count;
    return PE_OK;
}

PResult PVisibilityJobSet::takeResults(uint32_t count, PVisibleEntry*& entries)
{
    if (m_reservedCursor && count <= m_reservedCount) {
        entries = m_reservedCursor;
        m_reservedCursor += count;
        m_reservedCount -= count;
        return PE_OK;
    }
    ResultBlockNode* node = nullptr;
    const PResult result = takeResultBlock(count, node);
    entries = node ? reinterpret_cast<PVisibleEntry*>(node + 1) : nullptr;
    return result;
}

void PVisibilityJobSet::appendJob(PCheckVisibleBoundsJobCommon& job)
{
    *m_jobTail = &job;
    m_jobTail = &job.m_next;
}

void PVisibilityJobSet::submitJob(PCheckVisibleBoundsJobCommon& job)
{
    job.m_submitted = true;
    // Flushes only a full batch; waiting flushes the rest.
    m_pool.addJobAndFlush(&job);
    appendJob(job);
}

PResult PVisibilityJobSet::addBounds(const PMeshInstanceBounds* first, uint32_t count, uint32_t stride)
{
    if (!m_pool.isRunning())
        return PE_NOT_INITIALISED;
    if (count == 0)
        return PE_OK;
    PVisibleEntry* entries = nullptr;
    if (const PResult result = takeResults(count, entries); result != PE_OK)
        return result;
    const auto* record = reinterpret_cast<const unsigned char*>(first);
    for (uint32_t remaining = count; remaining > 0;) {
        PInternal::PCheckVisibleBoundsJob* job = PFreelistJobPool<PInternal::PCheckVisibleBoundsJob>::create();
        if (!job)
            return PE_OUT_OF_MEMORY;
        const uint32_t blockCount = std::min(remaining, kRecordsPerJob);
        job->m_viewProjection = m_viewProjection;
        job->m_depthPlane = m_depthPlane;
        job->m_occluders = m_occluders;
        job->m_first = reinterpret_cast<const PMeshInstanceBounds*>(record);
        job->m_count = blockCount;
        job->m_stride = stride;
        job->m_resultsBegin = entries;
        job->m_resultsEnd = entries;
        submitJob(*job);
        record += size_t(blockCount) * stride;
        entries += blockCount;
        remaining -= blockCount;
    }
    return PE_OK;
}

namespace {

// Calls add(first, count, stride) for each run of live objects that follow each other in one list.
template <class Iterator, class Add>
PResult forEachRun(Iterator& it, Add add)
{
    const unsigned char* first = nullptr;
    const unsigned char* last = nullptr;
    const PInstanceList* list = nullptr;
    uint32_t count = 0;
    uint32_t stride = 0;
    for (; it.getObject(); it.next()) {
        const auto* object = static_cast<const unsigned char*>(it.getObject());
        if (count > 0 && it.getInstanceList() == list && object == last + stride) {
            last = object;
            ++count;
            continue;
        }
        if (count > 0) {
            if (const PResult result = add(first, count, stride); result != PE_OK)
                return result;
        }
        list = it.getInstanceList();
        stride = list->getClassSize();
        first = last = object;
        count = 1;
    }
    return count > 0 ? add(first, count, stride) : PE_OK;
}

} // namespace

PResult PVisibilityJobSet::addClusterBounds(const PCluster& cluster)
{
    if (!m_pool.isRunning())
        return PE_NOT_INITIALISED;
    PCluster::ObjectIteratorBase it(cluster, getClassDescriptorFor<PMeshInstanceBounds>());
    return forEachRun(it, [this](const unsigned char* first, uint32_t count, uint32_t stride) {
        return addBounds(static_cast<const PMeshInstanceBounds*>(reinterpret_cast<const PBase*>(first)), count, stride);
    });
}

PResult PVisibilityJobSet::addWorldBounds(const PWorld& world)
{
    // Such a world would seem empty, and the pass find nothing to draw.
    const PClassDescriptor& bounds = getClassDescriptorFor<PMeshInstanceBounds>();
    if (!m_pool.isRunning() || !world.getInstanceListSlot(bounds))
        return PE_NOT_INITIALISED;
    PWorld::ObjectIterator it(world, bounds);
    return forEachRun(it, [this](const unsigned char* first, uint32_t count, uint32_t stride) {
        return addBounds(static_cast<const PMeshInstanceBounds*>(reinterpret_cast<const PBase*>(first)), count, stride);
    });
}

void PVisibilityJobSet::addOccluders(const POccluderGeometry::POccluderGeometryInstance* first, uint32_t count,
                                     uint32_t stride)
{
    if (count == 0)
        return;
    const uint64_t size = sizeof(OccluderChunk) + uint64_t(count) * sizeof(POccluderScore);
    PPreprocessRingBufferBlock* block = size <= UINT32_MAX ? PPreprocessRingBuffer::instance().allocate(uint32_t(size)) : nullptr;
    if (!block)
        return;
    auto* chunk = new (block->getData()) OccluderChunk{nullptr, block, 0};
    chunk->m_count = scoreOccluderCandidates(reinterpret_cast<POccluderScore*>(chunk + 1), first, count, stride,
                                             m_cullingCamera ? *m_cullingCamera : m_camera,
                                             m_sightSegment ? &*m_sightSegment : nullptr);
    *m_occluderChunksTail = chunk;
    m_occluderChunksTail = &chunk->m_next;
}

void PVisibilityJobSet::addWorldOccluders(const PWorld& world)
{
    using POccluderGeometry::POccluderGeometryInstance;
    PWorld::ObjectIterator it(world, getClassDescriptorFor<POccluderGeometryInstance>());
    forEachRun(it, [this](const unsigned char* first, uint32_t count, uint32_t stride) {
        addOccluders(static_cast<const POccluderGeometryInstance*>(reinterpret_cast<const PBase*>(first)), count, stride);
        return PE_OK;
    });
}

void PVisibilityJobSet::buildOcclusionBuffer()
{
    uint64_t total = 0;
    for (const OccluderChunk* chunk = m_occluderChunks; chunk; chunk = chunk->m_next)
        total += chunk->m_count;
    const uint64_t size = total * sizeof(POccluderScore);
    PPreprocessRingBufferBlock* merged =
        total > 0 && size <= UINT32_MAX ? PPreprocessRingBuffer::instance().allocate(uint32_t(size)) : nullptr;
    if (!merged) {
        releaseOccluderChunks();
        return;
    }
    auto* scores = static_cast<POccluderScore*>(merged->getData());
    POccluderScore* end = scores;
    for (const OccluderChunk* chunk = m_occluderChunks; chunk; chunk = chunk->m_next)
        end = std::copy_n(reinterpret_cast<const POccluderScore*>(chunk + 1), chunk->m_count, end);
    releaseOccluderChunks();
    std::sort(scores, end, [](const POccluderScore& a, const POccluderScore& b) { return a.m_coverage > b.m_coverage; });
    m_occlusionBuffer.reset(new (std::nothrow) POccluderSet);
    if (m_occlusionBuffer) {
        buildOccluderSet(*m_occlusionBuffer, scores, uint32_t(total), m_camera);
        m_occluders = m_occlusionBuffer.get();
    }
    merged->release();
}

void PVisibilityJobSet::releaseOccluderChunks()
{
    while (OccluderChunk* chunk = m_occluderChunks) {
        m_occluderChunks = chunk->m_next;
        chunk->m_block->release();
    }
    m_occluderChunksTail = &m_occluderChunks;
}

uint32_t PVisibilityJobSet::waitForJobs()
{
    uint32_t total = 0;
    PCheckVisibleBoundsJobCommon** link = &m_jobs;
    while (PCheckVisibleBoundsJobCommon* job = *link) {
        if (job->m_submitted)
            m_pool.waitForJob(job);
        if (job->getResultCount() == 0) {
            *link = job->m_next;
            job->destroy();
            continue;
        }
        total += job->getResultCount();
        link = &job->m_next;
    }
    m_jobTail = link;
    return total;
}

namespace {

// The merged order: an entry's depth key above its job's place in the set's list, so that one
// comparison orders two entries and ties go to the earlier job.
uint64_t mergeKey(const PVisibleEntry& entry, uint32_t order)
{
    return uint64_t(depthKey(entry.m_depth)) << 32 | order;
}

// A binary heap of the first `count` elements, the least key on top; Storage gives the elements'
// places (at, set) and their keys (key).
template <class Storage>
class MergeHeap : public Storage {
public:
    using Storage::Storage;
    using Element = decltype(std::declval<Storage>().at(0));

    // Moves element i down until neither child of the first `count` comes before it.
    void siftDown(uint32_t i, uint32_t count)
    {
        const Element element = this->at(i);
        for (uint32_t child = 2 * i + 1; child < count; child = 2 * i + 1) {
            if (child + 1 < count && before(this->at(child + 1), this->at(child)))
                ++child;
            if (!before(this->at(child), element))
                break;
            this->set(i, this->at(child));
            i = child;
        }
        this->set(i, element);
    }

    // Puts `element` in place of the top: walks the nearer children down to a leaf without
    // comparing against `element`, then moves it up from there. A replaced top mostly belongs low
    // in the heap, so this takes about half the comparisons of a plain sift, and the walk down has
    // no branch to mispredict.
    void replaceTop(const Element element, uint32_t count)
    {
        uint32_t hole = 0;
        for (uint32_t child = 1; child < count; child = 2 * hole + 1) {
            if (child + 1 < count)
                child += uint32_t(before(this->at(child + 1), this->at(child)));
            this->set(hole, this->at(child));
            hole = child;
        }
        while (hole > 0) {
            const uint32_t parent = (hole - 1) / 2;
            if (!before(element, this->at(parent)))
                break;
            this->set(hole, this->at(parent));
            hole = parent;
        }
        this->set(hole, element);
    }

private:
    static bool before(const Element& a, const Element& b) { return Storage::key(a) < Storage::key(b); }
};

// The jobs still being merged on the owning thread, by their current entry. The heap lives in the
// destination's last slots, element i at end[-1 - i]: every job in it still holds an entry not yet
// written, so the merge never writes over it.
class JobsInDestination {
public:
    explicit JobsInDestination(PMeshInstance** end) : m_end(end) {}

    PCheckVisibleBoundsJobCommon* at(uint32_t i) const
    {
        return reinterpret_cast<PCheckVisibleBoundsJobCommon*>(m_end[-1 - ptrdiff_t(i)]);
    }
    void set(uint32_t i, PCheckVisibleBoundsJobCommon* job) { m_end[-1 - ptrdiff_t(i)] = reinterpret_cast<PMeshInstance*>(job); }
    static uint64_t key(const PCheckVisibleBoundsJobCommon* job) { return job->m_mergeKey; }

    // Keys the job by its current entry, keeping its place in the list.
    static void setMergeKey(PCheckVisibleBoundsJobCommon& job, uint32_t order)
    {
        job.m_mergeKey = mergeKey(*job.m_resultsBegin, order);
    }

private:
    PMeshInstance** m_end;
};

// Entries per piece below which handing a piece to a worker costs more than merging it.
constexpr size_t kMinEntriesPerMergePiece = 512;
constexpr uint32_t kMaxMergePieces = 16;
// Pieces per worker when jobs draw the merged list: the first piece is done, and its draws can be
// cut, sooner when the pieces are smaller than a worker's share.
constexpr uint32_t kPiecesPerWorker = 2;
static_assert(kMaxMergePieces <= PInstanceListWriter::kMaxStretches);
// Keys sampled per piece to choose the bounds between pieces.
constexpr uint32_t kSamplesPerMergePiece = 8;

// One job's entries that a piece merges, and the key of the next of them.
struct PieceCursor {
    uint64_t m_key;
    const PVisibleEntry* m_next;
    const PVisibleEntry* m_end;
    uint32_t m_order;
};

class CursorsInScratch {
public:
    explicit CursorsInScratch(PieceCursor* cursors) : m_cursors(cursors) {}

    PieceCursor at(uint32_t i) const { return m_cursors[i]; }
    void set(uint32_t i, const PieceCursor& cursor) { m_cursors[i] = cursor; }
    static uint64_t key(const PieceCursor& cursor) { return cursor.m_key; }

private:
    PieceCursor* m_cursors;
};

// Merges the entries of the listed jobs whose merged keys lie in [from, to) straight into their
// places in the destination, side by side with the set's other pieces, with one cursor per job in
// `cursors`; every piece only reads the slices. Answers the places [begin, end) it wrote.
void mergePiece(const PCheckVisibleBoundsJobCommon* jobs, uint64_t from, uint64_t to, PMeshInstance** destination,
                PieceCursor* cursors, size_t& begin, size_t& end)
{
    MergeHeap<CursorsInScratch> heap(cursors);
    // The piece starts after every entry of a lesser key, whichever slice holds it.
    size_t out = 0;
    uint32_t live = 0;
    uint32_t order = 0;
    for (const PCheckVisibleBoundsJobCommon* job = jobs; job; job = job->getNext(), ++order) {
        auto lowerBound = [&](uint64_t bound) {
            return std::partition_point(job->getResultsBegin(), job->getResultsEnd(),
                                        [&](const PVisibleEntry& entry) { return mergeKey(entry, order) < bound; });
        };
        const PVisibleEntry* first = lowerBound(from);
        const PVisibleEntry* last = lowerBound(to);
        out += size_t(first - job->getResultsBegin());
        if (first != last)
            heap.set(live++, PieceCursor{mergeKey(*first, order), first, last, order});
    }
    for (uint32_t i = live / 2; i-- > 0;)
        heap.siftDown(i, live);
    begin = out;
    while (live > 0) {
        PieceCursor top = heap.at(0);
        destination[out++] = top.m_next->m_meshInstance;
        if (++top.m_next == top.m_end) {
            if (--live > 0)
                heap.replaceTop(heap.at(live), live);
            continue;
        }
        __builtin_prefetch(top.m_next + 4);
        top.m_key = mergeKey(*top.m_next, top.m_order);
        heap.replaceTop(top, live);
    }
    end = out;
}

// The pieces of a merge, between the bounds of their keys: piece i takes [bounds[i], bounds[i + 1]).
// As a list writer, the pieces are the stretches of the list the renderer's jobs draw.
struct MergePieces : public PInstanceListWriter {
    uint32_t getStretchCount() const override { return m_count; }
    void writeStretch(uint32_t i, PMeshInstance** list, void* scratch, size_t& begin, size_t& end) const override
    {
        mergePiece(m_jobs, m_bounds[i], m_bounds[i + 1], list, static_cast<PieceCursor*>(scratch), begin, end);
    }

    const PCheckVisibleBoundsJobCommon* m_jobs = nullptr;
    uint32_t m_count = 0;
    uint64_t m_bounds[kMaxMergePieces + 1] = {};
};

class PMergePieceJob : public PThreadPoolJob {
public:
    PMergePieceJob() : PThreadPoolJob("PMergePieceJob") {}

    void execute(void* scratch, uint32_t, uint32_t) override
    {
        size_t begin = 0;
        size_t end = 0;
        m_pieces->writeStretch(m_index, m_destination, scratch, begin, end);
    }

    const MergePieces* m_pieces = nullptr;
    uint32_t m_index = 0;
    PMeshInstance** m_destination = nullptr;
};


} // namespace

size_t PVisibilityJobSet::numberJobsToMerge(uint32_t& jobCount)
{
    // Jobs with nothing left drop out; the others are numbered in list order.
    jobCount = 0;
    size_t total = 0;
    PCheckVisibleBoundsJobCommon** link = &m_jobs;
    while (PCheckVisibleBoundsJobCommon* job = *link) {
        if (job->getResultCount() == 0) {
            *link = job->m_next;
            job->destroy();
            continue;
        }
        JobsInDestination::setMergeKey(*job, jobCount++);
        total += job->getResultCount();
        link = &job->m_next;
    }
    m_jobTail = link;
    return total;
}

void PVisibilityJobSet::releaseMergedJobs()
{
    while (PCheckVisibleBoundsJobCommon* job = m_jobs) {
        m_jobs = job->m_next;
        job->destroy();
    }
    m_jobTail = &m_jobs;
    releaseResultBlocks();
}

namespace {

// Bounds for `count` pieces of the listed jobs' `total` entries. They are keys sampled at even
// steps through the slices one after another: each slice is sorted, so the samples follow every
// slice's spread of depths, and equal depths in many slices still split between them by their
// places in the list.
void choosePieceBounds(MergePieces& pieces, const PCheckVisibleBoundsJobCommon* jobs, size_t total, uint32_t count)
{
    const uint32_t sampleCount = count * kSamplesPerMergePiece;
    uint64_t samples[kMaxMergePieces * kSamplesPerMergePiece];
    uint32_t taken = 0;
    size_t passed = 0;
    uint32_t order = 0;
    for (const PCheckVisibleBoundsJobCommon* job = jobs; job; job = job->getNext(), ++order) {
        const size_t entries = job->getResultCount();
        for (size_t rank = (2 * size_t(taken) + 1) * total / (2 * sampleCount);
             taken < sampleCount && rank < passed + entries; rank = (2 * size_t(taken) + 1) * total / (2 * sampleCount))
            samples[taken++] = mergeKey(job->getResultsBegin()[rank - passed], order);
        passed += entries;
    }
    std::sort(samples, samples + taken);
    pieces.m_jobs = jobs;
    pieces.m_count = count;
    pieces.m_bounds[0] = 0;
    for (uint32_t i = 1; i < count; ++i)
        pieces.m_bounds[i] = samples[i * taken / count];
    pieces.m_bounds[count] = UINT64_MAX;
}

// Pieces the pool's workers merge `total` entries of `jobCount` jobs in, up to `perWorker` each;
// 0 when the merge is too small to share or a worker's scratch cannot hold a piece's cursors.
uint32_t countMergePieces(const PThreadPool& pool, uint32_t perWorker, size_t total, uint32_t jobCount)
{
    if (uint64_t(jobCount) * sizeof(PieceCursor) > pool.getScratchSizePerWorker())
        return 0;
    return uint32_t(std::min<size_t>(
        {size_t(perWorker) * pool.getWorkerCount(), kMaxMergePieces, total / kMinEntriesPerMergePiece}));
}

} // namespace

PMeshInstance** PVisibilityJobSet::gatherSorted(PMeshInstance** destination)
{
    uint32_t jobCount = 0;
    const size_t total = numberJobsToMerge(jobCount);
    return gatherNumbered(destination, total, jobCount);
}

PMeshInstance** PVisibilityJobSet::gatherNumbered(PMeshInstance** destination, size_t total, uint32_t jobCount)
{
    // The merge runs in pieces on the pool's workers when each worker's scratch holds a piece's
    // cursors, else here.
    if (const uint32_t pieces = countMergePieces(m_pool, 1, total, jobCount))
        mergeInPieces(destination, total, pieces);
    else
        mergeHere(destination, total);
    releaseMergedJobs();
    return total == 0 ? nullptr : destination + total;
}

void PVisibilityJobSet::mergeInPieces(PMeshInstance** destination, size_t total, uint32_t count)
{
    MergePieces pieces;
    choosePieceBounds(pieces, m_jobs, total, count);
    PMergePieceJob jobs[kMaxMergePieces];
    for (uint32_t i = 0; i < count; ++i) {
        jobs[i].m_pieces = &pieces;
        jobs[i].m_index = i;
        jobs[i].m_destination = destination;
        m_pool.addJobAndFlush(&jobs[i]);
    }
    m_pool.flush();
    for (uint32_t i = 0; i < count; ++i)
        m_pool.waitForJob(&jobs[i]);
}

void PVisibilityJobSet::mergeHere(PMeshInstance** destination, size_t total)
{
    MergeHeap<JobsInDestination> heap(destination + total);
    uint32_t live = 0;
    for (PCheckVisibleBoundsJobCommon* job = m_jobs; job; job = job->m_next)
        heap.set(live++, job);
    for (uint32_t i = live / 2; i-- > 0;)
        heap.siftDown(i, live);

    // Each job's read cursor moves on; the jobs stay in the list for the caller to give back.
    PMeshInstance** out = destination;
    while (live > 0) {
        PCheckVisibleBoundsJobCommon* best = heap.at(0);
        PMeshInstance* instance = best->m_resultsBegin->m_meshInstance;
        if (++best->m_resultsBegin == best->m_resultsEnd) {
            if (--live > 0)
                heap.replaceTop(heap.at(live), live);
        } else {
            // The entries were written on other processors: fetching a few ahead hides most of
            // the wait for them.
            __builtin_prefetch(best->m_resultsBegin + 4);
            JobsInDestination::setMergeKey(*best, uint32_t(best->m_mergeKey));
            heap.replaceTop(best, live);
        }
        // Only now: the slot may have held the heap's last element.
        *out++ = instance;
    }
}

PResult PVisibilityJobSet::renderVisible(PRenderer& renderer, const PRenderBatchContext& batch,
                                         const PMaterialSelectorBase* selector)
{
    const uint64_t count = waitForJobs();
    if (count == 0) {
        releaseResultBlocks();
        return PE_OK;
    }
    PPreprocessRingBufferBlock* block = nullptr;
    if (const PResult result = PPreprocessRingBuffer::instance().allocate(count * sizeof(PMeshInstance*), block);
        result != PE_OK) {
        reset();
        return result;
    }
    auto** first = static_cast<PMeshInstance**>(block->getData());
    PResult result = PE_OK;
    uint32_t jobCount = 0;
    const size_t total = numberJobsToMerge(jobCount);
    // On the job path the renderer's jobs merge the pieces of the list, and the first jobs are
    // recorded while later pieces are still being merged. The pieces take the scratch of the
    // renderer's pool, whose workers run them.
    const uint32_t pieces = PRenderer::recordsOnJobs(batch.m_jobRenderers, batch.m_jobRendererCount)
                                ? countMergePieces(PThreadPool::getGlobalThreadPool(), kPiecesPerWorker, total, jobCount)
                                : 0;
    if (pieces > 0) {
        MergePieces merge;
        choosePieceBounds(merge, m_jobs, total, pieces);
        result = renderer.renderWrittenMeshInstances(first, total, merge, batch.m_jobRenderers,
                                                     batch.m_jobRendererCount, selector);
        releaseMergedJobs();
    } else {
        PMeshInstance** end = gatherNumbered(first, total, jobCount);
        result = renderer.renderMeshInstances(first, end, batch.m_jobRenderers, batch.m_jobRendererCount, selector);
    }
    block->release();
    return result;
}

void PVisibilityJobSet::cancelJobs()
{
    while (PCheckVisibleBoundsJobCommon* job = m_jobs) {
        if (job->m_submitted)
            m_pool.waitForJob(job);
        m_jobs = job->m_next;
        job->destroy();
    }
    m_jobTail = &m_jobs;
}

void PVisibilityJobSet::releaseResultBlocks()
{
    while (ResultBlockNode* node = m_resultBlocks) {
        m_resultBlocks = node->m_next;
        node->m_block->release();
    }
    m_resultBlocksTail = &m_resultBlocks;
    m_reservedCursor = nullptr;
    m_reservedCount = 0;
}

void PVisibilityJobSet::reset()
{
    cancelJobs();
    releaseResultBlocks();
    releaseOccluderChunks();
    if (m_occlusionBuffer && m_occluders == m_occlusionBuffer.get())
        m_occluders = nullptr;
    m_occlusionBuffer.reset();
}

} // namespace Plinth::PRendering
