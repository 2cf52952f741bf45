#pragma once
// The job that advances one portion of a budget block by one update on a worker thread: it copies
// the portion's live particles from the buffer being read to the buffer being written, emits the
// particles owed, steps the update processes in sub-steps of at most 0.05 s with dead particles
// removed after each, and publishes the population, the binding and the bounds. It allocates
// nothing and takes no lock; it touches only its portion, its instance and its own seed copy.
//
// Process-wide, used from the owner's thread only: the free list the job records come from, the
// pool they run on (the global one unless a test installs another) and the module's own seed
// counter (1 at start, 101 per portion and update; particles never draw from the match's counter).
#include <cstdint>

#include "engine/core/memory/PFreelist.h"
#include "engine/core/threads/PThreadPoolJob.h"
#include "engine/particles/types/PParticleContexts.h"

namespace Plinth {
class PThreadPool;
}

namespace Plinth::PParticle {

class PEmitterInstancePortion;
class PParticleElementConfigs;

// The sub-step of the update processes, in seconds.
constexpr float kParticleSubStep = 0.05f;
// The seed counter's advance per portion and update.
constexpr uint32_t kParticleSeedStep = 101;

// Compacts the context's live records (remaining lifetime, the float at stateOffset + 32, above
// 0) to its first records: the last live ones fill the holes, so order is not kept.
void removeDeadParticles(PParticleSimulationContext& context, uint32_t stateOffset);

class alignas(16) PPBBThreadPoolJob final : public PFreelistAllocatedThreadPoolJob {
public:
    static constexpr const char* kPoolName = "PPBBThreadPoolJob";
    static constexpr int32_t kJobsPerBlock = 128;

    PPBBThreadPoolJob() : PFreelistAllocatedThreadPoolJob(kPoolName) {}

    void execute(void* scratch, uint32_t scratchSize, uint32_t workerIndex) override;

    // A record from the free list (grown by one block when empty); null when it cannot grow.
    static PPBBThreadPoolJob* create();
    // Back to the free list.
    static void destroy(PPBBThreadPoolJob* job);
    static PFreelistTyped<PPBBThreadPoolJob>& getFreelist();

    static PThreadPool& getPool();
    // Null returns the jobs to the global pool.
    static void setPool(PThreadPool* pool);

    static uint32_t getSeedCounter();
    static void setSeedCounter(uint32_t value);
    // Advances the counter by one portion's step and answers the value before.
    static uint32_t takeSeed();

    // The module's start: the counter back to 1. Its stop frees the free list's blocks; no job
    // may be in use then.
    static void initializeJobs();
    static void terminateJobs();

    // The portion's first record in the buffer being read.
    const uint8_t* m_source = nullptr;
    PParticleSimulationContext m_context;
    const PParticleElementConfigs* m_layout = nullptr;
    PEmitterInstancePortion* m_portion = nullptr;
    uint32_t m_seed = 0;
    float m_boundsMargin = 0.0f;
};

} // namespace Plinth::PParticle
