#pragma once
// Moving stored object images into running objects, member by member, through the member records
// of a loaded namespace: members that moved, grew, changed type or vanished are converted, skipped
// or left at their defaults. Only members that hold their values in place are read; pointers and
// arrays reached through pointers are the fixups' business: every word of a converted object that
// holds an address is left null or empty, whichever class the records name. No byte outside a
// stored image or a running object is read or written, whatever the records say.
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"

namespace Plinth {
class PClassDescriptor;
}

namespace Plinth::PSerialization::PBinary {

class PClusterHeader;
class PLoadedNamespace;
struct PLoadedClass;

// `count` stored objects, `sourceStride` bytes apart, of which the first `sourceSize` bytes each
// are readable, become running objects of the record's class at `destination` (object blocks, one
// class size apart). Each destination object first receives the class's default image; its
// pointers, arrays and strings end up null or empty.
void convertObjects(const PLoadedClass& record, const uint8_t* source, uint32_t sourceStride, uint32_t sourceSize,
                    uint8_t* destination, uint32_t count);

// What objects read straight into their blocks still need, found once per list: the words of
// each object that take default bytes or are emptied, as masks over the stored word.
struct PWholeCopyFinish {
    struct Word {
        uint32_t m_at;
        uint64_t m_keep;
        uint64_t m_fill;
    };
    static constexpr uint32_t kMaxWords = 16;
    Word m_words[kMaxWords];
    uint32_t m_wordCount = 0;
    // False when the objects are finished span by span or object by object instead (too many
    // words, a size that is no whole number of words, arrays each object clears its own way).
    bool m_byWords = false;
    // The same masks over every word of a run of one or two objects that fills whole 16-byte
    // lanes, for small objects copied and finished in one pass; no lanes for larger objects.
    static constexpr uint32_t kMaxLanes = 8;
    uint64_t m_laneKeep[2 * kMaxLanes];
    uint64_t m_laneFill[2 * kMaxLanes];
    uint32_t m_laneCount = 0;
    uint32_t m_objectsPerLaneRun = 0;
};

// Whether stored objects of the record's class are its running objects byte for byte, but for
// bytes no member covers and address words: such objects may be read straight into their blocks
// and finished there by finishWholeCopies, as convertObjects would have made them. `finish`
// receives what that takes.
bool copiesWhole(const PLoadedClass& record, PWholeCopyFinish& finish);
void finishWholeCopies(const PLoadedClass& record, const PWholeCopyFinish& finish, uint8_t* objects, uint32_t count);
// Copies `count` stored objects from `source` into their blocks and finishes them in the same
// pass, for a class whose finish has lanes.
void copyWholeObjects(const PLoadedClass& record, const PWholeCopyFinish& finish, const uint8_t* source,
                      uint8_t* objects, uint32_t count);

// A class without default constructor may construct its objects linked to themselves (an empty
// list's head): its default image then holds addresses inside the object it was built in. Loaded
// objects took those words from the image, so each such word is pointed at the same place inside
// its own object.
void linkObjectsToThemselves(const PClassDescriptor& runtimeClass, uint8_t* objects, uint32_t count);

// Reverses the byte order of every value the records describe in `count` stored objects, in
// place, so that a foreign file's images convert like native ones.
void swapStoredObjects(const PLoadedClass& record, uint8_t* objects, uint32_t stride, uint32_t size, uint32_t count);

// The header through the file's own description of it: PE_NOT_FOUND when the namespace does not
// describe the running header class, PE_CORRUPT_DATA when the platform is not Direct3D 11
// afterwards. `stored` holds `storedSize` header bytes in the file's byte order.
PResult convertClusterHeader(const PLoadedNamespace& loadedNamespace, const uint8_t* stored, uint32_t storedSize,
                             bool swapped, PClusterHeader& header);

} // namespace Plinth::PSerialization::PBinary
