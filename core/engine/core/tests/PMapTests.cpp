/*
 * Exercises a sorted map whose pairs live in the map's own pool. Key order is checked for
 * integers, text and pointers by walking the map, since iteration runs in ascending key order. The
 * pool tests watch the block count and free head to see when pairs are taken and given back, and a
 * counting value type shows when pairs destroy their contents.
 */
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/containers/PMap.h"

using namespace Plinth;

namespace {

template <class Map>
auto keysOf(Map& map)
{
    // Only outer qualifiers are stripped, because a vector cannot hold const elements; a const
    // int* key stays a const int*.
    std::vector<std::remove_cvref_t<decltype((*map.begin()).m_key)>> keys;
    for (auto& pair : map)
        keys.push_back(pair.m_key);
    return keys;
}

// Counts the values alive, to show that pairs destroy what they hold.
struct Counted {
    explicit Counted(int value) : m_value(value) { ++s_alive; }
    // Copies must count too. Declaring this constructor also suppresses the implicit move, so a
    // temporary passed to insert is copied and no object escapes the count.
    Counted(const Counted& other) : m_value(other.m_value) { ++s_alive; }
    ~Counted() { --s_alive; }
    int m_value;
    static int s_alive;
};
int Counted::s_alive = 0;

} // namespace

TEST(PMap, UnsignedKeysInsertFindAndRefuseDuplicates)
{
    PMap<uint32_t, uint32_t> map;
    EXPECT_TRUE(map.isEmpty());
    EXPECT_EQ(map.find(3), nullptr);

    EXPECT_EQ(map.insert(3, 30), PE_OK);
    // Would sort first if keys were compared as signed numbers, where it is -1; the walk below
    // expects it last.
    EXPECT_EQ(map.insert(0xFFFFFFFFu, 40), PE_OK);
    EXPECT_EQ(map.insert(1, 10), PE_OK);
    const void* freeBefore = map.getPairPool().getFreeHead();
    EXPECT_EQ(map.insert(3, 99), PE_DUPLICATE_NAME);
    // The refused pair went back to the pool.
    EXPECT_EQ(map.getPairPool().getFreeHead(), freeBefore);

    EXPECT_EQ(map.count(), 3u);
    ASSERT_NE(map.find(3), nullptr);
    EXPECT_EQ(map.find(3)->m_value, 30u);
    EXPECT_EQ(map.find(2), nullptr);
    EXPECT_EQ(keysOf(map), (std::vector<uint32_t>{1, 3, 0xFFFFFFFFu}));
}

TEST(PMap, TextKeysCompareByTextInStrcmpOrder)
{
    PMap<const char*, int> map;
    // An array has its own address, so refusing it as a duplicate proves that text is compared and
    // not pointers.
    char sameText[] = "dov::BallHit";
    EXPECT_EQ(map.insert("dov::BallHit", 1), PE_OK);
    EXPECT_EQ(map.insert("dov::AtBatEnding", 2), PE_OK);
    EXPECT_EQ(map.insert("dov::ballHit", 3), PE_OK);
    EXPECT_EQ(map.insert(sameText, 4), PE_DUPLICATE_NAME);

    // Upper case sorts before lower case: 'B' is 0x42 and 'b' is 0x62.
    const char* const expected[] = {"dov::AtBatEnding", "dov::BallHit", "dov::ballHit"};
    std::vector<std::string> keys;
    for (auto& pair : map)
        keys.emplace_back(pair.m_key);
    EXPECT_EQ(keys, std::vector<std::string>(std::begin(expected), std::end(expected)));
    ASSERT_NE(map.find(sameText), nullptr);
    EXPECT_EQ(map.find(sameText)->m_value, 1);
}

TEST(PMap, PointerKeysCompareByAddress)
{
    int objects[3] = {};
    PMap<const int*, int> map;
    EXPECT_EQ(map.insert(&objects[2], 2), PE_OK);
    EXPECT_EQ(map.insert(&objects[0], 0), PE_OK);
    EXPECT_EQ(map.insert(&objects[1], 1), PE_OK);
    EXPECT_EQ(map.insert(&objects[1], 5), PE_DUPLICATE_NAME);
    EXPECT_EQ(keysOf(map), (std::vector<const int*>{&objects[0], &objects[1], &objects[2]}));
    EXPECT_EQ(map.find(&objects[1])->m_value, 1);
}

TEST(PMap, PairsComeFromTheMapsOwnPoolOfEightPerBlock)
{
    PMap<uint32_t, uint32_t> map;
    const PFreelist& pool = map.getPairPool();
    EXPECT_STREQ(pool.getName(), "PMapPair");
    EXPECT_EQ(pool.getElementsPerBlock(), 8);
    EXPECT_GE(pool.getElementSize(), sizeof(PMap<uint32_t, uint32_t>::Pair));
    EXPECT_EQ(pool.countBlocks(), 0u);

    for (uint32_t key = 0; key < 8; ++key)
        ASSERT_EQ(map.insert(key, key), PE_OK);
    EXPECT_EQ(pool.countBlocks(), 1u);
    // Keys 0 to 7 fill the first block of eight, so the ninth pair forces a second.
    ASSERT_EQ(map.insert(8, 8), PE_OK);
    EXPECT_EQ(pool.countBlocks(), 2u);

    // Erased pairs go back to the pool, and clear keeps the blocks for later pairs.
    auto* pair = map.find(4);
    map.erase(pair);
    // Compares the address only; after erase the pair must not be read through this pointer.
    EXPECT_EQ(pool.getFreeHead(), pair);
    EXPECT_EQ(map.find(4), nullptr);
    map.clear();
    EXPECT_TRUE(map.isEmpty());
    EXPECT_EQ(pool.countBlocks(), 2u);
    // Sixteen pairs exactly fill the two kept blocks, so a lost pair would force a third.
    for (uint32_t key = 0; key < 16; ++key)
        ASSERT_EQ(map.insert(key, key), PE_OK);
    EXPECT_EQ(pool.countBlocks(), 2u);
}

TEST(PMap, APoolThatCannotGrowRefusesWith14)
{
    PMap<uint32_t, uint32_t> map(0);
    EXPECT_EQ(map.insert(1, 1), PE_RESOURCE_UNAVAILABLE);
    EXPECT_TRUE(map.isEmpty());
}

TEST(PMap, IterationMayEraseTheCurrentPair)
{
    PMap<uint32_t, uint32_t> map;
    for (uint32_t key = 1; key <= 12; ++key)
        map.insert(key, key * 10);
    std::vector<uint32_t> visited;
    // The body may give the current pair back to the pool, so stepping on must not depend on that
    // pair. The full list of visited values shows that none is skipped or repeated.
    for (auto& pair : map) {
        visited.push_back(pair.m_value);
        if (pair.m_key % 3 != 0)
            map.erase(&pair);
    }
    EXPECT_EQ(visited, (std::vector<uint32_t>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120}));
    EXPECT_EQ(keysOf(map), (std::vector<uint32_t>{3, 6, 9, 12}));
}

TEST(PMap, ValuesAreDestroyedWhenTheirPairsLeave)
{
    {
        PMap<uint32_t, Counted> map;
        // The temporary dies at the end of this statement, leaving only the map's copy counted.
        map.insert(1, Counted(1));
        map.insert(2, Counted(2));
        EXPECT_EQ(Counted::s_alive, 2);
        // The refused value must be destroyed as well: the count stays at 2 and key 2 keeps its
        // old value.
        map.insert(2, Counted(3));
        EXPECT_EQ(Counted::s_alive, 2);
        EXPECT_EQ(map.find(2)->m_value.m_value, 2);
        map.erase(map.find(1));
        EXPECT_EQ(Counted::s_alive, 1);
    }
    // Key 2 was still in the map at the closing brace, so this covers the map's destructor.
    EXPECT_EQ(Counted::s_alive, 0);
}
