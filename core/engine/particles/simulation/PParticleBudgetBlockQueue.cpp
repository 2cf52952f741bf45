/*
 * Passes budget blocks through a ring in which the in-flight group is followed directly by the
 * pending one. Both add functions go through keep, which updates a block and stores it behind the
 * pending ones only on success. A flush finishes the older group, starts the younger and moves the
 * indices on, modulo the capacity.
 */
#include "engine/particles/simulation/PParticleBudgetBlockQueue.h"

#include "engine/core/threads/PThreadPool.h"
#include "engine/particles/model/PParticleBudgetBlock.h"
#include "engine/particles/simulation/PPBBThreadPoolJob.h"

namespace Plinth::PParticle {

PResult PParticleBudgetBlockQueue::keep(PCluster* cluster, PParticleBudgetBlock& block, float timeStep,
                                        const std::span<PEmitterInstance* const>* instances)
{
    if (m_capacity == 0)
        return PE_INVALID_ARGUMENT;
    // With 8 slots the fifth add finds 4 pending and flushes, so neither group grows beyond 4.
    if (m_pendingCount >= m_capacity / 2)
        flush();
    auto updateBlock = [&] {
        return instances ? block.updateInstances(cluster, timeStep, *instances) : block.update(cluster, timeStep);
    };
    PResult result = updateBlock();
    for (uint32_t retry = 0; result != PE_OK && retry < kMaxRetries; ++retry) {
        flush();
        result = updateBlock();
    }
    if (result != PE_OK)
        return result;
    m_slots[(m_pendingStart + m_pendingCount) % m_capacity] = &block;
    ++m_pendingCount;
    return PE_OK;
}

PResult PParticleBudgetBlockQueue::add(PCluster* cluster, PParticleBudgetBlock& block, float timeStep)
{
    return keep(cluster, block, timeStep, nullptr);
}

PResult PParticleBudgetBlockQueue::addInstances(PCluster* cluster, PParticleBudgetBlock& block, float timeStep,
                                                std::span<PEmitterInstance* const> instances)
{
    return keep(cluster, block, timeStep, &instances);
}

void PParticleBudgetBlockQueue::flush()
{
    // A group of 3 starting at slot 6 of 8 covers slots 6, 7 and 0, and the start then moves to 1.
    for (uint32_t i = 0; i < m_inFlightCount; ++i) {
        PParticleBudgetBlock*& slot = m_slots[(m_inFlightStart + i) % m_capacity];
        slot->finishUpdate();
        slot = nullptr;
    }
    if (m_capacity != 0)
        m_inFlightStart = (m_inFlightStart + m_inFlightCount) % m_capacity;
    m_inFlightCount = 0;
    if (m_pendingCount == 0)
        return;
    PPBBThreadPoolJob::getPool().flush();
    m_inFlightStart = m_pendingStart;
    m_inFlightCount = m_pendingCount;
    m_pendingStart = (m_pendingStart + m_pendingCount) % m_capacity;
    m_pendingCount = 0;
}

void PParticleBudgetBlockQueue::finish()
{
    // The first flush starts the pending jobs; only the second waits for them.
    flush();
    flush();
}

} // namespace Plinth::PParticle
