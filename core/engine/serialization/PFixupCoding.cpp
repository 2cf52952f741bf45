#include "engine/serialization/PFixupCoding.h"

#include <algorithm>

namespace Plinth::PSerialization::PBinary {

namespace {

// Word 0 and word 1, shared by every entry shape.
template <class Record>
void encodeKeyAndObject(const Record& entry, uint32_t omit, uint8_t*& cursor)
{
    if (!(omit & PFixupOmit::kMemberKey))
        writeVarint(storedMemberKey(entry.m_memberKey), cursor);
    if (!(omit & PFixupOmit::kObjectIndex))
        writeVarint(entry.m_objectIndex, cursor);
}

} // namespace

void encodeEntry(const PFixupRecord& entry, uint32_t omit, uint8_t*& cursor)
{
    encodeKeyAndObject(entry, omit, cursor);
    if (!(omit & PFixupOmit::kCount))
        writeVarint(entry.m_elementCount, cursor);
    writeVarint(entry.m_dataOffset, cursor);
}

void encodeEntry(const PPointerFixupRecord& entry, uint32_t omit, uint8_t*& cursor)
{
    encodeKeyAndObject(entry, omit, cursor);
    bool targets = true;
    if (!(omit & PFixupOmit::kUserFixup)) {
        // Stored plus one, so that 0 stands for a pointer at an object.
        writeVarint(entry.m_userFixupIndex + 1, cursor);
        targets = entry.m_userFixupIndex == kNoUserFixup;
    }
    if (targets) {
        writeVarint(entry.m_targetObjectIndex, cursor);
        if (!(omit & PFixupOmit::kTargetList))
            writeVarint(entry.m_targetListIndex, cursor);
        if (!(omit & PFixupOmit::kTargetOffset))
            writeVarint(entry.m_targetOffset, cursor);
    }
    if (!(omit & PFixupOmit::kCount))
        writeVarint(entry.m_elementIndex, cursor);
}

void encodeEntry(const PFixupKeyRecord& entry, uint32_t omit, uint8_t*& cursor)
{
    encodeKeyAndObject(entry, omit, cursor);
}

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
    bool oneList = group.size() > 1;
    bool noOffsets = true;
    const uint32_t firstList = group.empty() ? 0 : group.front().m_targetListIndex;
    for (const PPointerFixupRecord& r : group) {
        noCounts &= r.m_elementIndex == 0;
        noUserFixups &= r.m_userFixupIndex == kNoUserFixup;
        oneList &= r.m_targetListIndex == firstList;
        noOffsets &= r.m_targetOffset == 0;
    }
    return (noCounts ? PFixupOmit::kCount : 0) | (noUserFixups ? PFixupOmit::kUserFixup : 0) |
           (oneList ? PFixupOmit::kTargetList : 0) | (noOffsets ? PFixupOmit::kTargetOffset : 0);
}

} // namespace Plinth::PSerialization::PBinary
