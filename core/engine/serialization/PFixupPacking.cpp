#include "engine/serialization/PFixupPacking.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <emmintrin.h>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/serialization/PIndexSet.h"
#include "engine/serialization/PRecordArray.h"
#include "engine/serialization/PScratchPool.h"
#include "engine/core/memory/PMemory.h"
#include "engine/serialization/PFixupPacking_local.h"
#include "engine/serialization/PFixupVectorWriters_local.h"
#include "engine/serialization/PStream.h"

namespace Plinth::PSerialization::PBinary {

namespace {

// The order in which a list's records are packed, and the fields that runs share.
auto sortKey(const PFixupRecord& r) { return std::tie(r.m_memberKey, r.m_dataOffset, r.m_elementCount, r.m_objectIndex); }
auto sortKey(const PPointerFixupRecord& r)
{
    return std::tie(r.m_memberKey, r.m_targetObjectIndex, r.m_targetListIndex, r.m_targetOffset, r.m_elementIndex,
                    r.m_userFixupIndex, r.m_objectIndex);
}
// The order a group is packed in unless it packs as runs: by object, ties by the packing order.
template <class Record>
bool byKeyObjectAndPacking(const Record& a, const Record& b)
{
    if (a.m_memberKey != b.m_memberKey)
        return a.m_memberKey < b.m_memberKey;
    if (a.m_objectIndex != b.m_objectIndex)
        return a.m_objectIndex < b.m_objectIndex;
    return sortKey(a) < sortKey(b);
}
auto payloadOf(const PFixupRecord& r) { return std::tie(r.m_elementCount, r.m_dataOffset); }
auto payloadOf(const PPointerFixupRecord& r)
{
    return std::tie(r.m_targetObjectIndex, r.m_targetListIndex, r.m_targetOffset, r.m_elementIndex, r.m_userFixupIndex);
}

template <class Record>
void encodeEntries(const Record* first, const Record* last, uint32_t omit, uint8_t*& cursor)
{
    for (const Record* record = first; record != last; ++record)
        encodeEntry(*record, omit, cursor);
}

void encodeEntries(const PPointerFixupRecord* first, const PPointerFixupRecord* last, uint32_t omit, uint8_t*& cursor)
{
    if ((omit & kTargetAlone) != kTargetAlone) {
        encodeEntries<PPointerFixupRecord>(first, last, omit, cursor);
        return;
    }
    for (const PPointerFixupRecord* record = first; record != last; ++record)
        writeVarint(record->m_targetObjectIndex, cursor);
}

// The room a packed pointer table's block keeps behind its bytes (see packTable): as many bytes
// again, since the next packing of the same records asks for room for three bytes a target
// before it writes the fewer most take, and no less than its last batch asks for.
size_t recycledSlack(size_t bytes) { return std::max<size_t>(bytes, 256 * kMaxEntrySize); }

// The packed bytes, in a block that grows as needed: for a pointer table the block a previous one
// was handed back in (see recyclePackedTable), else a fresh one. Once memory has run out the
// output stays failed and further writes land in a scratch area.
class PackedOutput {
public:
    PackedOutput(size_t reserve, bool reuse) : m_block(nullptr), m_capacity(0), m_size(0)
    {
        if (reuse)
            m_block = static_cast<uint8_t*>(PScratchPool::take(PScratchKind::PackerOutput, m_capacity));
        if (!m_block) {
            m_block = static_cast<uint8_t*>(allocateBytes(reserve));
            m_capacity = m_block ? reserve : 0;
        }
        m_failed = !m_block;
    }
    ~PackedOutput() { freeBytes(m_block); }
    PackedOutput(const PackedOutput&) = delete;
    PackedOutput& operator=(const PackedOutput&) = delete;

    void byte(uint8_t value)
    {
        *room(1) = value;
        advance(1);
    }
    void varint(uint32_t value)
    {
        uint8_t* start = room(kMaxVarintSize);
        uint8_t* cursor = start;
        writeVarint(value, cursor);
        advance(size_t(cursor - start));
    }
    template <class Record>
    void entry(const Record& record, uint32_t omit)
    {
        uint8_t* start = room(kMaxEntrySize);
        uint8_t* cursor = start;
        encodeEntry(record, omit, cursor);
        advance(size_t(cursor - start));
    }
    // Entries a batch at a time, so that the room is looked at once per batch.
    template <class Record>
    void entries(const Record* first, const Record* last, uint32_t omit)
    {
        constexpr size_t Batch = 256;
        while (first != last) {
            const size_t count = std::min<size_t>(Batch, size_t(last - first));
            uint8_t* start = room(count * kMaxEntrySize);
            uint8_t* cursor = start;
            encodeEntries(first, first + count, omit, cursor);
            advance(size_t(cursor - start));
            first += count;
        }
    }
    void shortIndex(uint32_t index, uint32_t objectCount)
    {
        if (objectCount < 256)
            byte(uint8_t(index));
        else
            varint(index);
    }
    void bytes(const uint8_t* source, size_t count)
    {
        // One copy; a failed output's scratch area is smaller than a bitmap.
        uint8_t* at = room(count);
        if (!m_failed) {
            memcpy(at, source, count);
            advance(count);
        }
    }
    void patch(size_t at, uint8_t value)
    {
        if (!m_failed && at < m_size)
            m_block[at] = value;
    }
    void truncate(size_t size)
    {
        if (!m_failed && size < m_size)
            m_size = size;
    }

    size_t size() const { return m_size; }
    bool hasFailed() const { return m_failed; }
    uint8_t* release()
    {
        uint8_t* block = m_block;
        m_block = nullptr;
        return block;
    }

    // The bytes from `offset` on, below the size, for a caller that fills them after writing on.
    uint8_t* at(size_t offset) { return m_block + offset; }
    // Room for `count` bytes at the end, for the caller to write into and then advance over.
    uint8_t* room(size_t count)
    {
        if (!m_failed && m_size + count > m_capacity) {
            const size_t capacity = std::max(m_capacity * 2, m_size + count);
            uint8_t* grown = static_cast<uint8_t*>(allocateBytesCopy(m_block, capacity, m_size));
            if (grown) {
                freeBytes(m_block);
                m_block = grown;
                m_capacity = capacity;
            } else {
                m_failed = true;
            }
        }
        return m_failed ? m_scratch : m_block + m_size;
    }
    void advance(size_t count)
    {
        if (!m_failed)
            m_size += count;
    }

private:
    static constexpr size_t ScratchSize = 256 * kMaxEntrySize;

    uint8_t* m_block;
    size_t m_capacity;
    size_t m_size;
    bool m_failed;
    uint8_t m_scratch[ScratchSize];
};

void writeSharedFields(const PFixupRecord&, uint32_t, PackedOutput&) {}

void writeSharedFields(const PPointerFixupRecord& first, uint32_t flags, PackedOutput& out)
{
    if (flags & PFixupOmit::kTargetList)
        out.varint(first.m_targetListIndex);
}

// An index set of `records` indices below `objects` in the layout of an index-set kind: for an
// index list, forEachIn(visit) visits the indices in ascending order; for a missing list,
// forEachOut(visit) visits the others; writeBitmap() writes the bitmap; a progression is its first
// index and step. False for any other kind.
template <class ForEachIn, class ForEachOut, class WriteBitmap>
bool writeIndices(PPackingKind kind, uint32_t objects, uint32_t records, uint32_t first, uint32_t step,
                  ForEachIn&& forEachIn, ForEachOut&& forEachOut, WriteBitmap&& writeBitmap, PackedOutput& out)
{
    const auto writeIndex = [&out, objects](uint32_t index) { out.shortIndex(index, objects); };
    switch (kind) {
    case PPackingKind::IndexList:
        out.varint(records);
        forEachIn(writeIndex);
        return true;
    case PPackingKind::MissingList:
        out.varint(objects - records);
        forEachOut(writeIndex);
        return true;
    case PPackingKind::Bitmap:
        writeBitmap();
        return true;
    case PPackingKind::Progression:
        out.varint(first);
        out.varint(step);
        out.varint(records);
        return true;
    default:
        return false;
    }
}

// A bitmap of `objects` bits, zeroed at the end of the output for setBits(bitmap) to fill.
template <class SetBits>
void writeBuiltBitmap(uint32_t objects, SetBits&& setBits, PackedOutput& out)
{
    const size_t size = (size_t(objects) + 7) / 8;
    uint8_t* bitmap = out.room(size);
    // A failed output's scratch area is smaller than a bitmap.
    if (out.hasFailed())
        return;
    memset(bitmap, 0, size);
    setBits(bitmap);
    out.advance(size);
}

// The index set in the layout of an index-set kind; false for any other kind.
bool writeIndexSet(const PIndexSet& set, PPackingKind kind, PackedOutput& out)
{
    const uint32_t objects = set.getObjectCount();
    const auto forEachIn = [&set](auto&& visit) {
        for (uint32_t i = 0; i < set.getIndexCount(); ++i)
            visit(set.getIndices()[i]);
    };
    // A bitmap byte at a time: most of a list chosen so is present.
    const auto forEachOut = [&set, objects](auto&& visit) {
        const uint8_t* bitmap = set.getBitmap();
        for (uint32_t byte = 0; byte < set.getBitmapSize(); ++byte) {
            for (uint32_t missing = ~uint32_t(bitmap[byte]) & 0xFF; missing; missing &= missing - 1) {
                const uint32_t index = byte * 8 + uint32_t(std::countr_zero(missing));
                if (index >= objects)
                    break;
                visit(index);
            }
        }
    };
    return writeIndices(kind, objects, set.getRecordCount(), set.m_first, set.m_step, forEachIn, forEachOut,
                        [&] { out.bytes(set.getBitmap(), set.getBitmapSize()); }, out);
}

// The same for a set of the shape given, from its indices in ascending order.
bool writeSortedIndices(std::span<const uint32_t> indices, PPackingKind kind, const PIndexSetShape& shape, PackedOutput& out)
{
    const uint32_t objects = shape.m_objectCount;
    const auto forEachIn = [indices](auto&& visit) {
        for (const uint32_t index : indices)
            visit(index);
    };
    const auto forEachOut = [indices, objects](auto&& visit) {
        uint32_t next = 0;
        for (const uint32_t index : indices) {
            for (; next < index; ++next)
                visit(next);
            next = index + 1;
        }
        for (; next < objects; ++next)
            visit(next);
    };
    const auto writeBitmap = [&] {
        writeBuiltBitmap(objects, [indices](uint8_t* bitmap) {
            for (const uint32_t index : indices)
                bitmap[index >> 3] |= uint8_t(1u << (index & 7));
        }, out);
    };
    return writeIndices(kind, objects, shape.m_recordCount, shape.m_first, shape.m_step, forEachIn, forEachOut, writeBitmap,
                        out);
}

// Object indices on their way into an index set, a batch at a time (see PIndexSet::add).
class IndexBatch {
public:
    explicit IndexBatch(PIndexSet& set) : m_set(set) {}
    IndexBatch(const IndexBatch&) = delete;
    IndexBatch& operator=(const IndexBatch&) = delete;

    void add(uint32_t index)
    {
        if (m_count == Size)
            flush();
        m_indices[m_count++] = index;
    }
    // Hands the indices gathered to the set: once more after the last.
    void flush()
    {
        m_set.add(std::span<const uint32_t>(m_indices, m_count));
        m_count = 0;
    }

private:
    static constexpr uint32_t Size = 256;
    PIndexSet& m_set;
    uint32_t m_count = 0;
    uint32_t m_indices[Size];
};

template <class Record>
void writePayloads(const Record* first, const Record* last, uint32_t omit, PackedOutput& out)
{
    out.entries(first, last, omit);
}

// One run of a body of kind Runs: its run kind, its payload (`writePayload`) and the index set of
// the `count` objects `addObjects` adds to it.
template <class AddObjects, class WritePayload>
PResult writeRun(uint32_t objects, uint32_t count, AddObjects&& addObjects, WritePayload&& writePayload,
                 PackedOutput& out, PIndexSet& runSet)
{
    if (runSet.reset(objects, count) != PE_OK)
        return PE_OUT_OF_MEMORY;
    addObjects(runSet);
    const PPackingKind kind = choosePacking(runSet, kUnlimitedPackingCost, 0);
    out.byte(uint8_t(kind));
    writePayload();
    if (!writeIndexSet(runSet, kind, out)) {
        PError::report(PChannel::Error, "Unexpected group packing value '%d'\n", int(PPackingKind::Runs));
        return PE_UNKNOWN_ERROR;
    }
    return PE_OK;
}

// The body of kind Runs: each run of records with equal payloads as its run kind, the payload once
// and its index set.
template <class Record>
PResult writeRuns(const Record* first, const Record* last, uint32_t objects, uint32_t payloadOmit, PackedOutput& out,
                  PIndexSet& runSet)
{
    for (const Record* run = first; run != last;) {
        const Record* runEnd = run + 1;
        while (runEnd != last && payloadOf(*runEnd) == payloadOf(*run))
            ++runEnd;
        const auto addObjects = [run, runEnd](PIndexSet& set) {
            IndexBatch batch(set);
            for (const Record* record = run; record != runEnd; ++record)
                batch.add(record->m_objectIndex);
            batch.flush();
        };
        const PResult result =
            writeRun(objects, uint32_t(runEnd - run), addObjects, [&] { out.entry(*run, payloadOmit); }, out, runSet);
        if (result != PE_OK)
            return result;
        run = runEnd;
    }
    return PE_OK;
}

// Scratch memory the packer reuses from group to group, and from one table to the next.
class PackScratch {
public:
    PackScratch() { m_block = static_cast<uint8_t*>(PScratchPool::take(PScratchKind::PackerSplit, m_size)); }
    ~PackScratch() { PScratchPool::give(PScratchKind::PackerSplit, m_block, m_size); }
    PackScratch(const PackScratch&) = delete;
    PackScratch& operator=(const PackScratch&) = delete;

    // At least `bytes` bytes, zeroed when asked; null when they cannot be had.
    uint8_t* take(size_t bytes, bool zeroed)
    {
        if (bytes > m_size) {
            deallocate(m_block);
            m_block = static_cast<uint8_t*>(allocateAligned(bytes, 16));
            m_size = m_block ? bytes : 0;
        }
        if (m_block && zeroed)
            memset(m_block, 0, bytes);
        return m_block;
    }

private:
    uint8_t* m_block = nullptr;
    size_t m_size = 0;
};

// Whether the payloads of a group surely differ one from another, found without sorting: then no
// run of equal payloads can pay for its index set, and runs are not tried. False when unsure.
bool payloadsSurelyDiffer(const PFixupRecord* first, const PFixupRecord* last, PackScratch&)
{
    // Array data is appended object after object: offsets rise.
    for (const PFixupRecord* record = first + 1; record < last; ++record) {
        if (record->m_dataOffset <= record[-1].m_dataOffset)
            return false;
    }
    return true;
}

bool payloadsSurelyDiffer(const PPointerFixupRecord* first, const PPointerFixupRecord* last, PackScratch& scratch)
{
    // Distinct target objects, whatever their lists, make distinct payloads. Targets far beyond
    // the group's size would need too large a bitmap: then the answer is unsure.
    const uint64_t count = uint64_t(last - first);
    const uint64_t highestTried = 8 * count + 1024;
    uint8_t* seen = scratch.take(highestTried / 8 + 1, true);
    if (!seen)
        return false;
    for (const PPointerFixupRecord* record = first; record != last; ++record) {
        const uint32_t index = record->m_targetObjectIndex;
        if (record->m_userFixupIndex != kNoUserFixup || index > highestTried)
            return false;
        const uint8_t bit = uint8_t(1u << (index & 7));
        if (seen[index >> 3] & bit)
            return false;
        seen[index >> 3] |= bit;
    }
    return true;
}

// The end of the records from `first` that share its member key, and whether they are one record
// for every object of the list, object after object.
template <class Record>
Record* endOfGroup(Record* first, Record* listEnd, uint32_t objects, bool& onePerObject)
{
    const uint32_t key = first->m_memberKey;
    bool inTurn = true;
    Record* last = first;
    for (uint32_t index = 0; last != listEnd && last->m_memberKey == key; ++last, ++index)
        inTurn &= last->m_objectIndex == index;
    onePerObject = inTurn && uint64_t(last - first) == objects;
    return last;
}

// A group's header byte (patched once its kind is known), key and shared fields; answers where the
// header byte lies.
template <class Record>
size_t beginGroup(const Record& first, uint32_t flags, PackedOutput& out)
{
    const size_t headerAt = out.size();
    out.byte(0);
    out.varint(storedMemberKey(first.m_memberKey));
    writeSharedFields(first, flags, out);
    return headerAt;
}

// A group that is not one record per object: its `count` records behind the cheapest index set of
// their objects, or each with its own object index. `measure(add)` calls add(objectIndex, bytes)
// with each record's object and the bytes of its entry under `flags`, in group order;
// `writeEntries(omit)` writes them all with the omission flags given.
template <class Record, class Measure, class WriteEntries>
PResult packIndexedGroup(const Record& first, uint32_t count, uint32_t objects, uint32_t flags, Measure&& measure,
                         WriteEntries&& writeEntries, PackedOutput& out, PIndexSet& groupSet)
{
    const size_t headerAt = beginGroup(first, flags, out);
    const uint32_t payloadOmit = flags | PFixupOmit::kMemberKey | PFixupOmit::kObjectIndex;
    if (groupSet.reset(objects, count) != PE_OK)
        return PE_OUT_OF_MEMORY;
    uint64_t explicitSize = varintSize(count);
    uint64_t payloadTotal = 0;
    IndexBatch batch(groupSet);
    measure([&](uint32_t objectIndex, uint32_t payload) {
        payloadTotal += payload;
        explicitSize += payload + (objects == 1 ? 0 : varintSize(objectIndex));
        batch.add(objectIndex);
    });
    batch.flush();
    const PPackingKind kind = choosePacking(groupSet, explicitSize, payloadTotal);
    if (kind == PPackingKind::Explicit) {
        out.varint(count);
        writeEntries(flags | PFixupOmit::kMemberKey | (objects == 1 ? PFixupOmit::kObjectIndex : 0));
    } else if (writeIndexSet(groupSet, kind, out)) {
        writeEntries(payloadOmit);
    } else {
        PError::report(PChannel::Error, "Unexpected packing value '%d'\n", int(kind));
    }
    out.patch(headerAt, uint8_t(flags | uint32_t(kind)));
    return PE_OK;
}

// Packs the records from `cursor` that share its member key, and moves the cursor past them. The
// records come by object, ties in packing order; a dense group that packs as runs is left in
// packing order.
template <class Record>
PResult packFixupGroup(Record*& cursor, Record* listEnd, uint32_t objects, PackedOutput& out, PIndexSet& groupSet,
                       PIndexSet& runSet, PackScratch& scratch)
{
    Record* first = cursor;
    bool onePerObject = false;
    Record* last = endOfGroup(first, listEnd, objects, onePerObject);
    cursor = last;
    const uint32_t count = uint32_t(last - first);
    const uint32_t flags = groupOmissionFlags(std::span<const Record>(first, count));
    if (!onePerObject) {
        const auto measure = [first, last, flags](auto&& add) {
            const uint32_t payloadOmit = flags | PFixupOmit::kMemberKey | PFixupOmit::kObjectIndex;
            for (const Record* record = first; record != last; ++record)
                add(record->m_objectIndex, entrySize(*record, payloadOmit));
        };
        return packIndexedGroup(*first, count, objects, flags, measure,
                                [&](uint32_t omit) { writePayloads(first, last, omit, out); }, out, groupSet);
    }

    const size_t headerAt = beginGroup(*first, flags, out);
    const uint32_t payloadOmit = flags | PFixupOmit::kMemberKey | PFixupOmit::kObjectIndex;
    PPackingKind kind = PPackingKind::Dense;
    if (objects > 1 && !payloadsSurelyDiffer(first, last, scratch)) {
        uint64_t payloadTotal = 0;
        for (const Record* record = first; record != last; ++record)
            payloadTotal += entrySize(*record, payloadOmit);
        std::sort(first, last, [](const Record& a, const Record& b) { return sortKey(a) < sortKey(b); });
        const size_t bodyAt = out.size();
        const PResult runs = writeRuns(first, last, objects, payloadOmit, out, runSet);
        if (runs == PE_OUT_OF_MEMORY)
            return runs;
        if (runs == PE_OK && out.size() - bodyAt < payloadTotal)
            kind = PPackingKind::Runs;
        else
            out.truncate(bodyAt);
        if (kind == PPackingKind::Dense)
            std::sort(first, last, [](const Record& a, const Record& b) { return a.m_objectIndex < b.m_objectIndex; });
    }
    if (kind == PPackingKind::Dense)
        writePayloads(first, last, payloadOmit, out);
    out.patch(headerAt, uint8_t(flags | uint32_t(kind)));
    return PE_OK;
}

// Whether every record of a list names an object of the list; finds whether the records lie in
// group order but for ties (by member key, then by object), and whether they hold ties: several
// records of one object under one key.
template <class Record>
bool checkList(const Record* first, const Record* last, uint32_t objects, bool& grouped, bool& hasTies)
{
    grouped = true;
    hasTies = false;
    for (const Record* record = first; record < last; ++record) {
        if (record->m_objectIndex >= objects)
            return false;
        if (record == first)
            continue;
        if (record->m_memberKey != record[-1].m_memberKey)
            grouped &= record->m_memberKey > record[-1].m_memberKey;
        else
            grouped &= record->m_objectIndex >= record[-1].m_objectIndex;
        hasTies |= record->m_memberKey == record[-1].m_memberKey && record->m_objectIndex == record[-1].m_objectIndex;
    }
    return true;
}

// Several records of one object under one key go in packing order.
template <class Record>
void orderTies(Record* first, Record* last)
{
    for (Record* run = first; run != last;) {
        Record* runEnd = run + 1;
        while (runEnd != last && runEnd->m_memberKey == run->m_memberKey && runEnd->m_objectIndex == run->m_objectIndex)
            ++runEnd;
        if (runEnd - run > 1)
            std::sort(run, runEnd, [](const Record& a, const Record& b) { return sortKey(a) < sortKey(b); });
        run = runEnd;
    }
}

// Puts the records of a list that are not in group order in that order (by member key, then by
// object, ties in packing order). Records that come by object, as a member walk makes them, need
// only be split by key, keeping their order; any other order is sorted.
template <class Record>
void orderList(Record* first, Record* last, PackScratch& scratch)
{
    constexpr uint32_t kMaximumKeys = 64;
    uint32_t keys[kMaximumKeys];
    uint32_t counts[kMaximumKeys] = {};
    uint32_t keyCount = 0;
    bool byObject = true;
    uint32_t lastKey = 0;
    for (const Record* record = first; record != last && byObject; ++record) {
        if (record != first && record->m_objectIndex < record[-1].m_objectIndex)
            byObject = false;
        uint32_t k = record != first && record->m_memberKey == keys[lastKey] ? lastKey : 0;
        while (k < keyCount && keys[k] != record->m_memberKey)
            ++k;
        if (k == keyCount) {
            if (keyCount == kMaximumKeys) {
                byObject = false;
                break;
            }
            keys[keyCount++] = record->m_memberKey;
        }
        ++counts[k];
        lastKey = k;
    }
    const size_t count = size_t(last - first);
    auto* split = byObject ? reinterpret_cast<Record*>(scratch.take(sizeof(Record) * count, false)) : nullptr;
    if (!split) {
        std::sort(first, last, byKeyObjectAndPacking<Record>);
        return;
    }
    // Each key's records start after those of every smaller key.
    uint32_t order[kMaximumKeys];
    for (uint32_t k = 0; k < keyCount; ++k)
        order[k] = k;
    std::sort(order, order + keyCount, [&keys](uint32_t a, uint32_t b) { return keys[a] < keys[b]; });
    uint32_t starts[kMaximumKeys];
    uint32_t next = 0;
    for (uint32_t i = 0; i < keyCount; ++i) {
        starts[order[i]] = next;
        next += counts[order[i]];
    }
    uint32_t k = 0;
    for (const Record* record = first; record != last; ++record) {
        if (record->m_memberKey != keys[k]) {
            k = 0;
            while (keys[k] != record->m_memberKey)
                ++k;
        }
        split[starts[k]++] = *record;
    }
    std::copy(split, split + count, first);
    orderTies(first, last);
}

// Whether the target of every object lies within `highestTried` and no two are the same; `seen`
// is a zeroed bitmap of that many bits.
template <class TargetAt>
bool targetsDiffer(uint32_t objects, TargetAt& targetAt, uint64_t highestTried, uint64_t* seen)
{
    // The bitmap word of the last target is kept at hand: targets often follow one another.
    uint64_t wordIndex = 0;
    uint64_t word = seen[0];
    for (uint32_t i = 0; i < objects; ++i) {
        const uint64_t target = targetAt(i);
        if (target > highestTried)
            return false;
        if (target >> 6 != wordIndex) {
            seen[wordIndex] = word;
            wordIndex = target >> 6;
            word = seen[wordIndex];
        }
        const uint64_t bit = uint64_t(1) << (target & 63);
        if (word & bit)
            return false;
        word |= bit;
    }
    return true;
}

// Whether the targets of a group differ one from another, as far as its survey could tell.
enum class Distinctness { Differ, Repeat, Unsure };

// What one pass over the targets of a group finds.
struct TargetSurvey {
    // Objects without a target (kNoTargetObject), and the first of them.
    uint32_t m_missing;
    uint32_t m_firstMissing;
    uint32_t m_highest;
    // Told only for a group without missing targets. Targets from the object count on lie beyond
    // the survey's marks: it is unsure of them.
    Distinctness m_distinct;
    // The varint bytes of the indices of the objects without a target.
    uint64_t m_missingIndexBytes;
    // The bytes of every present target written as a bare entry, when the survey was given room for
    // them and could write them all (see surveyTargets); 0 otherwise.
    size_t m_bareBytes;
    // Targets the same as the one before.
    uint32_t m_followers;
};

// A survey looks at this many targets at a time, wherever targetsFrom finds them.
constexpr uint32_t kSurveyBlock = 256;

// Takes the targets of a block in turn while each lies below `objects` and was not taken before
// (`seen` holds a byte per target index), writing each at `bare` unless that is null; answers how
// many it took, and sets `repeat` when it stopped at one taken before. `threeBytes` tells whether
// the block before wrote only three-byte targets, and is told it of this one.
uint32_t takeDistinctTargets(const uint32_t* targets, uint32_t count, uint32_t objects, uint8_t* seen,
                             uint32_t& highest, uint8_t*& bareCursor, bool& threeBytes, bool& repeat)
{
    // The cursor is kept apart from the caller's, which the stores could reach as far as the
    // compiler knows.
    uint8_t* bare = bareCursor;
    const bool tryThree = threeBytes;
    const __m128i limit = signedForCompare(objects);
    __m128i most = signedForCompare(highest);
    uint32_t i = 0;
    // Four at a time while all four lie below the object count; the marks of all four are set
    // before the first repeat among them is looked for.
    for (; i + 4 <= count; i += 4) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(targets + i));
        const __m128i offset = signedForCompare(four);
        if (!allBelow(offset, limit))
            break;
        // Read before any mark is set: a mark's store could reach them as far as the compiler knows.
        const uint32_t four0 = targets[i], four1 = targets[i + 1], four2 = targets[i + 2], four3 = targets[i + 3];
        uint32_t repeats = seen[four0];
        seen[four0] = 1;
        repeats |= uint32_t(seen[four1]) << 1;
        seen[four1] = 1;
        repeats |= uint32_t(seen[four2]) << 2;
        seen[four2] = 1;
        repeats |= uint32_t(seen[four3]) << 3;
        seen[four3] = 1;
        if (repeats) {
            highest = highestOf(most);
            const uint32_t taken = uint32_t(std::countr_zero(repeats));
            for (uint32_t k = 0; k < taken; ++k) {
                highest = std::max(highest, targets[i + k]);
                if (bare)
                    writeSmallVarint(targets[i + k], bare);
            }
            repeat = true;
            threeBytes = tookThreeBytes(bareCursor, bare, i + taken);
            bareCursor = bare;
            return i + taken;
        }
        most = offsetMaximum(most, offset);
        if (bare)
            writeFourBare(four, tryThree, bare);
    }
    highest = highestOf(most);
    for (; i < count; ++i) {
        const uint32_t target = targets[i];
        if (target >= objects)
            break;
        if (seen[target]) {
            repeat = true;
            break;
        }
        seen[target] = 1;
        highest = std::max(highest, target);
        if (bare)
            writeSmallVarint(target, bare);
    }
    threeBytes = tookThreeBytes(bareCursor, bare, i);
    bareCursor = bare;
    return i;
}

// How many of the first `count` marks of a byte per index are set, and the highest index set.
uint32_t countMarks(const uint8_t* seen, uint32_t count, uint32_t& highest)
{
    // The marks are 0 or 1: sixteen at a time, summed in two halves of eight.
    __m128i sums = _mm_setzero_si128();
    uint32_t i = 0;
    for (; i + 16 <= count; i += 16)
        sums = _mm_add_epi64(sums, _mm_sad_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(seen + i)), _mm_setzero_si128()));
    uint64_t marks = uint64_t(_mm_cvtsi128_si64(sums)) + uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
    for (; i < count; ++i)
        marks += seen[i];
    uint32_t end = count;
    while (end && !seen[end - 1])
        --end;
    highest = end ? end - 1 : 0;
    return uint32_t(marks);
}

// Takes the targets of objects 0 onwards, eight at a time while all eight lie below `objects`, as
// takeDistinctTargets would from the first, and answers how many. The targets of most groups all
// differ: their marks are set without being looked at first, and a count of the marks at the end
// tells whether they differ, at a fraction of the cost. One mark of every eight targets is looked
// at, so that targets that repeat soon give up early. Gives up, answering 0 with no mark set and
// the cursor where it was, when they do not all differ: takeDistinctTargets then takes them from
// the first.
template <class TargetsFrom>
uint32_t takeDistinctTargetsUnlooked(uint32_t objects, TargetsFrom& targetsFrom, uint8_t* seen, uint32_t& highest,
                                    uint8_t*& bareCursor, bool& threeBytes)
{
    uint8_t* bare = bareCursor;
    const __m128i limit = signedForCompare(objects);
    uint32_t buffer[kSurveyBlock];
    uint32_t spotted = 0;
    uint32_t i = 0;
    bool tryThree = false;
    for (bool whole = true; whole && i + 8 <= objects && !spotted;) {
        const uint32_t count = std::min(kSurveyBlock, objects - i) & ~7u;
        const uint32_t* targets = targetsFrom(i, count, buffer);
        uint8_t* const blockBare = bare;
        uint32_t k = 0;
        for (; k < count; k += 8) {
            const __m128i low = signedForCompare(_mm_loadu_si128(reinterpret_cast<const __m128i*>(targets + k)));
            const __m128i high = signedForCompare(_mm_loadu_si128(reinterpret_cast<const __m128i*>(targets + k + 4)));
            if (!allLanesSet(_mm_and_si128(_mm_cmplt_epi32(low, limit), _mm_cmplt_epi32(high, limit))))
                break;
            // Read before any mark is set: a mark's store could reach them as far as the compiler knows.
            const uint32_t t0 = targets[k], t1 = targets[k + 1], t2 = targets[k + 2], t3 = targets[k + 3];
            const uint32_t t4 = targets[k + 4], t5 = targets[k + 5], t6 = targets[k + 6], t7 = targets[k + 7];
            spotted = seen[t0];
            seen[t0] = 1;
            seen[t1] = 1;
            seen[t2] = 1;
            seen[t3] = 1;
            seen[t4] = 1;
            seen[t5] = 1;
            seen[t6] = 1;
            seen[t7] = 1;
            if (spotted)
                break;
        }
        if (bare && !spotted)
            writeBareFours(targets, k, tryThree, bare);
        i += k;
        whole = k == count;
        tryThree = tookThreeBytes(blockBare, bare, k);
    }
    uint32_t most = 0;
    if (i && !spotted && countMarks(seen, objects, most) == i) {
        highest = most;
        threeBytes = tryThree;
        bareCursor = bare;
        return i;
    }
    // A few marks, as targets that repeat soon leave, are cleared one by one.
    const uint32_t marked = spotted ? i + 8 : i;
    if (marked < objects / 16) {
        for (uint32_t at = 0; at < marked; at += kSurveyBlock) {
            const uint32_t count = std::min(kSurveyBlock, marked - at);
            const uint32_t* targets = targetsFrom(at, count, buffer);
            for (uint32_t k = 0; k < count; ++k)
                seen[targets[k]] = 0;
        }
    } else {
        memset(seen, 0, objects);
    }
    return 0;
}

// What the survey gathers of the targets after the distinct ones it took first.
struct LaterTargets {
    // One at or beyond the object count leaves the survey unsure whether the targets differ.
    uint32_t m_highest;
    uint32_t m_missing;
    uint32_t m_firstMissing;
    uint64_t m_missingIndexBytes;
    // Targets equal to the one before, since the last look at them.
    uint32_t m_repeats;
    uint32_t m_previous;
    uint8_t* m_bare;
    // Whether the last block's targets took three bytes each.
    bool m_threeBytes;
};

// Surveys the targets of objects `first` to `first + count - 1`: four at a time while all four are
// present (and below kSmallVarintLimit, while they are written), else one by one.
void surveyLaterTargets(const uint32_t* targets, uint32_t first, uint32_t count, LaterTargets& gathered)
{
    // Worked on apart from the caller's, which the stores could reach as far as the compiler knows.
    LaterTargets later = gathered;
    __m128i most = signedForCompare(later.m_highest);
    __m128i repeats = _mm_setzero_si128();
    const uint8_t* const bareStart = later.m_bare;
    const uint32_t missingBefore = later.m_missing;
    uint32_t i = 0;
    while (i < count) {
        const __m128i fourLimit = signedForCompare(later.m_bare ? uint32_t(kSmallVarintLimit) : kNoTargetObject);
        const uint32_t fours = i;
        for (; i + 4 <= count; i += 4) {
            const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(targets + i));
            const __m128i offset = signedForCompare(four);
            if (!allBelow(offset, fourLimit))
                break;
            most = offsetMaximum(most, offset);
            // Each target against the one before it: behind a four, the four from the one before.
            const __m128i before =
                i == fours ? _mm_or_si128(_mm_slli_si128(four, 4), _mm_cvtsi32_si128(int32_t(later.m_previous)))
                           : _mm_loadu_si128(reinterpret_cast<const __m128i*>(targets + i - 1));
            repeats = _mm_sub_epi32(repeats, _mm_cmpeq_epi32(four, before));
        }
        if (i != fours)
            later.m_previous = targets[i - 1];
        // The fours' entries in one go, before those of the targets taken one by one.
        if (later.m_bare)
            writeBareFours(targets + fours, i - fours, later.m_threeBytes, later.m_bare);
        for (const uint32_t end = std::min(i + 4, count); i < end; ++i) {
            const uint32_t target = targets[i];
            if (target == kNoTargetObject) {
                if (!later.m_missing++)
                    later.m_firstMissing = first + i;
                later.m_missingIndexBytes += varintSize(first + i);
                continue;
            }
            later.m_highest = std::max(later.m_highest, target);
            later.m_repeats += target == later.m_previous;
            later.m_previous = target;
            if (later.m_bare && target < kSmallVarintLimit)
                writeSmallVarint(target, later.m_bare);
            else
                later.m_bare = nullptr;
        }
    }
    later.m_highest = std::max(later.m_highest, highestOf(most));
    repeats = _mm_add_epi32(repeats, _mm_shuffle_epi32(repeats, _MM_SHUFFLE(1, 0, 3, 2)));
    repeats = _mm_add_epi32(repeats, _mm_shuffle_epi32(repeats, _MM_SHUFFLE(2, 3, 0, 1)));
    later.m_repeats += uint32_t(_mm_cvtsi128_si32(repeats));
    later.m_threeBytes = tookThreeBytes(bareStart, later.m_bare, count - (later.m_missing - missingBefore));
    gathered = later;
}

// Surveys the targets in one pass; false when the scratch memory cannot be had. targetsFrom(first,
// count, buffer) answers where the targets of objects `first` to `first + count - 1` lie (at most
// kSurveyBlock of them), in `buffer` or elsewhere; kNoTargetObject for an object without one. Most
// groups are one distinct target per object, below the object count: the pass tells them apart
// in one tight loop, and leaves the rest to a loop that only counts. Given `bare` (for fewer
// objects than kSmallVarintLimit), room for three bytes a target and four more, the pass also
// writes there the target of every object that has one, coded as a bare entry, while each is below
// kSmallVarintLimit: the entries of a group that packs densely, or the targets behind the index
// set of one with gaps, are then written already.
template <class TargetsFrom>
bool surveyTargets(uint32_t objects, TargetsFrom& targetsFrom, PackScratch& scratch, TargetSurvey& survey, uint8_t* bare)
{
    // A byte per target: marking one never waits on the mark of the one before.
    uint8_t* seen = scratch.take(size_t(objects) + 1, true);
    if (!seen)
        return false;
    uint8_t* const bareStart = bare;
    uint32_t buffer[kSurveyBlock];
    uint32_t highest = 0;
    bool repeat = false;
    bool threeBytes = false;
    uint32_t i = takeDistinctTargetsUnlooked(objects, targetsFrom, seen, highest, bare, threeBytes);
    while (i < objects) {
        const uint32_t count = std::min(kSurveyBlock, objects - i);
        const uint32_t taken =
            takeDistinctTargets(targetsFrom(i, count, buffer), count, objects, seen, highest, bare, threeBytes, repeat);
        i += taken;
        if (taken < count)
            break;
    }
    LaterTargets later{highest, 0, 0, 0, 0, kNoTargetObject, bare, threeBytes};
    // Targets that follow one another in long runs, or are few, mostly pack as runs of equal
    // targets: once a stretch of objects shows either, their entries are no longer written ahead.
    constexpr uint32_t Stretch = 4096;
    uint32_t followers = 0;
    while (i < objects) {
        const uint32_t count = std::min(kSurveyBlock - i % kSurveyBlock, objects - i);
        surveyLaterTargets(targetsFrom(i, count, buffer), i, count, later);
        i += count;
        if (i % Stretch == 0) {
            if (2 * later.m_repeats > Stretch || (uint64_t(later.m_highest) + 1) * ((uint64_t(objects) + 7) / 8 + 7) < objects)
                later.m_bare = nullptr;
            followers += later.m_repeats;
            later.m_repeats = 0;
        }
    }
    followers += later.m_repeats;
    const Distinctness distinct = repeat                       ? Distinctness::Repeat
                                  : later.m_highest >= objects ? Distinctness::Unsure
                                                               : Distinctness::Differ;
    survey = {later.m_missing, later.m_firstMissing, later.m_highest, distinct, later.m_missingIndexBytes,
              later.m_bare ? size_t(later.m_bare - bareStart) : 0, followers};
    return true;
}

// The entries of a group that code nothing but their targets, a batch at a time: the target of
// each object below `objects` that has one (targetAt(i) is not kNoTargetObject; every object has
// one unless `Gaps`). `small` says every target lies below kSmallVarintLimit.
template <bool Gaps, class TargetAt>
void writeBareTargets(uint32_t objects, TargetAt& targetAt, bool small, PackedOutput& out)
{
    const auto writeAll = [&](auto write) {
        constexpr uint32_t Batch = 256;
        for (uint32_t done = 0; done < objects;) {
            const uint32_t count = std::min(Batch, objects - done);
            uint8_t* batch = out.room(size_t(count) * kMaxVarintSize);
            uint8_t* at = batch;
            for (const uint32_t end = done + count; done < end; ++done) {
                const uint64_t target = targetAt(done);
                if (!Gaps || target != kNoTargetObject)
                    write(uint32_t(target), at);
            }
            out.advance(size_t(at - batch));
        }
    };
    if (small)
        writeAll([](uint32_t target, uint8_t*& at) { writeSmallVarint(target, at); });
    else
        writeAll([](uint32_t target, uint8_t*& at) { writeVarint(target, at); });
}

// The objects pointing at one target, as the choice of their run's packing weighs them.
struct TargetRunShape {
    uint32_t m_count;
    uint32_t m_first;
    uint32_t m_step;
    uint32_t m_length;
    uint64_t m_indexBytes;

    PIndexSetShape indexSet(uint32_t objects) const
    {
        return {objects, m_count, false, m_indexBytes, m_first, m_step, m_length};
    }
};

// The runs of equal targets of a group, shaped object by object: m_shapes[t] for target t. The
// scratch block behind the shapes has room for bucketing the objects by target (m_bucketRoom).
struct TargetRuns {
    const TargetRunShape* m_shapes;
    uint64_t m_targetCount;
    uint32_t* m_bucketRoom;
    // Whether they pack smaller than one entry per object; then m_kinds[t] is the kind the run of
    // target t chooses, for every target with objects.
    bool m_smaller;
    const PPackingKind* m_kinds;
};

// Adds objects `first` to `end - 1` to the run of their target, each index taking `size` bytes.
// Objects come in ascending order: the progression from the run's first lasts while each one takes
// its place in it.
inline void addToRun(TargetRunShape& run, uint32_t first, uint32_t end, uint32_t size)
{
    run.m_indexBytes += uint64_t(end - first) * size;
    for (; first < end && run.m_count < 2; ++first) {
        if (run.m_count == 0) {
            run.m_first = first;
        } else {
            run.m_step = first - run.m_first;
            run.m_length = 2;
        }
        ++run.m_count;
    }
    if (first == end)
        return;
    // Objects that follow one another carry a progression of step 1 to their end; one of any other
    // step, only the first of them.
    if (run.m_length == run.m_count && first == run.m_first + uint64_t(run.m_count) * run.m_step)
        run.m_length += run.m_step == 1 ? end - first : 1;
    run.m_count += end - first;
}

// A run whose objects no longer make a progression from its first, in its count kept apart.
constexpr uint32_t kSettledRun = 0x80000000u;

// Adds objects `first` to `end - 1` to the runs of their targets, each index taking `size` bytes,
// as addToRun adds them one by one. Scattered objects soon break a run's progression: from then on
// only the run's count moves, in `counts` (zeroed, a word per target, below kSettledRun objects),
// which stay in the cache where the shapes would not; the settled runs catch up at the end.
template <class TargetAt>
void addScatteredToRuns(TargetRunShape* runs, uint32_t* counts, uint64_t targets, TargetAt& targetAt, uint32_t first,
                        uint32_t end, uint32_t size)
{
    for (uint32_t i = first; i < end; ++i) {
        const uint64_t target = targetAt(i);
        const uint32_t count = counts[target];
        if (count & kSettledRun) {
            counts[target] = count + 1;
            continue;
        }
        TargetRunShape& run = runs[target];
        addToRun(run, i, i + 1, size);
        counts[target] = run.m_count | (run.m_count >= 2 && run.m_length != run.m_count ? kSettledRun : 0);
    }
    for (uint64_t t = 0; t < targets; ++t) {
        if (counts[t] & kSettledRun) {
            const uint32_t added = (counts[t] & ~kSettledRun) - runs[t].m_count;
            runs[t].m_count += added;
            runs[t].m_indexBytes += uint64_t(added) * size;
        }
    }
}

// The number of targets from the first on that equal it, `count` at most. Most stretches are short:
// the first targets are compared one by one, those of a long one four at a time.
inline uint32_t stretchLength(const uint32_t* targets, uint32_t count)
{
    uint32_t k = 1;
    for (const uint32_t few = std::min(count, 4u); k < few; ++k) {
        if (targets[k] != targets[0])
            return k;
    }
    const __m128i wanted = _mm_set1_epi32(int32_t(targets[0]));
    for (; k + 4 <= count; k += 4) {
        const uint32_t equal = uint32_t(_mm_movemask_ps(
            _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(targets + k)), wanted))));
        if (equal != 0xF)
            return k + uint32_t(std::countr_zero(~equal));
    }
    while (k < count && targets[k] == targets[0])
        ++k;
    return k;
}

// Shapes each target's run in one pass, without sorting, and measures the runs in target order
// only until they reach the entries' size. Every target lies at or below `highest`; targetAt and
// targetsFrom find them as surveyTargets does. Where most targets are the one before
// (`inStretches`), a stretch of objects with one target is shaped in registers, not through its
// shape in memory object by object; else the objects of runs that are no progression are only
// counted (see addScatteredToRuns). False when the scratch memory cannot be had.
template <class TargetAt, class TargetsFrom>
bool shapeTargetRuns(uint32_t objects, TargetAt& targetAt, TargetsFrom& targetsFrom, uint32_t highest, bool inStretches,
                     PackScratch& scratch, TargetRuns& shaped)
{
    // Counted in 64 bits: the highest index a target can have still has a successor.
    const uint64_t targets = uint64_t(highest) + 1;
    const size_t shapeBytes = targets * sizeof(TargetRunShape);
    const size_t bucketBytes = (targets + objects) * sizeof(uint32_t);
    uint8_t* block = scratch.take(shapeBytes + bucketBytes + targets * sizeof(PPackingKind), false);
    if (!block)
        return false;
    auto* runs = reinterpret_cast<TargetRunShape*>(block);
    auto* kinds = reinterpret_cast<PPackingKind*>(block + shapeBytes + bucketBytes);
    memset(runs, 0, shapeBytes);
    // The counts of settled runs lie in the room for bucketing, which is not used until later.
    auto* counts = reinterpret_cast<uint32_t*>(block + shapeBytes);
    const bool scattered = !inStretches && objects < kSettledRun;
    if (scattered)
        memset(counts, 0, targets * sizeof(uint32_t));
    for (uint32_t i = 0; i < objects;) {
        // Object indices take the same bytes up to the next power of 128.
        const uint32_t size = shortIndexSize(i, objects);
        const uint32_t end = objects < 256 ? objects : uint32_t(std::min<uint64_t>(objects, uint64_t(1) << (7 * size)));
        if (scattered) {
            addScatteredToRuns(runs, counts, targets, targetAt, i, end, size);
            i = end;
            continue;
        }
        // Stretch by stretch otherwise (lists too long for the counts too), a block of targets at a
        // time: a stretch that goes on in the next block is added to its run in two parts, which
        // shape it as one would.
        uint32_t buffer[kSurveyBlock];
        while (i < end) {
            const uint32_t count = std::min(kSurveyBlock, end - i);
            const uint32_t* from = targetsFrom(i, count, buffer);
            for (uint32_t k = 0; k < count;) {
                const uint32_t length = stretchLength(from + k, count - k);
                TargetRunShape run = runs[from[k]];
                addToRun(run, i + k, i + k + length, size);
                runs[from[k]] = run;
                k += length;
            }
            i += count;
        }
    }
    uint64_t entryBytes = 0;
    for (uint64_t t = 0; t < targets; ++t)
        entryBytes += uint64_t(runs[t].m_count) * varintSize(uint32_t(t));
    uint64_t runBytes = 0;
    for (uint64_t t = 0; t < targets && runBytes < entryBytes; ++t) {
        const TargetRunShape& run = runs[t];
        if (!run.m_count)
            continue;
        uint64_t cost = 0;
        kinds[t] = choosePacking(run.indexSet(objects), kUnlimitedPackingCost, 0, &cost);
        runBytes += 1 + varintSize(uint32_t(t)) + cost;
    }
    shaped = {runs, targets, reinterpret_cast<uint32_t*>(block + shapeBytes), runBytes < entryBytes, kinds};
    return true;
}

// Runs whose bitmaps are set straight from the targets, each in a pass of its own over them, are at
// most this many.
constexpr uint32_t kMostDirectBitmaps = 16;

// Writes the runs from their shapes when every one packs as a progression, which its shape holds
// whole, or as a bitmap, set straight from the targets (found as surveyTargets finds them), at most
// kMostDirectBitmaps of those; false for any other runs, which need their objects in order, before
// anything is written.
template <class TargetsFrom>
bool writeRunsFromShapes(const TargetRuns& runs, uint32_t objects, TargetsFrom& targetsFrom, PackedOutput& out)
{
    uint32_t bitmapTargets[kMostDirectBitmaps];
    uint32_t bitmaps = 0;
    for (uint64_t t = 0; t < runs.m_targetCount; ++t) {
        if (!runs.m_shapes[t].m_count)
            continue;
        const PPackingKind kind = runs.m_kinds[t];
        if (kind == PPackingKind::Bitmap && bitmaps < kMostDirectBitmaps)
            bitmapTargets[bitmaps++] = uint32_t(t);
        else if (kind != PPackingKind::Progression)
            return false;
    }
    // Every run in place, the bitmaps' bytes left to be set.
    const size_t bitmapBytes = (size_t(objects) + 7) / 8;
    size_t bitmapAt[kMostDirectBitmaps];
    for (uint64_t t = 0, b = 0; t < runs.m_targetCount; ++t) {
        const TargetRunShape& run = runs.m_shapes[t];
        if (!run.m_count)
            continue;
        const bool bitmap = b < bitmaps && bitmapTargets[b] == t;
        // The run's kind, target and progression under one look at the room.
        uint8_t* const start = out.room(1 + 4 * kMaxVarintSize);
        uint8_t* at = start;
        *at++ = uint8_t(bitmap ? PPackingKind::Bitmap : PPackingKind::Progression);
        writeVarint(uint32_t(t), at);
        if (!bitmap) {
            writeVarint(run.m_first, at);
            writeVarint(run.m_step, at);
            writeVarint(run.m_count, at);
        }
        out.advance(size_t(at - start));
        if (bitmap) {
            // A failed output's scratch area is smaller than a bitmap.
            out.room(bitmapBytes);
            bitmapAt[b++] = out.size();
            out.advance(bitmapBytes);
        }
    }
    if (!bitmaps || out.hasFailed())
        return true;
    // A bitmap byte for every eight objects, from the mask of the targets equal to its run's.
    uint32_t buffer[kSurveyBlock];
    for (uint32_t first = 0; first < objects; first += kSurveyBlock) {
        const uint32_t count = std::min(kSurveyBlock, objects - first);
        const uint32_t* targets = targetsFrom(first, count, buffer);
        for (uint32_t b = 0; b < bitmaps; ++b) {
            uint8_t* bitmap = out.at(bitmapAt[b] + first / 8);
            const __m128i wanted = _mm_set1_epi32(int32_t(bitmapTargets[b]));
            uint32_t k = 0;
            for (; k + 8 <= count; k += 8) {
                const int low = _mm_movemask_ps(_mm_castsi128_ps(
                    _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(targets + k)), wanted)));
                const int high = _mm_movemask_ps(_mm_castsi128_ps(
                    _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(targets + k + 4)), wanted)));
                bitmap[k / 8] = uint8_t(low | high << 4);
            }
            if (k < count) {
                uint32_t last = 0;
                for (uint32_t j = k; j < count; ++j)
                    last |= uint32_t(targets[j] == bitmapTargets[b]) << (j - k);
                bitmap[k / 8] = uint8_t(last);
            }
        }
    }
    return true;
}

// Sorts the objects by target, counting rather than comparing, into the room behind the runs'
// shapes: the objects pointing at target t end up at sorted[t ? ends[t - 1] : 0] up to
// sorted[ends[t]], in object order. Every target lies below the runs' target count.
template <class TargetAt>
void bucketByTarget(uint32_t objects, TargetAt& targetAt, const TargetRuns& runs, const uint32_t*& ends,
                    const uint32_t*& sorted)
{
    const uint64_t targets = runs.m_targetCount;
    uint32_t* starts = runs.m_bucketRoom;
    uint32_t* placed = runs.m_bucketRoom + targets;
    // Each target's start, from the counts its shape holds; placing its objects moves it on to the
    // target's end.
    uint32_t start = 0;
    for (uint64_t t = 0; t < targets; ++t) {
        starts[t] = start;
        start += runs.m_shapes[t].m_count;
    }
    for (uint32_t i = 0; i < objects; ++i)
        placed[starts[targetAt(i)]++] = i;
    ends = starts;
    sorted = placed;
}

// The flags of a group whose entries code nothing but their targets: one pointer for every object,
// each at the start of an object of one list.
constexpr uint32_t kDenseTargetFlags =
    PFixupOmit::kCount | PFixupOmit::kUserFixup | PFixupOmit::kTargetList | PFixupOmit::kTargetOffset;

// The header of such a group as a dense one, and room behind it for surveyTargets to write the
// entries into in the same pass; null where it cannot have the room. The room holds an index set
// in front of the entries too (see packTargetsWithGaps): none that is chosen over a bitmap's
// bytes is larger, and its last varint may be written whole.
uint8_t* beginDenseTargets(uint32_t memberKey, uint32_t targetList, uint32_t objects, PackedOutput& out)
{
    out.byte(uint8_t(kDenseTargetFlags | uint32_t(PPackingKind::Dense)));
    out.varint(storedMemberKey(memberKey));
    out.varint(targetList);
    if (objects < 2 || objects >= kSmallVarintLimit)
        return nullptr;
    uint8_t* room = out.room(size_t(objects) * 3 + 4 + (size_t(objects) + 7) / 8 + kMaxVarintSize);
    return out.hasFailed() ? nullptr : room;
}

// The group most pointer members make, its header begun at `headerAt` by beginDenseTargets. It
// packs as packFixupGroup would pack it: densely, each entry its target's index alone, or, where
// targets repeat and that is smaller, as runs of equal targets. `targetAt` answers the target
// object of each object's pointer in turn, as `survey` found them (and wrote them, when it could).
// False, with nothing written behind the header, for any other group.
template <class TargetAt, class TargetsFrom>
bool packDenseTargets(size_t headerAt, uint32_t objects, TargetAt&& targetAt, TargetsFrom& targetsFrom,
                      const TargetSurvey& survey, PackedOutput& out, PackScratch& scratch)
{
    // Targets far beyond the objects' count are left to packFixupGroup, as its distinctness test does.
    const uint64_t highestTried = 8 * uint64_t(objects) + 1024;
    if (objects < 2 || survey.m_missing || survey.m_highest > highestTried)
        return false;
    bool differ = survey.m_distinct == Distinctness::Differ;
    if (survey.m_distinct == Distinctness::Unsure) {
        auto* seen = reinterpret_cast<uint64_t*>(scratch.take((highestTried / 64 + 1) * sizeof(uint64_t), true));
        if (!seen)
            return false;
        differ = targetsDiffer(objects, targetAt, highestTried, seen);
    }
    // Where targets repeat, runs of equal targets are written when they come out smaller.
    TargetRuns shaped{nullptr, 0, nullptr, false, nullptr};
    if (!differ && !shapeTargetRuns(objects, targetAt, targetsFrom, survey.m_highest, 2 * uint64_t(survey.m_followers) > objects, scratch, shaped))
        return false;
    if (!shaped.m_smaller) {
        if (survey.m_bareBytes)
            out.advance(survey.m_bareBytes);
        else
            writeBareTargets<false>(objects, targetAt, survey.m_highest < kSmallVarintLimit, out);
        return true;
    }
    out.patch(headerAt, uint8_t(kDenseTargetFlags | uint32_t(PPackingKind::Runs)));
    if (writeRunsFromShapes(shaped, objects, targetsFrom, out))
        return true;
    // Each run as its own index set, of the kind its shape chooses.
    const uint32_t* ends = nullptr;
    const uint32_t* sorted = nullptr;
    bucketByTarget(objects, targetAt, shaped, ends, sorted);
    for (uint64_t t = 0; t < shaped.m_targetCount; ++t) {
        const TargetRunShape& run = shaped.m_shapes[t];
        if (!run.m_count)
            continue;
        const PIndexSetShape shape = run.indexSet(objects);
        const PPackingKind kind = shaped.m_kinds[t];
        out.byte(uint8_t(kind));
        out.varint(uint32_t(t));
        writeSortedIndices(std::span<const uint32_t>(sorted + ends[t] - run.m_count, run.m_count), kind, shape, out);
    }
    return true;
}

// Array fixups have no such common shape.
bool packTargetsAlone(PFixupRecord*&, PFixupRecord*, uint32_t, PackedOutput&, PackScratch&) { return false; }

// Packs the group at the cursor when it has that shape, and moves the cursor past it.
bool packTargetsAlone(PPointerFixupRecord*& cursor, PPointerFixupRecord* listEnd, uint32_t objects, PackedOutput& out,
                      PackScratch& scratch)
{
    const PPointerFixupRecord* first = cursor;
    const PPointerFixupRecord* last = first + objects;
    if (uint64_t(listEnd - first) < objects || (last != listEnd && last->m_memberKey == first->m_memberKey))
        return false;
    // A record of another shape counts as an object without a target: either leaves the group to
    // packFixupGroup.
    const auto targetOf = [first](uint32_t index) {
        const PPointerFixupRecord& record = first[index];
        const bool fits = record.m_memberKey == first->m_memberKey && record.m_objectIndex == index &&
                          record.m_targetListIndex == first->m_targetListIndex && !record.m_targetOffset &&
                          !record.m_elementIndex && record.m_userFixupIndex == kNoUserFixup;
        return fits ? record.m_targetObjectIndex : kNoTargetObject;
    };
    const auto targetAt = [&targetOf](uint32_t index) { return uint64_t(targetOf(index)); };
    const auto targetsFrom = [&targetOf](uint32_t from, uint32_t count, uint32_t* buffer) {
        for (uint32_t k = 0; k < count; ++k)
            buffer[k] = targetOf(from + k);
        return static_cast<const uint32_t*>(buffer);
    };
    const size_t headerAt = out.size();
    uint8_t* bare = beginDenseTargets(first->m_memberKey, first->m_targetListIndex, objects, out);
    TargetSurvey survey{};
    if (!surveyTargets(objects, targetsFrom, scratch, survey, bare) ||
        !packDenseTargets(headerAt, objects, targetAt, targetsFrom, survey, out, scratch)) {
        out.truncate(headerAt);
        return false;
    }
    cursor += objects;
    return true;
}

// Of the objects of a short group that have a target, `count` of them (two at least): the first,
// the step to the second, and how many from the first follow that step, as an index set of them
// holds them.
void shapePresentObjects(const uint32_t* targets, uint32_t objects, uint32_t count, PIndexSetShape& shape)
{
    uint32_t first = 0;
    while (targets[first] == kNoTargetObject)
        ++first;
    uint32_t second = first + 1;
    while (targets[second] == kNoTargetObject)
        ++second;
    uint32_t last = objects - 1;
    while (targets[last] == kNoTargetObject)
        --last;
    const uint32_t step = second - first;
    shape.m_first = first;
    shape.m_step = step;
    // Objects without a target only before and after one unbroken stretch: a progression of step 1.
    if (step == 1 && last - first + 1 == count) {
        shape.m_length = count;
        return;
    }
    uint32_t length = 2;
    uint64_t expected = uint64_t(second) + step;
    for (uint32_t i = second + 1; i < objects; ++i) {
        if (targets[i] == kNoTargetObject)
            continue;
        if (i != expected)
            break;
        ++length;
        expected += step;
    }
    shape.m_length = length;
}

// A short group with objects that hold no pointer, `count` of them with one (two at least, so that
// the entries code nothing but their targets, under `flags`), as packIndexedGroup would pack its
// records: behind the cheapest index set of their objects, or each with its own object index. The
// set is written straight from the targets. The group's header was begun at `headerAt` by
// beginDenseTargets, and the survey may have written the targets behind it.
void packTargetsWithGaps(const PPointerFixupRecord& shared, uint32_t flags, uint32_t objects, uint32_t count,
                         const uint32_t* targets, const TargetSurvey& survey, size_t headerAt, PackedOutput& out)
{
    const uint64_t presentIndexBytes = varintSizesBelow(objects) - survey.m_missingIndexBytes;
    PIndexSetShape shape{objects, count, false, objects < 256 ? count : presentIndexBytes, 0, 0, 0};
    shapePresentObjects(targets, objects, count, shape);
    // Every choice carries the targets' own bytes alike, an explicit list too: the choice is made
    // without them, and the cost of the set chosen is its size.
    const uint64_t explicitSize = varintSize(count) + presentIndexBytes;
    uint64_t setSize = 0;
    const PPackingKind kind = choosePacking(shape, explicitSize, 0, &setSize);
    const auto forEachPresent = [targets, objects](auto&& visit) {
        for (uint32_t i = 0; i < objects; ++i) {
            if (targets[i] != kNoTargetObject)
                visit(i);
        }
    };
    // The header of a group with one target list is the dense header but for its first byte,
    // patched last.
    const bool targetsWritten = kind != PPackingKind::Explicit && survey.m_bareBytes && (flags & PFixupOmit::kTargetList);
    if (!targetsWritten) {
        out.truncate(headerAt);
        beginGroup(shared, flags, out);
    }
    if (kind == PPackingKind::Explicit) {
        out.varint(count);
        PPointerFixupRecord record = shared;
        forEachPresent([&](uint32_t i) {
            record.m_objectIndex = i;
            record.m_targetObjectIndex = targets[i];
            out.entry(record, flags | PFixupOmit::kMemberKey);
        });
        out.patch(headerAt, uint8_t(flags | uint32_t(kind)));
        return;
    }
    // The targets written move up by the set's size, which is written in front of them; its last
    // varint may be written whole over their first bytes, which are put back.
    uint8_t firstTargets[kMaxVarintSize] = {};
    const size_t keptBytes = targetsWritten ? std::min<size_t>(survey.m_bareBytes, kMaxVarintSize) : 0;
    if (targetsWritten) {
        uint8_t* body = out.room(setSize + survey.m_bareBytes + kMaxVarintSize);
        memmove(body + setSize, body, survey.m_bareBytes);
        memcpy(firstTargets, body + setSize, keptBytes);
    }
    const auto writeBitmap = [&] {
        writeBuiltBitmap(objects, [&](uint8_t* bitmap) {
            forEachPresent([bitmap](uint32_t i) { bitmap[i >> 3] |= uint8_t(1u << (i & 7)); });
        }, out);
    };
    // A list of the objects without a target is chosen where they are few: they are found by a
    // search from the first, which ends at the last of them rather than at the end of the objects.
    const auto forEachMissing = [targets, objects, &survey](auto&& visit) {
        const uint32_t* at = targets + survey.m_firstMissing;
        for (uint32_t left = survey.m_missing; left--;) {
            visit(uint32_t(at - targets));
            if (left)
                at = std::find(at + 1, targets + objects, kNoTargetObject);
        }
    };
    writeIndices(kind, objects, count, shape.m_first, shape.m_step, forEachPresent, forEachMissing, writeBitmap, out);
    if (targetsWritten) {
        memcpy(out.room(keptBytes), firstTargets, keptBytes);
        out.advance(survey.m_bareBytes);
    } else {
        const auto targetAt = [targets](uint32_t index) { return uint64_t(targets[index]); };
        writeBareTargets<true>(objects, targetAt, survey.m_highest < kSmallVarintLimit, out);
    }
    out.patch(headerAt, uint8_t(flags | uint32_t(kind)));
}

// A short group packs as its records would: in the dense shape at once, else made into records.
// A group with objects that hold no pointer packs as an indexed group of its records.
PResult packShortGroup(const PShortPointerGroup& group, uint32_t objects, PackedOutput& out, PIndexSet& groupSet,
                       PIndexSet& runSet, PackScratch& scratch)
{
    const uint32_t* targets = group.m_targetObjects.data();
    const auto targetAt = [targets](uint32_t index) { return uint64_t(targets[index]); };
    const auto targetsFrom = [targets](uint32_t from, uint32_t, uint32_t*) { return targets + from; };
    const size_t headerAt = out.size();
    uint8_t* bare = beginDenseTargets(group.m_memberKey, group.m_targetListIndex, objects, out);
    TargetSurvey survey{};
    if (!surveyTargets(objects, targetsFrom, scratch, survey, bare))
        return PE_OUT_OF_MEMORY;
    if (packDenseTargets(headerAt, objects, targetAt, targetsFrom, survey, out, scratch))
        return PE_OK;
    const uint32_t count = objects - survey.m_missing;
    const PPointerFixupRecord shared{group.m_memberKey, 0, 0, group.m_targetListIndex, 0, 0, kNoUserFixup};
    if (count > 1 && count < objects) {
        // The records differ only in their objects and targets: two stand for any number.
        const PPointerFixupRecord alike[2] = {shared, shared};
        packTargetsWithGaps(shared, groupOmissionFlags(std::span<const PPointerFixupRecord>(alike, 2)), objects, count,
                            targets, survey, headerAt, out);
        return PE_OK;
    }
    out.truncate(headerAt);
    if (count < objects) {
        const uint32_t flags = groupOmissionFlags(std::span<const PPointerFixupRecord>(&shared, 1));
        // A single record names its target list itself.
        PPointerFixupRecord record = shared;
        const uint32_t object = uint32_t(std::find_if(targets, targets + objects, [](uint32_t t) { return t != kNoTargetObject; }) - targets);
        record.m_objectIndex = object;
        record.m_targetObjectIndex = targets[object];
        const uint32_t payloadOmit = flags | PFixupOmit::kMemberKey | PFixupOmit::kObjectIndex;
        return packIndexedGroup(shared, 1, objects, flags,
                                [&](auto&& add) { add(record.m_objectIndex, entrySize(record, payloadOmit)); },
                                [&](uint32_t omit) { out.entry(record, omit); }, out, groupSet);
    }
    PRecordArray<PPointerFixupRecord> records;
    PPointerFixupRecord* cursor = records.appendUnwritten(objects);
    if (!cursor)
        return PE_OUT_OF_MEMORY;
    for (uint32_t i = 0; i < objects; ++i)
        cursor[i] = {group.m_memberKey, i, targets[i], group.m_targetListIndex, 0, 0, kNoUserFixup};
    return packFixupGroup(cursor, records.end(), objects, out, groupSet, runSet, scratch);
}

// Whether the short groups come by list and fit their lists.
bool shortGroupsFit(std::span<const PShortPointerGroup> groups, std::span<const PFixupListShape> lists)
{
    for (size_t i = 0; i < groups.size(); ++i) {
        const std::span<const uint32_t> targets = groups[i].m_targetObjects;
        if (groups[i].m_list >= lists.size() || targets.size() != lists[groups[i].m_list].m_objectCount ||
            std::find_if(targets.begin(), targets.end(), [](uint32_t t) { return t != kNoTargetObject; }) == targets.end() ||
            (i && groups[i].m_list < groups[i - 1].m_list))
            return false;
    }
    return true;
}

template <class Record>
PResult packTable(std::span<Record> records, std::span<const PFixupListShape> lists,
                  std::span<const PShortPointerGroup> shortGroups, PByteArray& packed)
{
    if (!countsMatch(lists, records) || !shortGroupsFit(shortGroups, lists))
        return PE_INVALID_ARGUMENT;
    if (records.empty() && shortGroups.empty()) {
        adoptBytes(packed, nullptr, 0);
        return PE_OK;
    }

    // Most entries take a few bytes, a bare target up to three; the block grows when they take more.
    // A pointer table's block is made with room for the bytes and as many again, which it keeps
    // for the next packing (see recycledSlack): it seldom grows, and never to keep that room.
    size_t shortEntries = 0;
    for (const PShortPointerGroup& group : shortGroups)
        shortEntries += group.m_targetObjects.size();
    const size_t reserve = records.size() * 8 + shortEntries * 3 + 64;
    constexpr bool recycled = std::is_same_v<Record, PPointerFixupRecord>;
    PackedOutput out(recycled ? 2 * reserve : reserve, recycled);
    PIndexSet groupSet;
    PIndexSet runSet;
    PackScratch scratch;
    Record* cursor = records.data();
    const PShortPointerGroup* shortGroup = shortGroups.data();
    const PShortPointerGroup* shortEnd = shortGroup + shortGroups.size();
    for (uint32_t l = 0; l < lists.size(); ++l) {
        const PFixupListShape& list = lists[l];
        Record* listEnd = cursor + list.m_recordCount;
        // A writer that knows its keys writes the records in group order already.
        bool grouped = true;
        bool hasTies = false;
        if (!checkList(cursor, listEnd, list.m_objectCount, grouped, hasTies))
            return PE_INVALID_ARGUMENT;
        if (!grouped)
            orderList(cursor, listEnd, scratch);
        else if (hasTies)
            orderTies(cursor, listEnd);
        // Groups in key order, short ones among those of the records.
        for (;;) {
            const bool shortLeft = shortGroup != shortEnd && shortGroup->m_list == l;
            PResult result = PE_OK;
            if (shortLeft && (cursor == listEnd || shortGroup->m_memberKey < cursor->m_memberKey))
                result = packShortGroup(*shortGroup++, list.m_objectCount, out, groupSet, runSet, scratch);
            else if (cursor == listEnd)
                break;
            else if (!packTargetsAlone(cursor, listEnd, list.m_objectCount, out, scratch))
                result = packFixupGroup(cursor, listEnd, list.m_objectCount, out, groupSet, runSet, scratch);
            if (result != PE_OK)
                return result;
        }
    }
    // A block that serves the next packing keeps room behind the bytes for what that packing
    // asks for ahead of writing.
    if (recycled)
        out.room(recycledSlack(out.size()));
    // The array's count word keeps its top bit for borrowed storage.
    if (out.hasFailed() || out.size() > 0x7FFFFFFFu)
        return PE_OUT_OF_MEMORY;
    adoptBytes(packed, out.release(), uint32_t(out.size()));
    return PE_OK;
}

} // namespace

PResult packFixupTable(std::span<PFixupRecord> records, std::span<const PFixupListShape> lists, PByteArray& packed)
{
    return packTable(records, lists, {}, packed);
}

void recyclePackedTable(PByteArray& packed)
{
    if (packed.isBorrowed())
        return;
    uint8_t* block = packed.getElements();
    const uint32_t bytes = packed.getCount();
    packed.m_els = nullptr;
    packed.m_count = 0;
    PScratchPool::give(PScratchKind::PackerOutput, block, bytes ? bytes + recycledSlack(bytes) : 0);
}

PResult packFixupTable(std::span<PPointerFixupRecord> records, std::span<const PFixupListShape> lists, PByteArray& packed)
{
    return packTable(records, lists, {}, packed);
}

PResult packFixupTable(std::span<PPointerFixupRecord> records, std::span<const PFixupListShape> lists,
                       std::span<const PShortPointerGroup> shortGroups, PByteArray& packed)
{
    return packTable(records, lists, shortGroups, packed);
}

} // namespace Plinth::PSerialization::PBinary
