// The job path of mesh-instance drawing: the main thread cuts the instances into jobs sized for a
// region of its own areas and a render-ring slot each, taken in dispatch order; the workers record
// the jobs' draws through their own job renderers.
#include "engine/rendering/renderer/PRendererForJobs.h"

#include <immintrin.h>

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "engine/core/threads/PThread.h"
#include "engine/core/threads/PThreadPool.h"
#include "engine/core/threads/PThreadPoolJob.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/effects/PEffectVariant.h"
#include "engine/rendering/effects/PShader.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/materials/PMaterialSelector.h"
#include "engine/rendering/renderer/PDrawContext_local.h"
#include "engine/rendering/renderer/PInstanceListWriter.h"
#include "engine/rendering/renderer/PRenderer.h"
#include "engine/rendering/renderer/PRenderThread.h"

namespace Plinth::PRendering {

void PRendererForJobs::prepare(PRendererBase& issuer)
{
    copyDrawState(issuer);
    m_jobSceneWideSource = m_sceneWideSource;
    m_jobSceneWideBlock = m_sceneWideBlock;
}

void PRendererForJobs::beginJob(void* data, uint32_t dataBytes, PRenderCommand* commands, uint32_t commandCount,
                                PRenderRingSlot* slot, PLightSemaphore* completion)
{
    initializeCommandBuffer(data, dataBytes, commands, uint32_t(commandCount * sizeof(PRenderCommand)), 1);
    m_sceneWideSource = m_jobSceneWideSource;
    m_sceneWideBlock = m_jobSceneWideBlock;
    m_slot = slot;
    m_completion = completion;
}

PResult PRendererForJobs::flushCommands()
{
    // Raises held back are made whatever happens next: a range that never runs lowers them all
    // again, including any raised early.
    m_heldRaises.raise();
    if (!m_slot) {
        finishRecording();
        return PE_INVALID_ARGUMENT;
    }
    const PResult result =
        PRenderThread::instance().fillReservedSlot(m_slot, m_completion, const_cast<PRenderCommand*>(getPendingFirst()),
                                                   const_cast<PRenderCommand*>(getPendingEnd()));
    m_completion = nullptr;
    forgetAreas();
    return result;
}

PResult resizeJobRenderers(PJobRendererArray& renderers, uint32_t count)
{
    if (renderers.getCount() == count)
        return PE_OK;
    return renderers.resizeDiscardingContents(count);
}

namespace {

constexpr uint32_t kMaxJobItems = 40;
constexpr uint32_t kMaxJobSegments = 64;
// Jobs added between two hand-overs to the workers: at most five wait undispatched, so they never
// hold the render ring's 16 slots while the next job waits for one.
constexpr uint32_t kJobsPerKick = 6;

// A piece of an instance: its segments first <= i < end.
struct PRendererJobItem {
    PMeshInstance* m_instance;
    uint32_t m_firstSegment;
    uint32_t m_endSegment;
};

// Jobs come from a pool the dispatching thread keeps: a frame of thousands of instances takes
// hundreds of them.
class PRendererThreadPoolJob : public PFreelistAllocatedThreadPoolJob {
public:
    PRendererThreadPoolJob() : PFreelistAllocatedThreadPoolJob("PRendererThreadPoolJob") {}

    static constexpr const char* kPoolName = "PRendererThreadPoolJob";

    void execute(void*, uint32_t, uint32_t workerIndex) override
    {
        if (workerIndex >= m_rendererCount) {
            // The slot is filled all the same: the render thread waits on it in ring order.
            PRenderThread::instance().fillReservedSlot(m_slot, m_completion, nullptr, nullptr);
            m_result = PE_OUT_OF_RANGE;
            return;
        }
        PRendererForJobs& renderer = m_renderers[workerIndex];
        renderer.beginJob(m_data, m_dataBytes, m_commands, m_commandCount, m_slot, m_completion);
        m_slot = nullptr;
        for (uint32_t i = 0; i < m_itemCount; ++i) {
            const PRendererJobItem& item = m_items[i];
            if (const PResult result = renderer.renderMeshInstanceSegments(
                    *item.m_instance, m_selector, nullptr, m_frameNumber, item.m_firstSegment, item.m_endSegment);
                result != PE_OK)
                m_result = result;
        }
        // After a recording that ran out of room the slot was handed over already, and recording
        // ended there.
        renderer.flushCommands();
    }

    PRendererForJobs* m_renderers = nullptr;
    uint32_t m_rendererCount = 0;
    const PMaterialSelectorBase* m_selector = nullptr;
    PRenderRingSlot* m_slot = nullptr;
    PLightSemaphore* m_completion = nullptr;
    void* m_data = nullptr;
    uint32_t m_dataBytes = 0;
    PRenderCommand* m_commands = nullptr;
    uint32_t m_commandCount = 0;
    uint32_t m_frameNumber = 0;
    PRendererJobItem m_items[kMaxJobItems] = {};
    uint32_t m_itemCount = 0;
    PResult m_result = PE_OK;
    // The next job of the same range, in dispatch order.
    PRendererThreadPoolJob* m_next = nullptr;
};

// What drawing one segment takes from a renderer's areas: the commands of its shader's passes and
// its parameter blocks, dynamic vertex data and counter list; nothing for a segment that draws
// nothing. The last answer is kept, since neighbouring segments mostly share material and shader.
class SegmentMeasure {
public:
    void measure(const PRenderer& renderer, PMeshInstance& instance, uint32_t index,
                 const PMaterialSelectorBase& selector, uint32_t& bytes, uint32_t& commands)
    {
        bytes = 0;
        commands = 0;
        PGeometry::PMeshSegment& segment = instance.getMesh().m_meshSegments[index];
        const PMaterial* material = selector.selectMaterial(segment);
        if (!material)
            return;
        m_draw.m_meshInstance = &instance;
        m_draw.m_segment = &segment;
        m_draw.m_segmentIndex = index;
        m_draw.m_effectVariant = material->m_effectVariant;
        const PShader* shader =
            renderer.selectEffectVariantPass(*material, instance, instance.m_segmentContext[index], m_draw);
        if (!shader)
            return;
        const uint32_t vertexBlocks = segment.m_vertexData.getCount();
        if (material != m_material || shader != m_shader || vertexBlocks != m_vertexBlocks ||
            instance.m_dynamicMeshInstance) {
            PDrawDataSize size;
            PRendererBase::computeDrawDataSize(size, shader->m_parameterBufferFrequenciesRequired,
                                               material->m_parameterBuffer, *material->m_effectVariant, *shader,
                                               instance.m_dynamicMeshInstance, &m_draw);
            // The counter list: the scene-wide block, each vertex block, the index block, and a
            // dynamic mesh instance with its mesh. Every data block takes a whole number of 16 bytes.
            const uint32_t dynamicCounters = instance.m_dynamicMeshInstance ? 2 : 0;
            const uint32_t counters =
                uint32_t(sizeof(PRenderCounterList) + sizeof(int32_t*) * (vertexBlocks + 2 + dynamicCounters));
            m_bytes = size.m_totalBytes + uint32_t(roundUp16(size.m_dynamicStreamBytes) + roundUp16(counters));
            // A dynamic instance's size depends on the instance: never kept.
            m_material = instance.m_dynamicMeshInstance ? nullptr : material;
            m_shader = shader;
            m_vertexBlocks = vertexBlocks;
        }
        bytes = m_bytes;
        commands = shader->m_passes.getCount();
    }

private:
    // One context for every segment measured; each sets what differs.
    PDrawContext m_draw;
    const PMaterial* m_material = nullptr;
    const PShader* m_shader = nullptr;
    uint32_t m_vertexBlocks = 0;
    uint32_t m_bytes = 0;
};

// The pieces of instances one job takes: at most 40 pieces and 64 segments, whose draws fit one
// part of each of the renderer's areas. It lives on the stack of the range's draw and is emptied
// before each job.
class PRendererJobBatch {
public:
    PRendererJobBatch(const PRenderer& renderer, const PMaterialSelectorBase* selector)
        : m_renderer(renderer), m_selector(selector)
    {
    }

    void empty()
    {
        m_itemCount = 0;
        m_bytes = 0;
        m_commands = 0;
        m_segments = 0;
    }
    bool isFull() const { return m_itemCount == kMaxJobItems; }
    uint32_t getItemCount() const { return m_itemCount; }
    uint32_t getBytes() const { return m_bytes; }
    uint32_t getCommands() const { return m_commands; }

    // Takes the instance's segments from `resume` on while they fit, measured here unless
    // `measured` holds the measure of its one segment, and moves `resume` past the last one taken.
    // PE_OK when the rest of the instance was taken, PE_OUT_OF_MEMORY when the batch ran out of
    // room first.
    PResult addMeshInstance(PMeshInstance& instance, const PInstanceMeasure* measured, uint32_t& resume)
    {
        const PMaterialSelectorMaterialSet ownSet(measured ? nullptr : instance.m_materialSet);
        const PMaterialSelectorBase& chosen = m_selector ? *m_selector : ownSet;
        const uint32_t segmentCount =
            measured ? 1 : std::min(instance.getMesh().m_meshSegments.getCount(), instance.m_segmentContext.getCount());
        uint32_t stop = resume;
        for (; stop < segmentCount && m_segments < kMaxJobSegments; ++stop) {
            uint32_t segmentBytes = measured ? measured->m_bytes : 0;
            uint32_t segmentCommands = measured ? measured->m_commands : 0;
            if (!measured)
                m_measure.measure(m_renderer, instance, stop, chosen, segmentBytes, segmentCommands);
            if (m_bytes + segmentBytes > m_renderer.getDataPartSize() ||
                m_commands + segmentCommands > m_renderer.getCommandPartSize())
                break;
            m_bytes += segmentBytes;
            m_commands += segmentCommands;
            ++m_segments;
        }
        if (stop > resume)
            m_items[m_itemCount++] = {&instance, resume, stop};
        resume = stop;
        return stop == segmentCount ? PE_OK : PE_OUT_OF_MEMORY;
    }

    // Hands the pieces, and the sizes of the regions their draws take, to the job.
    void attachToJob(PRendererThreadPoolJob& job) const
    {
        std::copy_n(m_items, m_itemCount, job.m_items);
        job.m_itemCount = m_itemCount;
        job.m_dataBytes = m_bytes;
        job.m_commandCount = m_commands;
    }

private:
    const PRenderer& m_renderer;
    const PMaterialSelectorBase* m_selector;
    SegmentMeasure m_measure;
    PRendererJobItem m_items[kMaxJobItems];
    uint32_t m_itemCount = 0;
    uint32_t m_bytes = 0;
    uint32_t m_commands = 0;
    uint32_t m_segments = 0;
};

// Instances a measuring job takes at least.
constexpr uint32_t kInstancesPerMeasure = 256;
// Polls of a stretch's end between two yields of the dispatching thread.
constexpr uint32_t kPollsPerYield = 64;

// One stretch of a range on a worker: written first when a writer makes the list, then its
// single-segment instances measured, so that the dispatcher cuts jobs from the measures without
// reading the instances. The dispatcher reads the stretch once its job is done, and lets the job go
// only then.
class PMeasureStretchJob : public PThreadPoolJob {
public:
    PMeasureStretchJob() : PThreadPoolJob("PMeasureStretchJob") {}

    void execute(void* scratch, uint32_t, uint32_t) override
    {
        if (m_writer)
            m_writer->writeStretch(m_index, m_writtenList, scratch, m_first, m_end);
        if (m_measures)
            measure();
        m_done.store(true, std::memory_order_release);
    }

    // The stretch's end, once it is written and measured.
    size_t awaitEnd() const
    {
        for (uint32_t polls = 1; !m_done.load(std::memory_order_acquire); ++polls) {
            if (polls % kPollsPerYield == 0)
                PThread::sleep(0);
            else
                _mm_pause();
        }
        return m_end;
    }

    const PRenderer* m_renderer = nullptr;
    const PMaterialSelectorBase* m_selector = nullptr;
    PMeshInstance* const* m_instances = nullptr;
    size_t m_count = 0;
    bool m_reverse = false;
    const PInstanceListWriter* m_writer = nullptr;
    PMeshInstance** m_writtenList = nullptr;
    uint32_t m_index = 0;
    size_t m_first = 0;
    size_t m_end = 0;
    PInstanceMeasure* m_measures = nullptr;
    uint32_t m_frameNumber = 0;

private:
    void measure()
    {
        SegmentMeasure measure;
        for (size_t k = m_first; k < m_end; ++k) {
            PInstanceMeasure& out = m_measures[k];
            out = {};
            PMeshInstance* instance = m_reverse ? m_instances[m_count - 1 - k] : m_instances[k];
            if (!instance || instance->getMesh().m_meshSegments.getCount() != 1 ||
                instance->m_segmentContext.getCount() == 0)
                continue;
            const PMaterialSelectorMaterialSet ownSet(instance->m_materialSet);
            uint32_t bytes = 0;
            uint32_t commands = 0;
            measure.measure(*m_renderer, *instance, 0, m_selector ? *m_selector : ownSet, bytes, commands);
            // A count the record cannot hold is left to the dispatcher.
            if (commands <= UINT16_MAX)
                out = {bytes, uint16_t(commands), 1, uint8_t(instance->m_skinningFrame != int32_t(m_frameNumber))};
        }
    }

    std::atomic<bool> m_done = false;
};

} // namespace

PResult PRenderer::renderMeshInstances(PMeshInstance* const* first, PMeshInstance* const* end,
                                       PRendererForJobs* jobRenderers, uint32_t jobRendererCount,
                                       const PMaterialSelectorBase* selector)
{
    return renderMeshInstanceRange(first, end, false, nullptr, jobRenderers, jobRendererCount, selector);
}

PResult PRenderer::renderMeshInstancesReverse(PMeshInstance* const* first, PMeshInstance* const* end,
                                              PRendererForJobs* jobRenderers, uint32_t jobRendererCount,
                                              const PMaterialSelectorBase* selector)
{
    return renderMeshInstanceRange(first, end, true, nullptr, jobRenderers, jobRendererCount, selector);
}

bool PRenderer::recordsOnJobs(const PRendererForJobs* jobRenderers, uint32_t jobRendererCount)
{
    // Jobs handed to a pool that is not running would never run, nor hand their slots over.
    const uint32_t workers = PThreadPool::getWorkerThreadCount();
    return workers != 0 && workers == jobRendererCount && jobRenderers &&
           PThreadPool::getGlobalThreadPool().isRunning() &&
           PRenderThread::instance().getState() == PRenderThread::State::Running;
}

PResult PRenderer::renderWrittenMeshInstances(PMeshInstance** list, size_t count, const PInstanceListWriter& writer,
                                              PRendererForJobs* jobRenderers, uint32_t jobRendererCount,
                                              const PMaterialSelectorBase* selector)
{
    const uint32_t stretches = writer.getStretchCount();
    if (!recordsOnJobs(jobRenderers, jobRendererCount) || (count > 0 && stretches == 0) ||
        stretches > PInstanceListWriter::kMaxStretches)
        return PE_INVALID_ARGUMENT;
    return renderMeshInstanceRange(list, list + count, false, &writer, jobRenderers, jobRendererCount, selector);
}

PResult PRenderer::renderMeshInstanceRange(PMeshInstance* const* first, PMeshInstance* const* end, bool reverse,
                                           const PInstanceListWriter* writer, PRendererForJobs* jobRenderers,
                                           uint32_t jobRendererCount, const PMaterialSelectorBase* selector)
{
    const size_t count = first && end > first ? size_t(end - first) : 0;
    auto at = [&](size_t k) { return reverse ? first[count - 1 - k] : first[k]; };
    if (!recordsOnJobs(jobRenderers, jobRendererCount)) {
        PResult last = PE_OK;
        for (size_t k = 0; k < count; ++k)
            if (PMeshInstance* instance = at(k))
                if (const PResult result = renderMeshInstance(*instance, selector, nullptr, m_frameCount); result != PE_OK)
                    last = result;
        return last;
    }
    if (!isSceneOpen())
        return PE_ALREADY_SET;
    if (!m_passType)
        return PE_NOT_INITIALISED;

    // What was recorded before the range runs before it.
    flushCommands();
    for (uint32_t i = 0; i < jobRendererCount; ++i)
        jobRenderers[i].prepare(*this);
    PThreadPool& pool = PThreadPool::getGlobalThreadPool();

    // The instances are measured (and a written list written) in stretches side by side, and each
    // stretch is cut below as soon as its job is done, while later stretches are still being worked
    // on. Instances left unmeasured (several segments, or no room for the measures) are measured as
    // they are cut.
    PInstanceMeasure* measures = nullptr;
    if (count <= UINT32_MAX &&
        (m_instanceMeasures.getCount() >= count || m_instanceMeasures.resize(uint32_t(count)) == PE_OK))
        measures = m_instanceMeasures.getElements();
    PMeasureStretchJob stretches[PInstanceListWriter::kMaxStretches];
    uint32_t stretchCount = 0;
    if (writer)
        stretchCount = writer->getStretchCount();
    else if (measures)
        stretchCount = uint32_t(std::min<size_t>(PInstanceListWriter::kMaxStretches,
                                                 (count + kInstancesPerMeasure - 1) / kInstancesPerMeasure));
    const size_t stretchSize = stretchCount ? (count + stretchCount - 1) / stretchCount : 0;
    for (uint32_t i = 0; i < stretchCount; ++i) {
        PMeasureStretchJob& stretch = stretches[i];
        stretch.m_renderer = this;
        stretch.m_selector = selector;
        stretch.m_instances = first;
        stretch.m_count = count;
        stretch.m_reverse = reverse;
        stretch.m_writer = writer;
        stretch.m_writtenList = writer ? const_cast<PMeshInstance**>(first) : nullptr;
        stretch.m_index = i;
        stretch.m_first = std::min(count, i * stretchSize);
        stretch.m_end = std::min(count, (i + 1) * stretchSize);
        stretch.m_measures = measures;
        stretch.m_frameNumber = m_frameCount;
        pool.addJobAndFlush(&stretch);
    }
    pool.flush();
    // The end of the stretches done so far.
    size_t ready = stretchCount ? 0 : count;
    uint32_t awaited = 0;

    PRendererThreadPoolJob* jobs = nullptr;
    PRendererThreadPoolJob** jobsTail = &jobs;
    PRendererThreadPoolJob* job = nullptr;
    PRendererJobBatch batch(*this, selector);
    PResult last = PE_OK;
    uint32_t sinceKick = 0;
    size_t k = 0;
    uint32_t resume = 0;
    while (k < count) {
        batch.empty();
        while (k < count && !batch.isFull()) {
            while (k >= ready && awaited < stretchCount)
                ready = stretches[awaited++].awaitEnd();
            PMeshInstance* instance = at(k);
            if (!instance) {
                ++k;
                continue;
            }
            const PInstanceMeasure* measured = measures && measures[k].m_measured ? &measures[k] : nullptr;
            // Bone buffers are refreshed here, once, before any job can read them.
            if (resume == 0 && (!measured || measured->m_stale))
                if (const PResult result = instance->updateSkinningForFrame(*this, m_frameCount, nullptr); result != PE_OK)
                    last = result;
            if (batch.addMeshInstance(*instance, measured, resume) == PE_OK) {
                ++k;
                resume = 0;
                continue;
            }
            // Not even its first remaining segment fits a part: the instance ends here.
            if (batch.getItemCount() == 0) {
                ++k;
                resume = 0;
            }
            break;
        }
        const uint32_t bytes = batch.getBytes();
        const uint32_t commands = batch.getCommands();
        if (commands == 0)
            continue;
        // A job whose region could not be had is filled again.
        if (!job)
            job = PFreelistJobPool<PRendererThreadPoolJob>::create();
        if (!job) {
            last = PE_OUT_OF_MEMORY;
            break;
        }
        // Jobs not yet handed to the workers hold ring slots and may carry the part token the
        // renderer waits for when it begins a part: they go to the workers before any such wait.
        if (getPendingFirst() || !hasRoomFor(bytes, commands)) {
            pool.flush();
            sinceKick = 0;
        }
        // Bone-buffer uploads queued above run before the draws that read them.
        if (getPendingFirst())
            flushCommands();
        void* data = nullptr;
        PRenderCommand* records = nullptr;
        bool newPart = false;
        if (const PResult result = reserveRegion(bytes, commands, &data, &records, newPart); result != PE_OK) {
            last = result;
            continue;
        }
        job->m_renderers = jobRenderers;
        job->m_rendererCount = jobRendererCount;
        job->m_selector = selector;
        job->m_completion = newPart ? getPartSemaphore() : nullptr;
        job->m_slot = PRenderThread::instance().tryReserveSlot();
        if (!job->m_slot) {
            // The ring is full: the jobs not yet handed over go to the workers before the wait, so
            // that they record while the render thread catches up.
            pool.flush();
            sinceKick = 0;
            job->m_slot = PRenderThread::instance().reserveSlot();
        }
        batch.attachToJob(*job);
        job->m_data = data;
        job->m_commands = records;
        job->m_frameNumber = m_frameCount;
        pool.addJobAndFlush(job);
        *jobsTail = job;
        jobsTail = &job->m_next;
        job = nullptr;
        if (++sinceKick == kJobsPerKick) {
            pool.flush();
            sinceKick = 0;
        }
    }
    // The stretches' jobs live on this stack.
    while (awaited < stretchCount)
        stretches[awaited++].awaitEnd();
    if (job)
        PFreelistJobPool<PRendererThreadPoolJob>::destroy(job);
    if (!jobs)
        return last;
    pool.flush();
    while (PRendererThreadPoolJob* done = jobs) {
        pool.waitForJob(done);
        if (done->m_result != PE_OK)
            last = done->m_result;
        jobs = done->m_next;
        PFreelistJobPool<PRendererThreadPoolJob>::destroy(done);
    }
    return last;
}

} // namespace Plinth::PRendering
