/*
 * Simulates the particles of several emitter instances in one shared pair of buffers, where each
 * instance owns a contiguous range of records called a portion. An update flips the current buffer
 * index, then gives each portion a thread pool job that reads the previous buffer and writes the
 * new one, or copies the portion across unchanged. finishUpdate waits for those jobs and points
 * the member instances at the new records. Adding or removing a member only sets a state bit; the
 * next dispatch rebuilds the record layout and moves surviving particles before it simulates. Jobs
 * and members hold raw pointers into the portions, layout and buffers, so code that moves or frees
 * these first calls finishJobs or detachBindings.
 */
#include "engine/particles/model/PParticleBudgetBlock.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/core/memory/PMemory.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/particles/model/PEmitter.h"
#include "engine/particles/model/PEmitterInstance.h"
#include "engine/particles/model/PParticleProcessHeader.h"
#include "engine/particles/model/PStateObjects.h"
#include "engine/particles/simulation/PPBBThreadPoolJob.h"
#include "engine/particles/types/PParticleElementType.h"
#include "engine/core/threads/PThreadPool.h"
#include "engine/core/world/PInstanceList.h"

namespace Plinth::PParticle {

PLINTH_CLASS_DESCRIPTOR(s_portionDescriptor, PCompiledClassDescriptor<PEmitterInstancePortion>("PEmitterInstancePortion"));
PLINTH_CLASS_DESCRIPTOR(s_blockDescriptor, PCompiledClassDescriptor<PParticleBudgetBlock>("PParticleBudgetBlock"));

void PEmitterInstancePortion::reflectRegister()
{
    PClassDescriptor& descriptor = s_portionDescriptor;
    using P = PEmitterInstancePortion;
    bindMember<"m_emitterInstance", &P::m_emitterInstance>(descriptor);
    bindMember<"m_portionStart", &P::m_portionStart>(descriptor);
    bindMember<"m_portionSize", &P::m_portionSize>(descriptor);
    bindMember<"m_portionPopulation", &P::m_portionPopulation>(descriptor);
}

// Copies the membership and range but neither the process header nor the job. A header has a
// single owning portion, so sharing the pointer here would let two destructors release it.
PEmitterInstancePortion::PEmitterInstancePortion(const PEmitterInstancePortion& other)
    : PBase(), m_emitterInstance(other.m_emitterInstance), m_portionStart(other.m_portionStart),
      m_portionSize(other.m_portionSize), m_portionPopulation(other.m_portionPopulation)
{
}

// Like the copy constructor, leaves the target without header or job. Code that wants to keep a
// header across an assignment must move the pointer and the ownership flag itself, as
// removeEmitterInstance does.
PEmitterInstancePortion& PEmitterInstancePortion::operator=(const PEmitterInstancePortion& other)
{
    // Without this test, self-assignment would release the portion's own header and then forget
    // it.
    if (this == &other)
        return *this;
    if (m_ownsProcessHeader)
        PParticleProcessHeader::release(m_processHeader);
    m_emitterInstance = other.m_emitterInstance;
    m_portionStart = other.m_portionStart;
    m_portionSize = other.m_portionSize;
    m_portionPopulation = other.m_portionPopulation;
    m_processHeader = nullptr;
    m_ownsProcessHeader = false;
    m_job = nullptr;
    return *this;
}

PEmitterInstancePortion::~PEmitterInstancePortion()
{
    if (m_ownsProcessHeader)
        PParticleProcessHeader::release(m_processHeader);
}

namespace {

constexpr size_t kBufferAlignment = 16;

// Exchanges the pointers alone, so ownership of both allocations changes hands without copying a
// particle.
void swapBuffers(PParticleBuffer& a, PParticleBuffer& b)
{
    std::swap(a.m_data, b.m_data);
    std::swap(a.m_templateParticle, b.m_templateParticle);
}

// Swaps every part of a layout, including stride and alignment, because offsets in the configs
// only make sense together with the stride they were computed for.
void swapLayouts(PParticleElementConfigs& a, PParticleElementConfigs& b)
{
    std::swap(a.m_configs.m_els, b.m_configs.m_els);
    std::swap(a.m_configs.m_count, b.m_configs.m_count);
    std::swap(a.m_stride, b.m_stride);
    std::swap(a.m_alignment, b.m_alignment);
}

// A missing state block counts as zero objects, so an emitter with no processes of that kind still
// passes the `>=` tests in headerMatches.
uint32_t objectCount(const PStateObjects* block) { return block ? block->getObjectCount() : 0; }

// Compares types position by position, so the same processes in another order do not match. The
// caller must have checked that the operation count equals the process count, since the loop
// indexes `operations` by the latter.
template <class Operation, class Reference>
bool operationsMatch(const Operation* operations, const PArray<Reference>& processes)
{
    for (uint32_t i = 0; i < processes.getCount(); ++i) {
        if (operations[i].m_type != processes[i].m_type)
            return false;
    }
    return true;
}

bool contains(std::span<PEmitterInstance* const> instances, const PEmitterInstance* instance)
{
    return std::find(instances.begin(), instances.end(), instance) != instances.end();
}

} // namespace

void PParticleBuffer::release()
{
    deallocate(m_templateParticle);
    deallocate(m_data);
    m_templateParticle = nullptr;
    m_data = nullptr;
}

// Frees the old contents first, so they are gone even if the new allocation fails. A stride or
// count of 0 is a valid request that leaves the matching pointer null; for example stride 48 with
// count 0 gives a template record but no particle data.
PResult PParticleBuffer::allocate(const PParticleElementConfigs& layout, uint32_t count)
{
    release();
    // Widened before multiplying, so the product is not computed in 32 bits.
    const size_t bytes = size_t(layout.m_stride) * count;
    if (layout.m_stride != 0)
        m_templateParticle = static_cast<uint8_t*>(allocateAligned(layout.m_stride, kBufferAlignment));
    if (bytes != 0)
        m_data = static_cast<uint8_t*>(allocateAligned(bytes, kBufferAlignment));
    // A null pointer is a failure only where bytes were asked for. Releasing both keeps the buffer
    // from being left half allocated.
    if ((layout.m_stride != 0 && !m_templateParticle) || (bytes != 0 && !m_data)) {
        release();
        return PE_OUT_OF_MEMORY;
    }
    if (m_templateParticle)
        layout.initialiseRecord(m_templateParticle);
    // Zeroed records matter to relayout, which copies only the elements the old layout had and
    // leaves the others as they are here.
    if (m_data)
        std::memset(m_data, 0, bytes);
    return PE_OK;
}

void PParticleBudgetBlock::reflectRegister()
{
    PClassDescriptor& descriptor = s_blockDescriptor;
    getClassDescriptorFor<PArray<PEmitterInstancePortion>>("PArray<PEmitterInstancePortion>");
    bindMember<"m_emitterInstancePortions", &PParticleBudgetBlock::m_emitterInstancePortions>(descriptor);
    bindMember<"m_particleElements", &PParticleBudgetBlock::m_particleElements>(descriptor);
    bindMember<"m_currentBufferIndex", &PParticleBudgetBlock::m_currentBufferIndex>(descriptor);
    bindMember<"m_state", &PParticleBudgetBlock::m_state>(descriptor);
}

// Rebuilds the headers of portions that already have one, for each live block in the list. No
// cluster is passed, and portions without a header are left for dispatch to build.
PResult PParticleBudgetBlock::reflectFixupInstance(PInstanceList& instanceList)
{
    return instanceList.forEachLiveObject([](void* object) -> PResult {
        // The list hands out untyped pointers, which are taken as PBase first so that the cast
        // down to the block can adjust the address if needed.
        auto& block = *static_cast<PParticleBudgetBlock*>(static_cast<PBase*>(object));
        for (uint32_t i = 0; i < block.m_emitterInstancePortions.getCount(); ++i) {
            PEmitterInstancePortion& portion = block.m_emitterInstancePortions[i];
            if (portion.m_processHeader && portion.m_emitterInstance)
                PParticleProcessHeader::build(portion, nullptr, block.m_particleElements);
        }
        return PE_OK;
    });
}

PParticleBudgetBlock::~PParticleBudgetBlock() { release(); }

// Linear search by address; -1 means that the instance is not a member.
int32_t PParticleBudgetBlock::findPortion(const PEmitterInstance& instance) const
{
    for (uint32_t i = 0; i < m_emitterInstancePortions.getCount(); ++i) {
        if (m_emitterInstancePortions[i].m_emitterInstance == &instance)
            return int32_t(i);
    }
    return -1;
}

// Blocks until each queued job is done, then destroys it. Does nothing to the bindings, so a
// caller that wants the members to see the result uses finishUpdate instead. Calling it with
// nothing queued is harmless.
void PParticleBudgetBlock::finishJobs()
{
    m_state &= ~kUpdateInFlight;
    for (uint32_t i = 0; i < m_emitterInstancePortions.getCount(); ++i) {
        PEmitterInstancePortion& portion = m_emitterInstancePortions[i];
        if (!portion.m_job)
            continue;
        PPBBThreadPoolJob::getPool().waitForJob(portion.m_job);
        PPBBThreadPoolJob::destroy(portion.m_job);
        portion.m_job = nullptr;
    }
}

// Required before buffers, layout or portions change. Jobs come first because they write the
// buffers, then each member waits for its pending draws, and only then loses its pointers.
// bindMembers sets them again later.
void PParticleBudgetBlock::detachBindings()
{
    finishJobs();
    for (uint32_t i = 0; i < m_emitterInstancePortions.getCount(); ++i) {
        PEmitterInstance& member = *m_emitterInstancePortions[i].m_emitterInstance;
        member.waitUntilIdle();
        member.clearParticleBinding();
    }
}

// Adding a member twice succeeds without change, while an instance that belongs to another block
// is refused. The new portion has no place in the buffers until the next prepare.
PResult PParticleBudgetBlock::addEmitterInstance(PEmitterInstance& instance)
{
    if (findPortion(instance) >= 0)
        return PE_OK;
    if (instance.m_budgetBlock)
        return PE_INVALID_ARGUMENT;
    // The append may move the portions, which jobs in flight point at.
    finishJobs();
    PEmitterInstancePortion portion;
    portion.m_emitterInstance = &instance;
    // Marks the portion as holding no particles yet: relayout compares the start with the old
    // capacity to decide whether there is anything to carry over.
    portion.m_portionStart = PEmitterInstancePortion::kNotLaidOut;
    portion.m_portionSize = instance.getEmitter()->m_particleSystemSize;
    if (m_emitterInstancePortions.append(portion) != PE_OK)
        return PE_OUT_OF_MEMORY;
    detachBindings();
    // Set only after the append has succeeded, so a failed call leaves the instance free to join a
    // block.
    instance.m_budgetBlock = this;
    m_state |= kMembershipChanged;
    return PE_OK;
}

// Closes the gap in the portion array but leaves the buffers alone. Survivors keep their old
// start, which relayout needs to find their particles. With sizes 100, 50 and 25, removing the
// second leaves starts 0 and 150; relayout later moves the third to 100.
PResult PParticleBudgetBlock::removeEmitterInstance(PEmitterInstance& instance)
{
    const int32_t index = findPortion(instance);
    if (index < 0)
        return PE_NOT_FOUND;
    detachBindings();
    const uint32_t count = m_emitterInstancePortions.getCount();
    PArray<PEmitterInstancePortion> kept;
    // The new array is obtained before the membership changes, so on failure the instance is still
    // a member, though the bindings stay cleared until the next finished update.
    if (kept.resize(count - 1) != PE_OK)
        return PE_OUT_OF_MEMORY;
    // The survivors keep their order and their process blocks.
    for (uint32_t from = 0, to = 0; from < count; ++from) {
        if (from == uint32_t(index))
            continue;
        PEmitterInstancePortion& source = m_emitterInstancePortions[from];
        kept[to] = source;
        // Assignment drops the header, so it is handed over by hand. Clearing the source's flag
        // stops the old portion from releasing a header that the new one now owns.
        kept[to].m_processHeader = source.m_processHeader;
        kept[to].m_ownsProcessHeader = source.m_ownsProcessHeader;
        source.m_ownsProcessHeader = false;
        ++to;
    }
    m_emitterInstancePortions.setStorage(kept.getElements(), kept.m_count);
    // The block now holds this storage; emptying `kept` keeps its destructor from freeing it.
    kept.m_els = nullptr;
    kept.m_count = 0;
    instance.m_budgetBlock = nullptr;
    m_state |= kMembershipChanged;
    return PE_OK;
}

// Collects the union of the members' elements in first-seen order, so an element used by several
// emitters takes one place in the record. Null entries are skipped. If memory runs out, the layout
// is left empty and recomputed, so that stride and configs still agree.
PResult PParticleBudgetBlock::buildElementLayout()
{
    PArray<PParticleElementConfig>& configs = m_particleElements.m_configs;
    configs.destroy();
    for (uint32_t i = 0; i < m_emitterInstancePortions.getCount(); ++i) {
        const PEmitter& emitter = *m_emitterInstancePortions[i].m_emitterInstance->getEmitter();
        for (uint32_t e = 0; e < emitter.m_elements.getCount(); ++e) {
            const PParticleElementType* element = emitter.m_elements[e];
            if (!element || m_particleElements.findIndex(element) >= 0)
                continue;
            PParticleElementConfig config;
            config.m_type = element;
            if (configs.append(config) != PE_OK) {
                configs.destroy();
                m_particleElements.computeLayout();
                return PE_OUT_OF_MEMORY;
            }
        }
    }
    return m_particleElements.computeLayout();
}

// Starts the block afresh: portions are laid end to end and their populations reset, so existing
// particles are lost. Sizes 100, 50 and 25 give starts 0, 100 and 150. Nothing is allocated for
// the particles here; the pending bit makes prepare do it.
PResult PParticleBudgetBlock::initialize(PCluster* cluster)
{
    detachBindings();
    if (buildElementLayout() != PE_OK)
        return PE_OUT_OF_MEMORY;
    uint32_t start = 0;
    for (uint32_t i = 0; i < m_emitterInstancePortions.getCount(); ++i) {
        PEmitterInstancePortion& portion = m_emitterInstancePortions[i];
        portion.m_portionStart = start;
        portion.m_portionPopulation = 0;
        start += portion.m_portionSize;
        // A block that fails stays without a match, so its portion gets no job.
        PParticleProcessHeader::build(portion, cluster, m_particleElements);
    }
    // The old buffers hold another layout; the next prepare allocates for this one.
    m_buffers[0].release();
    m_buffers[1].release();
    m_totalCapacity = 0;
    m_state |= kLayoutBuilt | kAllocationPending;
    return PE_OK;
}

void PParticleBudgetBlock::setStateElementIndex()
{
    m_stateElementIndex =
        m_particleElements.findIndex(&getParticleElementType(PParticleElement::PositionVelocityLifetime));
}

// Allocates both buffers before touching the block, so a failure leaves the current pair in use.
// On success the previous pair passes to `old`, which the caller must hand in empty.
PResult PParticleBudgetBlock::replaceBuffers(uint32_t count, PParticleBuffer (&old)[2])
{
    PParticleBuffer fresh[2];
    for (PParticleBuffer& buffer : fresh) {
        if (buffer.allocate(m_particleElements, count) != PE_OK)
            return PE_OUT_OF_MEMORY;
    }
    for (uint32_t b = 0; b < 2; ++b) {
        swapBuffers(old[b], m_buffers[b]);
        swapBuffers(m_buffers[b], fresh[b]);
    }
    m_totalCapacity = count;
    // The element's index depends on the layout, which may just have changed.
    setStateElementIndex();
    return PE_OK;
}

// Makes the buffers fit the current members. A membership change takes precedence, as relayout
// also allocates; otherwise a pending allocation uses the sizes recorded in the portions. On
// failure the state bits stay set, so the next call tries again.
PResult PParticleBudgetBlock::prepare(PCluster* cluster)
{
    if (m_state & kMembershipChanged) {
        const PResult result = relayout(cluster);
        if (result != PE_OK)
            return result;
    } else if (m_state & kAllocationPending) {
        detachBindings();
        uint32_t total = 0;
        for (uint32_t i = 0; i < m_emitterInstancePortions.getCount(); ++i)
            total += m_emitterInstancePortions[i].m_portionSize;
        PParticleBuffer old[2];
        if (replaceBuffers(total, old) != PE_OK)
            return PE_OUT_OF_MEMORY;
    }
    m_state &= ~(kMembershipChanged | kAllocationPending);
    return PE_OK;
}

// Moves the particles into a new layout and new buffers after members have come or gone. Does
// nothing unless a layout exists and the membership has changed.
PResult PParticleBudgetBlock::relayout(PCluster* cluster)
{
    if ((m_state & (kLayoutBuilt | kMembershipChanged)) != (kLayoutBuilt | kMembershipChanged))
        return PE_OK;
    detachBindings();
    PParticleElementConfigs oldLayout;
    // Keeps the old offsets and stride for reading the old buffers, and allows the layout to be
    // put back on failure.
    swapLayouts(oldLayout, m_particleElements);
    PParticleBuffer old[2];
    const uint32_t oldCapacity = m_totalCapacity;
    uint32_t total = 0;
    // Sizes are read from the emitters again, so a changed system size takes effect here.
    for (uint32_t i = 0; i < m_emitterInstancePortions.getCount(); ++i)
        total += m_emitterInstancePortions[i].m_emitterInstance->getEmitter()->m_particleSystemSize;
    if (buildElementLayout() != PE_OK || replaceBuffers(total, old) != PE_OK) {
        swapLayouts(oldLayout, m_particleElements);
        return PE_OUT_OF_MEMORY;
    }

    const uint32_t oldStride = oldLayout.m_stride;
    const uint32_t newStride = m_particleElements.m_stride;
    uint32_t start = 0;
    for (uint32_t i = 0; i < m_emitterInstancePortions.getCount(); ++i) {
        PEmitterInstancePortion& portion = m_emitterInstancePortions[i];
        const uint32_t oldStart = portion.m_portionStart;
        const uint32_t oldSize = portion.m_portionSize;
        portion.m_portionStart = start;
        portion.m_portionSize = portion.m_emitterInstance->getEmitter()->m_particleSystemSize;
        start += portion.m_portionSize;
        // False for a portion added since the last layout, and for every portion when no buffers
        // were allocated before.
        const bool heldParticles = oldStart < oldCapacity && old[0].m_data;
        // A portion that shrinks keeps its first records. From size 100 to 60 with 80 live
        // particles, 60 records are copied and the population becomes 60.
        const uint32_t carried = heldParticles ? std::min(portion.m_portionSize, oldSize) : 0;
        // Both buffers are carried, each from its own predecessor, so the current index stays
        // valid.
        for (uint32_t b = 0; b < 2 && carried != 0; ++b) {
            for (uint32_t e = 0; e < m_particleElements.m_configs.getCount(); ++e) {
                const PParticleElementConfig& config = m_particleElements.m_configs[e];
                uint32_t oldOffset = 0;
                // An element that the old layout lacked has nothing to copy and keeps the zeros
                // from allocation.
                if (oldLayout.findOffset(config.m_type, oldOffset) != PE_OK)
                    continue;
                const uint8_t* from = old[b].m_data + size_t(oldStride) * oldStart + oldOffset;
                uint8_t* to = m_buffers[b].m_data + size_t(newStride) * portion.m_portionStart + config.m_offset;
                // Copied one record at a time because strides and offsets may differ between the
                // layouts.
                for (uint32_t r = 0; r < carried; ++r)
                    std::memcpy(to + size_t(newStride) * r, from + size_t(oldStride) * r, config.m_type->getSize());
            }
        }
        portion.m_portionPopulation = std::min(portion.m_portionPopulation, carried);
        // The header records stride and capacity, both of which may have changed, so it is rebuilt
        // even for a portion whose particles stayed in place.
        PParticleProcessHeader::build(portion, cluster, m_particleElements);
    }
    m_state &= ~kMembershipChanged;
    return PE_OK;
}

// True only when the buffers fit the present layout and members; a pending change of either kind
// makes it false.
bool PParticleBudgetBlock::isAllocated() const
{
    return (m_state & kLayoutBuilt) && !(m_state & (kMembershipChanged | kAllocationPending));
}

// Tells whether a portion's header still describes its emitter, state blocks and range. The order
// of the tests matters: the null check guards the reads, and the counts are compared before
// operationsMatch walks the arrays. Each process must also have a state object.
bool PParticleBudgetBlock::headerMatches(const PEmitterInstancePortion& portion) const
{
    PParticleProcessHeader* header = portion.m_processHeader;
    const PEmitterInstance& instance = *portion.m_emitterInstance;
    const PEmitter& emitter = *instance.getEmitter();
    const uint32_t updates = emitter.m_updates.getCount();
    const uint32_t emissions = emitter.m_emissions.getCount();
    return header && header->m_updateOperationCount == updates && header->m_emissionOperationCount == emissions &&
           header->m_updateState == instance.m_updateState && header->m_emissionState == instance.m_emissionState &&
           objectCount(instance.m_updateState) >= updates && objectCount(instance.m_emissionState) >= emissions &&
           header->m_stride == m_particleElements.m_stride && header->m_capacity == portion.m_portionSize &&
           operationsMatch(header->getUpdateOperations(), emitter.m_updates) &&
           operationsMatch(header->getEmissionOperations(), emitter.m_emissions);
}

// Copies a portion's live records to the other buffer, for a portion that is not simulated this
// time. Without it, the flip would show whatever that buffer held one update earlier.
void PParticleBudgetBlock::carryPortion(const PEmitterInstancePortion& portion, uint32_t readIndex)
{
    const uint8_t* from = m_buffers[readIndex].m_data;
    uint8_t* to = m_buffers[1 - readIndex].m_data;
    if (from && to && portion.m_portionPopulation != 0) {
        const size_t offset = size_t(m_particleElements.m_stride) * portion.m_portionStart;
        std::memcpy(to + offset, from + offset, size_t(m_particleElements.m_stride) * portion.m_portionPopulation);
    }
}

// Sets up and queues one portion's job. The job keeps pointers to the portion and the layout, so
// neither may move until finishJobs. On failure the portion is left with no job to wait for.
bool PParticleBudgetBlock::queueJob(PEmitterInstancePortion& portion, uint32_t seed, float timeStep)
{
    PPBBThreadPoolJob* job = PPBBThreadPoolJob::create();
    if (!job)
        return false;
    const uint32_t stride = m_particleElements.m_stride;
    const size_t offset = size_t(stride) * portion.m_portionStart;
    // dispatch has already flipped the index, so the current buffer is the one to write and the
    // other holds the last finished state.
    const uint32_t write = m_currentBufferIndex;
    job->m_source = m_buffers[1 - write].m_data + offset;
    job->m_context.m_layout = &m_particleElements;
    job->m_context.m_stride = stride;
    // Both buffers hold a template made from the same layout, so the first one's serves either
    // write buffer.
    job->m_context.m_templateParticle = m_buffers[0].m_templateParticle;
    job->m_context.m_particleData = m_buffers[write].m_data + offset;
    job->m_context.m_capacity = portion.m_portionSize;
    job->m_context.m_population = portion.m_portionPopulation;
    job->m_context.m_timeStep = timeStep;
    job->m_layout = &m_particleElements;
    job->m_portion = &portion;
    job->m_seed = seed;
    job->m_boundsMargin = portion.m_emitterInstance->getBoundsMargin();
    if (PPBBThreadPoolJob::getPool().addJob(job) != PE_OK) {
        PPBBThreadPoolJob::destroy(job);
        return false;
    }
    portion.m_job = job;
    return true;
}

// Starts one update and returns without waiting for its jobs. A null `instances` simulates all
// members; otherwise members not in the span are carried over, so an empty span carries everyone.
// A block without a layout answers PE_OK and does nothing.
PResult PParticleBudgetBlock::dispatch(PCluster* cluster, float timeStep,
                                       const std::span<PEmitterInstance* const>* instances)
{
    if (!(m_state & kLayoutBuilt))
        return PE_OK;
    // A block updated again before it was finished would give its portions a second job.
    if (m_state & kUpdateInFlight)
        finishUpdate();
    if (m_state & (kMembershipChanged | kAllocationPending)) {
        const PResult result = prepare(cluster);
        if (result != PE_OK)
            return result;
    }
    // A NaN, infinite, negative or zero step becomes 0, so the jobs still run but with no time
    // passing.
    if (!(std::isfinite(timeStep) && timeStep > 0.0f))
        timeStep = 0.0f;

    const uint32_t read = m_currentBufferIndex;
    m_currentBufferIndex = 1 - read;
    const uint32_t count = m_emitterInstancePortions.getCount();
    // Runs for every member, including those that will only be carried over, and before the first
    // job is queued.
    for (uint32_t i = 0; i < count; ++i)
        m_emitterInstancePortions[i].m_emitterInstance->prepareUpdate(timeStep);
    m_state |= kUpdateInFlight;

    for (uint32_t i = 0; i < count; ++i) {
        PEmitterInstancePortion& portion = m_emitterInstancePortions[i];
        // Taken before the tests below, so a portion that is skipped uses up a seed too.
        const uint32_t seed = PPBBThreadPoolJob::takeSeed();
        if (instances && !contains(*instances, portion.m_emitterInstance)) {
            carryPortion(portion, read);
            continue;
        }
        // A process list or state block may have changed since the header was built, so a stale
        // one is rebuilt on demand. If it still does not match, the portion's particles are
        // carried over instead.
        if (!headerMatches(portion))
            PParticleProcessHeader::build(portion, cluster, m_particleElements);
        if (!headerMatches(portion)) {
            carryPortion(portion, read);
            continue;
        }
        if (!queueJob(portion, seed, timeStep)) {
            // The portions left over keep their particles, so that the block can stand finished
            // and a retry starts from whole buffers.
            for (uint32_t rest = i; rest < count; ++rest)
                carryPortion(m_emitterInstancePortions[rest], read);
            // Waits for the jobs queued before the failure and binds the members, so that no job
            // outlives the failed call.
            finishUpdate();
            return PE_OUT_OF_MEMORY;
        }
    }
    return PE_OK;
}

PResult PParticleBudgetBlock::update(PCluster* cluster, float timeStep) { return dispatch(cluster, timeStep, nullptr); }

PResult PParticleBudgetBlock::updateInstances(PCluster* cluster, float timeStep,
                                              std::span<PEmitterInstance* const> instances)
{
    return dispatch(cluster, timeStep, &instances);
}

// Points each member at its range of the current buffer. Must run after the jobs are done, since
// it copies the population. The capacity is bound by address, so a member refers to the block's
// own field.
void PParticleBudgetBlock::bindMembers()
{
    if (!isAllocated())
        return;
    const PParticleBuffer& current = m_buffers[m_currentBufferIndex];
    const uint32_t stride = m_particleElements.m_stride;
    for (uint32_t i = 0; i < m_emitterInstancePortions.getCount(); ++i) {
        const PEmitterInstancePortion& portion = m_emitterInstancePortions[i];
        PEmitterInstance& member = *portion.m_emitterInstance;
        member.m_particleData = current.m_data ? current.m_data + size_t(stride) * portion.m_portionStart : nullptr;
        member.m_particleStride = stride;
        member.m_elementConfigs = &m_particleElements;
        member.m_particleCount = portion.m_portionPopulation;
        member.m_particleCapacity = &m_totalCapacity;
    }
}

void PParticleBudgetBlock::finishUpdate()
{
    finishJobs();
    bindMembers();
}

// Simulates and finishes one step after another, since each step reads what the last one wrote.
// The last step is shortened to fit: a total of 1.0 with step 0.375 runs 0.375, 0.375 and 0.25. A
// total of zero or less, or NaN, runs nothing.
PResult PParticleBudgetBlock::simulateSteps(PCluster* cluster, float totalTime, float step,
                                            const std::span<PEmitterInstance* const>* instances)
{
    if (!(std::isfinite(step) && step > 0.0f))
        return PE_INVALID_ARGUMENT;
    for (float remaining = totalTime; remaining > 0.0f; remaining -= step) {
        const PResult result = dispatch(cluster, std::min(remaining, step), instances);
        if (result != PE_OK)
            return result;
        finishUpdate();
    }
    return PE_OK;
}

PResult PParticleBudgetBlock::simulate(PCluster* cluster, float totalTime, float step)
{
    return simulateSteps(cluster, totalTime, step, nullptr);
}

PResult PParticleBudgetBlock::simulateInstances(PCluster* cluster, float totalTime,
                                                std::span<PEmitterInstance* const> instances, float step)
{
    return simulateSteps(cluster, totalTime, step, &instances);
}

// Zeroes both buffers, so the next update reads cleared records whichever buffer is current. Jobs
// must end first, as they read one and write the other.
void PParticleBudgetBlock::clearParticles()
{
    finishJobs();
    for (PParticleBuffer& buffer : m_buffers) {
        if (buffer.m_data)
            std::memset(buffer.m_data, 0, size_t(m_particleElements.m_stride) * m_totalCapacity);
    }
}

// Returns the block to its empty state. Members are detached while the portions still list them,
// then lose their link to the block, and only then is the storage freed. With the state at 0,
// dispatch does nothing until initialize runs again.
void PParticleBudgetBlock::release()
{
    detachBindings();
    for (uint32_t i = 0; i < m_emitterInstancePortions.getCount(); ++i)
        m_emitterInstancePortions[i].m_emitterInstance->m_budgetBlock = nullptr;
    m_emitterInstancePortions.destroy();
    m_particleElements.m_configs.destroy();
    m_particleElements.computeLayout();
    m_buffers[0].release();
    m_buffers[1].release();
    m_totalCapacity = 0;
    m_state = 0;
}

// Records are copied as raw bytes, so the strides must be equal; the snapshot may hold more data
// than needed. Ten records of stride 32 need at least 320 bytes.
bool PParticleBudgetBlock::canRestore(const PParticleBudgetBlockSnapshot& snapshot, uint32_t records) const
{
    return snapshot.m_stride == m_particleElements.m_stride &&
           snapshot.m_particleData.size() >= size_t(records) * m_particleElements.m_stride;
}

// Puts back all portions from a snapshot with one population per portion, in portion order.
// Everything is checked before the first write, so a refused snapshot leaves the particles and
// bindings as they were.
PResult PParticleBudgetBlock::restoreParticles(const PParticleBudgetBlockSnapshot& snapshot)
{
    const uint32_t count = m_emitterInstancePortions.getCount();
    if (snapshot.m_populations.size() != count || !canRestore(snapshot, m_totalCapacity))
        return PE_INVALID_ARGUMENT;
    for (uint32_t i = 0; i < count; ++i) {
        if (snapshot.m_populations[i] > m_emitterInstancePortions[i].m_portionSize)
            return PE_INVALID_ARGUMENT;
    }
    if (!isAllocated())
        return PE_NOT_INITIALISED;
    detachBindings();
    // Only the current buffer is filled: the next dispatch flips the index and reads from this
    // one.
    uint8_t* data = m_buffers[m_currentBufferIndex].m_data;
    if (data)
        std::memcpy(data, snapshot.m_particleData.data(), size_t(m_particleElements.m_stride) * m_totalCapacity);
    for (uint32_t i = 0; i < count; ++i)
        m_emitterInstancePortions[i].m_portionPopulation = snapshot.m_populations[i];
    bindMembers();
    return PE_OK;
}

// Restores one member from a snapshot that holds a single population, with its records at the
// start of the data. They land at the portion's own start, so the member may sit elsewhere in the
// block than when the snapshot was taken.
PResult PParticleBudgetBlock::restoreInstanceParticles(const PParticleBudgetBlockSnapshot& snapshot,
                                                       PEmitterInstance& instance)
{
    if (snapshot.m_populations.size() != 1)
        return PE_INVALID_ARGUMENT;
    const int32_t index = findPortion(instance);
    if (index < 0)
        return PE_NOT_FOUND;
    PEmitterInstancePortion& portion = m_emitterInstancePortions[uint32_t(index)];
    const uint32_t population = snapshot.m_populations[0];
    if (population > portion.m_portionSize || !canRestore(snapshot, population))
        return PE_INVALID_ARGUMENT;
    if (!isAllocated())
        return PE_NOT_INITIALISED;
    detachBindings();
    const uint32_t stride = m_particleElements.m_stride;
    if (population != 0)
        std::memcpy(m_buffers[m_currentBufferIndex].m_data + size_t(stride) * portion.m_portionStart,
                    snapshot.m_particleData.data(), size_t(stride) * population);
    portion.m_portionPopulation = population;
    // detachBindings cleared every member, so all are bound again, not just the restored one.
    bindMembers();
    return PE_OK;
}

} // namespace Plinth::PParticle
