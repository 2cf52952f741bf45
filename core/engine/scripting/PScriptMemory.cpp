/*
 * Builds a Lua state in a fixed block and resets it by copying. buildContext runs constructIn
 * twice on the same block, first with the analyzer and then with the recorder behind Lua's memory
 * function. Both passes must request the same allocations in the same order, because the k-th
 * request of the second is matched to the k-th entry of the first. Afterwards
 * runtimeScriptAllocator takes over, driven by the cursor in the block's first bytes, and restore
 * copies cursor and state back together.
 */
#include "engine/scripting/PScriptMemory.h"

#include <algorithm>
#include <cstring>

#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/scripting/PScriptRunning.h"
#include "engine/scripting/PScriptState.h"

namespace Plinth::PScripting {

namespace {

// Construction places blocks at the native pointer granule (the design's 4 bytes would misalign a
// 64-bit state's pointers); runs hand out 16-byte granules.
constexpr size_t kConstructionGranule = sizeof(void*);
constexpr uintptr_t kRunGranule = 16;
// Bytes per unit of an allocation map.
constexpr uint32_t kMapUnit = 4;

// The mask needs a granule that is a power of two: with 16, 17 becomes (17 + 15) & ~15 = 32 and 16
// stays 16.
size_t roundUp(size_t size, size_t granule) { return (size + granule - 1) & ~(granule - 1); }

unsigned char* roundUp(unsigned char* address, uintptr_t granule)
{
    return reinterpret_cast<unsigned char*>((reinterpret_cast<uintptr_t>(address) + granule - 1) & ~(granule - 1));
}

// True when `size` bytes from `from` end at or before `limit`, without forming an address past it.
bool fits(const unsigned char* from, size_t size, const unsigned char* limit)
{
    return from <= limit && size <= size_t(limit - from);
}

void copyOldBytes(void* to, const void* from, size_t oldSize, size_t newSize)
{
    if (from && to != from)
        memcpy(to, from, oldSize < newSize ? oldSize : newSize);
}

// What every pooled state holds: the base functions as globals, the table library without a
// global name, the "Plinth" global and the engine's bindings and globals.
int constructPooledState(lua_State* state)
{
    // Both openers leave their library table on this function's stack, and returning 0 drops it.
    // luaopen_base also fills the globals, so registerGlobalFunctions has to follow it for the
    // engine's "print" to replace Lua's.
    luaopen_base(state);
    luaopen_table(state);
    bindNamespace(state, PNamespace::GetGlobalNamespace(), kPlinthGlobal);
    registerGlobalFunctions(state);
    return 0;
}

// One construction pass in the block; the state, or null when it did not fit.
lua_State* constructIn(PScriptMemoryAllocatorBase& allocator, unsigned char* blockStart, unsigned char* blockEnd)
{
    allocator.initialise(reinterpret_cast<PScriptAllocationCursor*>(blockStart),
                         blockStart + sizeof(PScriptAllocationCursor), blockEnd);
    lua_State* state = lua_newstate(PScriptMemoryAllocatorBase::memoryFunction, &allocator);
    if (!state)
        return nullptr;
    lua_atpanic(state, panicHandler);
    // Before the snapshot, so that every restored state is bounded.
    boundScriptRuns(state);
    lua_pushcfunction(state, constructPooledState);
    if (lua_pcall(state, 0, 0, 0) != LUA_OK)
        return nullptr;
    // Frees what construction left behind. In the first pass this sets those entries to size 0,
    // which sends them to scratch in the second; in the second it unlinks them, so that the state
    // keeps no pointer into the scratch area, which the snapshot leaves out.
    lua_gc(state, LUA_GCCOLLECT, 0);
    return state;
}

} // namespace

void* PScriptMemoryAllocatorBase::memoryFunction(void* userData, void* block, size_t oldSize, size_t newSize)
{
    // Without a block the old size names the kind of object being made.
    return static_cast<PScriptMemoryAllocatorBase*>(userData)->reallocate(block, block ? oldSize : 0, newSize);
}

// Searches the entries used so far in this pass. The bound matters in the recorder, where entries
// above m_entryCount still hold first-pass addresses that could equal a new one.
PScriptMemoryAllocatorBase::Entry* PScriptMemoryAllocatorBase::findEntry(const void* block) const
{
    for (uint32_t number = 1; number <= m_entryCount; ++number)
        if (entry(number)->m_pointer == block)
            return entry(number);
    return nullptr;
}

void PScriptMemoryAnalyzer::initialise(PScriptAllocationCursor* cursor, unsigned char* memoryStart,
                                       unsigned char* memoryEnd)
{
    m_cursor = cursor;
    m_cursor->m_current = memoryStart;
    m_cursor->m_limit = memoryEnd;
    m_memoryStart = memoryStart;
    m_tableEnd = memoryEnd - reinterpret_cast<uintptr_t>(memoryEnd) % alignof(Entry);
    m_entryCount = 0;
}

// Growth takes new room at the cursor and leaves the old bytes unused, but the block keeps its
// entry. One that starts at 8 bytes and grows to 32 ends as a single entry of size 32, which the
// recorder reserves at once.
void* PScriptMemoryAnalyzer::reallocate(void* block, size_t oldSize, size_t newSize)
{
    // Shrinking keeps the block and its recorded size. A freed block keeps its entry with size 0,
    // since removing it would shift the numbers of later ones.
    if (newSize == 0 || newSize <= oldSize) {
        if (block && newSize == 0)
            if (Entry* freed = findEntry(block))
                freed->m_size = 0;
        return newSize == 0 ? nullptr : block;
    }
    const size_t size = roundUp(newSize, kConstructionGranule);
    Entry* record = block ? findEntry(block) : nullptr;
    const uint32_t entriesAfter = m_entryCount + (record ? 0 : 1);
    // The cursor grows up toward the entry table, which grows down: neither may pass the other.
    if ((block && !record) || !fits(m_cursor->m_current, size, reinterpret_cast<unsigned char*>(entry(entriesAfter))))
        return nullptr;
    if (!record) {
        m_entryCount = entriesAfter;
        record = entry(m_entryCount);
    }
    unsigned char* placed = m_cursor->m_current;
    m_cursor->m_current += size;
    copyOldBytes(placed, block, oldSize, newSize);
    *record = {placed, size};
    return placed;
}

void PScriptMemoryRecorder::initialise(PScriptAllocationCursor* cursor, unsigned char* memoryStart,
                                       unsigned char* memoryEnd)
{
    m_cursor = cursor;
    // The end of the first pass is read from the cursor before the next line resets it, so the
    // analyzer must have run on this same block.
    m_scratchStart = m_scratchCursor = cursor->m_current;
    m_cursor->m_current = memoryStart;
    m_cursor->m_limit = memoryEnd;
    m_memoryStart = memoryStart;
    m_tableEnd = memoryEnd - reinterpret_cast<uintptr_t>(memoryEnd) % alignof(Entry);
    // The lowest recorded entry bounds the scratch area. m_tableEnd must already be set, and
    // computed as in the analyzer, or the entries would be sought at other addresses.
    m_scratchLimit = reinterpret_cast<unsigned char*>(entry(m_recordedEntries));
    m_entryCount = 0;
}

unsigned char* PScriptMemoryRecorder::placeCompact(size_t size)
{
    if (!fits(m_cursor->m_current, size, m_scratchStart))
        return nullptr;
    unsigned char* placed = m_cursor->m_current;
    m_cursor->m_current += size;
    return placed;
}

unsigned char* PScriptMemoryRecorder::placeScratch(size_t size)
{
    if (!fits(m_scratchCursor, size, m_scratchLimit))
        return nullptr;
    unsigned char* placed = m_scratchCursor;
    m_scratchCursor += size;
    return placed;
}

void* PScriptMemoryRecorder::reallocate(void* block, size_t oldSize, size_t newSize)
{
    if (newSize == 0 || newSize <= oldSize) {
        if (block && newSize == 0 && block >= m_memoryStart && block < m_cursor->m_current)
            PError::report(PChannel::Detail, "Moved an old block\n");
        return newSize == 0 ? nullptr : block;
    }
    const size_t needed = roundUp(newSize, kConstructionGranule);
    Entry* record = nullptr;
    unsigned char* placed = nullptr;
    if (!block) {
        // The allocations come in the analyzer's order; one it never saw goes to the scratch area.
        if (m_entryCount < m_recordedEntries)
            record = entry(++m_entryCount);
        const size_t recorded = record ? record->m_size : 0;
        // A surviving block gets its final size at once: recorded as 64 and asked for 16, it takes
        // 64 compact bytes, and later growth up to 64 stays in place. An entry of size 0 goes to
        // scratch.
        placed = recorded >= needed ? placeCompact(recorded) : placeScratch(needed);
    } else {
        record = findEntry(block);
        if (record && record->m_size >= needed)
            return block;
        if (record)
            PError::report(PChannel::Detail, "Presized buffer was not enough (%d bytes at %p, needed %d bytes)\n",
                           int(record->m_size), static_cast<void*>(record->m_pointer), int(needed));
        placed = record && record->m_size ? placeCompact(needed) : placeScratch(needed);
    }
    if (!placed)
        return nullptr;
    copyOldBytes(placed, block, oldSize, newSize);
    if (record)
        record->m_pointer = placed;
    return placed;
}

// Frees and shrinks give nothing back; the space returns when restore copies the old cursor over
// this one. With the cursor at 40, a request for 20 bytes is placed at 48, takes 32 and leaves the
// cursor at 80.
void* runtimeScriptAllocator(void* userData, void* block, size_t oldSize, size_t newSize)
{
    // For a new object Lua passes a type tag as the old size; read as a size, it could make a
    // small request look like a shrink and return the null block.
    if (!block)
        oldSize = 0;
    if (newSize == 0)
        return nullptr;
    if (newSize <= oldSize)
        return block;
    auto* cursor = static_cast<PScriptAllocationCursor*>(userData);
    const size_t size = roundUp(newSize, kRunGranule);
    unsigned char* placed = roundUp(cursor->m_current, kRunGranule);
    if (!fits(placed, size, cursor->m_limit)) {
        PError::report(PChannel::Warning, "Failed to allocate %d bytes during script execution.", int(size));
        return nullptr;
    }
    cursor->m_current = placed + size;
    copyOldBytes(placed, block, oldSize, newSize);
    return placed;
}

void PScriptAllocationMap::initialise(const void* base, uint32_t size)
{
    m_base = static_cast<const unsigned char*>(base);
    m_size = size;
    // One bit per unit, in whole bytes: 100 bytes are 25 units and take (25 + 7) / 8 = 4 map
    // bytes. If the map cannot be had, m_size 0 makes mark ignore addresses and isFree answer
    // true.
    const uint32_t bytes = (size / kMapUnit + 7) / 8;
    if (m_bits.getCount() != bytes && m_bits.resize(bytes) != PE_OK)
        m_size = 0;
    if (m_bits.getCount())
        memset(m_bits.getElements(), 0, m_bits.getCount());
}

uint32_t PScriptAllocationMap::unitOf(const void* address) const
{
    return uint32_t((static_cast<const unsigned char*>(address) - m_base) / kMapUnit);
}

void PScriptAllocationMap::mark(const void* address, uint32_t byteCount, bool allocated)
{
    const auto* at = static_cast<const unsigned char*>(address);
    if (at < m_base || at >= m_base + m_size)
        return;
    const uint32_t units = m_bits.getCount() * 8;
    const uint32_t first = unitOf(address);
    // The sum is made in 64 bits so that a huge byte count does not wrap. From offset 4, 5 bytes
    // cover (5 + 3) / 4 = 2 units, numbers 1 and 2.
    const uint32_t last = std::min<uint64_t>(units, uint64_t(first) + (uint64_t(byteCount) + kMapUnit - 1) / kMapUnit);
    for (uint32_t unit = first; unit < last; ++unit) {
        if (allocated)
            m_bits[unit / 8] |= uint8_t(1u << (unit % 8));
        else
            m_bits[unit / 8] &= uint8_t(~(1u << (unit % 8)));
    }
}

void PScriptAllocationMap::markAllocated(const void* address, uint32_t byteCount) { mark(address, byteCount, true); }

void PScriptAllocationMap::markFree(const void* address, uint32_t byteCount) { mark(address, byteCount, false); }

bool PScriptAllocationMap::isFree(const void* start, const void* end) const
{
    const auto* from = std::max(static_cast<const unsigned char*>(start), m_base);
    const auto* to = std::min(static_cast<const unsigned char*>(end), m_base + m_size);
    for (uint32_t unit = from < to ? unitOf(from) : 0; from < to && unit < unitOf(to); ++unit)
        if (isAllocated(unit))
            return false;
    return true;
}

void PScriptAllocationMap::dump(const void* start, const void* end) const
{
    constexpr uint32_t kUnitsPerLine = 128;
    PError::report(PChannel::Detail, "Dumping memory allocation map (*=allocated, .=free)\n");
    const auto* from = std::max(static_cast<const unsigned char*>(start), m_base);
    const auto* to = std::min(static_cast<const unsigned char*>(end), m_base + m_size);
    const uint32_t units = m_bits.getCount() * 8;
    // Whole lines are shown: offsets 600 to 1100 are units 150 to 275, printed as 128 to 383 if
    // the map reaches that far. The total counts everything printed.
    const uint32_t first = from < to ? unitOf(from) / kUnitsPerLine * kUnitsPerLine : 0;
    const uint32_t lastLine = from < to ? (unitOf(to) + kUnitsPerLine - 1) / kUnitsPerLine * kUnitsPerLine : 0;
    const uint32_t last = std::min(units, lastLine);
    uint32_t allocatedUnits = 0;
    for (uint32_t line = first; line < last; line += kUnitsPerLine) {
        char text[kUnitsPerLine + 1] = {};
        for (uint32_t i = 0; i < kUnitsPerLine && line + i < last; ++i) {
            const bool allocated = isAllocated(line + i);
            allocatedUnits += allocated;
            text[i] = allocated ? '*' : '.';
        }
        PError::report(PChannel::Detail, "%05x %s\n", line * kMapUnit, text);
    }
    PError::report(PChannel::Detail, "Total memory used %d\n", int(allocatedUnits * kMapUnit));
}

// Objects made since the last restore vanish without being freed or finalised, and pointers to
// them go stale. The state holds absolute addresses, so m_memory must stay where it was during the
// build. After a failed build the answer is null.
lua_State* PScriptContext::restore()
{
    if (m_snapshot.getCount())
        memcpy(m_memory.getElements(), m_snapshot.getElements(), m_snapshot.getCount());
    return m_state;
}

PResult buildContext(PScriptContext& context, uint32_t blockSize)
{
    context.m_state = nullptr;
    context.m_snapshot.destroy();
    if (blockSize < sizeof(PScriptAllocationCursor) || context.m_memory.resizeDiscardingContents(blockSize) != PE_OK)
        return PE_OUT_OF_MEMORY;
    unsigned char* blockStart = context.m_memory.getElements();
    unsigned char* blockEnd = blockStart + blockSize;
    PScriptMemoryAnalyzer analyzer;
    if (!constructIn(analyzer, blockStart, blockEnd))
        return PE_OUT_OF_MEMORY;
    // The analyzer's state is abandoned without lua_close and overwritten; what carries over is
    // the entry table in the block and the entry count.
    PScriptMemoryRecorder recorder(analyzer.getEntryCount());
    lua_State* state = constructIn(recorder, blockStart, blockEnd);
    if (!state)
        return PE_OUT_OF_MEMORY;
    // Must precede the snapshot: the memory function and its user data are stored inside the
    // state, and an earlier copy would bring back a pointer to the recorder, which ends with this
    // function.
    lua_setallocf(state, runtimeScriptAllocator, blockStart);
    auto* cursor = reinterpret_cast<PScriptAllocationCursor*>(blockStart);
    // Measured from the block start, so the cursor is included. The scratch area and entry table
    // lie behind it and become room for runs, as m_limit is the block end.
    const uint32_t used = uint32_t(cursor->m_current - blockStart);
    if (context.m_snapshot.resizeDiscardingContents(used) != PE_OK)
        return PE_OUT_OF_MEMORY;
    memcpy(context.m_snapshot.getElements(), blockStart, used);
    context.m_state = state;
    return PE_OK;
}

} // namespace Plinth::PScripting
