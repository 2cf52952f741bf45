/*
 * Chooses the fields a packed group leaves out of its entries: those at their default in every
 * record, and a target list that all records share.
 */
#include "engine/serialization/PFixupCoding.h"

#include <algorithm>

namespace Plinth::PSerialization::PBinary {

uint32_t groupOmissionFlags(std::span<const PFixupRecord> group)
{
    const bool noCounts = std::all_of(group.begin(), group.end(), [](const PFixupRecord& r) { return r.m_elementCount == 0; });
    return noCounts ? PFixupOmit::kCount : 0;
}

uint32_t groupOmissionFlags(std::span<const PPointerFixupRecord> group)
{
    // One pass over the group: a flag stays while every record allows it.
    bool noCounts = true;
    bool noUserFixups = true;
    // A lone record codes its own list, as the flag would only move that varint into the group
    // header.
    bool oneList = group.size() > 1;
    bool noOffsets = true;
    const uint32_t firstList = group.empty() ? 0 : group.front().m_targetListIndex;
    for (const PPointerFixupRecord& r : group) {
        noCounts &= r.m_elementIndex == 0;
        noUserFixups &= r.m_userFixupIndex == kNoUserFixup;
        // Records naming a user fixup count here too, although codeEntry writes no target fields
        // for them.
        oneList &= r.m_targetListIndex == firstList;
        noOffsets &= r.m_targetOffset == 0;
    }
    return (noCounts ? PFixupOmit::kCount : 0) | (noUserFixups ? PFixupOmit::kUserFixup : 0) |
           (oneList ? PFixupOmit::kTargetList : 0) | (noOffsets ? PFixupOmit::kTargetOffset : 0);
}

} // namespace Plinth::PSerialization::PBinary
