/*
 * Transfers records between streams and memory and reverses their byte order when the caller asks
 * for it. Fixed records are swapped as plain 32-bit words, while records known only by a
 * PClassDescriptor are swapped through their reflection data. Reads swap after the bytes have
 * arrived; writes swap the caller's record in place, write it and swap it back.
 * swapPackedNamespace works on a block already in memory.
 */
#include "engine/serialization/PRecordTransfer.h"

#include <cstring>

#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/serialization/PStream.h"

namespace Plinth::PSerialization::PBinary {

namespace {

// Going through memcpy lets the words lie at any alignment.
void swapWords(void* first, uint32_t count)
{
    auto* word = static_cast<uint8_t*>(first);
    for (uint32_t i = 0; i < count; ++i, word += sizeof(uint32_t)) {
        uint32_t value;
        memcpy(&value, word, sizeof value);
        value = __builtin_bswap32(value);
        memcpy(word, &value, sizeof value);
    }
}

template <class Record>
void swapWordRecord(Record& record)
{
    // This checks the size only: a record with 16-bit or 64-bit fields could pass it and still be
    // scrambled by the word swap.
    static_assert(sizeof(Record) % sizeof(uint32_t) == 0);
    swapWords(&record, sizeof(Record) / sizeof(uint32_t));
}

// Words of the packed namespace: its header, then the entries of each table.
constexpr uint32_t kNamespaceHeaderWords = 8;
constexpr uint32_t kTypeEntryWords = 1;
constexpr uint32_t kClassEntryWords = 9;
constexpr uint32_t kMemberEntryWords = 6;

// One transfer, then the swap of whatever arrived in the buffer.
template <class SwapAll>
PResult readThenSwap(PStreamReader& stream, void* records, uint32_t byteCount, bool swap, SwapAll swapAll)
{
    // A null buffer also succeeds, and the stream does not move past the records.
    if (byteCount == 0 || !records)
        return PE_OK;
    const uint32_t delivered = stream.readBlock(records, byteCount);
    // The swap covers the full requested count even after a short delivery, so the buffer holds no
    // meaningful records beyond what arrived.
    if (swap)
        swapAll();
    return delivered == byteCount ? PE_OK : PE_UNKNOWN_ERROR;
}

template <class SwapOut, class SwapBack>
PResult writeSwapped(PStreamWriter& stream, const void* record, uint32_t byteCount, bool swap, SwapOut swapOut,
                     SwapBack swapBack)
{
    if (swap)
        swapOut();
    const PResult result = stream.writeBlock(record, byteCount);
    // Done even when the write failed, so the caller gets its record back in native order. The
    // record must be writable and not be read elsewhere during the call.
    if (swap)
        swapBack();
    return result;
}

} // namespace

void swapRecord(PFixupRecord& record) { swapWordRecord(record); }
void swapRecord(PHeaderClassChildRecord& record) { swapWordRecord(record); }
void swapRecord(PUserFixupRecord& record) { swapWordRecord(record); }

void swapClassRecords(const PClassDescriptor& recordClass, void* records, uint32_t count, bool toNative)
{
    auto* block = static_cast<uint8_t*>(records);
    // The stride is the class size, while the swap gets the address of the instance inside its
    // block, which the base offset may move forward.
    for (uint32_t i = 0; i < count; ++i, block += recordClass.getSize())
        recordClass.endianSwapInstance(block + recordClass.getOffsetToBaseInAllocatedBlock(), toNative);
}

PResult swapPackedNamespace(void* block, uint32_t size, bool toNative)
{
    if (!block || size < kNamespaceHeaderWords * sizeof(uint32_t))
        return PE_CORRUPT_DATA;
    uint32_t header[kNamespaceHeaderWords];
    // The counts are read from a copy, so a block refused as corrupt is left unchanged. With
    // toNative false the block is still native and the counts can be used as they are.
    memcpy(header, block, sizeof header);
    if (toNative)
        swapWords(header, kNamespaceHeaderWords);
    // Counts of 2, 1 and 3 give 8 + 2 + 9 + 18 = 37 words, or 148 bytes. The 64-bit sum cannot
    // wrap, whatever the counts.
    const uint64_t words = kNamespaceHeaderWords + uint64_t(header[2]) * kTypeEntryWords +
                           uint64_t(header[3]) * kClassEntryWords + uint64_t(header[4]) * kMemberEntryWords;
    if (words * sizeof(uint32_t) > size)
        return PE_CORRUPT_DATA;
    // Header and the three tables lie back to back and are all words.
    swapWords(block, uint32_t(words));
    return PE_OK;
}

template <class Record>
PResult readRecords(PStreamReader& stream, Record* records, uint32_t count, bool swap)
{
    // Multiplied in 64 bits, so an oversized count is refused before the narrowing to the 32-bit
    // length that the transfer takes.
    const uint64_t byteCount = uint64_t(count) * sizeof(Record);
    if (byteCount > UINT32_MAX)
        return PE_UNKNOWN_ERROR;
    return readThenSwap(stream, records, uint32_t(byteCount), swap, [&] {
        for (uint32_t i = 0; i < count; ++i)
            swapRecord(records[i]);
    });
}

PResult readRecords(PStreamReader& stream, const PClassDescriptor& recordClass, void* records, uint32_t count,
                    bool swap)
{
    const uint64_t byteCount = uint64_t(count) * recordClass.getSize();
    if (byteCount > UINT32_MAX)
        return PE_UNKNOWN_ERROR;
    return readThenSwap(stream, records, uint32_t(byteCount), swap,
                        [&] { swapClassRecords(recordClass, records, count, true); });
}

template <class Record>
PResult writeRecord(PStreamWriter& stream, Record& record, bool swap)
{
    // Reversing the words twice restores them, so one function serves both ways; the reflected
    // overload below has to pass a direction instead.
    const auto swapBoth = [&] { swapRecord(record); };
    return writeSwapped(stream, &record, sizeof(Record), swap, swapBoth, swapBoth);
}

PResult writeRecord(PStreamWriter& stream, const PClassDescriptor& recordClass, void* record, bool swap)
{
    return writeSwapped(
        stream, record, recordClass.getSize(), swap, [&] { swapClassRecords(recordClass, record, 1, false); },
        [&] { swapClassRecords(recordClass, record, 1, true); });
}

// The template bodies are in this source file, so other files can link only against the instances
// listed here. A new record type needs a swapRecord overload and its own lines in this list.
template PResult readRecords(PStreamReader&, PFixupRecord*, uint32_t, bool);
template PResult readRecords(PStreamReader&, PHeaderClassChildRecord*, uint32_t, bool);
template PResult readRecords(PStreamReader&, PUserFixupRecord*, uint32_t, bool);
template PResult writeRecord(PStreamWriter&, PFixupRecord&, bool);
template PResult writeRecord(PStreamWriter&, PHeaderClassChildRecord&, bool);
template PResult writeRecord(PStreamWriter&, PUserFixupRecord&, bool);

} // namespace Plinth::PSerialization::PBinary
