#include "engine/rendering/renderer/PRenderThread.h"

#include <cstdlib>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/threads/PThreadPoolWorkStealing.h"
#include "engine/device/PD3D11ContextLock.h"
#include "engine/rendering/effects/PShaderPass.h"
#include "engine/rendering/renderer/PDynamicGeometryProcessor.h"
#include "engine/rendering/renderer/PPassBindingRecord.h"
#include "engine/rendering/renderer/PRenderContext.h"
#include "engine/rendering/resources/PIndirectArgsBuffer.h"

namespace Plinth::PRendering {

namespace {

struct WaitHook {
    std::atomic<PThread::WaitCallback> m_callback = nullptr;
    std::atomic<void*> m_object = nullptr;
};

WaitHook& waitHook()
{
    static WaitHook hook;
    return hook;
}

// The flush's waiter goes on to use what the commands drew (a screenshot reads the back buffer on its
// own thread): the device gets the work queued so far before the waiter wakes.
void finishFlush(const PRenderCallbackRecord& record)
{
    if (record.m_context)
        record.m_context->submitQueuedWork();
    static_cast<PEvent*>(record.m_argument)->signal();
}

const PPassOperations kNoPassOperations;

} // namespace

void releaseResourceCounters(const PRenderCounterList* counters)
{
    if (!counters)
        return;
    for (int32_t* counter : counters->getCounters())
        std::atomic_ref<int32_t>(*counter).fetch_sub(1);
}

void releaseCommandUses(const PRenderCommand& command)
{
    switch (command.m_id) {
    case PRenderCommandId::Draw:
    case PRenderCommandId::DrawInstanced:
        releaseResourceCounters(command.m_draw.m_counters);
        break;
    case PRenderCommandId::Dispatch:
        releaseResourceCounters(command.m_dispatch.m_compute.m_counters);
        break;
    case PRenderCommandId::DispatchIndirect:
        releaseResourceCounters(command.m_dispatchIndirect.m_compute.m_counters);
        if (command.m_dispatchIndirect.m_arguments)
            command.m_dispatchIndirect.m_arguments->releasePendingUse();
        break;
    default:
        break;
    }
}

void discardCommands(const PRenderCommand* begin, const PRenderCommand* end)
{
    for (const PRenderCommand* command = begin; command && command != end; ++command)
        releaseCommandUses(*command);
}

// What one range keeps bound: the pass binding last made current (none at first) and the record of
// its pass, programs, effect variant and segment on the context. The bindings it points to are the
// range's own commands or the render thread's dispatch records, which outlive the range's execution.
class PPassSwitcher {
public:
    PPassSwitcher(const PPassOperations& operations, PRenderContext* context)
        : m_operations(operations), m_record(context)
    {
    }

    // The programs and state are switched only when the pass changes, the parameter rows only where
    // they change.
    void makeCurrent(const PPassBinding& binding)
    {
        if (!m_current) {
            bindPrograms(binding);
            applyState(binding);
            bindRows(binding, nullptr);
        } else if (m_current->m_pass != binding.m_pass) {
            applyState(binding);
            unbindRows(*m_current);
            unbindPrograms();
            bindPrograms(binding);
            bindRows(binding, nullptr);
        } else {
            bindRows(binding, m_current);
        }
        m_record.m_effectVariant = binding.m_effectVariant;
        m_record.m_pass = binding.m_pass;
        m_record.m_meshSegment = binding.m_segment;
        m_current = &binding;
    }

    // After a command that drew with passes of its own, the current pass's state, programs and
    // parameters are put back.
    void reapply()
    {
        if (!m_current)
            return;
        applyState(*m_current);
        bindPrograms(*m_current);
        bindRows(*m_current, nullptr);
    }

    const PPassBindingRecord& getRecord() const { return m_record; }

    void unbind()
    {
        if (!m_current)
            return;
        unbindRows(*m_current);
        unbindPrograms();
        m_record.m_effectVariant = nullptr;
        m_record.m_pass = nullptr;
        m_record.m_meshSegment = nullptr;
        m_current = nullptr;
    }

private:
    void bindPrograms(const PPassBinding& binding)
    {
        if (binding.m_pass && m_operations.m_bindPrograms)
            m_operations.m_bindPrograms(m_record, *binding.m_pass);
    }
    void applyState(const PPassBinding& binding)
    {
        if (binding.m_pass && m_operations.m_applyState)
            m_operations.m_applyState(m_record, *binding.m_pass);
    }
    void unbindPrograms()
    {
        if (m_operations.m_unbindPrograms)
            m_operations.m_unbindPrograms(m_record);
    }
    // Every row, or only those whose data differs from the previous binding's; the programs are
    // applied when any row was bound.
    void bindRows(const PPassBinding& binding, const PPassBinding* previous)
    {
        bool bound = false;
        for (uint32_t row = 0; row < PPassBinding::kRowCount; ++row) {
            if (previous && previous->m_parameters[row] == binding.m_parameters[row])
                continue;
            if (m_operations.m_bindRow)
                m_operations.m_bindRow(m_record, binding, row);
            bound = true;
        }
        if (bound && m_operations.m_applyPrograms)
            m_operations.m_applyPrograms(m_record, binding);
    }
    void unbindRows(const PPassBinding& binding)
    {
        for (uint32_t row = 0; row < PPassBinding::kRowCount; ++row) {
            if (m_operations.m_unbindRow)
                m_operations.m_unbindRow(m_record, binding, row);
        }
    }

    const PPassOperations& m_operations;
    PPassBindingRecord m_record;
    const PPassBinding* m_current = nullptr;
};

PRenderThread& PRenderThread::instance()
{
    // Never destroyed: closing its handles while the process is torn down breaks the platform's later
    // calls. A thread still running at exit is stopped.
    static PRenderThread* const thread = [] {
        auto* made = new PRenderThread;
        std::atexit([] { instance().terminate(); });
        return made;
    }();
    return *thread;
}

PRenderThread::~PRenderThread() { terminate(); }

PResult PRenderThread::initialize()
{
    if (m_state.load() == State::Running)
        return PE_OK;
    PResult result = m_freeSlots.create(kSlotCount);
    if (result == PE_OK)
        result = m_frameSemaphore.create(1, 1);
    // Producers must never see a ring without its thread: whatever a failure leaves is destroyed.
    if (result != PE_OK) {
        destroyRingObjects();
        return result;
    }
    for (PRenderRingSlot& slot : m_slots)
        slot.m_ready.create(0);
    startJobPool();

    PThread::StartInfo info(&threadEntry);
    info.m_stackSize = kStackSize;
    info.m_argument = this;
    info.m_priority = PThread::PriorityNormal;
    info.m_name = kThreadName;
    // The thread may wake on a slot before the state says running; it then gives the slot back unrun.
    result = m_thread.start(info);
    if (result != PE_OK) {
        stopJobPool();
        destroyRingObjects();
        return result;
    }
    m_state.store(State::Running);
    return PE_OK;
}

void PRenderThread::startJobPool()
{
    const uint32_t workers = PThreadPool::getWorkerThreadCount();
    if (workers < 2)
        return;
    // The thread runs a context's jobs itself while it waits for them: it is awake already, the
    // workers may still be waking.
    m_jobPool = new PThreadPoolWorkStealing(workers, kJobBatchCapacity, kJobScratchBytes, true);
    if (m_jobPool && m_jobPool->initialize() != PE_OK) {
        PError::report(PChannel::Warning, "The render thread's job pool could not start; its jobs run on the render "
                                          "thread.\n");
        stopJobPool();
    }
}

void PRenderThread::stopJobPool()
{
    if (m_jobPool)
        m_jobPool->terminate();
    delete m_jobPool;
    m_jobPool = nullptr;
}

void PRenderThread::terminate()
{
    if (m_state.load() == State::Quitting)
        return;
    flush();
    if (m_state.load() != State::Running)
        return;
    m_state.store(State::Quitting);
    enqueue(nullptr, nullptr, nullptr);
    m_thread.join(nullptr);
    m_thread.release();
    stopJobPool();
    destroyRingObjects();
}

void PRenderThread::destroyRingObjects()
{
    for (PRenderRingSlot& slot : m_slots)
        slot.m_ready.destroy();
    m_freeSlots.destroy();
    m_frameSemaphore.destroy();
}

void PRenderThread::flush()
{
    if (m_state.load() != State::Running)
        return;
    PEvent* event = acquireEvent();
    // The record stays valid on this stack: this call returns only after the thread has run it.
    PRenderCommand command{};
    command.m_id = PRenderCommandId::Callback;
    command.m_callback = {&finishFlush, event};
    enqueue(&command, &command + 1, nullptr);
    event->wait();
    releaseEvent(event);
}

PRenderRingSlot& PRenderThread::takeSlot()
{
    m_freeSlots.wait();
    return nextSlot();
}

PRenderRingSlot& PRenderThread::nextSlot() { return m_slots[m_writeCount.fetch_add(1) % kSlotCount]; }

void PRenderThread::fillSlot(PRenderRingSlot& slot, PRenderCommand* begin, PRenderCommand* end,
                             PLightSemaphore* completion)
{
    slot.m_begin = begin;
    slot.m_end = end;
    slot.m_completion = completion;
    slot.m_ready.release(1);
}

PResult PRenderThread::enqueue(PRenderCommand* begin, PRenderCommand* end, PLightSemaphore* completion)
{
    // Without a ring nothing would ever run the range: give the producer its part back at once.
    if (!m_freeSlots.isCreated()) {
        discardCommands(begin, end);
        if (completion)
            completion->release(1);
        return PE_NOT_INITIALISED;
    }
    fillSlot(takeSlot(), begin, end, completion);
    return PE_OK;
}

PRenderRingSlot* PRenderThread::reserveSlot() { return m_freeSlots.isCreated() ? &takeSlot() : nullptr; }

PRenderRingSlot* PRenderThread::tryReserveSlot()
{
    return m_freeSlots.isCreated() && m_freeSlots.tryWait() ? &nextSlot() : nullptr;
}

PResult PRenderThread::fillReservedSlot(PRenderRingSlot*& slot, PLightSemaphore* completion, PRenderCommand* begin,
                                        PRenderCommand* end)
{
    if (!slot)
        return PE_INVALID_ARGUMENT;
    fillSlot(*slot, begin, end, completion);
    slot = nullptr;
    return PE_OK;
}

void PRenderThread::waitForFrame()
{
    if (m_state.load() != State::Running)
        return;
    if (m_frameSemaphore.waitTimeout(kFrameWaitMilliseconds) == PE_OK)
        return;
    while (m_frameSemaphore.waitTimeout(0) != PE_OK) {
        if (PThread::WaitCallback callback = waitHook().m_callback.load())
            callback(waitHook().m_object.load());
    }
}

uint32_t PRenderThread::threadEntry(void* argument) { return static_cast<PRenderThread*>(argument)->run(); }

uint32_t PRenderThread::run()
{
    bool running = true;
    while (running) {
        PRenderRingSlot& slot = m_slots[m_readIndex];
        m_readIndex = (m_readIndex + 1) % kSlotCount;
        slot.m_ready.wait();
        running = handleSlot(slot);
        m_freeSlots.release(1);
    }
    return 0;
}

bool PRenderThread::handleSlot(PRenderRingSlot& slot)
{
    switch (m_state.load()) {
    case State::NotInitialised:
        PError::report(PChannel::Warning, "Render thread running without initialize() being called.\n");
        // Its producer may be waiting for the part: hand it back, though nothing ran.
        discardCommands(slot.m_begin, slot.m_end);
        retireSlot(slot);
        return true;
    case State::Running:
        executeSlot(slot);
        return true;
    case State::Quitting:
        // Only a range that raced the stop can be here; it never runs.
        discardCommands(slot.m_begin, slot.m_end);
        return false;
    }
    return false;
}

void PRenderThread::executeSlot(PRenderRingSlot& slot)
{
    executeRange(slot.m_begin, slot.m_end);
    retireSlot(slot);
}

void PRenderThread::retireSlot(PRenderRingSlot& slot)
{
    PLightSemaphore* completion = slot.m_completion;
    slot.m_begin = nullptr;
    slot.m_end = nullptr;
    slot.m_completion = nullptr;
    if (completion)
        completion->release(1);
}

PResult PRenderThread::executeRange(PRenderCommand* begin, PRenderCommand* end)
{
    PD3D11ContextLock lock;
    const PRenderCommandTable* table = m_table.load();
    PRenderContext* context = table ? table->m_context : nullptr;
    PPassSwitcher passes(table ? table->m_passOperations : kNoPassOperations, context);
    // Each run of commands has its dynamic geometry prepared while the run before it executes.
    PDynamicGeometryProcessor geometry(context, &passes.getRecord(), m_dynamicGeometryContextIndex, m_jobPool);
    PRenderCommand* prepared = begin;
    PDynamicGeometryContext* previous = geometry.prepareNextContext(&prepared, end);
    PRenderCommand* command = begin;
    while (command != end) {
        PDynamicGeometryContext* next = geometry.prepareNextContext(&prepared, end);
        PRenderCommand* stop = previous ? geometry.finishContext(*previous) : end;
        for (; command != stop; ++command)
            executeCommand(table, passes, *command);
        previous = next;
    }
    m_dynamicGeometryContextIndex = geometry.getCurrentIndex();
    passes.unbind();
    return PE_OK;
}

void PRenderThread::executeCommand(const PRenderCommandTable* table, PPassSwitcher& passes, PRenderCommand& command)
{
    const auto id = static_cast<uint32_t>(command.m_id);
    if (id == 0 || id > kRenderCommandIdCount)
        return;
    PRenderContext* context = table ? table->m_context : nullptr;
    if (command.m_id == PRenderCommandId::Callback) {
        // A callback may use the context freely: nothing of a pass stays bound under it.
        passes.unbind();
        command.m_callback.m_function({context, command.m_callback.m_argument});
        return;
    }

    switch (command.m_id) {
    case PRenderCommandId::Draw:
    case PRenderCommandId::DrawInstanced:
        // A draw whose geometry could not be generated has nothing to draw.
        if (hasPendingDynamicGeometry(command)) {
            releaseCommandUses(command);
            return;
        }
        passes.makeCurrent(command.m_draw.m_binding);
        break;
    case PRenderCommandId::Dispatch:
    case PRenderCommandId::DispatchIndirect: {
        PPassBinding& binding = m_dispatchBindings[m_dispatchToggle];
        m_dispatchToggle ^= 1;
        binding = command.m_dispatch.m_compute.m_binding;
        passes.makeCurrent(binding);
        break;
    }
    default:
        break;
    }
    if (table && table->m_handlers[id])
        table->m_handlers[id](context, command);

    switch (command.m_id) {
    case PRenderCommandId::StretchBlit:
    case PRenderCommandId::BeginScene:
    case PRenderCommandId::Clear:
        passes.reapply();
        break;
    case PRenderCommandId::Present:
        m_frameSemaphore.release(1);
        break;
    default:
        break;
    }
    releaseCommandUses(command);
}

void flushRenderThread() { PRenderThread::instance().flush(); }

void setRenderThreadWaitCallback(PThread::WaitCallback callback, void* object)
{
    waitHook().m_object.store(object);
    waitHook().m_callback.store(callback);
}

} // namespace Plinth::PRendering
