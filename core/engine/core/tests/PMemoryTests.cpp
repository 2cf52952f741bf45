/*
 * These tests pin down the block layout the allocator relies on: the address malloc returned is
 * stored in a word just before each block, so one release routine can free blocks of every
 * alignment. They read that word back, bound the gap between the malloc address and the block, and
 * then check failures, the class operators and the byte buffer routines. Releases are also watched
 * through a record of freed blocks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <set>
#include <vector>

#include "engine/core/memory/PMemory.h"
#include "engine/testsupport/FreedBlocks.h"

using namespace Plinth;

namespace {

constexpr uintptr_t kWord = sizeof(void*);

uintptr_t address(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// The malloc address the allocator stored for a block.
uintptr_t rawAddressOf(const void* block)
{
    // Steps back one word and rounds down to a word boundary. With 8-byte words, a block at 0x1014
    // gives 0x100C, rounded to 0x1008, which is where its raw word would lie.
    return address(*reinterpret_cast<void* const*>((address(block) - kWord) & ~(kWord - 1)));
}

// Far more than malloc can supply, yet small enough that adding a lead-in does not wrap, so the
// refusal comes from malloc itself.
constexpr size_t kImpossibleSize = size_t(1) << 62;

} // namespace

TEST(PMemory, EveryAlignmentFrom1To32IsHonouredAndFreedByOneRoutine)
{
    for (size_t alignment = 1; alignment <= 32; alignment *= 2) {
        for (size_t size : {size_t(0), size_t(1), size_t(7), size_t(100)}) {
            void* block = allocateAligned(size, alignment);
            ASSERT_NE(block, nullptr) << alignment;
            EXPECT_EQ(address(block) % alignment, 0u) << alignment;
            // malloc was asked for only max(alignment, word) bytes beyond the size.
            const uintptr_t raw = rawAddressOf(block);
            // The gap must hold at least one word, or the stored address would lie outside the
            // malloc block.
            EXPECT_GE(address(block), raw + kWord) << alignment;
            EXPECT_LE(address(block), raw + std::max<uintptr_t>(alignment, kWord)) << alignment;
            // Fills the whole requested size before the release, so a block that was too short
            // would damage the heap while the test is looking.
            memset(block, 0xAB, size);
            deallocate(block);
        }
    }
}

TEST(PMemory, SixteenAlignedBlockKeepsTheRawWordJustBeforeIt)
{
    // Three entry points must produce the same layout, and one deallocate must serve them all.
    for (void* block : {allocate(24), allocateAligned(24, 16), newAligned16(24)}) {
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(address(block) % 16, 0u);
        const uintptr_t raw = rawAddressOf(block);
        // A multiple of 16 minus one word is already word-aligned, so the rounding in rawAddressOf
        // has no effect here and the raw word touches the block.
        EXPECT_EQ(address(*reinterpret_cast<void**>(address(block) - kWord)), raw);
        EXPECT_GE(address(block) - raw, kWord);
        EXPECT_LE(address(block) - raw, 16u);
        deallocate(block);
    }
}

TEST(PMemory, SmallAlignmentsPlaceTheBlockOneWordPastTheMallocAddress)
{
    for (size_t alignment : {size_t(1), size_t(2)}) {
        void* block = allocateAligned(5, alignment);
        // A malloc address is word-aligned already, so one word further on satisfies alignments of
        // 1 and 2 without padding.
        EXPECT_EQ(address(block), rawAddressOf(block) + kWord);
        deallocate(block);
    }
}

TEST(PMemory, EveryBlockIsFreedAtItsStoredMallocAddressWhereverThatLies)
{
    // Blocks of wider alignments lie 16, 32, ... bytes into their malloc block; those of 8 or
    // less one word in: each must go back to free at the address its raw word holds.
    std::set<uintptr_t> leadIns;
    // All 96 blocks stay alive until the gaps have been collected, so malloc cannot keep handing
    // back the same address.
    std::vector<void*> blocks;
    for (size_t alignment : {size_t(1), size_t(8), size_t(16), size_t(32), size_t(64), size_t(128)}) {
        for (int i = 0; i < 16; ++i) {
            void* block = allocateAligned(size_t(i) * 8, alignment);
            ASSERT_NE(block, nullptr);
            leadIns.insert(address(block) - rawAddressOf(block));
            blocks.push_back(block);
        }
    }
    EXPECT_GE(leadIns.size(), 4u);
    for (void* block : blocks)
        deallocate(block);
}

TEST(PMemory, ZeroSizedBlocksAreValidAndDistinct)
{
    void* a = allocate(0);
    void* b = allocate(0);
    void* c = allocateAligned(0, 32);
    ASSERT_TRUE(a && b && c);
    // The three must be alive together for this to mean anything, since a freed address could be
    // handed out again.
    EXPECT_EQ(std::set<void*>({a, b, c}).size(), 3u);
    EXPECT_EQ(address(c) % 32, 0u);
    deallocate(a);
    deallocate(b);
    deallocate(c);
}

TEST(PMemory, EveryReleaseRoutineReachesFreeWhereTestsSeeIt)
{
    // The allocator frees inline; the tests' record of released blocks hangs on free.
    struct Object : PMemoryBase {
        char payload[24];
    };
    // Must exist before the first release, so that it can record them all.
    Testing::FreedBlocks freed;
    // The counterexample: it stays allocated throughout, so its address must not turn up among the
    // freed ones.
    void* kept = allocate(24);
    std::vector<const void*> released;
    for (size_t alignment : {size_t(1), size_t(2), size_t(4), size_t(8), size_t(16)}) {
        void* block = allocateAligned(40, alignment);
        released.push_back(block);
        deallocate(block);
    }
    void* block = allocate(24);
    released.push_back(block);
    deallocate(block);
    void* bytes = allocateBytes(7);
    released.push_back(bytes);
    freeBytes(bytes);
    Object* object = new Object;
    released.push_back(object);
    delete object;
    Object* objects = new Object[3];
    released.push_back(objects);
    delete[] objects;

    for (const void* each : released)
        EXPECT_TRUE(freed.contains(each));
    EXPECT_FALSE(freed.contains(kept));
    deallocate(kept);
}

TEST(PMemory, DeleteOfNullDoesNothing)
{
    deallocate(nullptr);
    freeBytes(nullptr);
    PMemoryBase::operator delete(nullptr);
}

TEST(PMemory, FailedAllocationsAnswerNull)
{
    // The size itself does not overflow here, so this covers the plain case of malloc having no
    // such block.
    EXPECT_EQ(allocate(kImpossibleSize), nullptr);
    EXPECT_EQ(allocateAligned(kImpossibleSize, 16), nullptr);
    EXPECT_EQ(allocateBytes(kImpossibleSize), nullptr);
    // Sizes so large that the lead-in would wrap around are refused, not truncated.
    EXPECT_EQ(allocate(SIZE_MAX), nullptr);
    // Adding the 32-byte lead-in to SIZE_MAX - 4 would wrap to 27, and malloc would gladly grant
    // that.
    EXPECT_EQ(allocateAligned(SIZE_MAX - 4, 32), nullptr);
    // The alignment is the top bit alone, still a power of two, so here it is the alignment and
    // not the size that cannot be met.
    EXPECT_EQ(allocateAligned(16, SIZE_MAX / 2 + 1), nullptr);
}

namespace {

struct Counted : PMemoryBase {
    static inline int constructed = 0;
    Counted() { ++constructed; }
    char payload[40];
};

} // namespace

TEST(PMemory, ClassOperatorsSkipTheConstructorWhenAllocationFails)
{
    Counted::constructed = 0;
    // The number in parentheses goes to the class operator new as the alignment, as with new (32)
    // below. C++ skips the constructor on a null result only when that operator is declared
    // non-throwing.
    Counted* failed = new (kImpossibleSize) Counted;
    EXPECT_EQ(failed, nullptr);
    EXPECT_EQ(Counted::constructed, 0);

    Counted* object = new Counted;
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(address(object) % 16, 0u);
    EXPECT_EQ(Counted::constructed, 1);
    delete object;

    Counted* wide = new (32) Counted;
    EXPECT_EQ(address(wide) % 32, 0u);
    delete wide;
}

TEST(PMemory, ByteBuffersAnswerNullForZeroAndCopyTheirSource)
{
    // Unlike allocate(0), which returns a real block, the byte routines answer null for nothing.
    EXPECT_EQ(allocateBytes(0), nullptr);
    EXPECT_EQ(allocateBytesCopy("abc", 0), nullptr);
    EXPECT_EQ(allocateRecords(0), nullptr);

    // Six bytes take in the terminator, so the copy can be compared as a string.
    char* copy = static_cast<char*>(allocateBytesCopy("hello", 6));
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, "hello");
    freeBytes(copy);

    // Room for 8 bytes but only 3 copied. The rest has no promised content and no terminator, so
    // only the first three are compared.
    char* partial = static_cast<char*>(allocateBytesCopy("hello", 8, 3));
    ASSERT_NE(partial, nullptr);
    EXPECT_EQ(std::string(partial, 3), "hel");
    freeBytes(partial);

    void* records = allocateRecords(12);
    EXPECT_EQ(address(records) % 4, 0u);
    freeBytes(records);
}

TEST(PMemory, TrackingHooksSucceed)
{
    EXPECT_EQ(initialiseMemoryTracking(), PE_OK);
    terminateMemoryTracking();
}
