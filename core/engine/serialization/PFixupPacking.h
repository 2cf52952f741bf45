#pragma once
// The packed form of a cluster's fixup tables. Unpacked, a table is one run of records per
// instance list, list after list; packed, each list is a sequence of groups (the records of one
// member key), each a header byte (packing kind in bits 0-2, omission flags in bits 3-6), the
// rotated key, and a body in the layout of its kind. The packer's choices are fixed, so the same
// records always pack to the same bytes.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

#include "engine/serialization/PByteArray.h"
#include "engine/serialization/PFixupCoding.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/serialization/PVarint.h"

namespace Plinth::PSerialization {
class PStreamReader;
}

namespace Plinth::PSerialization::PBinary {

// One instance list as a fixup table sees it: its object count and its number of records in the
// table (the list header's count for that table).
struct PFixupListShape {
    uint32_t m_objectCount;
    uint32_t m_recordCount;
};

// Sorts each list's records in place and packs the table into `packed` (empty when there is
// nothing to pack). PE_INVALID_ARGUMENT when the lists do not account for the records or a record
// names an object beyond its list, PE_OUT_OF_MEMORY (`packed` unchanged).
PResult packFixupTable(std::span<PFixupRecord> records, std::span<const PFixupListShape> lists, PByteArray& packed);
PResult packFixupTable(std::span<PPointerFixupRecord> records, std::span<const PFixupListShape> lists,
                       PByteArray& packed);

// The target of an object that a short group holds no pointer for.
constexpr uint32_t kNoTargetObject = UINT32_MAX;

// Pointer fixups a writer keeps short: at most one for every object of a list, in object order,
// each at the start of an object of one target list, outside arrays, under one member key. Only
// the target objects' indices are kept, one per object (kNoTargetObject for an object without a
// record); the group packs as its records would.
struct PShortPointerGroup {
    uint32_t m_list;
    uint32_t m_memberKey;
    uint32_t m_targetListIndex;
    std::span<const uint32_t> m_targetObjects;
};

// The same with groups kept short besides the records: `lists` count the records only, the short
// groups come by list, and no key of a list has both. PE_INVALID_ARGUMENT also for a short group
// that does not have one target for every object of its list, or has no record.
PResult packFixupTable(std::span<PPointerFixupRecord> records, std::span<const PFixupListShape> lists,
                       std::span<const PShortPointerGroup> shortGroups, PByteArray& packed);

// Hands the block of a pointer table packFixupTable packed over to the next packing of one, which
// fills it again instead of faulting fresh pages in; `packed` is left empty.
void recyclePackedTable(PByteArray& packed);

// Decodes a whole table: every list yields exactly its count of records, and every packed byte is
// used. The records may lie in the same block as the packed bytes, before them. PE_INVALID_ARGUMENT
// when the lists do not account for the records, PE_CORRUPT_DATA for packed bytes that do not
// decode to that (unknown kinds are also reported on the error channel).
PResult unpackFixups(std::span<const uint8_t> packed, std::span<const PFixupListShape> lists,
                     std::span<PFixupRecord> records);
PResult unpackFixups(std::span<const uint8_t> packed, std::span<const PFixupListShape> lists,
                     std::span<PPointerFixupRecord> records);
// Reads a packed table of `packedSize` bytes from the stream and decodes it as unpackFixups does:
// PE_OUT_OF_MEMORY, PE_UNKNOWN_ERROR for a short read, PE_CORRUPT_DATA for bytes that do not decode.
PResult readPackedFixups(PStreamReader& stream, uint32_t packedSize, std::span<const PFixupListShape> lists,
                         std::span<PFixupRecord> records);
PResult readPackedFixups(PStreamReader& stream, uint32_t packedSize, std::span<const PFixupListShape> lists,
                         std::span<PPointerFixupRecord> records);
class PPlainPointerSlots;

// The target object indices of a group whose entries code nothing but them, read straight from
// the packed bytes, `count` of them at most. Values too near the end of the bytes, or longer than
// any index needs, are left to the general reader.
class PDenseTargets {
public:
    PDenseTargets(const PVarintReader& packed, uint32_t count) : m_packed(packed), m_remaining(count) {}

    // Calls take(index) for the indices in turn, `most` of them at most, while it answers true; the
    // index it refuses stays unread. The cursor stays in a register for the whole run.
    template <class Take>
    void forEach(Take&& take, uint32_t most = UINT32_MAX)
    {
        const uint8_t* cursor = m_packed.getCursor();
        const uint8_t* const end = m_packed.getEnd();
        // No value takes more than kMaxVarintSize bytes, so a stretch of this many values leaves
        // room behind each: the loop counts values instead of measuring the room every time.
        for (uint32_t left = std::min(m_remaining, most); left;) {
            const uint32_t stretch = std::min<uint32_t>(left, uint32_t((end - cursor) / kMaxVarintSize));
            uint32_t i = 0;
            for (; i < stretch; ++i) {
                const uint8_t* at = cursor;
                uint32_t index;
                if (!decodeVarintWithRoom(cursor, index) || !take(index)) {
                    cursor = at;
                    break;
                }
            }
            m_remaining -= i;
            if (!stretch || i < stretch)
                break;
            left -= stretch;
        }
        m_packed.resumeAt(cursor);
    }
    // Sets the slots of objects `firstObject` onwards to the indices' targets in turn, as forEach
    // with setSlot would, `most` of them at most (no more than the slots have objects behind
    // `firstObject`); the index the slots refuse stays unread. Answers how many it set.
    uint32_t setSlots(const PPlainPointerSlots& slots, uint32_t firstObject, uint32_t most);
    uint32_t remaining() const { return m_remaining; }
    const PVarintReader& reader() const { return m_packed; }

private:
    PVarintReader m_packed;
    uint32_t m_remaining;
};

// The objects of a bitmap (bit i of byte k for object 8k + i) that all point at one target.
struct PTargetBitmap {
    const uint8_t* m_bits;
    uint32_t m_target;
};

// Sets pointers straight into their objects for records that are alike but for their object and
// target object indices: object i's slot lies i object sizes behind object 0's, and target t's
// address t target sizes behind target 0's. Objects and targets are checked against their lists;
// a closed one (made by default) sets nothing.
class PPlainPointerSlots {
public:
    PPlainPointerSlots() = default;
    PPlainPointerSlots(uint8_t* firstSlot, size_t objectSize, uint32_t objectCount, uintptr_t firstTarget,
                       size_t targetSize, uint32_t targetCount)
        : m_firstSlot(firstSlot), m_objectSize(objectSize), m_objectCount(objectCount), m_firstTarget(firstTarget),
          m_targetSize(targetSize), m_targetCount(targetCount)
    {
    }

    bool isOpen() const { return m_firstSlot != nullptr; }
    uint32_t objectCount() const { return m_objectCount; }
    size_t objectSize() const { return m_objectSize; }
    // The slot of an object, unchecked: for a caller that walks the slots itself.
    uint8_t* slot(uint32_t object) const { return m_firstSlot + size_t(object) * m_objectSize; }
    // Sets a slot that slot() gave; false, with nothing set, for a target beyond its list.
    bool setSlot(uint8_t* slot, uint32_t target) const
    {
        if (target >= m_targetCount)
            return false;
        const uintptr_t value = m_firstTarget + target * m_targetSize;
        memcpy(slot, &value, sizeof value);
        return true;
    }
    // False, with nothing set, for an object or target beyond its list.
    bool set(uint32_t object, uint32_t target) const { return object < m_objectCount && setSlot(slot(object), target); }
    // Objects `first` to `first + count - 1` all point at one target.
    bool setSpan(uint32_t first, uint32_t count, uint32_t target) const
    {
        if (first > m_objectCount || count > m_objectCount - first || target >= m_targetCount)
            return false;
        const uintptr_t value = m_firstTarget + target * m_targetSize;
        for (uint8_t *at = slot(first), *end = slot(first + count); at != end; at += m_objectSize)
            memcpy(at, &value, sizeof value);
        return true;
    }

    // The objects whose bits are set among the first `bits` of each bitmap (no bit beyond them
    // set) point at its target; an object of several bitmaps at the last one's. Every bitmap is
    // taken eight bytes at a time, each in turn, so that the objects are passed over once, however
    // many bitmaps share them.
    bool setBitmaps(std::span<const PTargetBitmap> bitmaps, uint32_t bits) const
    {
        if (bits > m_objectCount || std::any_of(bitmaps.begin(), bitmaps.end(), [this](const PTargetBitmap& bitmap) {
                return bitmap.m_target >= m_targetCount;
            }))
            return false;
        const auto wordOf = [](const uint8_t* bytes, uint32_t count) {
            uint64_t word = 0;
            for (uint32_t k = 0; k < count; ++k)
                word |= uint64_t(bytes[k]) << (8 * k);
            return word;
        };
        const uint32_t bytes = uint32_t((uint64_t(bits) + 7) / 8);
        for (uint32_t at = 0; at < bytes; at += 8) {
            const uint32_t wordBytes = std::min(bytes - at, 8u);
            for (const PTargetBitmap& bitmap : bitmaps) {
                // A whole word is one load.
                uint64_t word = wordBytes == 8 ? wordOf(bitmap.m_bits + at, 8) : wordOf(bitmap.m_bits + at, wordBytes);
                const uintptr_t value = m_firstTarget + bitmap.m_target * m_targetSize;
                // Only the set bits are visited.
                for (; word; word &= word - 1)
                    memcpy(slot(at * 8 + uint32_t(__builtin_ctzll(word))), &value, sizeof value);
            }
        }
        return true;
    }

private:
    // Which reads the target fields four indices at a time.
    friend class PDenseTargets;

    uint8_t* m_firstSlot = nullptr;
    size_t m_objectSize = 0;
    uint32_t m_objectCount = 0;
    uintptr_t m_firstTarget = 0;
    size_t m_targetSize = 0;
    uint32_t m_targetCount = 0;
};

// Takes the records of a pointer table as they are decoded, in table order, a batch of one list
// (its index among the table's lists) at a time. A failure it answers ends the decoding with that
// result.
class PPointerFixupSink {
public:
    virtual PResult take(uint32_t listIndex, std::span<const PPointerFixupRecord> records) = 0;
    // Records that are `shared` but for their object and target object indices, pair by pair: the
    // form of a group whose entries code nothing but the target object.
    virtual PResult takeShared(uint32_t listIndex, const PPointerFixupRecord& shared,
                               std::span<const uint32_t> objectIndices, std::span<const uint32_t> targetObjectIndices) = 0;
    // Such a group covering objects `firstObjectIndex` onwards, offered before it is batched: the
    // sink may read as many target indices as it takes; the records of the indices it leaves
    // unread come through takeShared.
    virtual PResult takeDense(uint32_t listIndex, const PPointerFixupRecord& shared, uint32_t firstObjectIndex,
                              PDenseTargets& targets);
    // Slots through which the decoder sets the pointers of records that are `shared` but for their
    // object and target object indices itself, in place of handing the records over; asked, with
    // everything decoded before handed over, once a group, and not again in a group once the slots
    // refused a record, which then comes as a record with all behind it. Closed by default.
    virtual PPlainPointerSlots plainSlots(uint32_t listIndex, const PPointerFixupRecord& shared);

protected:
    ~PPointerFixupSink() = default;
};
// Reads and decodes a packed pointer table as readPackedFixups does, handing the records to `sink`
// as they come: it may have taken records of a table whose later bytes turn out not to decode.
PResult readPackedFixups(PStreamReader& stream, uint32_t packedSize, std::span<const PFixupListShape> lists,
                         PPointerFixupSink& sink);
// Decodes one list of `objectCount` objects into exactly `records.size()` records.
PResult unpackFixupList(PVarintReader& packed, uint32_t objectCount, std::span<PFixupRecord> records);
PResult unpackFixupList(PVarintReader& packed, uint32_t objectCount, std::span<PPointerFixupRecord> records);

} // namespace Plinth::PSerialization::PBinary
