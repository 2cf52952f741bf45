/*
 * Checks that records travel to and from memory streams in the host's byte order or the reversed
 * one without changing what the caller passed in. Records made of 32-bit words are swapped word by
 * word, records with a class descriptor member by member, and a packed namespace block in place.
 * The expected bytes come from small helpers that reverse words themselves, so a test does not
 * lean on the swap it checks. The fixture registers the mixed-width class before each test. The
 * literal byte patterns assume a little-endian host.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PTypeDefault.h"
#include "engine/serialization/PRecordTransfer.h"
#include "engine/serialization/PStreamMemory.h"
#include "engine/testsupport/ReflectionTestSupport.h"

using namespace Plinth;
using namespace Plinth::PSerialization;
using namespace Plinth::PSerialization::PBinary;
using Plinth::Testing::ReflectionTest;

namespace {

using Bytes = std::vector<uint8_t>;

template <class Record>
Bytes bytesOf(const Record& record)
{
    // Copies the whole object representation, so comparing two results compares each byte of the
    // records, padding included.
    const auto* first = reinterpret_cast<const uint8_t*>(&record);
    return Bytes(first, first + sizeof record);
}

// Every 32-bit word with its bytes reversed.
Bytes wordsReversed(Bytes bytes)
{
    // The bound leaves a tail shorter than a word as it is: of 10 bytes, 0 to 3 and 4 to 7 are
    // reversed while 8 and 9 stay. The vector comes by value, so the caller's bytes keep their
    // order.
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4)
        std::reverse(bytes.begin() + i, bytes.begin() + i + 4);
    return bytes;
}

uint32_t readWord(const uint8_t* bytes)
{
    uint32_t word;
    // A copy instead of a pointer cast, since the bytes need not be aligned for a 32-bit read.
    memcpy(&word, bytes, 4);
    return word;
}

// A record class whose members are not all words, so a member-by-member swap differs from a
// word-by-word one.
struct MixedHeader : PBase {
    uint32_t m_marker = 0;
    // These two halves tell the kinds of swap apart. With 0x0102 and 0x0304 a little-endian host
    // holds 02 01 04 03; swapped by member that becomes 01 02 03 04, by word 03 04 01 02.
    uint16_t m_kind = 0;
    uint16_t m_flags = 0;
    uint32_t m_size = 0;
    static void reflectRegister();
};

PCompiledClassDescriptor<MixedHeader> g_mixedHeaderClass("RecordMixedHeader");

void MixedHeader::reflectRegister()
{
    // The descriptor learns of the members through these bindings, so a member added to the struct
    // needs a line here as well.
    bindMember<"m_marker", &MixedHeader::m_marker>(g_mixedHeaderClass, 8);
    bindMember<"m_kind", &MixedHeader::m_kind>(g_mixedHeaderClass, 8);
    bindMember<"m_flags", &MixedHeader::m_flags>(g_mixedHeaderClass, 8);
    bindMember<"m_size", &MixedHeader::m_size>(g_mixedHeaderClass, 8);
}

class PRecordTransferTest : public ReflectionTest {
protected:
    void SetUp() override
    {
        ReflectionTest::SetUp();
        registerAndInitialise({&g_mixedHeaderClass});
    }
};

// Writes the records with the swap flag and reads them back with it.
template <class Record>
void expectRoundTrip(Record record, bool swap)
{
    // Taken before the write, so the comparison after it shows whether writing changed the record;
    // the swapped form may appear in the stream only.
    const Bytes original = bytesOf(record);
    uint8_t block[64];
    PStreamWriterMemory writer(block, sizeof block);
    // A failed ASSERT ends this helper only, not the test that called it.
    ASSERT_EQ(writeRecord(writer, record, swap), PE_OK);
    EXPECT_EQ(writer.getPosition(), sizeof(Record));
    EXPECT_EQ(bytesOf(record), original) << "the caller's record is as it was";
    EXPECT_EQ(Bytes(block, block + sizeof(Record)), swap ? wordsReversed(original) : original);

    PStreamReaderMemory reader(block, sizeof(Record));
    Record loaded;
    ASSERT_EQ(readRecords(reader, &loaded, 1, swap), PE_OK);
    EXPECT_EQ(bytesOf(loaded), original);
}

} // namespace

TEST_F(PRecordTransferTest, WordRecordsRoundTripInBothByteOrders)
{
    for (bool swap : {false, true}) {
        expectRoundTrip(PFixupRecord{0x80000010u, 2, 3, 0x40}, swap);
        expectRoundTrip(PHeaderClassChildRecord{12, 0x18, 0, 5}, swap);
        expectRoundTrip(PUserFixupRecord{7, 0x11223344u, 0x0A0B0C0Du}, swap);
    }
}

TEST_F(PRecordTransferTest, SwappingAWordRecordReversesEachWordAndTwiceRestoresIt)
{
    PFixupRecord record{0x01020304u, 0xA0B0C0D0u, 0, 0xFFFFFF00u};
    const Bytes original = bytesOf(record);
    swapRecord(record);
    EXPECT_EQ(record.m_memberKey, 0x04030201u);
    EXPECT_EQ(record.m_objectIndex, 0xD0C0B0A0u);
    EXPECT_EQ(record.m_dataOffset, 0x00FFFFFFu);
    // Reversing a word twice gives the word back, so the same function serves for both directions.
    swapRecord(record);
    EXPECT_EQ(bytesOf(record), original);
}

TEST_F(PRecordTransferTest, ArraysAreReadInOneTransferAndSwappedAfterwards)
{
    const PUserFixupRecord records[3] = {{1, 2, 3}, {0x100, 0x200, 0x300}, {0xAABBCCDDu, 0, 1}};
    Bytes stored;
    for (const PUserFixupRecord& record : records) {
        // Stores each record as a host of the other byte order would have written it. Three
        // records of three words make 3 * 12 = 36 bytes, which is where the reader must stand
        // afterwards.
        const Bytes swapped = wordsReversed(bytesOf(record));
        stored.insert(stored.end(), swapped.begin(), swapped.end());
    }
    PStreamReaderMemory reader(stored.data(), uint32_t(stored.size()));
    PUserFixupRecord loaded[3];
    ASSERT_EQ(readRecords(reader, loaded, 3, true), PE_OK);
    EXPECT_EQ(reader.getPosition(), 36u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(bytesOf(loaded[i]), bytesOf(records[i]));
}

TEST_F(PRecordTransferTest, NothingToReadSucceedsWithoutTouchingTheStream)
{
    const uint8_t data[12] = {1, 2, 3};
    PStreamReaderMemory reader(data, sizeof data);
    PUserFixupRecord record{9, 9, 9};
    EXPECT_EQ(readRecords(reader, &record, 0, true), PE_OK);
    // The record type is spelled out because it cannot be deduced from nullptr. A null destination
    // counts as nothing to read even with a count of 4.
    EXPECT_EQ(readRecords<PUserFixupRecord>(reader, nullptr, 4, true), PE_OK);
    EXPECT_EQ(reader.getPosition(), 0u);
    EXPECT_EQ(record.m_typeID, 9u);
}

TEST_F(PRecordTransferTest, AShortReadFailsButStillSwapsWhatIsInTheBuffer)
{
    // Two whole words and half of the third: 10 of the 12 bytes a record takes.
    const uint8_t data[10] = {0, 0, 0, 1, 0, 0, 0, 2, 0xAB, 0xCD};
    PStreamReaderMemory reader(data, sizeof data);
    // On a little-endian host 0x11110000 lies in memory as 00 00 11 11, so the two bytes the read
    // does not reach are 11 11.
    PUserFixupRecord record{0, 0, 0x11110000u};
    EXPECT_EQ(readRecords(reader, &record, 1, true), PE_UNKNOWN_ERROR);
    EXPECT_EQ(reader.getPosition(), 10u);
    EXPECT_EQ(record.m_typeID, 1u);
    EXPECT_EQ(record.m_dataLength, 2u);
    // The third word holds the two bytes that arrived and two it had, reversed together.
    const uint8_t third[4] = {0xAB, 0xCD, 0x11, 0x11};
    // AB CD 11 11 reversed as one word gives 0xABCD1111. A caller that gets the error must
    // therefore not take the record for unchanged.
    EXPECT_EQ(record.m_dataOffset, __builtin_bswap32(readWord(third)));
}

TEST_F(PRecordTransferTest, AFailedSwappingWriteLeavesTheRecordAsItWas)
{
    PHeaderClassChildRecord record{0x01020304u, 0x05060708u, 2, 9};
    const Bytes original = bytesOf(record);
    uint8_t block[8];
    PStreamWriterMemory writer(block, sizeof block);
    // The record needs 16 bytes and the block has 8. The memory writer takes all or nothing, so
    // its position stays at 0, and the record must show no trace of the swap on this path either.
    EXPECT_EQ(writeRecord(writer, record, true), PE_UNKNOWN_ERROR);
    EXPECT_EQ(writer.getPosition(), 0u);
    EXPECT_EQ(bytesOf(record), original);
}

TEST_F(PRecordTransferTest, ClassRecordsSwapMemberByMemberInBothByteOrders)
{
    MixedHeader header;
    header.m_marker = 0x504C4E54u;
    header.m_kind = 0x0102;
    header.m_flags = 0x0304;
    header.m_size = 84;
    const Bytes original = bytesOf(header);
    const uint8_t otherOrder[12] = {0x50, 0x4C, 0x4E, 0x54, 0x01, 0x02, 0x03, 0x04, 0, 0, 0, 84};

    for (bool swap : {false, true}) {
        uint8_t block[sizeof(MixedHeader)];
        PStreamWriterMemory writer(block, sizeof block);
        ASSERT_EQ(writeRecord(writer, g_mixedHeaderClass, &header, swap), PE_OK);
        EXPECT_EQ(bytesOf(header), original);
        EXPECT_EQ(Bytes(block, block + 12), swap ? Bytes(otherOrder, otherOrder + 12) : original);

        MixedHeader loaded[2];
        uint8_t twice[2 * sizeof(MixedHeader)];
        // The stored record twice in a row, so that reading two shows the second is found
        // sizeof(MixedHeader) bytes further on and swapped as well.
        memcpy(twice, block, sizeof block);
        memcpy(twice + sizeof block, block, sizeof block);
        PStreamReaderMemory reader(twice, sizeof twice);
        ASSERT_EQ(readRecords(reader, g_mixedHeaderClass, loaded, 2, swap), PE_OK);
        EXPECT_EQ(bytesOf(loaded[0]), original);
        EXPECT_EQ(bytesOf(loaded[1]), original);
    }

    // With 8 of the 12 bytes present, the descriptor overload reports a short read just as the
    // plain one does.
    PStreamReaderMemory shortReader(otherOrder, 8);
    MixedHeader partial;
    EXPECT_EQ(readRecords(shortReader, g_mixedHeaderClass, &partial, 1, true), PE_UNKNOWN_ERROR);
}

namespace {

// A packed namespace of 2 types, 1 class and 1 member, its strings and 4 default bytes.
Bytes nativeNamespace()
{
    // The entries below refer to names by their offset in this block: PUInt32 at 0, bool at 8,
    // Thing at 13 and m_value at 19. With the last terminator it is 27 bytes long.
    const char strings[] = "PUInt32\0bool\0Thing\0m_value";
    const uint32_t stringSize = sizeof strings;
    const uint32_t defaultsSize = 4;
    // Header 32, types 8, class 36, member 24, strings 27 and defaults 4 make 131 bytes. The
    // vector below has the same size, as its 25 words take 100 bytes.
    const uint32_t total = 32 + 4 * 2 + 36 + 24 + stringSize + defaultsSize;
    const uint32_t words[] = {
        0x01020304u, total, 2, 1, 1, stringSize, 0, defaultsSize,
        0, 8,                                                       // type entries
        0, 4 + (2u << 28), 13, 1, 0, 0, 0, 0x20, 0,                 // class entry
        19, 0, 0, 4, 8, 0,                                          // member entry
    };
    // The fill value survives only in the last 4 bytes, the defaults; words and strings are copied
    // over the rest.
    Bytes block(sizeof words + stringSize + defaultsSize, 0xB6);
    memcpy(block.data(), words, sizeof words);
    memcpy(block.data() + sizeof words, strings, stringSize);
    return block;
}

} // namespace

TEST_F(PRecordTransferTest, PackedNamespaceSwapsItsWordsAndLeavesStringsAndDefaults)
{
    const Bytes native = nativeNamespace();
    // Words in the header, the two type entries, the class entry and the member entry, in that
    // order.
    const size_t wordBytes = 4 * (8 + 2 + 9 + 6);
    Bytes block = native;
    // The flag tells how the block stands now: false for the host's order, true for the reversed
    // one, in which case the counts have to be swapped before they can be used.
    ASSERT_EQ(swapPackedNamespace(block.data(), uint32_t(block.size()), false), PE_OK);
    const Bytes expectedWords = wordsReversed(Bytes(native.begin(), native.begin() + wordBytes));
    EXPECT_EQ(Bytes(block.begin(), block.begin() + wordBytes), expectedWords);
    EXPECT_EQ(Bytes(block.begin() + wordBytes, block.end()), Bytes(native.begin() + wordBytes, native.end()));
    EXPECT_EQ(readWord(block.data()), 0x04030201u);

    // Coming back, the counts are read from the swapped header.
    ASSERT_EQ(swapPackedNamespace(block.data(), uint32_t(block.size()), true), PE_OK);
    EXPECT_EQ(block, native);
}

TEST_F(PRecordTransferTest, PackedNamespaceCountsBeyondTheBlockAreRefusedUntouched)
{
    Bytes block = nativeNamespace();
    // The fourth header word is the class count. This many entries of 36 bytes would need
    // 9,663,676,416 bytes, more than 32 bits can count, while the block has 131. The check has to
    // come before the first swap, or the comparison below would find changed bytes.
    uint32_t classCount = 0x10000000u;
    memcpy(block.data() + 12, &classCount, 4);
    const Bytes before = block;
    EXPECT_EQ(swapPackedNamespace(block.data(), uint32_t(block.size()), false), PE_CORRUPT_DATA);
    EXPECT_EQ(block, before);

    Bytes foreign = nativeNamespace();
    ASSERT_EQ(swapPackedNamespace(foreign.data(), uint32_t(foreign.size()), false), PE_OK);
    // 32 + 8 + 36 = 76 bytes hold the header, both type entries and the class entry, but nothing
    // of the member's 24 bytes. The 31 below is one byte short of the header alone.
    EXPECT_EQ(swapPackedNamespace(foreign.data(), 32 + 8 + 36, true), PE_CORRUPT_DATA) << "member entry cut off";
    EXPECT_EQ(swapPackedNamespace(foreign.data(), 31, true), PE_CORRUPT_DATA);
}
