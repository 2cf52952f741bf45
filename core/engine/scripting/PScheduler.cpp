/*
 * Runs script functions once from a queue or repeatedly at a frame interval, on the thread of
 * control that calls update. Each update advances the shared frame counter, drains the two queues,
 * runs the periodic records that are due and then processes the asynchronous batches. A record
 * without a state of its own borrows a context, which must be returned in reverse order of taking.
 * One static scheduler pointer marks a pass in progress: it refuses nested passes and makes
 * removals mark periodic records, which are unlinked after the pass. The slot loads follow the
 * periodic records, so that new ones can be placed on quieter frames.
 */
#include "engine/scripting/PScheduler.h"

#include <cstring>
#include <new>

#include <lua.h>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMethodBinding.h"
#include "engine/core/scripting/PScripting.h"
#include "engine/core/world/PComponent.h"
#include "engine/scripting/PScript.h"
#include "engine/scripting/PScriptAssets.h"
#include "engine/scripting/PScriptMemory.h"
#include "engine/scripting/PScriptRunning.h"

namespace Plinth::PScripting {

PLINTH_CLASS_DESCRIPTOR(
    s_schedulerDescriptor,
    PCompiledClassDescriptor<PScheduler, PBase, PClassDescriptorWithoutDefaultConstructor>("PScheduler"));

namespace {

// Shared by all schedulers and set for the length of one pass. It doubles as the guard against
// nested passes and as the sign that periodic records may not be unlinked yet.
PScheduler* s_currentScheduler = nullptr;
// Set through PCurrentRecord, also by executeScriptNow, which does not set the current scheduler.
// A script run that way outside a pass therefore has a current script but no current scheduler.
PScheduledScript* s_currentRecord = nullptr;
uint32_t s_frameCounter = 0;

const char* sourceNameOf(const PScript& script)
{
    const char* name = script.m_sourceName.getText();
    return name ? name : "";
}

// Sets the current record for the length of one run.
class PCurrentRecord {
public:
    // Keeping the previous record lets runs nest: when a script runs another one, the outer script
    // is current again afterwards.
    explicit PCurrentRecord(PScheduledScript& record) : m_previous(s_currentRecord) { s_currentRecord = &record; }
    ~PCurrentRecord() { s_currentRecord = m_previous; }

private:
    PScheduledScript* m_previous;
};

// Calls the entry point with the record's object; failures are reported, never returned.
void callEntryPoint(lua_State* state, const PScheduledScript& record, const char* function, bool nameSource)
{
    const int top = lua_gettop(state);
    // A global that does not exist is pushed as nil, and calling it fails and is reported like any
    // other script error.
    lua_getglobal(state, function);
    pushPlinthObject(state, record.m_object, record.m_descriptor);
    const int code = callBounded(state, 1, 0);
    if (code != LUA_OK) {
        if (nameSource)
            PError::report(PChannel::Error, "execute: lua_pcall failed - error code: %d\n%s (%s)\n", code,
                           lua_tostring(state, -1), sourceNameOf(*record.m_script));
        else
            PError::report(PChannel::Error, "execute: lua_pcall failed - error code: %d\n%s\n", code,
                           lua_tostring(state, -1));
        lua_pop(state, 1);
        return;
    }
    if (lua_gettop(state) > top)
        if (const char* text = lua_tolstring(state, -1, nullptr))
            PError::report(PChannel::Detail, "%s\n", text);
}

} // namespace

PScheduler::PScheduler()
    : m_pool(sizeof(PScheduledScript), kRecordsPerBlock, alignof(PScheduledScript), "PScheduledScript")
{
    m_recordMutex.initialise();
}

PScheduler::~PScheduler() { removeAllScripts(); }

PScheduler* PScheduler::getCurrentScheduler() { return s_currentScheduler; }

PScript* PScheduler::getCurrentScript() { return s_currentRecord ? s_currentRecord->m_script : nullptr; }

uint32_t PScheduler::getFrameCounter() { return s_frameCounter; }

void PScheduler::setFrameCounter(uint32_t frame) { s_frameCounter = frame; }

// The record comes back cleared, or null when the pool has none to give. The lock is released on
// return, so callers such as enqueue can take it again.
PScheduledScript* PScheduler::takeRecord()
{
    PMutexLock lock(m_recordMutex);
    auto* record = static_cast<PScheduledScript*>(m_pool.allocate());
    if (record)
        *record = {};
    return record;
}

void PScheduler::releaseRecord(PScheduledScript* record)
{
    PMutexLock lock(m_recordMutex);
    record->m_functionIndex = -1;
    m_pool.release(record);
}

// Adds delta to the slots phase, phase + interval, and so on. Phase 1 with interval 4 touches
// slots 1, 5, 9 up to the end. Removal must pass the same phase and interval as the addition, or
// the loads drift. An interval of 0 would never advance the loop, so it returns at once.
void PScheduler::addSlotLoad(uint16_t phase, uint32_t interval, int delta)
{
    if (interval == 0)
        return;
    for (uint32_t slot = phase; slot < kSlotCount; slot += interval)
        m_slotLoad[slot] = uint16_t(m_slotLoad[slot] + delta);
}

// Tries each phase below the interval and keeps the one with the smallest summed load; on a tie
// the lowest phase wins. An interval below 2 has nothing to choose, and one beyond the table has
// too few slots to compare, so both get 0.
uint16_t PScheduler::chooseSlotPhase(uint32_t interval) const
{
    if (interval < 2 || interval > kSlotCount)
        return 0;
    // Every candidate sums the same number of slots.
    const uint32_t limit = kSlotCount - kSlotCount % interval;
    uint16_t best = 0;
    uint32_t bestLoad = ~0u;
    for (uint32_t phase = 0; phase < interval; ++phase) {
        uint32_t load = 0;
        for (uint32_t slot = phase; slot < limit; slot += interval)
            load += m_slotLoad[slot];
        if (load < bestLoad) {
            bestLoad = load;
            best = uint16_t(phase);
        }
    }
    return best;
}

// A record already marked as removed does not match, so its load is not subtracted twice. A null
// or empty name matches whichever function the record runs.
bool PScheduler::matches(const PScheduledScript& record, PScript* script, PBase* object, const char* name) const
{
    if (record.m_removed || record.m_script != script || record.m_object != object)
        return false;
    if (!name || !*name)
        return true;
    const char* function = script ? script->getFunctionName(record.m_functionIndex) : nullptr;
    return function && strcmp(function, name) == 0;
}

PResult PScheduler::addScript(PScript* script, PBase* object, const PClassDescriptor* descriptor, const char* name,
                              uint32_t interval, lua_State* ownState)
{
    if (!name)
        return PE_NULL_POINTER;
    const int32_t index = script ? script->findFunction(name) : -1;
    // A script that lacks the function is no error: nothing is scheduled and the caller still gets
    // PE_OK.
    if (index < 0)
        return PE_OK;
    PScheduledScript* record = takeRecord();
    if (!record)
        return PE_OUT_OF_MEMORY;
    // The interval is stored in 16 bits, and 0 means paused to the periodic pass. So 0 becomes 1,
    // which runs every frame, and 70000 becomes 65535.
    const uint16_t frames = uint16_t(interval < 2 ? 1 : interval > 0xFFFF ? 0xFFFF : interval);
    const uint16_t phase = chooseSlotPhase(frames);
    addSlotLoad(phase, frames, 1);
    *record = {m_periodic, script, object, descriptor, index, frames, phase, 0, ownState};
    // New records go to the head. One added by a script during a periodic pass lands behind the
    // walk and is first considered in the next pass.
    m_periodic = record;
    return PE_OK;
}

PResult PScheduler::addScript(const PScript& script, PTypedObject object, const char* name, uint32_t interval)
{
    return addScript(const_cast<PScript*>(&script), object.m_object, object.m_classDescriptor, name, interval, nullptr);
}

PResult PScheduler::addScriptForObject(PScript* script, PComponent* component, const char* name, uint32_t interval,
                                       lua_State* ownState)
{
    return addScript(script, component, component ? component->m_componentType : nullptr, name, interval, ownState);
}

PResult PScheduler::enqueue(PScheduledScript*& queue, PScript* script, PBase* object,
                            const PClassDescriptor* descriptor, const char* name, lua_State* ownState)
{
    const int32_t index = script ? script->findFunction(name) : -1;
    if (index < 0)
        return PE_OK;
    PScheduledScript* record = takeRecord();
    if (!record)
        return PE_OUT_OF_MEMORY;
    // Taken only now, since takeRecord has used and released the same mutex. Linking at the head
    // means the latest call queued runs first.
    PMutexLock lock(m_recordMutex);
    *record = {queue, script, object, descriptor, index, 0, 0, 0, ownState};
    queue = record;
    return PE_OK;
}

// The lock covers only the unlinking, so it is not held while the script runs and may queue more
// calls.
PScheduledScript* PScheduler::unlinkQueueHead(PScheduledScript*& queue)
{
    PMutexLock lock(m_recordMutex);
    PScheduledScript* record = queue;
    if (record)
        queue = record->m_next;
    return record;
}

PResult PScheduler::queueScript(PScript* script, PBase* object, const PClassDescriptor* descriptor, const char* name,
                                lua_State* ownState)
{
    // Calls with their own state use the second queue, which update drains after the first.
    return enqueue(ownState ? m_queueB : m_queueA, script, object, descriptor, name, ownState);
}

PResult PScheduler::queueScriptForObject(PScript* script, PComponent* component, const char* name,
                                         lua_State* ownState)
{
    return queueScript(script, component, component ? component->m_componentType : nullptr, name, ownState);
}

// Marks only. The record keeps its place and its m_next, so a pass standing on it can still move
// on; purgeRemovedScripts unlinks it later.
void PScheduler::unschedule(PScheduledScript* record)
{
    addSlotLoad(record->m_phase, record->m_interval, -1);
    record->m_removed = 1;
}

// Marks every match, so a null name removes all periodic functions of this script and object.
// Queued calls are left alone.
PResult PScheduler::removeScript(PScript* script, PBase* object, const char* name)
{
    bool found = false;
    for (PScheduledScript* record = m_periodic; record; record = record->m_next)
        if (matches(*record, script, object, name)) {
            unschedule(record);
            found = true;
        }
    // A running pass may be walking the list: it purges the marked records after itself.
    if (!s_currentScheduler)
        purgeRemovedScripts();
    return found ? PE_OK : PE_NOT_FOUND;
}

PResult PScheduler::removeScript(const PScript& script, PBase& object, const char* name)
{
    return removeScript(const_cast<PScript*>(&script), &object, name);
}

PResult PScheduler::removeScriptsForObject(PBase* object)
{
    for (PScheduledScript* record = m_periodic; record; record = record->m_next)
        if (!record->m_removed && record->m_object == object)
            unschedule(record);
    // Calls queued for the object go too: the object may be about to be destroyed.
    for (PScheduledScript** queue : {&m_queueA, &m_queueB})
        for (PScheduledScript** link = queue; *link;) {
            PScheduledScript* record = *link;
            if (record->m_object == object) {
                *link = record->m_next;
                releaseRecord(record);
            } else {
                link = &record->m_next;
            }
        }
    if (!s_currentScheduler)
        purgeRemovedScripts();
    return PE_OK;
}

// Unlike addScript, 0 is kept and pauses the record until another interval is set. The phase stays
// as it was, and the load moves from the old interval to the new one.
PResult PScheduler::setScriptInterval(PScript* script, PBase* object, const char* name, uint32_t interval)
{
    bool found = false;
    const uint16_t frames = uint16_t(interval > 0xFFFF ? 0xFFFF : interval);
    for (PScheduledScript* record = m_periodic; record; record = record->m_next)
        if (matches(*record, script, object, name)) {
            addSlotLoad(record->m_phase, record->m_interval, -1);
            record->m_interval = frames;
            addSlotLoad(record->m_phase, frames, 1);
            found = true;
        }
    return found ? PE_OK : PE_NOT_FOUND;
}

// Returns the first match from the head, which is the one added last when several fit.
const PScheduledScript* PScheduler::findScheduled(PScript* script, PBase* object, const char* name) const
{
    for (const PScheduledScript* record = m_periodic; record; record = record->m_next)
        if (matches(*record, script, object, name))
            return record;
    return nullptr;
}

bool PScheduler::isScriptScheduled(PScript* script, PBase* object, const char* name) const
{
    return findScheduled(script, object, name) != nullptr;
}

PResult PScheduler::getScriptInterval(PScript* script, PBase* object, const char* name, uint32_t* interval) const
{
    // When nothing matches, the output is left untouched.
    const PScheduledScript* record = findScheduled(script, object, name);
    if (!record)
        return PE_NOT_FOUND;
    *interval = record->m_interval;
    return PE_OK;
}

// Frees the records that removal has marked. It must not run while a periodic pass is still
// walking the list, as that pass reads m_next from the record it just ran.
void PScheduler::purgeRemovedScripts()
{
    for (PScheduledScript** link = &m_periodic; *link;) {
        PScheduledScript* record = *link;
        if (record->m_removed) {
            *link = record->m_next;
            releaseRecord(record);
        } else {
            link = &record->m_next;
        }
    }
}

// Hands out contexts in index order and returns null once all are in use. Nested runs each take
// the next one: a script method called during a run borrows the context above its caller's.
PScriptContext* PScheduler::takeContext()
{
    return m_contextsInUse < m_contextCount ? &m_contexts[m_contextsInUse++] : nullptr;
}

PResult PScheduler::giveContextBack(PScriptContext* context)
{
    // Contexts are taken like a stack.
    if (!m_contextsInUse || context != &m_contexts[m_contextsInUse - 1])
        return PE_INVALID_ARGUMENT;
    // Only the context taken last gets here, so the count alone tells which contexts are free.
    --m_contextsInUse;
    return PE_OK;
}

// Script errors are reported and still give PE_OK, so a periodic script that fails is tried again
// at its next turn. Other results, such as a missing script or a chunk that does not load, make
// the periodic pass stop the record.
PResult PScheduler::executeInContext(PScheduledScript& record, lua_State* state, int32_t index)
{
    if (!record.m_script)
        return PE_INSUFFICIENT_INFORMATION;
    if (!state)
        return PE_NULL_POINTER;
    PScript& script = *record.m_script;
    if (!loadScriptChunk(state, script))
        return PE_UNKNOWN_ERROR;
    // Set before the chunk is called, so the script is already tied to the state while its
    // top-level code runs.
    setStatePScript(state, &script);
    const int code = callBounded(state, 0, 0);
    if (code != LUA_OK) {
        PError::report(PChannel::Error, "execute: lua_pcall failed - error code: %d\n%s (%s)\n", code,
                       lua_tostring(state, -1), sourceNameOf(script));
        lua_pop(state, 1);
        return PE_OK;
    }
    // Comes after the chunk has run, because that run defines the global that callEntryPoint looks
    // up.
    const char* function = script.getFunctionName(index);
    if (!function) {
        PError::report(PChannel::Error, "execute: no valid script entryPoint set (%s)\n", sourceNameOf(script));
        return PE_OK;
    }
    callEntryPoint(state, record, function, false);
    return PE_OK;
}

// Does not load the chunk: the entry point must already be a global of the record's state. Globals
// there last from one run to the next, unlike a shared context, which is restored before use.
PResult PScheduler::executeInOwnState(PScheduledScript& record, int32_t index)
{
    if (!record.m_script)
        return PE_INSUFFICIENT_INFORMATION;
    if (!record.m_state)
        return PE_NULL_POINTER;
    const char* function = record.m_script->getFunctionName(index);
    if (!function) {
        PError::report(PChannel::Error, "execute: no valid script entryPoint set (%s)\n",
                       sourceNameOf(*record.m_script));
        return PE_OK;
    }
    callEntryPoint(record.m_state, record, function, true);
    // This state lives on between runs, so a full collection after each one keeps garbage from
    // piling up.
    lua_gc(record.m_state, LUA_GCCOLLECT, 0);
    return PE_OK;
}

PResult PScheduler::runRecord(PScheduledScript& record)
{
    PCurrentRecord current(record);
    if (record.m_state)
        return executeInOwnState(record, record.m_functionIndex);
    // Other runs may hold every context. The distinct result lets the periodic pass keep the
    // record instead of stopping it.
    PScriptContext* context = takeContext();
    if (!context)
        return PE_RESOURCE_UNAVAILABLE;
    const PResult result = executeInContext(record, context->restore(), record.m_functionIndex);
    giveContextBack(context);
    return result;
}

// A record is due when frame plus phase is a multiple of its interval. With interval 4, phase 1
// runs on frames 3, 7 and 11 and phase 2 on frames 2, 6 and 10, so different phases spread the
// work.
PResult PScheduler::runPeriodicScripts(uint32_t frame)
{
    if (s_currentScheduler)
        return PE_UNSUPPORTED;
    s_currentScheduler = this;
    for (PScheduledScript* record = m_periodic; record; record = record->m_next) {
        // The zero test stands before the remainder, which would otherwise divide by zero for a
        // paused record.
        if (record->m_removed || !record->m_interval || (frame + record->m_phase) % record->m_interval)
            continue;
        const PResult result = runRecord(*record);
        // Without a free context the record waits for its next frame.
        if (result != PE_OK && result != PE_RESOURCE_UNAVAILABLE)
            record->m_interval = 0;
    }
    // The walk is over, so marked records can now be unlinked and released.
    purgeRemovedScripts();
    s_currentScheduler = nullptr;
    return PE_OK;
}

PResult PScheduler::runQueuedScripts(PScheduledScript*& queue)
{
    if (s_currentScheduler)
        return PE_UNSUPPORTED;
    s_currentScheduler = this;
    // Calls queued by the runs land at the head and run in this pass too.
    while (PScheduledScript* record = unlinkQueueHead(queue)) {
        runRecord(*record);
        // Released whatever the result was: a queued call gets one attempt, even when no context
        // was free.
        releaseRecord(record);
    }
    purgeRemovedScripts();
    s_currentScheduler = nullptr;
    return PE_OK;
}

// Needs some periodic record of this script and object, which supplies the class descriptor and
// the state. The function itself is found by name and need not be scheduled.
PResult PScheduler::executeScriptNow(PScript* script, PBase* object, const char* name)
{
    PScheduledScript* record = const_cast<PScheduledScript*>(findScheduled(script, object, nullptr));
    const int32_t index = script ? script->findFunction(name) : -1;
    if (!record || index < 0)
        return PE_NOT_FOUND;
    PCurrentRecord current(*record);
    if (record->m_state)
        return executeInOwnState(*record, index);
    PScriptContext* context = takeContext();
    if (!context)
        return PE_NOT_FOUND;
    const PResult result = executeInContext(*record, context->restore(), index);
    giveContextBack(context);
    return result;
}

PResult PScheduler::update()
{
    // Wraps from 0xFFFFFFFF to 1, so counting never lands on 0.
    s_frameCounter = s_frameCounter == 0xFFFFFFFFu ? 1 : s_frameCounter + 1;
    // Queued calls run before periodic ones, so what they schedule or remove already counts in
    // this frame. The first error ends the update, and the steps after it are left for a later
    // one.
    for (PScheduledScript** queue : {&m_queueA, &m_queueB})
        if (const PResult result = runQueuedScripts(*queue); result != PE_OK)
            return result;
    if (const PResult result = runPeriodicScripts(s_frameCounter); result != PE_OK)
        return result;
    purgeRemovedScripts();
    return m_asyncBuffer.processAttachedBatches();
}

// The lists are dropped first because their records live in the pool's blocks, which go next. The
// contexts go as well, so initialiseContexts must run again before a script without its own state
// can run.
void PScheduler::removeAllScripts()
{
    PMutexLock lock(m_recordMutex);
    m_periodic = m_queueA = m_queueB = nullptr;
    m_pool.releaseAllBlocks();
    m_contexts.reset();
    m_contextCount = 0;
    m_contextsInUse = 0;
    // The buffer works in m_asyncMemory, so it is reset before that memory is destroyed.
    m_asyncBuffer.reset();
    m_asyncMemory.destroy();
    for (uint16_t& load : m_slotLoad)
        load = 0;
}

PResult PScheduler::initialiseContexts(uint32_t memorySize, uint32_t count, uint32_t asyncSize)
{
    // The nothrow form gives null when memory runs out, which becomes an error code below instead
    // of an exception.
    m_contexts.reset(new (std::nothrow) PScriptContext[count]);
    m_contextCount = m_contexts ? count : 0;
    m_contextsInUse = 0;
    if (count && !m_contexts)
        return PE_OUT_OF_MEMORY;
    for (uint32_t i = 0; i < count; ++i)
        if (const PResult result = buildContext(m_contexts[i], memorySize); result != PE_OK) {
            // One context that cannot be built drops them all, so the pool is never left half
            // filled.
            m_contexts.reset();
            m_contextCount = 0;
            return result;
        }
    if (m_asyncMemory.resizeDiscardingContents(asyncSize) != PE_OK)
        return PE_OUT_OF_MEMORY;
    // An asyncSize of 0 skips the buffer. It is given the address of the shared frame counter, so
    // it can follow later updates.
    if (asyncSize && m_asyncBuffer.initialise(m_asyncMemory.getElements(), asyncSize, &s_frameCounter) != PE_OK)
        return PE_OUT_OF_MEMORY;
    for (uint16_t& load : m_slotLoad)
        load = 0;
    return PE_OK;
}

void PScheduler::reflectRegister()
{
    PClassDescriptor& descriptor = s_schedulerDescriptor;
    using AddFromScript = PResult (PScheduler::*)(const PScript&, PTypedObject, const char*, uint32_t);
    // addScript and removeScript are overloaded, so the casts pick the versions that take the
    // script by reference and no state.
    bindMethod<"addScript", static_cast<AddFromScript>(&PScheduler::addScript)>(descriptor);
    using RemoveFromScript = PResult (PScheduler::*)(const PScript&, PBase&, const char*);
    bindMethod<"removeScript", static_cast<RemoveFromScript>(&PScheduler::removeScript)>(descriptor);
    bindStaticFunction<"GetCurrentScheduler", &PScheduler::getCurrentScheduler>(descriptor);
    bindStaticFunction<"GetCurrentScript", &PScheduler::getCurrentScript>(descriptor);
}

} // namespace Plinth::PScripting
