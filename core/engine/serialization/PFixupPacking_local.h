#pragma once
// What the fixup table's packer and unpacker share besides the public coding: the check that the
// lists account for the records, and the flags of an entry that codes its target object alone.
#include <cstdint>
#include <span>

#include "engine/serialization/PFixupPacking.h"

namespace Plinth::PSerialization::PBinary {

template <class Record>
bool countsMatch(std::span<const PFixupListShape> lists, std::span<Record> records)
{
    uint64_t total = 0;
    for (const PFixupListShape& list : lists)
        total += list.m_recordCount;
    return total == records.size();
}

// Most pointer entries are their target object's index alone: pointers at the start of objects of
// the group's one list, outside arrays.
constexpr uint32_t kTargetAlone = PFixupOmit::kMemberKey | PFixupOmit::kObjectIndex | PFixupOmit::kCount |
                                  PFixupOmit::kUserFixup | PFixupOmit::kTargetList | PFixupOmit::kTargetOffset;

} // namespace Plinth::PSerialization::PBinary
