#include "PClusterDiagnostics.h"

#include <algorithm>
#include <span>

#include "PChannel.h"
#include "PClassDescriptor.h"
#include "PClusterLoader.h"
#include "PError.h"
#include "PFixupPacking.h"
#include "PNamespace.h"
#include "PRecordTransfer.h"
#include "PStream.h"
#include "PUtilitySerialization.h"

namespace Plinth::PSerialization::PBinary {

using PInternal::PInstanceListHeader;

namespace {

double packedPercent(uint32_t packed, uint32_t count, uint32_t recordSize)
{
    return count ? 100.0 * packed / (double(count) * recordSize) : 100.0;
}

// Pointer fixup statistics of one list.
struct PointerStatistics {
    uint32_t m_sources;
    uint32_t m_targets;
    uint32_t m_userFixups;
    uint32_t m_offsetKeys;
    uint32_t m_targetOffsets;
};

template <class Record>
PResult readTable(PStreamReader& stream, uint32_t packedSize, const PRecordArray<PFixupListShape>& shapes,
                  PRecordArray<Record>& records)
{
    uint64_t count = 0;
    for (const PFixupListShape& shape : shapes)
        count += shape.m_recordCount;
    if (count * sizeof(Record) > MaximumLoadAllocation)
        return PE_CORRUPT_DATA;
    if (stream.getSize() >= 0 && uint64_t(stream.getPosition()) + packedSize > uint64_t(uint32_t(stream.getSize())))
        return PE_UNKNOWN_ERROR;
    auto* packed = static_cast<uint8_t*>(allocateBytes(std::max<uint32_t>(packedSize, 1)));
    if (!packed || !records.appendZeroed(uint32_t(count))) {
        freeBytes(packed);
        return PE_OUT_OF_MEMORY;
    }
    PResult result = stream.readBlock(packed, packedSize) == packedSize ? PE_OK : PE_UNKNOWN_ERROR;
    if (result == PE_OK &&
        unpackFixups(std::span<const uint8_t>(packed, packedSize), std::span<const PFixupListShape>(shapes.data(), shapes.size()),
                     std::span<Record>(records.data(), records.size())) != PE_OK)
        result = PE_CORRUPT_DATA;
    freeBytes(packed);
    return result;
}

void reportSections(const PStreamReader& stream, const PClusterHeader& header)
{
    const auto line = [](const char* format, auto... values) { PError::report(PChannel::Detail, format, values...); };
    line("Analyzing cluster '%s'\n", stream.getName() ? stream.getName() : "");
    line("Offline data:\n");
    line("%7d bytes for header\n", int32_t(header.m_size));
    line("%7d bytes for packed namespace\n", int32_t(header.m_packedNamespaceSize));
    line("%7d bytes for user fixup data\n", int32_t(header.m_userFixupDataSize));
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
    line("%7d          bytes for user fixups (%6d * %3d bytes)\n", int32_t(header.m_userFixupCount * 12),
         int32_t(header.m_userFixupCount), 12);
    line("%7d  bytes for header class counts (%6d * %3d bytes)\n", int32_t(header.m_headerClassInstanceCount * 4),
         int32_t(header.m_headerClassInstanceCount), 4);
    line("%7d  bytes for header class fixups (%6d * %3d bytes)\n", int32_t(header.m_headerClassChildCount * 16),
         int32_t(header.m_headerClassChildCount), 16);
    line("%7d       bytes for instance lists (%6d * %3d bytes)\n", int32_t(header.m_instanceListCount * 36),
         int32_t(header.m_instanceListCount), 36);
    const uint64_t total = uint64_t(header.m_size) + header.m_packedNamespaceSize + header.m_arrayFixupSize +
                           header.m_pointerFixupSize + header.m_pointerArrayFixupSize + header.m_userFixupDataSize +
                           4 * (uint64_t(header.m_headerClassInstanceCount) + 9 * uint64_t(header.m_instanceListCount) +
                                3 * uint64_t(header.m_userFixupCount) + 4 * uint64_t(header.m_headerClassChildCount));
    line("%7d                total\n", int32_t(total));
}

} // namespace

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
    loadedNamespace.resolve(PNamespace::GetGlobalNamespace(), true);
    const PClusterHeader& header = start.m_header;

    const uint32_t listCount = header.m_instanceListCount;
    if (stream.getSize() >= 0 &&
        uint64_t(stream.getPosition()) + uint64_t(listCount) * sizeof(PInstanceListHeader) > uint64_t(uint32_t(stream.getSize())))
        return PE_UNKNOWN_ERROR;
    PRecordArray<PInstanceListHeader> lists;
    if (!lists.appendZeroed(listCount))
        return PE_OUT_OF_MEMORY;
    for (PInstanceListHeader& list : lists) {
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
        const PLoadedClass* record = loadedNamespace.getClass(list.m_classID);
        const PClassDescriptor* runtime = record ? record->m_runtime : nullptr;
        uint64_t extra = 0;
        if (runtime) {
            line("%4d: %d %s%s (%d bytes each)\n", int32_t(i), int32_t(list.m_count), runtime->getName(),
                 list.m_count == 1 ? "" : "s", int32_t(runtime->getSize()));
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
        line("\t\t%8d bytes total (%3.2f%% of file object data)\n", int32_t(total),
             header.m_totalDataSize ? 100.0 * double(total) / header.m_totalDataSize : 0.0);
        pointerArrayBytes += slots;
        overallocation += extra;
    }
    line("%7d  total pointer array fixup\n", int32_t(pointerArrayBytes));
    line("%7d  total overallocation\n", int32_t(overallocation));
    line("%7d  total runtime additional\n", int32_t(pointerArrayBytes + overallocation));

    const uint64_t skipped = uint64_t(header.m_totalDataSize) + header.m_userFixupDataSize +
                             12 * uint64_t(header.m_userFixupCount) + 4 * uint64_t(header.m_headerClassInstanceCount) +
                             16 * uint64_t(header.m_headerClassChildCount);
    if (skipped > UINT32_MAX || stream.skipBlock(uint32_t(skipped)) != skipped)
        return PE_UNKNOWN_ERROR;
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
    uint32_t at = 0;
    for (uint32_t i = 0; i < listCount; ++i) {
        for (uint32_t r = 0; r < lists[i].m_pointerFixupCount; ++r, ++at) {
            const PPointerFixupRecord& record = pointers[at];
            PointerStatistics& source = statistics[i];
            ++source.m_sources;
            source.m_offsetKeys += (record.m_memberKey & OffsetMemberKey) ? 1 : 0;
            if (record.m_userFixupIndex != NoUserFixup) {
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
    if (header.m_maxTextureBufferSize)
        line("\tUnknown number of bytes of platform data\n");
    else
        line("%7d bytes of platform data\n", int32_t(uint64_t(header.m_indexBufferSize) + header.m_vertexBufferSize));
    return PE_OK;
}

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
        std::stable_sort(members.begin(), members.end(), [](const PLoadedMember* a, const PLoadedMember* b) {
            return a->m_entry.m_offset < b->m_entry.m_offset;
        });
        for (const PLoadedMember* member : members) {
            const char* typeName = loadedNamespace.getTypeName(member->m_entry.m_typeID);
            const char* pointer = (member->m_entry.m_flags & 0x2) ? "*" : "";
            if (member->m_entry.m_elementCount) {
                line(" %d : %s %s%s[%d];\n", member->m_entry.m_offset, typeName ? typeName : "UNKNOWN", pointer,
                     member->m_name, int32_t(member->m_entry.m_elementCount));
            } else {
                line(" %d : %s %s%s;\n", member->m_entry.m_offset, typeName ? typeName : "UNKNOWN", pointer, member->m_name);
            }
        }
    }
}

} // namespace Plinth::PSerialization::PBinary
