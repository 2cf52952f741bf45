/*
 * Pins the byte formats and cost rules on which packed fixup tables rest: varints, single entries
 * with fields left out, a group's omission flags, and the choice of coding for a set of object
 * indices. Coding checks compare against literal bytes and then decode those same bytes, so a
 * change made alike in encoder and decoder still fails. The index set checks fill a set through
 * reset and add, then ask for its coding or its counts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <vector>

#include "engine/serialization/PFixupCoding.h"
#include "engine/serialization/PIndexSet.h"
#include "engine/serialization/PVarint.h"

using namespace Plinth;
using namespace Plinth::PSerialization::PBinary;

namespace {

using Bytes = std::vector<uint8_t>;

// The encoder writes through the cursor and moves it on, so the bytes between buffer and cursor
// are the entry. The buffer relies on kMaxEntrySize covering the longest entry of each record type
// used here.
template <class Record>
Bytes encoded(const Record& record, uint32_t omit)
{
    uint8_t buffer[kMaxEntrySize];
    uint8_t* cursor = buffer;
    encodeEntry(record, omit, cursor);
    return Bytes(buffer, cursor);
}

// Comparing raw memory covers each field but holds only while the records have no padding.
// Argument-dependent lookup from inside gtest does not find these operators in the unnamed
// namespace, hence EXPECT_TRUE(a == b) rather than EXPECT_EQ in the tests.
bool operator==(const PPointerFixupRecord& a, const PPointerFixupRecord& b) { return memcmp(&a, &b, sizeof a) == 0; }
bool operator==(const PFixupRecord& a, const PFixupRecord& b) { return memcmp(&a, &b, sizeof a) == 0; }

// Room is reserved for as many records as there are indices, repeats included. The set belongs to
// the caller, who can look at the shape found after the choice.
PPackingKind chooseFor(const std::vector<uint32_t>& indices, uint32_t objects, uint64_t bound, uint64_t payload,
                       PIndexSet& set)
{
    EXPECT_EQ(set.reset(objects, uint32_t(indices.size())), PE_OK);
    for (uint32_t index : indices)
        set.add(index);
    return choosePacking(set, bound, payload);
}

} // namespace

TEST(PVarint, GoldenBytes)
{
    // Seven bits go in each byte, lowest first, and the high bit says that more follow: 128 has
    // low bits 0, giving 0x80, then 0x01. The values sit at the edges where the length changes;
    // 0xFFFFFFFF needs five bytes, the last holding its top four bits, 0x0F.
    const struct {
        uint32_t value;
        Bytes bytes;
    } cases[] = {
        {0, {0x00}},
        {127, {0x7F}},
        {128, {0x80, 0x01}},
        {16383, {0xFF, 0x7F}},
        {16384, {0x80, 0x80, 0x01}},
        {(1u << 28) - 1, {0xFF, 0xFF, 0xFF, 0x7F}},
        {0xFFFFFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
    };
    for (const auto& c : cases) {
        uint8_t buffer[8];
        uint8_t* cursor = buffer;
        writeVarint(c.value, cursor);
        EXPECT_EQ(Bytes(buffer, cursor), c.bytes) << c.value;
        EXPECT_EQ(varintSize(c.value), c.bytes.size());
        PVarintReader reader(c.bytes.data(), c.bytes.data() + c.bytes.size());
        EXPECT_EQ(reader.readVarint(), c.value);
        EXPECT_TRUE(reader.isAtEnd());
        EXPECT_FALSE(reader.hasFailed());
    }
    // A null cursor is left null, with nothing written.
    uint8_t* null = nullptr;
    writeVarint(5, null);
    EXPECT_EQ(null, nullptr);
}

TEST(PVarint, ReadingKeepsTheLowBitsAndStopsAtTheEnd)
{
    // Any length is read; only the low 32 bits remain.
    const Bytes overlong = {0x81, 0x80, 0x80, 0x80, 0x90, 0x80, 0x00, 0x07};
    // The fifth byte, 0x90, carries bit 4 of its group, which lands at 28 + 4 = bit 32 and is
    // dropped, so 1 remains. The value ends at 0x00, and the next read must start exactly at 0x07.
    PVarintReader reader(overlong.data(), overlong.data() + overlong.size());
    EXPECT_EQ(reader.readVarint(), 1u);
    EXPECT_EQ(reader.readVarint(), 7u);
    EXPECT_FALSE(reader.hasFailed());

    // Both bytes announce a further one, so the value never ends. The failure sticks to the
    // reader, and later reads give 0.
    const Bytes cut = {0x80, 0x80};
    PVarintReader truncated(cut.data(), cut.data() + cut.size());
    EXPECT_EQ(truncated.readVarint(), 0u);
    EXPECT_TRUE(truncated.hasFailed());
    EXPECT_EQ(truncated.readByte(), 0);
    PVarintReader few(cut.data(), cut.data() + cut.size());
    // Skipping more bytes than remain gives null and marks the reader failed.
    EXPECT_EQ(few.skip(3), nullptr);
    EXPECT_TRUE(few.hasFailed());
}

TEST(PVarint, EveryLengthReadsAloneAndBeforeOtherBytes)
{
    // The readers take several bytes at once: the bytes behind a value, whatever their bits, must
    // not reach it, and near the end of the bytes they must not be read at all.
    const uint32_t values[] = {0, 0x7F, 0x80, 0x3FFF, 0x4000, 0x1FFFFF, 0x200000, 0xFFFFFFF, 0x10000000, 0xFFFFFFFF};
    // One fill has the continuation bit clear and the other has it set along with all others, so a
    // decoder that fails to mask what it loaded shows up with one of them.
    const uint8_t behind[] = {0x00, 0xFF};
    // The values are the smallest and largest of each length from one to five bytes.
    for (uint32_t value : values) {
        uint8_t coded[8];
        uint8_t* cursor = coded;
        writeVarint(value, cursor);
        const Bytes alone(coded, cursor);
        for (uint8_t fill : behind) {
            // Alone, then followed by more bytes than any value takes.
            for (size_t padding : {size_t(0), size_t(kMaxVarintSize)}) {
                Bytes bytes = alone;
                bytes.insert(bytes.end(), padding, fill);
                PVarintReader reader(bytes.data(), bytes.data() + bytes.size());
                EXPECT_EQ(reader.readVarint(), value) << value << " padding " << padding;
                EXPECT_EQ(reader.getCursor(), bytes.data() + alone.size()) << value;
                uint32_t many[2] = {1, 1};
                // The batch reader's range ends with the value itself, even when padding follows
                // in memory, so it must finish without help from the bytes behind.
                PVarintReader batch(bytes.data(), bytes.data() + alone.size());
                batch.readVarints(many, 1);
                EXPECT_EQ(many[0], value) << value;
                EXPECT_TRUE(batch.isAtEnd());
                EXPECT_FALSE(reader.hasFailed() || batch.hasFailed());
                // decodeVarintWithRoom is given no end pointer, so it may be called only where
                // kMaxVarintSize bytes can be read; the unpadded case must leave it out.
                if (padding) {
                    const uint8_t* at = bytes.data();
                    uint32_t decoded = 0;
                    EXPECT_TRUE(decodeVarintWithRoom(at, decoded));
                    EXPECT_EQ(decoded, value);
                    EXPECT_EQ(at, bytes.data() + alone.size());
                }
            }
        }
        // Cut short at every length: the reader fails instead of reading past the end.
        for (size_t cut = 1; cut < alone.size(); ++cut) {
            // Each byte but a value's last has its high bit set, so no shorter prefix is a
            // complete varint. One-byte values have no such prefix and skip this loop.
            PVarintReader truncated(alone.data(), alone.data() + cut);
            EXPECT_EQ(truncated.readVarint(), 0u) << value << " cut " << cut;
            EXPECT_TRUE(truncated.hasFailed());
        }
    }
    // Longer than any value needs: the room decoder leaves it to the general reader, and a batch
    // read still takes its low bits.
    const Bytes overlong = {0x85, 0x80, 0x80, 0x80, 0x80, 0x00, 0x03, 0, 0, 0, 0, 0};
    const uint8_t* at = overlong.data();
    uint32_t decoded = 0;
    EXPECT_FALSE(decodeVarintWithRoom(at, decoded));
    // The cursor must stay put on refusal, so that the general reader can start over at the same
    // value.
    EXPECT_EQ(at, overlong.data());
    uint32_t both[2] = {};
    PVarintReader reader(overlong.data(), overlong.data() + overlong.size());
    // The first value takes six bytes, 0x85 to 0x00, and keeps its low bits 5; the second is the
    // single byte 3.
    reader.readVarints(both, 2);
    EXPECT_EQ(both[0], 5u);
    EXPECT_EQ(both[1], 3u);
    EXPECT_FALSE(reader.hasFailed());
}

TEST(PFixupCoding, MemberKeysTravelRotated)
{
    // The key is rotated left by one, which moves the offset flag from the top bit to bit 0: flag
    // with 16 becomes 16 * 2 + 1 = 33, and plain 16 becomes 32. Left in the top bit, the flag
    // would force five varint bytes on each such key.
    const struct {
        uint32_t key;
        uint32_t stored;
    } cases[] = {{kOffsetMemberKey | 16, 33}, {16, 32}, {5, 10}, {kOffsetMemberKey | 8, 0x11}, {0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(storedMemberKey(c.key), c.stored);
        EXPECT_EQ(memberKeyFromStored(c.stored), c.key);
        const PFixupKeyRecord record = {c.key, 9};
        const Bytes bytes = encoded(record, 0);
        PVarintReader reader(bytes.data(), bytes.data() + bytes.size());
        EXPECT_EQ(readMemberKey(reader), c.key);
        EXPECT_EQ(reader.readVarint(), 9u);
    }
    // Each field can be left out by itself: without the object index only the rotated key 33
    // remains, without the key only the index 9.
    const PFixupKeyRecord keyOnly = {kOffsetMemberKey | 16, 9};
    EXPECT_EQ(encoded(keyOnly, PFixupOmit::kObjectIndex), (Bytes{33}));
    EXPECT_EQ(encoded(keyOnly, PFixupOmit::kMemberKey), (Bytes{9}));
}

TEST(PFixupCoding, ArrayEntriesLeaveOutWhatTheGroupShares)
{
    // In full this is key 2 stored as 4, object 3, count 4, and offset 0x90 = 144 as the varint
    // 0x90 0x01. The offset has no omission flag for arrays and is written in each case.
    const PFixupRecord record = {2, 3, 4, 0x90};
    const struct {
        uint32_t omit;
        Bytes bytes;
    } cases[] = {
        {0, {4, 3, 4, 0x90, 0x01}},
        {PFixupOmit::kMemberKey, {3, 4, 0x90, 0x01}},
        {PFixupOmit::kMemberKey | PFixupOmit::kObjectIndex, {4, 0x90, 0x01}},
        {PFixupOmit::kMemberKey | PFixupOmit::kObjectIndex | PFixupOmit::kCount, {0x90, 0x01}},
        // Pointer-only flags mean nothing here.
        {PFixupOmit::kUserFixup | PFixupOmit::kTargetList | PFixupOmit::kTargetOffset, {4, 3, 4, 0x90, 0x01}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(encoded(record, c.omit), c.bytes) << c.omit;
        // The sevens show which fields the decoder touches: an omitted field must keep its 7, as
        // the caller is the one to fill in shared values.
        PFixupRecord decoded = {7, 7, 7, 7};
        PVarintReader reader(c.bytes.data(), c.bytes.data() + c.bytes.size());
        decodeEntry(reader, c.omit, decoded);
        EXPECT_TRUE(reader.isAtEnd());
        const PFixupRecord expected = {c.omit & PFixupOmit::kMemberKey ? 7u : 2u, c.omit & PFixupOmit::kObjectIndex ? 7u : 3u,
                                       c.omit & PFixupOmit::kCount ? 7u : 4u, 0x90};
        EXPECT_TRUE(decoded == expected) << c.omit;
    }
}

TEST(PFixupCoding, PointerEntries)
{
    const uint32_t shared = PFixupOmit::kMemberKey | PFixupOmit::kObjectIndex;
    // Fields are key, object, target object, target list, target offset, element index and user
    // fixup. Coded, the user fixup comes before the target fields, because it decides whether they
    // follow; kNoUserFixup is stored as 0.
    const PPointerFixupRecord toObject = {1, 2, 3, 4, 5, 6, kNoUserFixup};
    const PPointerFixupRecord toUserFixup = {1, 2, 3, 4, 5, 6, 2};
    const struct {
        PPointerFixupRecord record;
        uint32_t omit;
        Bytes bytes;
    } cases[] = {
        {toObject, 0, {2, 2, 0, 3, 4, 5, 6}},
        {toObject, shared, {0, 3, 4, 5, 6}},
        // A user fixup is stored plus one and carries no target fields.
        {toUserFixup, shared, {3, 6}},
        {toObject, shared | PFixupOmit::kUserFixup, {3, 4, 5, 6}},
        {toObject, shared | PFixupOmit::kTargetList | PFixupOmit::kTargetOffset, {0, 3, 6}},
        {toObject, shared | PFixupOmit::kUserFixup | PFixupOmit::kCount, {3, 4, 5}},
        {toUserFixup, shared | PFixupOmit::kUserFixup | PFixupOmit::kTargetList, {3, 5, 6}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(encoded(c.record, c.omit), c.bytes) << c.omit;
        // Key, object and target list hold their shared values beforehand, since the decoder
        // leaves omitted fields alone. The fields that start at zero show whether they were really
        // read.
        PPointerFixupRecord decoded = {1, 2, 0, 4, 0, 0, kNoUserFixup};
        PVarintReader reader(c.bytes.data(), c.bytes.data() + c.bytes.size());
        decodeEntry(reader, c.omit, decoded);
        EXPECT_TRUE(reader.isAtEnd()) << c.omit;
        PPointerFixupRecord expected = c.record;
        // Target fields are missing only when the entry itself names a user fixup. With the user
        // fixup left out the decoder cannot tell, so even toUserFixup then carries its targets:
        // target 3, offset 5, element 6.
        const bool targets = (c.omit & PFixupOmit::kUserFixup) || c.record.m_userFixupIndex == kNoUserFixup;
        if (!targets)
            expected.m_targetObjectIndex = expected.m_targetOffset = 0;
        // For pointers, kCount stands for the element index.
        if (c.omit & PFixupOmit::kCount)
            expected.m_elementIndex = 0;
        if (c.omit & PFixupOmit::kTargetOffset)
            expected.m_targetOffset = 0;
        if (c.omit & PFixupOmit::kUserFixup)
            expected.m_userFixupIndex = kNoUserFixup;
        EXPECT_TRUE(decoded == expected) << c.omit;
    }
}

TEST(PFixupCoding, GroupOmissionFlags)
{
    const PPointerFixupRecord plain = {8, 1, 0, 2, 0, 0, kNoUserFixup};
    // Zero offsets (0x40), a shared target list (0x20), no user fixup (0x10) and zero element
    // indices (0x08) add up to 0x78. The shared key and object are not reported here.
    std::vector<PPointerFixupRecord> group = {plain, plain};
    EXPECT_EQ(groupOmissionFlags(std::span<const PPointerFixupRecord>(group)), 0x78u);
    // A single record never shares its target list.
    EXPECT_EQ(groupOmissionFlags(std::span<const PPointerFixupRecord>(group).first(1)), 0x58u);
    // The differing list keeps 0x20 away, and one nonzero element index is enough to drop 0x08:
    // 0x50 remains.
    group[1].m_targetListIndex = 3;
    group[1].m_elementIndex = 1;
    EXPECT_EQ(groupOmissionFlags(std::span<const PPointerFixupRecord>(group)), 0x50u);
    // User fixup 0 is a real index, so it clears 0x10; the offset in the same record clears 0x40.
    group[0].m_userFixupIndex = 0;
    group[0].m_targetOffset = 4;
    EXPECT_EQ(groupOmissionFlags(std::span<const PPointerFixupRecord>(group)), 0x00u);

    // For arrays only the count can be left out, and only when it is zero throughout; the
    // differing offsets do not matter.
    const std::vector<PFixupRecord> counts = {{2, 0, 0, 16}, {2, 1, 0, 32}};
    EXPECT_EQ(groupOmissionFlags(std::span<const PFixupRecord>(counts)), 0x08u);
    const std::vector<PFixupRecord> someCounts = {{2, 0, 0, 16}, {2, 1, 3, 32}};
    EXPECT_EQ(groupOmissionFlags(std::span<const PFixupRecord>(someCounts)), 0x00u);
}

TEST(PIndexSet, ChoosesTheCheapestCoding)
{
    PIndexSet set;
    // The bound is a cost to beat, not to match. Progression {3, 5, 7, 9} costs three bytes for
    // first, step and count plus payload 4, so 7 wins against 8 but loses against 7. Repeats rule
    // out the other codings at whatever cost, even when nine records meet nine objects. For 20
    // full objects an empty missing list (1 byte) beats the bitmap (3), while for 8 both take 1
    // and the bitmap is kept.
    const struct {
        std::vector<uint32_t> indices;
        uint32_t objects;
        uint64_t bound;
        uint64_t payload;
        PPackingKind kind;
    } cases[] = {
        // Explicit (2 + P) ties with the bitmap (2 + P) and the index list (1 + 1 + P): it stays.
        {{3}, 10, 2 + 5, 5, PPackingKind::Explicit},
        {{0, 2, 4, 6}, 100, 5 + 8, 8, PPackingKind::Progression},
        {{3, 5, 7, 9}, 100, 3 + 4 + 1, 4, PPackingKind::Progression},
        {{3, 5, 7, 9}, 100, 3 + 4, 4, PPackingKind::Explicit},
        {{1, 3}, 5, 5, 2, PPackingKind::Bitmap},
        {{3, 3}, 10, 100, 2, PPackingKind::Explicit},
        {{0, 0, 1, 2, 3, 4, 5, 6, 7}, 9, 100, 0, PPackingKind::Explicit},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}, 20, kUnlimitedPackingCost, 0,
         PPackingKind::MissingList},
        {{0, 1, 2, 3, 4, 5, 6, 7}, 8, kUnlimitedPackingCost, 0, PPackingKind::Bitmap},
        {{9, 1, 5, 7}, 10, kUnlimitedPackingCost, 0, PPackingKind::Bitmap},
        {{9, 1, 5, 7}, 300, kUnlimitedPackingCost, 0, PPackingKind::IndexList},
        {{0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}, 20, kUnlimitedPackingCost, 0,
         PPackingKind::MissingList},
    };
    // One set serves all cases, so reset must clear what the previous case left behind.
    for (const auto& c : cases)
        EXPECT_EQ(chooseFor(c.indices, c.objects, c.bound, c.payload, set), c.kind) << c.indices.size();

    // The indices arrive out of order, yet the set finds 1, 4, 7, 10 and hands them out ascending.
    chooseFor({7, 4, 1, 10}, 100, 100, 0, set);
    EXPECT_EQ(set.m_first, 1u);
    EXPECT_EQ(set.m_step, 3u);
    EXPECT_EQ(set.m_length, 4u);
    EXPECT_EQ(set.getIndices()[0], 1u);
    EXPECT_EQ(set.getIndices()[3], 10u);
}

TEST(PIndexSet, ShortIndicesGrowWithTheList)
{
    // In a list of 255 objects index 200 takes one byte; in a list of 300 it is a varint, which
    // needs a second byte from 128 on.
    EXPECT_EQ(shortIndexSize(200, 255), 1u);
    EXPECT_EQ(shortIndexSize(200, 300), 2u);
    EXPECT_EQ(shortIndexSize(100, 300), 1u);
    PIndexSet set;
    ASSERT_EQ(set.reset(300, 3), PE_OK);
    set.add(200);
    set.add(5);
    // Index 200 takes two bytes and index 5 takes one.
    EXPECT_EQ(set.getShortIndexBytes(), 3u);
    // Missing: 0-127 but 5 take one byte each, 128-299 but 200 take two.
    EXPECT_EQ(missingIndexBytes({300, 2, false, set.getShortIndexBytes(), 5, 195, 2}), 127u + 2 * 171u);
    EXPECT_FALSE(set.hasRepeat());
    // A repeat counts as a record but not as another index, so the two counts part: 3 and 2.
    set.add(200);
    EXPECT_TRUE(set.hasRepeat());
    EXPECT_EQ(set.getRecordCount(), 3u);
    EXPECT_EQ(set.getIndexCount(), 2u);
}

// A batch of indices makes the set that adding them one by one makes: ascending stretches across
// the short-index size steps, a batch that starts below the set's last index, and repeats.
TEST(PIndexSet, BatchesAddAsSingleIndicesDo)
{
    // The case {300, 5} ends on an index below its largest, so a batch that only looked at the
    // last one added would misjudge its start. {300, 301} repeats the set's last index at the
    // seam, and {9, 9, 10, 4, 10} both repeats and descends within the batch. Messages print the
    // batch's first index, so a batch must not be empty.
    const struct {
        uint32_t objects;
        std::vector<uint32_t> before;
        std::vector<uint32_t> batch;
    } cases[] = {
        {20000, {}, {0, 1, 127, 128, 129, 16383, 16384, 19999}},
        {200, {}, {3, 127, 128, 199}},
        {20000, {5, 300}, {301, 17000}},
        {20000, {5, 300}, {200, 400, 17000}},
        {20000, {5, 300}, {300, 301}},
        {20000, {}, {9, 9, 10, 4, 10}},
        {20000, {300, 5}, {400, 500}},
    };
    for (const auto& c : cases) {
        // The capacity counts records, repeats included, not distinct indices.
        const uint32_t records = uint32_t(c.before.size() + c.batch.size());
        PIndexSet single;
        PIndexSet batched;
        ASSERT_EQ(single.reset(c.objects, records), PE_OK);
        ASSERT_EQ(batched.reset(c.objects, records), PE_OK);
        for (uint32_t index : c.before) {
            single.add(index);
            batched.add(index);
        }
        for (uint32_t index : c.batch)
            single.add(index);
        batched.add(std::span<const uint32_t>(c.batch));
        EXPECT_EQ(batched.getShortIndexBytes(), single.getShortIndexBytes()) << c.batch.front();
        EXPECT_EQ(batched.getRecordCount(), single.getRecordCount()) << c.batch.front();
        EXPECT_EQ(batched.hasRepeat(), single.hasRepeat()) << c.batch.front();
        EXPECT_EQ(choosePacking(batched, kUnlimitedPackingCost, 0), choosePacking(single, kUnlimitedPackingCost, 0));
        // This has to stop the test: the comparison below walks both index arrays by the batched
        // set's count and would run past a shorter one.
        ASSERT_EQ(batched.getIndexCount(), single.getIndexCount()) << c.batch.front();
        EXPECT_TRUE(std::equal(batched.getIndices(), batched.getIndices() + batched.getIndexCount(), single.getIndices()));
        EXPECT_TRUE(std::equal(batched.getBitmap(), batched.getBitmap() + batched.getBitmapSize(), single.getBitmap()));
    }
}
