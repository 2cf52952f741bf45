#include "engine/core/threads/PLightSemaphore.h"

#include <immintrin.h>

#include "engine/core/threads/PThread.h"

namespace Plinth {

namespace {

// About half a millisecond of polling: longer than the gaps inside a frame's work (the main thread
// merging the visible lists between two batches of jobs takes a few hundred microseconds), so
// that waiting threads are still polling when the next hand-over comes, since waking a sleeper
// costs far more here; short enough that an idle thread soon gives its processor back.
constexpr uint32_t kSpins = 16384;
// Every so often the spinner yields, so that on a machine with more ready threads than
// processors it does not keep the thread it waits for from running.
constexpr uint32_t kSpinsPerYield = 64;

} // namespace

PResult PLightSemaphore::create(uint32_t initialCount, uint32_t maximumCount)
{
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
        const int32_t room = m_maximum - (before > 0 ? before : 0);
        added = int64_t(count) < room ? int32_t(count) : room;
        if (added <= 0)
            return PE_OK;
    } while (!m_count.compare_exchange_weak(before, before + added, std::memory_order_acq_rel, std::memory_order_relaxed));
    if (before >= 0)
        return PE_OK;
    return m_sleepers.release(-before < added ? uint32_t(-before) : uint32_t(added));
}

bool PLightSemaphore::tryWait()
{
    int32_t count = m_count.load(std::memory_order_relaxed);
    while (count > 0) {
        if (m_count.compare_exchange_weak(count, count - 1, std::memory_order_acq_rel, std::memory_order_relaxed))
            return true;
    }
    return false;
}

PResult PLightSemaphore::wait()
{
    for (uint32_t i = 1; i <= kSpins; ++i) {
        if (tryWait())
            return PE_OK;
        if (i % kSpinsPerYield == 0)
            PThread::sleep(0);
        else
            _mm_pause();
    }
    if (m_count.fetch_sub(1, std::memory_order_acq_rel) > 0)
        return PE_OK;
    return m_sleepers.wait();
}

} // namespace Plinth
