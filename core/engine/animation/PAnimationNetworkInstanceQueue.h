#pragma once
// Drives many network instances through one update: pushing submits an instance's job at once,
// and once half the ring is pending the queue waits for the running half and starts the pending
// one, so that workers run one half while the issuing thread prepares the other. Finish it before
// reading any animated target.
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"

namespace Plinth {
class PThreadPool;
}

namespace Plinth::PAnimation {

class PAnimationNetworkInstance;

class PAnimationNetworkInstanceQueue {
public:
    // The storage (capacity entries) stays the caller's; jobs go to the global pool.
    PAnimationNetworkInstanceQueue(PAnimationNetworkInstance** storage, uint32_t capacity);
    PAnimationNetworkInstanceQueue(PAnimationNetworkInstance** storage, uint32_t capacity, PThreadPool& pool);
    PAnimationNetworkInstanceQueue(const PAnimationNetworkInstanceQueue&) = delete;
    PAnimationNetworkInstanceQueue& operator=(const PAnimationNetworkInstanceQueue&) = delete;

    // Submits the instance, cycling while the submission runs out of jobs or batch room and a
    // cycle can free some. PE_OUT_OF_MEMORY, the instance not queued, for any other refusal, and
    // for a shortage no cycle can relieve.
    PResult push(PAnimationNetworkInstance* instance);
    // Waits for the running half, starts the pending half.
    void cycle();
    // Afterwards no job of a pushed instance is outstanding.
    void finish();

    uint32_t getPendingCount() const { return m_pendingCount; }
    uint32_t getInFlightCount() const { return m_inFlightCount; }

private:
    PAnimationNetworkInstance** m_storage;
    uint32_t m_capacity;
    uint32_t m_inFlightStart = 0;
    uint32_t m_inFlightCount = 0;
    uint32_t m_pendingStart = 0;
    uint32_t m_pendingCount = 0;
    PThreadPool& m_pool;
};

} // namespace Plinth::PAnimation
