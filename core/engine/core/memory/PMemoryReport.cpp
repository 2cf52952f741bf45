/*
 * Groups tracked allocations by file, line and tag, with a count and a byte total for each group.
 * snapshot fills the table from the circular list, difference fills it from two other reports, and
 * visit and print read it out. Both fill it through append and look locations up with find, a
 * linear search. An entry holds only pointers to its file and tag texts, so these must outlive the
 * report.
 */
#include "engine/core/memory/PMemoryReport.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"

namespace Plinth {

namespace {

// Two nulls match, and a null never matches a text. Letter case is ignored, so "Pool.cpp" and
// "pool.cpp" count as one file.
bool sameText(const char* a, const char* b)
{
    if (!a || !b)
        return a == b;
    return strcasecmp(a, b) == 0;
}

bool sameLocation(const PMemoryReport::Entry& a, const PMemoryReport::Entry& b)
{
    return a.line == b.line && sameText(a.file, b.file) && sameText(a.tag, b.tag);
}

// Plain subtraction could overflow, as difference also yields negative values. The two comparisons
// give 1, 0 or -1: for 3 and 5, 0 - 1 = -1.
int compareInts(int32_t a, int32_t b) { return (a > b) - (a < b); }

int byBytesAscending(const void* a, const void* b)
{
    return compareInts(static_cast<const PMemoryReport::Entry*>(a)->bytes, static_cast<const PMemoryReport::Entry*>(b)->bytes);
}
int byBytesDescending(const void* a, const void* b) { return byBytesAscending(b, a); }
int byCountAscending(const void* a, const void* b)
{
    return compareInts(static_cast<const PMemoryReport::Entry*>(a)->count, static_cast<const PMemoryReport::Entry*>(b)->count);
}
int byCountDescending(const void* a, const void* b) { return byCountAscending(b, a); }

struct Totals {
    int32_t bytes = 0;
    int32_t count = 0;
};

// The visitor behind print; userData must point at a Totals, which sums the entries as they are
// written.
void printLine(const PMemoryReport::Entry& entry, void* userData)
{
    if (entry.tag)
        PError::report(PChannel::Detail, "%s (%d) - %d bytes in %d allocations \"%s\"\n", entry.file, entry.line,
                       entry.bytes, entry.count, entry.tag);
    else
        PError::report(PChannel::Detail, "%s (%d) - %d bytes in %d allocations\n", entry.file, entry.line,
                       entry.bytes, entry.count);
    Totals* totals = static_cast<Totals*>(userData);
    totals->bytes += entry.bytes;
    totals->count += entry.count;
}

} // namespace

PMemoryReport::~PMemoryReport() { clear(); }

PTrackedAllocation& PMemoryReport::trackedAllocations()
{
    // Linked to itself from the start, so a walk may begin before anything is tracked. The head
    // only marks the end and is not counted as an allocation.
    static PTrackedAllocation head = {&head, 0, nullptr, 0, nullptr};
    return head;
}

void PMemoryReport::clear()
{
    free(m_entries);
    m_entries = nullptr;
    m_count = 0;
}

// The report sits beside the allocator and so takes its memory from the C runtime directly.
PResult PMemoryReport::append(const Entry& entry)
{
    // The old table is let go only once the new one is complete, so a failure leaves the report as
    // it was. Every successful append moves the table, and pointers into it go stale.
    Entry* grown = static_cast<Entry*>(malloc((m_count + 1) * sizeof(Entry)));
    if (!grown)
        return PE_OUT_OF_MEMORY;
    // An empty table has a null m_entries, which memcpy must not be given.
    if (m_count)
        memcpy(grown, m_entries, m_count * sizeof(Entry));
    grown[m_count] = entry;
    free(m_entries);
    m_entries = grown;
    ++m_count;
    return PE_OK;
}

PMemoryReport::Entry* PMemoryReport::find(const Entry& key) const
{
    for (uint32_t i = 0; i < m_count; ++i)
        if (sameLocation(m_entries[i], key))
            return &m_entries[i];
    return nullptr;
}

PResult PMemoryReport::snapshot()
{
    clear();
    const PTrackedAllocation& head = trackedAllocations();
    for (const PTrackedAllocation* record = head.next; record != &head; record = record->next) {
        const Entry key = {record->file, record->line, record->tag, 0, 0};
        Entry* entry = find(key);
        if (!entry) {
            if (PResult result = append(key))
                return result;
            // Fetched after append because the table has moved; the new entry is its last.
            entry = &m_entries[m_count - 1];
        }
        entry->count += 1;
        entry->bytes += static_cast<int32_t>(record->size);
    }
    return PE_OK;
}

PResult PMemoryReport::difference(const PMemoryReport& before, const PMemoryReport& after)
{
    // Emptied before the arguments are read, so neither may be this report. New locations come
    // first, then changed ones, then vanished ones; unchanged ones are left out.
    clear();
    for (uint32_t i = 0; i < after.m_count; ++i)
        if (!before.find(after.m_entries[i]))
            if (PResult result = append(after.m_entries[i]))
                return result;
    for (uint32_t i = 0; i < after.m_count; ++i) {
        const Entry& now = after.m_entries[i];
        const Entry* then = before.find(now);
        if (then && (then->count != now.count || then->bytes != now.bytes)) {
            // 3 allocations of 96 bytes before and 5 of 160 after give a change of 2 and 64.
            Entry change = now;
            change.count -= then->count;
            change.bytes -= then->bytes;
            if (PResult result = append(change))
                return result;
        }
    }
    for (uint32_t i = 0; i < before.m_count; ++i) {
        if (!after.find(before.m_entries[i])) {
            // A vanished location that had 3 allocations of 96 bytes is entered as -3 and -96.
            Entry gone = before.m_entries[i];
            gone.count = -gone.count;
            gone.bytes = -gone.bytes;
            if (PResult result = append(gone))
                return result;
        }
    }
    return PE_OK;
}

uint32_t PMemoryReport::visit(Visitor visitor, int32_t sortKind, void* userData, uint32_t limit)
{
    using Compare = int (*)(const void*, const void*);
    // Indexed by sort kind, so the order must follow the SortKind enum. Slot 0 is never used:
    // unsorted and out-of-range kinds skip the sort.
    static constexpr Compare kComparisons[] = {nullptr, byBytesAscending, byBytesDescending, byCountAscending,
                                               byCountDescending};
    if (sortKind > SortUnsorted && sortKind <= SortCountDescending && m_count > 1)
        qsort(m_entries, m_count, sizeof(Entry), kComparisons[sortKind]);
    const uint32_t visited = (limit == 0 || limit > m_count) ? m_count : limit;
    for (uint32_t i = 0; i < visited; ++i)
        visitor(m_entries[i], userData);
    return visited;
}

void PMemoryReport::print(int32_t sortKind)
{
    Totals totals;
    visit(printLine, sortKind, &totals, 0);
    PError::report(PChannel::Detail, "Total %d bytes in %d allocations\n", totals.bytes, totals.count);
}

} // namespace Plinth
