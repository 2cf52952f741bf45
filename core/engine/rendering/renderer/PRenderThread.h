#pragma once
// The render thread: the one thread that executes render commands. Producers hand it ranges of
// recorded commands through a ring of 16 slots, which it takes strictly in ring order; a free-slot
// semaphore keeps producers from overrunning it, and each range may carry the completion semaphore
// that gives its producer the command-buffer part back once the range has run.
#include <atomic>
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"
#include "engine/core/memory/PMemory.h"
#include "engine/core/threads/PEvent.h"
#include "engine/core/threads/PLightSemaphore.h"
#include "engine/core/threads/PSemaphore.h"
#include "engine/core/threads/PThread.h"
#include "engine/rendering/renderer/PRenderCommandTable.h"
#include "engine/rendering/renderer/PRenderThreadWaitEvents.h"

namespace Plinth {
class PThreadPool;
}

namespace Plinth::PRendering {

class PPassSwitcher;

struct PRenderRingSlot {
    // Null for an empty range.
    PRenderCommand* m_begin = nullptr;
    PRenderCommand* m_end = nullptr;
    // Released by the producer once the slot is filled; the thread's loop takes it.
    PLightSemaphore m_ready;
    // Released by 1 once the range has run; null when the producer wants nothing back.
    PLightSemaphore* m_completion = nullptr;
};

class PRenderThread : public PMemoryBase {
public:
    static constexpr uint32_t kSlotCount = 16;
    static constexpr uint32_t kStackSize = 0x10000;
    static constexpr const char* kThreadName = "PlinthEngineRenderThread";
    // How long a frame wait blocks before it starts calling the wait hook between polls.
    static constexpr uint32_t kFrameWaitMilliseconds = 1000;
    // Scratch each worker of the job pool lends the job it runs: a modifier network's run needs 2 MiB.
    static constexpr uint32_t kJobScratchBytes = 0x200000;
    static constexpr uint32_t kJobBatchCapacity = 64;

    enum class State : uint32_t { NotInitialised = 0, Running = 1, Quitting = 2 };

    // The process-wide render thread, built on first use; it is terminated at exit.
    static PRenderThread& instance();

    // No platform object exists until initialize.
    PRenderThread() = default;
    ~PRenderThread();
    PRenderThread(const PRenderThread&) = delete;
    PRenderThread& operator=(const PRenderThread&) = delete;

    // Creates the ring's objects and starts the thread, with its job pool when the global pool is
    // configured for two workers or more; PE_OK at once while running; the creation's result when a
    // semaphore or the thread cannot be made, with nothing left created and the state not
    // initialised. A job pool that cannot start is left out.
    PResult initialize();
    // Runs everything queued, then stops the thread and its job pool and destroys the ring's
    // objects; nothing unless running.
    void terminate();
    // The pool that runs the jobs dynamic meshes start while the thread prepares their geometry: as
    // many workers as the global pool is configured for, each with kJobScratchBytes of scratch. Only
    // the thread itself submits to it (the global pool is the issuing thread's), and the thread,
    // waiting for a job, runs the unclaimed jobs of its batch itself. Null while not running or
    // without workers: such jobs then run where they are started.
    PThreadPool* getJobPool() const { return m_jobPool; }
    // Returns once every range queued before it has run and the table's device has been handed
    // their work; at once unless running.
    void flush();

    // The table the thread executes commands with; null skips every command but callbacks.
    void setCommandTable(const PRenderCommandTable* table) { m_table.store(table); }
    // The device of that table, which the dynamic meshes' jobs write for; null without one.
    PRenderContext* getContext() const
    {
        const PRenderCommandTable* table = m_table.load();
        return table ? table->m_context : nullptr;
    }

    // Hands a range to the thread: waits for a free slot, takes the next slot in ring order, fills and
    // signals it. Any number of threads may enqueue at once.
    PResult enqueue(PRenderCommand* begin, PRenderCommand* end, PLightSemaphore* completion);
    // Takes the next slot in ring order now and leaves it empty: the thread waits on it, in order, until
    // fillReservedSlot fills it, possibly from another thread.
    PRenderRingSlot* reserveSlot();
    // The same when a slot is free now; null otherwise, without waiting.
    PRenderRingSlot* tryReserveSlot();
    // PE_INVALID_ARGUMENT when the reference holds no slot; else fills and signals it and clears the
    // reference.
    PResult fillReservedSlot(PRenderRingSlot*& slot, PLightSemaphore* completion, PRenderCommand* begin,
                             PRenderCommand* end);

    // Events lent to threads that wait for the thread to reach a callback.
    PEvent* acquireEvent() { return m_events.acquireWaitEvent(); }
    void releaseEvent(PEvent* event) { m_events.releaseWaitEvent(event); }

    // Takes the frame token, which the thread gives back after each present: blocks up to
    // kFrameWaitMilliseconds, then polls, calling the wait hook between polls. At once unless running,
    // as nothing would give the token back.
    void waitForFrame();

    // What the thread does with a slot it woke on, by the state: runs it (executeSlot); before
    // initialisation reports it and gives it back unrun; while quitting, answers false to end the loop.
    bool handleSlot(PRenderRingSlot& slot);
    // Executes the slot's range, empties the slot and releases its completion.
    void executeSlot(PRenderRingSlot& slot);
    // Executes the commands of a range in order, holding the Direct3D 11 context lock throughout.
    // Draws and dispatches make their pass binding current first; callbacks run, and the range ends,
    // with none bound. The dynamic geometry of each run of draws is prepared while the run before it
    // executes; a draw whose geometry is still pending is skipped.
    PResult executeRange(PRenderCommand* begin, PRenderCommand* end);

    State getState() const { return m_state.load(); }

private:
    static uint32_t threadEntry(void* argument);
    uint32_t run();
    PRenderRingSlot& takeSlot();
    // The slot at the write index, which moves on; its free count was taken.
    PRenderRingSlot& nextSlot();
    void fillSlot(PRenderRingSlot& slot, PRenderCommand* begin, PRenderCommand* end, PLightSemaphore* completion);
    static void retireSlot(PRenderRingSlot& slot);
    void executeCommand(const PRenderCommandTable* table, PPassSwitcher& passes, PRenderCommand& command);
    void destroyRingObjects();
    void startJobPool();
    void stopJobPool();

    PThread m_thread;
    std::atomic<State> m_state = State::NotInitialised;
    PRenderRingSlot m_slots[kSlotCount];
    // Read by the render thread only.
    uint32_t m_readIndex = 0;
    // Counts every slot taken; the slot is this modulo kSlotCount. Taken atomically so that producers
    // on several threads never share a slot.
    std::atomic<uint32_t> m_writeCount = 0;
    PLightSemaphore m_freeSlots;
    // One frame in flight.
    PSemaphore m_frameSemaphore;
    PRenderThreadWaitEvents m_events;
    std::atomic<const PRenderCommandTable*> m_table = nullptr;
    // A dispatch's binding is copied into the record the toggle selects and made current from there,
    // so the binding it replaces is still intact while the two are compared.
    PPassBinding m_dispatchBindings[2] = {};
    uint32_t m_dispatchToggle = 0;
    // The dynamic-geometry context the next range prepares in first.
    uint32_t m_dynamicGeometryContextIndex = 0;
    PThreadPool* m_jobPool = nullptr;
};

// Returns once the render thread has run everything handed to it before.
void flushRenderThread();
// Lowers every counter of the list by one; nothing for a null list.
void releaseResourceCounters(const PRenderCounterList* counters);
// What a command holds raised until it has run (its counter list, an indirect dispatch's argument
// use), given back once it ran or once it is known never to run.
void releaseCommandUses(const PRenderCommand& command);
// Gives back what the commands of a range that will never run hold raised; nothing for a null range.
void discardCommands(const PRenderCommand* begin, const PRenderCommand* end);
// The hook that frame waits call while they poll (the application's message pump); null turns it off.
void setRenderThreadWaitCallback(PThread::WaitCallback callback, void* object);

} // namespace Plinth::PRendering
