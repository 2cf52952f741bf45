#pragma once
// A counting semaphore whose count lives in this process: a release that finds no sleeper and an
// acquisition that finds a count never leave user space. A waiter that finds no count spins a
// little before it sleeps on a platform semaphore, which a release wakes only when someone sleeps.
// Hand-overs between threads that keep each other busy (the job pool, the render ring) then cost
// no system call, which on these machines is a round trip to another process.
#include <atomic>
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"
#include "engine/core/memory/PMemory.h"
#include "engine/core/threads/PSemaphore.h"

namespace Plinth {

class PLightSemaphore : public PMemoryBase {
public:
    PLightSemaphore() = default;
    PLightSemaphore(const PLightSemaphore&) = delete;
    PLightSemaphore& operator=(const PLightSemaphore&) = delete;

    // PE_UNKNOWN_ERROR when the platform semaphore cannot be made. Releases beyond the maximum
    // count are dropped, as a platform semaphore drops them. A waiter polls `spins` times before it
    // sleeps.
    PResult create(uint32_t initialCount, uint32_t maximumCount = kUnbounded, uint32_t spins = kDefaultSpins);
    // The count is forgotten; nobody may be waiting.
    void destroy();
    bool isCreated() const { return m_sleepers.isCreated(); }

    // Adds up to `count` without passing the maximum. PE_UNKNOWN_ERROR when sleepers were to be
    // woken and the platform refused.
    PResult release(uint32_t count);
    // Takes one count, sleeping (through the thread's hooked wait) when none comes soon.
    // PE_INVALID_ARGUMENT when the platform wait fails.
    PResult wait();
    // Takes one count when there is one, without waiting.
    bool tryWait();
    // The threads asleep on the platform semaphore, or about to be.
    uint32_t getSleeperCount() const;

    static constexpr uint32_t kUnbounded = 0x7FFFFFFF;
    // About half a millisecond of polling: longer than the gaps inside a frame's work (the main
    // thread merging the visible lists between two batches of jobs takes a few hundred
    // microseconds), so that waiting threads are still polling when the next hand-over comes, since
    // waking a sleeper costs far more here.
    static constexpr uint32_t kDefaultSpins = 16384;

private:
    // Negative: that many threads sleep or are about to.
    std::atomic<int32_t> m_count{0};
    int32_t m_maximum = int32_t(kUnbounded);
    uint32_t m_spins = kDefaultSpins;
    PSemaphore m_sleepers;
};

} // namespace Plinth
