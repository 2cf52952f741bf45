#include "engine/serialization/PFixupPacking.h"

#include <algorithm>
#include <cstring>
#include <tuple>
#include <type_traits>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/serialization/PIndexSet.h"
#include "engine/serialization/PScratchPool.h"
#include "engine/core/memory/PMemory.h"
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

bool isIndexSetKind(uint32_t kind)
{
    return kind == uint32_t(PPackingKind::IndexList) || kind == uint32_t(PPackingKind::MissingList) ||
           kind == uint32_t(PPackingKind::Bitmap) || kind == uint32_t(PPackingKind::Progression);
}

template <class Record>
bool countsMatch(std::span<const PFixupListShape> lists, std::span<Record> records)
{
    uint64_t total = 0;
    for (const PFixupListShape& list : lists)
        total += list.m_recordCount;
    return total == records.size();
}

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
    void shortIndex(uint32_t index, uint32_t objectCount)
    {
        if (objectCount < 256)
            byte(uint8_t(index));
        else
            varint(index);
    }
    void bytes(const uint8_t* source, size_t count)
    {
        for (size_t i = 0; i < count; ++i)
            byte(source[i]);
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

private:
    static constexpr size_t ScratchSize = kMaxEntrySize;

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

void readSharedFields(PVarintReader&, uint32_t, PFixupRecord&) {}

void readSharedFields(PVarintReader& packed, uint32_t header, PPointerFixupRecord& shared)
{
    shared.m_userFixupIndex = kNoUserFixup;
    if (header & PFixupOmit::kTargetList)
        shared.m_targetListIndex = packed.readVarint();
}

// The index set in the layout of an index-set kind; false for any other kind.
bool writeIndexSet(const PIndexSet& set, PPackingKind kind, PackedOutput& out)
{
    const uint32_t objects = set.getObjectCount();
    switch (kind) {
    case PPackingKind::IndexList:
        out.varint(set.getRecordCount());
        for (uint32_t i = 0; i < set.getIndexCount(); ++i)
            out.shortIndex(set.getIndices()[i], objects);
        return true;
    case PPackingKind::MissingList:
        out.varint(objects - set.getRecordCount());
        for (uint32_t i = 0; i < objects; ++i) {
            if (!set.contains(i))
                out.shortIndex(i, objects);
        }
        return true;
    case PPackingKind::Bitmap:
        out.bytes(set.getBitmap(), set.getBitmapSize());
        return true;
    case PPackingKind::Progression:
        out.varint(set.m_first);
        out.varint(set.m_step);
        out.varint(set.getRecordCount());
        return true;
    default:
        return false;
    }
}

template <class Record>
void writePayloads(const Record* first, const Record* last, uint32_t omit, PackedOutput& out)
{
    for (const Record* record = first; record != last; ++record)
        out.entry(*record, omit);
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
        if (runSet.reset(objects, uint32_t(runEnd - run)) != PE_OK)
            return PE_OUT_OF_MEMORY;
        for (const Record* record = run; record != runEnd; ++record)
            runSet.add(record->m_objectIndex);
        const PPackingKind kind = choosePacking(runSet, kUnlimitedPackingCost, 0);
        out.byte(uint8_t(kind));
        out.entry(*run, payloadOmit);
        if (!writeIndexSet(runSet, kind, out)) {
            PError::report(PChannel::Error, "Unexpected group packing value '%d'\n", int(PPackingKind::Runs));
            return PE_UNKNOWN_ERROR;
        }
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
    // Distinct target objects, whatever their lists, make distinct payloads.
    const uint64_t count = uint64_t(last - first);
    uint32_t highest = 0;
    for (const PPointerFixupRecord* record = first; record != last; ++record) {
        if (record->m_userFixupIndex != kNoUserFixup)
            return false;
        highest = std::max(highest, record->m_targetObjectIndex);
    }
    if (highest > 8 * count + 1024)
        return false;
    uint8_t* seen = scratch.take(highest / 8 + 1, true);
    if (!seen)
        return false;
    for (const PPointerFixupRecord* record = first; record != last; ++record) {
        const uint32_t index = record->m_targetObjectIndex;
        const uint8_t bit = uint8_t(1u << (index & 7));
        if (seen[index >> 3] & bit)
            return false;
        seen[index >> 3] |= bit;
    }
    return true;
}

// Whether every object has exactly one record: the records come by object, so they name each
// object in turn.
template <class Record>
bool hasOneRecordPerObject(const Record* first, uint32_t count, uint32_t objects)
{
    if (count != objects)
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        if (first[i].m_objectIndex != i)
            return false;
    }
    return true;
}

// Packs the records from `cursor` that share its member key, and moves the cursor past them. The
// records come by object, ties in packing order; a dense group that packs as runs is left in
// packing order.
template <class Record>
PResult packFixupGroup(Record*& cursor, Record* listEnd, uint32_t objects, PackedOutput& out, PIndexSet& groupSet,
                       PIndexSet& runSet, PackScratch& scratch)
{
    Record* first = cursor;
    Record* last = first + 1;
    while (last != listEnd && last->m_memberKey == first->m_memberKey)
        ++last;
    cursor = last;
    const uint32_t count = uint32_t(last - first);

    const size_t headerAt = out.size();
    out.byte(0);
    out.varint(storedMemberKey(first->m_memberKey));
    const uint32_t flags = groupOmissionFlags(std::span<const Record>(first, count));
    writeSharedFields(*first, flags, out);
    const uint32_t payloadOmit = flags | PFixupOmit::kMemberKey | PFixupOmit::kObjectIndex;

    PPackingKind kind;
    if (hasOneRecordPerObject(first, count, objects)) {
        kind = PPackingKind::Dense;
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
    } else {
        if (groupSet.reset(objects, count) != PE_OK)
            return PE_OUT_OF_MEMORY;
        uint64_t explicitSize = varintSize(count);
        uint64_t payloadTotal = 0;
        for (const Record* record = first; record != last; ++record) {
            const uint32_t payload = entrySize(*record, payloadOmit);
            payloadTotal += payload;
            explicitSize += payload + (objects == 1 ? 0 : varintSize(record->m_objectIndex));
            groupSet.add(record->m_objectIndex);
        }
        kind = choosePacking(groupSet, explicitSize, payloadTotal);
        if (kind == PPackingKind::Explicit) {
            out.varint(count);
            const uint32_t omit = flags | PFixupOmit::kMemberKey | (objects == 1 ? PFixupOmit::kObjectIndex : 0);
            writePayloads(first, last, omit, out);
        } else if (writeIndexSet(groupSet, kind, out)) {
            writePayloads(first, last, payloadOmit, out);
        } else {
            PError::report(PChannel::Error, "Unexpected packing value '%d'\n", int(kind));
        }
    }
    out.patch(headerAt, uint8_t(flags | uint32_t(kind)));
    return PE_OK;
}

template <class Record>
bool isInGroupOrder(const Record* first, const Record* last)
{
    for (const Record* record = first + 1; record < last; ++record) {
        if (record->m_memberKey != record[-1].m_memberKey ? record->m_memberKey < record[-1].m_memberKey
                                                          : record->m_objectIndex < record[-1].m_objectIndex)
            return false;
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

// Puts a list's records in group order (by member key, then by object, ties in packing order).
// Records in that order but for ties are left as they are; records that come by object, as a
// member walk makes them, need only be split by key, keeping their order; any other order is
// sorted.
template <class Record>
void orderList(Record* first, Record* last, PackScratch& scratch)
{
    // A writer that knows its keys writes the records in group order already.
    if (isInGroupOrder(first, last)) {
        orderTies(first, last);
        return;
    }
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

template <class Record>
PResult packTable(std::span<Record> records, std::span<const PFixupListShape> lists, PByteArray& packed)
{
    if (!countsMatch(lists, records))
        return PE_INVALID_ARGUMENT;
    size_t at = 0;
    for (const PFixupListShape& list : lists) {
        for (uint32_t i = 0; i < list.m_recordCount; ++i) {
            if (records[at++].m_objectIndex >= list.m_objectCount)
                return PE_INVALID_ARGUMENT;
        }
    }
    if (records.empty()) {
        adoptBytes(packed, nullptr, 0);
        return PE_OK;
    }

    // Most entries take a few bytes; the block grows when they take more.
    PackedOutput out(records.size() * 8 + 64, std::is_same_v<Record, PPointerFixupRecord>);
    PIndexSet groupSet;
    PIndexSet runSet;
    PackScratch scratch;
    Record* cursor = records.data();
    for (const PFixupListShape& list : lists) {
        Record* listEnd = cursor + list.m_recordCount;
        orderList(cursor, listEnd, scratch);
        while (cursor != listEnd) {
            const PResult result = packFixupGroup(cursor, listEnd, list.m_objectCount, out, groupSet, runSet, scratch);
            if (result != PE_OK)
                return result;
        }
    }
    // The array's count word keeps its top bit for borrowed storage.
    if (out.hasFailed() || out.size() > 0x7FFFFFFFu)
        return PE_OUT_OF_MEMORY;
    adoptBytes(packed, out.release(), uint32_t(out.size()));
    return PE_OK;
}

// The records of one list, written one after another into the caller's block.
template <class Record>
class TableOutput {
public:
    explicit TableOutput(std::span<Record> records) : m_next(records.data()), m_end(records.data() + records.size()) {}

    // The place of the next record; null when the list has no room left.
    Record* next() { return m_next == m_end ? nullptr : m_next++; }
    bool emitShared(const Record& shared, uint32_t objectIndex, uint32_t targetObjectIndex)
    {
        Record* record = next();
        if (!record)
            return false;
        *record = shared;
        record->m_objectIndex = objectIndex;
        record->m_targetObjectIndex = targetObjectIndex;
        return true;
    }
    // The records of objects `first` onwards, `count` of them, `shared` but for their target
    // object indices, which `packed` holds in turn.
    bool emitDenseShared(const Record& shared, uint32_t first, uint32_t count, PVarintReader& packed)
    {
        for (uint32_t i = 0; i < count; ++i) {
            if (!emitShared(shared, first + i, packed.readVarint()))
                return false;
        }
        return true;
    }
    uint32_t room() const { return uint32_t(m_end - m_next); }
    // The result of a list that could not be emitted whole.
    PResult failure() const { return PE_CORRUPT_DATA; }
    PResult finishGroup() { return PE_OK; }
    PResult finish() { return PE_OK; }

private:
    Record* m_next;
    Record* m_end;
};

// The records of one list, handed to a sink a batch at a time: a batch stays in the cache from
// its decoding to its use. A group whose entries code only their target object is batched as its
// shared record and pairs of indices.
class SinkOutput {
public:
    SinkOutput(PPointerFixupSink& sink, uint32_t listIndex, uint32_t recordCount)
        : m_sink(&sink), m_listIndex(listIndex), m_room(recordCount), m_batched(0), m_sharing(false), m_failure(PE_OK)
    {
    }

    PPointerFixupRecord* next()
    {
        if (!m_room || ((m_batched == kBatchSize || m_sharing) && finish() != PE_OK))
            return nullptr;
        --m_room;
        return &m_batch[m_batched++];
    }
    bool emitShared(const PPointerFixupRecord& shared, uint32_t objectIndex, uint32_t targetObjectIndex)
    {
        if (!shareRoom(shared))
            return false;
        m_objectIndices[m_batched] = objectIndex;
        m_targetIndices[m_batched++] = targetObjectIndex;
        --m_room;
        return true;
    }
    bool emitDenseShared(const PPointerFixupRecord& shared, uint32_t first, uint32_t count, PVarintReader& packed)
    {
        // The sink first takes what it can straight from the packed bytes, behind what is batched.
        if (count && m_room) {
            if (finish() != PE_OK)
                return false;
            PDenseTargets targets(packed, std::min(count, m_room));
            const uint32_t offered = targets.remaining();
            m_failure = m_sink->takeDense(m_listIndex, shared, first, targets);
            if (m_failure != PE_OK)
                return false;
            packed = targets.reader();
            const uint32_t taken = offered - targets.remaining();
            m_room -= taken;
            first += taken;
            count -= taken;
        }
        while (count) {
            if (!shareRoom(shared))
                return false;
            const uint32_t batched = std::min({count, m_room, kBatchSize - m_batched});
            for (uint32_t i = 0; i < batched; ++i)
                m_objectIndices[m_batched + i] = first + i;
            packed.readVarints(m_targetIndices + m_batched, batched);
            m_batched += batched;
            m_room -= batched;
            first += batched;
            count -= batched;
        }
        return true;
    }
    uint32_t room() const { return m_room; }
    PResult failure() const { return m_failure != PE_OK ? m_failure : PE_CORRUPT_DATA; }
    // The next group shares other fields.
    PResult finishGroup() { return m_sharing ? finish() : m_failure; }
    // Hands over what is batched so far.
    PResult finish()
    {
        if (m_batched && m_failure == PE_OK) {
            m_failure = m_sharing ? m_sink->takeShared(m_listIndex, m_shared, std::span<const uint32_t>(m_objectIndices, m_batched),
                                                       std::span<const uint32_t>(m_targetIndices, m_batched))
                                  : m_sink->take(m_listIndex, std::span<const PPointerFixupRecord>(m_batch, m_batched));
        }
        m_batched = 0;
        m_sharing = false;
        return m_failure;
    }

private:
    static constexpr uint32_t kBatchSize = 256;

    // Makes room in a batch of records that are `shared` but for their indices; false when the
    // list is full or the sink failed.
    bool shareRoom(const PPointerFixupRecord& shared)
    {
        if (!m_room || ((m_batched == kBatchSize || (m_batched && !m_sharing)) && finish() != PE_OK))
            return false;
        if (!m_sharing) {
            m_shared = shared;
            m_sharing = true;
        }
        return true;
    }

    PPointerFixupSink* m_sink;
    uint32_t m_listIndex;
    uint32_t m_room;
    uint32_t m_batched;
    bool m_sharing;
    PResult m_failure;
    PPointerFixupRecord m_shared;
    PPointerFixupRecord m_batch[kBatchSize];
    uint32_t m_objectIndices[kBatchSize];
    uint32_t m_targetIndices[kBatchSize];
};

uint32_t readShortIndex(PVarintReader& packed, uint32_t objectCount)
{
    return objectCount < 256 ? packed.readByte() : packed.readVarint();
}

// Calls take(index) for every object index of an index set as it reads it; false for a malformed
// set or as soon as take answers false.
template <class Take>
bool readIndexSet(PVarintReader& packed, uint32_t kind, uint32_t objects, Take&& take)
{
    switch (PPackingKind(kind)) {
    case PPackingKind::IndexList: {
        const uint32_t count = packed.readVarint();
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t index = readShortIndex(packed, objects);
            if (packed.hasFailed() || !take(index))
                return false;
        }
        return !packed.hasFailed();
    }
    case PPackingKind::MissingList: {
        const uint32_t missingCount = packed.readVarint();
        uint32_t next = 0;
        for (uint32_t i = 0; i < missingCount; ++i) {
            const uint32_t missing = readShortIndex(packed, objects);
            if (packed.hasFailed() || missing < next || missing >= objects)
                return false;
            for (; next < missing; ++next) {
                if (!take(next))
                    return false;
            }
            next = missing + 1;
        }
        for (; next < objects; ++next) {
            if (!take(next))
                return false;
        }
        return !packed.hasFailed();
    }
    case PPackingKind::Bitmap: {
        const uint32_t size = uint32_t((uint64_t(objects) + 7) / 8);
        const uint8_t* bitmap = packed.skip(size);
        if (!bitmap)
            return false;
        for (uint32_t i = 0; i < size; ++i) {
            for (uint32_t bit = 0; bit < 8; ++bit) {
                const uint32_t index = i * 8 + bit;
                if (((bitmap[i] >> bit) & 1) && (index >= objects || !take(index)))
                    return false;
            }
        }
        return true;
    }
    case PPackingKind::Progression: {
        const uint32_t first = packed.readVarint();
        const uint32_t step = packed.readVarint();
        const uint32_t count = packed.readVarint();
        if (packed.hasFailed())
            return false;
        for (uint32_t k = 0; k < count; ++k) {
            if (!take(first + k * step))
                return false;
        }
        return true;
    }
    default:
        return false;
    }
}

// Decodes one list into `out`. Records are emitted as they are decoded; a group whose index set
// comes before its payloads is read twice, once to check the set and find the payloads, once to
// pair each index with its payload.
template <class Record, class Output>
PResult unpackList(PVarintReader& packed, uint32_t objects, Output& out)
{
    while (out.room()) {
        const uint8_t header = packed.readByte();
        const uint32_t kind = header & 7;
        const uint32_t flags = header & 0xF8;
        Record shared = {};
        shared.m_memberKey = readMemberKey(packed);
        readSharedFields(packed, header, shared);
        if (packed.hasFailed())
            return PE_CORRUPT_DATA;
        const uint32_t payloadOmit = flags | PFixupOmit::kMemberKey | PFixupOmit::kObjectIndex;
        constexpr uint32_t kTargetOnly = PFixupOmit::kCount | PFixupOmit::kUserFixup | PFixupOmit::kTargetList | PFixupOmit::kTargetOffset;
        const bool targetOnly = (flags & kTargetOnly) == kTargetOnly;
        // Records are decoded in their place in the output.
        const auto emitWithPayload = [&](uint32_t index) {
            if constexpr (std::is_same_v<Record, PPointerFixupRecord>) {
                if (targetOnly)
                    return out.emitShared(shared, index, packed.readVarint());
            }
            Record* record = out.next();
            if (!record)
                return false;
            *record = shared;
            record->m_objectIndex = index;
            decodeEntry(packed, payloadOmit, *record);
            return true;
        };
        switch (PPackingKind(kind)) {
        case PPackingKind::Dense:
            if constexpr (std::is_same_v<Record, PPointerFixupRecord>) {
                if (targetOnly) {
                    if (!out.emitDenseShared(shared, 0, objects, packed))
                        return out.failure();
                    break;
                }
            }
            for (uint32_t i = 0; i < objects; ++i) {
                if (!emitWithPayload(i))
                    return out.failure();
            }
            break;
        case PPackingKind::Runs: {
            uint64_t produced = 0;
            while (produced < objects) {
                const uint8_t runKind = packed.readByte();
                if (packed.hasFailed())
                    return PE_CORRUPT_DATA;
                if (!isIndexSetKind(runKind)) {
                    PError::report(PChannel::Error, "Unexpected unpacking value for group'%d'\n", int(PPackingKind::Runs));
                    return PE_CORRUPT_DATA;
                }
                Record run = shared;
                decodeEntry(packed, payloadOmit, run);
                if (packed.hasFailed())
                    return PE_CORRUPT_DATA;
                const auto emitRun = [&](uint32_t index) {
                    Record* record = out.next();
                    if (!record)
                        return false;
                    *record = run;
                    record->m_objectIndex = index;
                    ++produced;
                    return true;
                };
                if (!readIndexSet(packed, runKind, objects, emitRun))
                    return out.failure();
            }
            if (produced != objects)
                return PE_CORRUPT_DATA;
            break;
        }
        case PPackingKind::IndexList:
        case PPackingKind::MissingList:
        case PPackingKind::Bitmap:
        case PPackingKind::Progression: {
            PVarintReader indices = packed;
            const uint32_t room = out.room();
            uint32_t count = 0;
            if (!readIndexSet(packed, kind, objects, [&](uint32_t) { return ++count <= room; }))
                return PE_CORRUPT_DATA;
            if (!readIndexSet(indices, kind, objects, emitWithPayload))
                return out.failure();
            break;
        }
        case PPackingKind::Explicit: {
            const uint32_t count = packed.readVarint();
            const uint32_t omit = flags | PFixupOmit::kMemberKey | (objects == 1 ? PFixupOmit::kObjectIndex : 0);
            for (uint32_t i = 0; i < count; ++i) {
                Record record = shared;
                decodeEntry(packed, omit, record);
                if (packed.hasFailed())
                    return PE_CORRUPT_DATA;
                Record* place = out.next();
                if (!place)
                    return out.failure();
                *place = record;
            }
            break;
        }
        default:
            PError::report(PChannel::Error, "Unexpected unpacking value '%d'\n", int(kind));
            return PE_CORRUPT_DATA;
        }
        if (packed.hasFailed())
            return PE_CORRUPT_DATA;
        if (const PResult result = out.finishGroup())
            return result;
    }
    return out.finish();
}

// Decodes the lists of a table one after another with unpackOne(reader, listIndex, list); every
// packed byte must be used.
template <class UnpackOne>
PResult unpackLists(std::span<const uint8_t> packed, std::span<const PFixupListShape> lists, UnpackOne&& unpackOne)
{
    PVarintReader reader(packed.data(), packed.data() + packed.size());
    for (uint32_t i = 0; i < lists.size(); ++i) {
        if (const PResult result = unpackOne(reader, i, lists[i]))
            return result;
    }
    return reader.isAtEnd() ? PE_OK : PE_CORRUPT_DATA;
}

template <class Record>
PResult unpackTable(std::span<const uint8_t> packed, std::span<const PFixupListShape> lists, std::span<Record> records)
{
    if (!countsMatch(lists, records))
        return PE_INVALID_ARGUMENT;
    size_t at = 0;
    return unpackLists(packed, lists, [&](PVarintReader& reader, uint32_t, const PFixupListShape& list) {
        TableOutput<Record> out(records.subspan(at, list.m_recordCount));
        at += list.m_recordCount;
        return unpackList<Record>(reader, list.m_objectCount, out);
    });
}

// The packed bytes of a table go into a block kept from one load to the next; `unpack` decodes
// them.
template <class Unpack>
PResult readPackedTable(PStreamReader& stream, uint32_t packedSize, Unpack&& unpack)
{
    size_t kept = 0;
    auto* packed = static_cast<uint8_t*>(PScratchPool::take(PScratchKind::LoadedPackedFixups, kept));
    if (kept < packedSize || !packed) {
        deallocate(packed);
        kept = std::max<uint32_t>(packedSize, 1);
        packed = static_cast<uint8_t*>(allocateBytes(kept));
        if (!packed)
            return PE_OUT_OF_MEMORY;
    }
    PResult result = stream.readBlock(packed, packedSize) == packedSize ? PE_OK : PE_UNKNOWN_ERROR;
    if (result == PE_OK)
        result = unpack(std::span<const uint8_t>(packed, packedSize));
    PScratchPool::give(PScratchKind::LoadedPackedFixups, packed, kept);
    return result;
}

template <class Record>
PResult readPackedTable(PStreamReader& stream, uint32_t packedSize, std::span<const PFixupListShape> lists,
                        std::span<Record> records)
{
    return readPackedTable(stream, packedSize, [&](std::span<const uint8_t> packed) {
        return unpackTable(packed, lists, records) == PE_OK ? PE_OK : PE_CORRUPT_DATA;
    });
}

} // namespace

PResult packFixupTable(std::span<PFixupRecord> records, std::span<const PFixupListShape> lists, PByteArray& packed)
{
    return packTable(records, lists, packed);
}

void recyclePackedTable(PByteArray& packed)
{
    if (packed.isBorrowed())
        return;
    uint8_t* block = packed.getElements();
    const uint32_t bytes = packed.getCount();
    packed.m_els = nullptr;
    packed.m_count = 0;
    PScratchPool::give(PScratchKind::PackerOutput, block, bytes);
}

PResult packFixupTable(std::span<PPointerFixupRecord> records, std::span<const PFixupListShape> lists, PByteArray& packed)
{
    return packTable(records, lists, packed);
}

PResult unpackFixups(std::span<const uint8_t> packed, std::span<const PFixupListShape> lists,
                     std::span<PFixupRecord> records)
{
    return unpackTable(packed, lists, records);
}

PResult unpackFixups(std::span<const uint8_t> packed, std::span<const PFixupListShape> lists,
                     std::span<PPointerFixupRecord> records)
{
    return unpackTable(packed, lists, records);
}

PResult readPackedFixups(PStreamReader& stream, uint32_t packedSize, std::span<const PFixupListShape> lists,
                         std::span<PFixupRecord> records)
{
    return readPackedTable(stream, packedSize, lists, records);
}

PResult readPackedFixups(PStreamReader& stream, uint32_t packedSize, std::span<const PFixupListShape> lists,
                         std::span<PPointerFixupRecord> records)
{
    return readPackedTable(stream, packedSize, lists, records);
}

PResult readPackedFixups(PStreamReader& stream, uint32_t packedSize, std::span<const PFixupListShape> lists,
                         PPointerFixupSink& sink)
{
    return readPackedTable(stream, packedSize, [&](std::span<const uint8_t> packed) {
        return unpackLists(packed, lists, [&](PVarintReader& reader, uint32_t listIndex, const PFixupListShape& list) {
            SinkOutput out(sink, listIndex, list.m_recordCount);
            return unpackList<PPointerFixupRecord>(reader, list.m_objectCount, out);
        });
    });
}

PResult PPointerFixupSink::takeDense(uint32_t, const PPointerFixupRecord&, uint32_t, PDenseTargets&)
{
    return PE_OK;
}

PResult unpackFixupList(PVarintReader& packed, uint32_t objectCount, std::span<PFixupRecord> records)
{
    TableOutput<PFixupRecord> out(records);
    return unpackList<PFixupRecord>(packed, objectCount, out);
}

PResult unpackFixupList(PVarintReader& packed, uint32_t objectCount, std::span<PPointerFixupRecord> records)
{
    TableOutput<PPointerFixupRecord> out(records);
    return unpackList<PPointerFixupRecord>(packed, objectCount, out);
}

} // namespace Plinth::PSerialization::PBinary
