/*
 * Compiles an animation network into flat arrays and a packet, then runs it once a cycle as a pool
 * job. A bind rebuilds the network and the packet; submitJob finds the live sources, writes their
 * packets into a ring block and queues the job; evaluate runs the kernels chunk by chunk on the
 * worker and hands the result to the target blender; waitForJob gives job and block back. Issuing
 * thread and worker share the packet, slot arrays and persistent memory with no lock here, so the
 * calls must keep that order, one job at a time.
 */
#include "engine/animation/PAnimationNetworkInstance.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <span>

#include "engine/animation/PAnimationDataSources.h"
#include "engine/animation/PAnimationSet.h"
#include "engine/animation/PUtilityAnimation_local.h"
#include "engine/core/containers/PPreprocessRingBuffer.h"
#include "engine/core/memory/PMemory.h"
#include "engine/core/memory/PPrefetch.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/threads/PThreadPool.h"

namespace Plinth::PAnimation {

// Their contents belong to the binds and the evaluation: no members are described.
PLINTH_CLASS_DESCRIPTOR(s_instanceTargetDescriptor,
                        PCompiledClassDescriptor<PAnimationNetworkInstanceTarget>("PAnimationNetworkInstanceTarget"));
PLINTH_CLASS_DESCRIPTOR(s_slotArrayDescriptor, PCompiledClassDescriptor<PAnimationSlotArray>("PAnimationSlotArray"));

namespace {

// Rounds up to a multiple of 16: 17 gives 32, while 0 and 16 stay as they are.
constexpr uint32_t align16(uint32_t bytes) { return (bytes + 15) & ~15u; }
constexpr uint32_t kPacketTag = ~0u;
// The records start this far into the packet block, so they are 16-aligned like the block itself.
constexpr uint32_t kHeaderBytes = align16(uint32_t(sizeof(PAnimationEvaluationHeader)));

// The slot element pool: what the owners of animated objects allow one cycle to need.
struct SlotElementPool {
    // Points either at a caller's storage or at m_owned; releaseSlotBuffer compares the two to
    // tell which.
    PAnimationSlot* m_elements = nullptr;
    uint32_t m_capacity = 0;
    uint32_t m_usage = 0;
    PArray<PAnimationSlot> m_owned;
};

// Built on the first call, so code that runs during static initialisation can already use it.
SlotElementPool& slotPool()
{
    static SlotElementPool pool;
    return pool;
}

} // namespace

// Jobs are made in the elements of the module's job freelist.
static_assert(sizeof(PAnimationNetworkInstance::PANIThreadPoolJob) <= PUtilityAnimation::kJobElementSize);
static_assert(alignof(PAnimationNetworkInstance::PANIThreadPoolJob) <= alignof(PFreelistAllocatedThreadPoolJob));

// The result of evaluate is not passed on: waitForJob returns PE_OK even when the scratch was too
// small and the targets kept their old values.
void PAnimationNetworkInstance::PANIThreadPoolJob::execute(void* scratch, uint32_t scratchSize, uint32_t)
{
    m_instance->evaluate(scratch, scratchSize);
}

// The job was made by placement new in a freelist element, so its destructor is called by hand
// before the element goes back. The job must not be touched afterwards.
void PAnimationNetworkInstance::PANIThreadPoolJob::releaseToFreelist(PFreelist& freelist)
{
    this->~PANIThreadPoolJob();
    freelist.release(this);
}

PAnimationNetworkInstance::~PAnimationNetworkInstance()
{
    freeEvaluationPacket();
    m_boundSet = nullptr;
}

PAnimationNetworkInstance& PAnimationNetworkInstance::operator=(const PAnimationNetworkInstance& other)
{
    if (this == &other)
        return *this;
    // The old packet describes the arrays about to be replaced and holds a pointer into the
    // persistent buffer, so it goes first. With m_packet null, submitJob adds nothing until the
    // next bind. The copied slot arrays still carry the other instance's slot pointers, but
    // evaluate sets them all before any use.
    freeEvaluationPacket();
    m_animationDataSources = other.m_animationDataSources;
    m_instanceTargetNodes = other.m_instanceTargetNodes;
    m_persistentBuffer = other.m_persistentBuffer;
    m_slotArrays = other.m_slotArrays;
    m_liveness = other.m_liveness;
    m_boundSet = other.m_boundSet;
    m_targetBlender = other.m_targetBlender;
    m_slotArrayElementsRequired = other.m_slotArrayElementsRequired;
    m_preprocessBufferSize = other.m_preprocessBufferSize;
    return *this;
}

void PAnimationNetworkInstance::onAnimationEvent(const PAnimationEvent*, float, float) {}

PResult PAnimationNetworkInstance::unbind()
{
    m_targetBlender = nullptr;
    // Forgetting the set makes the next bind run its binders again, even for the same set.
    m_boundSet = nullptr;
    m_animationDataSources.destroy();
    m_persistentBuffer.destroy();
    m_slotArrays.destroy();
    m_instanceTargetNodes.destroy();
    m_liveness.destroy();
    m_slotArrayElementsRequired = 0;
    m_preprocessBufferSize = 0;
    freeEvaluationPacket();
    return PE_OK;
}

void PAnimationNetworkInstance::freeEvaluationPacket()
{
    deallocate(m_packet);
    // A null packet is the mark of an instance that is not ready: submitJob and evaluate both
    // return early on it.
    m_packet = nullptr;
}

PAnimationEvaluationRecord* PAnimationNetworkInstance::records() const
{
    return m_packet ? reinterpret_cast<PAnimationEvaluationRecord*>(reinterpret_cast<uint8_t*>(m_packet) + kHeaderBytes)
                    : nullptr;
}

const PAnimationEvaluationRecord* PAnimationNetworkInstance::getEvaluationRecords() const { return records(); }

// Header and records share one allocation. m_boundSet must be set by now; the bind returns before
// this call when the controller has no set.
PResult PAnimationNetworkInstance::buildEvaluationPacket()
{
    freeEvaluationPacket();
    const uint32_t count = m_animationDataSources.getCount();
    void* block = allocateAligned(kHeaderBytes + size_t(count) * sizeof(PAnimationEvaluationRecord), 16);
    if (!block)
        return PE_OUT_OF_MEMORY;
    uint32_t scratch = 0;
    for (uint32_t e = 0; e < count; ++e)
        scratch = std::max(scratch, m_animationDataSources[e].m_dataSource->getScratchSize());
    const uint32_t slots = m_boundSet->m_slotArrayIndices.getCount();
    // The slot index list and the ring block stay null here, since submitJob fills them in every
    // cycle. The persistent pointer is taken now, so the buffer must not be resized while this
    // packet is in use.
    m_packet = new (block) PAnimationEvaluationHeader{kPacketTag,
                                                      nullptr,
                                                      scratch,
                                                      m_persistentBuffer.getElements(),
                                                      m_persistentBuffer.getCount() * 16,
                                                      0,
                                                      slots * uint32_t(sizeof(PAnimationSlot)),
                                                      slots,
                                                      m_slotArrays.getCount(),
                                                      nullptr,
                                                      count};
    PAnimationEvaluationRecord* record = records();
    for (uint32_t k = 0; k < count; ++k, ++record) {
        // Entries run from the root to its sources, records the other way. With 3 entries, record
        // 0 is entry 2 and record 2 is the root, so walking the records forwards evaluates
        // producers before their readers.
        const PAnimationDataSourceListEntry& entry = m_animationDataSources[count - 1 - k];
        new (record) PAnimationEvaluationRecord{};
        record->m_inputCount = entry.m_inputCount;
        std::copy_n(entry.m_inputIndex, entry.m_inputCount, record->m_inputIndex);
        record->m_destSlotArray = entry.m_destSlotArray;
        record->m_persistentOffset = entry.m_persistentBufferOffset;
    }
    return PE_OK;
}

PResult PAnimationNetworkInstance::bindTargetBlenderController(PAnimationTargetBlenderController* controller,
                                                               PAnimationChannelTargetBind* const* binders,
                                                               uint32_t binderCount)
{
    // A null controller leaves the earlier binding fully in place; unbind is the call that clears
    // it.
    if (!controller)
        return PE_OK;
    m_targetBlender = controller;
    const PAnimationSet* set = controller->m_animationSet;
    if (!set)
        return PE_OK;
    // Whatever fails from here on, no packet describes a network that is only half rebuilt.
    freeEvaluationPacket();
    // A controller without a source keeps the entries and slot arrays of the last network built.
    if (controller->m_animDataSource) {
        if (const PResult result = rebuildNetwork(*controller->m_animDataSource); result != PE_OK)
            return result;
    }
    // Sets are compared by address. For the set already bound, the resolved target records stay as
    // they are and the binders do not run.
    if (set != m_boundSet) {
        m_boundSet = set;
        const uint32_t targetCount = set->m_targets.getCount();
        if (m_instanceTargetNodes.resizeDiscardingContents(targetCount) != PE_OK)
            return PE_OUT_OF_MEMORY;
        // Order matters: a bind leaves records filled by another alone, so the earlier binder wins
        // a target that two could serve.
        for (uint32_t b = 0; b < binderCount; ++b) {
            if (const PResult result =
                    binders[b]->apply(m_instanceTargetNodes.getElements(), set->m_targets.getElements(), targetCount);
                result != PE_OK)
                return result;
        }
    }
    // Computed after the rebuild, which decides the number of slot arrays: 100 slots in 3 arrays
    // need 300 elements.
    m_slotArrayElementsRequired = set->m_slotArrayIndices.getCount() * m_slotArrays.getCount();
    return buildEvaluationPacket();
}

PResult PAnimationNetworkInstance::rebuildNetwork(PAnimationDataSource& root)
{
    // A network is walked recursively: one that loops would never end.
    PAnimationHierarchyDetectLoops loops;
    if (!root.accept(loops, nullptr))
        return PE_INVALID_ARGUMENT;
    PAnimationHierarchyCountNodes counter;
    root.accept(counter, nullptr);
    // The counted size is what the populating visitor may write into; the array is cut to the
    // number really placed once it has run.
    if (m_animationDataSources.resize(counter.getDataSourceCount()) != PE_OK)
        return PE_OUT_OF_MEMORY;
    // State that sources kept for the old network is dropped: the offsets into this buffer are
    // about to change.
    m_persistentBuffer.destroy();
    PAnimationHierarchyPopulateArrays populate(
        std::span(m_animationDataSources.getElements(), m_animationDataSources.getCount()));
    root.accept(populate, nullptr);
    if (m_animationDataSources.resize(populate.getPlacedCount()) != PE_OK)
        return PE_OUT_OF_MEMORY;
    // Must come before the layout below, because it reorders the entries and the offsets are
    // handed out in evaluation order.
    if (const PResult result = allocateSlotArrays(); result != PE_OK)
        return result;

    // Evaluation order is from the last entry to entry 0; every region starts 16-aligned.
    uint32_t persistentTotal = 0;
    m_preprocessBufferSize = 0;
    for (uint32_t e = m_animationDataSources.getCount(); e-- > 0;) {
        PAnimationDataSourceListEntry& entry = m_animationDataSources[e];
        entry.m_persistentBufferOffset = persistentTotal;
        entry.m_preprocessBufferOffset = m_preprocessBufferSize;
        // Persistent sizes of 20 and then 8 bytes give offsets 0 and 32 and a total of 48, which
        // is 3 elements of the persistent buffer. The total is a multiple of 16, so the division
        // below loses nothing.
        persistentTotal = align16(persistentTotal + entry.m_dataSource->getPersistentSize());
        m_preprocessBufferSize = align16(m_preprocessBufferSize + entry.m_dataSource->getPacketSize());
    }
    if (m_persistentBuffer.resizeDiscardingContents(persistentTotal / 16) != PE_OK ||
        m_liveness.resizeDiscardingContents(m_slotArrays.getCount() + m_animationDataSources.getCount()) != PE_OK)
        return PE_OUT_OF_MEMORY;
    return PE_OK;
}

PResult PAnimationNetworkInstance::submitJob() { return submitJob(PThreadPool::getGlobalThreadPool()); }

// Call it again only after waitForJob: m_job holds a single job, and the records rewritten here
// are the ones a running worker reads.
PResult PAnimationNetworkInstance::submitJob(PThreadPool& pool)
{
    if (!m_targetBlender || !m_targetBlender->m_animationSet || !m_packet)
        return PE_OK;
    // The pool is only a budget here: evaluate places its slots in the worker's scratch, not in
    // these elements.
    if (slotPool().m_capacity < m_slotArrayElementsRequired)
        return PE_INSUFFICIENT_DATA;
    PPreprocessRingBufferBlock* block = PPreprocessRingBuffer::instance().allocate(m_preprocessBufferSize);
    if (!block)
        return PE_OK;

    // Liveness: from the output backwards, a source runs when a live consumer reads its slot array.
    const uint32_t slotArrayCount = m_slotArrays.getCount();
    const uint32_t entryCount = m_animationDataSources.getCount();
    std::span<uint8_t> needed(m_liveness.getElements(), slotArrayCount);
    uint8_t* live = m_liveness.getElements() + slotArrayCount;
    std::fill(needed.begin(), needed.end(), uint8_t(0));
    if (slotArrayCount)
        needed[0] = 1;
    // Entry 0 is the root, so each reader is visited before the sources that feed it.
    for (uint32_t e = 0; e < entryCount; ++e) {
        const PAnimationDataSourceListEntry& entry = m_animationDataSources[e];
        if (!slotArrayCount) {
            live[e] = 1;
            continue;
        }
        live[e] = needed[entry.m_destSlotArray];
        // One slot array can serve several sources in turn. Clearing the mark once its writer is
        // found keeps a source evaluated earlier into the same array from counting as live, unless
        // a reader visited later in this loop asks for it again.
        needed[entry.m_destSlotArray] = 0;
        if (live[e])
            entry.m_dataSource->markNeededInputs(needed, std::span<const uint32_t>(entry.m_inputIndex, entry.m_inputCount));
    }

    uint8_t* preprocess = static_cast<uint8_t*>(block->getData());
    uint8_t* persistent = reinterpret_cast<uint8_t*>(m_persistentBuffer.getElements());
    PAnimationEvaluationRecord* record = records();
    for (uint32_t k = 0; k < entryCount; ++k, ++record) {
        const uint32_t e = entryCount - 1 - k;
        const PAnimationDataSourceListEntry& entry = m_animationDataSources[e];
        // Records outlive the cycle, so a skipped source would otherwise keep a pointer into a
        // block already given back.
        record->m_packet = nullptr;
        record->m_packetSize = 0;
        if (!live[e] && !entry.m_dataSource->alwaysRuns())
            continue;
        void* packet = preprocess + entry.m_preprocessBufferOffset;
        uint32_t size = 0;
        if (const PResult result =
                entry.m_dataSource->writePacket(this, packet, persistent + entry.m_persistentBufferOffset, size);
            result != PE_OK) {
            // The header does not own the block yet, so it is released directly rather than
            // through releasePreprocessBlock.
            block->release();
            return result;
        }
        record->m_packet = packet;
        record->m_packetSize = size;
    }
    m_packet->m_slotListIndices = m_boundSet->m_slotArrayIndices.getElements();
    // From here the packet owns the block, and releasePreprocessBlock gives it back. The header is
    // completed before addJob because the worker reads it without further synchronisation in this
    // code.
    m_packet->m_preprocessBlock = block;
    m_packet->m_tag = kPacketTag;
    m_packet->m_zero = 0;

    PFreelist* freelist = PUtilityAnimation::getJobFreelist();
    void* element = freelist ? freelist->allocate() : nullptr;
    if (!element) {
        releasePreprocessBlock();
        return PE_OUT_OF_MEMORY;
    }
    auto* job = new (element) PANIThreadPoolJob(this);
    if (pool.addJob(job) != PE_OK) {
        job->releaseToFreelist(*freelist);
        releasePreprocessBlock();
        return PE_OUT_OF_MEMORY;
    }
    // Kept only once the pool has accepted the job, so waitForJob never waits for one that was
    // refused. The pool is kept as well, since the wait must go to the same one.
    m_job = job;
    m_jobPool = &pool;
    return PE_OK;
}

void PAnimationNetworkInstance::releasePreprocessBlock()
{
    if (m_packet && m_packet->m_preprocessBlock) {
        m_packet->m_preprocessBlock->release();
        // Nulled so that a second call, such as a waitForJob with nothing outstanding, does not
        // release the block twice.
        m_packet->m_preprocessBlock = nullptr;
    }
}

PResult PAnimationNetworkInstance::waitForJob()
{
    if (m_job) {
        // The wait comes first: until the job ends, the worker still uses the job record and reads
        // packets in the ring block.
        m_jobPool->waitForJob(m_job);
        m_job->releaseToFreelist(*PUtilityAnimation::getJobFreelist());
        m_job = nullptr;
    }
    releasePreprocessBlock();
    return PE_OK;
}

// Needs a packet; evaluate checks for one before calling.
void PAnimationNetworkInstance::prefetchPacket() const
{
    // The issuing thread has just written the packet and its block, most likely on another core:
    // ask for all of their lines at once instead of missing on them one after another.
    const uint32_t recordCount = m_packet->m_recordCount;
    prefetchRange(m_packet, kHeaderBytes + size_t(recordCount) * sizeof(PAnimationEvaluationRecord));
    if (m_packet->m_preprocessBlock)
        prefetchRange(m_packet->m_preprocessBlock, PPreprocessRingBufferBlock::HeaderSize + m_preprocessBufferSize);
    prefetchRange(m_persistentBuffer.getElements(), size_t(m_persistentBuffer.getCount()) * sizeof(PQWord));
}

PResult PAnimationNetworkInstance::evaluate(void* scratch, uint32_t scratchSize)
{
    const uint32_t slotArrayCount = m_slotArrays.getCount();
    if (!slotArrayCount || !m_packet)
        return PE_OK;
    prefetchPacket();
    const uint32_t slots = m_packet->m_slotsPerArray;
    const uint32_t recordCount = m_packet->m_recordCount;
    const PAnimationEvaluationRecord* const firstRecord = records();
    uint32_t inputListLength = 0;
    for (uint32_t k = 0; k < recordCount; ++k)
        inputListLength = std::max(inputListLength, firstRecord[k].m_inputCount);

    // The input list, slot array 0 whole, then one chunk of every other slot array.
    auto* inputList = static_cast<const PAnimationSlotArray**>(scratch);
    const uintptr_t start = reinterpret_cast<uintptr_t>(scratch);
    // The slots start at the next 16-byte boundary after the pointer list. With an aligned
    // scratch, 3 inputs and 8-byte pointers, 24 bytes of list put the output at offset 32.
    const uintptr_t outputStart = (start + inputListLength * sizeof(void*) + 15) & ~uintptr_t(15);
    const uint64_t outputEnd = uint64_t(outputStart - start) + uint64_t(slots) * sizeof(PAnimationSlot);
    if (outputEnd > scratchSize)
        return PE_INSUFFICIENT_DATA;
    uint32_t chunk = slots;
    if (slotArrayCount > 1) {
        // What is left after the output is split evenly among the other arrays. For 100 slots, 3
        // arrays and room for 60 more slots, the chunk is 30 and the passes cover 30, 30, 30 and
        // 10. With a single array the chunk is all the slots, in one pass.
        chunk = std::min<uint64_t>(slots, (scratchSize - outputEnd) / sizeof(PAnimationSlot) / (slotArrayCount - 1));
        // A chunk of 0 would keep the loop below from advancing. It is accepted only when there
        // are no slots, where the loop does not run and applyOutputs is still called.
        if (chunk == 0 && slots != 0)
            return PE_INSUFFICIENT_DATA;
    }
    auto* output = reinterpret_cast<PAnimationSlot*>(outputStart);
    m_slotArrays[0].m_slots = output;
    // These arrays hold one chunk each and are overwritten by every pass.
    for (uint32_t a = 1; a < slotArrayCount; ++a)
        m_slotArrays[a].m_slots = output + slots + size_t(a - 1) * chunk;

    uint8_t* persistent = reinterpret_cast<uint8_t*>(m_persistentBuffer.getElements());
    PAnimationChunkContext context{m_packet->m_slotListIndices, 0, 0, slots};
    for (uint32_t first = 0; first < slots;) {
        const uint32_t count = std::min(chunk, slots - first);
        context.m_slotListIndices = m_packet->m_slotListIndices + first;
        context.m_slotCount = count;
        context.m_firstSlot = first;
        for (uint32_t k = 0; k < recordCount; ++k) {
            const PAnimationEvaluationRecord& record = firstRecord[k];
            PAnimationSlotArray& destination = m_slotArrays[record.m_destSlotArray];
            // Cleared before the packet test, so readers of a skipped source get zeros and not
            // what the array held before. Clearing ahead of the kernel does not harm its inputs,
            // because an output never shares an array with them.
            std::memset(destination.m_slots, 0, size_t(count) * sizeof(PAnimationSlot));
            if (!record.m_packet)
                continue;
            const PAnimationDataSourceListEntry& entry = m_animationDataSources[recordCount - 1 - k];
            const PAnimationKernel kernel = entry.m_dataSource->getKernel();
            if (!kernel)
                continue;
            for (uint32_t m = 0; m < record.m_inputCount; ++m)
                inputList[m] = &m_slotArrays[record.m_inputIndex[m]];
            // A kernel is called once per chunk with the same packet and persistent region;
            // m_firstSlot in the context tells the calls apart.
            kernel(&destination, inputList, record.m_inputCount, record.m_packet,
                   persistent + record.m_persistentOffset, context);
        }
        // Only the output moves on, so its chunks end up side by side as one full array.
        m_slotArrays[0].m_slots += count;
        first += count;
    }
    // m_slots of array 0 now points past the last slot, so the blender is given the saved start.
    PAnimationSlot* outputBase = output;
    return m_targetBlender->applyOutputs(this, &outputBase);
}

PResult PAnimationNetworkInstance::setSlotBuffer(PAnimationSlot* elements, uint32_t count)
{
    // Storage in m_owned is not freed when the pool is pointed elsewhere; it stays until a later
    // reserve or releaseSlotBuffer.
    SlotElementPool& pool = slotPool();
    pool.m_elements = elements;
    pool.m_capacity = count;
    pool.m_usage = 0;
    return PE_OK;
}

PResult PAnimationNetworkInstance::reserveSlotBuffer(uint32_t count)
{
    SlotElementPool& pool = slotPool();
    // A caller's storage counts too: if it is large enough, nothing is allocated.
    if (pool.m_capacity >= count)
        return PE_OK;
    // Owned storage of exactly this size may remain from before a caller's buffer took its place,
    // and is then used again as it is.
    if (pool.m_owned.getCount() != count && pool.m_owned.resizeDiscardingContents(count) != PE_OK)
        return PE_OUT_OF_MEMORY;
    return setSlotBuffer(pool.m_owned.getElements(), count);
}

PResult PAnimationNetworkInstance::releaseSlotBuffer()
{
    SlotElementPool& pool = slotPool();
    // A caller's buffer stays in use. Owned storage is taken out of the pool before it is
    // destroyed, so the pool does not point at freed memory.
    if (pool.m_elements && pool.m_elements == pool.m_owned.getElements())
        setSlotBuffer(nullptr, 0);
    pool.m_owned.destroy();
    return PE_OK;
}

PAnimationSlot* PAnimationNetworkInstance::getSlotBuffer() { return slotPool().m_elements; }
uint32_t PAnimationNetworkInstance::getSlotBufferCapacity() { return slotPool().m_capacity; }
void PAnimationNetworkInstance::resetSlotBufferUsage() { slotPool().m_usage = 0; }

} // namespace Plinth::PAnimation
