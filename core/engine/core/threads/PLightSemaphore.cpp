/*
 * Keeps the semaphore's count in one atomic and uses the platform semaphore only for threads that
 * must sleep. A waiter polls first, then subtracts one even at zero, so a negative count tells
 * release how many wake-ups are owed.
 */
#include "engine/core/threads/PLightSemaphore.h"

#include <immintrin.h>

#include "engine/core/threads/PThread.h"

namespace Plinth {

namespace {

// Every so often the spinner yields, so that on a machine with more ready threads than
// processors it does not keep the thread it waits for from running.
constexpr uint32_t kSpinsPerYield = 64;

} // namespace

PResult PLightSemaphore::create(uint32_t initialCount, uint32_t maximumCount, uint32_t spins)
{
    m_spins = spins;
    m_maximum = int32_t(maximumCount < kUnbounded ? maximumCount : kUnbounded);
    m_count.store(int32_t(initialCount < maximumCount ? initialCount : maximumCount), std::memory_order_relaxed);
    return m_sleepers.create(0, PSemaphore::kMaximumCount);
}

void PLightSemaphore::destroy()
{
    m_sleepers.destroy();
    m_count.store(0, std::memory_order_relaxed);
}

PResult PLightSemaphore::release(uint32_t count)
{
    int32_t before = m_count.load(std::memory_order_relaxed);
    int32_t added = 0;
    do {
        // Sleepers do not enlarge the room: with maximum 1 and count -2, release(5) adds 1 and
        // wakes one thread.
        const int32_t room = m_maximum - (before > 0 ? before : 0);
        // Compared in 64 bits so that a count above INT32_MAX does not turn negative.
        added = int64_t(count) < room ? int32_t(count) : room;
        if (added <= 0)
            return PE_OK;
    } while (!m_count.compare_exchange_weak(before, before + added, std::memory_order_acq_rel, std::memory_order_relaxed));
    if (before >= 0)
        return PE_OK;
    // From -2, adding 5 leaves 3 and wakes only the two sleepers.
    return m_sleepers.release(-before < added ? uint32_t(-before) : uint32_t(added));
}

bool PLightSemaphore::tryWait()
{
    int32_t count = m_count.load(std::memory_order_relaxed);
    while (count > 0) {
        // A failed exchange reloads count, so the loop tests a fresh value.
        if (m_count.compare_exchange_weak(count, count - 1, std::memory_order_acq_rel, std::memory_order_relaxed))
            return true;
    }
    return false;
}

uint32_t PLightSemaphore::getSleeperCount() const
{
    const int32_t count = m_count.load(std::memory_order_relaxed);
    return count < 0 ? uint32_t(-count) : 0;
}

PResult PLightSemaphore::wait()
{
    for (uint32_t i = 1; i <= m_spins; ++i) {
        if (tryWait())
            return PE_OK;
        if (i % kSpinsPerYield == 0)
            PThread::sleep(0);
        else
            _mm_pause();
    }
    // If a release comes between this and the sleep, its wake-up stays in the platform semaphore
    // and is not lost.
    if (m_count.fetch_sub(1, std::memory_order_acq_rel) > 0)
        return PE_OK;
    return m_sleepers.wait();
}

} // namespace Plinth
