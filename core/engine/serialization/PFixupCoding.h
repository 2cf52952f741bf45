#pragma once
// The unpacked records of a cluster's fixup tables and the coding of one record in a packed group:
// every field is a varint, the member key rotated left by one bit, and the fields that a group
// shares or leaves at their default are left out under the group's omission flags.
#include <cstdint>
#include <span>

#include "engine/serialization/PVarint.h"

namespace Plinth::PSerialization::PBinary {

// Bit 31 of a member key marks a byte offset inside the object; without it the key is the index of
// a data member.
constexpr uint32_t kOffsetMemberKey = 0x80000000u;
// The user-fixup index of a pointer at an object of the cluster.
constexpr uint32_t kNoUserFixup = 0xFFFFFFFFu;

// An array or pointer-array fixup (16 bytes).
struct PFixupRecord {
    uint32_t m_memberKey;
    uint32_t m_objectIndex;
    uint32_t m_elementCount;
    // The array data offset in the list's array area; unused by pointer-array fixups.
    uint32_t m_dataOffset;
};

// A pointer fixup (28 bytes).
struct PPointerFixupRecord {
    uint32_t m_memberKey;
    uint32_t m_objectIndex;
    uint32_t m_targetObjectIndex;
    uint32_t m_targetListIndex;
    uint32_t m_targetOffset;
    // The pointer slot inside an array member.
    uint32_t m_elementIndex;
    uint32_t m_userFixupIndex;
};

// The short entry: member key and object index (8 bytes).
struct PFixupKeyRecord {
    uint32_t m_memberKey;
    uint32_t m_objectIndex;
};

static_assert(sizeof(PFixupRecord) == 16 && sizeof(PPointerFixupRecord) == 28 && sizeof(PFixupKeyRecord) == 8);

// Omission flags: a field whose flag is set is not coded per entry and keeps the group's value.
// Flags 0x08 to 0x40 travel in the group header byte.
namespace PFixupOmit {
constexpr uint32_t kMemberKey = 0x01;
constexpr uint32_t kObjectIndex = 0x02;
// The element count of an array fixup; the element index of a pointer fixup.
constexpr uint32_t kCount = 0x08;
constexpr uint32_t kUserFixup = 0x10;
constexpr uint32_t kTargetList = 0x20;
constexpr uint32_t kTargetOffset = 0x40;
} // namespace PFixupOmit

// The most bytes one entry takes.
constexpr uint32_t kMaxEntrySize = 7 * kMaxVarintSize;

constexpr uint32_t storedMemberKey(uint32_t key) { return (key << 1) | (key >> 31); }
constexpr uint32_t memberKeyFromStored(uint32_t stored) { return (stored >> 1) | (stored << 31); }
inline uint32_t readMemberKey(PVarintReader& packed) { return memberKeyFromStored(packed.readVarint()); }

// Calls put(value) with each coded field of an entry in turn: the fields left out keep the
// group's values. Inline: the writer measures and codes one per fixup.
template <class Put>
inline void codeKeyAndObject(uint32_t key, uint32_t objectIndex, uint32_t omit, Put&& put)
{
    if (!(omit & PFixupOmit::kMemberKey))
        put(storedMemberKey(key));
    if (!(omit & PFixupOmit::kObjectIndex))
        put(objectIndex);
}

template <class Put>
inline void codeEntry(const PFixupRecord& entry, uint32_t omit, Put&& put)
{
    codeKeyAndObject(entry.m_memberKey, entry.m_objectIndex, omit, put);
    if (!(omit & PFixupOmit::kCount))
        put(entry.m_elementCount);
    put(entry.m_dataOffset);
}

template <class Put>
inline void codeEntry(const PPointerFixupRecord& entry, uint32_t omit, Put&& put)
{
    codeKeyAndObject(entry.m_memberKey, entry.m_objectIndex, omit, put);
    bool targets = true;
    if (!(omit & PFixupOmit::kUserFixup)) {
        // Stored plus one, so that 0 stands for a pointer at an object.
        put(entry.m_userFixupIndex + 1);
        targets = entry.m_userFixupIndex == kNoUserFixup;
    }
    if (targets) {
        put(entry.m_targetObjectIndex);
        if (!(omit & PFixupOmit::kTargetList))
            put(entry.m_targetListIndex);
        if (!(omit & PFixupOmit::kTargetOffset))
            put(entry.m_targetOffset);
    }
    if (!(omit & PFixupOmit::kCount))
        put(entry.m_elementIndex);
}

template <class Put>
inline void codeEntry(const PFixupKeyRecord& entry, uint32_t omit, Put&& put)
{
    codeKeyAndObject(entry.m_memberKey, entry.m_objectIndex, omit, put);
}

template <class Record>
inline void encodeEntry(const Record& entry, uint32_t omit, uint8_t*& cursor)
{
    codeEntry(entry, omit, [&cursor](uint32_t value) { writeVarint(value, cursor); });
}
// Fields left out keep the entry's values. A pointer fixup that names a user fixup carries no
// target fields. Inline: the reader decodes one per fixup.
template <class Record>
inline void decodeKeyAndObject(PVarintReader& packed, uint32_t omit, Record& entry)
{
    if (!(omit & PFixupOmit::kMemberKey))
        entry.m_memberKey = readMemberKey(packed);
    if (!(omit & PFixupOmit::kObjectIndex))
        entry.m_objectIndex = packed.readVarint();
}

inline void decodeEntry(PVarintReader& packed, uint32_t omit, PFixupRecord& entry)
{
    decodeKeyAndObject(packed, omit, entry);
    if (!(omit & PFixupOmit::kCount))
        entry.m_elementCount = packed.readVarint();
    entry.m_dataOffset = packed.readVarint();
}

inline void decodeEntry(PVarintReader& packed, uint32_t omit, PPointerFixupRecord& entry)
{
    decodeKeyAndObject(packed, omit, entry);
    bool targets = true;
    if (!(omit & PFixupOmit::kUserFixup)) {
        const uint32_t stored = packed.readVarint();
        entry.m_userFixupIndex = stored - 1;
        targets = stored == 0;
    }
    if (targets) {
        entry.m_targetObjectIndex = packed.readVarint();
        if (!(omit & PFixupOmit::kTargetList))
            entry.m_targetListIndex = packed.readVarint();
        if (!(omit & PFixupOmit::kTargetOffset))
            entry.m_targetOffset = packed.readVarint();
    }
    if (!(omit & PFixupOmit::kCount))
        entry.m_elementIndex = packed.readVarint();
}

inline void decodeEntry(PVarintReader& packed, uint32_t omit, PFixupKeyRecord& entry)
{
    decodeKeyAndObject(packed, omit, entry);
}
// The bytes an entry takes.
template <class Record>
inline uint32_t entrySize(const Record& entry, uint32_t omit)
{
    uint32_t size = 0;
    codeEntry(entry, omit, [&size](uint32_t value) { size += varintSize(value); });
    return size;
}

// The omission flags a writer sets for a group of entries that share one member key.
uint32_t groupOmissionFlags(std::span<const PFixupRecord> group);
uint32_t groupOmissionFlags(std::span<const PPointerFixupRecord> group);

} // namespace Plinth::PSerialization::PBinary
