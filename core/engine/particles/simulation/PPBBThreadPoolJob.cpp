/*
 * Turns the records of one portion from the buffer being read into those of the buffer being
 * written, then hands the result to the instance and the portion. In execute the data goes through
 * one context: survivors are copied in, new records are appended behind them, and each update
 * sub-step is followed by a compaction where the emitter gives lifetimes. The pool pointer and the
 * seed counter are plain globals without a lock, so a job draws from its own m_seed and leaves
 * them alone. The static functions manage the job records and must stay on one thread.
 */
#include "engine/particles/simulation/PPBBThreadPoolJob.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/threads/PThreadPool.h"
#include "engine/particles/model/PEmitter.h"
#include "engine/particles/model/PEmitterInstance.h"
#include "engine/particles/model/PParticleBudgetBlock.h"
#include "engine/particles/model/PParticleProcessHeader.h"
#include "engine/particles/model/PStateObjects.h"
#include "engine/particles/types/PParticleElementType.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"

namespace Plinth::PParticle {

namespace {

PThreadPool* g_pool = nullptr;
uint32_t g_seedCounter = 1;

// The remaining lifetime's place in the "PositionVelocityLifetime" element.
constexpr uint32_t kRemainingLifetimeOffset = 32;

// The float is copied out because a record is raw bytes and need not be aligned for a float.
// Exactly 0 counts as dead, and so does NaN, since the comparison is then false.
bool isAlive(const uint8_t* record, uint32_t stateOffset)
{
    float remaining;
    std::memcpy(&remaining, record + stateOffset + kRemainingLifetimeOffset, sizeof remaining);
    return remaining > 0.0f;
}

// Only an emitter that gives its particles a lifetime has them die: the others keep all theirs,
// even in a block whose layout holds the element for another member.
bool emitterHasLifetimes(const PEmitter& emitter)
{
    const PParticleElementType* state = &getParticleElementType(PParticleElement::PositionVelocityLifetime);
    // Element types are compared by address, so the emitter's list must hold pointers to the same
    // shared entries that getParticleElementType answers.
    for (uint32_t i = 0; i < emitter.m_elements.getCount(); ++i) {
        if (emitter.m_elements[i] == state)
            return true;
    }
    return false;
}

} // namespace

void removeDeadParticles(PParticleSimulationContext& context, uint32_t stateOffset)
{
    uint8_t* const data = context.m_particleData;
    const uint32_t stride = context.m_stride;
    // Records below front are live; those from back on are dead or already moved. With live (L)
    // and dead (D) records L D L D L, record 4 is copied into hole 1, record 2 stays, and the
    // search from hole 3 finds nothing more: the population becomes 3.
    uint32_t front = 0;
    uint32_t back = context.m_population;
    while (front < back) {
        if (isAlive(data + size_t(stride) * front, stateOffset)) {
            ++front;
            continue;
        }
        do
            --back;
        while (back > front && !isAlive(data + size_t(stride) * back, stateOffset));
        if (back == front)
            break;
        std::memcpy(data + size_t(stride) * front, data + size_t(stride) * back, stride);
        ++front;
    }
    context.m_population = front;
}

void PPBBThreadPoolJob::execute(void*, uint32_t, uint32_t)
{
    PEmitterInstancePortion& portion = *m_portion;
    PEmitterInstance& instance = *portion.m_emitterInstance;
    PParticleProcessHeader& header = *portion.m_processHeader;
    PParticleSimulationContext& context = m_context;
    const uint32_t stride = context.m_stride;
    const float timeStep = context.m_timeStep;

    // An empty portion skips the copy because memcpy must not be given a null pointer, even for
    // zero bytes.
    if (context.m_population != 0)
        std::memcpy(context.m_particleData, m_source, size_t(context.m_population) * stride);

    // Particles that find no room are lost; only the fraction is kept.
    const float owed = float(instance.m_emissionRate) * timeStep + instance.m_emissionAccumulator;
    // At 50 particles a second, a step of 0.05 and 0.25 carried over, 2.75 are owed: 2 are emitted
    // now and 0.75 waits for the next update.
    const float whole = std::trunc(owed);
    instance.m_emissionAccumulator = owed - whole;
    const uint32_t room = context.m_capacity > context.m_population ? context.m_capacity - context.m_population : 0;
    // The limits are tested as floats before the cast, since converting a negative or too large
    // float to uint32_t is undefined.
    uint32_t count = whole <= 0.0f ? 0 : whole >= float(room) ? room : uint32_t(whole);
    if (count != 0) {
        for (uint32_t i = 0; i < count; ++i)
            std::memcpy(context.m_particleData + size_t(stride) * (context.m_population + i), context.m_templateParticle,
                        stride);
        // The template was copied first, so elements that no operation writes still hold defined
        // values. The operations share m_seed, so their order decides which random values each one
        // gets.
        const PParticleProcessEmissionOperation* emissions = header.getEmissionOperations();
        for (uint32_t i = 0; i < header.m_emissionOperationCount; ++i) {
            const uint32_t made = emissions[i].m_type->emit(context, count, &m_seed,
                                                            instance.m_emissionState->getObjectAsBase(i),
                                                            emissions[i].m_offsets[0]);
            // An operation that makes fewer particles lowers the count for those after it. If 5
            // are asked for and 3 made, the next is asked for 3 and the population grows by 3 at
            // most.
            count = std::min(count, made);
        }
        context.m_population += count;
    }

    const bool moves = timeStep > 0.0f && header.m_updateOperationCount != 0;
    const bool dies = emitterHasLifetimes(*instance.getEmitter());
    const PParticleProcessUpdateOperation* updates = header.getUpdateOperations();
    // A step of 0.12 runs as 0.05, 0.05 and about 0.02. Particles emitted above go through all of
    // these too, and a time step of 0 runs none, so nothing is removed then.
    for (float remaining = timeStep; remaining > 0.0f;) {
        const float step = std::min(remaining, kParticleSubStep);
        remaining -= step;
        context.m_timeStep = step;
        for (uint32_t i = 0; i < header.m_updateOperationCount; ++i)
            updates[i].m_type->update(context, instance.m_updateState->getObjectAsBase(i), updates[i].m_offsets);
        if (dies)
            removeDeadParticles(context, header.m_offsetToParticleState);
    }

    // These are plain writes, so another thread may read them only after it has waited for the
    // job.
    instance.m_particleData = context.m_particleData;
    instance.m_particleStride = stride;
    instance.m_elementConfigs = m_layout;
    instance.m_particleCount = context.m_population;
    portion.m_portionPopulation = context.m_population;
    if (moves && instance.m_meshInstanceBounds) {
        // The margin widens both sides. With a minimum of 1, a maximum of 3 and a margin of 0.5,
        // the origin is 0.5 and the extent 3.
        const Vectormath::Scalar::Aos::Vector3 margin(m_boundsMargin);
        const Vectormath::Scalar::Aos::Vector3 low = context.m_boundsMin - margin;
        instance.m_meshInstanceBounds->setFromOriginAndExtent(low, context.m_boundsMax + margin - low);
    }
}

PFreelistTyped<PPBBThreadPoolJob>& PPBBThreadPoolJob::getFreelist()
{
    static PFreelistTyped<PPBBThreadPoolJob> freelist(kJobsPerBlock, kPoolName);
    return freelist;
}

PPBBThreadPoolJob* PPBBThreadPoolJob::create()
{
    void* element = getFreelist().allocate();
    return element ? new (element) PPBBThreadPoolJob() : nullptr;
}

void PPBBThreadPoolJob::destroy(PPBBThreadPoolJob* job)
{
    // The destructor is called by hand because the record's memory goes back to the list instead
    // of being deleted.
    job->~PPBBThreadPoolJob();
    getFreelist().release(job);
}

PThreadPool& PPBBThreadPoolJob::getPool() { return g_pool ? *g_pool : PThreadPool::getGlobalThreadPool(); }

void PPBBThreadPoolJob::setPool(PThreadPool* pool) { g_pool = pool; }

uint32_t PPBBThreadPoolJob::getSeedCounter() { return g_seedCounter; }

void PPBBThreadPoolJob::setSeedCounter(uint32_t value) { g_seedCounter = value; }

uint32_t PPBBThreadPoolJob::takeSeed()
{
    // From 1 this answers 1 and leaves 102. The unsigned counter wraps around on overflow, which
    // is well defined.
    const uint32_t seed = g_seedCounter;
    g_seedCounter += kParticleSeedStep;
    return seed;
}

void PPBBThreadPoolJob::initializeJobs()
{
    // The first call constructs the static list, so it exists before any job is created.
    getFreelist();
    g_seedCounter = 1;
}

void PPBBThreadPoolJob::terminateJobs() { getFreelist().releaseAllBlocks(); }

} // namespace Plinth::PParticle
