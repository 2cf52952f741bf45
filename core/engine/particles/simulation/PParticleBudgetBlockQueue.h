#pragma once
// Keeps one frame's budget blocks in flight in two groups over a ring of slots the caller
// provides: the blocks added since the last flush (pending: their jobs queued, the pool not yet
// told to start them) and the group before (in flight). Adding waits for the in-flight group only
// once the pending group fills half the ring, so the main thread rarely waits; finish waits for
// everything and is called once per frame after the last add.
#include <cstdint>
#include <span>

#include "engine/core/diagnostics/PResult.h"

namespace Plinth {
class PCluster;
}

namespace Plinth::PParticle {

class PEmitterInstance;
class PParticleBudgetBlock;

class PParticleBudgetBlockQueue {
public:
    // A failed update is retried after this many flushes at most: by then nothing is queued on
    // the pool, so another refusal would never end.
    static constexpr uint32_t kMaxRetries = 2;

    PParticleBudgetBlockQueue(PParticleBudgetBlock** slots, uint32_t capacity) : m_slots(slots), m_capacity(capacity)
    {
    }

    // Updates the block and keeps it pending. An update that fails is retried after a flush;
    // its error once the retries are spent (the block is then not kept), PE_INVALID_ARGUMENT
    // for a ring without slots.
    PResult add(PCluster* cluster, PParticleBudgetBlock& block, float timeStep);
    PResult addInstances(PCluster* cluster, PParticleBudgetBlock& block, float timeStep,
                         std::span<PEmitterInstance* const> instances);
    // Finishes the in-flight group, then starts the pending group's jobs and makes it the
    // in-flight group.
    void flush();
    // Two flushes: every block added has been finished.
    void finish();

    uint32_t getInFlightStart() const { return m_inFlightStart; }
    uint32_t getInFlightCount() const { return m_inFlightCount; }
    uint32_t getPendingStart() const { return m_pendingStart; }
    uint32_t getPendingCount() const { return m_pendingCount; }

private:
    PResult keep(PCluster* cluster, PParticleBudgetBlock& block, float timeStep,
                 const std::span<PEmitterInstance* const>* instances);

    PParticleBudgetBlock** m_slots;
    uint32_t m_capacity;
    uint32_t m_inFlightStart = 0;
    uint32_t m_inFlightCount = 0;
    uint32_t m_pendingStart = 0;
    uint32_t m_pendingCount = 0;
};

} // namespace Plinth::PParticle
