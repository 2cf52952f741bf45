/*
 * Runs instances through a ring holding two adjacent ranges, one in flight and one pending behind
 * it. push submits a job and adds its instance to the pending range; cycle waits for the in-flight
 * range, starts the pending one in its place and clears the finished entries. The storage and the
 * pool are borrowed, so both must outlive the queue.
 */
#include "engine/animation/PAnimationNetworkInstanceQueue.h"

#include "engine/animation/PAnimationNetworkInstance.h"
#include "engine/core/threads/PThreadPool.h"

namespace Plinth::PAnimation {

PAnimationNetworkInstanceQueue::PAnimationNetworkInstanceQueue(PAnimationNetworkInstance** storage, uint32_t capacity)
    : PAnimationNetworkInstanceQueue(storage, capacity, PThreadPool::getGlobalThreadPool())
{
}

PAnimationNetworkInstanceQueue::PAnimationNetworkInstanceQueue(PAnimationNetworkInstance** storage, uint32_t capacity,
                                                               PThreadPool& pool)
    : m_storage(storage), m_capacity(capacity), m_pool(pool)
{
}

PResult PAnimationNetworkInstanceQueue::push(PAnimationNetworkInstance* instance)
{
    if (!m_capacity)
        return PE_OUT_OF_MEMORY;
    // With a capacity of 8, the fifth push finds 4 pending and cycles first, so those 4 and up to
    // 4 new ones share the ring without overlap.
    if (m_pendingCount >= m_capacity / 2)
        cycle();
    for (;;) {
        const PResult result = instance->submitJob(m_pool);
        if (result == PE_OK)
            break;
        // A cycle gives back job records and batch room only when some job is queued.
        if (result != PE_OUT_OF_MEMORY || (m_pendingCount == 0 && m_inFlightCount == 0))
            return PE_OUT_OF_MEMORY;
        // One cycle puts the pending jobs in flight and the next waits for them, so after two
        // cycles at most both counts are 0 and a further shortage ends the loop.
        cycle();
    }
    m_storage[(m_pendingStart + m_pendingCount) % m_capacity] = instance;
    ++m_pendingCount;
    return PE_OK;
}

void PAnimationNetworkInstanceQueue::cycle()
{
    // Every running job ends before the pending half starts; their job records and preprocess
    // blocks are given back once it has started, while the workers run it.
    for (uint32_t i = 0; i < m_inFlightCount; ++i) {
        const PAnimationNetworkInstance* item = m_storage[(m_inFlightStart + i) % m_capacity];
        if (item->m_job)
            item->m_jobPool->waitForJob(item->m_job);
    }
    const uint32_t doneStart = m_inFlightStart;
    const uint32_t doneCount = m_inFlightCount;
    // finish may run on a queue of capacity 0, where the modulo would divide by zero.
    if (m_capacity)
        m_inFlightStart = (m_inFlightStart + m_inFlightCount) % m_capacity;
    m_inFlightCount = 0;
    if (m_pendingCount) {
        m_pool.flush();
        m_inFlightStart = m_pendingStart;
        m_inFlightCount = m_pendingCount;
        m_pendingStart = (m_pendingStart + m_pendingCount) % m_capacity;
        m_pendingCount = 0;
    }
    for (uint32_t i = 0; i < doneCount; ++i) {
        PAnimationNetworkInstance*& item = m_storage[(doneStart + i) % m_capacity];
        item->waitForJob();
        item = nullptr;
    }
    PAnimationNetworkInstance::resetSlotBufferUsage();
}

void PAnimationNetworkInstanceQueue::finish()
{
    // The first cycle only starts the pending jobs; it takes the second to wait for them.
    cycle();
    cycle();
}

} // namespace Plinth::PAnimation
