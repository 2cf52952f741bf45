#pragma once
// Moving the fixed-size records of a cluster between memory and a stream, in either byte order.
// Word records reverse each 32-bit word; records described by a class (the cluster and instance
// list headers) are swapped member by member through it; the packed namespace swaps its header and
// entry tables and leaves its strings and defaults alone. Every transfer advances the stream's
// position itself and answers PE_OK, or PE_UNKNOWN_ERROR when fewer bytes moved than asked.
#include <cstdint>

#include "engine/serialization/PClusterRecords.h"
#include "engine/serialization/PFixupCoding.h"
#include "engine/core/diagnostics/PResult.h"

namespace Plinth {
class PClassDescriptor;
}

namespace Plinth::PSerialization {
class PStreamReader;
class PStreamWriter;
} // namespace Plinth::PSerialization

namespace Plinth::PSerialization::PBinary {

// Swapping a word record twice restores it.
void swapRecord(PFixupRecord& record);
void swapRecord(PHeaderClassChildRecord& record);
void swapRecord(PUserFixupRecord& record);

// `count` objects of a record class lying one class size apart, from their block starts.
// `toNative` when they arrive in the other order (loading), false when they leave for it.
void swapClassRecords(const PClassDescriptor& recordClass, void* records, uint32_t count, bool toNative);

// A packed namespace block in place: its eight header words and its type, class and data member
// entries. The counts are taken from the header in the order it is in before the call (native
// when `toNative` is false). PE_CORRUPT_DATA, with nothing swapped, when the block is shorter than
// its header or its entries.
PResult swapPackedNamespace(void* block, uint32_t size, bool toNative);

// Reads `count` records in one transfer (nothing for a count of 0 or no buffer); with `swap`
// every record is swapped afterwards, complete or not.
template <class Record>
PResult readRecords(PStreamReader& stream, Record* records, uint32_t count, bool swap);
PResult readRecords(PStreamReader& stream, const PClassDescriptor& recordClass, void* records, uint32_t count,
                    bool swap);

// Writes one record; with `swap` it is written in the other order and swapped back afterwards,
// whether or not the write succeeded.
template <class Record>
PResult writeRecord(PStreamWriter& stream, Record& record, bool swap);
PResult writeRecord(PStreamWriter& stream, const PClassDescriptor& recordClass, void* record, bool swap);

} // namespace Plinth::PSerialization::PBinary
