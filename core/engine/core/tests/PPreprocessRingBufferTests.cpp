/*
 * Exercises a ring buffer that carves blocks out of memory supplied by the caller, first on one
 * thread and then with six producers at once. A block is a 16-byte header followed by the data
 * rounded up to 16, so the single-threaded tests can state each expected position as a byte
 * offset. Allocation moves the write position forward, release only clears the busy state, and the
 * space comes back when a later allocation reclaims released blocks from the oldest onwards. The
 * fixture terminates its ring after each test, so the tests release each block they were given.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/testsupport/CapturingSink.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/memory/PMemory.h"
#include "engine/core/containers/PPreprocessRingBuffer.h"
#include "engine/core/threads/PThread.h"

using namespace Plinth;
using Plinth::Testing::CapturingSink;

namespace {

uintptr_t address(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// A small ring of its own over 16-aligned memory, emptied again by the test's end.
class RingTest : public ::testing::Test {
protected:
    // Room for sixteen 16-byte units. The offsets written out in the tests, such as 128 and 240,
    // depend on this value.
    static constexpr uint32_t kCapacity = 256;

    void SetUp() override
    {
        m_memory = static_cast<uint8_t*>(allocateAligned(kCapacity, 16));
        ASSERT_NE(m_memory, nullptr);
        ASSERT_EQ(m_ring.initialise(m_memory, kCapacity), PE_OK);
    }
    void TearDown() override
    {
        // The block headers lie inside m_memory, so the ring has to let go of it before it is
        // freed.
        EXPECT_EQ(m_ring.terminate(), PE_OK);
        deallocate(m_memory);
    }

    PPreprocessRingBufferBlock* at(uint32_t offset) const
    {
        return reinterpret_cast<PPreprocessRingBufferBlock*>(m_memory + offset);
    }
    // The pointer must lie in m_memory, since the difference is narrowed to an unsigned 32-bit
    // offset.
    uint32_t offsetOf(const void* block) const { return static_cast<uint32_t>(address(block) - address(m_memory)); }

    uint8_t* m_memory = nullptr;
    PPreprocessRingBuffer m_ring;
};

} // namespace

TEST(PPreprocessRingBuffer, UninitialisedRingHandsOutNothing)
{
    PPreprocessRingBuffer ring;
    EXPECT_EQ(ring.getWritePosition(), nullptr);
    // On an initialised ring a request for 0 bytes succeeds and takes a bare header, so null here
    // comes from the missing memory and not from the size.
    EXPECT_EQ(ring.allocate(0), nullptr);
    EXPECT_EQ(ring.allocate(64), nullptr);
    EXPECT_EQ(&PPreprocessRingBuffer::instance(), &PPreprocessRingBuffer::instance());
}

TEST_F(RingTest, InitialiseTakesTheWholeMemory)
{
    EXPECT_EQ(m_ring.getStart(), m_memory);
    EXPECT_EQ(m_ring.getEnd(), m_memory + kCapacity);
    EXPECT_EQ(m_ring.getCapacity(), kCapacity);
    EXPECT_EQ(m_ring.getWritePosition(), at(0));
    // In an empty ring the oldest block and the write position coincide.
    EXPECT_EQ(m_ring.getOldestBlock(), at(0));
}

TEST_F(RingTest, BlocksTakeTheHeaderPlusTheSizeRoundedTo16)
{
    const struct {
        uint32_t size;
        // Header included: 17 rounds up to 32 and gives 48, 90 rounds up to 96 and gives 112. The
        // five cases add up to 240 bytes, so the loop never reaches the end of the ring.
        uint32_t occupied;
    } cases[] = {{0, 16}, {1, 32}, {16, 32}, {17, 48}, {90, 112}};
    uint32_t offset = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        PPreprocessRingBufferBlock* block = m_ring.allocate(c.size);
        ASSERT_EQ(block, at(offset));
        // The block remembers the size asked for, not the rounded one.
        EXPECT_EQ(block->getSize(), c.size);
        EXPECT_TRUE(block->isBusy());
        EXPECT_EQ(block->getData(), m_memory + offset + 16);
        EXPECT_EQ(block->getNext(), at(offset + c.occupied));
        EXPECT_EQ(m_ring.getWritePosition(), at(offset + c.occupied));
        EXPECT_EQ(m_ring.getLastBlock(), block);
        memset(block->getData(), 0xCD, c.size);
        // Releasing does not move the write position back: the next block still follows this one,
        // which is why offset grows although nothing is busy any more.
        block->release();
        EXPECT_FALSE(block->isBusy());
        offset += c.occupied;
    }
}

TEST_F(RingTest, RequestsAsLargeAsTheRingAreRefused)
{
    // 240 and 225 both need 256 bytes with the header: no smaller than the ring.
    EXPECT_EQ(m_ring.allocate(240), nullptr);
    EXPECT_EQ(m_ring.allocate(225), nullptr);
    // A refused request leaves the ring as it was.
    EXPECT_EQ(m_ring.getWritePosition(), at(0));
    // 224 plus the header is 240, the largest multiple of 16 below the capacity.
    PPreprocessRingBufferBlock* largest = m_ring.allocate(224);
    ASSERT_EQ(largest, at(0));
    EXPECT_EQ(largest->getNext(), at(240));
    largest->release();
}

TEST_F(RingTest, BlockEndingAtTheEndLinksBackToTheStart)
{
    PPreprocessRingBufferBlock* first = m_ring.allocate(112); // 0..128
    PPreprocessRingBufferBlock* second = m_ring.allocate(96); // 128..240
    ASSERT_TRUE(first && second);
    first->release();
    // 240..256 ends the ring, which is full for it while the oldest block is at the start: the
    // released first block is reclaimed, up to the busy second one.
    PPreprocessRingBufferBlock* last = m_ring.allocate(0);
    ASSERT_EQ(last, at(240));
    EXPECT_EQ(last->getNext(), at(0));
    EXPECT_EQ(m_ring.getWritePosition(), at(0));
    EXPECT_EQ(m_ring.getOldestBlock(), second);
    second->release();
    last->release();
}

TEST_F(RingTest, ShortTailBecomesAReleasedFillerAndTheBlockGoesToTheStart)
{
    PPreprocessRingBufferBlock* first = m_ring.allocate(112); // 0..128
    PPreprocessRingBufferBlock* second = m_ring.allocate(96); // 128..240
    ASSERT_TRUE(first && second);
    first->release();
    PPreprocessRingBufferBlock* wrapped = m_ring.allocate(32); // 48 bytes: the 16 left do not do
    ASSERT_EQ(wrapped, at(0));
    EXPECT_EQ(wrapped->getNext(), at(48));
    EXPECT_EQ(wrapped->getSize(), 32u);
    const PPreprocessRingBufferBlock* filler = at(240);
    EXPECT_FALSE(filler->isBusy());
    // The filler's size counts the whole tail, 240 to 256, header included, whereas an ordinary
    // block's size leaves the header out.
    EXPECT_EQ(filler->getSize(), 16u);
    EXPECT_EQ(filler->getNext(), at(0));
    EXPECT_EQ(m_ring.getOldestBlock(), second);

    // Reclaiming walks through the filler as through any released block.
    second->release();
    // The static reclaim advances the pointer it is handed, so a local copy is enough to follow
    // the walk.
    PPreprocessRingBufferBlock* oldest = second;
    EXPECT_EQ(PPreprocessRingBuffer::reclaim(m_ring.getWritePosition(), &oldest), PE_OK);
    // The walk goes from 128 over the filler at 240 to offset 0 and stops there, because the
    // wrapped block is still busy.
    EXPECT_EQ(oldest, wrapped);
    wrapped->release();
    EXPECT_EQ(PPreprocessRingBuffer::reclaim(m_ring.getWritePosition(), &oldest), PE_OK);
    // With nothing busy left, the walk ends at the write position, offset 48.
    EXPECT_EQ(oldest, m_ring.getWritePosition());
}

TEST_F(RingTest, WrapsRoundManyTimesWithoutOverlappingALiveBlock)
{
    // At most 80 bytes a block: a live block and a new one always fit, whatever the tail wastes.
    constexpr uint32_t kSizes[] = {0, 7, 40, 64, 3, 33, 50, 17};
    // The block of the previous round. It stays busy across the next allocation, so up to two
    // blocks are busy at a time.
    PPreprocessRingBufferBlock* live = nullptr;
    uint32_t liveSize = 0;
    uint32_t wraps = 0;
    for (uint32_t i = 0; i < 400; ++i) {
        const uint32_t size = kSizes[i % std::size(kSizes)];
        PPreprocessRingBufferBlock* block = m_ring.allocate(size);
        ASSERT_NE(block, nullptr);
        ASSERT_EQ(offsetOf(block) % 16, 0u);
        // A block lies in one piece and never runs over the end of the memory.
        ASSERT_LE(offsetOf(block) + 16 + size, kCapacity);
        if (live) {
            // Two ranges are apart when one ends at or before the start of the other; both include
            // their headers.
            const bool apart =
                address(block) + 16 + size <= address(live) || address(live) + 16 + liveSize <= address(block);
            ASSERT_TRUE(apart) << i;
            // The live block's data must have survived the new allocation.
            for (uint32_t b = 0; b < liveSize; ++b)
                ASSERT_EQ(static_cast<uint8_t*>(live->getData())[b], uint8_t(i - 1)) << i;
            live->release();
            // A block at a lower address than the one before it means that the ring has started
            // over.
            if (address(block) < address(live))
                ++wraps;
        }
        // The pattern is the low byte of the round number, so two neighbouring rounds never share
        // one.
        memset(block->getData(), uint8_t(i), size);
        live = block;
        liveSize = size;
    }
    live->release();
    // Eight rounds take 416 bytes, so 400 rounds take 20800, which is at least 81 wraps at 256
    // bytes a lap.
    EXPECT_GT(wraps, 50u);
}

TEST_F(RingTest, TerminateForgetsTheMemoryOnceEveryBlockIsReleased)
{
    for (uint32_t size : {10u, 50u, 70u})
        m_ring.allocate(size)->release();
    ASSERT_EQ(m_ring.terminate(), PE_OK);
    EXPECT_EQ(m_ring.getStart(), nullptr);
    EXPECT_EQ(m_ring.getEnd(), nullptr);
    EXPECT_EQ(m_ring.getCapacity(), 0u);
    EXPECT_EQ(m_ring.getWritePosition(), nullptr);
    EXPECT_EQ(m_ring.getOldestBlock(), nullptr);
    EXPECT_EQ(m_ring.allocate(0), nullptr);
    // A terminated ring can be given memory again.
    ASSERT_EQ(m_ring.initialise(m_memory, kCapacity), PE_OK);
    EXPECT_EQ(m_ring.allocate(0), at(0));
    // Must be released as well, because the fixture terminates the ring a second time.
    m_ring.getLastBlock()->release();
}

TEST_F(RingTest, FullRingWaitsForTheOldestBlockAndSaysSoEvery1024Sleeps)
{
    // 200 rounds up to 208, and the header makes it 224, which leaves a tail of 32 bytes.
    PPreprocessRingBufferBlock* oldest = m_ring.allocate(200); // 0..224
    ASSERT_NE(oldest, nullptr);
    char expected[200];
    snprintf(expected, sizeof expected,
             "Trying to make space in PPreprocessRingBuffer, waiting on PPreprocessRingBufferBlock %p (size %d) to be "
             "not busy\n",
             static_cast<void*>(oldest), 200);

    // The sink stands in for the consumer: it releases the block once the ring has said it is
    // waiting, which happens on the waiting thread itself.
    struct ReleasingSink : CapturingSink {
        PPreprocessRingBufferBlock* m_block = nullptr;
        void print(int32_t channel, const char* text) override
        {
            CapturingSink::print(channel, text);
            // No other thread exists here to release the block, so without this call the
            // allocation below would go on waiting.
            m_block->release();
        }
    } sink;
    // Has to be set before the ring prints, as print uses the pointer unchecked.
    sink.m_block = oldest;

    // The 48 bytes do not fit into the tail of 32, and the start is held by the busy block, so
    // this call has to wait.
    PPreprocessRingBufferBlock* next = m_ring.allocate(32); // needs 224..272 or 0..48
    ASSERT_EQ(next, at(0));
    // The first message already frees the block, so there is no second one.
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].channel, PChannel::Information);
    EXPECT_EQ(sink.m_lines[0].text, expected);
    next->release();
}

namespace {

// One of several producers on one ring: each block's data holds the producer's mark until the
// producer has read it back, so blocks handed to two producers at once show up as a foreign byte.
struct Producer {
    PPreprocessRingBuffer* ring;
    std::atomic<uint32_t>* waiting; // all start together
    uint8_t mark;
    uint32_t overlaps;
};

uint32_t produce(void* argument)
{
    Producer& producer = *static_cast<Producer*>(argument);
    producer.waiting->fetch_sub(1);
    // Spins until the last producer has counted itself in, so that they compete from the first
    // allocation on.
    while (producer.waiting->load() != 0) {
    }
    for (uint32_t i = 0; i < 20000; ++i) {
        // Sizes run from 16 to 63. Since 7 and 48 share no factor, each producer goes through all
        // 48 sizes, starting at a different one.
        const uint32_t size = 16 + (i * 7 + producer.mark) % 48;
        PPreprocessRingBufferBlock* block = producer.ring->allocate(size);
        if (!block)
            return 1;
        auto* data = static_cast<uint8_t*>(block->getData());
        memset(data, producer.mark, size);
        // The count needs no atomic: only this thread writes it, and the test reads it after the
        // join.
        for (uint32_t b = 0; b < size; ++b)
            producer.overlaps += data[b] != producer.mark;
        block->release();
    }
    return 0;
}

} // namespace

TEST(PPreprocessRingBuffer, ProducersOnManyThreadsNeverShareABlock)
{
    // 120000 blocks of at least 32 bytes each take the ring round more than 900 times.
    constexpr uint32_t kBytes = 4096;
    constexpr uint32_t kProducers = 6;
    void* memory = allocateAligned(kBytes, 16);
    ASSERT_NE(memory, nullptr);
    PPreprocessRingBuffer ring;
    ASSERT_EQ(ring.initialise(memory, kBytes), PE_OK);
    Producer producers[kProducers];
    PThread threads[kProducers];
    // Has to equal the number of threads started, or the producers would never leave their
    // starting loop.
    std::atomic<uint32_t> waiting{kProducers};
    for (uint32_t i = 0; i < kProducers; ++i) {
        producers[i] = {&ring, &waiting, uint8_t(i + 1), 0};
        PThread::StartInfo info(produce);
        info.m_argument = &producers[i];
        ASSERT_EQ(threads[i].start(info), PE_OK);
    }
    for (uint32_t i = 0; i < kProducers; ++i) {
        // Starts as a failure, so a join that does not deliver the code is noticed.
        uint32_t exitCode = 1;
        EXPECT_EQ(threads[i].join(&exitCode), PE_OK);
        threads[i].release();
        EXPECT_EQ(exitCode, 0u) << i;
        EXPECT_EQ(producers[i].overlaps, 0u) << i;
    }
    EXPECT_EQ(ring.terminate(), PE_OK);
    deallocate(memory);
}
