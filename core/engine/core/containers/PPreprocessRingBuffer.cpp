#include "engine/core/containers/PPreprocessRingBuffer.h"

#include <immintrin.h>
#include <new>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/threads/PThread.h"

namespace Plinth {

namespace {

uintptr_t addressOf(const void* pointer) { return reinterpret_cast<uintptr_t>(pointer); }

PPreprocessRingBufferBlock* blockAt(uintptr_t address)
{
    return reinterpret_cast<PPreprocessRingBufferBlock*>(address);
}

// Every block of every job takes the producers' lock, and holds it for a few dozen instructions
// unless the ring is full and the holder waits for consumers: a flag taken with one exchange and
// dropped with a plain store costs a fraction of a mutex with a wait event. A waiter spins, yields
// now and then so that the holder can run, and in a long wait (a full ring) polls every 1 ms.
class ProducerLock {
public:
    explicit ProducerLock(std::atomic<bool>& locked) : m_locked(locked)
    {
        uint32_t spins = 0;
        while (m_locked.exchange(true, std::memory_order_acquire)) {
            while (m_locked.load(std::memory_order_relaxed)) {
                if (++spins > kSpinsBeforePolling)
                    PThread::sleep(1);
                else if (spins % kSpinsPerYield == 0)
                    PThread::sleep(0);
                else
                    _mm_pause();
            }
        }
    }
    ~ProducerLock() { m_locked.store(false, std::memory_order_release); }
    ProducerLock(const ProducerLock&) = delete;
    ProducerLock& operator=(const ProducerLock&) = delete;

private:
    static constexpr uint32_t kSpinsPerYield = 64;
    static constexpr uint32_t kSpinsBeforePolling = 16384;

    std::atomic<bool>& m_locked;
};

} // namespace

PPreprocessRingBuffer& PPreprocessRingBuffer::instance()
{
    static PPreprocessRingBuffer ring;
    return ring;
}

PResult PPreprocessRingBuffer::initialise(void* memory, uint32_t size)
{
    m_start = static_cast<uint8_t*>(memory);
    m_capacity = size & ~(Alignment - 1);
    m_end = m_start + m_capacity;
    m_writePosition = blockAt(addressOf(m_start));
    m_oldestBlock = m_writePosition;
    return PE_OK;
}

// The write position meets the oldest block only when the ring is empty: a block may neither
// end on the oldest block nor wrap onto it at the start.
bool PPreprocessRingBuffer::isFull(uint64_t total) const
{
    const uintptr_t write = addressOf(m_writePosition);
    const uintptr_t oldest = addressOf(m_oldestBlock);
    return (write < oldest && write + total >= oldest) ||
           (write + total >= addressOf(m_end) && oldest == addressOf(m_start));
}

PPreprocessRingBufferBlock* PPreprocessRingBuffer::allocate(uint32_t size)
{
    const uint64_t rounded = (uint64_t(size) + Alignment - 1) & ~uint64_t(Alignment - 1);
    const uint64_t total = rounded + PPreprocessRingBufferBlock::HeaderSize;
    if (total >= m_capacity || !m_writePosition)
        return nullptr;
    ProducerLock lock(m_locked);

    uint32_t sleeps = 0;
    for (;;) {
        while (isFull(total)) {
            reclaim(m_writePosition, &m_oldestBlock);
            if (!isFull(total))
                break;
            PThread::sleep(1);
            if (++sleeps % WaitMessageInterval == 0)
                PError::report(PChannel::Information,
                               "Trying to make space in PPreprocessRingBuffer, waiting on "
                               "PPreprocessRingBufferBlock %p (size %d) to be not busy\n",
                               static_cast<void*>(m_oldestBlock), static_cast<int>(m_oldestBlock->m_size));
        }
        const uintptr_t write = addressOf(m_writePosition);
        const uintptr_t end = addressOf(m_end);
        PPreprocessRingBufferBlock* const start = blockAt(addressOf(m_start));
        if (write + total > end) {
            // The tail is too short: skip it with a released filler and try again at the start.
            new (m_writePosition) PPreprocessRingBufferBlock(start, 0, static_cast<uint32_t>(end - write));
            m_writePosition = start;
            continue;
        }
        PPreprocessRingBufferBlock* next = write + total == end ? start : blockAt(write + total);
        // Busy from the start: another producer reclaiming before we return must not free it.
        PPreprocessRingBufferBlock* block = new (m_writePosition) PPreprocessRingBufferBlock(next, 1, size);
        m_writePosition = next;
        m_lastBlock = block;
        return block;
    }
}

PResult PPreprocessRingBuffer::reclaim(PPreprocessRingBufferBlock* writePosition,
                                      PPreprocessRingBufferBlock** oldestBlock)
{
    PPreprocessRingBufferBlock* oldest = *oldestBlock;
    while (oldest != writePosition && !oldest->isBusy())
        oldest = oldest->m_next;
    *oldestBlock = oldest;
    return PE_OK;
}

PResult PPreprocessRingBuffer::terminate()
{
    for (;;) {
        reclaim(m_writePosition, &m_oldestBlock);
        if (m_oldestBlock == m_writePosition)
            break;
        PThread::sleep(1);
    }
    m_start = nullptr;
    m_end = nullptr;
    m_capacity = 0;
    m_writePosition = nullptr;
    m_oldestBlock = nullptr;
    return PE_OK;
}

} // namespace Plinth
