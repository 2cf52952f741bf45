/*
 * Hands out blocks from a ring of caller-owned memory and runs deferred work whose headers may sit
 * in those blocks. An allocation advances the head under a lock and, when room runs short, moves
 * the tail over blocks whose frame stamp has passed. Headers gathered in a batch run when its
 * buffer processes the attached batches, or singly when a result is asked for. The ring must be
 * initialised before it can give out memory.
 */
#include "engine/scripting/PAsyncProcess.h"

#include <new>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMethodBinding.h"
#include "engine/core/threads/PThread.h"

namespace Plinth::PScripting {

PLINTH_CLASS_DESCRIPTOR(s_headerDescriptor, PCompiledClassDescriptor<PAsyncProcessHeader>("PAsyncProcessHeader"));

namespace {

constexpr uint32_t kRetriesPerReport = 1024;

uint32_t roundUp16(uint32_t size) { return (size + 15) & ~15u; }

// Serialises the ring between the threads that allocate from it.
class PRingLock {
public:
    // Taking the lock can fail, so the outcome is kept: the destructor unlocks only what was
    // locked, and allocate gives up when isLocked is false.
    explicit PRingLock(PMutex& mutex) : m_mutex(mutex), m_locked(mutex.lock() == PE_OK) {}
    ~PRingLock()
    {
        if (m_locked)
            m_mutex.unlock();
    }
    PRingLock(const PRingLock&) = delete;
    PRingLock& operator=(const PRingLock&) = delete;

    bool isLocked() const { return m_locked; }

private:
    PMutex& m_mutex;
    bool m_locked;
};

} // namespace

PResult PAsyncProcessHeader::process()
{
    if (m_state >= kBeingProcessed)
        return PE_OK;
    // The header becomes done even when its function fails, so the failure is answered once and a
    // later call returns PE_OK without running it again.
    const PResult result = m_process ? m_process(*this) : PE_OK;
    m_state = kDone;
    return result;
}

PTypedObject PAsyncProcessHeader::getAsyncResult()
{
    if (m_state < kBeingProcessed)
        process();
    // Another thread is processing the header.
    while (__atomic_load_n(&m_state, __ATOMIC_ACQUIRE) != kDone)
        PThread::sleep(1);
    return PTypedObject(m_resultObject, m_resultDescriptor);
}

void PAsyncProcessHeader::reflectRegister()
{
    PClassDescriptor& descriptor = s_headerDescriptor;
    bindMethod<"getAsyncResult", &PAsyncProcessHeader::getAsyncResult>(descriptor);
}

PAsyncProcessBatch::~PAsyncProcessBatch()
{
    if (m_buffer)
        m_buffer->detachBatch(*this);
}

PResult PAsyncProcessBatch::process()
{
    for (PAsyncProcessHeader* header = m_head; header; header = header->m_next)
        if (header->m_state < PAsyncProcessHeader::kBeingProcessed)
            if (const PResult result = header->process(); result != PE_OK)
                return result;
    return PE_OK;
}

void PAsyncProcessBatch::addHeader(PAsyncProcessHeader& header)
{
    header.m_next = nullptr;
    *m_tail = &header;
    m_tail = &header.m_next;
}

void PAsyncProcessBatch::clearHeaders()
{
    m_head = nullptr;
    m_tail = &m_head;
}

PAsyncProcessBuffer::~PAsyncProcessBuffer()
{
    while (m_attached)
        detachBatch(*m_attached);
}

PResult PAsyncProcessBuffer::initialise(void* memory, uint32_t size, const uint32_t* frameCounter)
{
    if (m_mutex.initialise() != PE_OK)
        return PE_NOT_INITIALISED;
    m_start = static_cast<unsigned char*>(memory);
    // The capacity is cut to a multiple of 16, 100 bytes to 96 for example, so block positions
    // stay aligned. Null memory gives capacity 0, and allocate then answers null.
    m_capacity = memory ? size & ~15u : 0;
    m_end = m_start + m_capacity;
    m_head = m_tail = m_start;
    m_last = nullptr;
    m_frameCounter = frameCounter;
    return PE_OK;
}

PAsyncProcessBufferBlock* PAsyncProcessBuffer::blockOf(void* payload)
{
    // Valid only for a pointer that allocate returned. The one from allocateFrameObject lies
    // kFrameObjectOffset bytes further on.
    return reinterpret_cast<PAsyncProcessBufferBlock*>(static_cast<unsigned char*>(payload) - kBlockHeaderSize);
}

bool PAsyncProcessBuffer::isShortOf(uint32_t blockSize) const
{
    // The head never catches up with the tail: equal positions mean an empty ring.
    if (m_head < m_tail)
        return blockSize >= uint32_t(m_tail - m_head);
    // A tail at the start blocks wrapping, because the head would land on it. With the tail
    // further on, the head may use the end or wrap.
    return blockSize >= uint32_t(m_end - m_head) && m_tail == m_start;
}

bool PAsyncProcessBuffer::releaseFromTail()
{
    const uint32_t frame = *m_frameCounter;
    bool released = false;
    while (m_head != m_tail) {
        const auto* block = reinterpret_cast<const PAsyncProcessBufferBlock*>(m_tail);
        // A stamp of 11 holds the block through frame 11 and lets it go at 12. The signed
        // difference keeps this order when the counter wraps: stamp 1 at frame 0xFFFFFFFF differs
        // by 2 and is still held.
        if (block->m_stamp && int32_t(block->m_stamp - frame) >= 0)
            break;
        m_tail = block->m_next;
        released = true;
    }
    if (m_head == m_tail) {
        m_head = m_tail = m_start;
        m_last = nullptr;
    }
    return released;
}

void* PAsyncProcessBuffer::allocate(uint32_t size)
{
    // Comparing before rounding turns away sizes such as 0xFFFFFFFF, which roundUp16 would wrap to
    // 0.
    if (!m_start || size > m_capacity)
        return nullptr;
    const uint32_t blockSize = roundUp16(size) + kBlockHeaderSize;
    if (blockSize >= m_capacity)
        return nullptr;
    PRingLock lock(m_mutex);
    if (!lock.isLocked())
        return nullptr;
    for (uint32_t retries = 0;;) {
        if (m_head == m_tail)
            m_head = m_tail = m_start;
        if (isShortOf(blockSize)) {
            if (!releaseFromTail())
                return nullptr;
            if (isShortOf(blockSize)) {
                if (++retries % kRetriesPerReport == 0)
                    PError::report(PChannel::Warning,
                                   "Trying to make space in PAsyncProcessBuffer, waiting on PAsyncProcessBufferBlock %p "
                                   "to be not busy\n",
                                   static_cast<void*>(m_tail));
                PThread::sleep(1);
            }
            continue;
        }
        if (blockSize > uint32_t(m_end - m_head)) {
            // The rest of the memory becomes a filler block and the ring goes on at its start.
            auto* filler = reinterpret_cast<PAsyncProcessBufferBlock*>(m_head);
            *filler = {m_start, 0, uint32_t(m_end - m_head)};
            // The head now lies below the tail, so the loop has to check the room again from the
            // start.
            m_head = m_start;
            continue;
        }
        break;
    }
    auto* block = reinterpret_cast<PAsyncProcessBufferBlock*>(m_head);
    // A request of 20 bytes takes 32 + 16 = 48. A block ending exactly at m_end sends the head to
    // the start, so the bytes left before m_end are at least 16, enough for a filler's header.
    unsigned char* next = m_head + blockSize;
    *block = {next == m_end ? m_start : next, 0, size};
    m_head = block->m_next;
    m_last = block;
    return reinterpret_cast<unsigned char*>(block) + kBlockHeaderSize;
}

void* PAsyncProcessBuffer::allocateFrameObject(uint32_t size)
{
    void* payload = allocate(size + kFrameObjectOffset);
    if (!payload)
        return nullptr;
    const uint32_t nextFrame = *m_frameCounter + 1;
    // Stamp 0 marks a free block, so when the counter wraps from 0xFFFFFFFF to 0 the stamp becomes
    // 1.
    blockOf(payload)->m_stamp = nextFrame ? nextFrame : 1;
    return reinterpret_cast<unsigned char*>(new (payload) PAsyncProcessHeader()) + kFrameObjectOffset;
}

PAsyncProcessHeader* PAsyncProcessBuffer::allocateProcess(uint32_t size, uint32_t stamp)
{
    void* payload = allocate(size + sizeof(PAsyncProcessHeader));
    if (!payload)
        return nullptr;
    blockOf(payload)->m_stamp = stamp ? stamp : 1;
    return new (payload) PAsyncProcessHeader();
}

PResult PAsyncProcessBuffer::reset()
{
    m_mutex.terminate();
    while (m_start && m_head != m_tail && releaseFromTail())
        if (m_head != m_tail)
            PThread::sleep(1);
    m_start = m_end = m_head = m_tail = nullptr;
    m_capacity = 0;
    m_last = nullptr;
    return PE_OK;
}

PResult PAsyncProcessBuffer::attachBatch(PAsyncProcessBatch& batch)
{
    // Linking a batch a second time would make its m_nextBatch point at itself and the list
    // endless.
    if (batch.m_buffer == this)
        return PE_OK;
    if (batch.m_buffer)
        batch.m_buffer->detachBatch(batch);
    batch.m_nextBatch = m_attached;
    batch.m_buffer = this;
    m_attached = &batch;
    return PE_OK;
}

PResult PAsyncProcessBuffer::detachBatch(PAsyncProcessBatch& batch)
{
    for (PAsyncProcessBatch** link = &m_attached; *link; link = &(*link)->m_nextBatch)
        if (*link == &batch) {
            *link = batch.m_nextBatch;
            batch.m_nextBatch = nullptr;
            batch.m_buffer = nullptr;
            return PE_OK;
        }
    return PE_NOT_FOUND;
}

PResult PAsyncProcessBuffer::processAttachedBatches()
{
    for (PAsyncProcessBatch* batch = m_attached; batch; batch = batch->m_nextBatch) {
        const PResult result = batch->process();
        // The list is emptied before the result is checked, so a failing batch also drops its
        // headers that have not run. Batches after it keep theirs.
        batch->clearHeaders();
        if (result != PE_OK)
            return result;
    }
    return PE_OK;
}

} // namespace Plinth::PScripting
