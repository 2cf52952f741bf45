#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/memory/PFreelist.h"

using namespace Plinth;

namespace {

uintptr_t address(const void* p) { return reinterpret_cast<uintptr_t>(p); }
const void* wordAt(const void* block, int index) { return static_cast<const void* const*>(block)[index]; }

std::vector<const void*> freeElements(const PFreelist& pool)
{
    std::vector<const void*> elements;
    for (const void* element = pool.getFreeHead(); element; element = wordAt(element, 0))
        elements.push_back(element);
    return elements;
}

// The blocks of the chain, newest first, as [first element, end) ranges.
struct Range {
    uintptr_t first;
    uintptr_t end;
    bool holds(const void* p) const { return address(p) >= first && address(p) < end; }
};
std::vector<Range> blockRanges(const PFreelist& pool)
{
    std::vector<Range> ranges;
    for (const void* block = pool.getFirstBlock(); block; block = wordAt(block, 0)) {
        const uintptr_t first = address(wordAt(block, 1));
        ranges.push_back({first, first + address(wordAt(block, 2)) * pool.getElementSize()});
    }
    return ranges;
}

struct RoundingCase {
    uint32_t elementSize;
    uint32_t alignment;
    uint32_t storedSize;
    uint32_t storedAlignment;
    uint32_t headerSize;
};

// Sizes and alignments round up to 4, then to hold an aligned pointer; the header is three
// pointer words rounded up to the alignment.
constexpr RoundingCase kRoundingCases[] = {
    {10, 2, 16, 8, 24},  // 12 by the 4-byte rule, then a multiple of the pointer alignment
    {1, 4, 8, 8, 24},    // room for the free-list link
    {20, 4, 24, 8, 24},  // a 32-bit "PMapPair"
    {64, 1, 64, 8, 24},  // name buffers
    {12, 16, 16, 16, 32},
    {20, 16, 32, 16, 32},
    {48, 16, 48, 16, 32},
    {40, 64, 64, 64, 64},
};

} // namespace

TEST(PFreelist, ConstructionRoundsSizesAndAlignments)
{
    for (const RoundingCase& c : kRoundingCases) {
        PFreelist pool(c.elementSize, 8, c.alignment, "Rounding");
        EXPECT_EQ(pool.getElementSize(), c.storedSize) << c.elementSize << "/" << c.alignment;
        EXPECT_EQ(pool.getAlignment(), c.storedAlignment) << c.elementSize << "/" << c.alignment;
        EXPECT_EQ(pool.getBlockHeaderSize(), c.headerSize) << c.elementSize << "/" << c.alignment;
        EXPECT_EQ(pool.getFreeHead(), nullptr);
        EXPECT_EQ(pool.getFirstBlock(), nullptr);

        // The header words and the elements that follow them.
        ASSERT_TRUE(pool.grow(3));
        const void* block = pool.getFirstBlock();
        EXPECT_EQ(wordAt(block, 0), nullptr);
        EXPECT_EQ(address(wordAt(block, 1)), address(block) + c.headerSize);
        EXPECT_EQ(address(wordAt(block, 2)), 3u);
        for (const void* element : freeElements(pool))
            EXPECT_EQ(address(element) % c.storedAlignment, 0u);
    }
    PFreelist named(4, 20, 4, "PInstanceList");
    EXPECT_STREQ(named.getName(), "PInstanceList");
    EXPECT_EQ(named.getElementsPerBlock(), 20);
}

TEST(PFreelist, GrowingByZeroOrLessAllocatesNothing)
{
    PFreelist pool(16, 0, 4, "Empty");
    EXPECT_FALSE(pool.grow(0));
    EXPECT_FALSE(pool.grow(-3));
    EXPECT_EQ(pool.countBlocks(), 0u);
    EXPECT_EQ(pool.getFreeHead(), nullptr);
    // With no count of its own the pool cannot grow by itself.
    EXPECT_EQ(pool.allocate(), nullptr);
}

TEST(PFreelist, ElementsAreHandedOutInAddressOrderNewestBlockFirst)
{
    PFreelist pool(16, 2, 4, "Order");
    ASSERT_TRUE(pool.grow(3));
    const uintptr_t first = address(pool.getFreeHead());
    char* a = static_cast<char*>(pool.allocate());
    char* b = static_cast<char*>(pool.allocate());
    EXPECT_EQ(address(a), first);
    EXPECT_EQ(address(b), first + 16);

    // A new block's elements come before the ones that were free already.
    ASSERT_TRUE(pool.grow(2));
    const uintptr_t second = address(wordAt(pool.getFirstBlock(), 1));
    EXPECT_EQ(address(pool.allocate()), second);
    EXPECT_EQ(address(pool.allocate()), second + 16);
    EXPECT_EQ(address(pool.allocate()), first + 32);

    // Released elements are reused last in, first out; release answers the previous front.
    EXPECT_EQ(pool.release(a), nullptr);
    EXPECT_EQ(pool.release(b), a);
    EXPECT_EQ(pool.allocate(), b);
    EXPECT_EQ(pool.allocate(), a);

    // Empty again: allocate grows by the pool's own count.
    void* grown = pool.allocate();
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(pool.countBlocks(), 3u);
    EXPECT_EQ(address(wordAt(pool.getFirstBlock(), 2)), 2u);
    EXPECT_EQ(grown, wordAt(pool.getFirstBlock(), 1));
    EXPECT_EQ(freeElements(pool).size(), 1u);
}

TEST(PFreelist, ReleaseUnusedBlocksFreesEveryBlockWhenAllIsFree)
{
    PFreelist pool(24, 4, 4, "AllFree");
    pool.releaseUnusedBlocks(); // no blocks: nothing to do
    ASSERT_TRUE(pool.grow(4));
    ASSERT_TRUE(pool.grow(4));
    void* element = pool.allocate();
    pool.release(element);
    pool.releaseUnusedBlocks();
    EXPECT_EQ(pool.countBlocks(), 0u);
    EXPECT_EQ(pool.getFreeHead(), nullptr);
    EXPECT_NE(pool.allocate(), nullptr); // and the pool still grows
}

TEST(PFreelist, ReleaseUnusedBlocksKeepsBlocksInUseGroupedFirstBlockFirst)
{
    PFreelist pool(16, 4, 4, "PartlyUsed");
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(pool.grow(4));
    const std::vector<Range> before = blockRanges(pool); // newest, middle, oldest

    // Take every element, keep one of the newest block and one of the oldest in use.
    std::vector<void*> taken;
    for (int i = 0; i < 12; ++i)
        taken.push_back(pool.allocate());
    void* keptNewest = nullptr;
    void* keptOldest = nullptr;
    for (void* element : taken) {
        if (!keptNewest && before[0].holds(element))
            keptNewest = element;
        else if (!keptOldest && before[2].holds(element))
            keptOldest = element;
        else
            pool.release(element);
    }
    memset(keptNewest, 0x5A, 16);

    pool.releaseUnusedBlocks();
    const std::vector<Range> after = blockRanges(pool);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].first, before[0].first);
    EXPECT_EQ(after[1].first, before[2].first);

    const std::vector<const void*> free = freeElements(pool);
    ASSERT_EQ(free.size(), 6u);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(before[0].holds(free[i])) << i;
    for (int i = 3; i < 6; ++i)
        EXPECT_TRUE(before[2].holds(free[i])) << i;
    for (const void* element : free)
        EXPECT_TRUE(element != keptNewest && element != keptOldest);
    EXPECT_EQ(static_cast<unsigned char*>(keptNewest)[15], 0x5A);
}

TEST(PFreelist, AbsorbMovesBlocksAndFreeElementsOfAnEqualPool)
{
    PFreelist target(16, 4, 4, "Target");
    PFreelist source(16, 4, 4, "Source");
    PFreelist wider(32, 4, 4, "Wider");
    ASSERT_TRUE(target.grow(2));
    ASSERT_TRUE(source.grow(3));
    ASSERT_TRUE(source.grow(2));
    void* inUse = source.allocate();
    ASSERT_TRUE(wider.grow(1));

    EXPECT_EQ(target.absorb(wider), PE_INVALID_ARGUMENT);
    EXPECT_EQ(target.countBlocks(), 1u);
    EXPECT_EQ(wider.countBlocks(), 1u);
    EXPECT_EQ(freeElements(wider).size(), 1u);

    EXPECT_EQ(target.absorb(target), PE_OK);
    EXPECT_EQ(target.countBlocks(), 1u);

    const std::vector<const void*> sourceFree = freeElements(source);
    EXPECT_EQ(target.absorb(source), PE_OK);
    EXPECT_EQ(source.getFirstBlock(), nullptr);
    EXPECT_EQ(source.getFreeHead(), nullptr);
    EXPECT_EQ(target.countBlocks(), 3u);
    const std::vector<const void*> free = freeElements(target);
    ASSERT_EQ(free.size(), 6u);
    // The source's elements, moved one at a time, come first in reverse order.
    for (size_t i = 0; i < sourceFree.size(); ++i)
        EXPECT_EQ(free[i], sourceFree[sourceFree.size() - 1 - i]) << i;

    // The element still in use belongs to the target now: its block goes back with the others.
    target.release(inUse);
    target.releaseUnusedBlocks();
    EXPECT_EQ(target.countBlocks(), 0u);
}

TEST(PFreelist, ReleaseAllBlocksEmptiesThePool)
{
    PFreelist pool(8, 4, 4, "All");
    ASSERT_NE(pool.allocate(), nullptr);
    ASSERT_TRUE(pool.grow(5));
    pool.releaseAllBlocks();
    EXPECT_EQ(pool.countBlocks(), 0u);
    EXPECT_EQ(pool.getFreeHead(), nullptr);
    EXPECT_NE(pool.allocate(), nullptr);
    EXPECT_EQ(pool.countBlocks(), 1u);
}

TEST(PFreelistTyped, ReleasedElementsAreHandedOutNextAsTheirType)
{
    struct Record {
        double m_weight;
        int32_t m_id;
    };
    PFreelistTyped<Record> pool(4, "Records");
    EXPECT_EQ(pool.getElementSize() % alignof(Record), 0u);
    EXPECT_GE(pool.getElementSize(), uint32_t(sizeof(Record)));
    Record* first = pool.allocate();
    Record* second = pool.allocate();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const Record* front = static_cast<const Record*>(pool.getFreeHead());
    EXPECT_EQ(pool.release(first), front) << "answers the previous front";
    EXPECT_EQ(pool.release(second), first);
    EXPECT_EQ(pool.allocate(), second);
    EXPECT_EQ(pool.allocate(), first);
}
