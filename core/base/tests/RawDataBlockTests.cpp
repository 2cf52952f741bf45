/*
 * Tests a byte block that either owns its storage or borrows the caller's. Copies of a borrowed
 * block must own their bytes, and replacing or releasing a loan must leave the lender's memory
 * alone. Loading from streams and files is checked for success, short or unsized input and failed
 * allocation; in most failures the block ends up empty, but a missing file leaves it unchanged.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/testsupport/RawDataBlockTestSupport.h"
#include "engine/testsupport/FailingAllocations.h"
#include "engine/serialization/PStreamMemory.h"
#include "base/RawDataBlock.h"
#include "engine/testsupport/FileTestHelpers.h"

using namespace Vornak;
using Plinth::PSerialization::PStreamReader;
using Plinth::PSerialization::PStreamReaderMemory;
using Plinth::Testing::FailingAllocations;
using Vornak::Testing::contents;

namespace {

// A stream that claims more bytes than it delivers, or no size at all.
class ShortStream final : public PStreamReader {
public:
    // The claim goes into the size that callers see, while the real supply is kept apart.
    ShortStream(int32_t claimedSize, uint32_t deliveredBytes) : mDelivered(deliveredBytes) { m_size = claimedSize; }

    bool close() override { return true; }
    bool isOpen() const override { return true; }
    bool open(const char*) override { return false; }
    bool rewind() override { return false; }
    uint32_t readRaw(void* destination, uint32_t byteCount) override
    {
        // Hands out at most what is left and lowers the supply, so later reads run dry instead of
        // repeating data.
        const uint32_t count = byteCount < mDelivered ? byteCount : mDelivered;
        memset(destination, 'x', count);
        mDelivered -= count;
        return count;
    }
    uint32_t skipRaw(uint32_t) override { return 0; }

private:
    uint32_t mDelivered;
};

} // namespace

TEST(RawDataBlock, AllocatesReleasesAndCopiesOwnedBytes)
{
    RawDataBlock block;
    EXPECT_EQ(block.getSize(), 0u);
    EXPECT_EQ(block.getBytes(), nullptr);

    block.allocate(5);
    ASSERT_EQ(block.getSize(), 5u);
    memcpy(block.getBytes(), "bytes", 5);
    EXPECT_FALSE(block.isBorrowed());

    const RawDataBlock copy(block);
    // Distinct addresses show a deep copy, so either block can be released without touching the
    // other.
    EXPECT_NE(copy.getBytes(), block.getBytes());
    EXPECT_EQ(contents(copy), "bytes");

    RawDataBlock assigned;
    assigned.allocate(2);
    assigned = block;
    EXPECT_EQ(contents(assigned), "bytes");
    // Self-assignment must not free the bytes before copying them.
    assigned = assigned;
    EXPECT_EQ(contents(assigned), "bytes");

    // Size zero empties the block and leaves a null pointer, the same state as a new block.
    block.allocate(0);
    EXPECT_EQ(block.getSize(), 0u);
    EXPECT_EQ(block.getBytes(), nullptr);
}

TEST(RawDataBlock, BorrowedBytesAreNeverFreedAndCopiesOwnTheirs)
{
    // Freeing these would corrupt the stack or crash the allocator.
    char bytes[8] = "borrow!";
    RawDataBlock block;
    EXPECT_EQ(block.borrow(bytes, 7), Plinth::PE_OK);
    EXPECT_TRUE(block.isBorrowed());
    EXPECT_EQ(block.getSize(), 7u);
    EXPECT_EQ(block.getBytes(), reinterpret_cast<unsigned char*>(bytes));

    RawDataBlock copy;
    // Assigning from a borrowed block copies the bytes into owned storage, so the copy does not
    // depend on the lender's lifetime.
    copy = block;
    EXPECT_FALSE(copy.isBorrowed());
    EXPECT_EQ(contents(copy), "borrow!");

    // From here the loan is ended in four ways: by allocating, by assigning, by releasing and by
    // destruction. None may free the array.
    block.allocate(3);
    EXPECT_FALSE(block.isBorrowed());
    block.borrow(bytes, 7);
    block = copy;
    EXPECT_FALSE(block.isBorrowed());
    block.borrow(bytes, 7);
    block.release();
    EXPECT_EQ(block.getSize(), 0u);
    {
        RawDataBlock scoped;
        scoped.borrow(bytes, 7);
    }
    EXPECT_STREQ(bytes, "borrow!");

    copy.borrow(bytes, 7);
    // A negative size is accepted as an empty block, and the earlier loan is dropped.
    EXPECT_EQ(copy.borrow(bytes, -1), Plinth::PE_OK);
    EXPECT_EQ(copy.getSize(), 0u);
    EXPECT_EQ(copy.getBytes(), nullptr);
    EXPECT_FALSE(copy.isBorrowed());
}

TEST(RawDataBlock, StorageThatCannotBeHadLeavesTheBlockEmpty)
{
    RawDataBlock source;
    source.allocate(4);
    RawDataBlock block;
    block.allocate(2);
    // Allocations fail from here to the end of the test, so the source and the first two bytes had
    // to be allocated before it.
    FailingAllocations failing;
    // The old two bytes are not kept when the new storage cannot be had.
    block.allocate(8);
    EXPECT_EQ(block.getSize(), 0u);
    block = source;
    EXPECT_EQ(block.getSize(), 0u);
    const RawDataBlock copy(source);
    EXPECT_EQ(copy.getSize(), 0u);

    PStreamReaderMemory stream("abcd", 4);
    EXPECT_EQ(block.loadFromStream(stream), Plinth::PE_OUT_OF_MEMORY);
    EXPECT_EQ(block.getSize(), 0u);
}

TEST(RawDataBlock, LoadsTheRestOfAStream)
{
    PStreamReaderMemory stream("headerpayload", 13);
    char header[6];
    ASSERT_EQ(stream.readBlock(header, 6), 6u);
    RawDataBlock block;
    // Loading starts at the stream's current position: 13 bytes less the 6 already read leaves
    // "payload". The stream stays open for its owner.
    EXPECT_EQ(block.loadFromStream(stream), Plinth::PE_OK);
    EXPECT_EQ(contents(block), "payload");
    EXPECT_TRUE(stream.isOpen());
}

TEST(RawDataBlock, StreamsThatFallShortOrHaveNoSizeLeaveTheBlockEmpty)
{
    struct Case {
        int32_t claimedSize;
        uint32_t deliveredBytes;
        Plinth::PResult result;
    };
    // Claiming 10 and delivering 4 is corrupt data, a size of -1 gives nothing to allocate by, and
    // claiming 4 with 10 available reads just the 4.
    const Case cases[] = {
        {10, 4, Plinth::PE_CORRUPT_DATA},
        {-1, 4, Plinth::PE_INSUFFICIENT_INFORMATION},
        {4, 10, Plinth::PE_OK},
    };
    for (const Case& c : cases) {
        RawDataBlock block;
        // Filled beforehand, so an empty block after a failure shows that the old bytes were
        // dropped.
        block.allocate(3);
        ShortStream stream(c.claimedSize, c.deliveredBytes);
        EXPECT_EQ(block.loadFromStream(stream), c.result) << c.claimedSize;
        EXPECT_EQ(block.getSize(), c.result == Plinth::PE_OK ? uint32_t(c.claimedSize) : 0u) << c.claimedSize;
    }
}

TEST(RawDataBlock, LoadsWholeFiles)
{
    Plinth::Testing::TemporaryFolder folder;
    const std::string path = folder / "layout.xml";
    // The explicit length keeps the zero byte in the middle: 8 + 1 + 9 = 18. Without it the string
    // would stop after the first tag.
    const std::string bytes("<Layout>\0</Layout>", 18);
    Plinth::Testing::writeWholeFile(path, bytes);
    const std::string emptyPath = folder / "empty.bin";
    Plinth::Testing::writeWholeFile(emptyPath, "");

    RawDataBlock block;
    EXPECT_EQ(block.loadFromFile(path.c_str()), Plinth::PE_OK);
    EXPECT_EQ(contents(block), bytes);

    // A missing file leaves the block as it was.
    EXPECT_EQ(block.loadFromFile((folder / "missing.bin").c_str()), Plinth::PE_FILE_NOT_FOUND);
    EXPECT_EQ(contents(block), bytes);

    // An existing empty file is a success that empties the block, unlike the missing file above.
    EXPECT_EQ(block.loadFromFile(emptyPath.c_str()), Plinth::PE_OK);
    EXPECT_EQ(block.getSize(), 0u);
}
