#pragma once
// The fixed-size records of a cluster file that travel unpacked beside the array and pointer-array
// fixups (PFixupCoding.h): user fixups and header-class children.
#include <cstdint>

namespace Plinth::PSerialization::PBinary {

// A pointer target built by its type from a block of the user fixup data (12 bytes).
struct PUserFixupRecord {
    uint32_t m_typeID;
    uint32_t m_dataLength;
    // From the start of the user fixup data.
    uint32_t m_dataOffset;
};

// One block of children stored behind a header-class object (16 bytes).
struct PHeaderClassChildRecord {
    uint32_t m_typeID;
    // From the start of the list's object images.
    uint32_t m_offset;
    // As the class's child enumeration reports them.
    uint32_t m_flags;
    uint32_t m_count;
};

static_assert(sizeof(PUserFixupRecord) == 12 && sizeof(PHeaderClassChildRecord) == 16);

} // namespace Plinth::PSerialization::PBinary
