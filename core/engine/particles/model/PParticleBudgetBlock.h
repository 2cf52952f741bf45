#pragma once
// The particles of many emitter instances in two buffers of fixed-stride records (one read, one
// written per update), cut into one portion per instance, back to back in joining order. The
// record layout is the union of the elements of every member's emitter.
#include <cstdint>
#include <span>

#include "engine/core/containers/PArray.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/particles/model/PParticleElementConfigs.h"

namespace Plinth {
class PCluster;
class PInstanceList;
} // namespace Plinth

namespace Plinth::PParticle {

class PEmitterInstance;
class PParticleProcessHeader;
class PPBBThreadPoolJob;

class PEmitterInstancePortion : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PEmitterInstancePortion);
    static void reflectRegister();

    static constexpr uint32_t kNotLaidOut = 0xFFFFFFFFu;

    PEmitterInstancePortion() = default;
    // Copies the four reflected fields: the copy has no process block and no job.
    PEmitterInstancePortion(const PEmitterInstancePortion& other);
    PEmitterInstancePortion& operator=(const PEmitterInstancePortion& other);
    // Frees the process block when the portion owns it.
    ~PEmitterInstancePortion();

    PEmitterInstance* m_emitterInstance = nullptr;
    uint32_t m_portionStart = 0;
    uint32_t m_portionSize = 0;
    // The live particles fill the portion's first records without gaps.
    uint32_t m_portionPopulation = 0;
    PParticleProcessHeader* m_processHeader = nullptr;
    bool m_ownsProcessHeader = false;
    // The job of the update in flight.
    PPBBThreadPoolJob* m_job = nullptr;
};

// A data block of the block's records and the template record every new particle starts as.
struct PParticleBuffer {
    PParticleBuffer() = default;
    PParticleBuffer(const PParticleBuffer&) = delete;
    PParticleBuffer& operator=(const PParticleBuffer&) = delete;
    ~PParticleBuffer() { release(); }
    // Frees the template, then the data.
    void release();
    // Both blocks for `count` records of the layout, 16-byte aligned, the data zeroed and the
    // template holding every element's default; PE_OUT_OF_MEMORY leaves the buffer empty.
    PResult allocate(const PParticleElementConfigs& layout, uint32_t count);

    uint8_t* m_data = nullptr;
    uint8_t* m_templateParticle = nullptr;
};

// Particles saved to be restored later: records in the block's layout, and one population per
// portion restored (in portion order).
struct PParticleBudgetBlockSnapshot {
    std::span<const uint8_t> m_particleData;
    uint32_t m_stride = 0;
    std::span<const uint32_t> m_populations;
};

// Each frame the owner calls update (jobs queued on the worker pool, one per portion), the pool
// runs them, and finishUpdate waits for them and binds every member to the buffer just written.
// Membership and layout changes, restores and release first wait for jobs still in flight, so
// no portion ever has two jobs and no job outlives the records it writes. A block whose buffers
// could not be allocated keeps its pending bits and neither simulates nor binds its members
// until a later prepare succeeds.
class PParticleBudgetBlock : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PParticleBudgetBlock);
    static void reflectRegister();
    // After loading: every portion's process block refreshed for this run's addresses.
    static PResult reflectFixupInstance(PInstanceList& instanceList);

    // m_state bits.
    static constexpr uint32_t kLayoutBuilt = 0x1;
    static constexpr uint32_t kUpdateInFlight = 0x2;
    static constexpr uint32_t kMembershipChanged = 0x4;
    static constexpr uint32_t kAllocationPending = 0x8;

    PParticleBudgetBlock() = default;
    PParticleBudgetBlock(const PParticleBudgetBlock&) = delete;
    PParticleBudgetBlock& operator=(const PParticleBudgetBlock&) = delete;
    // Releases the block.
    ~PParticleBudgetBlock();

    // Joins the instance as a new last portion, not laid out yet: PE_OK at once when it already
    // has one here, PE_INVALID_ARGUMENT when it belongs to another block, PE_OUT_OF_MEMORY.
    PResult addEmitterInstance(PEmitterInstance& instance);
    // Drops the instance's portion: PE_NOT_FOUND when it has none here.
    PResult removeEmitterInstance(PEmitterInstance& instance);
    // Rebuilds m_particleElements as the union of the members' element lists, first portion's
    // order first, laid out; PE_OUT_OF_MEMORY leaves it empty.
    PResult buildElementLayout();
    // The portion of the instance, or -1.
    int32_t findPortion(const PEmitterInstance& instance) const;

    // Lays out the portions present (population 0) with their process blocks; the buffers come
    // with the next prepare. PE_OUT_OF_MEMORY when the layout cannot be built.
    PResult initialize(PCluster* cluster);
    // Re-lays the block out when membership changed, else allocates the buffers when they are
    // pending; PE_OUT_OF_MEMORY keeps the pending bits.
    PResult prepare(PCluster* cluster);
    // With the layout built and membership changed: a new layout and buffers for the members,
    // the surviving particles carried over element by element (new elements zero), populations
    // cut to the new sizes. PE_OUT_OF_MEMORY leaves the block as it was.
    PResult relayout(PCluster* cluster);
    // Queues one job per portion to advance it by timeStep seconds (a step that is not a finite
    // number of 0 or more counts as 0). Nothing happens on a block never initialised. Returns
    // prepare's error, or PE_OUT_OF_MEMORY when a job cannot be had or queued: the jobs already
    // queued are then finished and the block stands finished.
    PResult update(PCluster* cluster, float timeStep);
    // As update, but only the listed instances' portions get a job; the others' particles are
    // carried to the buffer being written unchanged.
    PResult updateInstances(PCluster* cluster, float timeStep, std::span<PEmitterInstance* const> instances);
    // Waits for the jobs, returns them to the free list and binds every member to the current
    // buffer.
    void finishUpdate();
    // update (or updateInstances) and finishUpdate in steps of `step` until totalTime is spent;
    // the first error stops it, and a step that is not a finite number above 0 is
    // PE_INVALID_ARGUMENT.
    PResult simulate(PCluster* cluster, float totalTime, float step);
    PResult simulateInstances(PCluster* cluster, float totalTime, std::span<PEmitterInstance* const> instances,
                              float step);
    // Zeroes both buffers' records; populations stay.
    void clearParticles();
    // Detaches every member and frees the portions, the layout and the buffers: state 0.
    void release();
    // Copies the snapshot into the current buffer, capacity times stride bytes, and sets every
    // population. PE_INVALID_ARGUMENT when the populations are not one per portion, a population
    // exceeds its portion, the stride differs or the data are short; PE_NOT_INITIALISED without
    // buffers.
    PResult restoreParticles(const PParticleBudgetBlockSnapshot& snapshot);
    // One portion from the snapshot's first records, its one population: as restoreParticles,
    // and PE_NOT_FOUND when the instance has no portion here.
    PResult restoreInstanceParticles(const PParticleBudgetBlockSnapshot& snapshot, PEmitterInstance& instance);

    PArray<PEmitterInstancePortion> m_emitterInstancePortions;
    PParticleElementConfigs m_particleElements;
    uint32_t m_totalCapacity = 0;
    int32_t m_stateElementIndex = 0;
    PParticleBuffer m_buffers[2];
    uint32_t m_currentBufferIndex = 0;
    uint32_t m_state = 0;

private:
    PResult dispatch(PCluster* cluster, float timeStep, const std::span<PEmitterInstance* const>* instances);
    // Queues the portion's job; false when no record can be had or the pool refuses it.
    bool queueJob(PEmitterInstancePortion& portion, uint32_t seed, float timeStep);
    // The portion's records go unchanged from the buffer being read to the one being written.
    void carryPortion(const PEmitterInstancePortion& portion, uint32_t readIndex);
    // Whether the portion's process block was built for its emitter, its state and this layout.
    bool headerMatches(const PEmitterInstancePortion& portion) const;
    // Waits for every queued job and returns it to the free list.
    void finishJobs();
    // The buffers exist for every portion as laid out.
    bool isAllocated() const;
    void bindMembers();
    // Finishes jobs in flight, waits until no member is drawn and clears every member's binding.
    void detachBindings();
    // Both buffers replaced for the layout and `count` records; the old ones go in `old`.
    PResult replaceBuffers(uint32_t count, PParticleBuffer (&old)[2]);
    void setStateElementIndex();
    // The snapshot's records are in this layout and hold at least `records`.
    bool canRestore(const PParticleBudgetBlockSnapshot& snapshot, uint32_t records) const;
    PResult simulateSteps(PCluster* cluster, float totalTime, float step,
                          const std::span<PEmitterInstance* const>* instances);
};

} // namespace Plinth::PParticle
