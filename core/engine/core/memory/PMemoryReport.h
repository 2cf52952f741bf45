#pragma once
// Diagnostic allocation report: totals per source location over the process-wide list of
// tracked allocations. The allocator never feeds the list; a tracking build or a tool does.
#include <cstddef>
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"

namespace Plinth {

struct PTrackedAllocation {
    PTrackedAllocation* next;
    size_t size;
    const char* file;
    int32_t line;
    const char* tag; // null when absent
};

class PMemoryReport {
public:
    struct Entry {
        const char* file;
        int32_t line;
        const char* tag;
        int32_t count;
        int32_t bytes;
    };

    enum SortKind : int32_t {
        SortUnsorted = 0,
        SortBytesAscending = 1,
        SortBytesDescending = 2,
        SortCountAscending = 3,
        SortCountDescending = 4,
    };

    using Visitor = void (*)(const Entry& entry, void* userData);

    PMemoryReport() = default;
    PMemoryReport(const PMemoryReport&) = delete;
    PMemoryReport& operator=(const PMemoryReport&) = delete;
    ~PMemoryReport();

    // The head of the circular tracked list; an empty list is the head linked to itself.
    static PTrackedAllocation& trackedAllocations();

    PResult snapshot();
    // This table becomes the change from `before` to `after`.
    PResult difference(const PMemoryReport& before, const PMemoryReport& after);
    // Sorts in place, then visits the first `limit` entries (all for 0); answers how many.
    uint32_t visit(Visitor visitor, int32_t sortKind, void* userData, uint32_t limit);
    void print(int32_t sortKind);

    uint32_t getCount() const { return m_count; }
    const Entry& getEntry(uint32_t index) const { return m_entries[index]; }

private:
    void clear();
    PResult append(const Entry& entry);
    Entry* find(const Entry& key) const;

    Entry* m_entries = nullptr;
    uint32_t m_count = 0;
};

} // namespace Plinth
