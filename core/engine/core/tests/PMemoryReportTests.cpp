/*
 * Fake allocation records are linked into the process-wide tracked list, a report takes a snapshot
 * of that list, and the tests read the result back through visit or through the lines print sends
 * to a capturing sink. The snapshot merges records into one entry per location, and a difference
 * of two snapshots gives signed entries. The tracked list is shared by the whole process, so each
 * test links its records for one scope only.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/testsupport/CapturingSink.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/memory/PMemoryReport.h"

using namespace Plinth;
using Plinth::Testing::CapturingSink;

namespace {

// Links records into the process-wide tracked list for one test and unlinks them after.
class TrackedList {
public:
    explicit TrackedList(std::vector<PTrackedAllocation> records) : m_records(std::move(records))
    {
        // Each record is inserted after the previous one and takes over its next pointer, so the
        // list keeps the vector's order and the last record still leads back to the head.
        PTrackedAllocation* last = &PMemoryReport::trackedAllocations();
        for (PTrackedAllocation& record : m_records) {
            record.next = last->next;
            last->next = &record;
            last = &record;
        }
    }
    // A head that points to itself is the empty list. The destructor does not restore earlier
    // links, so the list must be empty when this object is made.
    ~TrackedList() { PMemoryReport::trackedAllocations().next = &PMemoryReport::trackedAllocations(); }

private:
    // The list nodes are the vector's own elements, so the vector must not grow or be copied from
    // while they are linked.
    std::vector<PTrackedAllocation> m_records;
};

PTrackedAllocation record(size_t size, const char* file, int32_t line, const char* tag = nullptr)
{
    return {nullptr, size, file, line, tag};
}

// Flattens each visited entry to "file:bytes/count" so that a whole visit can be compared in one
// step. A limit of 0 visits every entry.
std::vector<std::string> visitedFiles(PMemoryReport& report, int32_t sortKind, uint32_t limit = 0)
{
    std::vector<std::string> files;
    report.visit([](const PMemoryReport::Entry& entry, void* out) {
        static_cast<std::vector<std::string>*>(out)->push_back(std::string(entry.file) + ":" +
                                                               std::to_string(entry.bytes) + "/" +
                                                               std::to_string(entry.count));
    }, sortKind, &files, limit);
    return files;
}

} // namespace

TEST(PMemoryReport, EmptyListPrintsOnlyTheTotal)
{
    CapturingSink sink;
    PMemoryReport report;
    EXPECT_EQ(report.snapshot(), PE_OK);
    report.print(PMemoryReport::SortBytesDescending);
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].channel, PChannel::Detail);
    EXPECT_EQ(sink.m_lines[0].text, "Total 0 bytes in 0 allocations\n");
}

TEST(PMemoryReport, SnapshotGroupsByLocationIgnoringCaseAndPrintsEachLine)
{
    TrackedList list({record(10, "a.cpp", 1), record(20, "A.CPP", 1), record(5, "a.cpp", 2),
                      record(7, "a.cpp", 1, "Tag"), record(8, "a.cpp", 1, "tag")});
    PMemoryReport report;
    ASSERT_EQ(report.snapshot(), PE_OK);
    EXPECT_EQ(visitedFiles(report, PMemoryReport::SortBytesDescending),
              (std::vector<std::string>{"a.cpp:30/2", "a.cpp:15/2", "a.cpp:5/1"}));

    CapturingSink sink;
    report.print(PMemoryReport::SortCountAscending);
    // Three groups and the total line.
    ASSERT_EQ(sink.m_lines.size(), 4u);
    EXPECT_EQ(sink.m_lines[0].text, "a.cpp (2) - 5 bytes in 1 allocations\n");
    EXPECT_EQ(sink.m_lines.back().text, "Total 50 bytes in 5 allocations\n");
    // Two groups tie at a count of 2 and their order is not fixed, so the tagged line is looked
    // for anywhere.
    bool sawTagged = false;
    for (const auto& line : sink.m_lines)
        sawTagged |= line.text == "a.cpp (1) - 15 bytes in 2 allocations \"Tag\"\n";
    EXPECT_TRUE(sawTagged);
}

TEST(PMemoryReport, SortKindsAndLimits)
{
    // Ordering by bytes (3, 40, 50) is the reverse of ordering by count (3, 2, 1), so a sort on
    // the wrong key shows up.
    TrackedList list({record(1, "one", 1), record(1, "one", 1), record(1, "one", 1), record(50, "big", 2),
                      record(20, "mid", 3), record(20, "mid", 3)});
    PMemoryReport report;
    ASSERT_EQ(report.snapshot(), PE_OK);
    const struct {
        int32_t sortKind;
        uint32_t limit;
        std::vector<std::string> expected;
    } cases[] = {
        {PMemoryReport::SortBytesAscending, 0, {"one:3/3", "mid:40/2", "big:50/1"}},
        {PMemoryReport::SortBytesDescending, 2, {"big:50/1", "mid:40/2"}},
        {PMemoryReport::SortCountAscending, 99, {"big:50/1", "mid:40/2", "one:3/3"}},
        {PMemoryReport::SortCountDescending, 1, {"one:3/3"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(visitedFiles(report, c.sortKind, c.limit), c.expected) << c.sortKind;
}

TEST(PMemoryReport, DifferenceListsAddedChangedThenRemoved)
{
    PMemoryReport before;
    PMemoryReport after;
    {
        // The list is gone before the difference is taken, so each report must hold its own
        // results.
        TrackedList list({record(4, "kept", 1), record(6, "grown", 2), record(9, "gone", 3)});
        ASSERT_EQ(before.snapshot(), PE_OK);
    }
    {
        TrackedList list({record(4, "kept", 1), record(6, "grown", 2), record(6, "grown", 2), record(3, "new", 4)});
        ASSERT_EQ(after.snapshot(), PE_OK);
    }
    PMemoryReport change;
    ASSERT_EQ(change.difference(before, after), PE_OK);
    // "grown" goes from 6/1 to 12/2 and is listed as 6/1, "gone" turns negative, and "kept" is
    // left out because nothing about it changed.
    EXPECT_EQ(visitedFiles(change, PMemoryReport::SortUnsorted),
              (std::vector<std::string>{"new:3/1", "grown:6/1", "gone:-9/-1"}));
}
