/*
 * Reports the sizes and fixup statistics of a stored cluster, prints a packed namespace, and
 * rewrites a packed namespace's class layouts without their padding. analyzeCluster follows the
 * file's order: cluster start, instance lists, a skip over object data and the unpacked fixup
 * records, then three packed fixup tables whose records are counted per list. The namespace tools
 * first build a PLoadedNamespace from the block and give up when that fails. LayoutOptimizer keeps
 * one byte map per class and compacts parents and embedded classes before the classes that contain
 * them.
 */
#include "engine/serialization/PClusterDiagnostics.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/serialization/PClusterLoader_local.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/serialization/PFixupPacking.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/serialization/PRecordTransfer.h"
#include "engine/serialization/PStream.h"
#include "engine/serialization/PUtilitySerialization.h"

namespace Plinth::PSerialization::PBinary {

using PInternal::PInstanceListHeader;

namespace {

// Shared by all optimizeLayouts calls in the process; LayoutOptimizer::write reads it for each
// class and member.
bool g_layoutOptimizationLogging = false;

// The packed size as a percentage of the unpacked one. 700 packed bytes for 50 records of 28 bytes
// give 100 * 700 / 1400 = 50; an empty table counts as 100, which avoids dividing by zero.
double packedPercent(uint32_t packed, uint32_t count, uint32_t recordSize)
{
    return count ? 100.0 * packed / (double(count) * recordSize) : 100.0;
}

// Pointer fixup statistics of one list.
struct PointerStatistics {
    // Fixups whose pointer lies in an object of this list.
    uint32_t m_sources;
    // Fixups from whatever list that point into this one; user fixups name no target list and are
    // left out.
    uint32_t m_targets;
    uint32_t m_userFixups;
    // Fixups that name their member by byte offset (kOffsetMemberKey) and not by member number.
    uint32_t m_offsetKeys;
    // Counted at the target list, like m_targets: fixups that point behind the start of their
    // target.
    uint32_t m_targetOffsets;
};

// Reads one packed table holding the records of all lists. The output is sized by the sum of the
// shapes' counts, so the shapes and the record array handed to readPackedFixups agree with each
// other.
template <class Record>
PResult readTable(PStreamReader& stream, uint32_t packedSize, const PRecordArray<PFixupListShape>& shapes,
                  PRecordArray<Record>& records)
{
    uint64_t count = 0;
    for (const PFixupListShape& shape : shapes)
        count += shape.m_recordCount;
    // The sum is taken in 64 bits, so that large list counts cannot wrap to a small number ahead
    // of this comparison.
    if (count * sizeof(Record) > kMaximumLoadAllocation)
        return PE_CORRUPT_DATA;
    // A stream that reports a negative size skips this check; a short read then has to show in
    // readPackedFixups.
    if (stream.getSize() >= 0 && uint64_t(stream.getPosition()) + packedSize > uint64_t(uint32_t(stream.getSize())))
        return PE_UNKNOWN_ERROR;
    if (!records.appendZeroed(uint32_t(count)))
        return PE_OUT_OF_MEMORY;
    return readPackedFixups(stream, packedSize, std::span<const PFixupListShape>(shapes.data(), shapes.size()),
                            std::span<Record>(records.data(), records.size()));
}

// Prints the stored size of each section from the header alone; the stream is asked for nothing
// but its name.
void reportSections(const PStreamReader& stream, const PClusterHeader& header)
{
    const auto line = [](const char* format, auto... values) { PError::report(PChannel::Detail, format, values...); };
    line("Analyzing cluster '%s'\n", stream.getName() ? stream.getName() : "");
    line("Offline data:\n");
    line("%7d bytes for header\n", int32_t(header.m_size));
    line("%7d bytes for packed namespace\n", int32_t(header.m_packedNamespaceSize));
    line("%7d bytes for user fixup data\n", int32_t(header.m_userFixupDataSize));
    // The packed tables are shown with the size they unpack to: 16 bytes for an array or pointer
    // array fixup, 28 for a pointer fixup. The percentage is packed over unpacked size.
    line("%7d         bytes for array fixups (%6d * %3d bytes = %7d bytes unpacked (%f%%))\n", int32_t(header.m_arrayFixupSize),
         int32_t(header.m_arrayFixupCount), 16, int32_t(header.m_arrayFixupCount * 16),
         packedPercent(header.m_arrayFixupSize, header.m_arrayFixupCount, 16));
    line("%7d       bytes for pointer fixups (%6d * %3d bytes = %7d bytes unpacked (%f%%))\n",
         int32_t(header.m_pointerFixupSize), int32_t(header.m_pointerFixupCount), 28, int32_t(header.m_pointerFixupCount * 28),
         packedPercent(header.m_pointerFixupSize, header.m_pointerFixupCount, 28));
    line("%7d bytes for pointer array fixups (%6d * %3d bytes = %7d bytes unpacked (%f%%))\n",
         int32_t(header.m_pointerArrayFixupSize), int32_t(header.m_pointerArrayFixupCount), 16,
         int32_t(header.m_pointerArrayFixupCount * 16),
         packedPercent(header.m_pointerArrayFixupSize, header.m_pointerArrayFixupCount, 16));
    // This table and the three after it are stored unpacked, so the record count times the record
    // size is the size in the file.
    line("%7d          bytes for user fixups (%6d * %3d bytes)\n", int32_t(header.m_userFixupCount * 12),
         int32_t(header.m_userFixupCount), 12);
    line("%7d  bytes for header class counts (%6d * %3d bytes)\n", int32_t(header.m_headerClassInstanceCount * 4),
         int32_t(header.m_headerClassInstanceCount), 4);
    line("%7d  bytes for header class fixups (%6d * %3d bytes)\n", int32_t(header.m_headerClassChildCount * 16),
         int32_t(header.m_headerClassChildCount), 16);
    line("%7d       bytes for instance lists (%6d * %3d bytes)\n", int32_t(header.m_instanceListCount * 36),
         int32_t(header.m_instanceListCount), 36);
    // The unpacked tables are summed in 4-byte words: 1 per header class count, 9 per instance
    // list, 3 per user fixup and 4 per header class child. Two lists and one user fixup add 4 *
    // (18 + 3) = 84 bytes. Object data is not part of this total.
    const uint64_t total = uint64_t(header.m_size) + header.m_packedNamespaceSize + header.m_arrayFixupSize +
                           header.m_pointerFixupSize + header.m_pointerArrayFixupSize + header.m_userFixupDataSize +
                           4 * (uint64_t(header.m_headerClassInstanceCount) + 9 * uint64_t(header.m_instanceListCount) +
                                3 * uint64_t(header.m_userFixupCount) + 4 * uint64_t(header.m_headerClassChildCount));
    line("%7d                total\n", int32_t(total));
}

} // namespace

// Steps cannot be reordered, since each read starts where the one before it stopped. Sections and
// run-time sizes are reported before the fixup tables are read, so a cluster whose tables fail to
// unpack still yields the first half of the report.
PResult analyzeCluster(PStreamReader& stream)
{
    if (!PUtilitySerialization::isInitialised())
        return PE_NOT_INITIALISED;
    if (!stream.isOpen())
        return PE_ACCESS_DENIED;
    PClusterStart start;
    if (const PResult result = readClusterStart(stream, false, start))
        return result;
    PLoadedNamespace loadedNamespace;
    if (const PResult result = loadedNamespace.build(start.m_namespace, start.m_header.m_packedNamespaceSize))
        return result;
    // Links the stored classes to those of the running program, whose sizes the list report needs.
    // A class without a counterpart has a null m_runtime and is reported by its ID.
    loadedNamespace.resolveTypes(PNamespace::GetGlobalNamespace(), true);
    const PClusterHeader& header = start.m_header;

    const uint32_t listCount = header.m_instanceListCount;
    // The list count comes from the file, so the lists must fit the rest of the stream before
    // memory is taken for them; the product is formed in 64 bits.
    if (stream.getSize() >= 0 &&
        uint64_t(stream.getPosition()) + uint64_t(listCount) * sizeof(PInstanceListHeader) > uint64_t(uint32_t(stream.getSize())))
        return PE_UNKNOWN_ERROR;
    PRecordArray<PInstanceListHeader> lists;
    if (!lists.appendZeroed(listCount))
        return PE_OUT_OF_MEMORY;
    for (PInstanceListHeader& list : lists) {
        // Reading through the class descriptor with the swap flag lets clusters of either byte
        // order be analyzed.
        if (readRecords(stream, getClassDescriptorFor<PInstanceListHeader>(), &list, 1, start.m_swapped) != PE_OK)
            return PE_UNKNOWN_ERROR;
    }

    reportSections(stream, header);
    const auto line = [](const char* format, auto... values) { PError::report(PChannel::Detail, format, values...); };
    uint64_t objects = 0;
    for (const PInstanceListHeader& list : lists)
        objects += list.m_count;
    line("Runtime data:\n");
    line("%7d objects\n", int32_t(objects));
    line("%7d bytes for all object data\n", int32_t(header.m_totalDataSize));
    uint64_t pointerArrayBytes = 0;
    uint64_t overallocation = 0;
    for (uint32_t i = 0; i < listCount; ++i) {
        const PInstanceListHeader& list = lists[i];
        // Class IDs count from 1; an ID the namespace does not have gives null here.
        const PLoadedClass* record = loadedNamespace.getClass(list.m_classID);
        const PClassDescriptor* runtime = record ? record->m_runtime : nullptr;
        uint64_t extra = 0;
        if (runtime) {
            line("%4d: %d %s%s (%d bytes each)\n", int32_t(i), int32_t(list.m_count), runtime->getName(),
                 list.m_count == 1 ? "" : "s", int32_t(runtime->getSize()));
            // Bytes each object takes in memory beyond its class size. They are not in the file: 3
            // objects with 16 extra bytes add 48 to the overallocation total.
            if (const uint32_t perObject = runtime->getInstanceExtraSize()) {
                extra = uint64_t(perObject) * list.m_count;
                line("\t\t%8d bytes for overallocations (%d bytes per object)\n", int32_t(extra), int32_t(perObject));
            }
        } else {
            line("%4d: %d of Class ID %d (which does not exist in runtime)\n", int32_t(i), int32_t(list.m_count),
                 int32_t(list.m_classID));
        }
        const uint64_t slots = uint64_t(list.m_pointerArrayFixupCount) * sizeof(void*);
        line("\t\t%8d bytes for objects\n", int32_t(list.m_objectsSize));
        if (list.m_arraysSize)
            line("\t\t%8d bytes for array data\n", int32_t(list.m_arraysSize));
        if (slots)
            line("\t\t%8d bytes for pointer array data\n", int32_t(slots));
        const uint64_t total = uint64_t(list.m_objectsSize) + list.m_arraysSize + slots + extra;
        // The total includes run-time bytes the file does not hold, so this share of the file's
        // object data can pass 100.
        line("\t\t%8d bytes total (%3.2f%% of file object data)\n", int32_t(total),
             header.m_totalDataSize ? 100.0 * double(total) / header.m_totalDataSize : 0.0);
        pointerArrayBytes += slots;
        overallocation += extra;
    }
    line("%7d  total pointer array fixup\n", int32_t(pointerArrayBytes));
    line("%7d  total overallocation\n", int32_t(overallocation));
    line("%7d  total runtime additional\n", int32_t(pointerArrayBytes + overallocation));

    // The distance from the end of the instance lists to the first packed table: object data, user
    // fixup data, then user fixups of 12 bytes, header class counts of 4 and header class children
    // of 16.
    const uint64_t skipped = uint64_t(header.m_totalDataSize) + header.m_userFixupDataSize +
                             12 * uint64_t(header.m_userFixupCount) + 4 * uint64_t(header.m_headerClassInstanceCount) +
                             16 * uint64_t(header.m_headerClassChildCount);
    // skipBlock takes a 32-bit length, so a larger distance is refused instead of being cut; a
    // smaller return value means the stream ended early.
    if (skipped > UINT32_MAX || stream.skipBlock(uint32_t(skipped)) != skipped)
        return PE_UNKNOWN_ERROR;
    // One shape table per packed table, in file order: pointer arrays, pointers, arrays. The
    // object count of a list is the same in all three, its record count differs.
    PRecordArray<PFixupListShape> shapes[3];
    for (const PInstanceListHeader& list : lists) {
        if (!shapes[0].append({list.m_count, list.m_pointerArrayFixupCount}) ||
            !shapes[1].append({list.m_count, list.m_pointerFixupCount}) ||
            !shapes[2].append({list.m_count, list.m_arrayFixupCount}))
            return PE_OUT_OF_MEMORY;
    }
    PRecordArray<PFixupRecord> pointerArrays;
    PRecordArray<PPointerFixupRecord> pointers;
    PRecordArray<PFixupRecord> arrays;
    if (const PResult result = readTable(stream, header.m_pointerArrayFixupSize, shapes[0], pointerArrays))
        return result;
    if (const PResult result = readTable(stream, header.m_pointerFixupSize, shapes[1], pointers))
        return result;
    if (const PResult result = readTable(stream, header.m_arrayFixupSize, shapes[2], arrays))
        return result;

    PRecordArray<PointerStatistics> statistics;
    if (!statistics.appendZeroed(listCount))
        return PE_OUT_OF_MEMORY;
    // Runs on across lists, because the table holds the records list after list. With 2 and 3
    // pointer fixups, list 0 owns records 0 and 1 and list 1 owns records 2 to 4.
    uint32_t at = 0;
    for (uint32_t i = 0; i < listCount; ++i) {
        for (uint32_t r = 0; r < lists[i].m_pointerFixupCount; ++r, ++at) {
            const PPointerFixupRecord& record = pointers[at];
            PointerStatistics& source = statistics[i];
            ++source.m_sources;
            source.m_offsetKeys += (record.m_memberKey & kOffsetMemberKey) ? 1 : 0;
            // A user fixup gets its value from a type and not from a list, so its target fields
            // are not looked at. For the others the target index is checked, as it comes from the
            // file.
            if (record.m_userFixupIndex != kNoUserFixup) {
                ++source.m_userFixups;
            } else if (record.m_targetListIndex < listCount) {
                ++statistics[record.m_targetListIndex].m_targets;
                statistics[record.m_targetListIndex].m_targetOffsets += record.m_targetOffset ? 1 : 0;
            }
        }
    }
    line("Pointer fixups by type:\n");
    line("List   PtrsSrc  PtrsDest PtrArray   Array  UMember  USrcOff  UTrgOff (Count Type)\n");
    PointerStatistics totals{};
    uint32_t pointerArrayTotal = 0;
    uint32_t arrayTotal = 0;
    for (uint32_t i = 0; i < listCount; ++i) {
        const PointerStatistics& s = statistics[i];
        const PLoadedClass* record = loadedNamespace.getClass(lists[i].m_classID);
        line("%4d: %8d %8d %8d %8d %8d %8d %8d (%5d %s)\n", int32_t(i), int32_t(s.m_sources), int32_t(s.m_targets),
             int32_t(lists[i].m_pointerArrayFixupCount), int32_t(lists[i].m_arrayFixupCount), int32_t(s.m_userFixups),
             int32_t(s.m_offsetKeys), int32_t(s.m_targetOffsets), int32_t(lists[i].m_count),
             record ? record->m_name : "UNKNOWN");
        totals.m_sources += s.m_sources;
        totals.m_targets += s.m_targets;
        totals.m_userFixups += s.m_userFixups;
        totals.m_offsetKeys += s.m_offsetKeys;
        totals.m_targetOffsets += s.m_targetOffsets;
        pointerArrayTotal += lists[i].m_pointerArrayFixupCount;
        arrayTotal += lists[i].m_arrayFixupCount;
    }
    line("Total %8d %8d %8d %8d %8d %8d %8d\n", int32_t(totals.m_sources), int32_t(totals.m_targets),
         int32_t(pointerArrayTotal), int32_t(arrayTotal), int32_t(totals.m_userFixups), int32_t(totals.m_offsetKeys),
         int32_t(totals.m_targetOffsets));
    line("Platform data:\n");
    // A byte count is given only without a texture buffer, as the sum of the index and vertex
    // buffers.
    if (header.m_maxTextureBufferSize)
        line("\tUnknown number of bytes of platform data\n");
    else
        line("%7d bytes of platform data\n", int32_t(uint64_t(header.m_indexBufferSize) + header.m_vertexBufferSize));
    return PE_OK;
}

// The names printed are the stored ones, as the types are not looked up in the running program. A
// block that does not build yields just the two heading lines.
void dumpNamespace(const void* block, uint32_t blockSize)
{
    PLoadedNamespace loadedNamespace;
    const auto line = [](const char* format, auto... values) { PError::report(PChannel::Detail, format, values...); };
    line("Namespace dump : %p\n", block);
    line("==============\n");
    if (loadedNamespace.build(static_cast<const uint8_t*>(block), blockSize) != PE_OK)
        return;
    for (uint32_t i = 0; i < loadedNamespace.getTypeCount(); ++i)
        line("Type:%d Name:%s\n", int32_t(i), loadedNamespace.getTypeName(i));
    PRecordArray<const PLoadedMember*> members;
    // Classes are numbered from 1 in the namespace but printed from 0.
    for (uint32_t n = 1; n <= loadedNamespace.getClassCount(); ++n) {
        const PLoadedClass& record = *loadedNamespace.getClass(n);
        if (record.m_super)
            line("Class:%d Name:%s : %s\n", int32_t(n - 1), record.m_name, record.m_super->m_name);
        else
            line("Class:%d Name:%s\n", int32_t(n - 1), record.m_name);
        members.clear();
        for (uint32_t i = 0; i < record.m_entry.m_memberCount; ++i) {
            if (!members.append(record.m_members + i))
                return;
        }
        // Sorts pointers and leaves the namespace's own member order alone; members at the same
        // offset keep their stored order.
        std::stable_sort(members.begin(), members.end(), [](const PLoadedMember* a, const PLoadedMember* b) {
            return a->m_entry.m_offset < b->m_entry.m_offset;
        });
        for (const PLoadedMember* member : members) {
            const char* typeName = loadedNamespace.getTypeName(member->m_entry.m_typeID);
            const char* pointer = (member->m_entry.m_flags & 0x2) ? "*" : "";
            // An element count of 0 marks a member that is no array; a count of 1 still prints as
            // [1].
            if (member->m_entry.m_elementCount) {
                line(" %d : %s %s%s[%d];\n", member->m_entry.m_offset, typeName ? typeName : "UNKNOWN", pointer,
                     member->m_name, int32_t(member->m_entry.m_elementCount));
            } else {
                line(" %d : %s %s%s;\n", member->m_entry.m_offset, typeName ? typeName : "UNKNOWN", pointer, member->m_name);
            }
        }
    }
}

namespace {

// One class's byte map: for every byte of its old stored image, its new position when it stays,
// or -1 - (the number of bytes staying before it) when it goes, so that any position maps.
struct CompactedClass {
    // Where this class's map begins in m_positions; the map is as long as the old stored size.
    uint32_t m_first;
    // Starts as the old stored size, so a class kept whole reads as unchanged to the classes that
    // contain it.
    uint32_t m_newSize;
    // The map is final, because the class was compacted or is kept whole. Classes that derive from
    // it or embed it wait for this.
    bool m_done;
};

// Rewrites class entries, member entries and default images in the block, while m_namespace goes
// on supplying the old layout: a class compacted later still needs the old sizes and offsets of
// its parents and embedded classes. The namespace must have been built over the same block, and
// prepare() must succeed before run().
class LayoutOptimizer {
public:
    LayoutOptimizer(uint8_t* block, const PLoadedNamespace& loadedNamespace)
        : m_block(block), m_namespace(loadedNamespace)
    {
    }

    // Gives each class its slice of m_positions, filled with an identity map, and settles which
    // classes are kept whole. False means the maps are too large or memory ran out; the block has
    // not been touched by then.
    bool prepare()
    {
        const uint32_t classCount = m_namespace.getClassCount();
        uint64_t total = 0;
        for (uint32_t n = 1; n <= classCount; ++n)
            total += m_namespace.getClass(n)->getStoredSize();
        if (total * sizeof(int32_t) > kMaximumLoadAllocation || !m_classes.appendZeroed(classCount) ||
            !m_positions.appendZeroed(uint32_t(total)))
            return false;
        // The slices lie back to back: stored sizes of 24 and 16 put the first map at 0 and the
        // second at 24, 40 entries in all.
        uint32_t first = 0;
        for (uint32_t n = 1; n <= classCount; ++n) {
            const PLoadedClass& record = *m_namespace.getClass(n);
            CompactedClass& compacted = m_classes[n - 1];
            compacted.m_first = first;
            compacted.m_newSize = record.getStoredSize();
            // The identity map stays in force for a class kept whole, so each of its bytes counts
            // as used wherever it is a parent or is embedded.
            for (uint32_t b = 0; b < compacted.m_newSize; ++b)
                m_positions[first + b] = int32_t(b);
            first += compacted.m_newSize;
            const int64_t base = baseOf(record);
            // Header classes lay children out behind the object and unpacked classes are copied
            // whole; a class whose members do not start inside it is left as found.
            constexpr uint32_t kKeptWhole = PClassDescriptor::HeaderClass | PClassDescriptor::SerializeUnpacked;
            // Starting as done lets the dependents of a class kept whole go ahead. A base equal to
            // the stored size is accepted, since remap() sends the old end to the new end.
            compacted.m_done =
                (record.m_entry.m_flags & kKeptWhole) || base < 0 || base > int64_t(record.getStoredSize());
        }
        return true;
    }

    // Classes wait for their parents and the classes they embed; every pass takes the ready ones.
    void run()
    {
        // Ends with the first pass that compacts nothing. If class 1 derives from class 2 and
        // class 2 from class 3, the passes take 3, then 2, then 1, and a fourth finds nothing
        // left.
        for (bool progress = true; progress;) {
            progress = false;
            for (uint32_t n = 1; n <= m_namespace.getClassCount(); ++n) {
                if (!m_classes[n - 1].m_done && isReady(*m_namespace.getClass(n))) {
                    compact(n);
                    m_classes[n - 1].m_done = true;
                    progress = true;
                }
            }
        }
    }

private:
    // Member offsets count from here, in a stored image.
    static int64_t baseOf(const PLoadedClass& record)
    {
        // With an object offset of 8 and a data offset of -16, member offsets count from byte 24.
        return int64_t(record.m_entry.m_objectOffset) - record.m_entry.m_dataOffset;
    }
    // Pointers and arrays reached through pointers keep every byte; only embedded objects shrink.
    static bool isEmbedded(const PLoadedMember& member)
    {
        return member.m_typeClass && holdsValueInPlace(member.m_entry) && !(member.m_entry.m_flags & DynamicArrayFlag);
    }
    // Relies on the namespace keeping its classes in one array, class 1 first.
    uint32_t numberOf(const PLoadedClass& record) const { return uint32_t(&record - m_namespace.getClass(1)) + 1; }
    const CompactedClass& compactedOf(const PLoadedClass& record) const { return m_classes[numberOf(record) - 1]; }
    const int32_t* mapOf(const PLoadedClass& record) const { return m_positions.data() + compactedOf(record).m_first; }
    int32_t* mapOf(const PLoadedClass& record) { return m_positions.data() + compactedOf(record).m_first; }

    // The maps of parents and embedded classes decide which bytes of this class stay, so they must
    // be final. Classes reached through pointers are not waited for, which lets two classes point
    // at each other.
    bool isReady(const PLoadedClass& record) const
    {
        if (record.m_super && !compactedOf(*record.m_super).m_done)
            return false;
        for (uint32_t i = 0; i < record.m_entry.m_memberCount; ++i) {
            const PLoadedMember& member = record.m_members[i];
            if (isEmbedded(member) && !compactedOf(*member.m_typeClass).m_done)
                return false;
        }
        return true;
    }

    // The new position of an old one (the old size maps to the new size).
    static int32_t remap(const int32_t* map, uint32_t size, uint32_t newSize, int64_t position)
    {
        if (position >= int64_t(size))
            return int32_t(newSize);
        // A dropped byte maps to the next byte that stays: an entry of -6 stands for 5 bytes kept
        // before it and gives -1 + 6 = 5.
        const int32_t entry = map[position];
        return entry >= 0 ? entry : -1 - entry;
    }

    // First marks each byte in use with 1: those ahead of the base part, those the parent keeps,
    // those embedded objects keep, and all bytes of other members. The marks are then turned into
    // new positions in the same array.
    void compact(uint32_t number)
    {
        const PLoadedClass& record = *m_namespace.getClass(number);
        const uint32_t size = record.getStoredSize();
        int32_t* map = mapOf(record);
        const auto mark = [&](int64_t at) {
            if (at >= 0 && at < int64_t(size))
                map[at] = 1;
        };
        // Bytes ahead of the object's base part (a virtual table) are no member's but stay.
        for (uint32_t b = 0; b < size; ++b)
            map[b] = b < uint32_t(record.m_entry.m_objectOffset) ? 1 : 0;
        if (const PLoadedClass* parent = record.m_super) {
            const int32_t* parentMap = mapOf(*parent);
            // Lines up the base parts of parent and child. A parent with object offset 0 inside a
            // class with object offset 8 has its bytes marked 8 further on.
            const int64_t shift = int64_t(record.m_entry.m_objectOffset) - parent->m_entry.m_objectOffset;
            for (uint32_t b = 0; b < parent->getStoredSize(); ++b) {
                if (parentMap[b] >= 0)
                    mark(shift + b);
            }
        }
        const int64_t base = baseOf(record);
        for (uint32_t i = 0; i < record.m_entry.m_memberCount; ++i) {
            const PMemberEntry& entry = record.m_members[i].m_entry;
            const int64_t at = base + entry.m_offset;
            const uint32_t elements = std::max<uint32_t>(entry.m_elementCount, 1);
            if (isEmbedded(record.m_members[i])) {
                const PLoadedClass& embedded = *record.m_members[i].m_typeClass;
                const int32_t* embeddedMap = mapOf(embedded);
                // The same bytes are marked in each element, which is what lets write() store one
                // new element size for the whole member. Elements are still found by the old
                // element size.
                for (uint32_t e = 0; e < elements && embedded.getStoredSize(); ++e) {
                    for (uint32_t b = 0; b < embedded.getStoredSize(); ++b) {
                        if (embeddedMap[b] >= 0)
                            mark(at + int64_t(e) * entry.m_elementSize + b);
                    }
                }
            } else {
                // The range is clamped to the stored image, so that marks stay inside this class's
                // slice of m_positions.
                const int64_t end = std::min<int64_t>(at + int64_t(entry.m_elementSize) * elements, size);
                for (int64_t b = std::max<int64_t>(at, 0); b < end; ++b)
                    map[b] = 1;
            }
        }
        // Each mark is read just before its position replaces it. A 16-byte class using bytes 0 to
        // 3 and 8 to 15 keeps 12: bytes 8 to 15 map to 4 to 11, and bytes 4 to 7 become -1 - 4 =
        // -5.
        int32_t kept = 0;
        for (uint32_t b = 0; b < size; ++b)
            map[b] = map[b] ? kept++ : -1 - kept;
        const uint32_t newSize = uint32_t(kept);
        m_classes[number - 1].m_newSize = newSize;
        write(record, map, newSize);
    }

    // Stores the new layout in the block: the class entry, its member entries and, where there is
    // one, the default object. The namespace's records are only read.
    void write(const PLoadedClass& record, const int32_t* map, uint32_t newSize)
    {
        const uint32_t size = record.getStoredSize();
        const int64_t base = baseOf(record);
        // The base may itself be a dropped byte, in which case it moves to the next one kept; all
        // member offsets below are counted from this new base.
        const int32_t newBase = remap(map, size, newSize, base);
        if (g_layoutOptimizationLogging)
            PError::report(PChannel::Detail, "\nClass %s optimized from %d bytes to %d bytes\n", record.m_name,
                           int32_t(size), int32_t(newSize));

        PClassEntry entry = record.m_entry;
        // The size takes the low 28 bits; the top 4 bits of the word are carried over.
        entry.m_sizeAndAlignment = (entry.m_sizeAndAlignment & 0xF0000000u) | newSize;
        // Members count from the base part, which moves when bytes ahead of it go (run-time
        // classes start their own part behind the parent's); the parent link moves with it.
        const int32_t dataOffset = entry.m_objectOffset - newBase;
        // With object offset 8 and the base moving from 24 to 20, the data offset goes from -16 to
        // -12 and the parent link grows by 4. The object offset needs no change, because all bytes
        // ahead of it are kept.
        entry.m_offsetFromParent += dataOffset - entry.m_dataOffset;
        entry.m_dataOffset = dataOffset;
        memcpy(classEntryAt(record), &entry, sizeof entry);

        for (uint32_t i = 0; i < record.m_entry.m_memberCount; ++i) {
            const PLoadedMember& member = record.m_members[i];
            PMemberEntry memberEntry = member.m_entry;
            // A member whose old position maps to 28 gets offset 8 when the new base is 20.
            memberEntry.m_offset = remap(map, size, newSize, base + member.m_entry.m_offset) - newBase;
            // The embedded class was compacted before this one, as isReady() demands, so its new
            // size is final.
            if (isEmbedded(member))
                memberEntry.m_elementSize = compactedOf(*member.m_typeClass).m_newSize;
            memcpy(memberEntryAt(member), &memberEntry, sizeof memberEntry);
            if (g_layoutOptimizationLogging)
                PError::report(PChannel::Detail, "    %40s : (%4d,%3d) -> (%4d,%3d)\n", member.m_name,
                               member.m_entry.m_offset, int32_t(member.m_entry.m_elementSize), memberEntry.m_offset,
                               int32_t(memberEntry.m_elementSize));
        }

        if (record.m_defaults) {
            // m_defaults points into this same block but is read-only, so its offset is applied to
            // the writable pointer.
            uint8_t* image = m_block + (record.m_defaults - m_block);
            // A kept byte never moves up, so copying in ascending order reads each byte before it
            // is overwritten.
            for (uint32_t b = 0; b < size; ++b) {
                if (map[b] >= 0)
                    image[map[b]] = image[b];
            }
            // The image keeps its old room in the block, so the default objects behind it stay
            // where they are; the freed tail gets the fill byte.
            memset(image + newSize, DefaultFillByte, size - newSize);
        }
    }

    uint8_t* classEntryAt(const PLoadedClass& record) const
    {
        // The block holds the header, one 32-bit word per type, the class entries and then the
        // member entries, so the class number gives the address.
        return m_block + sizeof(PNamespaceHeader) + size_t(m_namespace.getTypeCount()) * sizeof(uint32_t) +
               size_t(numberOf(record) - 1) * sizeof(PClassEntry);
    }
    uint8_t* memberEntryAt(const PLoadedMember& member) const
    {
        // Relies on the namespace holding the members of all classes in one array in stored order,
        // so that the distance from member 0 is the entry's index.
        return m_block + sizeof(PNamespaceHeader) + size_t(m_namespace.getTypeCount()) * sizeof(uint32_t) +
               size_t(m_namespace.getClassCount()) * sizeof(PClassEntry) +
               size_t(&member - m_namespace.getMember(0)) * sizeof(PMemberEntry);
    }

    uint8_t* m_block;
    const PLoadedNamespace& m_namespace;
    PRecordArray<CompactedClass> m_classes;
    // The maps of all classes, each starting at its CompactedClass::m_first.
    PRecordArray<int32_t> m_positions;
};

} // namespace

void optimizeLayouts(void* block, uint32_t blockSize)
{
    auto* bytes = static_cast<uint8_t*>(block);
    // Reading the block first checks it whole: members inside their classes, no class embedding
    // itself, defaults inside the default area.
    PLoadedNamespace loadedNamespace;
    if (loadedNamespace.build(bytes, blockSize) != PE_OK)
        return;
    LayoutOptimizer optimizer(bytes, loadedNamespace);
    // Without memory for the maps the block is left as it was.
    if (optimizer.prepare())
        optimizer.run();
}

void setLayoutOptimizationLogging(bool enabled) { g_layoutOptimizationLogging = enabled; }

} // namespace Plinth::PSerialization::PBinary
