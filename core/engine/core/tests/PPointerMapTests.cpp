/*
 * Tests PPointerMap, a hash table with pointer keys that stores its entries in one table and
 * closes gaps when erasing. The tests cover the basic operations, long runs of inserting and
 * erasing checked against std::map, behaviour when memory runs out, and emptying the map. Keys are
 * addresses inside a char vector, so their spacing can be chosen; they are compared but never read
 * through.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/containers/PPointerMap.h"
#include "engine/testsupport/FailingAllocations.h"

using namespace Plinth;
using Plinth::Testing::FailingAllocations;

namespace {

// Keys spaced as the map meets them: packed objects, pool slots, page-aligned blocks.
std::vector<char*> keysAt(std::vector<char>& storage, size_t stride, uint32_t count)
{
    // The extra byte makes room for the keys starting at offset 1. With a stride of 8 and 64 keys
    // the last one is at 1 + 63 * 8 = 505 of 513 bytes. The keys point into the storage, so it
    // must outlive them and not be resized.
    storage.assign(stride * count + 1, 0);
    std::vector<char*> keys;
    for (uint32_t i = 0; i < count; ++i)
        keys.push_back(storage.data() + 1 + i * stride);
    return keys;
}

} // namespace

TEST(PPointerMap, InsertsFindsAndErasesRefusingDuplicatesAndNull)
{
    int a = 0, b = 0, c = 0;
    PPointerMap<int*, int> map;
    EXPECT_EQ(map.find(&a), nullptr);
    EXPECT_FALSE(map.erase(&a));

    EXPECT_EQ(map.insert(&a, 1), PE_OK);
    EXPECT_EQ(map.insert(&b, 2), PE_OK);
    // A refused duplicate leaves the first value in place, as the lookup below confirms.
    EXPECT_EQ(map.insert(&a, 9), PE_DUPLICATE_NAME);
    EXPECT_EQ(map.insert(nullptr, 9), PE_INVALID_ARGUMENT);
    EXPECT_EQ(map.count(), 2u);
    ASSERT_NE(map.find(&a), nullptr);
    EXPECT_EQ(*map.find(&a), 1);
    EXPECT_EQ(map.find(&c), nullptr);
    EXPECT_EQ(map.find(nullptr), nullptr);

    int erased = 0;
    EXPECT_TRUE(map.erase(&a, &erased));
    EXPECT_EQ(erased, 1);
    EXPECT_EQ(map.find(&a), nullptr);
    EXPECT_EQ(*map.find(&b), 2);
    EXPECT_EQ(map.count(), 1u);
}

// Erasing shifts later entries of a probe run back; an entry shifted wrongly, or left behind a
// gap, is no longer found. Every step is checked against a reference map.
TEST(PPointerMap, EveryKeyStaysFoundThroughGrowthAndScatteredErasure)
{
    for (const size_t stride : {size_t(1), size_t(16), size_t(48), size_t(4096)}) {
        SCOPED_TRACE(stride);
        std::vector<char> storage;
        const std::vector<char*> keys = keysAt(storage, stride, 700);
        PPointerMap<char*, uint32_t> map;
        std::map<char*, uint32_t> reference;
        for (uint32_t i = 0; i < keys.size(); ++i) {
            ASSERT_EQ(map.insert(keys[i], i), PE_OK);
            reference[keys[i]] = i;
        }
        // The table is at most half full, so 700 keys need a capacity of at least 1400.
        EXPECT_GE(map.capacity(), 2 * map.count());
        uint32_t step = 0;
        // 263 and 700 have no common factor, so each index comes up exactly once: 0, 263, 526, 89
        // and so on.
        for (uint32_t i = 0; i < keys.size(); ++i) {
            // A permutation of the keys that erases neighbours far apart in time.
            char* key = keys[(i * 263) % keys.size()];
            ASSERT_TRUE(map.erase(key));
            reference.erase(key);
            // A full comparison looks up all 700 keys, so it runs only at every 37th erasure, 18
            // times per stride. The final isEmpty covers the erasures after the last one.
            if (++step % 37 != 0)
                continue;
            ASSERT_EQ(map.count(), reference.size());
            for (char* present : keys) {
                const auto it = reference.find(present);
                const uint32_t* value = map.find(present);
                ASSERT_EQ(value != nullptr, it != reference.end());
                if (value) {
                    EXPECT_EQ(*value, it->second);
                }
            }
        }
        EXPECT_TRUE(map.isEmpty());
    }
}

TEST(PPointerMap, AFailedGrowthLeavesTheMapAsItWasAndErasingNeedsNoMemory)
{
    std::vector<char> storage;
    const std::vector<char*> keys = keysAt(storage, 8, 64);
    PPointerMap<char*, uint32_t> map;
    // Filled up to where the next key needs a larger table.
    uint32_t filled = 0;
    // The emptiness test lets the first key in before there is any capacity. With a capacity of
    // 16, say, the loop stops at 8 entries, because a ninth would need 18. It has to stop before
    // the 64 keys run out, as keys[filled] is used next.
    while (map.isEmpty() || (map.count() + 1) * 2 <= map.capacity()) {
        ASSERT_EQ(map.insert(keys[filled], filled), PE_OK);
        ++filled;
    }
    {
        FailingAllocations failing;
        EXPECT_EQ(map.insert(keys[filled], filled), PE_OUT_OF_MEMORY);
        EXPECT_EQ(map.count(), filled);
        EXPECT_EQ(map.find(keys[filled]), nullptr);
        // Erasing works while allocation fails and frees one place, so the key refused before now
        // fits without growth.
        EXPECT_TRUE(map.erase(keys[0]));
        EXPECT_EQ(map.insert(keys[filled], filled), PE_OK);
    }
    for (uint32_t i = 1; i <= filled; ++i)
        EXPECT_EQ(*map.find(keys[i]), i);
}

TEST(PPointerMap, DrainsThroughAnyAndClearFreesTheTable)
{
    std::vector<char> storage;
    const std::vector<char*> keys = keysAt(storage, 16, 100);
    PPointerMap<char*, uint32_t> map;
    for (uint32_t i = 0; i < keys.size(); ++i)
        ASSERT_EQ(map.insert(keys[i], i), PE_OK);
    std::map<char*, uint32_t> drained;
    while (const auto* entry = map.any()) {
        // The entry is copied out before the erase, which may move another entry into its slot.
        drained[entry->m_key] = entry->m_value;
        ASSERT_TRUE(map.erase(entry->m_key));
    }
    EXPECT_EQ(drained.size(), keys.size());
    EXPECT_EQ(map.any(), nullptr);

    ASSERT_EQ(map.insert(keys[0], 0), PE_OK);
    map.clear();
    // Clearing gives the table itself back, so the next insert has to allocate a new one.
    EXPECT_EQ(map.capacity(), 0u);
    EXPECT_EQ(map.find(keys[0]), nullptr);
    EXPECT_EQ(map.insert(keys[1], 1), PE_OK);
    EXPECT_EQ(*map.find(keys[1]), 1u);
}
