#include "engine/core/containers/PPreprocessRingBuffer.h"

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

} // namespace

PPreprocessRingBuffer& PPreprocessRingBuffer::instance()
{
    static PPreprocessRingBuffer ring;
    return ring;
}

PResult PPreprocessRingBuffer::initialise(void* memory, uint32_t size)
{
    // A ring whose lock does not work would hand out overlapping blocks: stay uninitialised.
    const PResult result = m_lock.initialise();
    if (result != PE_OK)
        return result;
    m_start = static_cast<uint8_t*>(memory);
    m_capacity = size & ~(Alignment - 1);
    m_end = m_start + m_capacity;
    m_writePosition = blockAt(addressOf(m_start));
    m_oldestBlock = m_writePosition;
    return PE_OK;
}

// The write position meets the oldest block only when the ring is empty: a block may neither
// end on the oldest block nor wrap onto it at the start.
inline bool PPreprocessRingBuffer::isFull(uint64_t total) const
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
    PMutexLock lock(m_lock);
    if (!lock.isHeld())
        return nullptr;
    // Most blocks fit at the write position at once; the rest wait or wrap out of line.
    if (isFull(total) || addressOf(m_writePosition) + total > addressOf(m_end))
        makeRoom(total);
    const uintptr_t write = addressOf(m_writePosition);
    PPreprocessRingBufferBlock* next =
        write + total == addressOf(m_end) ? blockAt(addressOf(m_start)) : blockAt(write + total);
    // Busy from the start: another producer reclaiming before we return must not free it.
    PPreprocessRingBufferBlock* block = new (m_writePosition) PPreprocessRingBufferBlock(next, 1, size);
    m_writePosition = next;
    m_lastBlock = block;
    return block;
}

PResult PPreprocessRingBuffer::allocate(uint64_t size, PPreprocessRingBufferBlock*& block)
{
    block = size <= UINT32_MAX ? allocate(uint32_t(size)) : nullptr;
    if (block)
        return PE_OK;
    return m_writePosition ? PE_OUT_OF_MEMORY : PE_NOT_INITIALISED;
}

void PPreprocessRingBuffer::makeRoom(uint64_t total)
{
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
        if (write + total <= end)
            return;
        // The tail is too short: skip it with a released filler and try again at the start.
        PPreprocessRingBufferBlock* const start = blockAt(addressOf(m_start));
        new (m_writePosition) PPreprocessRingBufferBlock(start, 0, static_cast<uint32_t>(end - write));
        m_writePosition = start;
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
    m_lock.terminate();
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
