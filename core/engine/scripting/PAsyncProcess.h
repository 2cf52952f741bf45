#pragma once
// Asynchronous processes: event objects that engine code hands to queued script calls come from a
// ring of frame-stamped blocks (a scheduler's asynchronous buffer), reclaimed lazily once the
// frame counter the ring reads has passed their stamps, never freed one by one. Each may start
// with a header whose result is computed on demand ("getAsyncResult") or when its batch is
// processed.
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/core/reflection/PTypedObject.h"
#include "engine/core/threads/PMutex.h"

namespace Plinth::PScripting {

class PAsyncProcessBuffer;

class PAsyncProcessHeader : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PAsyncProcessHeader);

    using ProcessFunction = PResult (*)(PAsyncProcessHeader& header);

    // States below kBeingProcessed are pending.
    static constexpr uint32_t kBeingProcessed = 2;
    static constexpr uint32_t kDone = 3;

    // A pending header runs its function and is done; the function's result, PE_OK when nothing ran.
    PResult process();
    // The result object, computed first when still pending; waits while another thread processes it.
    PTypedObject getAsyncResult();

    static void reflectRegister();

    PBase* m_resultObject = nullptr;
    const PClassDescriptor* m_resultDescriptor = nullptr;
    PAsyncProcessHeader* m_next = nullptr;
    ProcessFunction m_process = nullptr;
    uint32_t m_state = 0;
};

// A list of headers processed together, attached to at most one buffer.
class PAsyncProcessBatch {
public:
    PAsyncProcessBatch() = default;
    PAsyncProcessBatch(const PAsyncProcessBatch&) = delete;
    PAsyncProcessBatch& operator=(const PAsyncProcessBatch&) = delete;
    // Detaches itself from its buffer.
    virtual ~PAsyncProcessBatch();
    // Processes the pending headers in list order; the first failure is answered at once.
    virtual PResult process();

    void addHeader(PAsyncProcessHeader& header);
    void clearHeaders();
    PAsyncProcessBuffer* getBuffer() const { return m_buffer; }

private:
    friend class PAsyncProcessBuffer;

    PAsyncProcessHeader* m_head = nullptr;
    PAsyncProcessHeader** m_tail = &m_head;
    PAsyncProcessBatch* m_nextBatch = nullptr;
    PAsyncProcessBuffer* m_buffer = nullptr;
};

// A ring block's header; the payload follows it, 16-byte aligned.
struct PAsyncProcessBufferBlock {
    unsigned char* m_next; // where the ring's head goes after this block
    uint32_t m_stamp;      // 0: free; else the frame up to which it is in use
    uint32_t m_size;       // requested bytes; for a filler, the bytes skipped at the end
};

class PAsyncProcessBuffer : public PAsyncProcessBatch {
public:
    static constexpr uint32_t kBlockHeaderSize = 16;

    PAsyncProcessBuffer() = default;
    // Detaches every batch attached to it, then itself.
    ~PAsyncProcessBuffer() override;

    // The ring over `size` bytes of 16-byte aligned memory, stamping and reclaiming by the frame
    // number at `frameCounter` (the scheduler's, advanced while blocks wait); the caller keeps
    // both. PE_NOT_INITIALISED when the lock cannot be made.
    PResult initialise(void* memory, uint32_t size, const uint32_t* frameCounter);
    // Room for `size` bytes, stamp 0 (the caller stamps it); null when the ring has no memory, the
    // block could never fit, or the blocks in the way are still in use.
    void* allocate(uint32_t size);
    // `size` bytes behind a zeroed header, in use until the next frame; answers the bytes behind
    // the header, which start kFrameObjectOffset bytes after it, 16-byte aligned like the vector
    // values event objects may hold.
    void* allocateFrameObject(uint32_t size);
    static constexpr uint32_t kFrameObjectOffset = (sizeof(PAsyncProcessHeader) + 15) & ~15u;
    // A zeroed header with `size` bytes behind it, in use up to the stamp (0 means 1).
    PAsyncProcessHeader* allocateProcess(uint32_t size, uint32_t stamp);
    // Waits for the blocks in use to pass, then forgets the memory.
    PResult reset();

    // A batch attached elsewhere is detached first; PE_NOT_FOUND when detaching one not attached here.
    PResult attachBatch(PAsyncProcessBatch& batch);
    PResult detachBatch(PAsyncProcessBatch& batch);
    // Each attached batch processes its headers and empties its list; the first failure at once.
    PResult processAttachedBatches();

    static PAsyncProcessBufferBlock* blockOf(void* payload);

private:
    // Releases the oldest blocks whose stamps have passed; false when the oldest is still in use.
    bool releaseFromTail();
    bool isShortOf(uint32_t blockSize) const;

    PMutex m_mutex;
    unsigned char* m_start = nullptr;
    unsigned char* m_end = nullptr;
    uint32_t m_capacity = 0;
    unsigned char* m_head = nullptr;
    unsigned char* m_tail = nullptr;
    PAsyncProcessBufferBlock* m_last = nullptr;
    PAsyncProcessBatch* m_attached = nullptr;
    const uint32_t* m_frameCounter = nullptr;
};

} // namespace Plinth::PScripting
