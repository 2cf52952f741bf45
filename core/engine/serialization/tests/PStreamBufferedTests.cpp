/*
 * Checks the buffered reader and writer laid over memory streams: the bytes delivered, the
 * positions reported and the exact transfers passed to the stream beneath. Two recording
 * subclasses log the size of each raw transfer, which shows whether data went through the buffer
 * or straight past it. The wrappers count a position of their own, which differs from that of the
 * stream beneath while bytes are buffered. Written bytes may wait in the buffer until it fills or
 * until close, rewind or destruction hands them on.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/serialization/PStreamBuffered.h"
#include "engine/serialization/PStreamMemory.h"

using namespace Plinth;
using namespace Plinth::PSerialization;

namespace {

// Expected values are given in terms of the capacity, but the data sizes are fixed. The writer
// test with 5000 bytes, for one, expects exactly two full buffers, which holds for capacities from
// 1667 to 2500.
constexpr uint32_t kBuffer = PStreamBuffered::kCapacity;

std::vector<uint8_t> pattern(size_t size)
{
    std::vector<uint8_t> bytes(size);
    // i * 7 alone repeats every 256 bytes, so data displaced by a multiple of 256 would look
    // right. The term i / 251 grows by 1 or 2 over that distance and makes such a shift visible.
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(i * 7 + i / 251);
    return bytes;
}

// A memory reader that records the size of every transfer asked of it.
class RecordingReader : public PStreamReaderMemory {
public:
    using PStreamReaderMemory::PStreamReaderMemory;
    uint32_t readRaw(void* destination, uint32_t byteCount) override
    {
        // Logged before the transfer, so a refused or short one appears with the size that was
        // asked for.
        m_reads.push_back(byteCount);
        return PStreamReaderMemory::readRaw(destination, byteCount);
    }
    uint32_t skipRaw(uint32_t byteCount) override
    {
        m_skips.push_back(byteCount);
        return PStreamReaderMemory::skipRaw(byteCount);
    }
    std::vector<uint32_t> m_reads;
    std::vector<uint32_t> m_skips;
};

// The writing counterpart. Sizes in call order are enough, as the contents can be checked in the
// block itself.
class RecordingWriter : public PStreamWriterMemory {
public:
    using PStreamWriterMemory::PStreamWriterMemory;
    bool writeRaw(const void* source, uint32_t byteCount) override
    {
        m_writes.push_back(byteCount);
        return PStreamWriterMemory::writeRaw(source, byteCount);
    }
    std::vector<uint32_t> m_writes;
};

} // namespace

TEST(PStreamReaderBuffered, DeliversTheSourceBytesInAnyChunks)
{
    const std::vector<uint8_t> source = pattern(10000);
    // The plans meet the end of the 10000 bytes differently: {3, 10000} gets 3 and then 9997,
    // {5000, 5000} ends exactly there, and the first plan stops before it at 9152.
    const std::vector<std::vector<uint32_t>> plans = {
        {1, 7, 2048, 4096, 3000},
        {2048, 2048, 2048, 2048, 2048},
        {5000, 5000},
        {3, 10000},
        {4096, 1, 4095, 4096},
    };
    for (const auto& plan : plans) {
        PStreamReaderMemory memory(source.data(), uint32_t(source.size()));
        PStreamReaderBuffered reader(memory);
        EXPECT_EQ(reader.getSize(), 10000);
        std::vector<uint8_t> read(source.size() + 1, 0);
        uint32_t total = 0;
        for (uint32_t chunk : plan) {
            const uint32_t expected = std::min<uint32_t>(chunk, uint32_t(source.size()) - total);
            ASSERT_EQ(reader.readBlock(read.data() + total, chunk), expected);
            total += expected;
            EXPECT_EQ(reader.getPosition(), total);
        }
        read.resize(total);
        EXPECT_TRUE(std::equal(read.begin(), read.end(), source.begin()));
        // The buffer reads ahead, so the source may stand further on than the reader, but not
        // beyond its own end.
        EXPECT_LE(memory.getPosition(), 10000u);
    }
}

TEST(PStreamReaderBuffered, WholeBuffersBypassTheBufferOnceOneWasUsedUp)
{
    const std::vector<uint8_t> source = pattern(20000);
    RecordingReader memory(source.data(), uint32_t(source.size()));
    // Starting 100 bytes in shows that the wrapper counts size and position from where the source
    // stood: 20000 - 100 = 19900.
    memory.skipBlock(100);
    PStreamReaderBuffered reader(memory);
    EXPECT_EQ(reader.getSize(), 19900);
    // Before the first read the reader reports that it is closed; reading changes that, not a call
    // of open().
    EXPECT_FALSE(reader.isOpen());

    std::vector<uint8_t> read(20000);
    ASSERT_EQ(reader.readBlock(read.data(), kBuffer), kBuffer);
    EXPECT_TRUE(reader.isOpen());
    ASSERT_EQ(reader.readBlock(read.data() + kBuffer, 2 * kBuffer + 5), 2 * kBuffer + 5);
    // The second request takes two whole buffers in a single direct transfer and refills the
    // buffer for its last 5 bytes. The source has therefore given out four buffers while the
    // reader has delivered three and 5 bytes.
    EXPECT_EQ(memory.m_reads, (std::vector<uint32_t>{kBuffer, 2 * kBuffer, kBuffer}));
    EXPECT_EQ(memory.getPosition(), 100 + 4 * kBuffer);
    EXPECT_EQ(reader.getPosition(), 3 * kBuffer + 5);
    EXPECT_TRUE(std::equal(read.begin(), read.begin() + 3 * kBuffer + 5, source.begin() + 100));
}

TEST(PStreamReaderBuffered, SkipsAndRunsOutLikeItsSource)
{
    const std::vector<uint8_t> source = pattern(10000);
    RecordingReader memory(source.data(), uint32_t(source.size()));
    PStreamReaderBuffered reader(memory);
    uint8_t byte = 0;
    ASSERT_EQ(reader.readBlock(&byte, 1), 1u);
    // With a capacity of 2048, for example, the 5000 bytes are 2047 from the buffer, 2048 skipped
    // on the source and 905 out of the refill.
    EXPECT_EQ(reader.skipBlock(5000), 5000u);
    // The buffered rest, one whole buffer straight on the source, and the remainder from a refill.
    EXPECT_EQ(memory.m_skips, (std::vector<uint32_t>{kBuffer}));
    ASSERT_EQ(reader.readBlock(&byte, 1), 1u);
    EXPECT_EQ(byte, source[5001]);
    EXPECT_EQ(reader.getPosition(), 5002u);

    // The memory source skips all or nothing: when it refuses, the skip ends after the buffered
    // bytes, and reading goes on where the source stands.
    EXPECT_EQ(reader.skipBlock(6000), 3 * kBuffer - 5002u);
    // At that same capacity the skip covered 6144 - 5002 = 1142 buffered bytes. Of the other 4858,
    // two whole buffers or 4096 bytes were due on the source, which had 3856 left and refused. The
    // next byte is thus number 6144.
    ASSERT_EQ(reader.readBlock(&byte, 1), 1u);
    EXPECT_EQ(byte, source[3 * kBuffer]);
    std::vector<uint8_t> rest(100);
    // Has to drop the buffered bytes as well as rewind the source, or the next read would go on
    // from the middle.
    EXPECT_TRUE(reader.rewind());
    EXPECT_EQ(reader.getPosition(), 0u);
    EXPECT_EQ(reader.readBlock(rest.data(), 100), 100u);
    EXPECT_TRUE(std::equal(rest.begin(), rest.end(), source.begin()));
}

TEST(PStreamReaderBuffered, NeitherOpensNorCloses)
{
    uint8_t data[4] = {1, 2, 3, 4};
    PStreamReaderMemory memory(data, 4);
    PStreamReaderBuffered reader(memory);
    // Opening and closing are left to the source; both calls refuse, and reading works afterwards
    // all the same.
    EXPECT_FALSE(reader.open("x"));
    EXPECT_FALSE(reader.close());
    uint8_t out[8];
    EXPECT_EQ(reader.readBlock(out, 8), 4u);
    EXPECT_EQ(reader.readBlock(nullptr, 8), 0u);

    PStreamReaderMemory unsized(data, 4);
    // A closed source acts like an exhausted one: the wrapper can be built on it and its reads
    // give 0.
    unsized.close();
    PStreamReaderBuffered fromClosed(unsized);
    EXPECT_EQ(fromClosed.readBlock(out, 8), 0u);
}

TEST(PStreamWriterBuffered, ClosingHandsOnThePartialBuffer)
{
    const std::vector<uint8_t> bytes = pattern(5000);
    std::vector<uint8_t> block(8192, 0);
    RecordingWriter memory(block.data(), uint32_t(block.size()));
    {
        PStreamWriterBuffered writer(memory);
        for (uint32_t at = 0; at < 5000; at += 100)
            ASSERT_EQ(writer.writeBlock(bytes.data() + at, 100), PE_OK);
        EXPECT_EQ(writer.getPosition(), 5000u);
        // Two whole buffers have gone on. The rest, 904 bytes at a capacity of 2048, is counted by
        // the writer but still held.
        EXPECT_EQ(memory.getPosition(), 2 * kBuffer);
        EXPECT_TRUE(writer.close());
        EXPECT_EQ(memory.getPosition(), 5000u);
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), block.begin()));
        // With nothing held, a second close succeeds and makes no zero-length write, as the log
        // below shows. The writer stays usable and takes 10 more bytes.
        EXPECT_TRUE(writer.close());
        ASSERT_EQ(writer.writeBlock(bytes.data(), 10), PE_OK);
    }
    // Destruction closes too.
    EXPECT_EQ(memory.getPosition(), 5010u);
    EXPECT_EQ(memory.m_writes, (std::vector<uint32_t>{kBuffer, kBuffer, 5000 - 2 * kBuffer, 10}));
}

TEST(PStreamWriterBuffered, AlignedWholeBuffersGoStraightThrough)
{
    const std::vector<uint8_t> bytes = pattern(3 * kBuffer + 10);
    std::vector<uint8_t> block(4 * kBuffer, 0);
    RecordingWriter memory(block.data(), uint32_t(block.size()));
    PStreamWriterBuffered writer(memory);
    ASSERT_EQ(writer.writeBlock(bytes.data(), 10), PE_OK);
    // kBuffer - 10 bytes fill up the buffer, two whole buffers follow, and the last 10 bytes are
    // held until close. Unlike the reader, the writer passes whole buffers on one per call.
    ASSERT_EQ(writer.writeBlock(bytes.data() + 10, 3 * kBuffer), PE_OK);
    EXPECT_TRUE(writer.close());
    // The held bytes are topped up to a whole buffer, then whole buffers pass directly.
    EXPECT_EQ(memory.m_writes, (std::vector<uint32_t>{kBuffer, kBuffer, kBuffer, 10}));
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), block.begin()));
}

TEST(PStreamWriterBuffered, RefusedHandoversFail)
{
    const std::vector<uint8_t> bytes = pattern(3000);
    std::vector<uint8_t> block(100);
    PStreamWriterMemory memory(block.data(), uint32_t(block.size()));
    PStreamWriterBuffered writer(memory);
    // Success means only that the 500 bytes were buffered; that the destination has room for just
    // 100 comes out at the handover.
    ASSERT_EQ(writer.writeBlock(bytes.data(), 500), PE_OK);
    EXPECT_FALSE(writer.close());
    EXPECT_EQ(writer.writeBlock(bytes.data(), 3000), PE_UNKNOWN_ERROR);
    // The position still counts the 500 accepted bytes and none of the refused 3000.
    EXPECT_EQ(writer.getPosition(), 500u);
    // Rewinding hands on first, so it meets the same refusal.
    EXPECT_FALSE(writer.rewind());
    EXPECT_FALSE(writer.open("x"));
}

TEST(PStreamWriterBuffered, RewindHandsOnAndRewindsTheDestination)
{
    std::vector<uint8_t> block(64, 0);
    PStreamWriterMemory memory(block.data(), uint32_t(block.size()));
    PStreamWriterBuffered writer(memory);
    ASSERT_EQ(writer.writeBlock("abcd", 4), PE_OK);
    ASSERT_TRUE(writer.rewind());
    EXPECT_EQ(writer.getPosition(), 0u);
    EXPECT_EQ(memory.getPosition(), 0u);
    ASSERT_EQ(writer.writeBlock("XY", 2), PE_OK);
    EXPECT_TRUE(writer.close());
    // Rewinding a memory destination moves its position and cuts nothing, so the "cd" of the first
    // write stays behind the two new bytes.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block.data()), 4), "XYcd");
}
