// The fixup tables' unpacking: each list decoded group by group into records, or handed to a sink a
// batch at a time.
#include "engine/serialization/PFixupPacking.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/memory/PMemory.h"
#include "engine/serialization/PFixupPacking_local.h"
#include "engine/serialization/PIndexSet.h"
#include "engine/serialization/PScratchPool.h"
#include "engine/serialization/PStream.h"

namespace Plinth::PSerialization::PBinary {

namespace {

bool isIndexSetKind(uint32_t kind)
{
    return kind == uint32_t(PPackingKind::IndexList) || kind == uint32_t(PPackingKind::MissingList) ||
           kind == uint32_t(PPackingKind::Bitmap) || kind == uint32_t(PPackingKind::Progression);
}

void readSharedFields(PVarintReader&, uint32_t, PFixupRecord&) {}

void readSharedFields(PVarintReader& packed, uint32_t header, PPointerFixupRecord& shared)
{
    shared.m_userFixupIndex = kNoUserFixup;
    if (header & PFixupOmit::kTargetList)
        shared.m_targetListIndex = packed.readVarint();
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
    // The same with one target object for them all.
    bool emitSpanShared(const Record& shared, uint32_t first, uint32_t count, uint32_t targetObjectIndex)
    {
        for (uint32_t i = 0; i < count; ++i) {
            if (!emitShared(shared, first + i, targetObjectIndex))
                return false;
        }
        return true;
    }
    bool setBitmapsPlainly(const Record&, std::span<const PTargetBitmap>, uint32_t, uint64_t) { return false; }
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
        return batchSpan(shared, first, count, [&packed](uint32_t* targets, uint32_t batched) {
            packed.readVarints(targets, batched);
        });
    }
    bool emitSpanShared(const PPointerFixupRecord& shared, uint32_t first, uint32_t count, uint32_t targetObjectIndex)
    {
        if (count <= m_room && setsPlainly(shared) && m_slots.setSpan(first, count, targetObjectIndex)) {
            m_room -= count;
            return true;
        }
        m_slotsState = SlotsRefused;
        return batchSpan(shared, first, count, [targetObjectIndex](uint32_t* targets, uint32_t batched) {
            std::fill_n(targets, batched, targetObjectIndex);
        });
    }
    // The `count` objects of bitmaps that each point at one target, set at once through the plain
    // slots; false, with nothing set, when they do not take them all.
    bool setBitmapsPlainly(const PPointerFixupRecord& shared, std::span<const PTargetBitmap> bitmaps, uint32_t objects,
                           uint64_t count)
    {
        if (count > m_room || !setsPlainly(shared) || !m_slots.setBitmaps(bitmaps, objects))
            return false;
        m_room -= uint32_t(count);
        return true;
    }
    uint32_t room() const { return m_room; }
    PResult failure() const { return m_failure != PE_OK ? m_failure : PE_CORRUPT_DATA; }
    // The next group shares other fields.
    PResult finishGroup()
    {
        m_slotsState = SlotsUnasked;
        return m_sharing ? finish() : m_failure;
    }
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
    enum SlotsState : uint8_t { SlotsUnasked, SlotsOpen, SlotsRefused };

    // Whether the group's records go straight through the sink's plain slots: asked once a group,
    // behind everything batched so far.
    bool setsPlainly(const PPointerFixupRecord& shared)
    {
        if (m_slotsState == SlotsUnasked) {
            m_slotsState = SlotsRefused;
            if (finish() == PE_OK) {
                m_slots = m_sink->plainSlots(m_listIndex, shared);
                if (m_slots.isOpen())
                    m_slotsState = SlotsOpen;
            }
        }
        return m_slotsState == SlotsOpen;
    }

    // Batches the records of objects `first` onwards, `count` of them, `shared` but for their
    // targets, which fillTargets(targets, n) writes a stretch at a time. The counters are updated
    // once per stretch, not per record: a span of one record then costs little more than the record.
    template <class FillTargets>
    bool batchSpan(const PPointerFixupRecord& shared, uint32_t first, uint32_t count, FillTargets&& fillTargets)
    {
        while (count) {
            if (!shareRoom(shared))
                return false;
            const uint32_t at = m_batched;
            const uint32_t batched = std::min({count, m_room, kBatchSize - at});
            for (uint32_t i = 0; i < batched; ++i)
                m_objectIndices[at + i] = first + i;
            fillTargets(m_targetIndices + at, batched);
            m_batched = at + batched;
            m_room -= batched;
            first += batched;
            count -= batched;
        }
        return true;
    }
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
    SlotsState m_slotsState = SlotsUnasked;
    PResult m_failure;
    PPlainPointerSlots m_slots;
    PPointerFixupRecord m_shared;
    PPointerFixupRecord m_batch[kBatchSize];
    uint32_t m_objectIndices[kBatchSize];
    uint32_t m_targetIndices[kBatchSize];
};

// The number of objects a bitmap of `objects` bits holds; false when a bit beyond them is set.
bool countBitmap(const uint8_t* bitmap, uint32_t objects, uint32_t& count)
{
    // Counted eight bytes at a time in the word itself: the build has no population-count
    // instruction to rely on, and its library call per byte costs more than setting the pointers.
    const auto bitsIn = [](uint64_t word) {
        word -= word >> 1 & 0x5555555555555555ull;
        word = (word & 0x3333333333333333ull) + (word >> 2 & 0x3333333333333333ull);
        word = (word + (word >> 4)) & 0x0F0F0F0F0F0F0F0Full;
        return uint32_t(word * 0x0101010101010101ull >> 56);
    };
    const uint32_t bytes = uint32_t((uint64_t(objects) + 7) / 8);
    uint64_t total = 0;
    uint32_t at = 0;
    for (; bytes - at >= 8; at += 8) {
        uint64_t word;
        memcpy(&word, bitmap + at, sizeof word);
        total += bitsIn(word);
    }
    for (; at < bytes; ++at)
        total += bitsIn(bitmap[at]);
    count = uint32_t(total);
    return objects % 8 == 0 || !(bitmap[bytes - 1] >> (objects % 8));
}

// Bitmap runs set in one pass over their objects.
constexpr uint32_t kBitmapBatch = 16;

// Takes the bitmap at `packed`, of a run of target `target`, and the bitmap runs right behind it,
// kBitmapBatch at most, until they hold `left` objects: answers how many, with `packed` behind
// the last and `count` their objects. Each holds an object, and no bit beyond the objects.
uint32_t batchBitmaps(PVarintReader& packed, uint32_t objects, const PPointerFixupRecord& shared, uint32_t payloadOmit,
                      uint32_t target, uint64_t left, PTargetBitmap* bitmaps, uint64_t& count)
{
    const uint32_t size = uint32_t((uint64_t(objects) + 7) / 8);
    PVarintReader at = packed;
    uint32_t batched = 0;
    count = 0;
    for (;;) {
        const uint8_t* bits = at.skip(size);
        uint32_t inBitmap = 0;
        if (!bits || !countBitmap(bits, objects, inBitmap) || !inBitmap)
            break;
        bitmaps[batched++] = {bits, target};
        count += inBitmap;
        packed = at;
        if (batched == kBitmapBatch || count >= left || at.isAtEnd() || *at.getCursor() != uint8_t(PPackingKind::Bitmap))
            break;
        at.readByte();
        PPointerFixupRecord next = shared;
        decodeEntry(at, payloadOmit, next);
        if (at.hasFailed())
            break;
        target = next.m_targetObjectIndex;
    }
    return batched;
}

uint32_t readShortIndex(PVarintReader& packed, uint32_t objectCount)
{
    return objectCount < 256 ? packed.readByte() : packed.readVarint();
}

// Calls takeSpan(first, count) for the object indices of an index set as it reads them, a run of
// consecutive indices at a time where the kind shows one (a missing list's stretches, a
// progression of step 1, a bitmap's runs of set bits); false for a malformed set or as soon as
// takeSpan answers false. Indices wrap as 32-bit values, as one by one.
template <class TakeSpan>
bool readIndexSpans(PVarintReader& packed, uint32_t kind, uint32_t objects, TakeSpan&& takeSpan)
{
    switch (PPackingKind(kind)) {
    case PPackingKind::IndexList: {
        const uint32_t count = packed.readVarint();
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t index = readShortIndex(packed, objects);
            if (packed.hasFailed() || !takeSpan(index, 1u))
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
            if (missing > next && !takeSpan(next, missing - next))
                return false;
            next = missing + 1;
        }
        if (next < objects && !takeSpan(next, objects - next))
            return false;
        return !packed.hasFailed();
    }
    case PPackingKind::Bitmap: {
        const uint32_t size = uint32_t((uint64_t(objects) + 7) / 8);
        const uint8_t* bitmap = packed.skip(size);
        if (!bitmap)
            return false;
        uint32_t runStart = 0;
        uint32_t runLength = 0;
        for (uint32_t i = 0; i < size; ++i) {
            // Only the set bits are visited, lowest first.
            for (uint32_t bits = bitmap[i]; bits; bits &= bits - 1) {
                const uint32_t index = i * 8 + uint32_t(__builtin_ctz(bits));
                if (index >= objects)
                    return false;
                if (runLength && index == runStart + runLength) {
                    ++runLength;
                    continue;
                }
                if (runLength && !takeSpan(runStart, runLength))
                    return false;
                runStart = index;
                runLength = 1;
            }
        }
        return !runLength || takeSpan(runStart, runLength);
    }
    case PPackingKind::Progression: {
        const uint32_t first = packed.readVarint();
        const uint32_t step = packed.readVarint();
        const uint32_t count = packed.readVarint();
        if (packed.hasFailed())
            return false;
        if (step == 1)
            return !count || takeSpan(first, count);
        for (uint32_t k = 0; k < count; ++k) {
            if (!takeSpan(first + k * step, 1u))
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
        const bool targetOnly = (payloadOmit & kTargetAlone) == kTargetAlone;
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
                if constexpr (std::is_same_v<Record, PPointerFixupRecord>) {
                    // A bitmap's objects, with those of the bitmap runs behind it, go straight to
                    // their slots when the output takes them all; else the bitmap is read as any
                    // other index set.
                    PVarintReader ahead = packed;
                    PTargetBitmap bitmaps[kBitmapBatch];
                    uint64_t count = 0;
                    const uint32_t batched = targetOnly && runKind == uint8_t(PPackingKind::Bitmap) && objects
                                                 ? batchBitmaps(ahead, objects, shared, payloadOmit, run.m_targetObjectIndex,
                                                                objects - produced, bitmaps, count)
                                                 : 0;
                    if (batched && out.setBitmapsPlainly(shared, std::span<const PTargetBitmap>(bitmaps, batched), objects, count)) {
                        packed = ahead;
                        produced += count;
                        continue;
                    }
                }
                const auto emitRun = [&](uint32_t first, uint32_t span) {
                    produced += span;
                    if constexpr (std::is_same_v<Record, PPointerFixupRecord>) {
                        if (targetOnly)
                            return out.emitSpanShared(shared, first, span, run.m_targetObjectIndex);
                    }
                    for (uint32_t k = 0; k < span; ++k) {
                        Record* record = out.next();
                        if (!record)
                            return false;
                        *record = run;
                        record->m_objectIndex = first + k;
                    }
                    return true;
                };
                if (!readIndexSpans(packed, runKind, objects, emitRun))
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
            const uint64_t room = out.room();
            uint64_t count = 0;
            if (!readIndexSpans(packed, kind, objects, [&](uint32_t, uint32_t span) { return (count += span) <= room; }))
                return PE_CORRUPT_DATA;
            // Stretches of objects whose entries code only their target take the dense path.
            const auto emitSpan = [&](uint32_t first, uint32_t span) {
                if constexpr (std::is_same_v<Record, PPointerFixupRecord>) {
                    if (targetOnly)
                        return out.emitDenseShared(shared, first, span, packed);
                }
                for (uint32_t k = 0; k < span; ++k) {
                    if (!emitWithPayload(first + k))
                        return false;
                }
                return true;
            };
            if (!readIndexSpans(indices, kind, objects, emitSpan))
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

// `unpack` decodes the packed bytes of a table where the stream holds them, or else from a block,
// kept from one load to the next, that they are read into.
template <class Unpack>
PResult readPackedTable(PStreamReader& stream, uint32_t packedSize, Unpack&& unpack)
{
    if (const uint8_t* seen = stream.viewBlock(packedSize))
        return unpack(std::span<const uint8_t>(seen, packedSize));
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

PPlainPointerSlots PPointerFixupSink::plainSlots(uint32_t, const PPointerFixupRecord&) { return {}; }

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
