#pragma once
// The memory of pooled script contexts. A context's state is built twice inside one fixed block: a
// first pass (the analyzer) records the final size of every allocation the new state makes, a
// second pass (the recorder) places each allocation that survives at that size in a compact area
// at the block start, and what construction frees in a scratch area behind it. The compact area is
// kept as a snapshot; restoring it before a run resets the state at the cost of one copy, and the
// run allocates by bumping a cursor behind it without ever freeing. No allocation writes past the
// block: one that does not fit fails, and the script sees Lua's memory error.
#include <cstddef>
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/diagnostics/PResult.h"

struct lua_State;

namespace Plinth::PScripting {

// The first bytes of a context block: where the next allocation goes and where the block ends.
struct PScriptAllocationCursor {
    unsigned char* m_current;
    unsigned char* m_limit;
};

class PScriptMemoryAllocatorBase {
public:
    virtual ~PScriptMemoryAllocatorBase() = default;
    virtual void initialise(PScriptAllocationCursor* cursor, unsigned char* memoryStart, unsigned char* memoryEnd) = 0;
    // Null when the allocation does not fit.
    virtual void* reallocate(void* block, size_t oldSize, size_t newSize) = 0;

    // The memory function of both construction passes: user data is the allocator.
    static void* memoryFunction(void* userData, void* block, size_t oldSize, size_t newSize);

    uint32_t getEntryCount() const { return m_entryCount; }

protected:
    // One per allocation made during construction, the k-th (from 1) at the table end minus k entries.
    struct Entry {
        unsigned char* m_pointer;
        size_t m_size;
    };

    Entry* entry(uint32_t number) const { return reinterpret_cast<Entry*>(m_tableEnd) - number; }
    Entry* findEntry(const void* block) const;

    PScriptAllocationCursor* m_cursor = nullptr;
    unsigned char* m_memoryStart = nullptr;
    unsigned char* m_tableEnd = nullptr;
    uint32_t m_entryCount = 0;
};

class PScriptMemoryAnalyzer : public PScriptMemoryAllocatorBase {
public:
    void initialise(PScriptAllocationCursor* cursor, unsigned char* memoryStart, unsigned char* memoryEnd) override;
    void* reallocate(void* block, size_t oldSize, size_t newSize) override;
};

class PScriptMemoryRecorder : public PScriptMemoryAllocatorBase {
public:
    // Works on the entry table that an analyzer pass of `recordedEntries` allocations left.
    explicit PScriptMemoryRecorder(uint32_t recordedEntries) : m_recordedEntries(recordedEntries) {}

    void initialise(PScriptAllocationCursor* cursor, unsigned char* memoryStart, unsigned char* memoryEnd) override;
    void* reallocate(void* block, size_t oldSize, size_t newSize) override;

private:
    unsigned char* placeCompact(size_t size);
    unsigned char* placeScratch(size_t size);

    uint32_t m_recordedEntries;
    unsigned char* m_scratchStart = nullptr;
    unsigned char* m_scratchCursor = nullptr;
    unsigned char* m_scratchLimit = nullptr;
};

// The memory function of a built context during runs; user data is the block start.
void* runtimeScriptAllocator(void* userData, void* block, size_t oldSize, size_t newSize);

// Which 4-byte units of a memory region are allocated, for inspecting context blocks; addresses
// outside the region are ignored.
class PScriptAllocationMap {
public:
    // Clears the map for the region.
    void initialise(const void* base, uint32_t size);
    // The units from the address on, one per started 4 bytes.
    void markAllocated(const void* address, uint32_t byteCount);
    void markFree(const void* address, uint32_t byteCount);
    // True when no unit from start up to end is allocated (also for an empty range).
    bool isFree(const void* start, const void* end) const;
    // Reports the map on the detail channel, 128 units a line, '*' allocated and '.' free.
    void dump(const void* start, const void* end) const;

private:
    void mark(const void* address, uint32_t byteCount, bool allocated);
    uint32_t unitOf(const void* address) const;
    bool isAllocated(uint32_t unit) const { return (m_bits[unit / 8] >> (unit % 8)) & 1; }

    const unsigned char* m_base = nullptr;
    uint32_t m_size = 0;
    PArray<uint8_t> m_bits;
};

// A pooled script state and the block it lives in.
struct PScriptContext {
    PArray<unsigned char, 16> m_memory;
    PArray<unsigned char> m_snapshot;
    lua_State* m_state = nullptr;

    // Copies the snapshot over the block start and answers the state, as it was when built.
    lua_State* restore();
};

// Builds the context's state in a block of `blockSize` bytes: PE_OUT_OF_MEMORY when the block or
// the snapshot cannot be had, or the construction does not fit the block.
PResult buildContext(PScriptContext& context, uint32_t blockSize);

} // namespace Plinth::PScripting
