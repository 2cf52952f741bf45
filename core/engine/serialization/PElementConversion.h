#pragma once
// Converting one data member between two of the twelve basic value types over a run of objects,
// for clusters whose class layouts changed a member's type since they were written. One converter
// exists for every ordered pair of basic types; they read and write the program's own byte order.
#include <cstdint>
#include <utility>

namespace Plinth {
class PType;
}

namespace Plinth::PSerialization::PBinary {

// One converter call: `m_count` objects, each the given stride after the previous one.
struct PConversionRun {
    uint32_t m_count;
    int32_t m_sourceStride;
    int32_t m_targetStride;
    // Nonzero when stored objects become program objects (loading): the source is then read at
    // the stored offset; zero when program objects are written in a stored layout.
    uint8_t m_loading;
};

// The member's byte offset from the start of an object in the stored layout and in the program's.
struct PMemberPair {
    int32_t m_storedOffset;
    int32_t m_programOffset;
};

using PElementConverter = void (*)(const void* sourceBase, void* targetBase, const PConversionRun& run,
                                   const PMemberPair& members);

// The converter from `source` to `target`; null unless both are basic value types. The table is
// fixed at build time, so lookups are safe from any thread at any time.
PElementConverter findElementConverter(const PType* source, const PType* target);

// The one-byte member copy for members that kept their type: the target and source pointers just
// past the last element.
std::pair<uint8_t*, const uint8_t*> copyStridedBytes(const void* sourceBase, void* targetBase,
                                                     const PConversionRun& run, const PMemberPair& members);

} // namespace Plinth::PSerialization::PBinary
