/*
 * Pins down how the memory reader and writer treat a fixed block of bytes: which calls move the
 * position, what a short block gives back and what closing leaves behind. Successful block calls
 * advance the position, raw calls work at the position without advancing it, and view, claim and
 * place calls hand out addresses inside the caller's block instead of copying. Reads may come up
 * short, while views, claims and placements are all or nothing. The steps of a test build on the
 * position left by the steps before them.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "engine/serialization/PStreamMemory.h"

using namespace Plinth;
using namespace Plinth::PSerialization;

namespace {

const std::array<uint8_t, 10> kTen = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

} // namespace

TEST(PStreamReaderMemory, RawOperationsCountBytesAndOnlyBlocksMove)
{
    PStreamReaderMemory reader(kTen.data(), 10);
    EXPECT_TRUE(reader.isOpen());
    EXPECT_EQ(reader.getSize(), 10);
    EXPECT_EQ(reader.getStatus(), PE_ACCESS_DENIED);
    EXPECT_EQ(reader.getName(), nullptr);
    EXPECT_EQ(reader.skipBlock(8), 8u);

    uint8_t out[5] = {};
    // Only bytes 8 and 9 remain, so a read of 5 delivers 2. The position stays at 8, which is why
    // the block read further down gets the same two bytes again.
    EXPECT_EQ(reader.readRaw(out, 5), 2u);
    EXPECT_EQ(out[0], 8);
    EXPECT_EQ(out[1], 9);
    // Unlike a read, a raw skip is not cut short: 3 with 2 bytes left gives 0, and 2 is granted in
    // full.
    EXPECT_EQ(reader.skipRaw(3), 0u);
    EXPECT_EQ(reader.skipRaw(2), 2u);
    EXPECT_EQ(reader.getPosition(), 8u);

    EXPECT_EQ(reader.readBlock(out, 5), 2u);
    EXPECT_EQ(reader.getPosition(), 10u);
    EXPECT_EQ(reader.readBlock(out, 1), 0u);
    EXPECT_EQ(reader.skipBlock(0), 0u);
}

TEST(PStreamReaderMemory, OpenRewindAndClose)
{
    PStreamReaderMemory reader(kTen.data(), 10);
    EXPECT_FALSE(reader.open("name"));
    EXPECT_EQ(reader.getName(), nullptr);
    uint8_t out[4];
    reader.readBlock(out, 4);
    EXPECT_TRUE(reader.rewind());
    EXPECT_EQ(reader.getPosition(), 0u);
    // Moves to 4 again, so that a position kept after close can be told from one reset to 0.
    reader.readBlock(out, 4);
    EXPECT_TRUE(reader.close());
    EXPECT_FALSE(reader.isOpen());
    // A closed reader keeps its position and delivers nothing.
    EXPECT_EQ(reader.getPosition(), 4u);
    EXPECT_EQ(reader.readBlock(out, 4), 0u);
    EXPECT_EQ(reader.skipRaw(1), 0u);
}

TEST(PStreamReaderMemory, ShowsPlacesOnlyWhenTheWholeCountIsThere)
{
    PStreamReaderMemory reader(kTen.data(), 10);
    reader.skipBlock(2);
    EXPECT_EQ(reader.viewBlock(6), kTen.data() + 2);
    EXPECT_EQ(reader.getPosition(), 8u);
    EXPECT_EQ(reader.viewBlock(3), nullptr);
    EXPECT_EQ(reader.getPosition(), 8u) << "a refused view leaves the position";
    EXPECT_EQ(reader.viewBlock(2), kTen.data() + 8);
    EXPECT_EQ(reader.viewBlock(1), nullptr);
    EXPECT_TRUE(reader.close());
    EXPECT_EQ(reader.viewBlock(0), nullptr) << "a closed stream has no place";
}

TEST(PStreamWriterMemory, WritesOnlyWhatFitsAndFailsWhenShort)
{
    uint8_t block[16] = {};
    PStreamWriterMemory writer(block, sizeof block);
    const uint8_t twelve[12] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    ASSERT_EQ(writer.writeBlock(twelve, 12), PE_OK);
    ASSERT_EQ(writer.getPosition(), 12u);

    const uint8_t eight[8] = {2, 3, 4, 5, 6, 7, 8, 9};
    // Four bytes are free at position 12, so 2, 3, 4 and 5 are copied before the write reports
    // failure. The position stays at 12, and bytes past it don't count as written.
    EXPECT_EQ(writer.writeBlock(eight, 8), PE_UNKNOWN_ERROR);
    EXPECT_EQ(writer.getPosition(), 12u);
    EXPECT_EQ(block[12], 2);
    EXPECT_EQ(block[15], 5);
    EXPECT_FALSE(writer.writeRaw(eight, 8));

    // Starts at 12 again and replaces the partial bytes: block[12] goes from 2 to 6, and the block
    // is then exactly full.
    EXPECT_EQ(writer.writeBlock(eight + 4, 4), PE_OK);
    EXPECT_EQ(writer.getPosition(), 16u);
    EXPECT_EQ(block[12], 6);
    EXPECT_EQ(writer.writeBlock(eight, 0), PE_OK);
    EXPECT_EQ(writer.writeBlock(eight, 1), PE_UNKNOWN_ERROR);
}

TEST(PStreamWriterMemory, ClaimsPlacesOnlyWhenTheWholeCountFits)
{
    uint8_t block[16] = {};
    PStreamWriterMemory writer(block, sizeof block);
    ASSERT_EQ(writer.writeBlock("ab", 2), PE_OK);
    EXPECT_EQ(writer.claimBlock(10), block + 2);
    EXPECT_EQ(writer.getPosition(), 12u);
    EXPECT_EQ(writer.claimBlock(5), nullptr);
    EXPECT_EQ(writer.getPosition(), 12u) << "a refused claim leaves the position";
    EXPECT_EQ(writer.claimBlock(4), block + 12);
    EXPECT_EQ(writer.claimBlock(1), nullptr);
    EXPECT_TRUE(writer.close());
    EXPECT_EQ(writer.claimBlock(0), nullptr) << "a closed stream has no place";
}

TEST(PStreamWriterMemory, PlacesAheadOnlyInsideTheBlockAndKeepsThePosition)
{
    uint8_t block[16] = {};
    PStreamWriterMemory writer(block, sizeof block);
    ASSERT_EQ(writer.writeBlock("ab", 2), PE_OK);
    // Position 2 plus a skip of 4 gives place 6, and 10 bytes from there end exactly at 16. One
    // more would pass the end.
    EXPECT_EQ(writer.placeAhead(4, 10), block + 6);
    EXPECT_EQ(writer.placeAhead(4, 11), nullptr);
    // In 32 bits, 2 + UINT32_MAX wraps to 1, which would look like a place inside the block.
    EXPECT_EQ(writer.placeAhead(UINT32_MAX, 0), nullptr) << "a skip past the largest position";
    EXPECT_EQ(writer.getPosition(), 2u);
    EXPECT_EQ(writer.claimBlock(14), block + 2);
}

TEST(PStreamWriterMemory, ClosingKeepsTheCountOfBytesWritten)
{
    uint8_t block[8];
    PStreamWriterMemory writer(block, sizeof block);
    EXPECT_FALSE(writer.open("name"));
    ASSERT_EQ(writer.writeBlock("abc", 3), PE_OK);
    EXPECT_TRUE(writer.close());
    EXPECT_FALSE(writer.isOpen());
    EXPECT_EQ(writer.getPosition(), 3u);
    EXPECT_EQ(writer.writeBlock("d", 1), PE_UNKNOWN_ERROR);
    // Rewinding works on a closed writer too and drops the count, so getPosition has to be read
    // first when the size is needed.
    EXPECT_TRUE(writer.rewind());
    EXPECT_EQ(writer.getPosition(), 0u);
}

TEST(PStreamMemory, NullBlocksAreClosedStreams)
{
    // Without a block the size argument has no effect: getSize gives 0, not 10.
    PStreamReaderMemory reader(nullptr, 10);
    EXPECT_FALSE(reader.isOpen());
    EXPECT_EQ(reader.getSize(), 0);
    uint8_t out[4];
    EXPECT_EQ(reader.readBlock(out, 4), 0u);
    PStreamWriterMemory writer(nullptr, 10);
    EXPECT_EQ(writer.writeBlock(out, 4), PE_UNKNOWN_ERROR);
}
